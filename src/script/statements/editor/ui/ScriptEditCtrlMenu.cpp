// The script editor's outlining (collapsing blocks) and its context menu.

#include <QKeyEvent>
#include <QMenu>

#include "ScriptEditCtrl.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/ScriptEditLexer.h"
#include "script/statements/editor/ui/ScriptPrefsPages.h"
#include "ui/framework/controls/ScriptEditText.h"
#include "ui/framework/controls/ScriptInsertMenu.h"

// ---- Context menu ----

QString ScriptEditCtrl::GetContextWord() const
{
    if (hasSelectedText())
    {
        const QString str = selectedText();
        for (QChar c : str)
        {
            if (!c.isLetterOrNumber())
            {
                return QString();
            }
        }
        return str;
    }
    const QString strText = text();
    int nStart = GetCaret(), nEnd = nStart;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (nStart > 0 && isWordChar(strText[nStart - 1]))
    {
        --nStart;
    }
    while (nEnd < strText.size() && isWordChar(strText[nEnd]))
    {
        ++nEnd;
    }
    return strText.mid(nStart, nEnd - nStart);
}

// ---- Outlining ----

void ScriptEditCtrl::SetOutliningAll(bool bOn)
{
    ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    if (settings.bOutlining != bOn)
    {
        settings.bOutlining = bOn;
        Profile::WriteInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("OutL"), bOn ? 1 : 0);
    }
    for (ScriptEditCtrl* p : GetOpenEditors())
    {
        p->ApplyOutlining(bOn);
    }
}

void ScriptEditCtrl::ApplyOutlining(bool bOn)
{
    if (m_bOutlining == bOn)
    {
        return;
    }
    m_bOutlining = bOn;
    m_pLexer->SetOutlining(bOn);
    if (bOn)
    {
        setFolding(BoxedTreeFoldStyle, kOutlineMargin);
        setMarginWidth(kOutlineMargin, 20);
        // The whole text is read for its blocks.
        recolor();
    }
    else
    {
        // Whatever was collapsed shows again before the outline goes.
        for (int nLine : OutlineHeaderLines())
        {
            SetBlockCollapsed(nLine, false);
        }
        setFolding(NoFoldStyle, kOutlineMargin);
        setMarginWidth(kOutlineMargin, 0);
    }
}

std::vector<int> ScriptEditCtrl::OutlineHeaderLines() const
{
    std::vector<int> aLines;
    if (!m_bOutlining)
    {
        return aLines;
    }
    auto* pSelf = const_cast<ScriptEditCtrl*>(this);
    // The levels come with the styling, which the editor otherwise does only when it paints.
    pSelf->SendScintilla(SCI_COLOURISE, 0UL, -1L);
    for (int i = 0, n = lines(); i < n; ++i)
    {
        const long nLevel = pSelf->SendScintilla(SCI_GETFOLDLEVEL, (unsigned long)i);
        if ((nLevel & SC_FOLDLEVELHEADERFLAG) != 0)
        {
            aLines.push_back(i);
        }
    }
    return aLines;
}

bool ScriptEditCtrl::SetBlockCollapsed(int nLine, bool bCollapsed)
{
    const bool bExpanded = SendScintilla(SCI_GETFOLDEXPANDED, (unsigned long)nLine) != 0;
    if (bExpanded != bCollapsed)
    {
        return false;
    }
    SendScintilla(SCI_FOLDLINE, (unsigned long)nLine,
                  bCollapsed ? long(SC_FOLDACTION_CONTRACT) : long(SC_FOLDACTION_EXPAND));
    return true;
}

void ScriptEditCtrl::ToggleOutlineBlocks(bool bExpand)
{
    int nFirst = -1;
    for (int nLine : OutlineHeaderLines())
    {
        if (SetBlockCollapsed(nLine, !bExpand) && nFirst < 0)
        {
            nFirst = nLine;
        }
    }
    if (nFirst >= 0)
    {
        setCursorPosition(nFirst, 0);
    }
}

bool ScriptEditCtrl::HasOutlineBlock(bool bCollapsed) const
{
    for (const SOutlineBlock& b : SaveOutlineState())
    {
        if (b.bCollapsed == bCollapsed)
        {
            return true;
        }
    }
    return false;
}

