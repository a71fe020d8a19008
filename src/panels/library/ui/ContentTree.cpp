#include "ContentTree.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include "app/BrivoDoc.h"
#include "authoring/components/ui/AuthorComponentPanel.h"
#include "document/DocObj.h"
#include "document/LibraryMedia.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/Archive.h"
#include "foundation/DoublePoint.h"
#include "foundation/File.h"
#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "images/ImageObj.h"
#include "media/MediaContentObj.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "media/VideoObj.h"
#include "media/cache/MediaCache.h"
#include "model/ContentList.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/MediaCore.h"
#include "model/SolidColorObj.h"
#include "model/StringIds.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "model/timeline/SymbolEditor.h"
#include "panels/dialogs/ui/ObjAttributeDlg.h"
#include "panels/library/LibFontObj.h"
#include "panels/library/LibraryNames.h"
#include "panels/library/StringIds.h"
#include "panels/library/ui/LibraryDrag.h"
#include "panels/library/ui/LibraryItemEditor.h"
#include "panels/library/ui/LibraryNameDialogs.h"
#include "panels/library/ui/SingleUndoStep.h"
#include "shapes/FillStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/fills/Gradient.h"
#include "shapes/object/GradientObj.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/SolidColor.h"
#include "text/TextObj.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/dialogs/SmallDialogs.h"

namespace
{
const unsigned kFolderTexts[CContentTree::kFolderCount] = {
    IDS_FOLDER_SCENES,         IDS_FOLDER_MOVIE_CLIPS, IDS_FOLDER_GROUPS,      IDS_FOLDER_BUTTONS,
    IDS_FOLDER_SHAPES,         IDS_FOLDER_TEXTS,       IDS_FOLDER_SOUNDTRACKS, IDS_FOLDER_VIDEOS,
    IDS_FOLDER_EXTERNAL,       IDS_SCRIPTS_LIST,       IDS_EFFECTS_LIST,       IDS_FOLDER_COLORS,
    IDS_FOLDER_GRADIENTS,      IDS_FOLDER_IMAGES,      IDS_FOLDER_FONTS,       IDS_FOLDER_AUDIO,
    IDS_FOLDER_VIDEO_RESOURCES};

const QString kUndoAddContent = QStringLiteral("Add content into ");
const QString kUndoPaste = QStringLiteral("Paste to library");
const QString kDeleteUsers = QStringLiteral("Delete the object that uses the selected resource(s)?");
const QString kDeleteScenes =
    QStringLiteral("Delete selected scene(s) including their contents?\n\nNOTE: If you "
                   "delete all scenes\na new default scene is created for you");

CContentTree::ContentQuestion& TheContentQuestion()
{
    static CContentTree::ContentQuestion s_fn;
    return s_fn;
}

// Opens a name dialog until it gives a name ("Content name must not be empty!" otherwise); false
// when it was cancelled.
bool AskName(CLibraryNameDlg& dlg)
{
    for (;;)
    {
        if (dlg.RunModal() != QDialog::Accepted)
        {
            return false;
        }
        if (!dlg.GetName().isEmpty())
        {
            return true;
        }
        BzMessageBox(IDS_LIBRARY_NAME_EMPTY, MB_OK);
    }
}

int AskDeleteContent(QWidget* pParent)
{
    if (TheContentQuestion())
    {
        return TheContentQuestion()();
    }
    CDelImageDlg dlg(pParent);
    return dlg.exec() == QDialog::Accepted ? dlg.GetChoice() : -1;
}

// The folder of a symbol by its exact class; -1 for a class without one.
int SymbolFolder(const CBrivoObj* p)
{
    const CRuntimeClass* pClass = p->GetRuntimeClass();
    const std::pair<const CRuntimeClass*, int> aFolders[] = {
        {RUNTIME_CLASS(CSceneObj), CContentTree::fScenes},
        {RUNTIME_CLASS(CSpriteObj), CContentTree::fMovieClips},
        {RUNTIME_CLASS(CSymbolObj), CContentTree::fGroups},
        {RUNTIME_CLASS(CButtonObj), CContentTree::fButtons},
        {RUNTIME_CLASS(CGraphicObj), CContentTree::fShapes},
        {RUNTIME_CLASS(CTextObj), CContentTree::fTexts},
        {RUNTIME_CLASS(CAudioObj), CContentTree::fSoundtracks},
        {RUNTIME_CLASS(CVideoObj), CContentTree::fVideos},
    };
    for (const auto& [pFolderClass, nFolder] : aFolders)
    {
        if (pClass == pFolderClass)
        {
            return nFolder;
        }
    }
    return -1;
}

// The folder of a content item by its kind; -1 for a kind without one.
int ContentFolder(const CBrivoObj* p)
{
    if (dynamic_cast<const CSolidColorObj*>(p))
    {
        return CContentTree::fColors;
    }
    if (dynamic_cast<const CGradientObj*>(p))
    {
        return CContentTree::fGradients;
    }
    if (dynamic_cast<const CImageObj*>(p))
    {
        return CContentTree::fImages;
    }
    if (dynamic_cast<const CLibFontObj*>(p))
    {
        return CContentTree::fFonts;
    }
    if (const auto* pMedia = dynamic_cast<const CMediaContentObj*>(p))
    {
        const MediaHandle h = pMedia->GetMediaHandle();
        const CMediaObj* pSource = h ? h->GetMediaObj() : nullptr;
        if (pSource && pSource->HasVideoStream())
        {
            return CContentTree::fVideoResources;
        }
        if (pSource && pSource->HasSoundStream())
        {
            return CContentTree::fAudio;
        }
    }
    return -1;
}

// The name an item keeps when it is given str: every item drops blanks and line breaks at both ends, a
// library symbol and an item that needs an instance name make it a valid variable name.
QString NameAsKept(const CBrivoObj* p, const QString& str)
{
    QString strKept = p->IsSymbol() && p->IsLibraryItem() ? MakeValidVariableNameOrEmpty(str) : str;
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!strKept.isEmpty() && isBlank(strKept.front()))
    {
        strKept.remove(0, 1);
    }
    while (!strKept.isEmpty() && isBlank(strKept.back()))
    {
        strKept.chop(1);
    }
    return p->NeedsInstanceName() ? MakeValidVariableNameOrEmpty(strKept) : strKept;
}

// What the Movie view may not delete: the entry of a fill that a shape takes from the library by name
// (its first fill linked), and an event of an object whose script is read-only.
bool IsKeptInMovieView(CBrivoObj* p)
{
    if (auto* pItem = dynamic_cast<CContentObj*>(p))
    {
        const auto* pShape = dynamic_cast<const CGraphicObj*>(pItem->GetSourceSymbol());
        const CFillStyle* pFill = pShape ? pShape->GetShapeCore().GetFirstFillStyle() : nullptr;
        return pFill && !pFill->GetLinkName().isEmpty();
    }
    if (p->IsEvent())
    {
        const CBrivoObj* pOwner = p->FindSymbolAncestor();
        return pOwner && pOwner->IsScriptReadonly();
    }
    return false;
}
} // namespace

const QString CContentTree::kClipboardFormat = QStringLiteral("Brivo.Content");

CContentTree::CContentTree(QWidget* pParent)
    : CObjectTree(pParent)
{
    for (int i = 0; i < 2 * kFolderCount; ++i)
    {
        m_aPlaceholders.push_back(std::make_unique<CBrivoObj>());
    }
    m_bShowObjects = true;
}

// The rows only point at the items they show; nothing reads them while the tree goes.
CContentTree::~CContentTree()
{
    ReleaseTransientItems();
}

