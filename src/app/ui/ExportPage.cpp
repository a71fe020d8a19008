#include "app/ui/ExportPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/BrivoDoc.h"
#include "app/ui/ExportSettingsSheet.h"
#include "app/ui/StringIds.h"
#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/placement/TransformValues.h"
#include "shapes/object/GraphicObj.h"
#include "text/TextObj.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
// The undo kinds of the steps: the whole container, or one object.
constexpr int kKindContainer = 0;
constexpr int kKindObject = 4;
// The stored scene reductions by index.
constexpr int kImageResolution = 0, kShapeQuality = 1, kImageQuality = 2;

// The first line of a two-line string ("long\nshort").
QString FirstLine(unsigned nId)
{
    return LoadResString(nId).section(u'\n', 0, 0);
}

// The shape quality of an object that has one: a text's or a shape's own; 100 for the others.
double OwnShapeQuality(CSymbolObj& object)
{
    if (auto* pText = dynamic_cast<CTextObj*>(&object))
    {
        return pText->GetShapeQuality();
    }
    if (auto* pShape = dynamic_cast<CGraphicObj*>(&object))
    {
        return pShape->GetShapeQuality();
    }
    return 100;
}
} // namespace

// ---- The values ----

void SExportPanelValues::ReadObject(CSymbolObj& object)
{
    bUsesPhysics = object.GetUsesPhysics();
    nPreload = object.GetPreloadMode();
    dShapeQuality = OwnShapeQuality(object);
    if (auto* pText = dynamic_cast<CTextObj*>(&object))
    {
        nShareFonts = pText->GetFontSharing();
        nTextDefinedAs = pText->GetExportAs();
    }
}

void SExportPanelValues::ReadScene(CSceneObj& scene)
{
    nPreload = scene.GetPreloadMode();
    nShareFonts = scene.GetFontSharing();
    nTextDefinedAs = scene.GetTextDefinedAs();
    dImageQuality = 100 - scene.GetReduction(kImageQuality);
    dShapeQuality = 100 - scene.GetReduction(kShapeQuality);
    dImageResolution = 100 - scene.GetReduction(kImageResolution);
}

bool SExportPanelValues::WriteObject(CSymbolObj& object, bool bUndo) const
{
    if (!object.GetParentSymbol())
    {
        return false;
    }
    // The object's own values before the write: every sibling is compared with these.
    SExportPanelValues shown;
    shown.ReadObject(object);
    const bool bText = dynamic_cast<CTextObj*>(&object) != nullptr;
    const bool bShape = dynamic_cast<CGraphicObj*>(&object) != nullptr;
    const bool bPlacement = nPreload != shown.nPreload || bUsesPhysics != shown.bUsesPhysics;
    const bool bTextChanged =
        bText && (nShareFonts != shown.nShareFonts || nTextDefinedAs != shown.nTextDefinedAs ||
                  dShapeQuality != shown.dShapeQuality);
    const bool bShapeChanged = bShape && dShapeQuality != shown.dShapeQuality;
    if (!bPlacement && !bTextChanged && !bShapeChanged)
    {
        return false;
    }
    CDocUpdateScope scope(object.GetDocObj());
    CWaitCursor wait;
    if (bUndo)
    {
        CBrivoObj* pContainer = object.GetParent();
        if (pContainer && pContainer->GetChildCount() > 1)
        {
            pContainer->AnnounceChange(LoadResString(IDS_UNDO_EXPORT_WITHIN) + pContainer->GetInstanceName(),
                                       false, kKindContainer);
        }
        else
        {
            object.AnnounceChange(LoadResString(IDS_UNDO_EXPORT_FOR) + object.GetInstanceName(), false,
                                  kKindObject);
        }
    }
    // Only what the user changed against the object shown goes to its selected siblings.
    for (CSymbolObj* z : CollectTransformTargets(object))
    {
        if (bPlacement)
        {
            if (nPreload != shown.nPreload)
            {
                z->SetPreloadMode(nPreload);
            }
            if (bUsesPhysics != shown.bUsesPhysics)
            {
                z->SetUsesPhysics(bUsesPhysics);
            }
        }
        if (auto* pChildText = dynamic_cast<CTextObj*>(z))
        {
            if (!bTextChanged && !bShapeChanged)
            {
                continue;
            }
            if (bTextChanged && nTextDefinedAs != shown.nTextDefinedAs)
            {
                pChildText->SetExportAs(nTextDefinedAs);
            }
            if (bTextChanged && nShareFonts != shown.nShareFonts)
            {
                pChildText->SetFontSharing(nShareFonts);
            }
            if (dShapeQuality != shown.dShapeQuality)
            {
                pChildText->SetShapeQuality(dShapeQuality);
            }
        }
        else if (auto* pChildShape = dynamic_cast<CGraphicObj*>(z);
                 pChildShape && (bTextChanged || bShapeChanged) && dShapeQuality != shown.dShapeQuality)
        {
            pChildShape->SetShapeQuality(dShapeQuality);
        }
    }
    return true;
}

