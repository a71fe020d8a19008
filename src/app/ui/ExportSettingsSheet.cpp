#include "app/ui/ExportSettingsSheet.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "app/ui/ExportFtpPage.h"
#include "app/ui/ExportMediaPages.h"
#include "app/ui/FtpPlugin.h"
#include "app/ui/StringIds.h"
#include "foundation/CachedOptions.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "ui/framework/controls/ClampingSpinBox.h"

namespace
{
// The page shown last, for the next sheet of this run.
int s_nLastPage = 0;

QComboBox* MakeChoice(QWidget* pParent, unsigned nItems)
{
    auto* pBox = new QComboBox(pParent);
    pBox->addItems(LoadResString(nItems).split(u'|'));
    return pBox;
}

// The range rule: a value typed beyond 0 to 100 takes the nearer bound when the field is left.
QDoubleSpinBox* MakePercent(QWidget* pParent, const char* pszName)
{
    auto* pBox = new CClampingDoubleSpinBox(pParent);
    pBox->setObjectName(QString::fromLatin1(pszName));
    pBox->setRange(0, 100);
    pBox->setDecimals(0);
    pBox->setSuffix(QStringLiteral(" %"));
    return pBox;
}
} // namespace

CExportSettingsSheet::CExportSettingsSheet(CBrivoDoc* pDoc, QWidget* pParent, int nPage, bool bFtpPage,
                                           bool bBeforeExport)
    : QDialog(pParent)
    , m_pDoc(pDoc)
    , m_bBeforeExport(bBeforeExport)
{
    setObjectName(QStringLiteral("ExportSettingsDialog"));
    setWindowTitle(LoadResString(IDS_EXPORT_SETTINGS_TITLE));
    CDocObj* pMovie = pDoc ? pDoc->GetDocObj() : nullptr;
    m_settings = SExportSheetSettings::FromMovie(pMovie);

    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setMaximumWidth(160);
    m_pPages = new QStackedWidget(this);
    m_pHtmlPage = new CExportHtmlPage(&m_settings.html, pMovie, this);
    auto* pAvi = new CExportAviPage(&m_settings.avi, this);
    auto* pGif = new CExportGifPage(&m_settings.gif, this);
    auto* pPng = new CExportPicturePage(&m_settings.png, this);
    auto* pSoundtrack = new CExportSoundtrackPage(&m_settings.soundtrack, pMovie, this);
    struct SPage
    {
        int nIndex;
        unsigned nTitle;
        QWidget* pPage;
    };
    if (bFtpPage || CFtpPlugin::Get().IsBound())
    {
        m_pFtpPage = new CExportFtpPage(&m_settings.aFtpUploads, this);
    }
    const SPage aPages[] = {
        {PAGE_SWF, IDS_EXPORT_PAGE_SWF, MakeSwfPage()},
        {PAGE_SCRIPT, IDS_EXPORT_PAGE_SCRIPT, MakeScriptPage()},
        {PAGE_HTML, IDS_EXPORT_PAGE_HTML, m_pHtmlPage},
        {PAGE_AVI, IDS_EXPORT_PAGE_AVI, pAvi},
        {PAGE_GIF, IDS_EXPORT_PAGE_GIF, pGif},
        {PAGE_PNG, IDS_EXPORT_PAGE_PNG, pPng},
        {PAGE_SOUNDTRACK, IDS_EXPORT_PAGE_SOUNDTRACK, pSoundtrack},
        {PAGE_FTP, IDS_EXPORT_PAGE_FTP, m_pFtpPage},
    };
    for (const SPage& page : aPages)
    {
        if (!page.pPage)
        {
            continue;
        }
        auto* pItem = new QTreeWidgetItem(QStringList(LoadResString(page.nTitle)));
        m_pTree->addTopLevelItem(pItem);
        page.pPage->setObjectName(QStringLiteral("ExportPage%1").arg(page.nIndex));
        m_pPages->addWidget(page.pPage);
        m_aPageIndices.push_back(page.nIndex);
    }
    m_pHtmlPage->Load();
    pAvi->Load();
    pGif->Load();
    pPng->Load();
    pSoundtrack->Load();
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this]
            {
                const int nRow = m_pTree->indexOfTopLevelItem(m_pTree->currentItem());
                if (nRow >= 0)
                {
                    SetCurrentPage(m_aPageIndices[size_t(nRow)]);
                }
            });
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pBody = new QHBoxLayout;
    pBody->addWidget(m_pTree);
    pBody->addWidget(m_pPages, 1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pBody);
    auto* pFoot = new QHBoxLayout;
    if (m_bBeforeExport)
    {
        m_pDontShowAgain = new QCheckBox(LoadResString(IDS_EXPORT_DONT_SHOW_AGAIN), this);
        m_pDontShowAgain->setObjectName(QStringLiteral("DontShowOnExport"));
        m_pDontShowAgain->setChecked(GetOption(OPT_SHOW_EXPORT_SETTINGS) == 0);
        pFoot->addWidget(m_pDontShowAgain, 1);
    }
    pFoot->addWidget(pButtons);
    pLayout->addLayout(pFoot);

    // A sheet that an export skips is never shown: the page used last stays as it was.
    const int nLastPage = s_nLastPage;
    if (nPage >= 0)
    {
        s_nLastPage = nPage;
    }
    SetCurrentPage(s_nLastPage >= 0 && s_nLastPage < m_pPages->count() ? s_nLastPage : PAGE_SWF);
    if (IsSkipped())
    {
        s_nLastPage = nLastPage;
    }
    setMinimumSize(620, 440);
    LoadControls();
}

