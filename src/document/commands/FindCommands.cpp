// Finding text in the names and scripts of the movie's objects: a walk through the object tree
// from the current selection, name then script of each object (the other way round backward).
#include <algorithm>

#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"

namespace
{
bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// A match at nIndex of nLength characters stands as a word of its own in strText.
bool IsWholeWord(const QString& strText, int nIndex, int nLength)
{
    const bool bBefore = nIndex == 0 || !IsWordCharacter(strText[nIndex - 1]);
    const int nAfter = nIndex + nLength;
    return bBefore && (nAfter >= strText.size() || !IsWordCharacter(strText[nAfter]));
}

// The first (forward) or last (backward) occurrence of strPattern in strText within [nFrom, nTo),
// -1 when there is none. With bWholeWord occurrences inside longer words are passed over.
int FindIn(const QString& strText, const QString& strPattern, int nFrom, int nTo, bool bForward,
           bool bWholeWord)
{
    nFrom = std::max(nFrom, 0);
    nTo = std::min<int>(nTo, int(strText.size()));
    const int nLength = int(strPattern.size());
    if (bForward)
    {
        for (int i = int(strText.indexOf(strPattern, nFrom)); i >= 0 && i + nLength <= nTo;
             i = int(strText.indexOf(strPattern, i + 1)))
        {
            if (!bWholeWord || IsWholeWord(strText, i, nLength))
            {
                return i;
            }
        }
        return -1;
    }
    if (nTo - nLength < nFrom)
    {
        return -1;
    }
    for (int i = int(strText.lastIndexOf(strPattern, nTo - nLength)); i >= nFrom && i >= 0;
         i = i > 0 ? int(strText.lastIndexOf(strPattern, i - 1)) : -1)
    {
        if (!bWholeWord || IsWholeWord(strText, i, nLength))
        {
            return i;
        }
    }
    return -1;
}

// An object below an ancestor that conceals its children is not searched.
bool IsConcealed(const CBrivoObj* p)
{
    for (const CBrivoObj* a = p->GetParent(); a; a = a->GetParent())
    {
        if (a->AreChildrenConcealed())
        {
            return true;
        }
    }
    return false;
}

// Selects the object and the chain of objects above it, so that it is the movie's deepest selection.
void SelectChainTo(CBrivoObj* pObject)
{
    for (CBrivoObj* p = pObject; p->GetParent(); p = p->GetParent())
    {
        if (!p->GetParent()->IsChildSelected(p) || p->GetParent()->HasMultipleSelection())
        {
            p->GetParent()->SelectOnlyChild(p);
        }
    }
}
} // namespace

