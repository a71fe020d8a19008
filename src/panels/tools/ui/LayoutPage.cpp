#include "panels/tools/ui/LayoutPage.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "foundation/DrawingToolsMode.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/BrivoObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/base/ui/SubDlg.h"
#include "panels/tools/StringIds.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "stage/StringIds.h"
#include "stage/ui/AutoShapeButton.h"
#include "stage/ui/BrivoTool.h"
#include "stage/ui/ToolOptionPanes.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuLetters.h"
#include "ui/framework/menus/ToolbarIcons.h"

namespace
{
constexpr int IDC_ZOOM_FACTOR = 1936;
constexpr int IDC_OPTIONS_AREA = 2091;
constexpr int kFitStageCommand = 33412;
constexpr int kFitSelectionCommand = 33410;
constexpr int kAutoZoomCommand = 33597;
constexpr int kPictureSize = 24;
constexpr int IDC_TOOLS_CAPTION = 2581;
constexpr int IDC_VIEW_CAPTION = 2582;
constexpr int kAutoShapeToolCommand = 33191;
// The view buttons in order; the last three only in the compact layout.
constexpr int kViewButtons[] = {kFitStageCommand,      kFitSelectionCommand, ID_VIEW_ZOOM_100,
                                kAutoZoomCommand,      ID_VIEW_ZOOM_IN,      ID_VIEW_ZOOM_OUT,
                                ID_WINDOW_CLOSE_WIZARD};
constexpr int kCompactViewButtons[] = {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_WINDOW_CLOSE_WIZARD};
// The view buttons of the normal layout.
constexpr int kNormalViewButtonCount = int(std::size(kViewButtons) - std::size(kCompactViewButtons));
// The tool buttons wrap into more columns when the panel is too short for two; beyond six columns the
// panel is taller than three rows of buttons in any window it can sit in.
constexpr int kMinToolColumns = 2;
constexpr int kMaxToolColumns = 6;
constexpr int kButtonSpacing = 1;

// The tool buttons in order: command, name and key letter.
struct SToolButton
{
    int nCommand;
    unsigned nName;
    unsigned nKey;
};
constexpr SToolButton kToolButtons[] = {
    {33070, IDS_SELECTION_TOOL, IDS_SELECTION_TOOL_KEY},
    {33068, IDS_SUBSELECTION_TOOL, IDS_SUBSELECTION_TOOL_KEY},
    {33069, IDS_TRANSFORM_TOOL, IDS_TRANSFORM_TOOL_KEY},
    {33052, IDS_PERSPECTIVE_TOOL, IDS_PERSPECTIVE_TOOL_KEY},
    {33103, IDS_FILL_TRANSFORM_TOOL, IDS_FILL_TRANSFORM_TOOL_KEY},
    {33062, IDS_MOTION_PATH_TOOL, IDS_MOTION_PATH_TOOL_KEY},
    {33202, IDS_LINE_TOOL, IDS_LINE_TOOL_KEY},
    {33205, IDS_PENCIL_TOOL, IDS_PENCIL_TOOL_KEY},
    {33192, IDS_PEN_TOOL, IDS_PEN_TOOL_KEY},
    {33043, IDS_TEXT_TOOL, IDS_TEXT_TOOL_KEY},
    {33196, IDS_ELLIPSE_TOOL, IDS_ELLIPSE_TOOL_KEY},
    {33206, IDS_RECTANGLE_TOOL, IDS_RECTANGLE_TOOL_KEY},
    {kAutoShapeToolCommand, 0, 0}, // the auto-shape tool: its tooltip is the command's own
    {33194, 0, 0},                 // the component tool
    {33203, IDS_KNIFE_TOOL, IDS_KNIFE_TOOL_KEY},
    {33388, IDS_HAND_TOOL, IDS_HAND_TOOL_KEY},
    {33407, IDS_ZOOM_TOOL, IDS_ZOOM_TOOL_KEY},
};
constexpr int kToolButtonCount = int(std::size(kToolButtons));

int RowsOf(int nButtons, int nColumns)
{
    return (nButtons + nColumns - 1) / nColumns;
}

// The zoom menu: command, factor and the entry's text (two thirds reads "66%", as the menu has always
// said, though the box shows the factor rounded); a zero command is a separator.
struct SZoomEntry
{
    int nCommand;
    double dFactor;
    const char* pszText;
};
const SZoomEntry kZoomEntries[] = {
    {33452, 0.1, "10%"},     {33418, 0.25, "25%"}, {33420, 1.0 / 3, "33%"}, {33422, 0.5, "50%"},
    {33424, 2.0 / 3, "66%"}, {33425, 0.75, "75%"}, {0, 0, nullptr},         {33415, 1, "100%"},
    {0, 0, nullptr},         {33416, 1.5, "150%"}, {33417, 2, "200%"},      {33419, 3, "300%"},
    {33421, 4, "400%"},      {33423, 5, "500%"},   {33451, 10, "1000%"},
};

// The zoom list answers typing as a drop-down list does: what is typed goes to the first entry whose text
// starts with it, and Return chooses that entry. A key alone never chooses an entry, as the letters that
// other menus are given would ("1" chose 100% at once, and the "0" of "800%" chose 10%): the list gets
// none (KeepMenuWithoutLetters).
class CZoomMenu : public QMenu
{
public:
    using QMenu::QMenu;

protected:
    void showEvent(QShowEvent* pEvent) override
    {
        m_strTyped.clear();
        QMenu::showEvent(pEvent);
    }

