#include "app/ui/content/EditLabels.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include "app/EditClipboard.h"
#include "app/PasteCommands.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/MainMenu.h"
#include "app/ui/content/StringIds.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/import/ClipboardScript.h"
#include "document/import/FileImport.h"
#include "document/import/PasteFormats.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "script/statements/panel/ui/ActionPage.h"
#include "stage/ui/TextTool.h"
#include "stage/ui/ViewWnd.h"
#include "text/TextObj.h"

namespace
{
enum : int
{
    kCut = 57635,
    kCopy = 57634,
    kDelete = 57632,
    kPaste = 57637,
    kPasteInPlace = 33065,
    kPasteSpecial = 57639,
    kSelectAll = 57642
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

// The text edited on the stage by the current text tool, with its own edit menu's item of that text.
QAction* TextEditItem(CBrivoFrame& frame, const char* pszItem, std::unique_ptr<QMenu>& pHolder)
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
        if (pAction->text() == QLatin1String(pszItem))
        {
            return pAction;
        }
    }
    return nullptr;
}

// The relabelled command runs the text's own item of that text, when it is offered then.
std::function<void()> RunTextItem(const QPointer<CBrivoFrame>& f, const char* pszItem)
{
    return [f, pszItem]
    {
        std::unique_ptr<QMenu> pAgain;
        if (QAction* p = f ? TextEditItem(*f, pszItem, pAgain) : nullptr; p && p->isEnabled())
        {
            p->trigger();
        }
    };
}

// The item takes the label (with the letter of its own text) and keeps its own text to come back to.
void SetLabel(QAction* pItem, unsigned nLabel)
{
    const auto itOwn =
        OwnTexts().emplace(pItem, std::make_pair(QPointer<QAction>(pItem), pItem->text())).first;
    pItem->setText(WithOwnLetter(LoadResString(nLabel), itOwn->second.second));
}

bool HasRegisteredFormat(const QMimeData& data)
{
    for (unsigned nFormat :
         {IDS_CLIPBOARD_EVENT, IDS_CLIPBOARD_EFFECT, IDS_CLIPBOARD_SCENE, IDS_CLIPBOARD_OBJECT})
    {
        if (data.hasFormat(ClipboardMimeType(nFormat)))
        {
            return true;
        }
    }
    return false;
}

// The movie takes pasted objects: its first selected child has a symbol to put them in.
bool AcceptsObjects(CDocObj& movie)
{
    CBrivoObj* pFirst = movie.GetFirstSelectedChild();
    return pFirst && pFirst->GetEditableSymbol();
}

// The current symbol takes pasted effects: it can have effects and sits in no locked container, button,
// group or the symbol being edited in place.
bool TakesEffects(CDocObj& movie)
{
    CSymbolObj* p = AsSymbol(movie.GetCurrentSymbol());
    if (!p || !p->CanHaveEffects())
    {
        return false;
    }
    CBrivoObj* pParent = p->GetParent();
    return !(pParent && (pParent->AreChildrenReadonly() || pParent->IsButton() || pParent->IsGroup() ||
                         pParent->IsSymbolEditor()));
}

// The scene selected in the movie is the current symbol, outside editing in place.
bool TakesScene(CDocObj& movie)
{
    CBrivoObj* pCurrent = movie.GetCurrentSymbol();
    return pCurrent && pCurrent->IsScene() && movie.GetFirstSelectedChild() == pCurrent &&
           !movie.IsDirectEditing();
}

// What Paste would paste, for its label: the first of the program's own formats on the clipboard decides
// (when the movie can take it), else the first standard format it can take; 0 keeps the own label.
unsigned PasteLabel(CDocObj& movie, const QMimeData& data)
{
    const struct
    {
        unsigned nFormat;
        unsigned nLabel;
        bool bTakes;
    } kOwn[] = {{IDS_CLIPBOARD_EVENT, IDS_EDIT_PASTE_SCRIPT, CurrentSymbolTakesEvents(movie)},
                {IDS_CLIPBOARD_EFFECT, IDS_EDIT_PASTE_EFFECT, TakesEffects(movie)},
                {IDS_CLIPBOARD_SCENE, IDS_EDIT_PASTE_SCENE, TakesScene(movie)},
                {IDS_CLIPBOARD_OBJECT, IDS_EDIT_PASTE_OBJECT, AcceptsObjects(movie)}};
    for (const auto& own : kOwn)
    {
        if (data.hasFormat(ClipboardMimeType(own.nFormat)))
        {
            return own.bTakes ? own.nLabel : 0;
        }
    }
    if (!AcceptsObjects(movie))
    {
        return 0;
    }
    const std::vector<int> aOffered = OfferedStandardFormats(data);
    const auto offers = [&](int nFormat)
    { return std::find(aOffered.begin(), aOffered.end(), nFormat) != aOffered.end(); };
    return offers(CLIPFORMAT_ENHANCED_METAFILE) ? IDS_EDIT_PASTE_EMF
           : offers(CLIPFORMAT_BITMAP)          ? IDS_EDIT_PASTE_IMAGE
           : offers(CLIPFORMAT_UNICODE_TEXT)    ? IDS_EDIT_PASTE_TEXT
                                                : 0;
}

