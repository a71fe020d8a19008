#include "BrivoScriptObject.h"

#include <unordered_map>

#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVFunctionNative.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "model/ContentList.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"
#include "model/MovieScripting.h"

// ---- The wrapper ----

CBrivoObj::CKVBrivoObjObject::CKVBrivoObjObject(CKVGlobal* pGlobal, CBrivoObj* pHost)
    : CKVObjectBase(pGlobal)
    , m_pHost(pHost)
{
}

QString CBrivoObj::CKVBrivoObjObject::ToString()
{
    return m_pHost ? m_pHost->GetTargetPath() : QString();
}

bool CBrivoObj::CKVBrivoObjObject::GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly)
{
    if (!m_pHost)
    {
        value.Clear();
        return false;
    }
    return m_pHost->GetProperty(strName, value, bOwnOnly);
}

bool CBrivoObj::CKVBrivoObjObject::SetProperty(const QString& strName, const CKVValue& value,
                                               bool bOnlyIfPresent)
{
    return m_pHost && m_pHost->SetProperty(strName, value, bOnlyIfPresent);
}

void CBrivoObj::CKVBrivoObjObject::Detach()
{
    m_pHost = nullptr;
    CKVObjectBase::Detach();
}

void CBrivoObj::CKVBrivoObjObject::HandOver(CBrivoObj& from, CBrivoObj& to)
{
    auto* pWrapper = dynamic_cast<CKVBrivoObjObject*>(from.m_scriptObject.Get());
    if (&from == &to || !pWrapper || to.m_scriptObject.Get())
    {
        return;
    }
    pWrapper->m_pHost = &to;
    to.m_scriptObject = from.m_scriptObject;
    from.m_scriptObject.Reset();
}

CBrivoObj* NodeOfScriptValue(const CKVValue& value)
{
    auto* pWrapper = dynamic_cast<CBrivoObj::CKVBrivoObjObject*>(value.GetObjectPointer());
    return pWrapper ? pWrapper->GetHostObject() : nullptr;
}

