// The methods that authoring scripts call on a symbol: reading one of their names hands out a
// native function object, and calling it runs one of the routines below on the symbol behind
// `this`. A wrong `this` or a missing argument leaves the result undefined and changes nothing.
#include <unordered_map>

#include "SymbolObj.h"
#include "SymbolServices.h"
#include "authoring/runtime/KVFunctionNative.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "foundation/Numeric.h"
#include "model/BrivoScriptObject.h"
#include "model/MovieDocument.h"
#include "model/button/ButtonObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
using Args = std::vector<CKVValue>;

CSymbolObj* SymbolOfCall(CKVScope* pScope)
{
    return pScope ? AsSymbol(NodeOfScriptValue(CKVValue(pScope->m_this))) : nullptr;
}

// Pixels from a script become whole twips.
int Twips(double dPixels)
{
    return RoundToInt(dPixels * 20);
}

int MemberTwips(CKVValue value, const char16_t* pszName)
{
    return Twips(value.GetMember(QString::fromUtf16(pszName), false).ToNumber());
}

bool ArgFlag(const Args& a, size_t i, bool bDefault)
{
    return i < a.size() ? a[i].ToBoolean() : bDefault;
}

QString ArgWord(const Args& a, size_t i)
{
    return i < a.size() ? a[i].ToString().toLower() : QString();
}

CKVValue ScriptObjectOf(CSymbolObj* p)
{
    return p ? CKVValue(p->GetScriptObject()) : CKVValue();
}

// ---- Vertices and size ----

CKVValue TransformVertices(CKVScope* pScope, Args& a, bool bRotate)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    if (!p || a.empty() || !SymbolShapes().IsVectorShape(p) || p->HasMotionData())
    {
        return CKVValue();
    }
    const double dAngle = a[0].ToNumber();
    const CMatrix3 m = p->GetMatrix();
    CMatrix3 n = m;
    const CDoublePoint ang = m.GetAngles();
    n.SetAngles(bRotate ? ang.x + dAngle : ang.x, ang.y + dAngle);
    // The transform origin stays where it was.
    const CDoublePoint o = p->GetTransformOrigin();
    n.SetTranslation(n.GetTranslation() - n.TransformPoint(o) + m.TransformPoint(o));
    SymbolShapes().TransformVertices(p, m, n);
    p->Invalidate();
    return CKVValue();
}

CKVValue MethodRotateVertices(CKVScope* pScope, Args& a)
{
    return TransformVertices(pScope, a, true);
}

CKVValue MethodSkewVertices(CKVScope* pScope, Args& a)
{
    return TransformVertices(pScope, a, false);
}

CKVValue MethodResize(CKVScope* pScope, Args& a)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    if (p && !a.empty())
    {
        const double x = a[0].ToNumber();
        const double y = a.size() > 1 ? a[1].ToNumber() : x;
        CBrivoObj::ScaleBy(p, x / 100, y / 100);
    }
    return CKVValue();
}

// ---- Library ----

CKVValue AddToLibrary(CKVScope* pScope, Args& a, bool bAsLink)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    if (!p || !p->GetParentSymbol())
    {
        return CKVValue();
    }
    const QString strName = a.empty() ? p->GetPathName() : a[0].ToString();
    if (!strName.isEmpty())
    {
        if (bAsLink)
        {
            p->AddToLibraryAsLink(strName, false);
        }
        else
        {
            p->AddCopyToLibrary(strName, false);
        }
    }
    return CKVValue();
}

CKVValue MethodAddToLibraryAsCopy(CKVScope* pScope, Args& a)
{
    return AddToLibrary(pScope, a, false);
}

CKVValue MethodAddToLibraryAsLink(CKVScope* pScope, Args& a)
{
    return AddToLibrary(pScope, a, true);
}