    void keyPressEvent(QKeyEvent* pEvent) override
    {
        const QString strText = pEvent->text();
        const bool bPlain = (pEvent->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
        if (strText.size() != 1 || !strText.at(0).isPrint() || strText.at(0).isSpace() || !bPlain)
        {
            m_strTyped.clear();
            QMenu::keyPressEvent(pEvent);
            return;
        }
        if (!m_sinceTyped.isValid() || m_sinceTyped.elapsed() > QApplication::keyboardInputInterval())
        {
            m_strTyped.clear();
        }
        m_sinceTyped.restart();
        m_strTyped += strText;
        QAction* pFound = nullptr;
        for (QAction* pAction : actions())
        {
            if (!pAction->isSeparator() && pAction->isEnabled() &&
                pAction->text().startsWith(m_strTyped, Qt::CaseInsensitive))
            {
                pFound = pAction;
                break;
            }
        }
        // Text that starts no entry leaves none chosen.
        setActiveAction(pFound);
        pEvent->accept();
    }

private:
    QString m_strTyped;
    QElapsedTimer m_sinceTyped;
};

// A button shows its command's picture; one without a picture shows the start of its tooltip.
void ShowPicture(QToolButton* pButton, int nCommand)
{
    const QIcon icon = GetCommandIcon(nCommand);
    if (icon.isNull())
    {
        pButton->setText(pButton->toolTip().left(3));
        return;
    }
    pButton->setIcon(icon);
    pButton->setIconSize(QSize(kPictureSize, kPictureSize));
    pButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

std::map<QString, CLayoutPage::OptionPageMaker>& OptionPages()
{
    static std::map<QString, CLayoutPage::OptionPageMaker> s_map;
    return s_map;
}
} // namespace

CLayoutPage::CLayoutPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CLayoutPage"));
    const auto pencilPane = []() -> CSubDlg* { return new CToolPencilDlg; };
    RegisterOptionPage(QStringLiteral("CPencilTool"), pencilPane);
    RegisterOptionPage(QStringLiteral("CKnifeTool"), pencilPane);
    RegisterOptionPage(QStringLiteral("CKeyframeTool"), []() -> CSubDlg* { return new CToolKeyframeDlg; });
}

CLayoutPage::~CLayoutPage() = default;

void CLayoutPage::RegisterOptionPage(const QString& strToolClass, OptionPageMaker fnMake)
{
    OptionPages()[strToolClass] = std::move(fnMake);
}

QString CLayoutPage::GetTitle() const
{
    return LoadResString(IDS_LAYOUT_PANEL);
}

void CLayoutPage::OnInitDialog()
{
    QWidget* pDialog = GetDialog();
    m_pToolsCaption = new QLabel(pDialog);
    SetControlId(m_pToolsCaption, IDC_TOOLS_CAPTION);
    for (const SToolButton& tool : kToolButtons)
    {
        auto* pAutoShape = tool.nCommand == kAutoShapeToolCommand ? new CAutoShapeButton(pDialog) : nullptr;
        QToolButton* pButton = pAutoShape ? static_cast<QToolButton*>(pAutoShape) : new QToolButton(pDialog);
        SetControlId(pButton, tool.nCommand);
        pButton->setCheckable(true);
        pButton->setAutoRaise(true);
        if (tool.nName)
        {
            const QString strName = LoadResString(tool.nName);
            pButton->setToolTip(LoadResString(IDS_TOOL_TIP_FORMAT).arg(strName, LoadResString(tool.nKey)));
            pButton->setAccessibleName(strName); // a picture alone says nothing to a screen reader
        }
        else if (pAutoShape)
        {
            pButton->setToolTip(AutoShapeToolTip(pAutoShape->GetKind()));
            pButton->setAccessibleName(pButton->toolTip().section(QLatin1Char('\n'), 0, 0));
        }
        else
        {
            pButton->setToolTip(LoadResString(unsigned(tool.nCommand)).section(QLatin1Char('\n'), 1, 1));
            pButton->setAccessibleName(pButton->toolTip());
        }
        if (pAutoShape)
        {
            // It shows its kind; the kind chosen in its chooser asks for the tool.
            connect(pAutoShape, &CAutoShapeButton::kindChosen, this,
                    [this] { OnToolButton(kAutoShapeToolCommand); });
        }
        else
        {
            ShowPicture(pButton, tool.nCommand);
        }
        // The button itself stays as the frame's command state says: a click only asks for the tool.
        connect(pButton, &QToolButton::clicked, this,
                [this, pButton, nId = tool.nCommand]
                {
                    pButton->setChecked(!pButton->isChecked());
                    OnToolButton(nId);
                });
        pButton->installEventFilter(this);
        m_aButtons[tool.nCommand] = pButton;
    }

    m_pOptionsCaption = new QLabel(LoadResString(IDS_LAYOUT_OPTIONS_CAPTION), pDialog);
    m_pOptionsCaption->hide();
    m_pOptionsArea = new QWidget(pDialog);
    SetControlId(m_pOptionsArea, IDC_OPTIONS_AREA);
    auto* pOptionsLayout = new QVBoxLayout(m_pOptionsArea);
    pOptionsLayout->setContentsMargins(0, 0, 0, 0);

    m_pViewCaption = new QLabel(pDialog);
    SetControlId(m_pViewCaption, IDC_VIEW_CAPTION);
    m_pZoomButton = new QToolButton(pDialog);
    SetControlId(m_pZoomButton, IDC_ZOOM_FACTOR);
    m_pZoomButton->setPopupMode(QToolButton::InstantPopup);
    m_pZoomButton->setToolTip(LoadResString(IDS_ZOOM_FACTOR_TIP).section(QLatin1Char('\n'), 1, 1));
    m_pZoomMenu = new CZoomMenu(m_pZoomButton);
    KeepMenuWithoutLetters(m_pZoomMenu);
    // Return in the open list chooses the entry: it is no Enter that applies the panel.
    CApplyTriggers::SetOwnHandler(m_pZoomMenu);
    for (const SZoomEntry& entry : kZoomEntries)
    {
        if (!entry.nCommand)
        {
            m_pZoomMenu->addSeparator();
            continue;
        }
        QAction* pAction = m_pZoomMenu->addAction(QString::fromLatin1(entry.pszText));
        pAction->setCheckable(true);
        pAction->setData(entry.nCommand);
        connect(pAction, &QAction::triggered, this, [this, nId = entry.nCommand] { OnZoomChosen(nId); });
    }
    m_pZoomButton->setMenu(m_pZoomMenu);
    for (const int nId : kViewButtons)
    {
        auto* pButton = new QToolButton(pDialog);
        SetControlId(pButton, nId);
        pButton->setAutoRaise(true);
        const QString strTip = LoadResString(unsigned(nId));
        pButton->setToolTip(strTip.contains(QLatin1Char('\n')) ? strTip.section(QLatin1Char('\n'), 1, 1)
                                                               : strTip);
        ShowPicture(pButton, nId);
        connect(pButton, &QToolButton::clicked, this, [this, nId] { OnToolButton(nId); });
        m_aButtons[nId] = pButton;
    }
    pDialog->installEventFilter(this);
    ArrangeControls();
}

void CLayoutPage::SetCompactLayout(bool bCompact)
{
    if (bCompact == m_bCompact)
    {
        return;
    }
    m_bCompact = bCompact;
    if (GetDialog()->layout())
    {
        ArrangeControls();
    }
}

void CLayoutPage::ArrangeControls()
{
    QWidget* pDialog = GetDialog();
    delete pDialog->layout(); // the widgets stay; only their arrangement goes
    m_pToolsCaption->setText(LoadResString(m_bCompact ? IDS_LAYOUT_TOOLS_COMPACT : IDS_LAYOUT_TOOLS_CAPTION));
    m_pViewCaption->setText(LoadResString(m_bCompact ? IDS_LAYOUT_VIEW_COMPACT : IDS_LAYOUT_VIEW_CAPTION));
    for (const SToolButton& tool : kToolButtons)
    {
        GetButton(tool.nCommand)->setVisible(!m_bCompact);
    }
    for (const int nId : kCompactViewButtons)
    {
        GetButton(nId)->setVisible(m_bCompact);
    }
    if (m_bCompact)
    {
        // One row across the top: the captions, the options, the zoom button and every view button.
        auto* pRow = new QHBoxLayout(pDialog);
        pRow->setContentsMargins(2, 2, 2, 2);
        pRow->setSpacing(2);
        pRow->addWidget(m_pToolsCaption);
        pRow->addWidget(m_pOptionsArea);
        pRow->addWidget(m_pViewCaption);
        m_pZoomButton->setMinimumWidth(m_pViewCaption->sizeHint().width() * 5 / 4);
        pRow->addWidget(m_pZoomButton);
        for (const int nId : kViewButtons)
        {
            pRow->addWidget(GetButton(nId));
        }
        pRow->addStretch(1);
        m_pOptionsCaption->hide();
        pDialog->setMinimumSize(0, 0); // the row's own height
        return;
    }
    // The tool buttons in columns (two unless the panel is too short), the options under them, the view
    // block at the bottom in as many columns.
    m_pZoomButton->setMinimumWidth(0);
    auto* pLayout = new QVBoxLayout(pDialog);
    pLayout->setContentsMargins(2, 2, 2, 2);
    pLayout->addWidget(m_pToolsCaption);
    auto* pGrid = new QGridLayout;
    pGrid->setSpacing(kButtonSpacing);
    int i = 0;
    for (const SToolButton& tool : kToolButtons)
    {
        pGrid->addWidget(GetButton(tool.nCommand), i / m_nToolColumns, i % m_nToolColumns);
        ++i;
    }
    pLayout->addLayout(pGrid);
    pLayout->addWidget(m_pOptionsCaption);
    m_pOptionsCaption->setVisible(m_pOptionPage != nullptr);
    pLayout->addWidget(m_pOptionsArea);
    pLayout->addStretch(1);
    pLayout->addWidget(m_pViewCaption);
    auto* pView = new QGridLayout;
    pView->setSpacing(kButtonSpacing);
    pView->addWidget(m_pZoomButton, 0, 0, 1, 2);
    int j = 0;
    for (const int nId : kViewButtons)
    {
        if (std::find(std::begin(kCompactViewButtons), std::end(kCompactViewButtons), nId) ==
            std::end(kCompactViewButtons))
        {
            pView->addWidget(GetButton(nId), 1 + j / m_nToolColumns, j % m_nToolColumns);
            ++j;
        }
    }
    pLayout->addLayout(pView);
    // The panel may be squeezed below the height of two columns: the columns then follow its height
    // (FitColumnsToHeight) instead of the buttons spilling over the panels beneath.
    pDialog->setMinimumSize(0, NormalHeight(kMaxToolColumns));
}

int CLayoutPage::ButtonRows(int nColumns)
{
    return RowsOf(kToolButtonCount, nColumns) + RowsOf(kNormalViewButtonCount, nColumns);
}

int CLayoutPage::NormalHeight(int nColumns) const
{
    // Everything but the button rows keeps its height whatever the columns.
    QLayout* pLayout = GetDialog()->layout();
    if (!pLayout)
    {
        return 0;
    }
    const int nRow = GetButton(kToolButtons[0].nCommand)->sizeHint().height() + kButtonSpacing;
    const int nOthers = pLayout->minimumSize().height() - ButtonRows(m_nToolColumns) * nRow;
    return nOthers + ButtonRows(nColumns) * nRow;
}

void CLayoutPage::FitColumnsToHeight()
{
    if (m_bCompact || !GetDialog()->layout())
    {
        return;
    }
    GetDialog()->setMinimumSize(0, NormalHeight(kMaxToolColumns));
    const int nHeight = GetDialog()->height();
    int nColumns = kMinToolColumns;
    while (nColumns < kMaxToolColumns && NormalHeight(nColumns) > nHeight)
    {
        ++nColumns;
    }
    if (nColumns == m_nToolColumns)
    {
        return;
    }
    const bool bFewer = nColumns < m_nToolColumns;
    m_nToolColumns = nColumns;
    ArrangeControls();
    if (bFewer)
    {
        // The columns given up leave no empty strip: the docked panel narrows to what it needs, once the
        // main window has finished laying out.
        QMetaObject::invokeMethod(
            this,
            [this]
            {
                auto* pMain = qobject_cast<QMainWindow*>(parentWidget());
                if (pMain && !isFloating() && isVisible())
                {
                    pMain->resizeDocks({this}, {std::max(minimumWidth(), minimumSizeHint().width())},
                                       Qt::Horizontal);
                }
            },
            Qt::QueuedConnection);
    }
}

QToolButton* CLayoutPage::GetButton(int nId) const
{
    const auto it = m_aButtons.find(nId);
    return it == m_aButtons.end() ? nullptr : it->second;
}

bool CLayoutPage::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == GetDialog() && pEvent->type() == QEvent::Resize)
    {
        FitColumnsToHeight();
        return CTextPropPage::eventFilter(pWatched, pEvent);
    }
    // A double click keeps the tool after each object drawn with it, until another tool is chosen.
    if (pEvent->type() == QEvent::MouseButtonDblClick)
    {
        if (auto* pButton = qobject_cast<QToolButton*>(pWatched))
        {
            if (IPanelFrame* pFrame = GetFrame())
            {
                pFrame->SetKeepTool(true);
            }
            Q_UNUSED(pButton);
            return true;
        }
    }
    return CTextPropPage::eventFilter(pWatched, pEvent);
}