void CExportSettingsSheet::AddCheck(QFormLayout* pForm, const char* pszName, unsigned nText, bool* pValue,
                                    int nMinVersion, int nMaxVersion)
{
    auto* pBox = new QCheckBox(LoadResString(nText), pForm->parentWidget());
    pBox->setObjectName(QString::fromLatin1(pszName));
    pForm->addRow(pBox);
    m_aChecks.push_back({pBox, pValue, nMinVersion, nMaxVersion});
    connect(pBox, &QCheckBox::toggled, this, [this] { ReadControls(); });
}

QWidget* CExportSettingsSheet::MakeSwfPage()
{
    auto* pPage = new QWidget(this);
    auto* pForm = new QFormLayout(pPage);
    m_pSwfVersion = MakeChoice(pPage, IDS_SWF_VERSIONS);
    pForm->addRow(LoadResString(IDS_SWF_VERSION_LABEL), m_pSwfVersion);
    AddCheck(pForm, "OffsetForMovieClip", IDS_SWF_OFFSET_FOR_CLIP, &m_swf.bOffsetForMovieClip);
    AddCheck(pForm, "ImportTextAsText", IDS_SWF_IMPORT_TEXT_AS_TEXT, &m_swf.bImportTextAsText);
    AddCheck(pForm, "RemoveOffStage", IDS_SWF_REMOVE_OFF_STAGE, &m_swf.bRemoveOffStage);
    AddCheck(pForm, "MaskOffStage", IDS_SWF_MASK_OFF_STAGE, &m_swf.bMaskOffStage);
    AddCheck(pForm, "CompressSwf", IDS_SWF_COMPRESS, &m_swf.bCompress, 6);
    m_pImageQuality = MakePercent(pPage, "ImageQuality");
    m_pImageResolution = MakePercent(pPage, "ImageResolution");
    m_pShapeQuality = MakePercent(pPage, "ShapeQuality");
    pForm->addRow(LoadResString(IDS_SWF_IMAGE_QUALITY), m_pImageQuality);
    pForm->addRow(LoadResString(IDS_SWF_IMAGE_RESOLUTION), m_pImageResolution);
    pForm->addRow(LoadResString(IDS_SWF_SHAPE_QUALITY), m_pShapeQuality);
    m_pPreload = MakeChoice(pPage, IDS_SWF_PRELOAD_CHOICES);
    m_pShareFonts = MakeChoice(pPage, IDS_SWF_SHARE_FONTS_CHOICES);
    m_pTextDefinedAs = MakeChoice(pPage, IDS_SWF_TEXT_DEFINED_CHOICES);
    m_pTextEffectsUse = MakeChoice(pPage, IDS_SWF_TEXT_EFFECTS_CHOICES);
    pForm->addRow(LoadResString(IDS_SWF_PRELOAD), m_pPreload);
    pForm->addRow(LoadResString(IDS_SWF_SHARE_FONTS), m_pShareFonts);
    pForm->addRow(LoadResString(IDS_SWF_TEXT_DEFINED), m_pTextDefinedAs);
    pForm->addRow(LoadResString(IDS_SWF_TEXT_EFFECTS), m_pTextEffectsUse);
    for (QComboBox* pBox : {m_pSwfVersion, m_pPreload, m_pShareFonts, m_pTextDefinedAs, m_pTextEffectsUse})
    {
        connect(pBox, &QComboBox::currentIndexChanged, this,
                [this, pBox]
                {
                    // Both pages show one version.
                    if (pBox == m_pSwfVersion && !m_bLoading)
                    {
                        m_script.nVersionIndex = m_swf.nVersionIndex = pBox->currentIndex();
                    }
                    ReadControls();
                });
    }
    for (QDoubleSpinBox* pBox : {m_pImageQuality, m_pImageResolution, m_pShapeQuality})
    {
        connect(pBox, &QDoubleSpinBox::valueChanged, this, [this] { ReadControls(); });
    }
    return pPage;
}