bool SExportPanelValues::WriteScene(CSceneObj& scene, bool bUndo) const
{
    SExportPanelValues stored;
    stored.ReadScene(scene);
    if (nPreload == stored.nPreload && nShareFonts == stored.nShareFonts &&
        nTextDefinedAs == stored.nTextDefinedAs && dImageQuality == stored.dImageQuality &&
        dShapeQuality == stored.dShapeQuality && dImageResolution == stored.dImageResolution)
    {
        return false;
    }
    CDocUpdateScope scope(scene.GetDocObj());
    CWaitCursor wait;
    if (bUndo)
    {
        scene.AnnounceChange(LoadResString(IDS_UNDO_EXPORT_FOR_SCENE) + scene.GetInstanceName(), false,
                             kKindObject);
    }
    scene.SetPreloadMode(nPreload);
    scene.SetFontSharing(nShareFonts);
    scene.SetTextDefinedAs(nTextDefinedAs);
    scene.SetReduction(kImageQuality, 100 - dImageQuality);
    scene.SetReduction(kImageResolution, 100 - dImageResolution);
    scene.SetReduction(kShapeQuality, 100 - dShapeQuality);
    // The shapes draw again with the new reductions.
    scene.InvalidateView();
    return true;
}

// ---- The panel ----

CExportPage::CExportPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CExportPage"));
}

CExportPage::~CExportPage() = default;

QString CExportPage::GetTitle() const
{
    return LoadResString(IDS_EXPORT_PANEL_TITLE);
}

void CExportPage::OnInitDialog()
{
    QWidget* pDialog = GetDialog();
    auto* pGrid = new QGridLayout(pDialog);
    pGrid->setContentsMargins(4, 4, 4, 4);
    pGrid->setSpacing(2);
    m_pTitle = new QLabel(pDialog);
    SetControlId(m_pTitle, 1659);
    pGrid->addWidget(m_pTitle, 0, 0, 1, 3);
    int nRow = 1;
    auto menu = [&](int nId, unsigned nLabel, std::vector<QWidget*>& aRow)
    {
        auto* pLabel = new QLabel(LoadResString(nLabel), pDialog);
        auto* pButton = new CComboboxButton(true, pDialog);
        SetControlId(pButton, nId);
        CApplyTriggers::SetOwnHandler(pButton);
        connect(pButton, &CFlatButton::Command, this,
                [this](int, int nCode)
                {
                    if (nCode == CBN_SELENDOK)
                    {
                        SendApplyMessage();
                    }
                });
        pGrid->addWidget(pLabel, nRow, 0);
        pGrid->addWidget(pButton, nRow++, 1, 1, 2);
        aRow.insert(aRow.end(), {pLabel, pButton});
        return pButton;
    };
    auto percent = [&](int nId, unsigned nLabel, std::vector<QWidget*>& aRow)
    {
        auto* pLabel = new QLabel(LoadResString(nLabel), pDialog);
        auto* pEdit = new QLineEdit(pDialog);
        SetControlId(pEdit, nId);
        auto* pSign = new QLabel(QStringLiteral("%"), pDialog);
        pGrid->addWidget(pLabel, nRow, 0);
        pGrid->addWidget(pEdit, nRow, 1);
        pGrid->addWidget(pSign, nRow++, 2);
        aRow.insert(aRow.end(), {pLabel, pEdit, pSign});
        return pEdit;
    };
    m_pPreload = menu(2139, IDS_EXPORT_PRELOAD_LABEL, m_aPreloadRow);
    m_pShareFonts = menu(2089, IDS_EXPORT_SHARE_FONTS_LABEL, m_aFontRows);
    m_pTextAs = menu(2607, IDS_EXPORT_TEXT_AS_LABEL, m_aFontRows);
    m_pImageQuality = percent(1842, IDS_EXPORT_IMAGE_QUALITY_LABEL, m_aImageRows);
    m_pShapeQuality = percent(2354, IDS_EXPORT_SHAPE_QUALITY_LABEL, m_aShapeRow);
    m_pImageResolution = percent(1847, IDS_EXPORT_IMAGE_RESOLUTION_LABEL, m_aImageRows);
    m_pPhysics = new QCheckBox(LoadResString(IDS_EXPORT_USES_PHYSICS), pDialog);
    SetControlId(m_pPhysics, 2106);
    pGrid->addWidget(m_pPhysics, nRow++, 0, 1, 3);
    m_pSettings = new CFlatButton(pDialog, LoadResString(IDS_EXPORT_SETTINGS_FOR_MOVIE));
    SetControlId(m_pSettings, 1654);
    CApplyTriggers::SetOwnHandler(m_pSettings);
    connect(m_pSettings, &CFlatButton::Command, this, [this](int, int) { OnExportSettings(); });
    pGrid->addWidget(m_pSettings, nRow++, 0, 1, 3);
    pGrid->setRowStretch(nRow, 1);
    pGrid->setColumnStretch(1, 1);
    FillMenus(false);
}

