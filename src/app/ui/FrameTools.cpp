// The stage tools the frame owns and the Tools menu's commands that choose them. The selection tool is
// the default: a drawing tool hands back to it when it has finished its object.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDockWidget>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include "app/BrivoDoc.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/FrameWizardMode.h"
#include "app/ui/StagePreviewHost.h"
#include "app/ui/content/ComponentTool.h"
#include "app/ui/content/ComponentToolButton.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "foundation/DrawingToolsMode.h"
#include "foundation/ui/WindowUtil.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/tools/ui/LayoutPage.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "script/statements/panel/ui/DebugPage.h"
#include "stage/ui/AutoShapeDlg.h"
#include "stage/ui/AutoShapeTool.h"
#include "stage/ui/KeyframeTool.h"
#include "stage/ui/KnifeTool.h"
#include "stage/ui/PencilTool.h"
#include "stage/ui/PolyTool.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ShapeTool.h"
#include "stage/ui/TextTool.h"
#include "stage/ui/ViewWnd.h"
#include "stage/ui/ZoomPanTools.h"

namespace
{
// While the movie plays in the stage window, the keys it types with are the movie's (its key handlers
// and text fields): no single-key shortcut (a tool's letter, an auto shape's letter or digit) takes a
// key that types a character, and the text-editing keys reach the focus widget before any menu
// shortcut (Select All, Copy, Paste, Undo and the others).
bool IsMovieKeyWhilePlaying(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers m = key.modifiers();
    const bool bCtrl = m & Qt::ControlModifier, bAlt = m & Qt::AltModifier, bShift = m & Qt::ShiftModifier;
    const QString strText = key.text();
    if (!bCtrl && !bAlt && !(m & Qt::MetaModifier) && strText.size() == 1 && strText[0].isPrint())
    {
        return true;
    }
    switch (key.key())
    {
    case Qt::Key_Backspace:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return !bShift && !bCtrl && !bAlt;
    case Qt::Key_Insert:
        return bCtrl || bShift;
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
        return bCtrl && !bAlt;
    default:
        return false;
    }
}

// A letter or digit typed without Control or Alt: the keys the tools and auto shapes are chosen with.
bool IsToolLetterKey(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    {
        return false;
    }
    const int nKey = key.key();
    return (nKey >= Qt::Key_A && nKey <= Qt::Key_Z) || (nKey >= Qt::Key_0 && nKey <= Qt::Key_9);
}

// A field that takes typed letters for itself: an edit field (read-only ones too), a combo box (a
// letter picks an entry) and every control of a toolbar. A tool letter typed there stays with it.
bool KeepsToolLetters(const QWidget* pFocus)
{
    if (!pFocus)
    {
        return false;
    }
    if (IsEditControl(pFocus) || qobject_cast<const QComboBox*>(pFocus))
    {
        return true;
    }
    for (const QWidget* p = pFocus; p; p = p->parentWidget())
    {
        if (qobject_cast<const QToolBar*>(p))
        {
            return true;
        }
        if (p->isWindow())
        {
            break;
        }
    }
    return false;
}

// Shift+F10 asks for the context menu of the focus widget, as the Menu key does: the window hands it to
// its focus widget as a keyboard context menu (shown where that widget puts its caret or last point).
bool IsContextMenuKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

// The focus widget sits in the main window or in one of its floating panels.
bool IsInFrameWindow(const QWidget* pFocus, const CBrivoFrame* pFrame)
{
    const QWidget* pWindow = pFocus->window();
    if (qobject_cast<const QDockWidget*>(pWindow) && pWindow->parentWidget())
    {
        pWindow = pWindow->parentWidget()->window();
    }
    return pWindow == pFrame;
}

// Shift with a tool letter chooses the tool as the letter alone does: only Control and Alt keep a
// letter from the tools. The key comes here when no shortcut of its own took it; the focus widget is
// asked first whether it takes the plain letter (a field, a text edited on the stage, a playing movie).
bool TakeShiftedToolLetter(CBrivoFrame* pFrame, QWidget* pFocus, const QKeyEvent& key)
{
    const int nKey = key.key();
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier || nKey < Qt::Key_A ||
        nKey > Qt::Key_Z || !IsInFrameWindow(pFocus, pFrame))
    {
        return false;
    }
    QKeyEvent plain(QEvent::ShortcutOverride, nKey, Qt::NoModifier, key.text().toLower());
    plain.ignore();
    QCoreApplication::sendEvent(pFocus, &plain);
    if (plain.isAccepted())
    {
        return false;
    }
    const QKeySequence letter(nKey);
    for (QAction* pAction : pFrame->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
    {
        if (pAction->isEnabled() && pAction->shortcuts().contains(letter))
        {
            pAction->trigger();
            return true;
        }
    }
    return false;
}

// Keys the focus widget takes before the frame's shortcuts and accelerators see them.
class CFocusKeysFilter : public QObject
{
public:
    explicit CFocusKeysFilter(CBrivoFrame* pFrame)
        : QObject(pFrame)
        , m_pFrame(pFrame)
    {
    }

protected:
    bool eventFilter(QObject* pReceiver, QEvent* pEvent) override
    {
        // Receivers are compared by address only: key events also go to the items of embedded web views.
        QWindow* pWindow = QGuiApplication::focusWindow();
        if (pEvent->type() == QEvent::KeyPress && IsContextMenuKey(*static_cast<QKeyEvent*>(pEvent)) &&
            pWindow && pReceiver == pWindow)
        {
            const QPoint globalPos = QCursor::pos(pWindow->screen());
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, pWindow->mapFromGlobal(globalPos),
                                        globalPos, static_cast<QKeyEvent*>(pEvent)->modifiers());
            QCoreApplication::sendEvent(pWindow, &menuEvent);
            return true;
        }
        if (pEvent->type() == QEvent::KeyPress && QApplication::focusWidget() &&
            pReceiver == QApplication::focusWidget() &&
            TakeShiftedToolLetter(m_pFrame, QApplication::focusWidget(), *static_cast<QKeyEvent*>(pEvent)))
        {
            return true;
        }
        if (pEvent->type() != QEvent::ShortcutOverride)
        {
            return false;
        }
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (IsMovieKeyWhilePlaying(*pKey) && m_pFrame->GetViewWnd() && m_pFrame->GetViewWnd()->IsPlaying())
        {
            pKey->accept(); // the key goes on to the focus widget as a key press
        }
        else if (IsToolLetterKey(*pKey) && QApplication::focusWidget() &&
                 pReceiver == QApplication::focusWidget() && KeepsToolLetters(QApplication::focusWidget()))
        {
            pKey->accept();
        }
        return false;
    }

private:
    CBrivoFrame* m_pFrame;
};

