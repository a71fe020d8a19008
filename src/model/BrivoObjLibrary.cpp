// Library links (look-up, instance lists, renames) and the source file a node was made from.
#include <QFileInfo>

#include "BrivoObj.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"
#include "model/StringIds.h"

namespace
{
// Folders are kept in the movie's own form: backslashes, ending in one.
QString AppendBackslash(QString str)
{
    str.replace(u'/', u'\\');
    if (!str.endsWith(u'\\'))
    {
        str += u'\\';
    }
    return str;
}

// The platform form of a folder kept with backslashes.
QString ToPlatformPath(QString str)
{
    return str.replace(u'\\', u'/');
}
} // namespace

// ---- Library items ----

CBrivoObj::SLibraryLink& CBrivoObj::EditLink()
{
    if (!m_pLink)
    {
        m_pLink = std::make_unique<SLibraryLink>();
    }
    return *m_pLink;
}

const QString& CBrivoObj::LinkName() const
{
    static const QString kNone;
    return m_pLink ? m_pLink->strItemName : kNone;
}

void CBrivoObj::SetLinkedItem(CBrivoObj* pItem)
{
    if (m_pLink || pItem)
    {
        EditLink().pItem = pItem;
    }
}

const CObjectList& CBrivoObj::GetInstances() const
{
    static const CObjectList kNone;
    return m_pLink ? m_pLink->instances : kNone;
}

CBrivoObj* CBrivoObj::GetLibraryItem()
{
    if (!HasLibraryItemName())
    {
        SetLinkedItem(nullptr);
        return nullptr;
    }
    SLibraryLink& link = *m_pLink;
    if (!link.pItem)
    {
        link.pItem = FindLibraryItemByName(link.strItemName);
        if (link.pItem)
        {
            // A look-up only fills the cache and the item's instance list. The link itself is
            // unchanged, so the node must not be rebuilt or replaced under the caller holding it.
            CBrivoObj::RegisterInstance(nullptr, link.pItem);
        }
    }
    if (!m_bBeingDeleted && !m_bDeletingContents && link.pItem && link.pItem->GetName() != link.strItemName)
    {
        link.strItemName = link.pItem->GetName(); // follows a rename of the item
    }
    return link.pItem;
}

CBrivoObj* CBrivoObj::FindLibraryItemByName(const QString& strName)
{
    if (strName.isEmpty())
    {
        return nullptr;
    }
    CMovieDocument* pDoc = GetDocObj();
    if (pDoc && (IsSymbol() || IsContent()))
    {
        CBrivoObj* pFound =
            IsSymbol() ? pDoc->FindLibrarySymbol(strName) : pDoc->FindLibraryItem(strName, GetRuntimeClass());
        if (pFound)
        {
            return pFound;
        }
    }
    auto acceptable = [this](CBrivoObj* p) { return p && !p->IsAncestorOrSelf(this); };
    CBrivoObj* pContainer = m_pParent ? m_pParent->FindTimelineContainer() : nullptr;
    while (pContainer)
    {
        CBrivoObj* pCandidate = pContainer->FindByName(strName, nullptr);
        if (acceptable(pCandidate))
        {
            return pCandidate;
        }
        CBrivoObj* pUp = pContainer->GetParent();
        pContainer = pUp ? pUp->FindTimelineContainer() : nullptr;
    }
    if (pDoc)
    {
        CBrivoObj* pCandidate = static_cast<CBrivoObj*>(pDoc)->FindByName(strName, nullptr);
        if (acceptable(pCandidate))
        {
            return pCandidate;
        }
    }
    return nullptr;
}

CBrivoObj* CBrivoObj::RegisterInstance(CBrivoObj* pOldItem, CBrivoObj* pNewItem)
{
    if (pOldItem)
    {
        pOldItem->RemoveInstance(this);
    }
    if (pNewItem)
    {
        pNewItem->AddInstance(this);
    }
    return this;
}

void CBrivoObj::AddInstance(CBrivoObj* pNode)
{
    // An item that is going accepts no new instances: unlinking them must not register them again.
    if (pNode && !m_bBeingDeleted && !m_bDeletingContents && !GetInstances().Find(pNode))
    {
        if (CBrivoObj* pOldItem = pNode->InstanceOf(); pOldItem && pOldItem != this)
        {
            pOldItem->RemoveInstance(pNode);
        }
        EditLink().instances.AddTail(pNode);
        pNode->EditLink().pInstanceOf = this;
    }
}

void CBrivoObj::RemoveInstance(CBrivoObj* pNode)
{
    if (const POSITION pos = GetInstances().Find(pNode))
    {
        m_pLink->instances.RemoveAt(pos);
    }
    if (pNode && pNode->InstanceOf() == this)
    {
        pNode->m_pLink->pInstanceOf = nullptr;
    }
}