void CExportPage::FillMenus(bool bObjectMode)
{
    // The menus differ only in their last item, which defers to the scene or to the movie.
    const std::pair<CComboboxButton*, unsigned> aMenus[] = {
        {m_pPreload, bObjectMode ? IDS_EXPORT_PRELOAD_OBJECT : IDS_EXPORT_PRELOAD_SCENE},
        {m_pShareFonts, bObjectMode ? IDS_EXPORT_SHARE_FONTS_OBJECT : IDS_EXPORT_SHARE_FONTS_SCENE},
        {m_pTextAs, bObjectMode ? IDS_EXPORT_TEXT_AS_OBJECT : IDS_EXPORT_TEXT_AS_SCENE}};
    for (const auto& [pButton, nItems] : aMenus)
    {
        pButton->ResetMenu();
        for (const QString& str : LoadResString(nItems).split(u'|'))
        {
            pButton->AddItem(str);
        }
    }
    m_bMenusForObject = bObjectMode;
}

CSymbolObj* CExportPage::GetTargetObject() const
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc || !pDoc->GetFirstSelectedChild())
    {
        return nullptr;
    }
    CSymbolObj* p = AsSymbol(GetCurrentSymbol());
    return p && !p->IsScene() ? p : nullptr;
}

CSceneObj* CExportPage::GetTargetScene() const
{
    return dynamic_cast<CSceneObj*>(GetCurrentScene());
}

QString CExportPage::GetTitleText() const
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc || !pDoc->GetFirstSelectedChild())
    {
        return {};
    }
    if (CSymbolObj* pObject = GetTargetObject())
    {
        if (pObject->GetParent() && pObject->GetParent()->HasMultipleSelection())
        {
            return LoadResString(IDS_EXPORT_PANEL_SELECTION);
        }
        const QString strName = pObject->GetInstanceName();
        return strName.isEmpty() ? FirstLine(IDS_EXPORT_PANEL_OBJECT) : strName;
    }
    CSceneObj* pScene = GetTargetScene();
    const QString strName = pScene ? pScene->GetInstanceName() : QString();
    return strName.isEmpty() ? FirstLine(IDS_EXPORT_PANEL_SCENE) : strName;
}

