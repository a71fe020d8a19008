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

CBrivoObj* CBrivoObj::GetLibraryItem()
{
    if (m_strLibraryItemName.isEmpty())
    {
        m_pLibraryItem = nullptr;
        return nullptr;
    }
    if (!m_pLibraryItem)
    {
        m_pLibraryItem = FindLibraryItemByName(m_strLibraryItemName);
        if (m_pLibraryItem)
        {
            // A look-up only fills the cache and the item's instance list. The link itself is
            // unchanged, so the node must not be rebuilt or replaced under the caller holding it.
            CBrivoObj::RegisterInstance(nullptr, m_pLibraryItem);
        }
    }
    if (!m_bBeingDeleted && !m_bDeletingContents && m_pLibraryItem &&
        m_pLibraryItem->GetName() != m_strLibraryItemName)
    {
        m_strLibraryItemName = m_pLibraryItem->GetName(); // follows a rename of the item
    }
    return m_pLibraryItem;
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
    if (pNode && !m_bBeingDeleted && !m_bDeletingContents && !m_instances.Find(pNode))
    {
        if (pNode->m_pInstanceOf && pNode->m_pInstanceOf != this)
        {
            pNode->m_pInstanceOf->RemoveInstance(pNode);
        }
        m_instances.AddTail(pNode);
        pNode->m_pInstanceOf = this;
    }
}

void CBrivoObj::RemoveInstance(CBrivoObj* pNode)
{
    if (const POSITION pos = m_instances.Find(pNode))
    {
        m_instances.RemoveAt(pos);
    }
    if (pNode && pNode->m_pInstanceOf == this)
    {
        pNode->m_pInstanceOf = nullptr;
    }
}

void CBrivoObj::ClearInstances()
{
    while (!m_instances.IsEmpty())
    {
        m_instances.RemoveHead()->m_pInstanceOf = nullptr;
    }
}

CBrivoObj* CBrivoObj::RenameLibraryReferences(const QString& strOld, const QString& strNew)
{
    CBrivoObj* pResult = this;
    if (m_strLibraryItemName == strOld)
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
    if (!m_strLibraryItemName.isEmpty())
    {
        return FormatResString(IDS_INSTANCE_OF, {m_strLibraryItemName});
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