CKVValue MethodAddItem(CKVScope* pScope, Args& a)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    CMovieDocument* pDoc = p ? p->GetDocObj() : nullptr;
    if (!pDoc || a.size() < 2)
    {
        return CKVValue();
    }
    const CDoublePoint pt(MemberTwips(a[0], u"x"), MemberTwips(a[0], u"y"));
    CBrivoObj* pItem =
        a[1].IsObject() ? NodeOfScriptValue(a[1]) : pDoc->FindLibraryItem(a[1].ToString(), nullptr);
    CSymbolObj* pSymbol = AsSymbol(pItem);
    if (!pSymbol)
    {
        return CKVValue();
    }
    if (CBrivoObj* pParent = p->GetParent())
    {
        pParent->SelectWithModifiers(p, false, false, false);
    }
    p->ExpandForEditing();
    return CKVValue(SymbolDocumentCommands().InsertLibraryInstance(pDoc, p, pSymbol, pt, true) != nullptr);
}

// ---- Grouping and conversion ----

// Groups the container's selection into the kind of object named; true when a new object resulted.
CKVValue GroupSelectionAs(CSymbolObj* pContainer, Args& a)
{
    const QString strKind = ArgWord(a, 0);
    CBrivoObj* pNew = nullptr;
    if (strKind == u"group")
    {
        pNew = pContainer->GroupSelection();
    }
    else if (strKind == u"movieclip")
    {
        pNew = pContainer->GroupSelectionAsSprite();
    }
    else if (strKind == u"button")
    {
        pNew = pContainer->GroupSelectionAsButton();
    }
    else if (strKind == u"shape")
    {
        pNew = pContainer->MergeSelectionIntoShape(ArgFlag(a, 1, true));
    }
    else
    {
        return CKVValue();
    }
    return CKVValue(pNew != nullptr);
}

CKVValue MethodGroupSelection(CKVScope* pScope, Args& a)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    return p && !a.empty() ? GroupSelectionAs(p, a) : CKVValue();
}

CKVValue MethodGroup(CKVScope* pScope, Args& a)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    CBrivoObj* pParent = p ? p->GetParent() : nullptr;
    if (!pParent || a.empty())
    {
        return CKVValue();
    }
    pParent->SelectOnlyChild(p);
    CSymbolObj* pContainer = AsSymbol(pParent->FindSymbolAncestor());
    return pContainer ? GroupSelectionAs(pContainer, a) : CKVValue();
}

CKVValue MethodConvert(CKVScope* pScope, Args& a)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    const QString strKind = ArgWord(a, 0);
    if (!p || strKind.isEmpty())
    {
        return CKVValue();
    }
    const bool bKeepEffectsInside = ArgFlag(a, 1, true);
    const bool bKeepScript = ArgFlag(a, 2, true);
    if (strKind == u"movieclip" || strKind == u"movieclips")
    {
        return CKVValue(p->ConvertToSprite(bKeepEffectsInside, bKeepScript) != nullptr);
    }
    if (strKind == u"button" || strKind == u"buttons")
    {
        return CKVValue(p->ConvertToButton(bKeepEffectsInside, bKeepScript) != nullptr);
    }
    return CKVValue();
}

CKVValue MethodConvertSelection(CKVScope* pScope, Args& a)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    const QString strKind = ArgWord(a, 0);
    if (!p || strKind.isEmpty())
    {
        return CKVValue();
    }
    const bool bKeepEffectsInside = ArgFlag(a, 1, true);
    const bool bKeepScript = ArgFlag(a, 2, true);
    if (strKind == u"movieclips")
    {
        return CKVValue(p->ConvertSelectionToSprites(bKeepEffectsInside, bKeepScript, false, true));
    }
    if (strKind == u"buttons")
    {
        return CKVValue(p->ConvertSelectionToButtons(bKeepEffectsInside, bKeepScript, true));
    }
    return CKVValue();
}

// ---- Breaking and ungrouping ----

CKVValue Break(CKVScope* pScope, Args& a, bool bSelection)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    const QString strKind = ArgWord(a, 0);
    if (!p || (strKind != u"letters" && strKind != u"shapes"))
    {
        return CKVValue();
    }
    const bool bLetters = strKind == u"letters";
    if (bSelection)
    {
        return CKVValue(bLetters ? p->BreakSelectionIntoLetters(true) : p->BreakSelectionIntoShapes(true));
    }
    return CKVValue(bLetters ? p->BreakIntoLetters() : p->BreakIntoShapes());
}