// Tools menu command ids.
constexpr int kSelectToolCommand = 33070;
constexpr int kLineToolCommand = 33202;
constexpr int kRectangleToolCommand = 33206;
constexpr int kEllipseToolCommand = 33196;
constexpr int kPanToolCommand = 33388;
constexpr int kZoomToolCommand = 33407;
constexpr int kPencilToolCommand = 33205;
constexpr int kPenToolCommand = 33192;
constexpr int kKnifeToolCommand = 33203;
constexpr int kMotionPathToolCommand = 33062;
constexpr int kAutoShapeToolCommand = 33191;
constexpr int kTextToolCommand = 33043;
constexpr int kComponentToolCommand = 33194;
// The View menu's command of the stage window, and the id its toolbar button may carry instead.
constexpr int kRulersCommand = 33391;
constexpr int kRulersButton = 33431;
} // namespace

void CBrivoFrame::CreateTools()
{
    m_aTools[kSelectToolCommand] = std::make_unique<CSelectTool>(this);
    m_aTools[kLineToolCommand] = std::make_unique<CLineTool>(this);
    m_aTools[kRectangleToolCommand] = std::make_unique<CRectTool>(this);
    m_aTools[kEllipseToolCommand] = std::make_unique<CEllipseTool>(this);
    m_aTools[kPanToolCommand] = std::make_unique<CPanTool>(this);
    m_aTools[kZoomToolCommand] = std::make_unique<CZoomTool>(this);
    m_aTools[kPencilToolCommand] = std::make_unique<CPencilTool>(this);
    m_aTools[kPenToolCommand] = std::make_unique<CPolyTool>(this);
    m_aTools[kKnifeToolCommand] = std::make_unique<CKnifeTool>(this);
    m_aTools[kMotionPathToolCommand] = std::make_unique<CKeyframeTool>(this);
    m_aTools[kAutoShapeToolCommand] = std::make_unique<CAutoShapeTool>(this);
    m_aTools[kTextToolCommand] = std::make_unique<CTextTool>(this);
    auto pComponentTool = std::make_unique<CComponentTool>(this);
    // The components panel hands the component it wants placed to the tool.
    CComponentsTree::SetComponentToolSink([pTool = pComponentTool.get()](const QString& strPath)
                                          { pTool->SelectComponent(strPath); });
    m_aTools[kComponentToolCommand] = std::move(pComponentTool);
    m_pCurrentTool = m_aTools[kSelectToolCommand].get();
    // What the movie playing in the stage window traces goes to the Debug panel.
    if (CViewWnd* pView = GetViewWnd())
    {
        connect(pView, &CViewWnd::debugOutput, this,
                [](const QString& strText, bool) { CDebugPage::DebugOutput(strText); });
    }
}