void CLayoutPage::OnToolButton(int nId)
{
    IPanelFrame* pFrame = GetFrame();
    if (!pFrame)
    {
        return;
    }
    CViewWnd* pStage = pFrame->GetViewWnd();
    switch (nId)
    {
    case kFitStageCommand:
        if (pStage)
        {
            pStage->FitStageInWindow();
        }
        break;
    case ID_VIEW_ZOOM_100:
        if (pStage)
        {
            pStage->ZoomTo100();
        }
        break;
    case ID_WINDOW_CLOSE_WIZARD:
        pFrame->CloseWizard();
        break;
    case kFitSelectionCommand:
    case kAutoZoomCommand:
        pFrame->SendCommand(nId);
        break;
    default:
        // The tool stays after drawing only when the drawing tools mode is off.
        pFrame->SetKeepTool(!IsDrawingToolsMode());
        // The tool draws the kind the button shows, known before the tool is chosen and named.
        if (auto* pButton = dynamic_cast<CAutoShapeButton*>(GetButton(nId)))
        {
            pFrame->SetAutoShapeKind(pButton->GetKind());
        }
        pFrame->SendCommand(nId);
        break;
    }
    UpdateFromSelection();
}

void CLayoutPage::OnZoomChosen(int nCommand)
{
    IPanelFrame* pFrame = GetFrame();
    CViewWnd* pStage = pFrame ? pFrame->GetViewWnd() : nullptr;
    for (const SZoomEntry& entry : kZoomEntries)
    {
        if (entry.nCommand == nCommand && pStage)
        {
            pStage->ZoomAroundCentre(entry.dFactor);
        }
    }
    UpdateFromSelection();
}