namespace
{
CKVValue ScriptObjectOf(CBrivoObj* pNode)
{
    return CKVValue(pNode ? pNode->GetScriptObject() : KVObjectHandle());
}

CBrivoObj* HostOfCall(CKVScope* pScope)
{
    auto* pWrapper = pScope ? dynamic_cast<CBrivoObj::CKVBrivoObjObject*>(pScope->m_this.Get()) : nullptr;
    return pWrapper ? pWrapper->GetHostObject() : nullptr;
}

// Arguments of the selection methods: nodes, arrays of them, or names of direct children.
void ResolveNodeArguments(CBrivoObj* pNode, const CKVValue& arg, std::vector<CBrivoObj*>& aOut)
{
    if (arg.IsObject())
    {
        CKVObjectBase* p = arg.GetObjectPointer();
        if (p && p->IsArray())
        {
            const int nCount = p->GetPropertyValue(QStringLiteral("length"), true).ToInteger();
            for (int i = 0; i < nCount; ++i)
            {
                ResolveNodeArguments(pNode, p->GetPropertyValue(QString::number(i), true), aOut);
            }
        }
        else if (CBrivoObj* pArgNode = NodeOfScriptValue(arg))
        {
            aOut.push_back(pArgNode);
        }
        return;
    }
    if (CBrivoObj* pChild = pNode->FindDescendant(arg.ToString(), false, nullptr, true))
    {
        aOut.push_back(pChild);
    }
}

std::vector<CBrivoObj*> NodeArguments(CBrivoObj* pNode, std::vector<CKVValue>& aArgs)
{
    std::vector<CBrivoObj*> a;
    for (const CKVValue& arg : aArgs)
    {
        ResolveNodeArguments(pNode, arg, a);
    }
    return a;
}

using PFN_SELECT_ONE = void (*)(CBrivoObj* pContainer, CBrivoObj* pChild);

// The shared form of the selection methods: each argument in the node, or the node in its parent.
CKVValue SelectEach(CKVScope* pScope, std::vector<CKVValue>& aArgs, PFN_SELECT_ONE pfn)
{
    CBrivoObj* pNode = HostOfCall(pScope);
    if (!pNode)
    {
        return CKVValue();
    }
    if (aArgs.empty())
    {
        if (CBrivoObj* pParent = pNode->GetParent())
        {
            pfn(pParent, pNode);
        }
        return CKVValue();
    }
    for (CBrivoObj* pChild : NodeArguments(pNode, aArgs))
    {
        pfn(pNode, pChild);
    }
    return CKVValue();
}

CKVValue MethodDeleteThis(CKVScope* pScope, std::vector<CKVValue>&)
{
    CBrivoObj* pNode = HostOfCall(pScope);
    CBrivoObj* pParent = pNode ? pNode->GetParent() : nullptr;
    if (pParent)
    {
        pParent->RemoveChildAt(pParent->FindChildPosition(pNode));
        CBrivoObj::DeleteObject(pNode);
    }
    return CKVValue();
}

CKVValue MethodSelectAll(CKVScope* pScope, std::vector<CKVValue>&)
{
    if (CBrivoObj* pNode = HostOfCall(pScope))
    {
        pNode->SelectAllChildren(true);
    }
    return CKVValue();
}

CKVValue MethodSelectNone(CKVScope* pScope, std::vector<CKVValue>&)
{
    if (CBrivoObj* pNode = HostOfCall(pScope))
    {
        pNode->DeselectAll(true);
    }
    return CKVValue();
}

CKVValue MethodAddToSelection(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    return SelectEach(pScope, aArgs, [](CBrivoObj* p, CBrivoObj* c) { p->AddToSelection(c, true); });
}

CKVValue MethodToggleInSelection(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    return SelectEach(pScope, aArgs, [](CBrivoObj* p, CBrivoObj* c) { p->ToggleSelection(c); });
}

CKVValue MethodDeselect(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    return SelectEach(pScope, aArgs, [](CBrivoObj* p, CBrivoObj* c) { p->DeselectChild(c); });
}

CKVValue MethodSelect(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CBrivoObj* pNode = HostOfCall(pScope);
    if (pNode && !aArgs.empty())
    {
        pNode->DeselectAll(true);
        for (CBrivoObj* pChild : NodeArguments(pNode, aArgs))
        {
            pNode->AddToSelection(pChild, true);
        }
        return CKVValue();
    }
    return SelectEach(pScope, aArgs, [](CBrivoObj* p, CBrivoObj* c) { p->SelectOnlyChild(c); });
}

CKVValue MethodDeleteSelection(CKVScope* pScope, std::vector<CKVValue>&)
{
    if (CBrivoObj* pNode = HostOfCall(pScope))
    {
        pNode->DeleteSelectedChildren();
    }
    return CKVValue();
}

CMovieDocument* DocOfCall(CKVScope* pScope)
{
    CBrivoObj* pNode = HostOfCall(pScope);
    return pNode ? pNode->GetDocObj() : nullptr;
}

CKVValue MethodClipCopy(CKVScope* pScope, std::vector<CKVValue>&)
{
    if (CMovieDocument* pDoc = DocOfCall(pScope))
    {
        pDoc->CopySelectionToClipboard();
    }
    return CKVValue();
}

CKVValue MethodClipCut(CKVScope* pScope, std::vector<CKVValue>&)
{
    if (CMovieDocument* pDoc = DocOfCall(pScope))
    {
        pDoc->CopySelectionToClipboard();
        pDoc->DeleteSelectionCommand();
    }
    return CKVValue();
}

CKVValue MethodClipDelete(CKVScope* pScope, std::vector<CKVValue>&)
{
    if (CMovieDocument* pDoc = DocOfCall(pScope))
    {
        pDoc->DeleteSelectionCommand();
    }
    return CKVValue();
}

CKVValue MethodClipPaste(CKVScope* pScope, std::vector<CKVValue>&)
{
    CBrivoObj* pNode = HostOfCall(pScope);
    CMovieDocument* pDoc = pNode ? pNode->GetDocObj() : nullptr;
    if (pDoc)
    {
        pDoc->SelectWithModifiers(pNode, false, false, false);
        pNode->SetExpanded(true);
        pDoc->PasteClipboardInto(pNode);
    }
    return CKVValue();
}

int ArrangeCode(std::vector<CKVValue>& aArgs)
{
    if (aArgs.empty())
    {
        return -1;
    }
    static const char16_t* const kWords[] = {u"back", u"backward", u"forward", u"front"};
    const QString str = aArgs[0].ToString();
    for (int i = 0; i < 4; ++i)
    {
        if (str.compare(QString::fromUtf16(kWords[i]), Qt::CaseInsensitive) == 0)
        {
            return i;
        }
    }
    return -1;
}

CKVValue MethodArrangeSelection(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CBrivoObj* pNode = HostOfCall(pScope);
    const int nCode = ArrangeCode(aArgs);
    if (!pNode || nCode < 0)
    {
        return CKVValue();
    }
    bool bMoved = false;
    switch (nCode)
    {
    case 0:
        bMoved = pNode->MoveSelectionToBack();
        break;
    case 1:
        bMoved = pNode->MoveSelectionBackward(1);
        break;
    case 2:
        bMoved = pNode->MoveSelectionForward(1);
        break;
    default:
        bMoved = pNode->MoveSelectionToFront();
        break;
    }
    return CKVValue(bMoved);
}

CKVValue MethodArrange(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CBrivoObj* pNode = HostOfCall(pScope);
    CBrivoObj* pParent = pNode ? pNode->GetParent() : nullptr;
    const int nCode = ArrangeCode(aArgs);
    if (!pParent || nCode < 0)
    {
        return CKVValue();
    }
    const POSITION pos = pParent->FindChildPosition(pNode);
    bool bMoved = false;
    switch (nCode)
    {
    case 0:
        bMoved = pParent->MoveChildToTail(pos);
        break;
    case 1:
        bMoved = pParent->MoveChildBackward(pos);
        break;
    case 2:
        bMoved = pParent->MoveChildForward(pos);
        break;
    default:
        bMoved = pParent->MoveChildToHead(pos);
        break;
    }
    return CKVValue(bMoved);
}

struct SNativeMethod
{
    const char16_t* pszName;
    KVNativeCallback pfn;
};

const SNativeMethod kNativeMethods[] = {
    {u"deleteThis", MethodDeleteThis},
    {u"selectAll", MethodSelectAll},
    {u"emptySelection", MethodSelectNone},
    {u"selectNone", MethodSelectNone},
    {u"addToSelection", MethodAddToSelection},
    {u"toggleInSelection", MethodToggleInSelection},
    {u"select", MethodSelect},
    {u"deselect", MethodDeselect},
    {u"deleteSelection", MethodDeleteSelection},
    {u"clipCopy", MethodClipCopy},
    {u"clipCut", MethodClipCut},
    {u"clipDelete", MethodClipDelete},
    {u"clipPaste", MethodClipPaste},
    {u"arrangeSelection", MethodArrangeSelection},
    {u"arrange", MethodArrange},
};

// The function object of a method name, made on first use and kept for the life of the process;
// an empty handle for other names.
KVObjectHandle NativeMethod(const QString& strName)
{
    static std::unordered_map<QString, KVObjectHandle> s_methods;
    auto it = s_methods.find(strName);
    if (it != s_methods.end())
    {
        return it->second;
    }
    for (const SNativeMethod& m : kNativeMethods)
    {
        if (strName == QString::fromUtf16(m.pszName))
        {
            KVObjectHandle h = MakeKVObject(new CKVFunctionNative(CKVGlobal::GetInstance(), m.pfn));
            s_methods.emplace(strName, h);
            return h;
        }
    }
    return KVObjectHandle();
}

using PFN_NODE_TEST = bool (CBrivoObj::*)() const;
using PFN_NODE_FLAG_SETTER = void (CBrivoObj::*)(bool);

struct SFlagProperty
{
    const char16_t* pszName;
    PFN_NODE_TEST pfnGet;
    PFN_NODE_FLAG_SETTER pfnSet;
    bool bRebuildTrees;
};

const SFlagProperty kFlagProperties[] = {
    {u"concealChildren", &CBrivoObj::GetConcealChildren, &CBrivoObj::SetConcealChildren, true},
    {u"concealScript", &CBrivoObj::GetConcealScript, &CBrivoObj::SetConcealScript, true},
    {u"exposeAsChild", &CBrivoObj::GetExposeAsChild, &CBrivoObj::SetExposeAsChild, true},
    {u"readonlyChildren", &CBrivoObj::GetReadonlyChildren, &CBrivoObj::SetReadonlyChildren, false},
    {u"readonlyScript", &CBrivoObj::GetReadonlyScript, &CBrivoObj::SetReadonlyScript, false},
    {u"readonlyProperties", &CBrivoObj::GetReadonlyProperties, &CBrivoObj::SetReadonlyProperties, false},
    {u"readonlyParameters", &CBrivoObj::GetReadonlyParameters, &CBrivoObj::SetReadonlyParameters, false},
    {u"excluded", &CBrivoObj::GetExcluded, &CBrivoObj::SetExcluded, false},
};

const SFlagProperty* FindFlagProperty(const QString& strName)
{
    for (const SFlagProperty& f : kFlagProperties)
    {
        if (strName == QString::fromUtf16(f.pszName))
        {
            return &f;
        }
    }
    return nullptr;
}

const std::unordered_map<QString, PFN_NODE_TEST>& TypeTestProperties()
{
    static const std::unordered_map<QString, PFN_NODE_TEST> map = {
        {QStringLiteral("isEffect"), &CBrivoObj::IsEffect},
        {QStringLiteral("isEvent"), &CBrivoObj::IsEvent},
        {QStringLiteral("isGroup"), &CBrivoObj::IsGroup},
        {QStringLiteral("isScene"), &CBrivoObj::IsScene},
        {QStringLiteral("isDoc"), &CBrivoObj::IsDocObj},
        {QStringLiteral("isVideo"), &CBrivoObj::IsVideo},
        {QStringLiteral("isText"), &CBrivoObj::IsText},
        {QStringLiteral("isShape"), &CBrivoObj::IsShape},
        {QStringLiteral("isButton"), &CBrivoObj::IsButton},
        {QStringLiteral("isButtonState"), &CBrivoObj::IsButtonState},
        {QStringLiteral("isAudio"), &CBrivoObj::IsAudio},
        {QStringLiteral("isSoundtrack"), &CBrivoObj::IsAudio},
        {QStringLiteral("isExternal"), &CBrivoObj::IsExternal},
        {QStringLiteral("isExternalMedia"), &CBrivoObj::IsExternal},
        {QStringLiteral("isMovieclip"), &CBrivoObj::IsSprite},
        {QStringLiteral("targetable"), &CBrivoObj::IsTargetable},
        {QStringLiteral("linkageExport"), &CBrivoObj::GetLinkageExport},
        {QStringLiteral("linkageExportForAS"), &CBrivoObj::GetLinkageExport},
        {QStringLiteral("linkageExportForRS"), &CBrivoObj::GetLinkageExport},
        {QStringLiteral("linkageImportForRS"), &CBrivoObj::GetLinkageImportForRS},
        {QStringLiteral("instance"), &CBrivoObj::HasLibraryItemName},
        {QStringLiteral("isInstance"), &CBrivoObj::HasLibraryItemName},
        {QStringLiteral("expanded"), &CBrivoObj::IsExpanded},
    };
    return map;
}

KVObjectHandle ArrayOfNodes(const std::vector<CBrivoObj*>& aNodes)
{
    KVObjectHandle h = MakeKVArray();
    auto* pArray = static_cast<CKVArray*>(h.Get());
    for (CBrivoObj* p : aNodes)
    {
        pArray->Append(ScriptObjectOf(p));
    }
    return h;
}
} // namespace

