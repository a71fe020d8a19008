// Find and Replace of the Edit menu: the document keeps the last search, finds through the movie's
// search, and replaces in object names and scripts, one match at a time or all of them as one undo
// step.
#include <algorithm>
#include <vector>

#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "app/StringIds.h"
#include "document/DocObj.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "script/statements/editor/ScriptFind.h"

namespace
{
enum : int
{
    kFind = 57636,
    kReplace = 57641,
    kFindNext = 33015,
    kFindPrevious = 33041
};

constexpr int kKindObject = 4;
constexpr int kDirectionAndMatchBits =
    CDocObj::kFindForward | CDocObj::kFindMatchCase | CDocObj::kFindWholeWord;

Qt::CaseSensitivity CaseOf(int nOptions)
{
    return (nOptions & CDocObj::kFindMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// The movie's search options as the script search takes them.
SScriptFindOptions ScriptOptionsOf(int nOptions)
{
    SScriptFindOptions options;
    options.bMatchCase = (nOptions & CDocObj::kFindMatchCase) != 0;
    options.bWholeWord = (nOptions & CDocObj::kFindWholeWord) != 0;
    options.bDown = (nOptions & CDocObj::kFindForward) != 0;
    return options;
}

// With whole name the name must equal the find text, else hold it.
bool NameMatches(const QString& strName, const QString& strFind, int nOptions)
{
    return (nOptions & CDocObj::kFindWholeWord) ? strName.compare(strFind, CaseOf(nOptions)) == 0
                                                : strName.contains(strFind, CaseOf(nOptions));
}

// The name with the find text replaced: the whole name with whole name, else its first occurrence.
QString Renamed(const QString& strName, const QString& strFind, const QString& strReplace, int nOptions)
{
    if (nOptions & CDocObj::kFindWholeWord)
    {
        return strReplace;
    }
    QString str = strName;
    return str.replace(str.indexOf(strFind, 0, CaseOf(nOptions)), strFind.size(), strReplace);
}

bool HasScriptRange(const CSymbolObj* s)
{
    return s->GetScriptSelectionStart() >= 0 && s->GetScriptSelectionEnd() > s->GetScriptSelectionStart();
}
} // namespace

int CBrivoDoc::ScopeOptions(int nScope)
{
    static const int aScopes[] = {CDocObj::kFindNames, CDocObj::kFindScripts,
                                  CDocObj::kFindNames | CDocObj::kFindScripts, CDocObj::kFindCurrentScript};
    return nScope >= 0 && nScope < 4 ? aScopes[nScope] : CDocObj::kFindNames | CDocObj::kFindScripts;
}

bool CBrivoDoc::Find(const QString& strText, int nOptions)
{
    m_strFindText = strText;
    m_nFindFlags = nOptions & kDirectionAndMatchBits;
    if (FindNext(strText, nOptions))
    {
        if (!(nOptions & CDocObj::kFindNoPanel))
        {
            // A match further on in the same script selects no other object: the panels are told.
            RefreshPanels();
            ShowPropertiesPanel(false, false);
        }
        return true;
    }
    // Once more from the start of the movie; what that finds is selected.
    CDocObj* pDoc = GetDocObj();
    if (!(nOptions & CDocObj::kFindCurrentScript) &&
        pDoc->FindText(strText, nOptions | CDocObj::kFindFromStart))
    {
        CDocUpdateScope scope(pDoc);
        pDoc->DeselectAll(false);
        if (pDoc->FindText(strText, nOptions | CDocObj::kFindForward))
        {
            return true;
        }
    }
    ShowNotFound(strText);
    return false;
}

void CBrivoDoc::ShowPropertiesPanel(bool bRefreshStage, bool bFocus)
{
    CSymbolObj* s = m_pDocObj ? AsSymbol(m_pDocObj->GetCurrentSymbol()) : nullptr;
    if (s && s->GetFirstSelectedEffect())
    {
        DocumentFrame().ShowEffectPanel(this, s->GetFirstSelectedEffect());
    }
    else if (s && (s->GetFirstSelectedEvent() || (!s->GetScriptText().isEmpty() && HasScriptRange(s))))
    {
        DocumentFrame().ShowScriptPanel(this);
    }
    else
    {
        DocumentFrame().ShowPropertiesPanel(this, bFocus);
    }
    if (bRefreshStage && m_pDocObj && !m_pDocObj->IsPlaying())
    {
        InvalidateStage();
    }
}

bool CBrivoDoc::FindNext(const QString& strText, int nOptions)
{
    return m_pDocObj && m_pDocObj->FindText(strText, nOptions);
}

void CBrivoDoc::ShowNotFound(const QString& strText)
{
    m_bFindRestart = true;
    BzMessageBox(FormatResString(IDS_CANNOT_FIND, {strText}), MB_OK);
}

bool CBrivoDoc::IsCurrentMatch(const QString& strText, int nOptions)
{
    CSymbolObj* s = AsSymbol(GetDocObj()->GetCurrentSymbol());
    if (!s || strText.isEmpty())
    {
        return false;
    }
    if (HasScriptRange(s))
    {
        const QString strScript = s->GetScriptText();
        const int nStart = s->GetScriptSelectionStart();
        const int nLength = std::min<int>(s->GetScriptSelectionEnd(), int(strScript.size())) - nStart;
        return !s->ArePropertiesLocked() && !s->IsScriptReadonly() &&
               strScript.mid(nStart, nLength).compare(strText, CaseOf(nOptions)) == 0 &&
               (!(nOptions & CDocObj::kFindWholeWord) || IsWholeWordAt(strScript, nStart, nLength));
    }
    return NameMatches(s->GetName(), strText, nOptions);
}

bool CBrivoDoc::ReplaceCurrent(const QString& strFind, int nOptions, const QString& strReplace)
{
    CSymbolObj* s = AsSymbol(GetDocObj()->GetCurrentSymbol());
    if (!s || strFind.isEmpty())
    {
        return false;
    }
    if (HasScriptRange(s))
    {
        if (s->IsScriptReadonly())
        {
            return false;
        }
        const QString strScript = s->GetScriptText();
        const int nStart = std::min<int>(s->GetScriptSelectionStart(), int(strScript.size()));
        const int nEnd = std::min<int>(s->GetScriptSelectionEnd(), int(strScript.size()));
        QString strNew = strScript;
        strNew.replace(nStart, nEnd - nStart, strReplace);
        CDocUpdateScope scope(GetDocObj());
        s->AnnounceChange(LoadResString(IDS_UNDO_FIND_REPLACE_SCRIPT) + s->GetName(), false, kKindObject);
        s->SetScriptText(strNew);
        const int nCaret = nStart + int(strReplace.size());
        s->SetScriptSelection(nCaret, nCaret);
        return true;
    }
    const QString strOld = s->GetName();
    if (!NameMatches(strOld, strFind, nOptions) || s->ArePropertiesLocked())
    {
        return false;
    }
    const QString strNew = Renamed(strOld, strFind, strReplace, nOptions);
    CDocUpdateScope scope(GetDocObj());
    s->AnnounceChange(LoadResString(IDS_UNDO_FIND_REPLACE_RENAME) + strOld, false, kKindObject);
    s->SetName(strNew);
    return true;
}

void CBrivoDoc::Replace(const QString& strFind, int nOptions, const QString& strReplace)
{
    m_strFindText = strFind;
    m_strReplaceText = strReplace;
    m_nFindFlags = nOptions & kDirectionAndMatchBits;
    if (IsCurrentMatch(strFind, nOptions))
    {
        ReplaceCurrent(strFind, nOptions, strReplace);
    }
    Find(strFind, nOptions);
}

int CBrivoDoc::ReplaceAll(const QString& strFind, int nOptions, const QString& strReplace)
{
    m_strFindText = strFind;
    m_strReplaceText = strReplace;
    m_nFindFlags = (nOptions & kDirectionAndMatchBits) | CDocObj::kFindForward;
    CDocObj* pDoc = GetDocObj();
    if (strFind.isEmpty())
    {
        return 0;
    }
    // Every object of the movie (or only the current one's script) in tree order; each name and
    // each script is rewritten once, so a replace text that holds the find text cannot loop.
    std::vector<CSymbolObj*> aObjects;
    const bool bCurrentScript = (nOptions & CDocObj::kFindCurrentScript) != 0;
    if (bCurrentScript)
    {
        if (CSymbolObj* s = AsSymbol(pDoc->GetCurrentSymbol()))
        {
            aObjects.push_back(s);
        }
    }
    else
    {
        for (CBrivoObj* p = pDoc->GetNextInTree(); p; p = p->GetNextInTree())
        {
            CSymbolObj* s = AsSymbol(p);
            bool bConcealed = false;
            for (const CBrivoObj* a = p->GetParent(); a && !bConcealed; a = a->GetParent())
            {
                bConcealed = a->AreChildrenConcealed();
            }
            if (s && !bConcealed)
            {
                aObjects.push_back(s);
            }
        }
    }
    const bool bNames = !bCurrentScript && (nOptions & CDocObj::kFindNames);
    const bool bScripts = bCurrentScript || (nOptions & CDocObj::kFindScripts);
    int nReplaced = 0;
    {
        CDocUpdateScope scope(pDoc);
        InvalidateAllTrees();
        // The one step of the whole run is recorded before its first change: a run that changes
        // nothing records none, so the history, redo steps included, stays as it was.
        const auto announceOnce = [&]
        {
            if (nReplaced == 0)
            {
                pDoc->AnnounceMovieChange(LoadResString(IDS_UNDO_FIND_REPLACE_ALL), false, 0);
            }
        };
        for (CSymbolObj* s : aObjects)
        {
            if (bScripts && !s->IsScriptConcealed() && !s->IsScriptReadonly())
            {
                int nCount = 0;
                const QString strNew = ReplaceAllScriptText(s->GetScriptText(), strFind, strReplace,
                                                            ScriptOptionsOf(nOptions), nCount);
                if (nCount > 0)
                {
                    announceOnce();
                    s->SetScriptText(strNew);
                    s->SetScriptSelection(int(strNew.size()), int(strNew.size()));
                    nReplaced += nCount;
                }
            }
            if (bNames && !s->ArePropertiesLocked())
            {
                if (NameMatches(s->GetName(), strFind, nOptions))
                {
                    announceOnce();
                    s->SetName(Renamed(s->GetName(), strFind, strReplace, nOptions));
                    ++nReplaced;
                }
            }
        }
        if (nReplaced > 0)
        {
            pDoc->OnModified();
        }
    }
    if (nReplaced == 0)
    {
        ShowNotFound(strFind);
    }
    RefreshPanels();
    return nReplaced;
}

// The Edit menu's find commands as rows of the shared dispatcher. The rows live in the member so that
// they may reach the document's last search; none records a step of its own, so none runs in an
// update scope (a search that selects opens its own).
void CBrivoDoc::HandleFindCommand(int nId, bool bRun, SCommandUi& ui)
{
    static constexpr auto canOpenDialog = [](CBrivoDoc&, CDocObj* pDoc, int) { return pDoc->HasChildren(); };
    static constexpr auto canRepeat = [](CBrivoDoc& doc, CDocObj*, int)
    { return !doc.m_strFindText.isEmpty(); };
    // The row's value: 1 for the replace dialog.
    static constexpr auto openDialog = [](CBrivoDoc& doc, CDocObj*, int nReplace)
    {
        doc.m_bFindRestart = true;
        DocumentFrame().ShowFindDialog(&doc, nReplace != 0);
    };
    // The row's value: the direction bit of the repeated search.
    static constexpr auto repeat = [](CBrivoDoc& doc, CDocObj*, int nDirection)
    {
        doc.Find(doc.m_strFindText,
                 nDirection | (doc.m_nFindFlags & (CDocObj::kFindMatchCase | CDocObj::kFindWholeWord)) |
                     ScopeOptions(doc.m_nFindScope));
        DocumentFrame().FocusFindDialog(&doc);
    };
    static constexpr doccommands::SCommandRow kRows[] = {
        {kFind, canOpenDialog, openDialog, 0, nullptr, false},
        {kReplace, canOpenDialog, openDialog, 1, nullptr, false},
        {kFindNext, canRepeat, repeat, CDocObj::kFindForward, nullptr, false},
        {kFindPrevious, canRepeat, repeat, 0, nullptr, false},
    };
    doccommands::DispatchCommandRows(kRows, *this, nId, bRun, ui);
}