QString CLayoutPage::ZoomText(double dZoom)
{
    const long long n = std::llround(dZoom * 100);
    if (n <= 9999)
    {
        return QStringLiteral("%1%").arg(n);
    }
    if (n <= 99999)
    {
        return QString::number(n);
    }
    return QStringLiteral("------%");
}

int CLayoutPage::ZoomCommandOf(double dZoom)
{
    const long long n = std::llround(dZoom * 100);
    for (const SZoomEntry& entry : kZoomEntries)
    {
        if (entry.nCommand && std::llround(entry.dFactor * 100) == n)
        {
            return entry.nCommand;
        }
    }
    return 0;
}

void CLayoutPage::UpdateButtons()
{
    IPanelFrame* pFrame = GetFrame();
    for (const SToolButton& tool : kToolButtons)
    {
        QToolButton* pButton = GetButton(tool.nCommand);
        const IPanelFrame::SCommandState state =
            pFrame ? pFrame->GetCommandState(tool.nCommand) : IPanelFrame::SCommandState();
        pButton->setEnabled(state.bEnabled);
        pButton->setChecked(state.bChecked);
    }
    // The view buttons follow their commands too: the automatic zoom is a switch.
    for (const int nId : kViewButtons)
    {
        QToolButton* pButton = GetButton(nId);
        const IPanelFrame::SCommandState state =
            pFrame ? pFrame->GetCommandState(nId) : IPanelFrame::SCommandState();
        pButton->setEnabled(state.bEnabled);
        pButton->setCheckable(nId == kAutoZoomCommand);
        pButton->setChecked(nId == kAutoZoomCommand && state.bChecked);
    }
    FollowAutoShapeKind();
}