namespace
{
// A shown item shares the data of the object that uses it, and taking the data or letting it go
// would make the item its owner: the data keeps the parent and owner it has in the movie.
class CKeptDataPlace
{
public:
    explicit CKeptDataPlace(CContentObj* pItem)
    {
        if (auto* pImage = dynamic_cast<CImageObj*>(pItem))
        {
            Hold(pImage->GetBitsHandle());
        }
        else if (auto* pMedia = dynamic_cast<CMediaContentObj*>(pItem))
        {
            Hold(pMedia->GetMediaHandle());
        }
        else if (auto* pColour = dynamic_cast<CSolidColorObj*>(pItem))
        {
            Hold(pColour->GetSolidColor());
        }
        else if (auto* pGradient = dynamic_cast<CGradientObj*>(pItem))
        {
            Hold(pGradient->GetGradientHandle());
        }
        Remember();
    }
    template <typename THandle>
    explicit CKeptDataPlace(const THandle& h)
    {
        Hold(h);
        Remember();
    }
    ~CKeptDataPlace()
    {
        if (m_hBitmap)
        {
            m_hBitmap->SetParent(m_pParent);
            m_hBitmap->SetOwnerObject(m_pOwner);
        }
        else if (m_hMedia)
        {
            m_hMedia->m_pOwnerObj = m_pOwner;
        }
        else if (CChild* p = Shared())
        {
            p->SetParent(m_pParent);
        }
    }
    CKeptDataPlace(const CKeptDataPlace&) = delete;
    CKeptDataPlace& operator=(const CKeptDataPlace&) = delete;

private:
    void Hold(const BitmapHandle& h) { m_hBitmap = h; }
    void Hold(const MediaHandle& h) { m_hMedia = h; }
    void Hold(const SolidColorHandle& h) { m_hColour = h; }
    void Hold(const GradientHandle& h) { m_hGradient = h; }
    CChild* Shared() const
    {
        return m_hColour ? static_cast<CChild*>(m_hColour.Get()) : static_cast<CChild*>(m_hGradient.Get());
    }
    void Remember()
    {
        if (m_hBitmap)
        {
            m_pParent = m_hBitmap->GetParent();
            m_pOwner = m_hBitmap->GetOwnerObject();
        }
        else if (m_hMedia)
        {
            m_pOwner = m_hMedia->m_pOwnerObj;
        }
        else if (CChild* p = Shared())
        {
            m_pParent = p->GetParent();
        }
    }

    // Held, so that the data outlive the item let go.
    BitmapHandle m_hBitmap;
    MediaHandle m_hMedia;
    SolidColorHandle m_hColour;
    GradientHandle m_hGradient;
    CChild* m_pParent = nullptr;
    CBrivoObj* m_pOwner = nullptr;
};
} // namespace

void CContentTree::ReleaseTransientItems()
{
    for (CContentObj* p : m_aTransient)
    {
        const CKeptDataPlace kept(p);
        CBrivoObj::DeleteObject(p);
    }
    m_aTransient.clear();
}

CContentTree::ContentQuestion CContentTree::SetContentQuestion(ContentQuestion fn)
{
    ContentQuestion old = std::move(TheContentQuestion());
    TheContentQuestion() = std::move(fn);
    return old;
}

void CContentTree::SetLibraryView(bool b)
{
    if (m_bLibraryView != b)
    {
        m_bLibraryView = b;
        RequestRefresh();
    }
}

CBrivoObj* CContentTree::Placeholder(eFolder nFolder) const
{
    return m_aPlaceholders[size_t(nFolder + (m_bLibraryView ? kFolderCount : 0))].get();
}

bool CContentTree::IsFolderItem(Item item) const
{
    const Data data = GetItemData(item);
    for (const auto& p : m_aPlaceholders)
    {
        if (static_cast<CObject*>(p.get()) == data)
        {
            return true;
        }
    }
    return false;
}

CXTree::Item CContentTree::FindFolder(eFolder nFolder) const
{
    return FindItem(static_cast<CObject*>(Placeholder(nFolder)));
}

bool CContentTree::FolderExists(eFolder nFolder) const
{
    if (nFolder == fScenes)
    {
        return !m_bLibraryView && m_bShowObjects;
    }
    if (nFolder <= fExternal)
    {
        return m_bShowObjects;
    }
    if (nFolder <= fEffects)
    {
        return !m_bLibraryView;
    }
    return true;
}

bool CContentTree::IsAffectedByChildChange(CObject* pObject) const
{
    auto* p = dynamic_cast<CBrivoObj*>(pObject);
    if (!p)
    {
        return false;
    }
    if (p->IsSymbol() || p->IsContentList())
    {
        return true;
    }
    return !m_bLibraryView && m_bShowObjects && (p->IsEvent() || p->IsEffect() || p->IsDocObj());
}

// ---- Filling ----

QString CContentTree::GetObjectText(CObject* pObject) const
{
    auto* p = dynamic_cast<CBrivoObj*>(pObject);
    return p ? CBrivoTree::GetNodeLabel(p) : QString();
}

CXTree::Item CContentTree::EnsureFolder(eFolder nFolder)
{
    if (Item item = FindFolder(nFolder))
    {
        return item;
    }
    CBrivoObj* pPlaceholder = Placeholder(nFolder);
    auto it = m_folderExpanded.find(pPlaceholder);
    const bool bExpanded = it != m_folderExpanded.end() && it->second;
    const bool bSelected = std::find(m_aSavedSelection.begin(), m_aSavedSelection.end(), pPlaceholder) !=
                           m_aSavedSelection.end();
    Item item = InsertTextItem(nullptr, LoadResString(kFolderTexts[nFolder]), bExpanded ? 1 : 0, true,
                               bExpanded, false, static_cast<CObject*>(pPlaceholder));
    item->setIcon(0, FolderPicture(bExpanded));
    if (bSelected)
    {
        AddToSelection(item);
    }
    return item;
}

void CContentTree::AddEntry(eFolder nFolder, CBrivoObj* pObject)
{
    if (!FolderExists(nFolder))
    {
        return;
    }
    Item folder = FindFolder(nFolder);
    if (!folder)
    {
        // Folders stand in their fixed order: one made late goes before the later ones.
        folder = EnsureFolder(nFolder);
        takeTopLevelItem(indexOfTopLevelItem(folder));
        int nIndex = 0;
        for (int i = 0; i < nFolder; ++i)
        {
            if (FindFolder(eFolder(i)))
            {
                ++nIndex;
            }
        }
        insertTopLevelItem(nIndex, folder);
        auto it = m_folderExpanded.find(Placeholder(nFolder));
        folder->setExpanded(it != m_folderExpanded.end() && it->second);
    }
    Item item = InsertDataItem(folder, static_cast<CObject*>(pObject), false, false, false);
    if (WasSelected(pObject))
    {
        AddToSelection(item);
    }
}

// A content item is known again by its identity (an item shown for a fill or sound by the object that
// uses it, as every fill makes that item anew); folders, symbols, scripts and effects by their address.
bool CContentTree::WasSelected(const CBrivoObj* pObject) const
{
    if (const auto* pItem = dynamic_cast<const CContentObj*>(pObject))
    {
        const CBrivoObj* pKey = pItem->GetSourceSymbol() ? pItem->GetSourceSymbol() : pItem;
        return std::find(m_aSavedIds.begin(), m_aSavedIds.end(), pKey->GetObjectId().GetSerial()) !=
               m_aSavedIds.end();
    }
    return std::find(m_aSavedSelection.begin(), m_aSavedSelection.end(), static_cast<const void*>(pObject)) !=
           m_aSavedSelection.end();
}

void CContentTree::AddSymbolEntry(CBrivoObj* pSymbol, bool bConcealed)
{
    const bool bShown = (!bConcealed || pSymbol->IsExposedAsChild()) && !pSymbol->IsButtonState();
    if (bShown)
    {
        const int nFolder = SymbolFolder(pSymbol);
        if (nFolder >= 0)
        {
            AddEntry(eFolder(nFolder), pSymbol);
        }
    }
    if (m_bLibraryView || (!bShown && pSymbol->AreChildrenConcealed()))
    {
        return;
    }
    WalkContainer(pSymbol, bConcealed || pSymbol->AreChildrenConcealed());
    if (CSymbolObj* s = AsSymbol(pSymbol))
    {
        if (!s->IsScriptConcealed())
        {
            for (POSITION pos = s->GetEventList().GetChildren().GetHeadPosition(); pos;)
            {
                AddEntry(fScripts, s->GetEventList().GetChildren().GetNext(pos));
            }
        }
        for (POSITION pos = s->GetEffectList().GetChildren().GetHeadPosition(); pos;)
        {
            AddEntry(fEffects, s->GetEffectList().GetChildren().GetNext(pos));
        }
    }
    AddUsedContentEntries(pSymbol);
}

