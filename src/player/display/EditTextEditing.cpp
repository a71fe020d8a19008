// Editing a text field: typing, deleting, keys, the mouse and links, and finding fields in the tree.
#include <algorithm>

#include "player/core/Player.h"
#include "player/display/DisplayObject.h"
#include "player/display/EditText.h"
#include "player/display/EditTextChars.h"
#include "player/script/ScriptText.h"
#include "player/stream/Clip.h"

using edittext::IsBlank;
using edittext::IsBreak;

// ---- Editing ----

void SEditText::DeleteSelection()
{
    const int a = std::min(m_nAnchor, m_nCaret), e = std::max(m_nAnchor, m_nCaret);
    if (a != e)
    {
        m_text.remove(a, e - a);
    }
    m_nAnchor = m_nCaret = a;
}

void SEditText::InsertText(const QString& strIn)
{
    QString str;
    const SEditTextFont font = GetFontInfo();
    for (QChar ch : strIn)
    {
        char16_t c = ch.unicode();
        if (font.nCodeTable >= 0 && !IsBreak(c) && !HasGlyph(font, c))
        {
            // A letter the embedded font lacks is typed in its other case when that one is there.
            char16_t other = c >= u'a' && c <= u'z'   ? char16_t(c - 32)
                             : c >= u'A' && c <= u'Z' ? char16_t(c + 32)
                                                      : 0;
            if (!other || !HasGlyph(font, other))
            {
                continue;
            }
            c = other;
        }
        str.append(QChar(c));
    }
    DeleteSelection();
    if (str.isEmpty())
    {
        return;
    }
    const int nLength = int(m_text.size());
    if (s_bInsertMode)
    {
        if (m_nMaxLength)
        {
            str.truncate(std::max(0, int(m_nMaxLength) - nLength));
        }
        if (str.isEmpty())
        {
            return;
        }
        m_text.insert(m_nCaret, str);
    }
    else
    {
        // Overwriting: what lies beyond the end extends the text, up to the maximum length.
        int nBeyond = std::max(0, m_nCaret + int(str.size()) - nLength);
        if (m_nMaxLength)
        {
            int nRoom = std::max(0, int(m_nMaxLength) - nLength);
            if (nBeyond > nRoom)
            {
                str.truncate(int(str.size()) - (nBeyond - nRoom));
            }
        }
        if (str.isEmpty())
        {
            return;
        }
        m_text.replace(m_nCaret, std::min<int>(int(str.size()), nLength - m_nCaret), str);
    }
    m_nCaret += int(str.size());
    m_nAnchor = m_nCaret;
}

