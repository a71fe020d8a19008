// A class entry in a generated movie. Players of SWF 6 and later find the classes of a movie as
// sprites exported under "__Packages." and the qualified class name; the sprite's init code
// (DoInitAction) defines the class before any frame code runs, and the movie writer orders the
// sprites so that a base class is defined before the classes that extend it.
#include <QRegularExpression>

#include "EventKinds.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/lexer/ScriptSource.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"

namespace
{
// The symbol whose script holds the entry: the entry's list belongs to it.
CSymbolObj* OwnerOf(const CEventObj& e)
{
    CBrivoObj* pList = e.GetParent();
    return pList ? AsSymbol(pList->GetParent()) : nullptr;
}
} // namespace

// Each level of the package becomes an object of _global unless an earlier class made it, so that
// "com.site.Shape" has "_global.com.site" to live in.
void CEventClass::WritePackageObjects(CSwf& swf, CBrivoObj* pOwner) const
{
    QString strPath = QStringLiteral("_global");
    for (const QString& strPart :
         m_strPackage.split(QRegularExpression(QStringLiteral("[./]")), Qt::SkipEmptyParts))
    {
        strPath += u'.' + strPart;
        CompileTextStatementsFor(QStringLiteral("if (%1 == undefined) { %1 = new Object(); }").arg(strPath),
                                 &swf, pOwner);
    }
}

void CEventClass::WriteClassDefinition(CSwf& swf)
{
    // An interface or an intrinsic class only declares: the player knows nothing of it.
    if (m_bInterface || m_bIntrinsic || !swf.IsActive())
    {
        return;
    }
    CSymbolObj* pOwner = OwnerOf(*this);
    const QString strQualified = GetQualifiedClassName();
    const QString strLabel = QStringLiteral("__Packages.") + strQualified;
    SetScriptErrorContext((pOwner ? pOwner->GetTargetPath() : QString()) + QStringLiteral("::") +
                          GetHeaderText());

    // The one-frame sprite that carries the class, labelled with its export name.
    swf.BeginDefinitionStaging();
    const uint16_t nId = swf.NewCharacterId();
    swf.BeginSprite(nId, 1);
    swf.BeginTag(TAG_FRAME_LABEL);
    swf.WriteString(strLabel);
    swf.EndTag();
    swf.EndSprite(true);
    const uint16_t nSame = swf.GetMode() == 0 ? swf.ReuseIdenticalSprite() : 0;
    swf.EndDefinitionStaging();
    if (nSame != 0 && nSame != nId)
    {
        // The same class from another copy of the symbol: written and defined already.
        SetScriptErrorContext(QString());
        return;
    }
    swf.WriteExportAssets(nId, strLabel, QString());
    if (!pOwner || m_nExpandedBodyStart < 0 || m_nExpandedBodyEnd <= m_nExpandedBodyStart)
    {
        SetScriptErrorContext(QString());
        return;
    }
    CScriptSource source = GetPreparedScriptOfNode(pOwner, pOwner->GetScriptText());
    CScriptLexer lexer(&source);
    lexer.start = m_nExpandedBodyStart;
    lexer.end = m_nExpandedBodyEnd;

    swf.BeginSpriteInitSegment(nId);
    const bool bEventTarget = swf.IsEventTarget();
    swf.SetEventTarget(false);
    WritePackageObjects(swf, pOwner);
    // The constructor, then the prototype chain, then methods and static members: methods added
    // before the chain was set would be lost with the prototype it replaces.
    CompileEventClassPass(&lexer, &swf, pOwner, strQualified, m_strName, 1);
    if (!m_strExtends.isEmpty())
    {
        swf.EmitExtends(strQualified, m_strExtends);
    }
    CompileEventClassPass(&lexer, &swf, pOwner, strQualified, m_strName, 2);
    CompileEventClassPass(&lexer, &swf, pOwner, strQualified, m_strName, 3);
    swf.SetEventTarget(bEventTarget);
    swf.EndSpriteInitSegment(nId);
    swf.EmitDoInitActionFor(nId);
    SetScriptErrorContext(QString());
}