namespace
{
// The labels of the object's symbol ancestors and its own, outermost first, joined by dots.
QString DottedPath(const CBrivoObj* pObject)
{
    QStringList aLabels;
    for (const CBrivoObj* p = pObject; p && p->IsSymbol(); p = p->GetParent())
    {
        aLabels.prepend(CBrivoTree::GetNodeLabel(p));
    }
    return aLabels.join(QLatin1Char('.'));
}

QString GradientText(const CGradient* pGradient)
{
    QStringList aColours;
    for (int i = 0; pGradient && i < pGradient->GetCount(); ++i)
    {
        if (const CGradRecord* pStop = pGradient->GetRecord(i))
        {
            aColours.append(pStop->m_color.ToHexString());
        }
    }
    return aColours.join(QLatin1Char(':'));
}
} // namespace

void CContentTree::AddTransientEntry(CContentObj* pItem, CBrivoObj* pSource, const QString& strName)
{
    m_aTransient.push_back(pItem);
    pItem->SetNameRaw(strName + QStringLiteral(" [") + DottedPath(pSource) + QLatin1Char(']'));
    pItem->SetSourceSymbol(pSource);
    const int nFolder = ContentFolder(pItem);
    if (nFolder >= 0)
    {
        AddEntry(eFolder(nFolder), pItem);
    }
}

void CContentTree::AddUsedContentEntries(CBrivoObj* pSymbol)
{
    if (auto* pShape = dynamic_cast<CGraphicObj*>(pSymbol))
    {
        for (CShapeWithStyle* pLayer : pShape->GetShapeCore().GetLayers())
        {
            const CFillStyleArray& fills = pLayer->GetFills();
            for (int i = 0; i < fills.GetCount(); ++i)
            {
                CFillStyle* pFill = fills.GetAt(i);
                const QString strLink = pFill ? pFill->GetLinkName() : QString();
                if (auto* pSolid = dynamic_cast<CFillSolid*>(pFill))
                {
                    const CFillSolid::Handle h = pSolid->GetColorHandle();
                    auto* pItem = new CSolidColorObj;
                    {
                        const CKeptDataPlace kept(h);
                        pItem->SetSolidColor(h);
                    }
                    AddTransientEntry(pItem, pShape,
                                      strLink.isEmpty() ? pSolid->GetColor().ToHexString() : strLink);
                }
                else if (auto* pGrad = dynamic_cast<CFillGrad*>(pFill))
                {
                    const GradientHandle h = pGrad->GetGradientHandle();
                    auto* pItem = new CGradientObj;
                    {
                        const CKeptDataPlace kept(h);
                        pItem->SetGradientHandle(h);
                    }
                    AddTransientEntry(pItem, pShape, strLink.isEmpty() ? GradientText(h.Get()) : strLink);
                }
                else if (auto* pBitmap = dynamic_cast<CFillBitmap*>(pFill))
                {
                    const BitmapHandle h = pBitmap->GetBitmapHandle();
                    auto* pItem = new CImageObj;
                    {
                        const CKeptDataPlace kept(h);
                        pItem->SetBitsHandle(h);
                    }
                    AddTransientEntry(pItem, pShape, strLink.isEmpty() && h ? h->GetFileName() : strLink);
                }
            }
        }
        return;
    }
    auto* pStream = dynamic_cast<CMediaStreamObj*>(pSymbol);
    const MediaHandle hMedia = pStream ? pStream->GetMediaHandle() : MediaHandle();
    if (!hMedia ||
        !(pStream->IsKindOf(RUNTIME_CLASS(CAudioObj)) || pStream->IsKindOf(RUNTIME_CLASS(CVideoObj))))
    {
        return;
    }
    const CMediaObj* pSource = hMedia->GetMediaObj();
    const QString strPath = pSource ? pSource->GetFilePath() : QString();
    auto* pItem = new CMediaContentObj;
    {
        const CKeptDataPlace kept(hMedia);
        pItem->SetMediaCore(hMedia);
    }
    AddTransientEntry(pItem, pStream, pStream->GetMediaName().isEmpty() ? strPath : pStream->GetMediaName());
}

void CContentTree::WalkContainer(CBrivoObj* pContainer, bool bConcealed)
{
    if (pContainer->IsShape() || pContainer->IsText() || pContainer->IsMediaStream() ||
        pContainer->IsExternal())
    {
        return;
    }
    for (POSITION pos = pContainer->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* pChild = pContainer->GetChildren().GetNext(pos);
        if (pChild->IsContent())
        {
            const int nFolder = ContentFolder(pChild);
            if (m_bLibraryView && nFolder >= 0)
            {
                AddEntry(eFolder(nFolder), pChild);
            }
            continue;
        }
        if (pChild->IsSymbol())
        {
            AddSymbolEntry(pChild, bConcealed);
        }
    }
}

void CContentTree::Populate()
{
    ReleaseTransientItems();
    CDocObj* pDoc = GetDocObj();
    if (!pDoc)
    {
        return;
    }
    const bool bDirect = pDoc->IsDirectEditing();
    if (!m_bLibraryView)
    {
        pDoc->SetDirectEditing(false);
    }
    CBrivoObj* pRoot = m_bLibraryView ? static_cast<CBrivoObj*>(pDoc->GetContentList()) : pDoc;
    if (pRoot)
    {
        WalkContainer(pRoot, false);
    }
    pDoc->SetDirectEditing(bDirect);
    for (int i = 0; i < topLevelItemCount(); ++i)
    {
        topLevelItem(i)->sortChildren(0, Qt::AscendingOrder);
    }
    m_aSavedSelection.clear();
    m_aSavedIds.clear();
}

void CContentTree::OnBeginUpdate()
{
    m_aSavedSelection.clear();
    m_aSavedIds.clear();
    if (IsStale())
    {
        return;
    }
    for (Item item : m_aSelection)
    {
        if (const auto* p = dynamic_cast<const CBrivoObj*>(GetItemObject(item)))
        {
            RememberSelected(p);
        }
    }
}

void CContentTree::RememberSelected(const CBrivoObj* pObject)
{
    if (const auto* pItem = dynamic_cast<const CContentObj*>(pObject))
    {
        const CBrivoObj* pKey = pItem->GetSourceSymbol() ? pItem->GetSourceSymbol() : pItem;
        m_aSavedIds.push_back(pKey->GetObjectId().GetSerial());
    }
    else
    {
        m_aSavedSelection.push_back(pObject);
    }
}

void CContentTree::RebuildTree()
{
    CObjectTree::RebuildTree();
    m_aSavedSelection.clear();
    m_aSavedIds.clear();
}

void CContentTree::OnItemExpandedByUser(Item item, bool bExpanded)
{
    if (auto* p = dynamic_cast<CBrivoObj*>(GetItemObject(item)))
    {
        m_folderExpanded[p] = bExpanded;
        if (IsFolderItem(item))
        {
            item->setIcon(0, FolderPicture(bExpanded));
        }
    }
}

QIcon CContentTree::FolderPicture(bool bExpanded)
{
    return CXFlat::LoadIconById(bExpanded ? kOpenFolderPicture : kClosedFolderPicture);
}

