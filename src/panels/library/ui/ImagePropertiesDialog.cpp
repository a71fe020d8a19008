#include "panels/library/ui/ImagePropertiesDialog.h"

#include <cmath>
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "document/StringIds.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "images/BitsObj.h"
#include "model/DocUpdateScope.h"
#include "panels/library/StringIds.h"
#include "panels/library/ui/AssetsPage.h"
#include "panels/library/ui/ImagePropertiesPages.h"
#include "panels/object/StringIds.h"
#include "panels/trees/ui/XTree.h"
#include "shapes/FillStyle.h"
#include "shapes/object/GraphicObj.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
const QString kProfileSection = QStringLiteral("InsertImage");
const QString kProfilePreview = QStringLiteral("UpdDoc");

// One of the sheet's two previews: the first working copy's pixels as decoded, or as exported.
class CImagePreview : public QWidget
{
public:
    CImagePreview(std::function<CBitsCore*()> fnBits, bool bProcessed, QWidget* pParent)
        : QWidget(pParent)
        , m_fnBits(std::move(fnBits))
        , m_bProcessed(bProcessed)
    {
        setMinimumSize(120, 90);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        if (CBitsCore* pBits = m_fnBits())
        {
            pBits->Draw(painter, rect().adjusted(2, 2, -2, -2), true, m_bProcessed);
        }
        painter.setPen(palette().mid().color());
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    std::function<CBitsCore*()> m_fnBits;
    bool m_bProcessed;
};

QToolButton* MakeIconButton(QWidget* pParent, int nId, QStyle::StandardPixmap icon, const QString& strTip)
{
    auto* p = new QToolButton(pParent);
    SetControlId(p, nId);
    p->setIcon(pParent->style()->standardIcon(icon));
    p->setToolTip(strTip);
    return p;
}

// "Unable to read the file", with the reason the picture could not be read when there is one.
void WarnUnreadable(const QString& strWhy)
{
    QString strText = LoadResString(IDS_SHAPE_OPEN_IMAGE_TITLE) + QStringLiteral(": ") +
                      LoadResString(IDS_INSERT_UNABLE_TO_READ);
    if (!strWhy.isEmpty())
    {
        strText += QStringLiteral("\n\n") + strWhy;
    }
    BzMessageBox(strText, MB_OK | MB_ICONWARNING);
}

// The extensions of the open dialog's filter entries, by index.
QString ExtensionOfFileType(int nFileType)
{
    switch (nFileType)
    {
    case 2:
        return QStringLiteral(".bmp");
    case 3:
        return QStringLiteral(".gif");
    case 4:
        return QStringLiteral(".jpg");
    case 5:
        return QStringLiteral(".png");
    default:
        return QString();
    }
}
} // namespace

CImagePropertiesDialog::CImagePropertiesDialog(CDocObj* pDoc, int nStartPage, QWidget* pParent)
    : QDialog(pParent)
    , m_pDoc(pDoc)
    , m_nStartPage(nStartPage)
{
    setWindowTitle(LoadResString(IDS_IMAGE_DETAILS_TITLE));
    m_bPreviewOnStage = Profile::GetInt(kProfileSection, kProfilePreview, 0) != 0;
    m_aPages = {new ImagePropertiesExportDlg(this), new ImagePropertiesAppearanceDlg(this),
                new ImagePropertiesEffectsDlg(this), new ImagePropertiesCropDlg(this)};
    BuildControls();
}

CImagePropertiesDialog::~CImagePropertiesDialog() = default;