// ---- Node side ----

KVObjectHandle CBrivoObj::GetScriptObject()
{
    if (!m_scriptObject.Get())
    {
        m_scriptObject = MakeKVObject(new CKVBrivoObjObject(CKVGlobal::GetInstance(), this));
    }
    return m_scriptObject;
}

bool CBrivoObj::GetProperty(const QString& strName, CKVValue& value, bool bFlag)
{
    if (IMovieScripting* pMovie = (IsDocObj() || IsContentList()) ? GetMovieScripting() : nullptr;
        pMovie && pMovie->GetProperty(this, strName, value))
    {
        return true;
    }
    const auto& tests = TypeTestProperties();
    if (auto it = tests.find(strName); it != tests.end())
    {
        value = CKVValue((this->*(it->second))());
        return true;
    }
    if (const SFlagProperty* pFlag = FindFlagProperty(strName))
    {
        value = CKVValue((this->*(pFlag->pfnGet))());
        return true;
    }
    if (strName == u"name" || strName == u"_name")
    {
        value = CKVValue(GetName());
    }
    else if (strName == u"_parent")
    {
        value = ScriptObjectOf(GetParent());
    }
    else if (strName == u"_root")
    {
        value = ScriptObjectOf(GetDocObj());
    }
    else if (strName == u"_scene")
    {
        value = ScriptObjectOf(FindSceneAncestor());
    }
    else if (strName == u"library")
    {
        CMovieDocument* pDoc = GetDocObj();
        if (pDoc && pDoc->GetContentList())
        {
            value = ScriptObjectOf(pDoc->GetContentList());
        }
    }
    else if (strName == u"linkageExportName" || strName == u"linkageIdentifier")
    {
        value = CKVValue(GetLinkageExportName());
    }
    else if (strName == u"linkageClassName")
    {
        value = CKVValue(GetLinkageClassName());
    }
    else if (strName == u"linkageExportFrame")
    {
        value = CKVValue(GetLinkageExportFrame());
    }
    else if (strName == u"linkageURL")
    {
        value = CKVValue(GetLinkageURL());
    }
    else if (strName == u"linkageImportName")
    {
        value = CKVValue(GetLinkageImportName());
    }
    else if (strName == u"libraryItemName")
    {
        value = CKVValue(GetLibraryItemName());
    }
    else if (strName == u"libraryItem")
    {
        value = ScriptObjectOf(GetLibraryItem());
    }
    else if (strName == u"currentSelection")
    {
        value = ScriptObjectOf(GetFirstSelectedChild());
    }
    else if (strName == u"selected")
    {
        value = CKVValue(GetParent() != nullptr && GetParent()->IsChildSelected(this));
    }
    else if (strName == u"selection")
    {
        std::vector<CBrivoObj*> a;
        CollectSelectionInOrder(a);
        value = CKVValue(ArrayOfNodes(a));
    }
    else if (strName == u"elements" || strName == u"children")
    {
        std::vector<CBrivoObj*> a;
        for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
        {
            a.push_back(GetChildren().GetNext(pos));
        }
        value = CKVValue(ArrayOfNodes(a));
    }
    else if (strName == u"namedChildren")
    {
        KVObjectHandle h = CreatePlainScriptObject();
        for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* pChild = GetChildren().GetNext(pos);
            if (!pChild->GetName().isEmpty())
            {
                h.Get()->SetProperty(pChild->GetName(), ScriptObjectOf(pChild), false);
            }
        }
        value = CKVValue(h);
    }
    else if (strName == u"parameterChanged")
    {
        value = CKVValue(Rare().strParameterChanged);
    }
    else if (strName == u"parameterLastValue")
    {
        const CBrivoObj::SRareRecord& rare = Rare();
        value = rare.pParameterLastValue ? *rare.pParameterLastValue : CKVValue();
    }
    else if (strName == u"parameters" || strName == u"properties")
    {
        value = CKVValue(GetComponentScope());
    }
    else if (KVObjectHandle method = NativeMethod(strName); method.Get())
    {
        value = CKVValue(method);
        if (strName == u"deleteThis")
        {
            if (CMovieDocument* pDoc = GetDocObj())
            {
                pDoc->UpdatePanels();
                pDoc->NotifyModified();
            }
        }
    }
    else
    {
        auto* pWrapper = static_cast<CKVBrivoObjObject*>(GetScriptObject().Get());
        return pWrapper->GetOwnProperty(strName, value, bFlag);
    }
    return true;
}

