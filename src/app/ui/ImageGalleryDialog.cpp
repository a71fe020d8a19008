#include "app/ui/ImageGalleryDialog.h"

#include <algorithm>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "app/ui/ImageGalleryDialogListCtrl.h"
#include "app/ui/StringIds.h"
#include "authoring/components/ui/Prop.h"
#include "authoring/components/ui/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"
#include "ui/framework/dialogs/XResizable.h"

namespace
{
// The comments box shows this many lines; the list takes the rest of the height.
constexpr int kCommentLines = 5;

struct SKindTitle
{
    int nKind;
    unsigned nTitle;
};
constexpr SKindTitle kKindTitles[] = {
    {pcAudioFiles, IDS_IMPORT_TITLE_AUDIO},   {pcVideoFiles, IDS_IMPORT_TITLE_VIDEO},
    {pcImageFiles, IDS_IMPORT_TITLE_IMAGE},   {pcAnimationFiles, IDS_IMPORT_TITLE_ANIMATION},
    {pcVectorFiles, IDS_IMPORT_TITLE_VECTOR}, {pcTextFiles, IDS_IMPORT_TITLE_TEXT},
};

QPushButton* MakeButton(QWidget* pParent, unsigned nText, int nId)
{
    auto* pButton = new QPushButton(LoadResString(nText), pParent);
    pButton->setFlat(true);
    // Enter never presses a button here: it moves between the boxes or is swallowed.
    pButton->setAutoDefault(false);
    SetControlId(pButton, nId);
    return pButton;
}
} // namespace

ImageGalleryDialog::ImageGalleryDialog(const CProp& prop, QWidget* pParent)
    : CXDialog(IDD, pParent)
    , m_nKind(prop.GetFileKind())
{
    prop.GetFileDialogSettings(m_strFilter, m_strPromptTitle, m_nStateId, m_nSecondaryId);
    // A value that is no list of entries shows what could be read of it.
    prop.ReadFileList(m_aEntries);
    BuildControls();
    setWindowTitle(TitleOfKind(m_nKind));
    GetResizable()->SetProfileSection(QStringLiteral("ImgGal"));
    FillList();
    LoadControls();
}

QString ImageGalleryDialog::TitleOfKind(int nKind)
{
    for (const SKindTitle& row : kKindTitles)
    {
        if (row.nKind == nKind)
        {
            return LoadResString(row.nTitle);
        }
    }
    return LoadResString(IDS_PROP_OTHER_FILES);
}

void ImageGalleryDialog::BuildControls()
{
    m_pList = new ImageGalleryDialogListCtrl(this);
    SetControlId(m_pList, IDC_LIST);
    m_pList->SetThumbnailSize(kThumbnailSize);
    m_pCaption = new QLineEdit(this);
    SetControlId(m_pCaption, IDC_CAPTION);
    m_pComments = new QPlainTextEdit(this);
    SetControlId(m_pComments, IDC_COMMENTS);
    m_pComments->setTabChangesFocus(true);
    m_pComments->setMaximumHeight(m_pComments->fontMetrics().lineSpacing() * kCommentLines);
    m_pAdd = MakeButton(this, IDS_GALLERY_ADD, IDC_ADD);
    m_pDelete = MakeButton(this, IDS_GALLERY_DELETE, IDC_DELETE);
    m_pDeleteAll = MakeButton(this, IDS_GALLERY_DELETE_ALL, IDC_DELETE_ALL);
    m_pTip = new QLabel(LoadResString(IDS_GALLERY_TIP), this);
    m_pTip->setWordWrap(true);
    SetControlId(m_pTip, IDC_TIP);
    m_pTip->hide();

    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pAdd);
    pButtons->addWidget(m_pDelete);
    pButtons->addWidget(m_pDeleteAll);
    pButtons->addStretch();
    auto* pBoxes = new QGridLayout;
    pBoxes->addWidget(new QLabel(LoadResString(IDS_GALLERY_CAPTION), this), 0, 0);
    pBoxes->addWidget(m_pCaption, 0, 1);
    pBoxes->addWidget(new QLabel(LoadResString(IDS_GALLERY_COMMENTS), this), 1, 0, Qt::AlignTop);
    pBoxes->addWidget(m_pComments, 1, 1);
    auto* pOkCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* pButton : pOkCancel->buttons())
    {
        static_cast<QPushButton*>(pButton)->setAutoDefault(false);
    }
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(m_pList, 1);
    pLayout->addLayout(pBoxes);
    pLayout->addWidget(m_pTip);
    pLayout->addWidget(pOkCancel);
    resize(520, 460);

    connect(pOkCancel, &QDialogButtonBox::accepted, this, &ImageGalleryDialog::accept);
    connect(pOkCancel, &QDialogButtonBox::rejected, this, &ImageGalleryDialog::reject);
    connect(m_pAdd, &QPushButton::clicked, this, &ImageGalleryDialog::OnAdd);
    connect(m_pDelete, &QPushButton::clicked, this, &ImageGalleryDialog::OnDelete);
    connect(m_pDeleteAll, &QPushButton::clicked, this, &ImageGalleryDialog::OnDeleteAll);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, &ImageGalleryDialog::OnSelectionChanged);
    connect(m_pList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* pItem) { OnLabelEdited(m_pList->row(pItem)); });
    connect(m_pList, &ImageGalleryDialogListCtrl::DragStarted, this,
            [this] { m_aDragged = m_pList->GetSelectedIndexes(); });
    connect(m_pList, &ImageGalleryDialogListCtrl::DropRequested, this, &ImageGalleryDialog::OnDrop);
    m_pCaption->installEventFilter(this);
    m_pComments->installEventFilter(this);
}

