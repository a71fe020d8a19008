// Editing one object of the movie in the symbol editor without leaving the document: a copy of the
// object is edited in the direct-editing list and put back in the object's place when editing ends.
#include "document/DocObj.h"
#include "document/DocumentOwner.h"
#include "document/commands/StringIds.h"
#include "foundation/Matrix3.h"
#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "foundation/SwitchableMessage.h"
#include "model/ContentList.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SpriteObj.h"
#include "model/timeline/SymbolEditor.h"

namespace
{
const QString kStartDirectEditing = QStringLiteral("Start Direct editing");

// The child of pContainer named strName that is a symbol and lies outside pEditor.
CSymbolObj* FindSourceChild(CBrivoObj* pContainer, const QString& strName, const CBrivoObj* pEditor)
{
    if (!pContainer)
    {
        return nullptr;
    }
    for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* pChild = pContainer->GetChildren().GetNext(pos);
        CSymbolObj* pSymbol = AsSymbol(pChild);
        if (pSymbol && pChild->GetName() == strName && !(pEditor && pEditor->IsAncestorOrSelf(pChild)))
        {
            return pSymbol;
        }
    }
    return nullptr;
}

// The placement of what the editor holds (its matrix in the editor, the source's own space) in the
// source's parent; an unmoved object takes the source's matrix as it is.
CMatrix3 PlacedLikeSource(const CMatrix3& inEditor, const CMatrix3& source)
{
    return inEditor.IsIdentity() ? source : inEditor.Multiplied(source);
}

// Sets the direct-editing flag for the life of the scope and puts the previous one back after it.
class CListScope
{
public:
    CListScope(CDocObj* pDoc, bool bDirect)
        : m_pDoc(pDoc)
        , m_bSaved(pDoc->IsDirectEditing())
    {
        m_pDoc->SetDirectEditing(bDirect);
    }
    ~CListScope() { m_pDoc->SetDirectEditing(m_bSaved); }
    CListScope(const CListScope&) = delete;
    CListScope& operator=(const CListScope&) = delete;

private:
    CDocObj* m_pDoc;
    bool m_bSaved;
};
} // namespace

CSymbolEditor* CDocObj::GetDirectEditor()
{
    CListScope list(this, true);
    return HasChildren() ? DynamicDowncast<CSymbolEditor>(GetChildren().GetHead()) : nullptr;
}

void CDocObj::StartDirectEditing(CBrivoObj* pObject)
{
    if (m_bDirectEditing)
    {
        CBrivoObj* pSource = nullptr;
        CBrivoObj* pEdited = nullptr;
        EndDirectEditing(&pSource, &pEdited);
        if (pObject && pObject == pSource)
        {
            pObject = pEdited;
        }
    }
    if (!pObject)
    {
        return;
    }
    // Opening the editor is an undo step of its own, but does not make the movie modified.
    const bool bModified = m_pOwner && m_pOwner->IsModified();
    AnnounceDocumentChange(true, kStartDirectEditing, false, 0);
    if (m_pOwner)
    {
        m_pOwner->SetModifiedFlag(bModified);
    }
    m_bEditingLibraryItem = pObject->GetParent() && pObject->GetParent() == GetContentList();
    m_bDirectEditing = true;
    RefreshPanels();

    CSymbolEditor* pEditor = GetDirectEditor();
    if (!pEditor)
    {
        pEditor = new CSymbolEditor(this);
        AddChildTail(pEditor);
    }
    pEditor->ResetSelectionList();
    pEditor->DeleteAllChildren();
    pEditor->SetExpanded(true);
    pEditor->SetNameRaw(pObject->GetName());
    pEditor->SetReferenceAnchor(0, false);
    pEditor->SetTransformAnchor(0);
    pEditor->SetTransformOrigin(CDoublePoint(0, 0));
    pEditor->SetPosition(CDoublePoint(0, 0));
    SelectOnlyChild(pEditor);

    // A copy that cannot be read back leaves the editor empty; ending then puts nothing back.
    CBrivoObj* pCopy = nullptr;
    try
    {
        pCopy = ConvertObjectThroughArchive(*pObject, pObject->GetRuntimeClass());
    }
    catch (const CException&)
    {
        pCopy = nullptr;
    }
    if (pCopy)
    {
        pCopy->SetParent(nullptr);
        pEditor->AddChildTail(pCopy);
        pEditor->SelectOnlyChild(pCopy);
        pCopy->SetExpanded(true);
        if (CSymbolObj* pSymbol = AsSymbol(pCopy))
        {
            // The editor's space is the object's own: closing maps what the editor holds back
            // through the source's placement.
            pSymbol->SetMatrix(CMatrix3());
            pSymbol->SetColorTransform(CColorTransform());
        }
    }
    // Setting the copy up (opening a movie clip in the editor) is part of the opening, not a step
    // of its own.
    if (m_pOwner)
    {
        m_pOwner->ForgetDirectEditingSteps();
        m_pOwner->SetModifiedFlag(bModified);
    }
    OutlineTrees().InvalidateAllTrees();
    OnModified();
    UpdateViews();
}

