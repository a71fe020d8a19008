// The timeline's keyboard and its context menus: the keys it takes before the main window's shortcuts,
// the commands they send, and the menus of the names, an object's frames, row 0 and the header.
#include <algorithm>
#include <initializer_list>

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include "app/EditClipboard.h"
#include "app/PasteCommands.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/base/ui/PanelFrame.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/timeline/StringIds.h"
#include "panels/timeline/ui/AddMenus.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "stage/ui/TextTool.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
enum : int
{
    ID_CUT_EFFECT = 33696,
    ID_COPY_EFFECT = 33697,
    ID_DELETE_EFFECT = 33699,
    ID_DELETE_KEY = 35006,
    ID_BRING_FORWARD = 33145,
    ID_SEND_BACKWARD = 33147,
    ID_PASTE_EFFECT = 57637,
    ID_PASTE_EVENT = 33647,
    ID_GOTO_FRAME = 33684,
    ID_INSERT_KEYFRAME = 33201,
    ID_INSERT_FRAMES = 33199,
    ID_DELETE_FRAMES = 33039,
    ID_PLAY_FRAMES = 33271,
    ID_INSERT_SECOND = 33208,
    ID_DELETE_SECOND = 33040,
    ID_PREVIEW_FRAME = 33390,
    ID_STOP = 33277,
    ID_CUE_TO_END = 33268,
    ID_REWIND = 33274,
    ID_PLAY_EFFECT = 33270,
    ID_CUT_EVENT = 33686,
    ID_COPY_EVENT = 33687,
    ID_DELETE_EVENT = 33689,
    ID_PASTE_SCRIPT = 33646,
    ID_PASTE_HERE = 33064,
    ID_RULERS = 33391,
    ID_GRID = 33383,
    ID_LOCK_GUIDES = 33165,
    ID_SNAP_TO_GUIDES = 33167,
    ID_ZOOM_IN = 33413,
    ID_SELECTION_MENU = 9076,
    ID_SCENE_MENU = 9095
};

bool HasSelectedEffect(CSceneObj* pContainer)
{
    CSymbolObj* pChild = pContainer ? AsSymbol(pContainer->GetFirstSelectedSymbol()) : nullptr;
    return pChild && pChild->GetFirstSelectedEffect();
}

// The clipboard holds effects (IDS_CLIPBOARD_EFFECT) or events (IDS_CLIPBOARD_EVENT) that the
// document's current symbol can take: it lies in no parent whose children are read-only, and takes
// pasted events as the Edit menu's paste commands ask.
bool CanPasteFromClipboard(CDocObj* pDoc, unsigned nFormat)
{
    const QMimeData* pData = GetEditClipboardContents();
    if (!pDoc || !pData || !pData->hasFormat(ClipboardMimeType(nFormat)))
    {
        return false;
    }
    const CBrivoObj* pCurrent = pDoc->GetCurrentSymbol();
    if (!pCurrent || (pCurrent->GetParent() && pCurrent->GetParent()->AreChildrenReadonly()))
    {
        return false;
    }
    return nFormat != IDS_CLIPBOARD_EVENT || CurrentSymbolTakesEvents(*pDoc);
}

// The items of these commands take the frame's state, as its own menus show it: enabled or not, and
// the mark on the smoothing and the path kind the current effect has.
void MarkCommandStates(QMenu* pMenu, const QWidget* pFrom, std::initializer_list<int> aIds)
{
    IPanelFrame* pFrame = FindBrivoFrame(pFrom);
    if (!pFrame)
    {
        return;
    }
    for (QAction* pAction : pMenu->actions())
    {
        const int nId = MenuCommandId(pAction);
        if (std::find(aIds.begin(), aIds.end(), nId) == aIds.end())
        {
            continue;
        }
        const IPanelFrame::SCommandState state = pFrame->GetCommandState(nId);
        pAction->setEnabled(state.bEnabled);
        pAction->setCheckable(true);
        pAction->setChecked(state.bChecked);
    }
}
} // namespace

// ---- Keys ----

