#include "panels/trees/ui/ComponentsPage.h"

#include <algorithm>
#include <cmath>

#include <QDataStream>
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "app/files/ContentTrees.h"
#include "app/files/FileTree.h"
#include "document/DocObj.h"
#include "document/import/MovieInsert.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "panels/trees/StringIds.h"
#include "player/ui/PreviewControl.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/XResizable.h"
#include "ui/framework/menus/FileTreeMenu.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
const QString kSplitValue = QStringLiteral("SplitPos");
// The format a component is dragged under; its data means something only inside this process.
const QString kComponentDragFormat = QStringLiteral("BrivoZanth2.Component");
constexpr int kSplitScale = 16384;

CComponentsTree::ToolSink& TheToolSink()
{
    static CComponentsTree::ToolSink s_fn;
    return s_fn;
}

QString Beside(const QString& strPath, const char* pszExtension)
{
    const QFileInfo info(strPath);
    return info.dir().filePath(info.completeBaseName() + QLatin1String(pszExtension));
}
} // namespace

// ---- CComponentsTree ----

CComponentsTree::CComponentsTree(QWidget* pParent)
    : CPaletteTree(pParent)
{
    setHeaderHidden(true);
    ::SetControlId(this, IDC);
}

CComponentsTree::~CComponentsTree() = default;

QString CComponentsTree::FileOf(const QTreeWidgetItem* pItem)
{
    const SFileNameAndObject* pRecord = GetFileTreeRecord(pItem);
    return pRecord && pItem->childCount() == 0 ? pRecord->strPath : QString();
}

CXTree::Item CComponentsTree::FindFileItem(const QString& strPath) const
{
    for (Item p = GetNextItem(nullptr); p; p = GetNextItem(p))
    {
        if (!strPath.isEmpty() && FileOf(p) == strPath)
        {
            return p;
        }
    }
    return nullptr;
}

void CComponentsTree::Populate()
{
    m_previews.clear();
    m_documents.clear();
    // The components folder in effect, with the program's own components merged in.
    CComponentsFileTree::EnsureLoaded();
    // A filter lists only the sub-folders it names, without the files beside them.
    const int nFlags =
        (m_bNoneItem ? FTF_NONE_ITEM : 0) | (m_aSubfolderFilter.isEmpty() ? 0 : FTF_ROOT_FOLDERS_ONLY);
    FillFileTreeControl(CComponentsFileTree::Global(), this, nullptr, nFlags, m_aSubfolderFilter);
    collapseAll();
}

void CComponentsTree::Reload()
{
    setUpdatesEnabled(false);
    CComponentsFileTree::Reload();
    RebuildTree();
    setUpdatesEnabled(true);
    Q_EMIT PreviewChanged();
}

SComponentPreview CComponentsTree::PreviewOf(const QTreeWidgetItem* pItem)
{
    const QString strPath = FileOf(pItem);
    if (strPath.isEmpty())
    {
        return {};
    }
    auto it = m_previews.find(strPath);
    if (it == m_previews.end())
    {
        // The picture wins over the movie; a component with neither shows the default picture.
        SComponentPreview preview{SComponentPreview::Default, QString()};
        if (const QString strImage = Beside(strPath, ".png"); QFileInfo::exists(strImage))
        {
            preview = {SComponentPreview::Image, strImage};
        }
        else if (const QString strMovie = Beside(strPath, ".swf"); QFileInfo::exists(strMovie))
        {
            preview = {SComponentPreview::Movie, strMovie};
        }
        it = m_previews.emplace(strPath, preview).first;
    }
    return it->second;
}

CDocObj* CComponentsTree::GetItemComponentDocument(Item item)
{
    const QString strPath = FileOf(item);
    if (strPath.isEmpty())
    {
        return nullptr;
    }
    auto it = m_documents.find(strPath);
    if (it == m_documents.end())
    {
        CWaitCursor wait;
        it = m_documents.emplace(strPath, LoadMovieForInsert(strPath)).first;
    }
    return it->second.get();
}