QWidget* CExportSettingsSheet::MakeScriptPage()
{
    auto* pPage = new QWidget(this);
    auto* pForm = new QFormLayout(pPage);
    m_pScriptVersion = MakeChoice(pPage, IDS_SWF_VERSIONS);
    pForm->addRow(LoadResString(IDS_SWF_VERSION_LABEL), m_pScriptVersion);
    connect(m_pScriptVersion, &QComboBox::currentIndexChanged, this,
            [this]
            {
                if (!m_bLoading)
                {
                    m_script.nVersionIndex = m_swf.nVersionIndex = m_pScriptVersion->currentIndex();
                }
                ReadControls();
            });
    AddCheck(pForm, "PhysicsProperties", IDS_SCRIPT_PHYSICS, &m_script.bPhysicsProperties);
    AddCheck(pForm, "IncludeTracing", IDS_SCRIPT_TRACING, &m_script.bIncludeTracing);
    AddCheck(pForm, "GlobalMouseProperties", IDS_SCRIPT_GLOBAL_MOUSE, &m_script.bGlobalMouseProperties, 4, 4);
    AddCheck(pForm, "SharedMathLibrary", IDS_SCRIPT_SHARED_MATH, &m_script.bSharedMathLibrary, 4, 4);
    AddCheck(pForm, "RotateShrinkFix", IDS_SCRIPT_ROTATE_SHRINK, &m_script.bRotateShrinkFix, 4, 4);
    AddCheck(pForm, "ExposeSwf6Properties", IDS_SCRIPT_EXPOSE_SWF6, &m_script.bExposeSwf6Properties, 6);
    m_pClassPerformance = MakeChoice(pPage, IDS_SCRIPT_CLASS_CHOICES);
    m_pClassPerformance->setObjectName(QStringLiteral("ClassPerformance"));
    pForm->addRow(LoadResString(IDS_SCRIPT_CLASS_PERFORMANCE), m_pClassPerformance);
    connect(m_pClassPerformance, &QComboBox::currentIndexChanged, this, [this] { ReadControls(); });
    AddCheck(pForm, "SceneNavigationWhenLoaded", IDS_SCRIPT_SCENE_NAVIGATION,
             &m_script.bSceneNavigationWhenLoaded, 7);
    return pPage;
}

void CExportSettingsSheet::LoadControls()
{
    m_bLoading = true;
    m_pSwfVersion->setCurrentIndex(m_swf.nVersionIndex);
    m_pScriptVersion->setCurrentIndex(m_script.nVersionIndex);
    for (const SCheck& c : m_aChecks)
    {
        c.pBox->setChecked(*c.pValue);
    }
    m_pImageQuality->setValue(m_swf.dImageQuality);
    m_pImageResolution->setValue(m_swf.dImageResolution);
    m_pShapeQuality->setValue(m_swf.dShapeQuality);
    m_pPreload->setCurrentIndex(m_swf.nPreloadContent);
    m_pShareFonts->setCurrentIndex(m_swf.nShareFonts);
    m_pTextDefinedAs->setCurrentIndex(m_swf.nTextDefinedAs);
    m_pTextEffectsUse->setCurrentIndex(m_swf.nTextEffectsUse);
    m_pClassPerformance->setCurrentIndex(m_script.nClassPerformanceMode);
    m_bLoading = false;
    UpdateEnabling();
}

void CExportSettingsSheet::ReadControls()
{
    if (m_bLoading)
    {
        return;
    }
    for (const SCheck& c : m_aChecks)
    {
        *c.pValue = c.pBox->isChecked();
    }
    // A choice box without a choice keeps the value it was given.
    auto read = [](QComboBox* pBox, int& nValue)
    {
        if (pBox->currentIndex() >= 0)
        {
            nValue = pBox->currentIndex();
        }
    };
    read(m_pPreload, m_swf.nPreloadContent);
    read(m_pShareFonts, m_swf.nShareFonts);
    read(m_pTextDefinedAs, m_swf.nTextDefinedAs);
    read(m_pTextEffectsUse, m_swf.nTextEffectsUse);
    read(m_pClassPerformance, m_script.nClassPerformanceMode);
    m_swf.dImageQuality = m_pImageQuality->value();
    m_swf.dImageResolution = m_pImageResolution->value();
    m_swf.dShapeQuality = m_pShapeQuality->value();
    // The other page shows the version chosen on this one.
    {
        const CScopedFlag guard(m_bLoading);
        m_pSwfVersion->setCurrentIndex(m_swf.nVersionIndex);
        m_pScriptVersion->setCurrentIndex(m_script.nVersionIndex);
    }
    UpdateEnabling();
}