QIcon CContentTree::GetObjectImage(CObject* pObject) const
{
    // Colours, gradients and pictures show their own data; every other item shows its kind's icon.
    QPixmap pixmap(16, 16);
    pixmap.fill(palette().color(QPalette::Base));
    bool bDrew = false;
    {
        QPainter dc(&pixmap);
        const QRect rc = pixmap.rect();
        if (auto* pColour = dynamic_cast<CSolidColorObj*>(pObject); pColour && pColour->GetSolidColor())
        {
            pColour->GetSolidColor()->DrawSwatch(dc, rc);
            bDrew = true;
        }
        else if (auto* pGradient = dynamic_cast<CGradientObj*>(pObject);
                 pGradient && pGradient->GetGradientHandle())
        {
            pGradient->GetGradientHandle()->DrawPreview(dc, rc);
            bDrew = true;
        }
        else if (auto* pImage = dynamic_cast<CImageObj*>(pObject))
        {
            bDrew = pImage->DrawIcon2(dc, rc, 0) == CImageObj::kDrewPicture;
        }
    }
    return bDrew ? QIcon(pixmap) : GetKindPicture(pObject);
}

void CContentTree::DecorateItem(Item item, Data data)
{
    auto* p = dynamic_cast<CBrivoObj*>(AsObject(data));
    if (p && p->IsSymbol() && p->GetName().isEmpty())
    {
        QFont font = item->font(0);
        font.setItalic(true);
        item->setFont(0, font);
    }
}

// ---- Selection ----

void CContentTree::NotifySelectionChanged()
{
    if (m_bNotifying || !m_fnSelectionChanged)
    {
        return;
    }
    const CScopedFlag guard(m_bNotifying);
    m_fnSelectionChanged();
}

bool CContentTree::OnObjectSelected(Item item, CObject* pObject)
{
    const bool b = CObjectTree::OnObjectSelected(item, pObject);
    NotifySelectionChanged();
    return b;
}

bool CContentTree::OnObjectToggled(Item item, CObject* pObject)
{
    const bool b = CObjectTree::OnObjectToggled(item, pObject);
    NotifySelectionChanged();
    return b;
}

bool CContentTree::OnObjectRangeSelected(Item item, CObject* pObject, Qt::KeyboardModifiers mods)
{
    const bool b = CObjectTree::OnObjectRangeSelected(item, pObject, mods);
    NotifySelectionChanged();
    return b;
}

CBrivoObj* CContentTree::GetSelectedNode() const
{
    Item item = GetSelectedItem();
    return IsFolderItem(item) ? nullptr : dynamic_cast<CBrivoObj*>(GetItemObject(item));
}

CBrivoObj* CContentTree::GetSelectedSymbol() const
{
    CBrivoObj* p = GetSelectedNode();
    return p && p->IsSymbol() ? p : nullptr;
}

CImageObj* CContentTree::GetSelectedImageItem() const
{
    return dynamic_cast<CImageObj*>(GetSelectedNode());
}

CMediaContentObj* CContentTree::GetSelectedMediaItem() const
{
    return dynamic_cast<CMediaContentObj*>(GetSelectedNode());
}

std::vector<CBrivoObj*> CContentTree::CollectSelectedObjects() const
{
    std::vector<CBrivoObj*> a;
    for (Item p = GetNextItem(nullptr); p; p = GetNextItem(p))
    {
        if (IsItemSelected(p) && !IsFolderItem(p))
        {
            if (auto* o = dynamic_cast<CBrivoObj*>(GetItemObject(p)))
            {
                a.push_back(o);
            }
        }
    }
    return a;
}

// ---- Tests ----

bool CContentTree::CanAddToStage() const
{
    CDocObj* pDoc = GetDocObj();
    CBrivoObj* pContainer = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
    CBrivoObj* pEditable = pContainer ? pContainer->GetEditableSymbol() : nullptr;
    if (!pEditable || pEditable->AreChildrenReadonly())
    {
        return false;
    }
    return GetSelectedMediaItem() || GetSelectedImageItem() || GetSelectedSymbol();
}

bool CContentTree::HasSourceFile() const
{
    CBrivoObj* p = GetSelectedNode();
    auto* pItem = dynamic_cast<CContentObj*>(p);
    return (pItem && !pItem->GetFileName().isEmpty()) || (p && p->IsMediaStream());
}

bool CContentTree::CanDelete() const
{
    const std::vector<CBrivoObj*> a = CollectSelectedObjects();
    Item selected = GetSelectedItem();
    if (a.empty() || !selected || selected->childCount() > 0 || IsFolderItem(selected))
    {
        return false;
    }
    for (CBrivoObj* p : a)
    {
        if (p->IsContentList() || (p->IsEvent() && a.size() > 1) || (!m_bLibraryView && IsKeptInMovieView(p)))
        {
            return false;
        }
    }
    return true;
}

bool CContentTree::CanEditProperties() const
{
    Item selected = GetSelectedItem();
    return selected && selected->childCount() == 0 && !IsFolderItem(selected) &&
           libraryedit::CanEditItems(CollectSelectedObjects());
}

bool CContentTree::CanReload() const
{
    const std::vector<CBrivoObj*> a = CollectSelectedObjects();
    return !a.empty() &&
           std::all_of(a.begin(), a.end(), [](CBrivoObj* p) { return libraryedit::CanReload(p); });
}

bool CContentTree::EditProperties()
{
    if (!CanEditProperties() || !libraryedit::EditItems(CollectSelectedObjects(), GetDocObj(), this))
    {
        return false;
    }
    // The rows show the colours, gradients and pictures they list (the Movie view names its fills by their
    // colours too): the rows of what was edited are made anew. Opened before the tree goes stale, the
    // bracket keeps the selection for the new rows; inside an update already open (a double click's), the
    // rows are made anew when that one closes.
    UpdateBracket(false);
    SetStale(true);
    UpdateBracket(true);
    return true;
}

bool CContentTree::ReloadSelectedItems()
{
    return CanReload() && libraryedit::ReloadItems(CollectSelectedObjects(), GetDocObj());
}

void CContentTree::OnObjectDoubleClick(Item item, CObject* pObject)
{
    if (!IsFolderItem(item))
    {
        // A frame's script and an effect take the timeline to their frame.
        int nFrame = -1;
        if (const auto* pEvent = dynamic_cast<const CEventObj*>(pObject); pEvent && pEvent->IsFrameEvent())
        {
            nFrame = pEvent->GetFrame();
        }
        else if (const auto* pEffect = dynamic_cast<const CEffectObj*>(pObject))
        {
            nFrame = pEffect->GetStartFrame();
        }
        EditProperties();
        CDocObj* pDoc = GetDocObj();
        auto* pTimeline = pDoc ? DynamicDowncast<CSceneObj>(pDoc->GetOpenTimelineContainer()) : nullptr;
        if (pTimeline && nFrame >= 0)
        {
            CDocUpdateScope scope(pDoc);
            pTimeline->SetCurrentFrame(nFrame, true);
        }
        // The rows hold no rows of their own, so nothing opens; the row may be gone with a rebuild.
        return;
    }
    // A folder opens or closes; neither it nor the rows in it stay selected.
    CObjectTree::OnObjectDoubleClick(item, pObject);
    bool bChanged = IsItemSelected(item);
    for (int i = 0; i < item->childCount(); ++i)
    {
        bChanged = bChanged || IsItemSelected(item->child(i));
        RemoveFromSelection(item->child(i));
    }
    RemoveFromSelection(item);
    if (bChanged)
    {
        NotifySelectionChanged();
    }
}

// ---- Add to stage ----

namespace
{
// The symbol that an addition goes into, null when its children are closed to change; outside a batch
// the addition records its own undo step.
CSymbolObj* StageAdditionTarget(CDocObj* pDoc, bool bBatch, std::optional<CSingleUndoStep>& single)
{
    CSymbolObj* pTarget = pDoc->GetInsertTarget();
    if (!pTarget || pTarget->AreChildrenReadonly())
    {
        return nullptr;
    }
    if (!bBatch)
    {
        single.emplace(pDoc);
        pTarget->AnnounceChange(QStringLiteral("Add into ") + pTarget->GetInstanceName(), false, 0);
    }
    return pTarget;
}
} // namespace