void CImagePropertiesDialog::BuildControls()
{
    auto* pLayout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    pLayout->addWidget(m_pTabs, 1);

    // Under the pages: the two previews, the source and the buttons.
    auto* pRow = new QHBoxLayout;
    auto* pPreviews = new QVBoxLayout;
    m_pSourcePreview = new CImagePreview([this] { return GetFirstWorkingCopy(); }, false, this);
    SetControlId(m_pSourcePreview, IDC_PREVIEW_SOURCE);
    m_pResultPreview = new CImagePreview([this] { return GetFirstWorkingCopy(); }, true, this);
    SetControlId(m_pResultPreview, IDC_PREVIEW_RESULT);
    pPreviews->addWidget(m_pSourcePreview);
    pPreviews->addWidget(m_pResultPreview);
    pRow->addLayout(pPreviews);

    auto* pSide = new QVBoxLayout;
    auto* pSourceRow = new QHBoxLayout;
    pSourceRow->addWidget(new QLabel(LoadResString(IDS_IMAGE_SOURCE_LABEL), this));
    m_pSource = new QLineEdit(this);
    SetControlId(m_pSource, IDC_SOURCE);
    connect(m_pSource, &QLineEdit::editingFinished, this, &CImagePropertiesDialog::OnSourceEdited);
    pSourceRow->addWidget(m_pSource, 1);
    m_pOpen = MakeIconButton(this, IDC_OPEN_IMAGE, QStyle::SP_DialogOpenButton,
                             LoadResString(IDS_SHAPE_OPEN_IMAGE_TITLE));
    connect(m_pOpen, &QToolButton::clicked, this, &CImagePropertiesDialog::OnOpenImage);
    pSourceRow->addWidget(m_pOpen);
    QToolButton* pReload =
        MakeIconButton(this, IDC_RELOAD, QStyle::SP_BrowserReload, LoadResString(IDS_IMAGE_RELOAD_TIP));
    connect(pReload, &QToolButton::clicked, this, &CImagePropertiesDialog::OnReload);
    pSourceRow->addWidget(pReload);
    pSide->addLayout(pSourceRow);

    auto* pButtons = new QHBoxLayout;
    auto* pUpdate = new QPushButton(LoadResString(IDS_IMAGE_UPDATE_ORIGINAL), this);
    SetControlId(pUpdate, IDC_UPDATE_ORIGINAL);
    pUpdate->setAutoDefault(false);
    connect(pUpdate, &QPushButton::clicked, this, &CImagePropertiesDialog::OnUpdateOriginal);
    auto* pReset = new QPushButton(LoadResString(IDS_GRADIENT_RESET), this);
    SetControlId(pReset, IDC_RESET);
    pReset->setAutoDefault(false);
    connect(pReset, &QPushButton::clicked, this, &CImagePropertiesDialog::OnReset);
    pButtons->addWidget(pUpdate);
    pButtons->addWidget(pReset);
    pButtons->addStretch(1);
    pSide->addLayout(pButtons);
    m_pPreviewOnStage = new QCheckBox(LoadResString(IDS_IMAGE_PREVIEW_ON_STAGE), this);
    SetControlId(m_pPreviewOnStage, IDC_PREVIEW_ON_STAGE);
    m_pPreviewOnStage->setToolTip(LoadResString(IDS_IMAGE_PREVIEW_ON_STAGE_TIP));
    m_pPreviewOnStage->setChecked(m_bPreviewOnStage);
    connect(m_pPreviewOnStage, &QCheckBox::clicked, this, &CImagePropertiesDialog::SetPreviewOnStage);
    pSide->addWidget(m_pPreviewOnStage);
    pSide->addStretch(1);
    pRow->addLayout(pSide, 1);
    pLayout->addLayout(pRow);

    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(pBox->button(QDialogButtonBox::Ok), IDC_OK);
    SetControlId(pBox->button(QDialogButtonBox::Cancel), IDC_CANCEL);
    connect(pBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pBox);
}

void CImagePropertiesDialog::AddImage(CBrivoObj* pObject, const BitmapHandle& hBitmap)
{
    SImage image;
    image.movie = hBitmap;
    image.pObject = pObject;
    if (CBitsJPEG* pMovie = hBitmap.Get())
    {
        image.saved = BitmapHandle(new CBitsJPEG(pMovie->GetDocObj()));
        image.saved->CopyFrom(pMovie);
        image.working = BitmapHandle(new CBitsJPEG(pMovie->GetDocObj()));
        image.working->CopyFrom(pMovie);
        // A copy of the settings leaves the linkage behind: the Assets page shows and edits the
        // movie bitmap's own.
        image.working->CopyAssetAttributesFrom(*pMovie);
        image.working->MakePixelsUnique();
        if (const BitsObjHandle& hPixels = pMovie->GetPixelsHandle())
        {
            image.snapshot = BitsObjHandle(new CBitsObj);
            image.snapshot->CopyFrom(*hPixels.Get());
        }
    }
    if (auto* pGraphic = dynamic_cast<CGraphicObj*>(pObject))
    {
        CFillStyle* pFill = pGraphic->GetShapeCore().GetFirstFillStyle();
        if (pFill && pFill->IsBitmap() && pFill->GetMatrix() && image.working)
        {
            image.pFill = pFill;
            image.dWidth = image.working->GetWidth();
            image.dHeight = image.working->GetHeight();
            const CDoublePoint scales = pFill->GetMatrix()->GetScales();
            image.dScaleX = scales.x;
            image.dScaleY = scales.y;
        }
    }
    m_aImages.push_back(std::move(image));
}

