#include "panels/placement/ui/GuidePage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/placement/StringIds.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr double kDefaultSnapTolerance = 6;

QString FormatG(double d)
{
    return QString::asprintf("%g", d);
}
} // namespace

// ---- GridLocationButton ----

GridLocationButton::GridLocationButton(QWidget* pParent)
    : QToolButton(pParent)
{
    setPopupMode(QToolButton::InstantPopup);
    auto* pMenu = new QMenu(this);
    // Placement 0 keeps the grid under the objects, 1 draws it over them.
    pMenu->addAction(LoadResString(IDS_GRID_BELOW), this, [this] { Choose(0); });
    pMenu->addAction(LoadResString(IDS_GRID_ABOVE), this, [this] { Choose(1); });
    setMenu(pMenu);
    SetValue(0);
}

void GridLocationButton::SetValue(int n)
{
    m_nValue = n == 1 ? 1 : 0;
    setText(LoadResString(IDS_GRID_POS));
    setToolTip(LoadResString(m_nValue == 0 ? IDS_GRID_BELOW : IDS_GRID_ABOVE));
    if (menu())
    {
        for (int i = 0; i < menu()->actions().size(); ++i)
        {
            menu()->actions()[i]->setCheckable(true);
            menu()->actions()[i]->setChecked(i == m_nValue);
        }
    }
}

void GridLocationButton::Choose(int n)
{
    SetValue(n);
    Q_EMIT Chosen(m_nValue);
}

// ---- CGuidePage ----

CGuidePage::CGuidePage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CGuidePage"));
}

QString CGuidePage::GetTitle() const
{
    return LoadResString(IDS_GUIDES_PANEL);
}

void CGuidePage::OnInitDialog()
{
    BuildControls();
    DoDataExchange(false);
}

QLineEdit* CGuidePage::GetEdit(int nId) const
{
    return qobject_cast<QLineEdit*>(FindControl(GetDialog(), nId));
}

QToolButton* CGuidePage::GetToggle(int nCommand) const
{
    return qobject_cast<QToolButton*>(FindControl(GetDialog(), nCommand));
}

CColorMenuButton* CGuidePage::GetColorButton(int nId) const
{
    return dynamic_cast<CColorMenuButton*>(FindControl(GetDialog(), nId));
}