CBrivoObj* CContentTree::AddMediaToStage(CMediaContentObj* pItem, const CDoublePoint* pptTwips, bool bBatch)
{
    CDocObj* pDoc = GetDocObj();
    const CMediaCore* pCore = pItem ? pItem->GetMediaCore() : nullptr;
    const CMediaObj* pSource = pCore ? pCore->GetMediaObj() : nullptr;
    if (!pDoc || !pSource)
    {
        return nullptr;
    }
    CDocUpdateScope scope(pDoc);
    std::optional<CSingleUndoStep> single;
    if (!StageAdditionTarget(pDoc, bBatch, single))
    {
        return nullptr;
    }
    // A library item makes a stream linked to it by name; an item of the Movie view, a copy.
    CMediaStreamObj* pStream = nullptr;
    if (pSource->HasVideoStream())
    {
        pStream = pDoc->CreateVideoObject(pItem, pItem->GetName());
    }
    else if (pSource->HasSoundStream())
    {
        pStream = pDoc->CreateSoundObject(pItem, pItem->GetName());
    }
    if (!pStream)
    {
        if (single)
        {
            pDoc->CancelUndoStep();
        }
        return nullptr;
    }
    if (pptTwips)
    {
        pStream->SetPosition(CDoublePoint(pptTwips->x / 20.0, pptTwips->y / 20.0));
    }
    return pStream;
}

CBrivoObj* CContentTree::AddImageToStage(CImageObj* pItem, const CDoublePoint* pptTwips, bool bBatch)
{
    CDocObj* pDoc = GetDocObj();
    // An image that could not be decoded places nothing.
    const BitmapHandle hBits = pItem ? pItem->GetBitsHandle() : BitmapHandle();
    if (!pDoc || !hBits || hBits->GetWidth() <= 0 || hBits->GetHeight() <= 0)
    {
        return nullptr;
    }
    CDocUpdateScope scope(pDoc);
    std::optional<CSingleUndoStep> single;
    if (!StageAdditionTarget(pDoc, bBatch, single))
    {
        return nullptr;
    }
    // The shape takes the file name part of the item's name: an image that the Movie view lists is
    // named by its file's path.
    CGraphicObj* pShape =
        pDoc->PlaceImageAsShape(pItem->GetBitsHandle(), QFileInfo(pItem->GetName()).fileName());
    if (!pShape)
    {
        return nullptr;
    }
    if (m_bLibraryView)
    {
        if (CFillStyle* pFill = CGraphicObj::GetFillAt(pShape->GetLayerAt(0), 0))
        {
            pFill->SetLinkName(pItem->GetName());
        }
    }
    if (pptTwips)
    {
        pShape->SetPosition(CDoublePoint(pptTwips->x / 20.0, pptTwips->y / 20.0));
    }
    return pShape;
}

CBrivoObj* CContentTree::AddSymbolToStage(CBrivoObj* pSymbol, const CDoublePoint* pptTwips, bool bBatch)
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc || !pSymbol)
    {
        return nullptr;
    }
    CDocUpdateScope scope(pDoc);
    CSymbolObj* pTarget = pDoc->GetInsertTarget();
    if (m_bLibraryView && pTarget &&
        (pSymbol->IsAncestorOrSelf(pTarget) || pTarget->IsAncestorOrSelf(pSymbol)))
    {
        BzMessageBox(IDS_LIBRARY_INSTANCE_OF_ITSELF, MB_OK);
        return nullptr;
    }
    CBrivoObj* pCopy = pDoc->AddCopyInto(pSymbol, pptTwips, bBatch);
    if (pCopy && m_bLibraryView && !pSymbol->IsScene())
    {
        pCopy = pCopy->SetLibraryItemName(pSymbol->GetName()); // the node that stands there now
    }
    return pCopy;
}

bool CContentTree::AddToStage()
{
    CDocObj* pDoc = GetDocObj();
    CBrivoObj* pContainer = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr;
    if (!pContainer)
    {
        return false;
    }
    CDocUpdateScope scope(pDoc);
    CSingleUndoStep single(pDoc);
    const std::vector<CBrivoObj*> aSelected = CollectSelectedObjects();
    pContainer->AnnounceChange(kUndoAddContent + pContainer->GetInstanceName(), false, 0);
    std::vector<CBrivoObj*> aCreated;
    for (CBrivoObj* p : aSelected)
    {
        CBrivoObj* pNew = nullptr;
        if (auto* pMedia = dynamic_cast<CMediaContentObj*>(p))
        {
            pNew = AddMediaToStage(pMedia, nullptr, true);
        }
        else if (auto* pImage = dynamic_cast<CImageObj*>(p))
        {
            pNew = AddImageToStage(pImage, nullptr, true);
        }
        else if (p->IsSymbol())
        {
            pNew = AddSymbolToStage(p, nullptr, true);
        }
        if (pNew)
        {
            aCreated.push_back(pNew);
        }
    }
    if (aCreated.empty())
    {
        pDoc->CancelUndoStep();
        return false;
    }
    if (CBrivoObj* pEditable = pContainer->GetEditableSymbol())
    {
        pEditable->DeselectChildren(false);
        for (CBrivoObj* p : aCreated)
        {
            if (p->GetParent() == pEditable)
            {
                pEditable->AddToSelection(p, true);
            }
        }
    }
    return true;
}

// ---- Duplicate and rename ----

bool CContentTree::DuplicateItem()
{
    return DuplicateLibraryItem(GetDocObj(), GetSelectedNode(), this);
}

bool CContentTree::AddColorToLibrary(CDocObj* pDoc, const CColor& clr, QWidget* pParent)
{
    if (!pDoc)
    {
        return false;
    }
    CAddToLibraryDlg dlg(pDoc, pParent, true, true, false);
    dlg.SetChoiceFixed(true);
    dlg.SetMode(1);
    if (!AskName(dlg))
    {
        return false;
    }
    const QString strName = dlg.GetName();
    CDocUpdateScope scope(pDoc);
    pDoc->AnnounceChange(QStringLiteral("Add fill ") + strName + QStringLiteral(" to library"), false, 0);
    pDoc->AddSolidColorFromHandle(SolidColorHandle(new CSolidColor(clr)), strName, false);
    InvalidateAllTreesExceptOutline();
    return true;
}

bool CContentTree::DuplicateLibraryItem(CDocObj* pDoc, CBrivoObj* pSource, QWidget* pParent)
{
    if (!pDoc || !pSource)
    {
        return false;
    }
    // The source is one of the kinds whose data the library can copy; the copy below takes them in
    // the same order.
    auto* pMedia = dynamic_cast<CMediaContentObj*>(pSource);
    auto* pImage = dynamic_cast<CImageObj*>(pSource);
    auto* pGradient = dynamic_cast<CGradientObj*>(pSource);
    auto* pColor = dynamic_cast<CSolidColorObj*>(pSource);
    auto* pFont = dynamic_cast<CLibFontObj*>(pSource);
    CSymbolObj* pSymbol = pSource->IsSymbol() ? AsSymbol(pSource) : nullptr;
    if (!pMedia && !pImage && !pGradient && !pColor && !pFont && !pSymbol)
    {
        return false;
    }
    CAddToLibraryDlg dlg(pDoc, pParent, true, true, false);
    dlg.SetChoiceFixed(true);
    dlg.SetMode(1);
    dlg.SetName(librarynames::ProposeCopyName(pDoc, pSource->GetName()));
    if (!AskName(dlg))
    {
        return false;
    }
    const QString strName = dlg.GetName();
    // Replacing also adds a copy equal to an item already there, which the library would reuse.
    const bool bReplace = true;
    CDocUpdateScope scope(pDoc);
    pDoc->AnnounceChange(QStringLiteral("Add ") + strName + QStringLiteral(" to library"), false, 0);
    if (pMedia)
    {
        AddMediaCopyToLibrary(*pDoc, pMedia->GetMediaHandle(), strName, bReplace);
    }
    else if (pImage)
    {
        pDoc->AddImageCopyToLibrary(pImage->GetBitsHandle(), strName, bReplace);
    }
    else if (pGradient)
    {
        pDoc->AddGradientCopyToLibrary(pGradient->GetGradientHandle(), strName, bReplace);
    }
    else if (pColor)
    {
        pDoc->AddSolidColorCopyToLibrary(pColor->GetSolidColor(), strName, bReplace);
    }
    else if (pFont)
    {
        AddFontStyleCopyToLibrary(*pDoc, pFont->GetFontStyleHandle(), strName, bReplace);
    }
    else
    {
        pSymbol->AddCopyToLibrary(strName, bReplace);
    }
    InvalidateAllTreesExceptOutline();
    return true;
}