void CDocObj::EndDirectEditing(CBrivoObj** ppSource, CBrivoObj** ppEdited)
{
    CBrivoObj* pSource = nullptr;
    CBrivoObj* pEdited = nullptr;
    if (!m_bEndingDirectEditing && m_bDirectEditing)
    {
        const CScopedFlag guard(m_bEndingDirectEditing);
        PutBackDirectEdit(pSource, pEdited);
        // The steps taken inside the editor name objects that are gone now; undoing takes back the
        // whole editing from its opening.
        if (m_pOwner)
        {
            m_pOwner->ForgetDirectEditingSteps();
        }
    }
    if (ppSource)
    {
        *ppSource = pSource;
    }
    if (ppEdited)
    {
        *ppEdited = pEdited;
    }
}

void CDocObj::PutBackDirectEdit(CBrivoObj*& pSource, CBrivoObj*& pEdited)
{
    CSymbolEditor* pEditor = GetDirectEditor();
    if (!pEditor)
    {
        m_bDirectEditing = false;
        return;
    }
    const QString strEditorName = pEditor->GetName();
    // Several objects drawn in the editor go back as one movie clip named like the source.
    if (pEditor->GetChildCount() > 1)
    {
        pEditor->SelectAllChildren(true);
        if (CSymbolObj* pGroup = pEditor->GroupSelectionInto(new CSpriteObj(pEditor, 1)))
        {
            pGroup->SetNameRaw(strEditorName);
        }
    }
    SelectOnlyChild(pEditor);
    CSymbolObj* pOriginal = AsSymbol(FindDirectEditSource(pEditor));
    CBrivoObj* pParent = pOriginal ? pOriginal->GetParent() : nullptr;
    CSymbolObj* pNew = nullptr;
    if (pParent && pEditor->HasChildren())
    {
        pNew = AsSymbol(pEditor->GetChildren().GetHead());
    }
    if (pNew && pParent == GetContentList())
    {
        // A library symbol edited on its own: the edited one takes its place in the library, and its
        // instances follow it.
        if (pNew->GetName().isEmpty())
        {
            pNew->SetNameRaw(strEditorName);
        }
        pEditor->ResetSelectionList();
        pEditor->RemoveChildAt(pEditor->FindChildPosition(pNew));
        pNew->SetParent(nullptr);
        pNew->SetMatrix(PlacedLikeSource(pNew->GetMatrixAtFrame(-1), pOriginal->GetMatrixAtFrame(-1)));
        pNew->SetColorTransform(pOriginal->GetColorTransform());
        CSymbolObj* pKept = AddToLibrary(pNew, true);
        if (pKept != pNew)
        {
            DeleteObject(pNew);
        }
        if (pKept && pKept != pOriginal)
        {
            if (pKept->GetName() != strEditorName && pOriginal->GetParent() == GetContentList())
            {
                // Renamed in the editor: the item goes on under its new name, its instances with it.
                RelinkLibraryInstances(strEditorName, pKept->GetName());
                GetContentList()->DeleteChildAt(GetContentList()->FindChildPosition(pOriginal));
            }
            pSource = pOriginal;
            pEdited = pKept;
        }
    }
    else if (pNew)
    {
        {
            CListScope list(this, false);
            pParent->SelectOnlyChild(pOriginal);
        }
        if (pNew->GetName().isEmpty())
        {
            pNew->SetNameRaw(strEditorName);
        }
        const QString strNewName = pNew->GetName();
        pEditor->ResetSelectionList();
        pEditor->RemoveChildAt(pEditor->FindChildPosition(pNew));
        pNew->SetParent(nullptr);
        // The edited object takes the source's place in the stacking order and on the stage.
        const POSITION posOriginal = pParent->FindChildPosition(pOriginal);
        pParent->InsertChildAfter(posOriginal, pNew);
        pNew->SetMatrix(PlacedLikeSource(pNew->GetMatrixAtFrame(-1), pOriginal->GetMatrixAtFrame(-1)));
        pNew->SetColorTransform(pOriginal->GetColorTransform());
        pNew->SetExpanded(pOriginal->IsExpanded());
        {
            CListScope list(this, false);
            pParent->DeselectChild(pOriginal);
            pParent->DeleteChildAt(posOriginal);
            pParent->SelectOnlyChild(pNew);
        }
        RelinkLibraryInstances(strEditorName, strNewName);
        pSource = pOriginal;
        pEdited = pNew;
    }
    else if (pOriginal)
    {
        CListScope list(this, false);
        pParent->SelectOnlyChild(pOriginal);
    }
    pEditor->ResetSelectionList();
    pEditor->DeleteAllChildren();
    m_bDirectEditing = false;
    OutlineTrees().InvalidateAllTrees();
    OnModified();
    UpdateViews();
}