bool SEditText::HandleKey(int nCode, int nModifiers, SPlayer& player)
{
    // Nothing happens before the field was first laid out; then the line table follows the text as it
    // is now (earlier keys may have changed it since the last drawing).
    if (!m_bLaidOut || !Layout())
    {
        return false;
    }
    const QString before = m_text;
    const bool bShift = nModifiers & PMOD_SHIFT, bControl = nModifiers & PMOD_CONTROL;
    const bool bReadOnly = IsReadOnly();
    const int n = int(m_text.size());
    auto at = [&](int i) { return m_text[i].unicode(); };
    auto moved = [&]()
    {
        m_nCaret = std::clamp(m_nCaret, 0, int(m_text.size()));
        if (!bShift)
        {
            m_nAnchor = m_nCaret;
        }
    };
    bool bEndOfLine = false;
    switch (nCode)
    {
    case PKEY_LEFT:
        if (bControl)
        {
            while (m_nCaret > 0 && IsBlank(at(m_nCaret - 1)))
            {
                --m_nCaret;
            }
            while (m_nCaret > 0 && !IsBlank(at(m_nCaret - 1)))
            {
                --m_nCaret;
            }
        }
        else
        {
            --m_nCaret;
        }
        moved();
        break;
    case PKEY_RIGHT:
        if (bControl)
        {
            while (m_nCaret < n && IsBlank(at(m_nCaret)))
            {
                ++m_nCaret;
            }
            while (m_nCaret < n && !IsBlank(at(m_nCaret)))
            {
                ++m_nCaret;
            }
        }
        else
        {
            ++m_nCaret;
        }
        moved();
        break;
    case PKEY_HOME:
        m_nCaret = bControl ? 0 : m_aLineStarts[size_t(LineOf(m_nCaret))];
        moved();
        break;
    case PKEY_END:
        if (bControl)
        {
            m_nCaret = n;
        }
        else
        {
            const int l = LineOf(m_nCaret);
            m_nCaret = LineEnd(l);
            // A wrapped line's blank goes with it: the caret stands after it, at the line's end.
            if (l + 1 < int(m_aLineStarts.size()) && m_nCaret < n &&
                m_nCaret == m_aLineStarts[size_t(l) + 1] - 1 && IsBlank(at(m_nCaret)))
            {
                ++m_nCaret;
            }
            bEndOfLine = l + 1 < int(m_aLineStarts.size()) && m_nCaret == m_aLineStarts[size_t(l) + 1];
        }
        moved();
        break;
    case PKEY_INSERT:
        s_bInsertMode = !s_bInsertMode;
        break;
    case PKEY_DELETE:
        if (bReadOnly || (bControl && bShift))
        {
            break;
        }
        if (m_nAnchor == m_nCaret)
        {
            if (bControl)
            {
                while (m_nCaret < n && !IsBlank(at(m_nCaret)))
                {
                    ++m_nCaret;
                }
            }
            else if (m_nCaret < n)
            {
                ++m_nCaret;
            }
        }
        DeleteSelection();
        break;
    case PKEY_CLEAR:
        if (!bReadOnly)
        {
            DeleteSelection();
        }
        break;
    case PKEY_BACKSPACE:
        if (bReadOnly)
        {
            break;
        }
        if (m_nAnchor == m_nCaret && m_nCaret > 0)
        {
            --m_nAnchor;
        }
        DeleteSelection();
        break;
    case PKEY_CUT:
    case PKEY_COPY:
    {
        const int a = std::min(m_nAnchor, m_nCaret), e = std::max(m_nAnchor, m_nCaret);
        if (a == e)
        {
            break;
        }
        // The clipboard gets the real text, also from a password field.
        player.SetClipboardText(m_text.mid(a, e - a));
        if (nCode == PKEY_CUT && !bReadOnly)
        {
            DeleteSelection();
        }
        break;
    }
    case PKEY_PASTE:
        if (!bReadOnly)
        {
            InsertText(player.GetClipboardText());
        }
        break;
    case PKEY_SELECT_ALL:
        SelectAll();
        break;
    case PKEY_ENTER:
        if (!bReadOnly && (m_nFlags & EDIT_MULTILINE))
        {
            InsertText(QString(QChar(13)));
        }
        break;
    case PKEY_UP:
    case PKEY_DOWN:
    {
        const int l = LineOf(m_nCaret);
        const int nTarget = nCode == PKEY_UP ? l - 1 : l + 1;
        if (nTarget >= 0 && nTarget < int(m_aLineStarts.size()))
        {
            const int nColumn = m_nCaret - m_aLineStarts[size_t(l)];
            m_nCaret = std::min(m_aLineStarts[size_t(nTarget)] + nColumn, LineEnd(nTarget));
        }
        moved();
        break;
    }
    case PKEY_PAGE_UP:
        m_nCaret = 0;
        moved();
        break;
    case PKEY_PAGE_DOWN:
        m_nCaret = n;
        moved();
        break;
    default:
        if (nCode >= 32 && !bReadOnly && nCode <= 0xFFFF)
        {
            InsertText(QString(QChar(char16_t(nCode))));
        }
        break;
    }
    m_bEndOfLine = bEndOfLine;
    m_nCaret = std::clamp(m_nCaret, 0, int(m_text.size()));
    m_nAnchor = std::clamp(m_nAnchor, 0, int(m_text.size()));
    m_bScrollToCaret = true;
    if (m_pObject)
    {
        m_pObject->Modify();
    }
    FollowTextChange(before);
    return m_text != before;
}

const SHtmlStyle* SEditText::LinkAt(SPoint pt)
{
    if (m_aStyles.empty() || !Layout() || pt.y < m_box.ymin)
    {
        return nullptr;
    }
    const int nLine = int((pt.y - m_box.ymin) / std::max(m_nLineHeight, 1));
    if (nLine >= VisibleLines() || nLine + m_nScroll >= int(m_aLineStarts.size()))
    {
        return nullptr;
    }
    const int l = nLine + m_nScroll;
    double x = m_box.xmin + m_aLineX[size_t(l)];
    for (int i = m_aLineStarts[size_t(l)] + m_nHScroll; i < LineEnd(l); ++i)
    {
        if (pt.x >= x && pt.x < x + m_aWidths[size_t(i)])
        {
            const SHtmlStyle* pStyle = StyleAt(i);
            return pStyle && !pStyle->strUrl.isEmpty() ? pStyle : nullptr;
        }
        x += m_aWidths[size_t(i)];
    }
    return nullptr;
}