bool CContentTree::RenameItem()
{
    CDocObj* pDoc = GetDocObj();
    CBrivoObj* pObject = GetSelectedNode();
    if (!pDoc || !pObject)
    {
        return false;
    }
    CRenameContentDlg dlg(pDoc, this, true, true);
    dlg.SetNameRule([pObject](const QString& str) { return NameAsKept(pObject, str); });
    dlg.SetName(librarynames::ProposeCopyName(pDoc, pObject->GetName()));
    if (!AskName(dlg))
    {
        return false;
    }
    const QString strName = dlg.GetName();
    CDocUpdateScope scope(pDoc);
    pDoc->AnnounceChange(QStringLiteral("Rename to ") + strName + QStringLiteral(" in library"), false, 0);
    const QString strOld = pObject->GetName();
    pObject->SetName(strName);
    if (!pObject->GetParent() || !pObject->GetParent()->IsContentList())
    {
        pDoc->RenameLibraryReferences(strOld, strName);
    }
    SetStale(true);
    pDoc->InvalidateDocumentView();
    return true;
}

// ---- Clipboard ----

QMimeData* CContentTree::CreateMimeData()
{
    CDocObj* pDoc = GetDocObj();
    const std::vector<CBrivoObj*> a = CollectSelectedObjects();
    if (!pDoc || a.empty())
    {
        return nullptr;
    }
    CMemFile file;
    pDoc->SetPasting(true);
    try
    {
        CArchive ar(&file, CArchive::store);
        SetArchiveDocument(ar, pDoc);
        ar << static_cast<int32_t>(a.size());
        for (CBrivoObj* p : a)
        {
            ar.WriteObject(p);
        }
        ar.Close();
    }
    catch (...)
    {
        pDoc->SetPasting(false);
        throw;
    }
    pDoc->SetPasting(false);
    const std::vector<uint8_t>& bytes = file.GetBytes();
    if (bytes.empty())
    {
        return nullptr;
    }
    auto* pData = new QMimeData;
    pData->setData(kClipboardFormat,
                   QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    return pData;
}

bool CContentTree::CopyToClipboard()
{
    QMimeData* pData = CreateMimeData();
    if (!pData)
    {
        return false;
    }
    QApplication::clipboard()->setMimeData(pData);
    return true;
}

bool CContentTree::Cut()
{
    return CanDelete() && CopyToClipboard() && DeleteSelectedItems();
}

bool CContentTree::PasteToLibrary()
{
    return PasteFromMimeData(QApplication::clipboard()->mimeData());
}

bool CContentTree::PasteFromMimeData(const QMimeData* pData)
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc || !pData || !pData->hasFormat(kClipboardFormat))
    {
        return false;
    }
    const QByteArray bytes = pData->data(kClipboardFormat);
    CDocUpdateScope scope(pDoc);
    pDoc->AnnounceChange(kUndoPaste, false, 0);
    pDoc->SetPasting(true);
    std::vector<CBrivoObj*> aAdded;
    try
    {
        CMemFile file(bytes.constData(), size_t(bytes.size()));
        CArchive ar(&file, CArchive::load);
        SetArchiveDocument(ar, pDoc);
        int32_t nCount = 0;
        ar >> nCount;
        CPasteToLibraryDlg dlg(pDoc, this, nullptr);
        CPasteToLibraryDlg::ClearRenameAll();
        for (int32_t i = 0; i < nCount; ++i)
        {
            auto* p = dynamic_cast<CBrivoObj*>(ar.ReadObject(RUNTIME_CLASS(CBrivoObj)));
            if (!p || p->AreContentsDeleted())
            {
                continue;
            }
            const bool bContent = ContentFolder(p) >= 0;
            if (!bContent && !p->IsSymbol())
            {
                CBrivoObj::DeleteObject(p);
                continue;
            }
            dlg.SetEqualItem(pDoc->FindEqualLibraryItem(p) != nullptr);
            const CRuntimeClass* pClass = p->GetRuntimeClass();
            if (dlg.SetProposedName(p->GetName(), pClass))
            {
                if (!CPasteToLibraryDlg::IsRenameAll() && dlg.RunModal() != QDialog::Accepted)
                {
                    CBrivoObj::DeleteObject(p);
                    continue;
                }
                p->SetNameRaw(dlg.GetName());
            }
            CBrivoObj* pAdded = nullptr;
            if (bContent)
            {
                pAdded = pDoc->AddContentItem(static_cast<CContentObj*>(p), pClass, true);
            }
            else if (CSymbolObj* s = AsSymbol(p))
            {
                s->SetParent(nullptr);
                pAdded = pDoc->AddToLibrary(s, true);
            }
            if (pAdded != p)
            {
                CBrivoObj::DeleteObject(p);
            }
            if (pAdded)
            {
                aAdded.push_back(pAdded);
            }
        }
    }
    catch (...)
    {
        // A damaged or newer record ends the paste; what was added stays.
        pDoc->SetPasting(false);
        if (aAdded.empty())
        {
            pDoc->CancelUndoStep();
        }
        CBrivoObj::FlushPendingDeletes();
        return false;
    }
    pDoc->SetPasting(false);
    if (aAdded.empty())
    {
        pDoc->CancelUndoStep();
        return false;
    }
    SetStale(true);
    m_aSavedSelection.clear();
    m_aSavedIds.clear();
    for (const CBrivoObj* p : aAdded)
    {
        RememberSelected(p);
    }
    return true;
}

// ---- Delete ----

void CContentTree::OnDeleteKey()
{
    if (CanDelete())
    {
        DeleteSelectedItems();
    }
}

bool CContentTree::DeleteSelectedItems()
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc)
    {
        return false;
    }
    std::vector<CBrivoObj*> a = CollectSelectedObjects();
    CDocUpdateScope scope(pDoc);
    ClearSelection();
    const bool bDeleted = DeleteLibraryItems(pDoc, a, this);
    SetStale(true);
    // A delete cancelled at its question changed nothing.
    if (bDeleted)
    {
        pDoc->NotifyModified();
    }
    return bDeleted;
}

