// Keyboard focus: Tab and Shift+Tab visit the buttons and editable text fields in reading order, the
// arrows move to the nearest object in their direction, Enter and Space press the focused button.
#include <algorithm>
#include <cstdint>

#include "player/core/Player.h"
#include "player/display/EditText.h"

namespace
{
struct SFocusEntry
{
    SDisplayObject* pObject;
    SRect rc;
    int64_t nKey;
};

// Reading order: a rectangle's top counts six times as much as its left. Wide enough for the far
// coordinates of an empty rectangle.
int64_t ReadingKey(const SRect& rc)
{
    return int64_t(rc.xmin) / 3 + int64_t(rc.ymin) * 2;
}

void Collect(SDisplayObject* pParent, std::vector<SDisplayObject*>& out)
{
    for (SDisplayObject* p = pParent->m_pFirstChild; p; p = p->m_pNext)
    {
        const uint8_t nType = p->CharType();
        if (nType == CHAR_BUTTON ||
            (nType == CHAR_EDIT_TEXT && p->m_pEditText && !p->m_pEditText->IsReadOnly()))
        {
            out.push_back(p);
        }
        Collect(p, out);
    }
}

// Whether r overlaps c across the direction of travel.
bool Overlaps(const SRect& c, int nDirection, const SRect& r)
{
    if (nDirection <= 1)
    {
        return c.xmax >= r.xmin && r.xmax >= c.xmin;
    }
    return c.ymax >= r.ymin && r.ymax >= c.ymin;
}

bool BetterCandidate(const SRect& c, int nDirection, const SRect& rNew, const SRect* pOld)
{
    if (!pOld)
    {
        return true;
    }
    const bool bNew = Overlaps(c, nDirection, rNew), bOld = Overlaps(c, nDirection, *pOld);
    if (bNew != bOld)
    {
        return bNew;
    }
    if (!bNew && nDirection == 1)
    {
        const bool bNewBelow = c.ymax < rNew.ymin, bOldBelow = c.ymax < pOld->ymin;
        if (bNewBelow != bOldBelow)
        {
            return bNewBelow;
        }
    }
    return SRect::Distance(c, rNew) < SRect::Distance(c, *pOld);
}
} // namespace

SRect SPlayer::FocusBounds(SDisplayObject* pObject)
{
    if (!pObject)
    {
        return SRect();
    }
    return pObject->GetBounds(SMatrix::Concat(pObject->GlobalMatrix(), m_display.m_camera.m_mat));
}

int SPlayer::CollectFocusable()
{
    m_aFocusable.clear();
    Collect(&m_display.m_root, m_aFocusable);
    return int(m_aFocusable.size());
}

namespace
{
std::vector<SFocusEntry> SortFocusable(SPlayer& player)
{
    std::vector<SFocusEntry> out;
    player.CollectFocusable();
    for (SDisplayObject* p : player.m_aFocusable)
    {
        SRect rc = player.FocusBounds(p);
        out.push_back({p, rc, ReadingKey(rc)});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const SFocusEntry& a, const SFocusEntry& b) { return a.nKey < b.nKey; });
    return out;
}
} // namespace

void SPlayer::FocusObject(SDisplayObject* pObject, bool bDown, bool bRedraw)
{
    if (pObject && pObject->CharType() == CHAR_EDIT_TEXT)
    {
        // A field takes the text focus with its whole text selected.
        SetTextFocus(pObject);
        if (pObject->m_pEditText)
        {
            pObject->m_pEditText->SelectAll();
        }
        return;
    }
    m_display.m_bOverSelectableText = false;
    if (bDown && m_pFocusedText && !IsTextSelecting())
    {
        SetTextFocus(nullptr);
    }
    if (pObject && pObject->CharType() != CHAR_BUTTON)
    {
        return;
    }
    bool bChanged = false;
    // Leaving one button and entering the next are two steps of the button tracking.
    for (int i = 0; i < 4 && m_display.TrackButton(pObject, bDown); ++i)
    {
        bChanged = true;
    }
    if (bChanged)
    {
        if (!m_display.m_rcFocus.IsEmpty())
        {
            m_display.InvalidateRect(m_display.m_rcFocus);
        }
        m_display.m_rcFocus =
            pObject ? m_display.m_camera.m_mat.TransformRect(pObject->GetBounds(pObject->GlobalMatrix()))
                    : SRect();
        if (!m_display.m_rcFocus.IsEmpty())
        {
            m_display.InvalidateRect(m_display.m_rcFocus);
        }
        DoActions();
        if (bRedraw)
        {
            UpdateScreen();
        }
        UpdateCursor();
    }
    m_nLastMouseState = bDown ? 1 : 0;
}