void CBrivoObj::ClearInstances()
{
    while (!GetInstances().IsEmpty())
    {
        m_pLink->instances.RemoveHead()->m_pLink->pInstanceOf = nullptr;
    }
}

CBrivoObj* CBrivoObj::RenameLibraryReferences(const QString& strOld, const QString& strNew)
{
    CBrivoObj* pResult = this;
    if (LinkName() == strOld)
    {
        pResult = SetLibraryItemName(strNew);
    }
    if (pResult->IsText())
    {
        return pResult;
    }
    CObjectList& children = pResult->GetChildren();
    for (POSITION p = children.GetHeadPosition(); p; p = CObjectList::NextOf(p))
    {
        CBrivoObj* pChild = children.GetAt(p);
        CBrivoObj* pReplacement = pChild->RenameLibraryReferences(strOld, strNew);
        if (pReplacement != pChild && children.GetAt(p) != pReplacement) // not placed by the child itself
        {
            pResult->ReplaceChildAt(p, pReplacement);
        }
    }
    return pResult;
}

QString CBrivoObj::GetLibraryItemLabel() const
{
    if (HasLibraryItemName())
    {
        return FormatResString(IDS_INSTANCE_OF, {LinkName()});
    }
    return GetDisplayName();
}

// ---- Source files ----

void CBrivoObj::SetSourceFile(const QString& strPath)
{
    const QString strNormal = ToPlatformPath(strPath);
    const qsizetype nSlash = strNormal.lastIndexOf(u'/');
    EditRare().strSourceFileName = strNormal.mid(nSlash + 1);
    SetSourceFolder(nSlash >= 0 ? strNormal.left(nSlash + 1) : QString());
}

void CBrivoObj::SetSourceFolder(const QString& strFolder)
{
    if (m_pRare)
    {
        m_pRare->strSourceFolder.clear();
        m_pRare->nSourceFolderKind = 0;
    }
    if (strFolder.isEmpty())
    {
        return;
    }
    const QString strPath = AppendBackslash(strFolder);
    SRareRecord& rare = EditRare();
    rare.strSourceFolder = strPath;
    // The folders in effect are tried before the program-supplied ones, the program folder last.
    for (int nKind = 21; nKind >= 1; --nKind)
    {
        const QString strBase = FolderLocations().GetBaseFolder(nKind);
        if (strBase.isEmpty())
        {
            continue;
        }
        const QString strNormalBase = AppendBackslash(strBase);
        if (strNormalBase.size() <= strPath.size() &&
            strPath.left(strNormalBase.size()).compare(strNormalBase, Qt::CaseInsensitive) == 0)
        {
            rare.strSourceFolder = strPath.mid(strNormalBase.size());
            rare.nSourceFolderKind = nKind;
            return;
        }
    }
}

QString CBrivoObj::GetSourceFolder() const
{
    const SRareRecord& rare = Rare();
    const QString strBase = FolderLocations().GetBaseFolder(rare.nSourceFolderKind);
    return ToPlatformPath(strBase.isEmpty() ? rare.strSourceFolder
                                            : AppendBackslash(strBase) + rare.strSourceFolder);
}

QString CBrivoObj::GetSourcePath() const
{
    QString strFolder = GetSourceFolder();
    if (!strFolder.isEmpty() && !strFolder.endsWith(u'/'))
    {
        strFolder += u'/';
    }
    return strFolder + Rare().strSourceFileName;
}

// ---- Scenes by name ----

CBrivoObj* FindScene(CBrivoObj* pNode, const QString& strName)
{
    CBrivoObj* pDoc = pNode ? pNode->GetDocObj() : nullptr;
    if (!pDoc)
    {
        return nullptr;
    }
    const CObjectList& scenes = pDoc->GetChildren();
    CBrivoObj* pScene = pNode->FindSceneAncestor();
    const POSITION posScene = pDoc->FindChildPosition(pScene);
    auto is = [&strName](const char16_t* psz)
    { return strName.compare(QString::fromUtf16(psz), Qt::CaseInsensitive) == 0; };
    if (is(u"<current scene>"))
    {
        return pScene;
    }
    if (is(u"<first scene>"))
    {
        return scenes.GetHead();
    }
    if (is(u"<last scene>"))
    {
        return scenes.GetTail();
    }
    if (is(u"<previous scene>"))
    {
        const POSITION pos = CObjectList::PrevOf(posScene);
        return pos ? scenes.GetAt(pos) : nullptr;
    }
    if (is(u"<next scene>"))
    {
        const POSITION pos = CObjectList::NextOf(posScene);
        return pos ? scenes.GetAt(pos) : nullptr;
    }
    const QString strConverted = MakeValidIdentifier(strName);
    for (POSITION p = scenes.GetHeadPosition(); p;)
    {
        CBrivoObj* pChild = scenes.GetNext(p);
        if (pChild->GetPathName().compare(strConverted, Qt::CaseInsensitive) == 0)
        {
            return pChild;
        }
    }
    return nullptr;
}