bool CTimelineCtrl::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride && IsDragUnderWay())
    {
        // While the button holds a drag, no shortcut may change or delete what is being dragged.
        e->accept();
        return true;
    }
    if (e->type() == QEvent::ShortcutOverride)
    {
        // The keys the timeline answers itself never reach the main window's shortcuts.
        auto* pKey = static_cast<QKeyEvent*>(e);
        const int k = pKey->key();
        const Qt::KeyboardModifiers mods = pKey->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        const bool bEffectKey =
            HasSelectedEffect(GetContainer()) &&
            ((mods == Qt::ControlModifier && (k == Qt::Key_C || k == Qt::Key_X || k == Qt::Key_Insert)) ||
             (mods == Qt::ShiftModifier && k == Qt::Key_Delete));
        if (bEffectKey || k == Qt::Key_Delete || k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up ||
            k == Qt::Key_Down || k == Qt::Key_Plus || k == Qt::Key_Minus || k == Qt::Key_Home ||
            k == Qt::Key_End || k == Qt::Key_Comma || k == Qt::Key_Period || k == Qt::Key_Less ||
            k == Qt::Key_Greater)
        {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void CTimelineCtrl::keyPressEvent(QKeyEvent* e)
{
    if (IsDragUnderWay())
    {
        // Escape while a press waits for a drag counts as a click; other keys wait for the release.
        if (e->key() == Qt::Key_Escape)
        {
            PinContainer();
            EndWait(false);
            m_pPinned = nullptr;
        }
        e->accept();
        return;
    }
    PinContainer();
    const bool bHandled = HandleKey(e->key(), e->modifiers(), e->text());
    m_pPinned = nullptr;
    if (bHandled)
    {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

bool CTimelineCtrl::HandleKey(int nKey, Qt::KeyboardModifiers mods, const QString& strText)
{
    CSceneObj* pContainer = GetContainer();
    const bool bControl = mods & Qt::ControlModifier;
    const bool bShift = mods & Qt::ShiftModifier;
    if (HasSelectedEffect(pContainer))
    {
        if (bControl != bShift)
        {
            if (bControl && (nKey == Qt::Key_C || nKey == Qt::Key_Insert))
            {
                SendCommand(ID_COPY_EFFECT, kToMainWindow);
                return true;
            }
            if ((bControl && nKey == Qt::Key_X) || (bShift && nKey == Qt::Key_Delete))
            {
                SendCommand(ID_CUT_EFFECT, kToMainWindow);
                return true;
            }
        }
        else if (!bControl && !bShift && nKey == Qt::Key_Delete)
        {
            SendCommand(ID_DELETE_EFFECT, kToMainWindow);
            return true;
        }
    }
    switch (nKey)
    {
    case Qt::Key_Delete:
        SendCommand(ID_DELETE_KEY, kToPanel);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (bControl)
        {
            SendCommand(nKey == Qt::Key_Up ? ID_BRING_FORWARD : ID_SEND_BACKWARD, kToFrame);
        }
        else
        {
            MoveRowSelection(nKey == Qt::Key_Down);
        }
        return true;
    case Qt::Key_Left:
        StepBack(bControl);
        return true;
    case Qt::Key_Right:
        StepForward(bControl);
        return true;
    case Qt::Key_Home:
        GoToFirstFrame();
        return true;
    case Qt::Key_End:
        GoToLastFrame();
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (pContainer)
        {
            const bool bExpand = nKey == Qt::Key_Plus;
            CDocUpdateScope scope(GetDocObj());
            CBrivoObj* pChild = pContainer->GetFirstSelectedChild();
            if (pChild && pChild->IsExpanded() != bExpand)
            {
                pChild->SetExpanded(bExpand, false);
            }
            else
            {
                pContainer->SetExpanded(bExpand, false);
            }
            EndDrag();
            OnContainerChanged();
        }
        return true;
    default:
        break;
    }
    if (strText == QLatin1String(",") || strText == QLatin1String("<"))
    {
        StepBack(false);
        return true;
    }
    if (strText == QLatin1String(".") || strText == QLatin1String(">"))
    {
        StepForward(false);
        return true;
    }
    return false;
}

void CTimelineCtrl::MoveRowSelection(bool bDown)
{
    CSceneObj* pContainer = GetContainer();
    CDocObj* pDoc = GetDocObj();
    if (!pContainer || !pDoc)
    {
        return;
    }
    CDocUpdateScope scope(pDoc);
    CBrivoObj* f = nullptr;
    CBrivoObj* g = nullptr;
    const CObjectList& children = pContainer->GetChildren();
    if (pContainer->HasSelection())
    {
        for (POSITION pos = children.GetHeadPosition(); pos; pos = CObjectList::NextOf(pos))
        {
            if (!pContainer->IsPositionSelected(pos))
            {
                continue;
            }
            if (!bDown)
            {
                const POSITION posPrev = CObjectList::PrevOf(pos);
                if (posPrev)
                {
                    f = pContainer, g = children.GetAt(posPrev);
                }
                else if (!pContainer->IsSymbolEditorWithContent())
                {
                    f = g = pContainer;
                }
                break;
            }
            if (const POSITION posNext = CObjectList::NextOf(pos))
            {
                f = pContainer, g = children.GetAt(posNext);
                break;
            }
        }
    }
    else if (bDown)
    {
        if (pContainer->HasChildren())
        {
            f = pContainer, g = children.GetHead();
        }
    }
    else if (!pContainer->IsScene() && !pContainer->IsSymbolEditorWithContent())
    {
        // Up from row 0 of a movie clip (or of an empty symbol editor) leaves it and selects it in its
        // parent.
        CBrivoObj* pParent = pContainer->GetParent();
        f = pParent ? pParent->FindTimelineContainer() : nullptr;
        g = pContainer;
    }
    if (!f || !g)
    {
        return;
    }
    if (f->IsSymbolEditor())
    {
        g = f->GetChildren().GetHead();
    }
    if (f != g && g)
    {
        if (g->IsTimelineContainer() && g->IsExpanded())
        {
            g->SetExpanded(false, false);
        }
        if (g->GetParent() == f)
        {
            f->SelectOnlyChild(g);
        }
        else if (CBrivoObj* pParent = g->GetParent())
        {
            pParent->SelectOnlyChild(g);
        }
    }
    else if (f == g)
    {
        f->DeselectChildren(false);
    }
    EndDrag();
    OnContainerChanged();
    Q_EMIT SelectionChanged();
}

// ---- Context menus ----

void CTimelineCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    if (e->reason() == QContextMenuEvent::Mouse && (m_buttons & Qt::RightButton))
    {
        // Some platforms ask for the menu as the right button goes down; the menu waits for its release,
        // so that a right drag can first mark a frame range for the menu's commands.
        m_bMenuAtRelease = true;
        return;
    }
    if (e->reason() != QContextMenuEvent::Mouse)
    {
        // A menu asked for from the keyboard is the one for where the pointer is.
        const QPoint ptGlobal = QCursor::pos();
        ShowContextMenu(viewport()->mapFromGlobal(ptGlobal), ptGlobal);
        return;
    }
    ShowContextMenu(e->pos(), e->globalPos());
}

void CTimelineCtrl::ShowContextMenu(const QPoint& pt, const QPoint& ptGlobal)
{
    m_bMenuAtRelease = false;
    PinContainer();
    QMenu* pMenu = BuildContextMenu(pt);
    m_pPinned = nullptr;
    if (!pMenu)
    {
        return;
    }
    QAction* pChosen = pMenu->exec(ptGlobal);
    const int nId = MenuCommandId(pChosen);
    delete pMenu;
    if (nId)
    {
        SendCommand(nId, kToFrame);
    }
    // The range stays visible while the menu is open, so that its command can use it.
    QTimer::singleShot(0, this, [this] { ClearRightClickSelection(); });
}

void CTimelineCtrl::ClearRightClickSelection()
{
    CSceneObj* pContainer = GetContainer();
    if (pContainer && pContainer->GetFrameSelectionStart() >= 0)
    {
        viewport()->update(GetFramesRect());
    }
    if (pContainer)
    {
        pContainer->SetFrameSelection(-1, -1);
    }
}

QMenu* CTimelineCtrl::BuildContextMenu(const QPoint& pt)
{
    CSceneObj* pContainer = GetContainer();
    if (!pContainer)
    {
        return nullptr;
    }
    const int nFrame = pt.x() < m_nNameWidth ? -1 : FrameFromX(pt.x());
    if (nFrame != 0)
    {
        SetCurrentFrame(nFrame);
    }
    if (pt.x() < m_nNameWidth - m_nSplitterWidth)
    {
        return BuildNamesMenu();
    }
    const int nRowsTop = GetRowsTop();
    auto* pMenu = new QMenu(this);
    if (pt.x() >= m_nNameWidth - m_nSplitterWidth && pt.y() < nRowsTop)
    {
        // The playing commands, then the frame commands, each once.
        static constexpr struct
        {
            int nId; // 0: a separator
            unsigned nText;
        } kRulerMenu[] = {
            {ID_PLAY_FRAMES, IDS_TL_MENU_PLAY_FRAMES},
            {ID_PREVIEW_FRAME, IDS_TL_MENU_PREVIEW_FRAME},
            {ID_STOP, IDS_TL_MENU_STOP},
            {0, 0},
            {ID_CUE_TO_END, IDS_TL_MENU_CUE_TO_END},
            {ID_REWIND, IDS_TL_MENU_REWIND},
            {0, 0},
            {ID_INSERT_FRAMES, IDS_TL_MENU_INSERT_FRAMES},
            {ID_DELETE_FRAMES, IDS_TL_MENU_DELETE_FRAMES},
            {0, 0},
            {ID_INSERT_SECOND, IDS_TL_MENU_INSERT_SECOND},
            {ID_DELETE_SECOND, IDS_TL_MENU_DELETE_SECOND},
            {0, 0},
            {ID_INSERT_KEYFRAME, IDS_TL_MENU_INSERT_KEYFRAME},
        };
        for (const auto& item : kRulerMenu)
        {
            if (item.nId)
            {
                AddMenuCommand(pMenu, item.nId, item.nText);
            }
            else
            {
                pMenu->addSeparator();
            }
        }
        UpdateFrameCommands(pMenu);
        return pMenu;
    }
    if (pt.x() >= m_nNameWidth && pt.y() >= nRowsTop)
    {
        CSymbolObj* pChild = AsSymbol(pContainer->GetFirstSelectedSymbol());
        int nPosition = 0;
        if (pChild)
        {
            const bool bPasteEffect = CanPasteFromClipboard(GetDocObj(), IDS_CLIPBOARD_EFFECT);
            if (pChild->GetFirstSelectedEffect())
            {
                AddMenuCommand(pMenu, ID_CUT_EFFECT, IDS_TL_MENU_CUT_EFFECT);
                AddMenuCommand(pMenu, ID_COPY_EFFECT, IDS_TL_MENU_COPY_EFFECT);
                if (bPasteEffect)
                {
                    AddMenuCommand(pMenu, ID_PASTE_EFFECT, IDS_TL_MENU_PASTE_EFFECT);
                }
                AddMenuCommand(pMenu, ID_DELETE_EFFECT, IDS_TL_MENU_DELETE_EFFECT);
                AddMenuCommand(pMenu, ID_PLAY_EFFECT, IDS_TL_MENU_PLAY_EFFECT);
                pMenu->addSeparator();
                AddMenuCommand(pMenu, 35009, IDS_TL_MENU_SYMMETRICAL);
                AddMenuCommand(pMenu, 35016, IDS_TL_MENU_SMOOTH);
                AddMenuCommand(pMenu, 35015, IDS_TL_MENU_CUSP);
                pMenu->addSeparator();
                AddMenuCommand(pMenu, 35013, IDS_TL_MENU_CUBIC);
                AddMenuCommand(pMenu, 35012, IDS_TL_MENU_QUADRATIC);
                AddMenuCommand(pMenu, 35011, IDS_TL_MENU_LINEAR);
                MarkCommandStates(pMenu, this, {35009, 35016, 35015, 35013, 35012, 35011});
                pMenu->addSeparator();
                QMenu* pEffects = pMenu->addMenu(LoadResString(IDS_TL_MENU_EFFECT));
                InsertEffectMenu(pEffects);
                EnableEffectMenuItems(pEffects, pChild);
            }
            else
            {
                if (bPasteEffect)
                {
                    AddMenuCommand(pMenu, ID_PASTE_EFFECT, IDS_TL_PASTE_EFFECT);
                    pMenu->addSeparator();
                    nPosition = 2;
                }
                InsertEffectMenu(pMenu);
                EnableEffectMenuItems(pMenu, pChild);
            }
        }
        else
        {
            const CEventObj* pEvent = pContainer->GetFirstSelectedEvent();
            if (!pEvent || pContainer->IsScriptConcealed())
            {
                if (CanPasteFromClipboard(GetDocObj(), IDS_CLIPBOARD_EVENT))
                {
                    AddMenuCommand(pMenu, ID_PASTE_EVENT, IDS_TL_PASTE_EVENT);
                    pMenu->addSeparator();
                    nPosition = 2;
                }
                InsertStatementMenu(pMenu, pContainer);
            }
            else
            {
                const bool bReadonly = pContainer->IsScriptReadonly();
                AddMenuCommand(pMenu, ID_CUT_EVENT, IDS_TL_MENU_CUT)->setEnabled(!bReadonly);
                AddMenuCommand(pMenu, ID_COPY_EVENT, IDS_TL_MENU_COPY);
                AddMenuCommand(pMenu, ID_PASTE_SCRIPT, IDS_TL_MENU_PASTE)->setEnabled(!bReadonly);
                AddMenuCommand(pMenu, ID_DELETE_EVENT, IDS_TL_MENU_DELETE)->setEnabled(!bReadonly);
                if (!bReadonly)
                {
                    QMenu* pScripts = pMenu->addMenu(LoadResString(IDS_TL_MENU_ADD_SCRIPT));
                    InsertStatementMenu(pScripts, pContainer);
                }
            }
        }
        // The frame commands lead the menu, after the paste item when there is one.
        AppendFrameCommands(pMenu, nPosition);
        UpdateFrameCommands(pMenu);
        return pMenu;
    }
    delete pMenu;
    return nullptr;
}

QMenu* CTimelineCtrl::BuildNamesMenu()
{
    // The menu the stage shows for the selected object (or the selection, or the scene), as the
    // main window makes it.
    CSceneObj* pContainer = GetContainer();
    CBrivoObj* pDeepest = pContainer->GetDeepestSelectedSymbol();
    CBrivoObj* pObject = pDeepest ? pDeepest->GetFirstSelectedSymbol() : nullptr;
    int nMenuId = pDeepest && pDeepest->HasSelection() ? ID_SELECTION_MENU : ID_SCENE_MENU;
    if (const CSymbolObj* pSymbol = AsSymbol(pObject))
    {
        nMenuId = pSymbol->GetContextMenuId();
    }
    QMenu* pMenu = CreateObjectListMenu(m_pViewWnd, nMenuId, pObject, pContainer,
                                        !pObject && pDeepest && pDeepest->IsScene(), this);
    if (pMenu)
    {
        UpdateFrameCommands(pMenu);
    }
    return pMenu;
}

QMenu* CTimelineCtrl::BuildAddMenu(bool bScripts, QWidget* pParent)
{
    CSceneObj* pContainer = GetContainer();
    auto* pMenu = new QMenu(pParent);
    CBrivoObj* pTarget = pContainer ? pContainer->GetFirstSelectedSymbol() : nullptr;
    if (!pTarget)
    {
        pTarget = pContainer;
    }
    if (bScripts)
    {
        InsertStatementMenu(pMenu, pTarget);
    }
    else
    {
        InsertEffectMenu(pMenu);
        if (pTarget != pContainer)
        {
            EnableEffectMenuItems(pMenu, pTarget);
        }
    }
    return pMenu;
}

void CTimelineCtrl::AppendFrameCommands(QMenu* pMenu, int nPosition)
{
    const QList<QAction*> aActions = pMenu->actions();
    QAction* pBefore = nPosition < aActions.size() ? aActions[nPosition] : nullptr;
    auto add = [pMenu, pBefore](int nId, unsigned nText)
    {
        QAction* pAction = new QAction(LoadResString(nText), pMenu);
        pAction->setData(nId);
        pMenu->insertAction(pBefore, pAction);
    };
    add(ID_INSERT_KEYFRAME, IDS_TL_MENU_INSERT_KEYFRAME);
    add(ID_INSERT_FRAMES, IDS_TL_MENU_INSERT_FRAMES);
    add(ID_DELETE_FRAMES, IDS_TL_MENU_DELETE_FRAMES);
    add(ID_PLAY_FRAMES, IDS_TL_MENU_PLAY_FRAMES);
    pMenu->insertSeparator(pBefore);
    add(ID_INSERT_SECOND, IDS_TL_MENU_INSERT_SECOND);
    add(ID_DELETE_SECOND, IDS_TL_MENU_DELETE_SECOND);
    pMenu->insertSeparator(pBefore);
}

void CTimelineCtrl::UpdateFrameCommands(QMenu* pMenu)
{
    CDocObj* pDoc = GetDocObj();
    CSceneObj* pContainer = GetContainer();
    const bool bDelete = pDoc && pDoc->CanDeleteFrames();
    const bool bInsert = pDoc && pDoc->CanInsertFrames();
    for (QAction* pAction : pMenu->actions())
    {
        switch (MenuCommandId(pAction))
        {
        case ID_DELETE_FRAMES:
        case ID_DELETE_SECOND:
            pAction->setEnabled(bDelete);
            break;
        case ID_INSERT_FRAMES:
        case ID_INSERT_SECOND:
            pAction->setEnabled(bInsert);
            break;
        default:
            break;
        }
    }
    if (pContainer && pContainer->GetFrameCount() > GetVisibleFrameCount())
    {
        QAction* pFirst = pMenu->actions().isEmpty() ? nullptr : pMenu->actions().front();
        QAction* pSeparator = pMenu->insertSeparator(pFirst);
        auto* pGoto = new QAction(LoadResString(IDS_TL_GOTO_FRAME), pMenu);
        pGoto->setData(ID_GOTO_FRAME);
        pMenu->insertAction(pSeparator, pGoto);
    }
}