BitmapHandle CImagePropertiesDialog::GetSavedCopy(int n) const
{
    return n >= 0 && n < GetImageCount() ? m_aImages[n].saved : BitmapHandle();
}

BitmapHandle CImagePropertiesDialog::GetWorkingCopy(int n) const
{
    return n >= 0 && n < GetImageCount() ? m_aImages[n].working : BitmapHandle();
}

BitmapHandle CImagePropertiesDialog::GetMovieBitmap(int n) const
{
    return n >= 0 && n < GetImageCount() ? m_aImages[n].movie : BitmapHandle();
}

BitsObjHandle CImagePropertiesDialog::GetPixelSnapshot(int n) const
{
    return n >= 0 && n < GetImageCount() ? m_aImages[n].snapshot : BitsObjHandle();
}

CBitsCore* CImagePropertiesDialog::GetFirstWorkingCopy() const
{
    return m_aImages.empty() ? nullptr : m_aImages.front().working.Get();
}

ImagePropertiesBaseDlg* CImagePropertiesDialog::GetPage(int nStartPage) const
{
    return nStartPage >= PAGE_EXPORT && nStartPage <= PAGE_CROP ? m_aPages[size_t(nStartPage)] : nullptr;
}

int CImagePropertiesDialog::DoModal()
{
    for (ImagePropertiesBaseDlg* pPage : m_aPages)
    {
        m_pTabs->addTab(pPage, pPage->GetTitle());
    }
    CBitsCore* pFirst = GetFirstWorkingCopy();
    if (GetImageCount() == 1 && pFirst)
    {
        m_pLinkage = new CAssetsPage(this);
        m_pLinkage->LoadFrom(*pFirst, false);
        m_pTabs->addTab(m_pLinkage, m_pLinkage->GetTitle());
    }
    const int nStart = m_nStartPage >= PAGE_APPEARANCE && m_nStartPage <= PAGE_LINKAGE ? m_nStartPage : 0;
    m_pTabs->setCurrentIndex(nStart < m_pTabs->count() ? nStart : 0);
    LoadControls();
    UpdateAllPages(false);
    const int nResult = exec();
    if (nResult == QDialog::Accepted && m_pLinkage && pFirst)
    {
        m_pLinkage->DoDataExchange(true);
        if (m_pLinkage->DiffersFrom(*pFirst))
        {
            m_pLinkage->ApplyTo(*pFirst, *pFirst);
            m_bChanged = true;
        }
    }
    return nResult;
}

void CImagePropertiesDialog::LoadControls()
{
    CBitsCore* pFirst = GetFirstWorkingCopy();
    m_strSource = GetImageCount() > 1 ? QStringLiteral("...") : pFirst ? pFirst->GetSourceName() : QString();
    m_pSource->setText(m_strSource);
    m_pSource->setEnabled(GetImageCount() < 2);
    m_pOpen->setEnabled(GetImageCount() < 2);
    m_pPreviewOnStage->setChecked(m_bPreviewOnStage);
    RepaintPreviews();
}

void CImagePropertiesDialog::RepaintPreviews()
{
    m_pSourcePreview->update();
    m_pResultPreview->update();
}

void CImagePropertiesDialog::UpdateAllPages(bool bSave, ImagePropertiesBaseDlg* pSkip)
{
    if (!bSave)
    {
        LoadControls();
    }
    for (ImagePropertiesBaseDlg* pPage : m_aPages)
    {
        if (pPage != pSkip)
        {
            pPage->UpdateData(bSave);
        }
    }
}