CKVValue MethodBreakIntoSelection(CKVScope* pScope, Args& a)
{
    return Break(pScope, a, true);
}

CKVValue MethodBreakInto(CKVScope* pScope, Args& a)
{
    return Break(pScope, a, false);
}

CKVValue MethodUnGroupSelection(CKVScope* pScope, Args&)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    return p ? CKVValue(p->UngroupSelection(true)) : CKVValue();
}

CKVValue MethodUnGroup(CKVScope* pScope, Args&)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    CBrivoObj* pParent = p ? p->GetParent() : nullptr;
    if (!p)
    {
        return CKVValue();
    }
    return CKVValue(pParent && p->Ungroup(pParent, pParent->FindChildPosition(p)));
}

// ---- Alignment and the selection's bounds ----

int AlignCommandOf(const QString& strMode)
{
    static const std::unordered_map<QString, int> map = {
        {QStringLiteral("left"), 33231},
        {QStringLiteral("horizontal centre"), 33221},
        {QStringLiteral("horizontal center"), 33221},
        {QStringLiteral("right"), 33241},
        {QStringLiteral("horizontal reference"), 33218},
        {QStringLiteral("top"), 33245},
        {QStringLiteral("vertical centre"), 33222},
        {QStringLiteral("vertical center"), 33222},
        {QStringLiteral("bottom"), 33220},
        {QStringLiteral("vertical reference"), 33219},
    };
    auto it = map.find(strMode);
    return it == map.end() ? 0 : it->second;
}

// What the objects are aligned to: 0 all selected, 1 the last selected, 2 the parent, 3 the stage.
int AlignTargetOf(const CKVValue& value)
{
    if (!value.IsString())
    {
        return value.ToBoolean() ? 3 : 0;
    }
    const QString str = value.ToString();
    return str == u"last" ? 1 : str == u"parent" ? 2 : str == u"stage" ? 3 : 0;
}

CKVValue MethodAlignSelection(CKVScope* pScope, Args& a)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    CMovieDocument* pDoc = p ? p->GetDocObj() : nullptr;
    const int nCommand = AlignCommandOf(ArgWord(a, 0));
    if (!pDoc || !nCommand)
    {
        return CKVValue();
    }
    ISymbolDocumentCommands& commands = SymbolDocumentCommands();
    if (a.size() < 2)
    {
        return CKVValue(commands.RunAlignCommand(pDoc, nCommand, p));
    }
    const int nPrevious = commands.GetAlignToPreference();
    commands.SetAlignToPreference(AlignTargetOf(a[1]));
    const bool bResult = commands.RunAlignCommand(pDoc, nCommand, p);
    commands.SetAlignToPreference(nPrevious);
    return CKVValue(bResult);
}

CKVValue MethodGetSelectionRect(CKVScope* pScope, Args&)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    if (!p)
    {
        return CKVValue();
    }
    const CDoubleRect rc = p->GetSelectedChildrenBounds(0);
    KVObjectHandle h = CBrivoObj::CreatePlainScriptObject();
    CKVObjectBase* pRect = h.Get();
    pRect->SetProperty(QStringLiteral("top"), CKVValue(rc.top), false);
    pRect->SetProperty(QStringLiteral("bottom"), CKVValue(rc.bottom), false);
    pRect->SetProperty(QStringLiteral("left"), CKVValue(rc.left), false);
    pRect->SetProperty(QStringLiteral("right"), CKVValue(rc.right), false);
    return CKVValue(h);
}

// ---- New shapes ----

// The symbol of a shape method, when it has a document and the arguments it needs.
CSymbolObj* ShapeHost(CKVScope* pScope, const Args& a, size_t nRequired)
{
    CSymbolObj* p = SymbolOfCall(pScope);
    return p && p->GetDocObj() && a.size() >= nRequired ? p : nullptr;
}

CKVValue MethodAddNewShape(CKVScope* pScope, Args& a)
{
    CSymbolObj* p = ShapeHost(pScope, a, 1);
    return p ? ScriptObjectOf(p->AddEmptyShape(MemberTwips(a[0], u"x"), MemberTwips(a[0], u"y"),
                                               ArgFlag(a, 1, false), ArgFlag(a, 2, false)))
             : CKVValue();
}