void CExportSettingsSheet::UpdateEnabling()
{
    const int nVersion = m_swf.nVersionIndex + 4;
    for (const SCheck& c : m_aChecks)
    {
        c.pBox->setEnabled(nVersion >= c.nMinVersion && nVersion <= c.nMaxVersion);
    }
    m_pClassPerformance->setEnabled(nVersion >= 6);
    if (auto* pForm = qobject_cast<QFormLayout*>(m_pClassPerformance->parentWidget()->layout()))
    {
        if (QWidget* pLabel = pForm->labelForField(m_pClassPerformance))
        {
            pLabel->setEnabled(nVersion >= 6);
        }
    }
}

bool CExportSettingsSheet::IsSkipped() const
{
    return m_bBeforeExport && GetOption(OPT_SHOW_EXPORT_SETTINGS) == 0;
}

int CExportSettingsSheet::exec()
{
    if (IsSkipped())
    {
        return Accepted;
    }
    if (!m_pDoc)
    {
        return Rejected;
    }
    const int nResult = QDialog::exec();
    if (m_pDontShowAgain)
    {
        // Kept whichever button closed the sheet.
        SetOption(OPT_SHOW_EXPORT_SETTINGS, m_pDontShowAgain->isChecked() ? 0 : 1);
    }
    return nResult;
}

void CExportSettingsSheet::accept()
{
    ReadControls();
    m_pHtmlPage->CommitSwfFileName();
    m_pHtmlPage->CommitParameters();
    if (m_pFtpPage)
    {
        m_pFtpPage->GetList()->FinishInPlaceEdit();
        m_pFtpPage->ReadControls();
    }
    m_swf.FinishOk();
    m_script.FinishOk();
    RememberPictureChoices();
    if (m_pDoc)
    {
        ApplyExportSettings(m_pDoc->GetDocObj(), m_settings);
    }
    QDialog::accept();
}

void CExportSettingsSheet::RememberPictureChoices() const
{
    struct SChoices
    {
        int nPage;
        const SPictureExportSettings& picture;
        EOption nAllowFrameRate;
        EOption nTransparency;
    };
    const SChoices aChoices[] = {
        {PAGE_GIF, m_settings.gif.picture, OPT_GIF_ALLOW_CHANGE_FPS, OPT_GIF_EXPORT_ALPHA},
        {PAGE_PNG, m_settings.png, OPT_PNG_ALLOW_CHANGE_FPS, OPT_PNG_EXPORT_ALPHA},
        {PAGE_AVI, m_settings.avi.picture, OPT_AVI_ALLOW_CHANGE_FPS, OPT_AVI_EXPORT_ALPHA},
    };
    for (const SChoices& c : aChoices)
    {
        if ((m_nShownPages & (1u << c.nPage)) == 0)
        {
            continue;
        }
        SetOption(c.nAllowFrameRate, c.picture.bAllowFrameRateChange ? 1 : 0);
        SetOption(c.nTransparency, c.picture.bTransparent ? 1 : 0);
    }
    if ((m_nShownPages & (1u << PAGE_AVI)) != 0)
    {
        SetOption(OPT_AVI_EXPORT_AUDIO, m_settings.avi.bExportAudio ? 1 : 0);
    }
}

QComboBox* CExportSettingsSheet::GetVersionBox(int nPage) const
{
    return nPage == PAGE_SCRIPT ? m_pScriptVersion : m_pSwfVersion;
}

QCheckBox* CExportSettingsSheet::FindCheckBox(const QString& strObjectName) const
{
    return findChild<QCheckBox*>(strObjectName);
}

int CExportSettingsSheet::GetCurrentPage() const
{
    const int nRow = m_pPages->currentIndex();
    return nRow >= 0 ? m_aPageIndices[size_t(nRow)] : -1;
}

void CExportSettingsSheet::SetCurrentPage(int nPage)
{
    const auto it = std::find(m_aPageIndices.begin(), m_aPageIndices.end(), nPage);
    if (it == m_aPageIndices.end())
    {
        return;
    }
    const int nRow = int(it - m_aPageIndices.begin());
    m_pPages->setCurrentIndex(nRow);
    m_nShownPages |= 1u << nPage;
    s_nLastPage = nPage;
    if (m_pTree->currentItem() != m_pTree->topLevelItem(nRow))
    {
        m_pTree->setCurrentItem(m_pTree->topLevelItem(nRow));
    }
}