void CBrivoFrame::BindToolCommands()
{
    auto docObj = [this] { return m_pActiveDoc ? m_pActiveDoc->GetDocObj() : nullptr; };
    // While the movie plays no tool is the user's: the selection tool only stands in until Stop.
    auto isCurrent = [this, docObj](const CBrivoTool* p)
    {
        const CDocObj* pDoc = docObj();
        return m_pCurrentTool == p && !(pDoc && pDoc->IsPlaying());
    };
    // A drawing tool needs a container that takes new objects; the selection, pan and zoom tools always
    // serve, the motion-path tool everywhere but in the symbol editor.
    auto canDraw = [this] { return m_pActiveDoc && m_pActiveDoc->CanEditCurrentContainer(); };
    auto isEnabled = [docObj, canDraw](int nId)
    {
        CDocObj* pDoc = docObj();
        switch (nId)
        {
        case kSelectToolCommand:
        case kPanToolCommand:
        case kZoomToolCommand:
            return true;
        case kMotionPathToolCommand:
        {
            const CBrivoObj* pOpen = pDoc ? pDoc->GetOpenTimelineContainer() : nullptr;
            return !pOpen || !pOpen->IsSymbolEditor();
        }
        case kPenToolCommand:
            return canDraw() || (pDoc && pDoc->CanReshapeSelection());
        case kTextToolCommand:
        {
            // The symbol editor of a text edits that text.
            const CBrivoObj* pOpen = pDoc ? pDoc->GetOpenTimelineContainer() : nullptr;
            const CBrivoObj* pEdited =
                pOpen && pOpen->IsSymbolEditorWithContent() ? pOpen->GetChildren().GetHead() : nullptr;
            return canDraw() || (pEdited && pEdited->IsText());
        }
        default:
            return canDraw();
        }
    };
    for (auto& [nId, pTool] : m_aTools)
    {
        CBrivoTool* p = pTool.get();
        BindCommand(
            nId, [this, p] { SetCurrentTool(p); },
            [p, nCommand = nId, isCurrent, isEnabled] {
                return SCommandState{isEnabled(nCommand), isCurrent(p), true};
            });
    }
    // Transform, perspective, reshape and fill transform: the selection tool in that mode.
    auto* pSelect = static_cast<CSelectTool*>(GetDefaultTool());
    for (const int nId : {33070, 33069, 33052, 33068, 33103})
    {
        BindCommand(
            nId,
            [this, pSelect, nId, docObj]
            {
                SetCurrentTool(pSelect);
                pSelect->SetModeByCommand(docObj(), nId);
                // The handles or points the mode shows replace those of the mode before, also when
                // the selection tool was already current.
                if (CViewWnd* pStage = m_pActiveDoc ? GetViewWnd() : nullptr)
                {
                    pStage->InvalidateAll();
                }
                // The Transform panel edits fills while the Fill Transform tool is current.
                UpdatePanels();
            },
            [this, pSelect, nId, docObj, isCurrent]
            {
                // The plain selection tool always serves; its modes need a movie to act on.
                return SCommandState{nId == kSelectToolCommand || HasScene(),
                                     isCurrent(pSelect) && pSelect->IsModeChecked(docObj(), nId), true};
            });
    }
    // The letter of each auto shape chooses the auto-shape tool with that shape (wizard mode takes the
    // keys away with the other commands' keys).
    for (int nKind = 1; !CAutoShapeDlg::KeyOfKind(nKind).isEmpty(); ++nKind)
    {
        auto* pAction = new QAction(this);
        pAction->setShortcut(QKeySequence(CAutoShapeDlg::KeyOfKind(nKind)));
        connect(pAction, &QAction::triggered, this,
                [this, nKind]
                {
                    SetAutoShapeKind(nKind);
                    SendCommand(kAutoShapeToolCommand);
                });
        addAction(pAction);
    }
    qApp->installEventFilter(new CFocusKeysFilter(this));
    // The component tool's button in the Tools panel opens the tool's menu of recent components.
    auto* pComponentTool = static_cast<CComponentTool*>(m_aTools[kComponentToolCommand].get());
    if (auto* pPage = dynamic_cast<CLayoutPage*>(GetPanel(ID_VIEW_TOOLS_PANEL)))
    {
        if (QToolButton* pButton = pPage->GetButton(kComponentToolCommand))
        {
            new CComponentToolButton(pButton, pComponentTool, [this] { SendCommand(kComponentToolCommand); });
        }
    }
    // The play commands go to the movie, which plays in the stage window through this host.
    new CStagePreviewHost(this);
    // The window's rulers show and hide.
    for (const int nId : {kRulersCommand, kRulersButton})
    {
        BindCommand(
            nId,
            [this]
            {
                GetViewWnd()->SetShowRulers(!GetViewWnd()->AreRulersShown());
                // The Guides panel's Ruler switch follows.
                RefreshAllPanels(m_pActiveDoc);
            },
            [this] {
                return SCommandState{HasScene() && GetViewWnd(),
                                     GetViewWnd() && GetViewWnd()->AreRulersShown(), true};
            });
    }
}