bool CBrivoObj::SetProperty(const QString& strName, const CKVValue& value, bool bFlag)
{
    if (IMovieScripting* pMovie = (IsDocObj() || IsContentList()) ? GetMovieScripting() : nullptr;
        pMovie && pMovie->SetProperty(this, strName, value))
    {
        return true;
    }
    CKVValue current;
    if (GetProperty(strName, current, bFlag) && current.LooseEquals(value))
    {
        return true;
    }
    if (strName == u"name" || strName == u"_name")
    {
        SetName(value.ToString());
        OutlineTrees().UpdateObjectInAllTrees(this);
    }
    else if (const SFlagProperty* pFlag = FindFlagProperty(strName))
    {
        (this->*(pFlag->pfnSet))(value.ToBoolean());
        if (pFlag->bRebuildTrees)
        {
            OutlineTrees().InvalidateAllTrees();
        }
    }
    else if (strName == u"expanded")
    {
        SetExpanded(value.ToBoolean());
    }
    else if (strName == u"libraryItemName" || strName == u"libraryItem")
    {
        QString strLink;
        if (strName == u"libraryItem" && value.IsObject())
        {
            CBrivoObj* pItem = NodeOfScriptValue(value);
            strLink = pItem ? pItem->GetName() : QString();
        }
        else
        {
            strLink = value.ToString();
        }
        // A change of link can put another node in this one's place (an instance that loses its item
        // becomes a copy of the item's content); the panels are told through the node standing now.
        CBrivoObj* pNow = SetLibraryItemName(strLink);
        OutlineTrees().InvalidateAllTrees();
        if (CMovieDocument* pDoc = pNow->GetDocObj())
        {
            pDoc->UpdatePanels();
            pDoc->NotifyModified();
        }
        return true;
    }
    else
    {
        auto* pWrapper = static_cast<CKVBrivoObjObject*>(GetScriptObject().Get());
        return pWrapper->SetOwnProperty(strName, value, bFlag);
    }
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->UpdatePanels();
        pDoc->NotifyModified();
    }
    return true;
}