std::vector<ScriptEditCtrl::SOutlineBlock> ScriptEditCtrl::SaveOutlineState() const
{
    std::vector<SOutlineBlock> aBlocks;
    auto* pSelf = const_cast<ScriptEditCtrl*>(this);
    for (int nLine : OutlineHeaderLines())
    {
        const long nLast = pSelf->SendScintilla(SCI_GETLASTCHILD, (unsigned long)nLine, -1L);
        SOutlineBlock b;
        b.nEnd = ToCharPos(int(pSelf->SendScintilla(SCI_GETLINEENDPOSITION, (unsigned long)nLast)));
        b.nStart = ToCharPos(int(pSelf->SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)nLine)));
        b.bCollapsed = pSelf->SendScintilla(SCI_GETFOLDEXPANDED, (unsigned long)nLine) == 0;
        aBlocks.push_back(b);
    }
    return aBlocks;
}

void ScriptEditCtrl::RestoreOutlineState(const std::vector<SOutlineBlock>& aBlocks)
{
    const std::vector<int> aLines = OutlineHeaderLines();
    const std::vector<SOutlineBlock> aNow = SaveOutlineState();
    if (aNow.size() != aBlocks.size())
    {
        return;
    }
    for (size_t i = 0; i < aNow.size(); ++i)
    {
        if (aNow[i].nStart != aBlocks[i].nStart || aNow[i].nEnd != aBlocks[i].nEnd)
        {
            return;
        }
    }
    for (size_t i = 0; i < aLines.size(); ++i)
    {
        SetBlockCollapsed(aLines[i], aBlocks[i].bCollapsed);
    }
}

namespace
{
void ToggleMarginSetting()
{
    ScriptEditorSettings& shared = ScriptEditorSettings::Shared();
    shared.bMargin = !shared.bMargin;
    shared.Save();
}
} // namespace