void CLayoutPage::UpdateFromSelection()
{
    CReloadGuard guard(this);
    if (!guard.Entered() || !IsPanelInitialized())
    {
        return;
    }
    if (m_strBaseTitle.isEmpty())
    {
        m_strBaseTitle = GetTitle();
    }
    IPanelFrame* pFrame = GetFrame();
    CViewWnd* pStage = pFrame ? pFrame->GetViewWnd() : nullptr;
    const double dZoom = pStage ? pStage->GetZoom() : 1.0;
    m_pZoomButton->setText(ZoomText(dZoom));
    m_nZoomCommand = ZoomCommandOf(dZoom);
    for (QAction* pAction : m_pZoomMenu->actions())
    {
        pAction->setChecked(m_nZoomCommand && pAction->data().toInt() == m_nZoomCommand);
    }
    UpdateSubPage();
    QString strTitle = m_strBaseTitle;
    CDocObj* pDoc = GetDocObj();
    if (CBrivoObj* pContainer = pDoc ? pDoc->GetActiveTimelineContainer() : nullptr)
    {
        const QString strName = pContainer->GetName();
        strTitle += QStringLiteral(": ") + (strName.isEmpty() ? pContainer->GetTypeName() : strName);
    }
    if (windowTitle() != strTitle)
    {
        setWindowTitle(strTitle);
    }
    UpdateButtons();
}

