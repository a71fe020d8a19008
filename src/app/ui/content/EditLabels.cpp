#include "app/ui/content/EditLabels.h"

#include <functional>
#include <map>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include "app/ui/BrivoFrame.h"
#include "app/ui/MainMenu.h"
#include "app/ui/content/StringIds.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/ClipboardScript.h"
#include "foundation/StringTable.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/panel/ui/ActionPage.h"
#include "stage/ui/TextTool.h"
#include "stage/ui/ViewWnd.h"

namespace
{
enum : int
{
    kCut = 57635,
    kCopy = 57634,
    kDelete = 57632,
    kPasteSpecial = 57639
};
struct SLabels
{
    int nId;
    unsigned nText, nScene, nScript, nObject;
    int nObjectCommand;      // the object menu's command of the same kind
    const char* pszTextItem; // the text's own edit menu item
};
const SLabels kLabels[] = {
    {kCut, IDS_EDIT_CUT_TEXT, IDS_EDIT_CUT_SCENE, IDS_EDIT_CUT_SCRIPT, IDS_EDIT_CUT_OBJECT, 33690, "Cu&t"},
    {kCopy, IDS_EDIT_COPY_TEXT, IDS_EDIT_COPY_SCENE, IDS_EDIT_COPY_SCRIPT, IDS_EDIT_COPY_OBJECT, 33691,
     "&Copy"},
    {kDelete, IDS_EDIT_DELETE_TEXT, IDS_EDIT_DELETE_SCENE, IDS_EDIT_DELETE_SCRIPT, IDS_EDIT_DELETE_OBJECT,
     33692, "&Delete"},
};

// What the relabelled commands run instead, each for the window whose menu relabelled it.
struct SRedirect
{
    QPointer<CBrivoFrame> pFrame;
    std::function<void()> fn;
};
std::map<int, SRedirect>& Redirects()
{
    static std::map<int, SRedirect> s_aRedirects;
    return s_aRedirects;
}

// The relabelled items with the texts they had.
std::map<QAction*, std::pair<QPointer<QAction>, QString>>& OwnTexts()
{
    static std::map<QAction*, std::pair<QPointer<QAction>, QString>> s_aTexts;
    return s_aTexts;
}

// The label for the item, with the letter of the item's own text when the label has none of its own:
// Cu&t stays Alt+T as "Cu&t Object".
QString WithOwnLetter(const QString& strLabel, const QString& strOwn)
{
    const QString strLetter = QKeySequence::mnemonic(strOwn).toString().right(1);
    if (strLabel.contains(u'&') || strLetter.isEmpty())
    {
        return strLabel;
    }
    const qsizetype nAt = strLabel.indexOf(strLetter, 0, Qt::CaseInsensitive);
    return nAt < 0 ? strLabel : QString(strLabel).insert(nAt, u'&');
}

QAction* FindItem(QMenu* pMenu, int nId)
{
    for (QAction* pAction : pMenu->actions())
    {
        if (!pAction->menu() && CommandIdOf(pAction) == nId)
        {
            return pAction;
        }
    }
    return nullptr;
}

// The text edited on the stage by the current text tool, with its own edit menu's item of the kind.
QAction* TextEditItem(CBrivoFrame& frame, const SLabels& labels, std::unique_ptr<QMenu>& pHolder)
{
    auto* pTool = dynamic_cast<CTextTool*>(frame.GetCurrentTool());
    CViewWnd* pView = frame.GetViewWnd();
    if (!pTool || !pView || !pTool->IsTextEditing() || !pTool->GetEditedText())
    {
        return nullptr;
    }
    pHolder.reset(pTool->CreateEditMenu(pView));
    if (!pHolder)
    {
        return nullptr;
    }
    for (QAction* pAction : pHolder->actions())
    {
        if (pAction->text() == QLatin1String(labels.pszTextItem))
        {
            return pAction;
        }
    }
    return nullptr;
}
} // namespace

ScriptEditCtrl* ActiveScriptEditor(CBrivoFrame& frame)
{
    // The page may sit in its docked panel or among the tabs beside the stage: it shows as the active
    // tab when it is visible.
    auto* pPage = frame.findChild<CActionPage*>();
    return pPage && pPage->isVisible() ? pPage->GetEditor() : nullptr;
}