CSymbolObj* CComponentsTree::AddComponentToStage(Item item)
{
    CDocObj* pComponent = GetItemComponentDocument(item);
    CDocObj* pDoc = GetDocObj();
    if (!pComponent || !pDoc)
    {
        return nullptr;
    }
    const CDoublePoint size = pDoc->GetSettings().m_stageSize;
    const CDoublePoint centre(double(int(size.x * 20) / 2), double(int(size.y * 20) / 2));
    CDocUpdateScope scope(pDoc);
    return InsertComponentMovie(*pDoc, *pComponent, &centre, false, false);
}

QMimeData* CComponentsTree::CreateDragData(Item item)
{
    CDocObj* pComponent = GetItemComponentDocument(item);
    if (!pComponent || !GetDocObj())
    {
        return nullptr;
    }
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint64(reinterpret_cast<quintptr>(this)) << quint64(reinterpret_cast<quintptr>(pComponent))
           << ProcessDragToken();
    auto* pData = new QMimeData;
    pData->setData(kComponentDragFormat, bytes);
    return pData;
}

bool CComponentsTree::HoldsComponentDocument(const CDocObj* pComponent) const
{
    return std::any_of(m_documents.begin(), m_documents.end(),
                       [pComponent](const auto& entry) { return entry.second.get() == pComponent; });
}

bool CComponentsTree::ReadDragData(const QMimeData* pData, CComponentsTree*& pTree, CDocObj*& pComponent)
{
    pTree = nullptr;
    pComponent = nullptr;
    if (!pData || !pData->hasFormat(kComponentDragFormat))
    {
        return false;
    }
    QByteArray bytes = pData->data(kComponentDragFormat);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    quint64 nTree = 0;
    quint64 nComponent = 0;
    quint64 nToken = 0;
    stream >> nTree >> nComponent >> nToken;
    if (stream.status() != QDataStream::Ok || nToken != ProcessDragToken())
    {
        return false;
    }
    // The addresses are believed only for a drag of this process, of a tree that still lives and a movie
    // that it still holds.
    for (CXTree* p : CXTree::AllTrees())
    {
        auto* pComponents = qobject_cast<CComponentsTree*>(p);
        if (pComponents && reinterpret_cast<quintptr>(pComponents) == nTree)
        {
            auto* pDoc = reinterpret_cast<CDocObj*>(quintptr(nComponent));
            if (pComponents->HoldsComponentDocument(pDoc))
            {
                pTree = pComponents;
                pComponent = pDoc;
                return true;
            }
        }
    }
    return false;
}

CSymbolObj* CComponentsTree::InsertDroppedComponent(CDocObj* pComponent)
{
    CDocObj* pDoc = GetDocObj();
    if (!pComponent || !pDoc)
    {
        return nullptr;
    }
    CDocUpdateScope scope(pDoc);
    return InsertComponentMovie(*pDoc, *pComponent, nullptr, false, false);
}

CSymbolObj* CComponentsTree::InsertDroppedComponentAt(CDocObj* pComponent, const CDoublePoint& ptTwips)
{
    CDocObj* pDoc = GetDocObj();
    if (!pComponent || !pDoc)
    {
        return nullptr;
    }
    CDocUpdateScope scope(pDoc);
    return InsertComponentMovie(*pDoc, *pComponent, &ptTwips, false, false);
}

void CComponentsTree::OnDragMove(const QPoint& pt)
{
    if (m_bInDrag)
    {
        return;
    }
    Item item = GetSelectedItem();
    if (!item || visualItemRect(item).contains(pt))
    {
        return;
    }
    QMimeData* pData = CreateDragData(item);
    if (!pData)
    {
        return;
    }
    m_bInDrag = true;
    m_bDragArmed = false;
    auto* pDrag = new QDrag(this);
    pDrag->setMimeData(pData);
    pDrag->exec(Qt::CopyAction);
    m_bInDrag = false;
    // The panels show what the drop changed.
    CDocUpdateScope scope(GetDocObj());
}

void CComponentsTree::AddItemToComponentTool(Item item)
{
    const QString strPath = FileOf(item);
    if (!strPath.isEmpty() && TheToolSink())
    {
        TheToolSink()(strPath);
    }
}

CComponentsTree::ToolSink CComponentsTree::SetComponentToolSink(ToolSink fn)
{
    ToolSink old = std::move(TheToolSink());
    TheToolSink() = std::move(fn);
    return old;
}