CBrivoObj* CDocObj::FindDirectEditSource(CBrivoObj* pEditor)
{
    if (!m_bDirectEditing)
    {
        return nullptr;
    }
    if (!pEditor)
    {
        pEditor = GetDirectEditor();
    }
    if (!pEditor)
    {
        return nullptr;
    }
    CListScope list(this, false);
    if (m_bEditingLibraryItem)
    {
        return FindSourceChild(GetContentList(), pEditor->GetName(), pEditor);
    }
    // The source lies in the symbol whose selection the normal list leads to, or in one around it.
    CBrivoObj* pSelected = GetDeepestSelectedSymbol(false);
    for (CBrivoObj* pContainer = pSelected ? pSelected->GetParent() : nullptr; pContainer;
         pContainer = pContainer->GetParent())
    {
        if (CSymbolObj* pSource = FindSourceChild(pContainer, pEditor->GetName(), pEditor))
        {
            return pSource;
        }
    }
    if (CSymbolObj* pSource = FindSourceChild(pEditor->GetParent(), pEditor->GetName(), pEditor))
    {
        return pSource;
    }
    // Nothing selected leads there: the first symbol of that name in the movie's tree.
    for (CBrivoObj* p = GetNextInTree(); p; p = p->GetNextInTree())
    {
        if (p->IsSymbol() && p->GetName() == pEditor->GetName())
        {
            return AsSymbol(p);
        }
    }
    return nullptr;
}

bool CDocObj::SetPreviewLock(bool bOn)
{
    const int nPrevious = m_nPreviewLock;
    m_nPreviewLock = bOn ? 1 : 0;
    if (bOn && m_bDirectEditing)
    {
        if (BzSwitchableMessageBox(IDS_CLOSE_SYMBOL_EDITOR_TITLE, LoadResString(IDS_CLOSE_SYMBOL_EDITOR),
                                   MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
        {
            m_nPreviewLock = nPrevious;
            return false;
        }
        EndDirectEditing(nullptr, nullptr);
    }
    UpdateViews();
    return true;
}