void SPlayer::SetFocus(SDisplayObject* pObject)
{
    if (m_pFocusedText && pObject != m_pFocusedText)
    {
        SetTextFocus(nullptr);
    }
    FocusObject(pObject, false, true);
    m_nLastMouseState = -1;
}

namespace
{
// Tab and Shift+Tab start alike: a focused text field is the current focus, its reading-order key
// decides, and the focus is dropped before the next one is chosen from the sorted list.
std::vector<SFocusEntry> BeginFocusMove(SPlayer& player, bool* pbHad, int64_t* pnKey)
{
    if (player.m_pFocusedText)
    {
        player.m_pFocus = player.m_pFocusedText;
        player.m_rcFocusObject = player.FocusBounds(player.m_pFocus);
    }
    *pbHad = player.m_pFocus != nullptr;
    *pnKey = *pbHad ? ReadingKey(player.m_rcFocusObject) : -1;
    player.m_pFocus = nullptr;
    player.FocusObject(nullptr, false, false);
    std::vector<SFocusEntry> list = SortFocusable(player);
    if (list.empty())
    {
        player.m_rcFocusObject.SetEmpty();
    }
    return list;
}
} // namespace

void SPlayer::FocusNext()
{
    bool bHad = false;
    int64_t nKey = -1;
    const std::vector<SFocusEntry> list = BeginFocusMove(*this, &bHad, &nKey);
    if (list.empty())
    {
        return;
    }
    auto it = std::find_if(list.begin(), list.end(), [&](const SFocusEntry& e) { return e.nKey > nKey; });
    const SFocusEntry& e = it != list.end() ? *it : list.front();
    m_pFocus = e.pObject;
    m_rcFocusObject = e.rc;
    SetFocus(m_pFocus);
}

void SPlayer::FocusPrevious()
{
    bool bHad = false;
    int64_t nKey = -1;
    const std::vector<SFocusEntry> list = BeginFocusMove(*this, &bHad, &nKey);
    if (list.empty())
    {
        return;
    }
    const SFocusEntry* pChosen = &list.back();
    if (bHad)
    {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
        {
            if (it->nKey < nKey)
            {
                pChosen = &*it;
                break;
            }
        }
    }
    m_pFocus = pChosen->pObject;
    m_rcFocusObject = pChosen->rc;
    SetFocus(m_pFocus);
}

void SPlayer::FocusDirection(int nDirection)
{
    SDisplayObject* pCurrent = m_pFocus;
    const SRect c = pCurrent ? m_rcFocusObject : SRect::Make(0, 0, 0, 0);
    m_pFocus = nullptr;
    FocusObject(nullptr, false, false);
    CollectFocusable();
    SDisplayObject* pBest = nullptr;
    SRect rcBest;
    for (SDisplayObject* p : m_aFocusable)
    {
        if (!p || p == pCurrent)
        {
            continue;
        }
        const SRect r = FocusBounds(p);
        bool bInDirection = false;
        switch (nDirection)
        {
        case 0:
            bInDirection = r.ymax < c.ymax;
            break;
        case 1:
            bInDirection = c.ymax < r.ymax;
            break;
        case 2:
            bInDirection = c.xmax < r.xmax;
            break;
        default:
            bInDirection = r.xmin < c.xmin;
            break;
        }
        if (bInDirection && BetterCandidate(c, nDirection, r, pBest ? &rcBest : nullptr))
        {
            pBest = p;
            rcBest = r;
        }
    }
    m_pFocus = pBest ? pBest : pCurrent;
    m_rcFocusObject = pBest ? rcBest : c;
    SetFocus(m_pFocus);
}