void CExportPage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered() || !m_pPreload)
    {
        return;
    }
    CSymbolObj* pObject = GetTargetObject();
    m_bObjectMode = pObject != nullptr;
    if (pObject)
    {
        m_values.ReadObject(*pObject);
    }
    else if (CSceneObj* pScene = GetTargetScene())
    {
        m_values.ReadScene(*pScene);
    }
    else
    {
        // No scene: the defaults stand in.
        const SExportPanelValues defaults;
        const double dImage = m_values.dImageQuality, dResolution = m_values.dImageResolution;
        m_values = defaults;
        m_values.dImageQuality = dImage;
        m_values.dImageResolution = dResolution;
    }
    if (m_bMenusForObject != m_bObjectMode)
    {
        FillMenus(m_bObjectMode);
    }
    LoadControls();
    UpdateControlStates();
}

void CExportPage::LoadControls()
{
    m_pTitle->setText(GetTitleText());
    m_pPreload->SetCurSel(m_values.nPreload);
    m_pShareFonts->SetCurSel(m_values.nShareFonts);
    m_pTextAs->SetCurSel(m_values.nTextDefinedAs);
    m_pImageQuality->setText(QString::number(m_values.dImageQuality));
    m_pShapeQuality->setText(QString::number(m_values.dShapeQuality));
    m_pImageResolution->setText(QString::number(m_values.dImageResolution));
    m_pPhysics->setChecked(m_values.bUsesPhysics);
}

bool CExportPage::ReadControls()
{
    // A field that holds no number keeps the value it showed.
    auto number = [](QLineEdit* pEdit, double& dValue)
    {
        bool bOk = false;
        const double d = pEdit->text().trimmed().toDouble(&bOk);
        if (bOk)
        {
            dValue = d;
        }
    };
    m_values.nPreload = m_pPreload->GetCurSel();
    m_values.nShareFonts = m_pShareFonts->GetCurSel();
    m_values.nTextDefinedAs = m_pTextAs->GetCurSel();
    number(m_pImageQuality, m_values.dImageQuality);
    number(m_pShapeQuality, m_values.dShapeQuality);
    number(m_pImageResolution, m_values.dImageResolution);
    m_values.bUsesPhysics = m_pPhysics->isChecked();
    return true;
}

void CExportPage::UpdateControlStates()
{
    CDocObj* pDoc = GetDocObj();
    const bool bSelection = pDoc && pDoc->GetFirstSelectedChild();
    CSymbolObj* pObject = GetTargetObject();
    const bool bText = dynamic_cast<CTextObj*>(pObject) != nullptr;
    const bool bShape = dynamic_cast<CGraphicObj*>(pObject) != nullptr;
    const bool bLinked = pObject && !pObject->GetLinkageClassName().isEmpty();
    ShowChild(m_pPhysics, m_bObjectMode);
    EnableChild(m_pPhysics, pObject && !bLinked && pObject->NeedsInstance());
    const bool bShowImage = !m_bObjectMode && pDoc && pDoc->GetChildCount() > 0;
    for (QWidget* p : m_aImageRows)
    {
        ShowChild(p, bShowImage);
    }
    for (QWidget* p : m_aPreloadRow)
    {
        EnableChild(p, bSelection && !bLinked);
    }
    for (QWidget* p : m_aFontRows)
    {
        EnableChild(p, bSelection || bText);
    }
    for (QWidget* p : m_aShapeRow)
    {
        EnableChild(p, !m_bObjectMode || bText || bShape);
    }
    EnableChild(m_pSettings, pDoc && pDoc->GetChildCount() > 0);
}

void CExportPage::ApplyToSelection()
{
    if (!m_pPreload || !ReadControls())
    {
        return;
    }
    if (m_bObjectMode)
    {
        if (CSymbolObj* pObject = GetTargetObject())
        {
            m_values.WriteObject(*pObject, true);
        }
    }
    else if (CSceneObj* pScene = GetTargetScene())
    {
        m_values.WriteScene(*pScene, true);
    }
}

void CExportPage::OnExportSettings()
{
    CDocObj* pDoc = GetDocObj();
    CBrivoDoc* pMovie = GetDocument();
    if (!pDoc || !pMovie || pDoc->GetChildCount() == 0)
    {
        return;
    }
    CExportSettingsSheet sheet(pMovie, this, -1);
    sheet.exec();
}