CKVValue AddSpanShape(CKVScope* pScope, Args& a, bool bOval)
{
    CSymbolObj* p = ShapeHost(pScope, a, 1);
    if (!p)
    {
        return CKVValue();
    }
    const int l = MemberTwips(a[0], u"left");
    const int t = MemberTwips(a[0], u"top");
    const int r = MemberTwips(a[0], u"right");
    const int b = MemberTwips(a[0], u"bottom");
    const bool bNoFill = ArgFlag(a, 1, false);
    const bool bNoLine = ArgFlag(a, 2, false);
    return ScriptObjectOf(bOval ? p->AddOvalShape(l, t, r, b, bNoFill, bNoLine)
                                : p->AddRectangleShape(l, t, r, b, bNoFill, bNoLine));
}

CKVValue MethodAddNewRectangle(CKVScope* pScope, Args& a)
{
    return AddSpanShape(pScope, a, false);
}

CKVValue MethodAddNewOval(CKVScope* pScope, Args& a)
{
    return AddSpanShape(pScope, a, true);
}

CKVValue MethodAddNewLine(CKVScope* pScope, Args& a)
{
    CSymbolObj* p = ShapeHost(pScope, a, 2);
    return p ? ScriptObjectOf(p->AddLineShape(MemberTwips(a[0], u"x"), MemberTwips(a[0], u"y"),
                                              MemberTwips(a[1], u"x"), MemberTwips(a[1], u"y")))
             : CKVValue();
}

CKVValue MethodAddNewContour(CKVScope* pScope, Args& a)
{
    CSymbolObj* p = ShapeHost(pScope, a, 1);
    return p && a[0].IsObject()
               ? ScriptObjectOf(p->AddContourShape(a[0], ArgFlag(a, 1, false), ArgFlag(a, 2, false)))
               : CKVValue();
}

// ---- The table, in the order the names are compared ----

struct SSymbolMethod
{
    const char16_t* pszName;
    KVNativeCallback pfn;
};

const SSymbolMethod kSymbolMethods[] = {
    {u"rotateVertices", MethodRotateVertices},
    {u"skewVertices", MethodSkewVertices},
    {u"resize", MethodResize},
    {u"addToLibraryAsCopy", MethodAddToLibraryAsCopy},
    {u"addToLibraryAsLink", MethodAddToLibraryAsLink},
    {u"groupSelection", MethodGroupSelection},
    {u"group", MethodGroup},
    {u"convertSelection", MethodConvertSelection},
    {u"convert", MethodConvert},
    {u"breakIntoSelection", MethodBreakIntoSelection},
    {u"breakInto", MethodBreakInto},
    {u"unGroupSelection", MethodUnGroupSelection},
    {u"unGroup", MethodUnGroup},
    {u"alignSelection", MethodAlignSelection},
    {u"getSelectionRect", MethodGetSelectionRect},
    {u"addItem", MethodAddItem},
    {u"addNewShape", MethodAddNewShape},
    {u"addNewContour", MethodAddNewContour},
    {u"addNewRectangle", MethodAddNewRectangle},
    {u"addNewOval", MethodAddNewOval},
    {u"addNewLine", MethodAddNewLine},
};
} // namespace

bool CSymbolObj::GetScriptMethod(const QString& strName, CKVValue& value)
{
    // One function object per name for the life of the process, made on its first read.
    static std::unordered_map<QString, KVObjectHandle> s_methods;
    auto it = s_methods.find(strName);
    if (it == s_methods.end())
    {
        const SSymbolMethod* pMethod = nullptr;
        for (const SSymbolMethod& m : kSymbolMethods)
        {
            if (strName == QString::fromUtf16(m.pszName))
            {
                pMethod = &m;
                break;
            }
        }
        if (!pMethod)
        {
            return false;
        }
        KVObjectHandle h = MakeKVObject(new CKVFunctionNative(CKVGlobal::GetInstance(), pMethod->pfn));
        it = s_methods.emplace(strName, h).first;
    }
    value = CKVValue(it->second);
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->UpdatePanels();
        pDoc->SetModified(true);
    }
    return true;
}
