// What the SWF output asks of a text before it writes records: text or shapes, the fonts' sharing and
// characters, the shape quality left after the containers' reductions, the variable path of a field
// and its initial value, and the movie-clip class that gives a wrapped field a TextField's members.
#include <cmath>

#include "foundation/Numeric.h"
#include "foundation/ScriptNames.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfClassHolder.h"
#include "text/TextObj.h"

namespace
{
// Codes 0x80 to 0x9F of the Western code page the program reads and writes 8-bit text in (Windows
// code page 1252); 0 marks the five codes it leaves undefined. The other codes are Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t AnsiToUnicode(int nCode)
{
    return nCode >= 0x80 && nCode < 0xA0 ? kCp1252High[nCode - 0x80] : char16_t(nCode);
}

bool IsAnsiCharacter(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c < 0x100))
    {
        return true;
    }
    for (char16_t a : kCp1252High)
    {
        if (a != 0 && a == c)
        {
            return true;
        }
    }
    return false;
}

// Every character of codes 32 to 255, built once for the run of the program.
const QString& AnsiCharacterSet()
{
    static const QString s_str = []
    {
        QString str;
        for (int n = 32; n < 256; ++n)
        {
            if (char16_t c = AnsiToUnicode(n); c != 0)
            {
                str.append(QChar(c));
            }
        }
        return str;
    }();
    return s_str;
}

CSceneObj* NearestScene(CBrivoObj* p)
{
    for (; p; p = p->GetParent())
    {
        if (auto* pScene = DynamicDowncast<CSceneObj>(p))
        {
            return pScene;
        }
    }
    return nullptr;
}

// The members a wrapped field passes on to the TextField inside it, in the order they are written.
struct SForward
{
    const char16_t* pszName;
    int nMinVersion;
    bool bMethod;
    bool bReadOnly;
};

const SForward kTextForwards[] = {
    {u"tabEnabled", 7, false, false},
    {u"tabIndex", 7, false, false},
    {u"menu", 7, false, false},
    {u"autoSize", 6, false, false},
    {u"background", 6, false, false},
    {u"backgroundColor", 6, false, false},
    {u"border", 6, false, false},
    {u"borderColor", 6, false, false},
    {u"bottomScroll", 6, false, false},
    {u"condenseWhite", 6, false, false},
    {u"embedFonts", 6, false, false},
    {u"_height", 6, false, false},
    {u"hscroll", 6, false, false},
    {u"html", 6, false, false},
    {u"htmlText", 6, false, false},
    {u"maxChars", 6, false, false},
    {u"mouseWheelEnabled", 6, false, false},
    {u"multiline", 6, false, false},
    {u"password", 6, false, false},
    {u"restrict", 6, false, false},
    {u"scroll", 6, false, false},
    {u"selectable", 6, false, false},
    {u"styleSheet", 6, false, false},
    {u"text", 6, false, false},
    {u"textColor", 6, false, false},
    {u"type", 6, false, false},
    {u"variable", 6, false, false},
    {u"_width", 6, false, false},
    {u"wordWrap", 6, false, false},
    {u"antiAliasType", 8, false, false},
    {u"filters", 8, false, false},
    {u"gridFitType", 8, false, false},
    {u"sharpness", 8, false, false},
    {u"thickness", 8, false, false},
    {u"length", 6, false, true},
    {u"maxhscroll", 6, false, true},
    {u"maxscroll", 6, false, true},
    {u"textHeight", 6, false, true},
    {u"textWidth", 6, false, true},
    {u"addListener", 6, true, false},
    {u"getNewTextFormat", 6, true, false},
    {u"getFontList", 6, true, false},
    {u"getTextFormat", 6, true, false},
    {u"removeListener", 6, true, false},
    {u"removeTextField", 6, true, false},
    {u"replaceSel", 6, true, false},
    {u"setNewTextFormat", 6, true, false},
    {u"setTextFormat", 6, true, false},
    {u"replaceText", 7, true, false},
};

const SForward kButtonForwards[] = {
    {u"enabled", 6, false, false},
    {u"trackAsMenu", 6, false, false},
    {u"useHandCursor", 6, false, false},
};

void WriteForwardProperty(CSwf& swf, const QString& strClass, const QString& strMember, const SForward& f)
{
    WriteForwardingProperty(swf, strClass, strMember, QString::fromUtf16(f.pszName), f.bReadOnly);
}