QStringList CComponentsTree::CollectSelectedFiles() const
{
    QStringList a;
    for (Item p = GetNextItem(nullptr); p; p = GetNextItem(p))
    {
        if (IsItemSelected(p) && !FileOf(p).isEmpty())
        {
            a << FileOf(p);
        }
    }
    return a;
}

bool CComponentsTree::OnItemSelected(Item item, Data data)
{
    const bool bResult = CXTree::OnItemSelected(item, data);
    Q_EMIT PreviewChanged();
    return bResult;
}

void CComponentsTree::OnItemDoubleClick(Item item)
{
    CXTree::OnItemDoubleClick(item);
    if (!FileOf(item).isEmpty())
    {
        AddComponentToStage(item);
    }
}

void CComponentsTree::BuildContextMenu(QMenu& menu, Item hit)
{
    const bool bFolder = IsFolderItem(hit);
    const bool bFile = !FileOf(hit).isEmpty();
    AddMenuItems(menu, {
                           {ID_COLLAPSE_ALL, IDS_TREE_MENU_COLLAPSE_ALL, true},
                           {ID_EXPAND_ALL, IDS_TREE_MENU_EXPAND_ALL, true},
                           {0, 0, true},
                           {ID_COLLAPSE_SUBITEMS, IDS_TREE_MENU_COLLAPSE_SUBITEMS, true},
                           {ID_EXPAND_SUBITEMS, IDS_TREE_MENU_EXPAND_SUBITEMS, true},
                           {0, 0, true},
                           {ID_COLLAPSE_ALL_EXCEPT, IDS_TREE_MENU_COLLAPSE_ALL_EXCEPT, bFolder},
                           {ID_EXPAND_ALL_EXCEPT, IDS_TREE_MENU_EXPAND_ALL_EXCEPT, bFolder},
                           {0, 0, true},
                           {ID_ADD_TO_TOOL, IDS_TREE_MENU_ADD_TO_COMPONENT_TOOL, bFile},
                           {ID_ADD_TO_STAGE, IDS_TREE_MENU_ADD_COMPONENT_TO_STAGE, bFile},
                           {ID_RELOAD, IDS_TREE_MENU_RELOAD, true},
                       });
}

void CComponentsTree::RunContextCommand(int nCommand, Item hit)
{
    if (nCommand == ID_ADD_TO_TOOL)
    {
        AddItemToComponentTool(hit);
    }
    else if (nCommand == ID_ADD_TO_STAGE)
    {
        AddComponentToStage(hit);
    }
    else
    {
        CPaletteTree::RunContextCommand(nCommand, hit);
    }
}

// ---- CComponentsPreviewArea ----

CComponentsPreviewArea::CComponentsPreviewArea(const QString& strSection, QWidget* pParent)
    : QWidget(pParent)
    , m_strSection(strSection)
{
    const int nStored = Profile::GetInt(m_strSection, kSplitValue, -1);
    if (nStored >= 0 && nStored <= kSplitScale)
    {
        m_dRatio = double(nStored) / kSplitScale;
    }
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pSplitter = new QSplitter(Qt::Vertical, this);
    ::SetControlId(m_pSplitter, CComponentsPage::IDC_SPLITTER);
    m_pSplitter->setChildrenCollapsible(false);
    m_pSplitter->setHandleWidth(8);
    m_pTree = new CComponentsTree(m_pSplitter);
    m_pTree->setMinimumHeight(30);
    m_pPreviewStack = new QStackedWidget(m_pSplitter);
    ::SetControlId(m_pPreviewStack, CComponentsPage::IDC_PREVIEW);
    m_pPicture = new CPicture(CPicture::LOAD_DIRECT, false, m_pPreviewStack);
    m_pDefaultPicture = new QLabel(m_pPreviewStack);
    m_pDefaultPicture->setAlignment(Qt::AlignCenter);
    m_pDefaultPicture->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 24));
    m_pPreviewStack->addWidget(m_pPicture);
    m_pPreviewStack->addWidget(m_pDefaultPicture);
    m_pPreviewStack->setMinimumHeight(8);
    m_pSplitter->addWidget(m_pTree);
    m_pSplitter->addWidget(m_pPreviewStack);
    m_pSplitter->setStretchFactor(0, 1);
    m_pSplitter->setStretchFactor(1, 0);
    pLayout->addWidget(m_pSplitter);
    connect(m_pTree, &CComponentsTree::PreviewChanged, this, [this] { ShowPreview(); });
    connect(m_pSplitter, &QSplitter::splitterMoved, this,
            [this](int nPos, int)
            {
                const int nRange = m_pSplitter->height() - m_pSplitter->handleWidth();
                if (!m_bPlacing && nRange > 0)
                {
                    m_dRatio = std::clamp(double(nPos) / nRange, 0.0, 1.0);
                }
            });
}