void SPlayer::PressFocus()
{
    if (m_pFocus && m_pFocus->CharType() == CHAR_BUTTON)
    {
        SDisplayObject* pButton = m_pFocus;
        FocusObject(pButton, true, true);
        // The press action may have removed the button.
        if (m_pFocus == pButton)
        {
            FocusObject(pButton, false, true);
        }
    }
}

bool SPlayer::HandleFocusKey(int nKey, int nModifiers)
{
    if (nKey == PKEY_TAB)
    {
        if (!m_pFocus)
        {
            m_pFocus = m_pSavedFocus;
            m_rcFocusObject = m_rcSavedFocus;
        }
        m_pSavedFocus = m_pFocus;
        m_rcSavedFocus = m_rcFocusObject;
        if (nModifiers & PMOD_SHIFT)
        {
            FocusPrevious();
        }
        else
        {
            FocusNext();
        }
        return m_pFocus != nullptr;
    }
    if (!m_pFocus || m_pFocusedText || !m_display.m_bShowFocusRect)
    {
        return false;
    }
    m_pSavedFocus = m_pFocus;
    m_rcSavedFocus = m_rcFocusObject;
    switch (nKey)
    {
    case PKEY_LEFT:
        FocusDirection(3);
        return true;
    case PKEY_RIGHT:
        FocusDirection(2);
        return true;
    case PKEY_UP:
        FocusDirection(0);
        return true;
    case PKEY_DOWN:
        FocusDirection(1);
        return true;
    case PKEY_ENTER:
    case ' ':
    {
        const SRect rc = m_rcFocusObject;
        PressFocus();
        // When no focusable object stands where the focus was, the action removed it.
        CollectFocusable();
        const bool bStill =
            std::any_of(m_aFocusable.begin(), m_aFocusable.end(),
                        [&](SDisplayObject* p) { return p && FocusBounds(p).NearlyEqual(rc, 0); });
        if (!bStill)
        {
            m_pFocus = nullptr;
            FocusNext();
        }
        return true;
    }
    default:
        return m_pFocus != nullptr;
    }
}

void SPlayer::SaveTextFocus()
{
    m_savedTextFocus = SSavedTextFocus();
    if (!m_pFocusedText || !m_pFocusedText->m_pEditText)
    {
        return;
    }
    const SEditText* pField = m_pFocusedText->m_pEditText;
    m_savedTextFocus.bSet = true;
    m_savedTextFocus.pParent = m_pFocusedText->m_pParent;
    m_savedTextFocus.strVariable = pField->VariableName();
    m_savedTextFocus.nDepth = m_pFocusedText->m_nDepth;
    m_savedTextFocus.nAnchor = pField->m_nAnchor;
    m_savedTextFocus.nCaret = pField->m_nCaret;
    m_savedTextFocus.bSelecting = pField->m_bSelecting;
}

void SPlayer::RestoreTextFocus(SDisplayObject* pParent)
{
    const SSavedTextFocus saved = m_savedTextFocus;
    m_savedTextFocus = SSavedTextFocus();
    if (!saved.bSet || saved.pParent != pParent || m_pFocusedText)
    {
        return;
    }
    for (SDisplayObject* p = pParent->m_pFirstChild; p; p = p->m_pNext)
    {
        SEditText* pField = p->m_pEditText;
        if (p->m_nDepth != saved.nDepth || !pField ||
            QString::fromStdString(pField->VariableName())
                .compare(QString::fromStdString(saved.strVariable), Qt::CaseInsensitive))
        {
            continue;
        }
        SetTextFocus(p);
        const int n = int(pField->GetText(IsUtf8()).size());
        pField->m_nAnchor = std::clamp(saved.nAnchor, 0, n);
        pField->m_nCaret = std::clamp(saved.nCaret, 0, n);
        pField->m_bSelecting = saved.bSelecting;
        return;
    }
}