// Paste and Select All say what they take: the text edited on the stage (whose own items then run), or
// what the clipboard holds and the objects of the movie.
void RelabelPasteAndSelectAll(CBrivoFrame& frame, QMenu* pMenu, CDocObj* pMovie)
{
    auto* pTextTool = dynamic_cast<CTextTool*>(frame.GetCurrentTool());
    CTextObj* pText = pTextTool && pTextTool->IsTextEditing() ? pTextTool->GetEditedText() : nullptr;
    const QPointer<CBrivoFrame> f = &frame;
    const QMimeData* pData = GetEditClipboardContents();
    // While a text is edited, a paste goes into it (through the text's own Paste), and only plain text
    // does: the program's own formats are for the movie. False when no text is edited.
    const auto pasteIntoText = [&](QAction* pItem, int nId)
    {
        std::unique_ptr<QMenu> pTextMenu;
        QAction* pTextItem = pText ? TextEditItem(frame, "&Paste", pTextMenu) : nullptr;
        if (!pTextItem)
        {
            return false;
        }
        pItem->setEnabled(pTextItem->isEnabled() && pData && !HasRegisteredFormat(*pData) &&
                          AcceptsObjects(*pMovie));
        Redirects()[nId] = SRedirect{f, RunTextItem(f, "&Paste")};
        return true;
    };
    if (QAction* pPaste = FindItem(pMenu, kPaste); pPaste && pMovie && pPaste->isEnabled())
    {
        if (pasteIntoText(pPaste, kPaste))
        {
            SetLabel(pPaste, IDS_EDIT_PASTE_TEXT);
        }
        else if (const unsigned nLabel = pData ? PasteLabel(*pMovie, *pData) : 0)
        {
            SetLabel(pPaste, nLabel);
        }
    }
    // Paste in Place keeps one label whatever it pastes.
    if (QAction* pInPlace = FindItem(pMenu, kPasteInPlace); pInPlace && pMovie)
    {
        SetLabel(pInPlace, IDS_EDIT_PASTE_IN_PLACE);
        if (pInPlace->isEnabled())
        {
            pasteIntoText(pInPlace, kPasteInPlace);
        }
    }
    if (QAction* pSelectAll = FindItem(pMenu, kSelectAll); pSelectAll && pMovie && pSelectAll->isEnabled())
    {
        std::unique_ptr<QMenu> pTextMenu;
        if (pText && TextEditItem(frame, "Select &All", pTextMenu) != nullptr)
        {
            if (pText->GetText().isEmpty())
            {
                pSelectAll->setEnabled(false);
                return;
            }
            SetLabel(pSelectAll, IDS_EDIT_SELECT_ALL_TEXT);
            Redirects()[kSelectAll] = SRedirect{f, RunTextItem(f, "Select &All")};
        }
        else if (pTextTool && !DynamicDowncast<CTextObj>(pMovie->GetCurrentSymbol()))
        {
            // The text tool puts no text in the way: there is nothing of its own to select.
            pSelectAll->setEnabled(false);
        }
        else
        {
            // The movie selects the objects of the container being edited.
            SetLabel(pSelectAll, IDS_EDIT_SELECT_ALL_OBJECTS);
        }
    }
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
        if (QAction* pTextItem = TextEditItem(frame, labels.pszTextItem, pTextMenu))
        {
            // The edited text: Cut and Copy need a selection in it.
            pItem->setText(WithOwnLetter(LoadResString(labels.nText), strOwn));
            pItem->setEnabled(pTextItem->isEnabled());
            Redirects()[labels.nId].fn = RunTextItem(f, labels.pszTextItem);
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
            // The scene is what they act on only where the scenes are listed; elsewhere they name the
            // objects they would take.
            const bool bScene =
                pMovie && pMovie->GetSelectionContext() == IDS_CLIPBOARD_SCENE && HasSceneListFocus();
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
    RelabelPasteAndSelectAll(frame, pMenu, pMovie);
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