bool CDocObj::FindText(const QString& strPatternIn, int nOptions)
{
    if (strPatternIn.isEmpty())
    {
        return false;
    }
    const bool bFromStart = (nOptions & kFindFromStart) != 0;
    const bool bForward = (nOptions & (kFindForward | kFindFromStart)) != 0;
    const bool bMatchCase = (nOptions & kFindMatchCase) != 0;
    const bool bWholeWord = (nOptions & kFindWholeWord) != 0;
    const bool bNames = (nOptions & kFindNames) != 0;
    const bool bCurrentScript = (nOptions & kFindCurrentScript) != 0;
    const bool bScripts = (nOptions & kFindScripts) != 0 || bCurrentScript;
    const QString strPattern = bMatchCase ? strPatternIn : strPatternIn.toLower();
    auto fold = [bMatchCase](const QString& str) { return bMatchCase ? str : str.toLower(); };

    // Where the walk starts: the current object, inside its script when a script range is selected.
    CSymbolObj* pStart = nullptr;
    int nStartFrom = -1; // the script position the start object is searched from, or -1
    if (!bFromStart && HasSelection())
    {
        CBrivoObj* pDeepest = GetDeepestSelection(false);
        CBrivoObj* pFirst = pDeepest ? pDeepest->GetFirstSelectedChild() : nullptr;
        pStart = AsSymbol(pFirst ? pFirst : pDeepest);
        if (!pStart && pFirst)
        {
            pStart = AsSymbol(pFirst->FindSymbolAncestor());
        }
        if (pStart == static_cast<CBrivoObj*>(this))
        {
            pStart = nullptr;
        }
        if (pStart && pStart->GetScriptSelectionEnd() > pStart->GetScriptSelectionStart())
        {
            nStartFrom = bForward ? pStart->GetScriptSelectionEnd() : pStart->GetScriptSelectionStart();
        }
    }
    if (bCurrentScript && !pStart)
    {
        return false;
    }
    auto wrapTarget = [this, bForward]() -> CBrivoObj*
    { return bForward ? GetNextInTree() : GetLastDescendant(); };
    auto step = [bForward](CBrivoObj* p) { return bForward ? p->GetNextInTree() : p->GetPrevInTree(); };

    CBrivoObj* p = pStart ? static_cast<CBrivoObj*>(pStart) : wrapTarget();
    bool bWrapped = false;
    bool bFirstVisit = true;
    int nMatchIndex = -1;
    bool bScriptMatch = false;
    // Each object is visited at most twice: once from the start and once after the wrap.
    for (int nGuard = 0; p && nGuard < (1 << 24); ++nGuard)
    {
        CSymbolObj* s = AsSymbol(p);
        const bool bBackAtStart = !bFirstVisit && p == pStart;
        if (bBackAtStart && nStartFrom < 0)
        {
            return false; // the start object was searched whole on the first visit
        }
        if (s && s != static_cast<CBrivoObj*>(this) && !IsConcealed(p))
        {
            const bool bStartedInScript = bFirstVisit && nStartFrom >= 0;
            // The search goes on from the selected object. Forward, its name is behind the search;
            // backward from a selected script range, the name lies ahead (before the script), and
            // backward from a selected name, the whole object is behind.
            const bool bStartObject = bFirstVisit && pStart;
            const bool bSkipWholeStart = bStartObject && !bForward && !bStartedInScript;
            const bool bSearchName =
                bNames && !(bStartObject && bForward) && !bSkipWholeStart && !(bBackAtStart && !bForward);
            const bool bSearchScript = bScripts && !s->IsScriptConcealed() && !bSkipWholeStart;
            const QString strScript = bSearchScript ? fold(s->GetScriptText()) : QString();
            // The part of the script searched: behind (forward) or before (backward) the start
            // position on the start object, else all of it.
            int nFrom = 0;
            int nTo = int(strScript.size());
            if (bFirstVisit && nStartFrom >= 0)
            {
                (bForward ? nFrom : nTo) = nStartFrom;
            }
            else if (bBackAtStart && nStartFrom >= 0)
            {
                (bForward ? nTo : nFrom) = nStartFrom;
            }
            auto searchScript = [&]
            {
                if (!strScript.isEmpty())
                {
                    nMatchIndex = FindIn(strScript, strPattern, nFrom, nTo, bForward, bWholeWord);
                    if (nMatchIndex < 0 && bCurrentScript && !bWrapped)
                    {
                        // Inside the current script the search wraps around once.
                        bWrapped = true;
                        nMatchIndex =
                            FindIn(strScript, strPattern, 0, int(strScript.size()), bForward, bWholeWord);
                    }
                    bScriptMatch = nMatchIndex >= 0;
                }
                return nMatchIndex >= 0;
            };
            // With whole name a name matches only when it is the pattern, as Replace takes it.
            auto searchName = [&]
            {
                const QString strName = fold(p->GetNameCopy());
                if (bWholeWord)
                {
                    nMatchIndex = strName == strPattern ? 0 : -1;
                }
                else
                {
                    nMatchIndex = strName.isEmpty() ? -1 : int(strName.indexOf(strPattern));
                }
                return nMatchIndex >= 0;
            };
            const bool bFound =
                bForward
                    ? ((bSearchName && !bBackAtStart && searchName()) || (bSearchScript && searchScript()))
                    : ((bSearchScript && searchScript()) || (bSearchName && searchName()));
            if (bFound)
            {
                break;
            }
        }
        if (bCurrentScript || bBackAtStart)
        {
            return false;
        }
        bFirstVisit = false;
        p = step(p);
        if (!p)
        {
            if (!pStart || bWrapped || (nOptions & kFindNoWrap))
            {
                return false;
            }
            bWrapped = true;
            p = wrapTarget();
        }
    }
    if (!p || nMatchIndex < 0)
    {
        return false;
    }
    if (bFromStart)
    {
        return true;
    }
    CSymbolObj* s = AsSymbol(p);
    CDocUpdateScope scope(this);
    SelectChainTo(p);
    // The match becomes the current object: a selection left below it (a backward search that
    // reaches the scene or clip holding the selected object) would keep the search where it was.
    if (p->HasSelection())
    {
        p->DeselectAll(false);
    }
    if (bScriptMatch)
    {
        s->SetScriptSelection(nMatchIndex, nMatchIndex + int(strPattern.size()));
    }
    else
    {
        s->SetScriptSelection(0, 0);
    }
    return true;
}