bool CContentTree::DeleteLibraryItems(CDocObj* pDoc, std::vector<CBrivoObj*> aItems, QWidget* pParent)
{
    // Only the topmost of nested or repeated entries stays.
    for (size_t i = 0; i < aItems.size(); ++i)
    {
        for (size_t j = 0; j < aItems.size(); ++j)
        {
            if (i != j && aItems[i] && aItems[j] && aItems[i]->IsAncestorOrSelf(aItems[j]) &&
                (aItems[i] != aItems[j] || j > i))
            {
                aItems[j] = nullptr;
            }
        }
    }
    aItems.erase(std::remove(aItems.begin(), aItems.end(), nullptr), aItems.end());
    if (!pDoc || aItems.empty())
    {
        return false;
    }
    CDocUpdateScope scope(pDoc);
    bool bAnnounced = false;
    bool bSceneAsked = false;
    int nContentAnswer = -2; // not asked yet
    int nUsersAnswer = 0;    // of the question about the users of listed resources; 0: not asked
    bool bAny = false;
    auto announce = [&](const QString& strPrefix, CBrivoObj* p)
    {
        if (!bAnnounced)
        {
            pDoc->AnnounceChange(strPrefix + p->GetInstanceName(), false, 0);
            bAnnounced = true;
        }
    };
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        for (CBrivoObj*& p : aItems)
        {
            if (!p || p->IsContentList() || (nPass == 0) != p->IsSymbol())
            {
                continue;
            }
            bool bDeleteUsers = true;
            QString strPrefix;
            if (p->IsSymbol())
            {
                if (p->GetParent() && p->GetParent()->IsDocObj() && !bSceneAsked)
                {
                    bSceneAsked = true;
                    if (BzMessageBox(kDeleteScenes, MB_OKCANCEL) != IDOK)
                    {
                        return bAny;
                    }
                }
                strPrefix = QStringLiteral("Delete master ");
                if (p->GetParent() && p->GetParent()->IsContentList() && pDoc->UsesLibraryItem(p))
                {
                    const int nAnswer = AskDeleteContent(pParent);
                    if (nAnswer < 0)
                    {
                        continue;
                    }
                    bDeleteUsers = nAnswer == 0;
                    announce(strPrefix, p);
                    pDoc->DropLibraryItem(p, bDeleteUsers);
                }
            }
            else if (p->IsEvent() || p->IsEffect())
            {
                strPrefix = p->IsEvent() ? QStringLiteral("Delete event ") : QStringLiteral("Delete ");
            }
            else
            {
                auto* pImage = dynamic_cast<CImageObj*>(p);
                auto* pMedia = pImage ? nullptr : dynamic_cast<CMediaContentObj*>(p);
                auto* pGradient = dynamic_cast<CGradientObj*>(p);
                auto* pColor = dynamic_cast<CSolidColorObj*>(p);
                auto* pFont = dynamic_cast<CLibFontObj*>(p);
                strPrefix = pImage      ? QStringLiteral("Delete image ")
                            : pMedia    ? QStringLiteral("Delete media ")
                            : pGradient ? QStringLiteral("Delete gradient ")
                            : pColor    ? QStringLiteral("Delete color ")
                            : pFont     ? QStringLiteral("Delete FontStyleCore ")
                                        : QStringLiteral("Delete ");
                const BitmapHandle hBits = pImage ? pImage->GetBitsHandle() : BitmapHandle();
                const GradientHandle hGradient =
                    pGradient ? pGradient->GetGradientHandle() : GradientHandle();
                const SolidColorHandle hColor = pColor ? pColor->GetSolidColor() : SolidColorHandle();
                const FontStyleHandle hFont = pFont ? pFont->GetFontStyleHandle() : FontStyleHandle();
                const MediaHandle hMedia = pMedia ? pMedia->GetMediaHandle() : MediaHandle();
                const bool bUsed = pDoc->UsesBitmap(hBits) || pDoc->UsesGradient(hGradient) ||
                                   pDoc->UsesSolidColor(hColor) || pDoc->UsesFontStyle(hFont) ||
                                   pDoc->UsesMedia(hMedia);
                // An entry without a parent is a resource the Movie view lists beside the object that
                // uses it: the object goes with it only after a Yes.
                const bool bListed = p->IsContent() && !p->GetParent();
                const CBrivoObj* pSource =
                    bListed ? static_cast<const CContentObj*>(p)->GetSourceSymbol() : nullptr;
                if (bListed)
                {
                    if (!bUsed)
                    {
                        continue;
                    }
                    if (pSource && !pMedia)
                    {
                        if (nUsersAnswer == 0)
                        {
                            nUsersAnswer = BzMessageBox(kDeleteUsers, MB_YESNOCANCEL);
                        }
                        if (nUsersAnswer != IDYES && nUsersAnswer != IDNO)
                        {
                            return bAny;
                        }
                    }
                    bDeleteUsers = nUsersAnswer == IDYES;
                }
                if (pMedia)
                {
                    // Each media item is asked about on its own; Cancel keeps just this one.
                    if (bUsed && hMedia->m_pOwnerObj)
                    {
                        const int nAnswer = AskDeleteContent(pParent);
                        if (nAnswer < 0)
                        {
                            continue;
                        }
                        bDeleteUsers = nAnswer == 0;
                    }
                    if (bUsed)
                    {
                        announce(strPrefix, p);
                        pDoc->DropMedia(hMedia, bDeleteUsers);
                    }
                    if (MediaCache* pCache = hMedia.Get() ? pDoc->GetMediaCache() : nullptr)
                    {
                        pCache->RemoveEntries(MediaCacheObj::KIND_VIDEO, hMedia.Get());
                    }
                }
                else if (bUsed)
                {
                    // A listed image asks nothing more; a listed fill colour or gradient has the
                    // object it was found in.
                    const bool bAsk = pImage ? !bListed : (pFont || !pSource);
                    if (bAsk)
                    {
                        if (nContentAnswer == -2)
                        {
                            nContentAnswer = AskDeleteContent(pParent);
                        }
                        if (nContentAnswer < 0)
                        {
                            return bAny;
                        }
                        bDeleteUsers = nContentAnswer == 0;
                    }
                    announce(strPrefix, p);
                    if (pImage)
                    {
                        pDoc->DropBitmap(hBits, bDeleteUsers);
                    }
                    else if (pGradient)
                    {
                        pDoc->DropGradient(hGradient, bDeleteUsers);
                    }
                    else if (pColor)
                    {
                        pDoc->DropSolidColor(hColor, bDeleteUsers);
                    }
                    else
                    {
                        pDoc->DropFontStyle(hFont, bDeleteUsers);
                    }
                }
            }
            announce(strPrefix, p);
            if (CBrivoObj* pParent = p->GetParent())
            {
                pParent->DeleteChildAt(pParent->FindChildPosition(p));
            }
            bAny = true;
            p = nullptr;
        }
    }
    if (bAny && !pDoc->HasChildren())
    {
        pDoc->SelectOnlyChild(pDoc->AddNewScene());
    }
    else if (bAny && !pDoc->GetFirstSelectedChild())
    {
        // The scene shown went: the first one left is shown.
        pDoc->SelectOnlyChild(pDoc->GetChildren().GetHead());
    }
    if (bAny)
    {
        InvalidateAllTreesExceptOutline();
    }
    return bAny;
}

// ---- Drag ----

void CContentTree::OnDragMove(const QPoint& pt)
{
    if (m_bStartingDrag || m_aSelection.size() != 1)
    {
        return;
    }
    Item item = GetSelectedItem();
    if (!item || visualItemRect(item).contains(pt))
    {
        return;
    }
    CBrivoObj* p = GetSelectedNode();
    const QString strFormat = librarydrag::FormatOf(p);
    if (strFormat.isEmpty() || !GetDocObj())
    {
        return;
    }
    m_bStartingDrag = true;
    m_bDragArmed = false;
    auto* pDrag = new QDrag(this);
    pDrag->setMimeData(librarydrag::CreateDragData(this, p));
    pDrag->exec(Qt::CopyAction);
    m_bStartingDrag = false;
    CDocUpdateScope scope(GetDocObj());
}

// ---- Menu ----

namespace
{
enum : int
{
    kAddToStage = 33029,
    kDelete = 33030,
    kDuplicate = 33426,
    kRename = 33444,
    kCopy = 33709,
    kPaste = 33712,
    kCut = 33713,
    kCollapseAll = 33650,
    kExpandAll = 33651,
    kCollapseAllExcept = 33652,
    kExpandAllExcept = 33653,
    kProperties = 33031,
    kReload = 33032,
    kDetails = 33034,
    kAddCopyToStage = 33681,
    kBreakLink = 33021,
    kObjectAttributes = 33076,
    kAuthorComponent = 33048
};

// The selected children of the edited container that are linked to the library.
int CountLinkedSelection(CDocObj* pDoc)
{
    CBrivoObj* pContainer = pDoc->GetActiveTimelineContainer();
    CBrivoObj* pEditable = pContainer ? pContainer->GetEditableSymbol() : nullptr;
    std::vector<CBrivoObj*> aSelected;
    if (pEditable)
    {
        pEditable->CollectSelectedChildren(aSelected);
    }
    return int(std::count_if(aSelected.begin(), aSelected.end(),
                             [](const CBrivoObj* p) { return p->HasLibraryItemName(); }));
}
} // namespace