void CGuidePage::BuildControls()
{
    QWidget* pDialog = GetDialog();
    auto* pLayout = new QVBoxLayout(pDialog);
    pLayout->setContentsMargins(4, 4, 4, 4);
    // A toggle or button that runs the main frame's command; the next reload shows its state.
    const auto command = [this, pDialog](int nId, unsigned nText, bool bCheckable)
    {
        auto* p = new QToolButton(pDialog);
        SetControlId(p, nId);
        p->setText(LoadResString(nText));
        p->setCheckable(bCheckable);
        p->setAutoRaise(true);
        CApplyTriggers::SetOwnHandler(p);
        connect(p, &QToolButton::clicked, this,
                [this, p, nId, bCheckable]
                {
                    if (IPanelFrame* pFrame = GetFrame())
                    {
                        pFrame->SendCommand(nId);
                    }
                    if (bCheckable)
                    {
                        // The movie decides: the button shows its state again.
                        UpdateFromSelection();
                    }
                    Q_UNUSED(p);
                });
        return p;
    };
    const auto edit = [pDialog](int nId)
    {
        auto* p = new QLineEdit(pDialog);
        SetControlId(p, nId);
        p->setMinimumWidth(40);
        return p;
    };
    const auto color = [pDialog](int nId)
    {
        auto* p = new CColorMenuButton(true, false, pDialog);
        SetControlId(p, nId);
        return p;
    };

    auto* pGuides = new QGroupBox(LoadResString(IDS_GUIDES_GROUP), pDialog);
    auto* pGuideGrid = new QGridLayout(pGuides);
    pGuideGrid->addWidget(command(ID_SHOW_GUIDES, IDS_GUIDES_SHOW, true), 0, 0);
    pGuideGrid->addWidget(command(ID_SHOW_RULERS, IDS_GUIDES_RULER, true), 0, 1);
    pGuideGrid->addWidget(command(ID_SNAP_TO_GUIDES, IDS_GUIDES_SNAP, true), 0, 2);
    pGuideGrid->addWidget(command(ID_LOCK_GUIDES, IDS_GUIDES_LOCK, true), 1, 0);
    pGuideGrid->addWidget(color(IDC_GUIDE_COLOR), 1, 1);
    pGuideGrid->addWidget(command(ID_CLEAR_GUIDES, IDS_GUIDES_CLEAR, false), 1, 2);
    pLayout->addWidget(pGuides);

    auto* pGrids = new QGroupBox(LoadResString(IDS_GRIDS_GROUP), pDialog);
    auto* pGridGrid = new QGridLayout(pGrids);
    pGridGrid->addWidget(command(ID_SHOW_GRID, IDS_GUIDES_SHOW, true), 0, 0);
    pGridGrid->addWidget(command(ID_SNAP_TO_GRID, IDS_GUIDES_SNAP, true), 0, 1);
    pGridGrid->addWidget(color(IDC_GRID_COLOR), 0, 2);
    pGridGrid->addWidget(new QLabel(LoadResString(IDS_GRID_H), pDialog), 1, 0);
    pGridGrid->addWidget(edit(IDC_GRID_H), 1, 1);
    pGridGrid->addWidget(new QLabel(LoadResString(IDS_GRID_V), pDialog), 2, 0);
    pGridGrid->addWidget(edit(IDC_GRID_V), 2, 1);
    m_pLocation = new GridLocationButton(pDialog);
    SetControlId(m_pLocation, IDC_GRID_LOCATION);
    CApplyTriggers::SetOwnHandler(m_pLocation);
    connect(m_pLocation, &GridLocationButton::Chosen, this, [this](int) { ApplyAndRefresh(); });
    pGridGrid->addWidget(m_pLocation, 1, 2);
    pLayout->addWidget(pGrids);

    auto* pSnap = new QGroupBox(LoadResString(IDS_SNAP_GROUP), pDialog);
    auto* pSnapGrid = new QGridLayout(pSnap);
    pSnapGrid->addWidget(new QLabel(LoadResString(IDS_SNAP_TOLERANCE), pDialog), 0, 0);
    pSnapGrid->addWidget(edit(IDC_TOLERANCE), 0, 1);
    pSnapGrid->addWidget(new QLabel(LoadResString(IDS_SNAP_PIXELS_UNIT), pDialog), 0, 2);
    auto* pPresets = new QToolButton(pDialog);
    SetControlId(pPresets, IDC_TOLERANCE_MENU);
    pPresets->setPopupMode(QToolButton::InstantPopup);
    pPresets->setArrowType(Qt::DownArrow);
    CApplyTriggers::SetOwnHandler(pPresets);
    auto* pMenu = new QMenu(pPresets);
    const struct
    {
        unsigned nText;
        int nPixels;
    } aPresets[] = {{IDS_TOLERANCE_VERY_CLOSE, 1},
                    {IDS_TOLERANCE_CLOSE, 3},
                    {IDS_TOLERANCE_NORMAL, 6},
                    {IDS_TOLERANCE_DISTANT, 12},
                    {IDS_TOLERANCE_VERY_DISTANT, 24}};
    for (const auto& preset : aPresets)
    {
        const int n = preset.nPixels;
        pMenu->addAction(LoadResString(preset.nText), this, [this, n] { OnToleranceMenu(n); });
    }
    pPresets->setMenu(pMenu);
    pSnapGrid->addWidget(pPresets, 0, 3);
    auto* pPixels = command(ID_SNAP_TO_PIXELS, IDS_SNAP_TO_PIXELS, true);
    pSnapGrid->addWidget(pPixels, 1, 0, 1, 2);
    auto* pHandles = command(ID_SNAP_TO_HANDLES, IDS_SNAP_TO_HANDLES, true);
    pSnapGrid->addWidget(pHandles, 1, 2, 1, 2);
    pLayout->addWidget(pSnap);
    pLayout->addStretch(1);
}