void CLayoutPage::RemoveOptionPage()
{
    if (!m_pOptionPage)
    {
        return;
    }
    m_pOptionPage->BlockApplyTriggers();
    m_pOptionPage->hide();
    m_pOptionPage->setEnabled(false);
    m_pOptionsCaption->hide();
    delete m_pOptionPage;
    m_pOptionPage = nullptr;
    m_strOptionClass.clear();
}

void CLayoutPage::UpdateSubPage()
{
    ShowOptionPage();
    FollowAutoShapeKind();
}

QString CLayoutPage::AutoShapeToolTip(int nKind)
{
    QString strKind;
    const CAutoShaper* pShaper = nKind > 0 && nKind < GetAutoShaperCount() ? GetAutoShaper(nKind) : nullptr;
    (pShaper ? pShaper : GetAutoShaper(1))->GetDisplayName(strKind);
    // The text's first line is the status prompt; the tooltip is the rest.
    return LoadResString(IDS_AUTOSHAPE_TOOL_TIP).arg(strKind).section(QLatin1Char('\n'), 1);
}

void CLayoutPage::FollowAutoShapeKind()
{
    auto* pButton = dynamic_cast<CAutoShapeButton*>(GetButton(kAutoShapeToolCommand));
    IPanelFrame* pFrame = GetFrame();
    if (!pButton)
    {
        return;
    }
    if (pFrame && pFrame->GetAutoShapeKind() != pButton->GetKind())
    {
        pButton->SetKind(pFrame->GetAutoShapeKind());
    }
    const QString strTip = AutoShapeToolTip(pButton->GetKind());
    if (pButton->toolTip() != strTip)
    {
        pButton->setToolTip(strTip);
    }
}