QString ImageGalleryDialog::GetValue() const
{
    return CProp::WriteFileList(m_aEntries);
}

// ---- The list and the boxes ----

void ImageGalleryDialog::FillList()
{
    m_bFilling = true;
    m_pList->Fill(m_aEntries);
    m_bFilling = false;
}

void ImageGalleryDialog::ReadSelection()
{
    m_aSelected.clear();
    for (int nIndex : m_pList->GetSelectedIndexes())
    {
        if (nIndex >= 0 && size_t(nIndex) < m_aEntries.size())
        {
            m_aSelected.push_back(nIndex);
        }
    }
}

void ImageGalleryDialog::LoadControls()
{
    ReadSelection();
    const bool bSelected = !m_aSelected.empty();
    m_pDelete->setEnabled(bSelected);
    m_pCaption->setEnabled(bSelected);
    m_pComments->setEnabled(bSelected);
    m_pDeleteAll->setEnabled(!m_aEntries.empty());
    m_bApplying = true;
    m_strLoadedCaption = bSelected ? m_aEntries[m_aSelected.front()].caption : QString();
    m_strLoadedComments = bSelected ? m_aEntries[m_aSelected.front()].comment : QString();
    m_pCaption->setText(m_strLoadedCaption);
    m_pComments->setPlainText(m_strLoadedComments);
    m_bApplying = false;
    UpdateTip();
}

void ImageGalleryDialog::UpdateTip()
{
    QWidget* pFocus = QApplication::focusWidget();
    const bool bInBox = pFocus == m_pCaption || pFocus == m_pComments;
    m_pTip->setVisible(m_aEntries.size() > 1 && m_aSelected.size() == 1 && bInBox);
}

void ImageGalleryDialog::ApplyCaption(const QString& strCaption)
{
    for (int nIndex : m_aSelected)
    {
        if (m_aEntries[nIndex].caption != strCaption)
        {
            m_aEntries[nIndex].caption = strCaption;
            for (int i = 0; i < m_pList->count(); ++i)
            {
                if (m_pList->item(i)->data(ImageGalleryDialogListCtrl::kEntryRole).toInt() == nIndex)
                {
                    m_pList->SetItemCaption(i, strCaption);
                }
            }
        }
    }
    m_strLoadedCaption = strCaption;
}

void ImageGalleryDialog::ApplyComments(const QString& strComments)
{
    for (int nIndex : m_aSelected)
    {
        m_aEntries[nIndex].comment = strComments;
    }
    m_strLoadedComments = strComments;
}

void ImageGalleryDialog::ApplyTypedTexts()
{
    if (m_pCaption->text() != m_strLoadedCaption)
    {
        ApplyCaption(m_pCaption->text());
    }
    if (m_pComments->toPlainText() != m_strLoadedComments)
    {
        ApplyComments(m_pComments->toPlainText());
    }
}

void ImageGalleryDialog::OnSelectionChanged()
{
    if (m_bFilling)
    {
        return;
    }
    // Texts typed for the entries selected until now go to them first.
    ApplyTypedTexts();
    LoadControls();
}

void ImageGalleryDialog::OnLabelEdited(int nRow)
{
    QListWidgetItem* pItem = m_pList->item(nRow);
    if (m_bFilling || !pItem)
    {
        return;
    }
    const int nIndex = pItem->data(ImageGalleryDialogListCtrl::kEntryRole).toInt();
    const QString strCaption = pItem->data(ImageGalleryDialogListCtrl::kCaptionRole).toString();
    if (nIndex < 0 || size_t(nIndex) >= m_aEntries.size() || m_aEntries[nIndex].caption == strCaption)
    {
        return;
    }
    m_aEntries[nIndex].caption = strCaption;
    m_pList->SetItemCaption(nRow, strCaption);
    LoadControls();
}

// ---- The buttons ----

void ImageGalleryDialog::OnAdd()
{
    QString strFolder = GetFileDialogLocation(m_nStateId);
    if (strFolder.isEmpty() && m_nSecondaryId != 0)
    {
        strFolder = GetFileDialogLocation(m_nSecondaryId);
    }
    CFileDialogEx dialog(true, QString(), QString(), CFileDialogEx::ConvertFilter(m_strFilter), this, 0,
                         strFolder);
    dialog.SetTitle(m_strPromptTitle);
    dialog.SetStateId(m_nStateId);
    dialog.SetMultiSelect(true);
    if (dialog.DoModal() == QDialog::Accepted)
    {
        AddFiles(dialog.GetPathNames());
    }
}