CComponentsPreviewArea::~CComponentsPreviewArea()
{
    Profile::WriteInt(m_strSection, kSplitValue, int(std::lround(m_dRatio * kSplitScale)));
}

void CComponentsPreviewArea::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    PlaceSplitter();
}

void CComponentsPreviewArea::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    PlaceSplitter();
}

void CComponentsPreviewArea::PlaceSplitter()
{
    if (m_bPlacing)
    {
        return;
    }
    m_bPlacing = true;
    const int nRange = std::max(m_pSplitter->height() - m_pSplitter->handleWidth(), 0);
    const int nTree = std::max(int(std::lround(nRange * m_dRatio)), 30);
    m_pSplitter->setSizes({nTree, std::max(nRange - nTree, 0)});
    m_bPlacing = false;
}

void CComponentsPreviewArea::ShowPreview()
{
    CXTree::Item selected = m_pTree->GetSelectedItem();
    m_shown = selected ? m_pTree->PreviewOf(selected) : SComponentPreview();
    if (m_shown.eKind == SComponentPreview::Default)
    {
        m_pPicture->Clear();
        m_pPreviewStack->setCurrentWidget(m_pDefaultPicture);
        return;
    }
    m_pPreviewStack->setCurrentWidget(m_pPicture);
    if (m_shown.strFile.isEmpty())
    {
        m_pPicture->Clear();
    }
    else
    {
        m_pPicture->SetFile(m_shown.strFile);
    }
}

// ---- CComponentsPage ----

CComponentsPage::CComponentsPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CComponentsPage"));
}

CComponentsPage::~CComponentsPage() = default;

QString CComponentsPage::GetTitle() const
{
    return LoadResString(IDS_COMPONENTS_TITLE);
}

void CComponentsPage::OnInitDialog()
{
    auto* pLayout = new QVBoxLayout(GetDialog());
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pArea = new CComponentsPreviewArea(objectName(), GetDialog());
    m_pTree = m_pArea->GetTree();
    m_pTree->SetDocumentSource([this] { return CTextPropPage::GetDocObj(); });
    pLayout->addWidget(m_pArea);
}

void CComponentsPage::showEvent(QShowEvent* e)
{
    CTextPropPage::showEvent(e);
    // The tree is filled when it is first shown, not when the panel is made.
    if (m_bNeedsFill && m_pTree)
    {
        m_bNeedsFill = false;
        m_pTree->Reload();
        UpdateFromSelection();
    }
}

void CComponentsPage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (guard.Entered() && m_pTree)
    {
        // Components go into a movie with at least one scene.
        m_pTree->setEnabled(IsApplicable());
    }
}

// ---- CComponentsPageModal ----

CComponentsPageModal::CComponentsPageModal(QWidget* pParent)
    : CXDialog(IDD, pParent)
    , m_pArea(new CComponentsPreviewArea(QStringLiteral("CComponentsPageModal"), this))
    , m_pTree(m_pArea->GetTree())
{
    setObjectName(QStringLiteral("CComponentsPageModal"));
    GetResizable()->SetProfileSection(QStringLiteral("ComPgModal"));
    setWindowTitle(LoadResString(IDS_COMPONENTS_MODAL_TITLE));
    m_pTree->SetMultiSelect(true);
    m_pTree->SetDragEnabled(false);
    m_pTree->SetDocumentSource(
        []
        {
            CBrivoDoc* pDoc = CXGetDocument().GetDocument();
            return pDoc ? pDoc->GetDocObj() : nullptr;
        });
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pArea, 1);
    pLayout->addWidget(pButtons);
    resize(324, 424);
    m_pTree->Reload();
}

void CComponentsPageModal::accept()
{
    const CComponentsTree::ToolSink& sink = TheToolSink();
    for (const QString& strPath : m_pTree->CollectSelectedFiles())
    {
        if (sink)
        {
            sink(strPath);
        }
    }
    QDialog::accept();
}