// class.prototype.name = function () { return this.member.name.apply(this.member, arguments); }:
// the field sees exactly the arguments given, optional ones left out included.
void WriteForwardMethod(CSwf& swf, const QString& strClass, const QString& strMember, const SForward& f)
{
    const QString strName = QString::fromUtf16(f.pszName);
    const QString strPrototype = strClass + QStringLiteral(".prototype");
    const QString strTarget = QStringLiteral("this.") + strMember;
    uint32_t nSize = 0;
    swf.BeginStoreMember(strPrototype, strName);
    swf.EmitDefineFunction(QString(), {}, nSize);
    swf.PushVariableValue(QStringLiteral("arguments"));
    swf.EmitGetMemberOrVariable(QStringLiteral("this"), strMember);
    swf.PushInteger(2);
    swf.EmitGetMemberOrVariable(strTarget, strName);
    swf.PushString(QStringLiteral("apply"));
    swf.EmitCallMethod();
    swf.EmitReturn();
    swf.EndFunctionBody(nSize);
    swf.EmitSetMemberOrVariable(strPrototype, strName);
}
} // namespace

// ---- Export decisions ----

int CTextObj::GetEffectiveExportAs(bool bComplexEffects)
{
    if (NeedsTextField())
    {
        return 0;
    }
    int v = m_nExportAs;
    if (v == 2 || (v == 0 && bComplexEffects))
    {
        CSceneObj* pScene = NearestScene(GetParent());
        const int nScene = pScene ? pScene->GetTextDefinedAs() : 2;
        if (pScene && !(nScene == 2 || (nScene == 0 && bComplexEffects)))
        {
            v = nScene;
        }
        else if (const CMovieDocument* pDoc = GetDocObj())
        {
            v = pDoc->GetSettings().m_nTextDefinedAs;
            if (v == 0 && bComplexEffects)
            {
                v = pDoc->GetSettings().m_nTextEffectsUse;
            }
        }
        else
        {
            v = bComplexEffects ? 1 : 0;
        }
    }
    if (v != 1 && IsTooLargeForSwfText())
    {
        v = 1;
    }
    return v == 1 ? 1 : 0;
}

int CTextObj::GetEffectiveFontSharing()
{
    if (m_nFontSharing != 3)
    {
        return m_nFontSharing;
    }
    const CSceneObj* pScene = NearestScene(GetParent());
    return pScene ? pScene->GetEffectiveFontSharing() : 2;
}

double CTextObj::GetEffectiveShapeQuality()
{
    double q = m_dShapeQuality;
    CBrivoObj* pFrom = GetParent();
    for (;;)
    {
        CBrivoObj* pContainer = pFrom ? pFrom->FindTimelineContainer() : nullptr;
        double r = 0;
        if (pContainer)
        {
            const auto* pScene = DynamicDowncast<CSceneObj>(pContainer);
            r = pScene ? pScene->GetReduction(1) : 0;
        }
        else if (const CMovieDocument* pDoc = GetDocObj())
        {
            r = pDoc->GetSettings().m_dShapeQualityReduction;
        }
        if (r != 0)
        {
            q = q * (100 - r) / 100;
        }
        if (!pContainer)
        {
            break;
        }
        pFrom = pContainer->GetParent();
    }
    return q;
}

bool CTextObj::IsTooLargeForSwfText()
{
    for (const CFontStyle& run : m_aFontStyles)
    {
        if (run.m_nSize > 3276)
        {
            return true;
        }
    }
    UpdateLayout();
    if (!m_boxRect.IsUnset() && (m_boxRect.GetWidth() > 65535 || m_boxRect.GetHeight() > 65535))
    {
        return true;
    }
    for (const STextGlyph& g : m_aGlyphs)
    {
        const int x = RoundToInt(g.x), y = RoundToInt(g.y);
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
        {
            return true;
        }
    }
    return false;
}

bool CTextObj::IsExportedAsShapes()
{
    return GetEffectiveExportAs(false) == 1;
}

// ---- Characters and variables of a field ----