void SEditText::OnMouse(SPoint pt, bool bDown, bool bPress, uint32_t nTime)
{
    if (!m_bLaidOut || !IsSelectable() || !Layout())
    {
        return;
    }
    if (bPress && pt.x == m_ptLastPress.x && pt.y == m_ptLastPress.y && nTime - m_nLastPressTime < 500)
    {
        // A double click selects the word around the caret.
        const int n = int(m_text.size());
        auto stop = [&](int i) { return IsBlank(m_text[i].unicode()) || IsBreak(m_text[i].unicode()); };
        int e = m_nCaret, s = m_nCaret;
        while (e < n && !stop(e))
        {
            ++e;
        }
        while (s > 0 && !stop(s - 1))
        {
            --s;
        }
        m_nAnchor = s;
        m_nCaret = e;
        m_bSelecting = false;
        m_nLastPressTime = nTime - 1000;
        if (m_pObject)
        {
            m_pObject->Modify();
        }
        return;
    }
    if (bPress)
    {
        m_ptLastPress = pt;
        m_nLastPressTime = nTime;
    }
    if (!bDown)
    {
        m_bSelecting = false;
        return;
    }
    if (!bPress && !m_bSelecting)
    {
        return;
    }
    int nLine = int((pt.y - m_box.ymin) / std::max(m_nLineHeight, 1));
    nLine = std::clamp(nLine, 0, VisibleLines() - 1) + m_nScroll;
    nLine = std::min(nLine, int(m_aLineStarts.size()) - 1);
    int i = m_aLineStarts[size_t(nLine)] + m_nHScroll;
    const int nEnd = LineEnd(nLine);
    double x = m_box.xmin + m_aLineX[size_t(nLine)];
    while (i < nEnd && x + m_aWidths[size_t(i)] / 2 <= pt.x)
    {
        x += m_aWidths[size_t(i++)];
    }
    m_nCaret = std::min(i, nEnd);
    if (bPress)
    {
        m_nAnchor = m_nCaret;
        m_bSelecting = true;
    }
    if (m_pObject)
    {
        m_pObject->Modify();
    }
}

// ---- Walking the tree ----

void RefreshBoundTexts(SPlayer& player, SDisplayObject* pObject)
{
    for (SDisplayObject* p = pObject ? pObject->m_pFirstChild : nullptr; p; p = p->m_pNext)
    {
        if (p->m_pEditText)
        {
            p->m_pEditText->RefreshFromVariable(player);
        }
        RefreshBoundTexts(player, p);
    }
}

bool ScrollBoundText(SPlayer& player, SDisplayObject* pObject, SClip* pClip, const std::string& strName,
                     EScrollOperation eOperation, int nValue, int* pResult)
{
    for (SDisplayObject* p = pObject ? pObject->m_pFirstChild : nullptr; p; p = p->m_pNext)
    {
        SEditText* pField = p->m_pEditText;
        if (pField && !pField->VariableName().empty())
        {
            std::string strRest;
            SClip* pBound =
                player.SplitTargetClip(pField->VariableName().c_str(), p->m_pParent, &strRest, nullptr);
            if (pBound == pClip && EqualsNoCase(strRest.c_str(), strName.c_str()))
            {
                // The text the variable holds now, laid out, decides how far the field scrolls.
                pField->RefreshFromVariable(player);
                pField->Layout();
                if (eOperation == SCROLL_SET)
                {
                    pField->m_nScroll = std::clamp(nValue - 1, 0, pField->MaxScroll());
                    p->Modify();
                }
                *pResult = (eOperation == SCROLL_READ_MAX ? pField->MaxScroll() : pField->m_nScroll) + 1;
                return true;
            }
        }
        if (ScrollBoundText(player, p, pClip, strName, eOperation, nValue, pResult))
        {
            return true;
        }
    }
    return false;
}

SDisplayObject* FindTextFieldAt(SDisplayObject* pRoot, SPoint pt)
{
    SDisplayObject* pFound = nullptr;
    for (SDisplayObject* p = pRoot ? pRoot->m_pFirstChild : nullptr; p; p = p->m_pNext)
    {
        if (!p->m_bVisible)
        {
            continue;
        }
        if (p->m_pEditText && p->m_pChar)
        {
            SPoint local = p->GlobalToLocal(pt);
            if (p->m_pChar->m_rcBounds.Contains(local))
            {
                pFound = p;
            }
        }
        if (SDisplayObject* pChild = FindTextFieldAt(p, pt))
        {
            pFound = pChild;
        }
    }
    return pFound;
}