void RelabelEditCommands(CBrivoFrame& frame, QMenu* pMenu)
{
    Redirects().clear();
    CBrivoDoc* pDoc = frame.GetActiveBrivoDoc();
    CDocObj* pMovie = pDoc ? pDoc->GetDocObj() : nullptr;
    // A redirection left behind (its menu's window went before the texts came back) runs nothing.
    const QPointer<CBrivoFrame> f = &frame;
    for (const SLabels& labels : kLabels)
    {
        QAction* pItem = FindItem(pMenu, labels.nId);
        if (!pItem)
        {
            continue;
        }
        const auto itOwn =
            OwnTexts().emplace(pItem, std::make_pair(QPointer<QAction>(pItem), pItem->text())).first;
        const QString strOwn = itOwn->second.second;
        std::unique_ptr<QMenu> pTextMenu;
        ScriptEditCtrl* pEditor = ActiveScriptEditor(frame);
        // The Script panel counts while it was the last panel to have the keyboard.
        const bool bScriptFocused = GetClipboardListFocus() == EClipboardList::Events;
        if (QAction* pTextItem = TextEditItem(frame, labels, pTextMenu))
        {
            // The edited text: Cut and Copy need a selection in it.
            pItem->setText(WithOwnLetter(LoadResString(labels.nText), strOwn));
            pItem->setEnabled(pTextItem->isEnabled());
            const QString strItem = QString::fromLatin1(labels.pszTextItem);
            Redirects()[labels.nId].fn = [f, strItem]
            {
                std::unique_ptr<QMenu> pAgain;
                for (const SLabels& l : kLabels)
                {
                    if (f && strItem == QLatin1String(l.pszTextItem))
                    {
                        if (QAction* p = TextEditItem(*f, l, pAgain); p && p->isEnabled())
                        {
                            p->trigger();
                        }
                    }
                }
            };
        }
        else if (pEditor && bScriptFocused && pEditor->hasSelectedText())
        {
            pItem->setText(WithOwnLetter(LoadResString(labels.nScript), strOwn));
            Redirects()[labels.nId].fn = [f, nId = labels.nId]
            {
                if (ScriptEditCtrl* p = f ? ActiveScriptEditor(*f) : nullptr)
                {
                    nId == kCut ? p->cut() : nId == kCopy ? p->copy() : p->removeSelectedText();
                }
            };
        }
        else
        {
            const bool bScene = pMovie && pMovie->GetSelectionContext() == IDS_CLIPBOARD_SCENE;
            pItem->setText(WithOwnLetter(LoadResString(bScene ? labels.nScene : labels.nObject), strOwn));
            const int nObjectCommand = labels.nObjectCommand;
            Redirects()[labels.nId].fn = [f, nObjectCommand]
            {
                if (f)
                {
                    f->SendCommand(nObjectCommand);
                }
            };
        }
        Redirects()[labels.nId].pFrame = f;
    }
    // Paste Special places what it pastes in the movie: not while a text is edited on the stage, which
    // takes pastes of its own.
    auto* pTextTool = dynamic_cast<CTextTool*>(frame.GetCurrentTool());
    if (QAction* pSpecial = FindItem(pMenu, kPasteSpecial);
        pSpecial && pTextTool && pTextTool->IsTextEditing() && pTextTool->GetEditedText())
    {
        pSpecial->setEnabled(false);
    }
}

void RestoreEditLabels()
{
    for (const auto& [pKey, item] : OwnTexts())
    {
        if (item.first)
        {
            item.first->setText(item.second);
        }
    }
    OwnTexts().clear();
    Redirects().clear();
}

bool RunEditRedirect(CBrivoFrame& frame, int nId)
{
    auto it = Redirects().find(nId);
    if (it == Redirects().end())
    {
        return false;
    }
    // One left behind by a window that has gone is no redirection of this one's.
    const SRedirect redirect = std::move(it->second);
    Redirects().erase(it);
    if (redirect.pFrame != &frame || !redirect.fn)
    {
        return false;
    }
    redirect.fn();
    return true;
}