QMenu* ScriptEditCtrl::CreateContextMenu()
{
    auto* pMenu = new QMenu(this);
    const bool bEditable = m_bEditable && !IsSimplified();
    const bool bSelection = hasSelectedText();
    auto add = [&](unsigned nText, bool bEnabled, std::function<void()> fn)
    {
        QAction* pAction = pMenu->addAction(LoadResString(nText), this, std::move(fn));
        pAction->setEnabled(bEnabled);
        return pAction;
    };
    if (IsSimplified())
    {
        // The statement view's menu: its commands act on the marked statement or event; what cannot
        // run now is left out.
        const bool bMarked = m_nSecondaryStart >= 0 && m_nSecondaryEnd > m_nSecondaryStart;
        auto addIf = [&](unsigned nText, bool bEnabled, std::function<void()> fn)
        {
            if (bEnabled)
            {
                add(nText, true, std::move(fn));
            }
        };
        addIf(IDS_MENU_UNDO, m_fnUndo || isUndoAvailable(), [this] { UndoScript(); });
        addIf(IDS_MENU_REDO, m_fnUndo || isRedoAvailable(), [this] { RedoScript(); });
        pMenu->addSeparator();
        addIf(IDS_MENU_CUT, bMarked && m_bEditable, [this] { RunStatementAction(kStatementCut); });
        addIf(IDS_MENU_COPY, bMarked, [this] { RunStatementAction(kStatementCopy); });
        addIf(IDS_MENU_PASTE, m_bEditable && !m_bPasteBlocked,
              [this] { RunStatementAction(kStatementPaste); });
        addIf(IDS_MENU_DELETE, bMarked && m_bEditable, [this] { RunStatementAction(kStatementDelete); });
        pMenu->addSeparator();
        QAction* pNumbers = add(IDS_MENU_LINE_NUMBERS, true, [this] { ToggleLineNumbers(); });
        pNumbers->setCheckable(true);
        pNumbers->setChecked(ScriptEditorSettings::Shared().bLineNumbers);
        QAction* pMargin = add(IDS_MENU_MARGIN, true, ToggleMarginSetting);
        pMargin->setCheckable(true);
        pMargin->setChecked(ScriptEditorSettings::Shared().bMargin);
        return pMenu;
    }
    if (bEditable)
    {
        add(IDS_MENU_UNDO, m_fnUndo || isUndoAvailable(), [this] { UndoScript(); });
        add(IDS_MENU_REDO, m_fnUndo || isRedoAvailable(), [this] { RedoScript(); });
        pMenu->addSeparator();
        if (bSelection)
        {
            add(IDS_MENU_CUT, true, [this] { cut(); });
        }
    }
    if (bSelection)
    {
        add(IDS_MENU_COPY, true, [this] { copy(); });
    }
    if (bEditable)
    {
        add(IDS_MENU_PASTE, true, [this] { PasteScript(); });
        if (bSelection)
        {
            add(IDS_MENU_DELETE, true, [this] { removeSelectedText(); });
        }
        pMenu->addSeparator();
    }
    if (!text().isEmpty() && selectedText() != text())
    {
        add(IDS_MENU_SELECT_ALL, true, [this] { selectAll(); });
    }
    if (bSelection)
    {
        add(IDS_MENU_DESELECT_ALL, true, [this] { SetSelection(GetCaret(), GetCaret()); });
    }
    pMenu->addSeparator();
    const QString strWord = GetContextWord();
    ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    add(IDS_MENU_ADD_KEYWORD, !strWord.isEmpty() && !settings.IsUserKeyword(strWord),
        [strWord]
        {
            ScriptEditorSettings& shared = ScriptEditorSettings::Shared();
            shared.aUserKeywords << strWord;
            shared.Save();
        });
    add(IDS_MENU_REMOVE_KEYWORD, settings.IsUserKeyword(strWord),
        [strWord]
        {
            ScriptEditorSettings& shared = ScriptEditorSettings::Shared();
            shared.aUserKeywords.removeAll(strWord);
            shared.Save();
        });
    pMenu->addSeparator();
    if (bEditable)
    {
        // The insert submenus: each item puts its operator, function or name in at the caret.
        const qsizetype nBefore = pMenu->actions().size();
        AddScriptInsertMenus(pMenu);
        ConnectInsertItems(pMenu->actions().mid(nBefore));
        pMenu->addSeparator();
    }
    if (m_bOutlining)
    {
        add(IDS_MENU_COLLAPSE_ALL, HasOutlineBlock(false), [this] { ToggleOutlineBlocks(false); });
        add(IDS_MENU_EXPAND_ALL, HasOutlineBlock(true), [this] { ToggleOutlineBlocks(true); });
    }
    if (CanShowLineNumbers())
    {
        QAction* pNumbers = add(IDS_MENU_LINE_NUMBERS, true, [this] { ToggleLineNumbers(); });
        pNumbers->setCheckable(true);
        pNumbers->setChecked(settings.bLineNumbers);
    }
    if (bEditable)
    {
        add(IDS_MENU_REFORMAT, true, [this] { Reformat(); });
    }
    if (CanShowMargin())
    {
        QAction* pMargin = add(IDS_MENU_MARGIN, true, ToggleMarginSetting);
        pMargin->setCheckable(true);
        pMargin->setChecked(settings.bMargin);
    }
    add(IDS_MENU_EDITOR_SETTINGS, true, [this] { OpenScriptEditorPreferences(this); });
    return pMenu;
}

void ScriptEditCtrl::ConnectInsertItems(const QList<QAction*>& aActions)
{
    for (QAction* pAction : aActions)
    {
        if (pAction->menu())
        {
            ConnectInsertItems(pAction->menu()->actions());
        }
        else if (!pAction->isSeparator())
        {
            connect(pAction, &QAction::triggered, this,
                    [this, pAction] { InsertMenuItemText(pAction->text()); });
        }
    }
}

void ScriptEditCtrl::InsertMenuItemText(const QString& strLabel)
{
    const QString strInsert = ScriptEditText::InsertTextOfMenuItem(strLabel);
    if (strInsert.isEmpty() || !m_bEditable || IsSimplified())
    {
        return;
    }
    int nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    ReplaceRange(nStart, nEnd, strInsert);
    // The caret goes inside the brackets of a call, or between the two halves of "?:".
    int nCaret = int(strInsert.size());
    for (int i = 0; i < strInsert.size(); ++i)
    {
        if (strInsert[i] == u'(' || strInsert[i] == u'?')
        {
            nCaret = i + 1;
            break;
        }
    }
    SetCaret(nStart + nCaret);
    setFocus();
}

void ScriptEditCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> pMenu(CreateContextMenu());
    pMenu->exec(e->globalPos());
}