void CLayoutPage::ShowOptionPage()
{
    CBrivoTool* pTool = GetOptionsTool();
    const QString strClass =
        pTool ? QString::fromLatin1(pTool->GetRuntimeClass()->m_lpszClassName) : QString();
    const auto it = OptionPages().find(strClass);
    const bool bFound = it != OptionPages().end();
    if (bFound ? (m_pOptionPage && m_strOptionClass == it->first) : !m_pOptionPage)
    {
        if (m_pOptionPage)
        {
            m_pOptionPage->LoadFromObject();
        }
        return;
    }
    RemoveOptionPage();
    if (!bFound)
    {
        FitColumnsToHeight();
        return;
    }
    CSubDlg* pPage = it->second();
    if (!pPage)
    {
        return;
    }
    m_pOptionPage = pPage;
    m_strOptionClass = it->first;
    m_pOptionsCaption->setVisible(!m_bCompact);
    pPage->Create(pPage->GetPageTemplateId(), m_pOptionsArea, this, nullptr);
    // A pane takes the panel's width and the height its controls need: the size of the dialog it was
    // made as (640 pixels wide) widened the whole panel to half the main window.
    pPage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    pPage->setMinimumSize(0, 0);
    m_pOptionsArea->layout()->addWidget(pPage);
    pPage->setEnabled(true);
    pPage->LoadFromObject();
    pPage->show();
    // The options take room from the buttons.
    FitColumnsToHeight();
    if (IPanelFrame* pFrame = GetFrame(); pFrame && pFrame->GetViewWnd())
    {
        pFrame->GetViewWnd()->setFocus();
    }
}