void CImagePropertiesDialog::CopyIntoMovie(SImage& image, bool bWorking)
{
    CBitsJPEG* pMovie = image.movie.Get();
    CBitsJPEG* pFrom = (bWorking ? image.working : image.saved).Get();
    if (!pMovie || !pFrom)
    {
        return;
    }
    pMovie->CopyFrom(pFrom);
    if (image.pFill && image.pFill->GetMatrix())
    {
        // The fill keeps its size on the stage when the bitmap's size changed.
        const double dWidth = pMovie->GetWidth();
        const double dHeight = pMovie->GetHeight();
        const double dFactorX = std::fabs(dWidth) < 1e-10 ? 1.0 : image.dWidth / dWidth;
        const double dFactorY = std::fabs(dHeight) < 1e-10 ? 1.0 : image.dHeight / dHeight;
        image.pFill->GetMatrix()->SetScales(image.dScaleX * dFactorX, image.dScaleY * dFactorY);
    }
}

void CImagePropertiesDialog::OnImageChanged(bool bRepaint)
{
    m_bChanged = true;
    if (!bRepaint)
    {
        return;
    }
    RepaintPreviews();
    if (!m_bPreviewOnStage)
    {
        return;
    }
    for (SImage& image : m_aImages)
    {
        CopyIntoMovie(image, true);
    }
    if (m_pDoc)
    {
        m_pDoc->OnModified();
    }
}

void CImagePropertiesDialog::SetPreviewOnStage(bool bOn)
{
    m_bPreviewOnStage = bOn;
    m_pPreviewOnStage->setChecked(bOn);
    Profile::WriteInt(kProfileSection, kProfilePreview, bOn ? 1 : 0);
    for (SImage& image : m_aImages)
    {
        CopyIntoMovie(image, bOn);
    }
    if (m_pDoc)
    {
        m_pDoc->UpdatePanels();
    }
}

void CImagePropertiesDialog::OnReset()
{
    bool bReset = false;
    for (SImage& image : m_aImages)
    {
        if (image.working)
        {
            image.working->ResetAdjustments();
            bReset = true;
        }
    }
    if (!bReset)
    {
        return;
    }
    OnImageChanged(true);
    UpdateAllPages(false);
    if (m_bPreviewOnStage && m_pDoc)
    {
        m_pDoc->UpdatePanels();
    }
}