void CTextObj::GetEmbeddedCharacterSet(QString& str) const
{
    str.clear();
    if (m_nTextType == 0)
    {
        return;
    }
    if ((m_nEmbedGroups & 0x2F) == 0x2F)
    {
        str = AnsiCharacterSet();
        return;
    }
    if (m_nEmbedGroups & 0x10)
    {
        str = m_strEmbedCharacters;
    }
    const bool bPassword = m_nTextType == 2 && m_bPassword;
    for (int n = 32; n < 256; ++n)
    {
        const char16_t c = AnsiToUnicode(n);
        if (c == 0)
        {
            continue;
        }
        const QChar q(c);
        const bool bTake = (c == u'*' && bPassword) || ((m_nEmbedGroups & 1) && (c == u' ' || q.isUpper())) ||
                           ((m_nEmbedGroups & 2) && (c == u' ' || q.isLower())) ||
                           ((m_nEmbedGroups & 4) && (c == u'.' || (c >= u'0' && c <= u'9'))) ||
                           ((m_nEmbedGroups & 8) && (q.isPunct() || q.isSymbol()));
        if (bTake && !str.contains(q))
        {
            str.append(q);
        }
    }
}

void CTextObj::GetSwfVariablePath(QString& str) const
{
    str = DotPathToSlashPath(m_strVariableName, false);
    if (str.isEmpty())
    {
        str = QStringLiteral("text");
        return;
    }
    if (str.startsWith(u'/') || str.startsWith(QLatin1String("_level")))
    {
        return;
    }
    str.prepend(str.contains(u'/') || str.contains(u':') ? QStringLiteral("../") : QStringLiteral("..:"));
}

bool CTextObj::RequiresUnicode()
{
    for (QChar c : GetDisplayedText())
    {
        if (!IsAnsiCharacter(c.unicode()))
        {
            return true;
        }
    }
    return false;
}

// ---- Actions of a wrapped field ----

void CTextObj::WriteFieldInitActions(CSwf* pSwf)
{
    if (!pSwf)
    {
        return;
    }
    QString strPath;
    GetSwfVariablePath(strPath);
    const qsizetype nColon = strPath.lastIndexOf(u':');
    const QString strTarget = nColon < 0 ? QString() : strPath.left(nColon);
    const QString strName = nColon < 0 ? strPath : strPath.mid(nColon + 1);
    // if (target:name == "") target:name = text;
    const bool bOwnSegment = pSwf->GetCurrentSegment() != CSwf::kDeferredSegment;
    if (bOwnSegment)
    {
        pSwf->BeginDeferredSegment();
    }
    pSwf->EnterDebugResolve();
    pSwf->OpenBranchScope();
    pSwf->PushVariablePath(strName, strTarget);
    pSwf->EmitGetVariableFor(strTarget, strName);
    pSwf->PushString(QString());
    pSwf->EmitStringEquals();
    pSwf->EmitNotThenBranch();
    pSwf->PushVariablePath(strName, strTarget);
    pSwf->EmitGetVariableNamed(QStringLiteral("text"));
    pSwf->EmitSetVariableFor(strTarget, strName);
    pSwf->CloseBranchScope();
    pSwf->LeaveDebugResolve();
    if (bOwnSegment)
    {
        pSwf->RestoreSegment();
    }
}

uint16_t CTextObj::WriteTextWrapperClass(CSwf* pSwf)
{
    if (!pSwf || pSwf->GetVersion() < 6)
    {
        return 0;
    }
    const QString strClass = QStringLiteral("TEXTWRAPPER");
    bool bReused = false;
    const uint16_t nId = WriteClassHolderSprite(*pSwf, strClass, bReused);
    if (bReused)
    {
        return nId; // its class came with the earlier one
    }

    pSwf->BeginSpriteInitSegment(nId);
    WriteEmptyMovieClipClass(*pSwf, strClass);
    for (const SForward& f : kTextForwards)
    {
        if (pSwf->GetVersion() < f.nMinVersion)
        {
            continue;
        }
        if (f.bMethod)
        {
            WriteForwardMethod(*pSwf, strClass, QStringLiteral("text"), f);
        }
        else
        {
            WriteForwardProperty(*pSwf, strClass, QStringLiteral("text"), f);
        }
    }
    for (const SForward& f : kButtonForwards)
    {
        WriteForwardProperty(*pSwf, strClass, QStringLiteral("button"), f);
    }
    pSwf->EndSpriteInitSegment(nId);
    pSwf->EmitDoInitActionFor(nId);
    return nId;
}

void CTextObj::DeclareTextWrapper(CSwf* pSwf, uint16_t nSpriteId)
{
    if (!pSwf || pSwf->GetVersion() < 6)
    {
        return;
    }
    pSwf->WriteExportAssets(nSpriteId, QStringLiteral("_") + QString::number(nSpriteId, 16),
                            QStringLiteral("TEXTWRAPPER"));
}