void CGuidePage::DoDataExchange(bool bSave)
{
    QLineEdit* pH = GetEdit(IDC_GRID_H);
    QLineEdit* pV = GetEdit(IDC_GRID_V);
    QLineEdit* pTolerance = GetEdit(IDC_TOLERANCE);
    if (!pH || !pV || !pTolerance)
    {
        return;
    }
    if (bSave)
    {
        bool bOk = false;
        double d = pH->text().toDouble(&bOk);
        if (bOk)
        {
            m_spacing.x = d;
        }
        d = pV->text().toDouble(&bOk);
        if (bOk)
        {
            m_spacing.y = d;
        }
        m_strTolerance = pTolerance->text();
        m_clrGrid = GetColorButton(IDC_GRID_COLOR)->GetColor();
        m_clrGuide = GetColorButton(IDC_GUIDE_COLOR)->GetColor();
        if (m_nPlacement >= 0)
        {
            m_nPlacement = m_pLocation->GetValue();
        }
        return;
    }
    pH->setText(FormatG(m_spacing.x));
    pV->setText(FormatG(m_spacing.y));
    pTolerance->setText(m_strTolerance);
    GetColorButton(IDC_GRID_COLOR)->SetColor(m_clrGrid);
    GetColorButton(IDC_GUIDE_COLOR)->SetColor(m_clrGuide);
    m_pLocation->SetValue(m_nPlacement);
    EnableChild(m_pLocation, m_nPlacement >= 0);
}

void CGuidePage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered())
    {
        return;
    }
    CDocObj* pDoc = GetDocObj();
    if (!pDoc)
    {
        m_nPlacement = -1;
        DoDataExchange(false);
        return;
    }
    const CMovieSettings& s = pDoc->GetSettings();
    m_spacing = s.m_gridSpacing;
    m_strTolerance = FormatG(s.m_dSnapTolerance);
    m_clrGrid = s.m_clrGrid;
    m_clrGuide = s.m_clrGuide;
    m_nPlacement = s.m_nGridPosition == 1 ? 1 : 0;
    m_bLoaded = true;
    const struct
    {
        int nId;
        bool bChecked;
    } aStates[] = {
        {ID_SHOW_GRID, s.m_bShowGrid},
        {ID_SHOW_GUIDES, s.m_bShowGuides},
        {ID_LOCK_GUIDES, s.m_bLockGuides},
        {ID_SNAP_TO_GRID, s.m_bSnapToGrid},
        {ID_SNAP_TO_HANDLES, s.m_bSnapToObjectHandles},
        {ID_SNAP_TO_GUIDES, s.m_bSnapToGuides},
        {ID_SNAP_TO_PIXELS, s.m_bSnapToPixels},
    };
    for (const auto& state : aStates)
    {
        if (QToolButton* p = GetToggle(state.nId))
        {
            p->setChecked(state.bChecked);
        }
    }
    // The rulers belong to the view: the frame knows their state.
    if (QToolButton* p = GetToggle(ID_SHOW_RULERS); p && GetFrame())
    {
        p->setChecked(GetFrame()->GetCommandState(ID_SHOW_RULERS).bChecked);
    }
    DoDataExchange(false);
}

void CGuidePage::ApplyToSelection()
{
    DoDataExchange(true);
    CDocObj* pDoc = GetDocObj();
    if (!m_bLoaded || !pDoc)
    {
        return;
    }
    double dTolerance = m_strTolerance.trimmed().toDouble();
    if (dTolerance == 0)
    {
        dTolerance = kDefaultSnapTolerance;
    }
    const CMovieSettings& s = pDoc->GetSettings();
    const int nPlacement = m_nPlacement < 0 ? s.m_nGridPosition : m_nPlacement;
    if (s.m_gridSpacing == m_spacing && s.m_dSnapTolerance == dTolerance && s.m_clrGrid == m_clrGrid &&
        s.m_clrGuide == m_clrGuide && s.m_nGridPosition == nPlacement)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    pDoc->AnnounceChange(LoadResString(IDS_UNDO_CHANGE_GUIDES), false, 0);
    CMovieSettings& edit = pDoc->EditSettings();
    edit.m_gridSpacing = m_spacing;
    edit.m_dSnapTolerance = dTolerance;
    edit.m_clrGrid = CColor(m_clrGrid.GetColorRef(), 255);
    edit.m_clrGuide = CColor(m_clrGuide.GetColorRef(), 255);
    edit.m_nGridPosition = nPlacement;
    pDoc->SetModified(true);
    pDoc->UpdateViews();
}

void CGuidePage::OnToleranceMenu(int nPixels)
{
    CDocObj* pDoc = GetDocObj();
    if (!pDoc)
    {
        return;
    }
    if (pDoc->GetSettings().m_dSnapTolerance != nPixels)
    {
        // No undo step of its own, but the movie has changed and must be saved.
        pDoc->EditSettings().m_dSnapTolerance = nPixels;
        pDoc->SetModified(true);
    }
    if (QLineEdit* p = GetEdit(IDC_TOLERANCE))
    {
        p->setText(FormatG(nPixels));
    }
    ApplyAndRefresh();
}