void CImagePropertiesDialog::OnUpdateOriginal()
{
    std::unique_ptr<CDocUpdateScope> pScope;
    bool bFirst = true;
    for (SImage& image : m_aImages)
    {
        CBitsJPEG* pWorking = image.working.Get();
        if (!pWorking)
        {
            continue;
        }
        if (bFirst && BzMessageBox(IDS_IMAGE_UPDATE_ORIGINAL_QUESTION, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        {
            return;
        }
        const int nQuality = pWorking->GetQuality();
        pWorking->BakeAdjustments();
        pWorking->ResetAdjustments();
        pWorking->SetQuality(nQuality);
        m_bChanged = true;
        if (bFirst)
        {
            if (m_pDoc)
            {
                pScope = std::make_unique<CDocUpdateScope>(m_pDoc);
            }
            CXTree::InvalidateAllTreesExceptOutline();
            RepaintPreviews();
            bFirst = false;
        }
        pWorking->DropExportData();
    }
    UpdateAllPages(false);
}

bool CImagePropertiesDialog::LoadSourceFile(const QString& strPath, bool bWarn, int nFileType)
{
    CBitsCore* pFirst = GetFirstWorkingCopy();
    if (pFirst && strPath == pFirst->GetSourceName())
    {
        return false;
    }
    QString strFile = strPath;
    if (QFileInfo(strFile).suffix().isEmpty())
    {
        strFile += ExtensionOfFileType(nFileType);
    }
    BitmapHandle hLoaded(new CBitsJPEG(m_pDoc));
    if (QFileInfo(strFile).suffix().isEmpty() || !QFileInfo(strFile).isFile() ||
        !hLoaded->LoadFromFile(strFile))
    {
        if (bWarn)
        {
            WarnUnreadable(hLoaded->GetLoadError());
        }
        return false;
    }
    if (const BitsObjHandle& hPixels = hLoaded->GetPixelsHandle())
    {
        hPixels->WarnJpegRecompression();
        for (SImage& image : m_aImages)
        {
            if (image.working)
            {
                auto* pCopy = new CBitsObj;
                pCopy->CopyFrom(*hPixels.Get());
                image.working->SetPixelsHandle(BitsObjHandle(pCopy));
            }
        }
    }
    UpdateAllPages(false);
    OnImageChanged(true);
    return true;
}

void CImagePropertiesDialog::OnOpenImage()
{
    // The prompt remembers its folder with the shape page's Open Image.
    CFileDialogEx dialog(true, QString(), QString(),
                         CFileDialogEx::ConvertFilter(LoadResString(IDS_SHAPE_IMAGE_FILTER)), this);
    dialog.SetTitle(LoadResString(IDS_SHAPE_OPEN_IMAGE_TITLE));
    dialog.SetStateId(FILE_STATE_IMAGE);
    if (dialog.DoModal() == QDialog::Accepted)
    {
        const QStringList aFilters = dialog.GetDialog()->nameFilters();
        LoadSourceFile(dialog.GetPathName(), true,
                       int(aFilters.indexOf(dialog.GetDialog()->selectedNameFilter())) + 1);
    }
}

void CImagePropertiesDialog::OnSourceEdited()
{
    const QString strText = m_pSource->text().trimmed();
    if (strText == m_strSource)
    {
        return;
    }
    if (strText.isEmpty() || !LoadSourceFile(strText, true))
    {
        m_pSource->setText(m_strSource);
        return;
    }
    m_strSource = strText;
}

void CImagePropertiesDialog::OnReload()
{
    bool bUnreadable = false;
    QString strDamaged; // why the last file that could be opened gave no picture
    {
        std::unique_ptr<CDocUpdateScope> pScope =
            m_pDoc ? std::make_unique<CDocUpdateScope>(m_pDoc) : nullptr;
        CWaitCursor wait;
        for (size_t i = 0; i < m_aImages.size(); ++i)
        {
            CBitsJPEG* pWorking = m_aImages[i].working.Get();
            if (!pWorking)
            {
                continue;
            }
            BitsObjHandle hPixels = pWorking->ResetCachesAndGetPixels();
            const QString strSource = pWorking->GetSourceName();
            bUnreadable = strSource.isEmpty() || !QFileInfo(strSource).isReadable();
            if (!hPixels || bUnreadable)
            {
                continue;
            }
            const uint32_t nOrigin = hPixels->GetSourceIdentity();
            // The file is read apart from the picture: one that no longer decodes leaves it as it was.
            BitsObjHandle hRead(new CBitsObj);
            bool bLoaded = false;
            if ((nOrigin & CBitsObj::kSourceSwf) == CBitsObj::kSourceSwf)
            {
                BitmapHandle hFresh(new CBitsJPEG(m_pDoc));
                if (hFresh->LoadFromSwfFile(strSource, int(nOrigin & 0x3FFFFFFFu)) &&
                    hFresh->GetPixelsHandle())
                {
                    hRead->CopyFrom(*hFresh->GetPixelsHandle().Get());
                    bLoaded = true;
                }
            }
            if (!bLoaded && (nOrigin & CBitsObj::kSourceFrame))
            {
                bLoaded = hRead->LoadGifFile(strSource, int(nOrigin & 0x3FFFFFFFu), nullptr);
            }
            if (!bLoaded)
            {
                bLoaded = hRead->LoadFile(strSource);
            }
            if (!bLoaded)
            {
                strDamaged = hRead->GetLoadError();
                continue;
            }
            hPixels->CopyFrom(*hRead.Get());
            hPixels->SetSourceIdentity(nOrigin);
            CXTree::InvalidateAllTreesExceptOutline();
            pWorking->DropExportData();
            if (i == 0)
            {
                RepaintPreviews();
            }
            m_bChanged = true;
            hPixels->WarnJpegRecompression();
        }
    }
    if (bUnreadable || !strDamaged.isEmpty())
    {
        WarnUnreadable(bUnreadable ? QString() : strDamaged);
    }
    UpdateAllPages(false);
}