std::vector<CSymbolObj*> CContentTree::SelectedSymbols(bool bNoScenes) const
{
    std::vector<CSymbolObj*> a;
    for (CBrivoObj* p : CollectSelectedObjects())
    {
        if (CSymbolObj* pSymbol = AsSymbol(p))
        {
            if (bNoScenes && pSymbol->IsScene())
            {
                return {};
            }
            a.push_back(pSymbol);
        }
    }
    return a;
}

// The symbol the editor has open is worked on through its working copy.
void CContentTree::ReplaceEditedSymbol(std::vector<CSymbolObj*>& aSymbols) const
{
    CDocObj* pDoc = GetDocObj();
    if (CSymbolEditor* pEditor = pDoc && pDoc->IsDirectEditing() ? pDoc->GetDirectEditor() : nullptr)
    {
        CSymbolObj* pSource = AsSymbol(pDoc->FindDirectEditSource(pEditor));
        CSymbolObj* pCopy = pEditor->HasChildren() ? AsSymbol(pEditor->GetChildren().GetHead()) : nullptr;
        std::replace(aSymbols.begin(), aSymbols.end(), pSource, pCopy);
        std::erase(aSymbols, nullptr);
    }
}

bool CContentTree::EditObjectAttributes()
{
    std::vector<CSymbolObj*> aSymbols = SelectedSymbols(true);
    if (!GetDocObj() || aSymbols.empty())
    {
        return false;
    }
    ReplaceEditedSymbol(aSymbols);
    CObjAttributeDlg dlg(std::move(aSymbols), this);
    dlg.exec();
    return true;
}

bool CContentTree::CanAuthorComponent() const
{
    CDocObj* pDoc = GetDocObj();
    const std::vector<CSymbolObj*> aSymbols = SelectedSymbols(false);
    CBrivoObj* pCurrent = pDoc ? doccmd::AuthorTarget(pDoc) : nullptr;
    return aSymbols.size() == 1 && !aSymbols[0]->HasLibraryItemName() &&
           doccmd::GetAllowComponentAuthoringOption() && pCurrent && !pCurrent->AreChildrenReadonly();
}

bool CContentTree::AuthorComponent()
{
    std::vector<CSymbolObj*> aSymbols = SelectedSymbols(false);
    if (!CanAuthorComponent())
    {
        return false;
    }
    ReplaceEditedSymbol(aSymbols);
    if (aSymbols.empty())
    {
        return false;
    }
    ShowComponentAuthoring(aSymbols.front());
    return true;
}

bool CContentTree::AddCopyToStage()
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc)
    {
        return false;
    }
    CDocUpdateScope scope(pDoc);
    if (!AddToStage())
    {
        return false;
    }
    // The main window's Break Link turns the new instances into copies; its step leaves the history so
    // that the addition stays one step.
    const int nLinked = CountLinkedSelection(pDoc);
    if (m_fnCommand)
    {
        m_fnCommand(kBreakLink);
    }
    if (CountLinkedSelection(pDoc) < nLinked)
    {
        pDoc->CancelUndoStep();
    }
    return true;
}

bool CContentTree::RunCommand(int nId, Item hit)
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc)
    {
        return false;
    }
    switch (nId)
    {
    case kAddToStage:
        return CanAddToStage() && AddToStage();
    case kAddCopyToStage:
        return m_bLibraryView && CanAddToStage() && AddCopyToStage();
    case kObjectAttributes:
        return EditObjectAttributes();
    case kAuthorComponent:
        return AuthorComponent();
    case kDelete:
        return CanDelete() && DeleteSelectedItems();
    case kDuplicate:
        return DuplicateItem();
    case kRename:
        return RenameItem();
    case kCopy:
        return CanDelete() && CopyToClipboard();
    case kCut:
        return Cut();
    case kPaste:
        return PasteToLibrary();
    case kProperties:
    case kDetails:
        return EditProperties();
    case kReload:
        return ReloadSelectedItems();
    case kCollapseAll:
    case kExpandAll:
    case kCollapseAllExcept:
    case kExpandAllExcept:
    {
        const bool bExcept = nId == kCollapseAllExcept || nId == kExpandAllExcept;
        if (bExcept && (!hit || hit->childCount() == 0))
        {
            return false;
        }
        const bool bExpand = nId == kExpandAll || nId == kExpandAllExcept;
        ExpandOrCollapseAll(bExpand, bExcept ? hit : nullptr, nullptr);
        // Rows folded away take no part in the next command.
        if (!bExpand)
        {
            ClearSelection();
            NotifySelectionChanged();
        }
        return true;
    }
    default:
        return false;
    }
}

void CContentTree::OnItemContextMenu(Item item, const QPoint& ptScreen)
{
    const bool bClipboard = QApplication::clipboard()->mimeData() &&
                            QApplication::clipboard()->mimeData()->hasFormat(kClipboardFormat);
    if (topLevelItemCount() == 0 && !bClipboard)
    {
        return;
    }
    QMenu menu(this);
    FillContextMenu(menu, item);
    if (QAction* pChosen = menu.exec(ptScreen))
    {
        RunCommand(pChosen->data().toInt(), item);
    }
}

void CContentTree::FillContextMenu(QMenu& menu, Item hit) const
{
    const bool bClipboard = QApplication::clipboard()->mimeData() &&
                            QApplication::clipboard()->mimeData()->hasFormat(kClipboardFormat);
    auto add = [&](int nId, const QString& strText, bool bEnabled)
    {
        QAction* p = menu.addAction(strText);
        p->setData(nId);
        p->setEnabled(bEnabled);
    };
    add(kAddToStage, LoadResString(m_bLibraryView ? IDS_ADD_LINK_TO_STAGE : IDS_ADD_COPY_TO_STAGE),
        CanAddToStage());
    if (m_bLibraryView)
    {
        add(kAddCopyToStage, QStringLiteral("&Add Copy to Stage"), CanAddToStage());
    }
    menu.addSeparator();
    if (m_bLibraryView)
    {
        add(kDuplicate, QStringLiteral("D&uplicate..."), GetSelectedNode() != nullptr);
        add(kRename, QStringLiteral("Re&name..."), GetSelectedNode() != nullptr);
        // What cannot be deleted cannot be cut or copied either: the two are not offered then.
        if (CanDelete())
        {
            add(kCopy, QStringLiteral("&Copy"), true);
            add(kCut, QStringLiteral("Cu&t"), true);
        }
        if (bClipboard)
        {
            add(kPaste, QStringLiteral("&Paste"), true);
        }
    }
    add(kDelete, QStringLiteral("&Delete"), CanDelete());
    // Symbols are edited through their properties, content items through their details.
    const std::vector<CBrivoObj*> aSelected = CollectSelectedObjects();
    const bool bSymbols =
        std::any_of(aSelected.begin(), aSelected.end(), [](CBrivoObj* p) { return AsSymbol(p) != nullptr; });
    if (bSymbols)
    {
        add(kProperties, QStringLiteral("Pr&operties"), CanEditProperties());
    }
    else
    {
        add(kDetails, QStringLiteral("De&tails..."), CanEditProperties());
    }
    if (!SelectedSymbols(true).empty())
    {
        add(kObjectAttributes, QStringLiteral("Ob&ject Attributes..."), true);
    }
    add(kAuthorComponent, QStringLiteral("A&uthor Component"), CanAuthorComponent());
    add(kReload, QStringLiteral("&Reload"), CanReload());
    if (topLevelItemCount() > 0)
    {
        menu.addSeparator();
        add(kCollapseAll, QStringLiteral("Collapse All"), true);
        add(kExpandAll, QStringLiteral("Expand All"), true);
    }
    if (hit && hit->childCount() > 0)
    {
        add(kCollapseAllExcept, QStringLiteral("Collapse All Except"), true);
        add(kExpandAllExcept, QStringLiteral("Expand All Except"), true);
    }
}