void ImageGalleryDialog::AddFiles(const QStringList& aPaths)
{
    ApplyTypedTexts();
    m_bFilling = true;
    m_pList->clearSelection();
    m_pList->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& strPath : aPaths)
    {
        // A file that is gone is left out; one that cannot be decoded shows its kind's placeholder.
        TemplateEntry entry(m_nKind, strPath, false);
        if (!entry.exists)
        {
            continue;
        }
        m_aEntries.push_back(entry);
        m_pList->InsertEntry(m_aEntries.back(), int(m_aEntries.size()) - 1, true);
    }
    QApplication::restoreOverrideCursor();
    m_bFilling = false;
    LoadControls();
}

void ImageGalleryDialog::OnDelete()
{
    ReadSelection();
    std::vector<int> aSelected = m_aSelected;
    std::sort(aSelected.rbegin(), aSelected.rend());
    for (int nIndex : aSelected)
    {
        m_aEntries.erase(m_aEntries.begin() + nIndex);
    }
    FillList();
    LoadControls();
}

void ImageGalleryDialog::OnDeleteAll()
{
    if (BzMessageBox(LoadResString(IDS_GALLERY_REMOVE_ALL), MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
        return;
    }
    m_aEntries.clear();
    FillList();
    LoadControls();
}

void ImageGalleryDialog::MoveSelected(int nPosition)
{
    ApplyTypedTexts();
    m_aDragged = m_pList->GetSelectedIndexes();
    OnDrop(nPosition);
}

void ImageGalleryDialog::OnDrop(int nPosition)
{
    std::vector<int> aDragged = m_aDragged;
    m_aDragged.clear();
    std::sort(aDragged.begin(), aDragged.end());
    if (aDragged.empty() || aDragged.size() >= m_aEntries.size())
    {
        return;
    }
    std::vector<TemplateEntry> aMoved;
    for (auto it = aDragged.rbegin(); it != aDragged.rend(); ++it)
    {
        if (*it < nPosition)
        {
            --nPosition;
        }
        aMoved.insert(aMoved.begin(), m_aEntries[*it]);
        m_aEntries.erase(m_aEntries.begin() + *it);
    }
    nPosition = std::clamp(nPosition, 0, int(m_aEntries.size()));
    m_aEntries.insert(m_aEntries.begin() + nPosition, aMoved.begin(), aMoved.end());
    FillList();
    std::vector<int> aNow(aMoved.size());
    for (size_t i = 0; i < aMoved.size(); ++i)
    {
        aNow[i] = nPosition + int(i);
    }
    m_pList->SelectOnly(aNow);
    m_pList->scrollToItem(m_pList->item(nPosition));
    LoadControls();
}

// ---- Keys ----

bool ImageGalleryDialog::Advance(QWidget* pBox, bool bBack)
{
    ReadSelection();
    const int nCount = int(m_aEntries.size());
    if (nCount < 2 || m_aSelected.size() != 1)
    {
        return false;
    }
    ApplyTypedTexts();
    const int nNext = (m_aSelected.front() + (bBack ? nCount - 1 : 1)) % nCount;
    m_pList->SelectOnly({nNext});
    m_pList->setCurrentRow(nNext, QItemSelectionModel::NoUpdate);
    m_pList->scrollToItem(m_pList->item(nNext));
    LoadControls();
    pBox->setFocus();
    if (pBox == m_pCaption)
    {
        m_pCaption->selectAll();
    }
    else
    {
        m_pComments->selectAll();
    }
    return true;
}

bool ImageGalleryDialog::eventFilter(QObject* pObj, QEvent* e)
{
    auto* pBox = qobject_cast<QWidget*>(pObj);
    switch (e->type())
    {
    case QEvent::KeyPress:
    {
        auto* pKey = static_cast<QKeyEvent*>(e);
        const bool bCtrl = pKey->modifiers() & Qt::ControlModifier;
        if (bCtrl && (pKey->key() == Qt::Key_Tab || pKey->key() == Qt::Key_Backtab))
        {
            const bool bBack = pKey->key() == Qt::Key_Backtab || (pKey->modifiers() & Qt::ShiftModifier);
            Advance(pBox, bBack);
            return true;
        }
        if (pObj == m_pCaption && (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter))
        {
            m_pComments->setFocus();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        UpdateTip();
        break;
    case QEvent::FocusOut:
        if (!m_bApplying)
        {
            ApplyTypedTexts();
        }
        UpdateTip();
        break;
    default:
        break;
    }
    return CXDialog::eventFilter(pObj, e);
}

void ImageGalleryDialog::keyPressEvent(QKeyEvent* e)
{
    // Enter outside the boxes and Escape do not close the gallery (Escape only ends a label edit,
    // which the list's editor takes before it gets here).
    switch (e->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        e->accept();
        return;
    default:
        CXDialog::keyPressEvent(e);
    }
}