CBrivoTool* CBrivoFrame::GetDefaultTool() const
{
    return GetTool(wizardmode::IsOn(this) ? kPanToolCommand : kSelectToolCommand);
}

CBrivoTool* CBrivoFrame::GetTool(int nCommand) const
{
    const auto it = m_aTools.find(nCommand);
    return it != m_aTools.end() ? it->second.get() : nullptr;
}

void CBrivoFrame::SetAutoShapeKind(int nKind)
{
    auto* pTool = dynamic_cast<CAutoShapeTool*>(GetTool(kAutoShapeToolCommand));
    if (!pTool || pTool->GetShapeKind() == nKind)
    {
        return;
    }
    pTool->SetShapeKind(nKind);
    // Chosen again, the current tool is not activated anew: its settings page names the new kind now.
    if (m_pCurrentTool == pTool)
    {
        ShowToolSettingsPage();
    }
}

int CBrivoFrame::GetAutoShapeKind() const
{
    const auto* pTool = dynamic_cast<const CAutoShapeTool*>(GetTool(kAutoShapeToolCommand));
    return pTool ? pTool->GetShapeKind() : 1;
}

void CBrivoFrame::ShowToolSettingsPage()
{
    const bool bShapeTool = m_pCurrentTool->IsKindOf(RUNTIME_CLASS(CShapeTool));
    const bool bTextTool = dynamic_cast<CTextTool*>(m_pCurrentTool) != nullptr;
    if (!bShapeTool && !bTextTool)
    {
        // A tool without settings of its own: a page that showed the settings of the previous tool
        // shows the selection again.
        if (auto* pPanel = dynamic_cast<CObjectPage*>(GetPanel(ID_VIEW_PROPERTIES_PANEL)))
        {
            pPanel->ShowPageForSelection(true);
        }
        return;
    }
    if (wizardmode::IsOn(this))
    {
        return;
    }
    ShowPanel(ID_VIEW_PROPERTIES_PANEL);
    if (auto* pPanel = dynamic_cast<CObjectPage*>(GetPanel(ID_VIEW_PROPERTIES_PANEL)))
    {
        const QString strClass = bShapeTool ? QStringLiteral("CGraphicObj") : QStringLiteral("CTextObj");
        pPanel->ShowPageForSelection(true, &strClass);
    }
}

void CBrivoFrame::SetStatusText(const QString& strText)
{
    m_strToolStatus = strText;
    ShowStatusText(strText);
}

bool CBrivoFrame::IsKeepTool()
{
    return m_nKeepTool >= 0 ? m_nKeepTool != 0 : !IsDrawingToolsMode();
}

void CBrivoFrame::RevertToDefaultTool()
{
    SetCurrentTool(GetDefaultTool());
}
