// Caret editing of a text object: moves, selections, typing, deleting and the clipboard.
#include "text/TextCaretEditor.h"

#include <algorithm>

#include "text/TextObj.h"

namespace
{
bool IsBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The two halves of a character beyond U+FFFF stand together: no position falls between them.
bool SplitsPair(const QString& s, int i)
{
    return i > 0 && i < s.size() && s[i - 1].isHighSurrogate() && s[i].isLowSurrogate();
}

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0xA0) || c == QChar(0x3000);
}

// Line breaks counted as the paragraphs they make: CR, LF, CR LF and LF CR each once.
int CountBreaks(const QString& s)
{
    int n = 0;
    for (int i = 0; i < s.size(); ++i)
    {
        if (!IsBreak(s[i]))
        {
            continue;
        }
        ++n;
        if (i + 1 < s.size() && IsBreak(s[i + 1]) && s[i + 1] != s[i])
        {
            ++i;
        }
    }
    return n;
}
} // namespace

CTextCaretEditor::CTextCaretEditor(CTextObj& text)
    : m_text(text)
{
}

void CTextCaretEditor::Begin(int nCaret)
{
    const int n = int(m_text.GetText().size());
    m_text.UpdateLayout();
    nCaret = std::clamp(nCaret, 0, n);
    m_text.m_nCaretChar = m_text.m_nAnchorChar = SplitsPair(m_text.GetText(), nCaret) ? nCaret + 1 : nCaret;
    m_text.m_nCaretLine = m_text.m_nAnchorLine = m_text.GetLineOfChar(m_text.m_nCaretChar);
    m_text.m_nCaretTrailing = m_text.m_nAnchorTrailing = 0;
    m_column.reset();
}

void CTextCaretEditor::End()
{
    m_text.m_nAnchorChar = m_text.m_nCaretChar = m_text.m_nAnchorLine = m_text.m_nCaretLine = -1;
    m_text.m_nAnchorTrailing = m_text.m_nCaretTrailing = 0;
    m_text.ResetScroll();
}

bool CTextCaretEditor::IsEditing() const
{
    return m_text.m_nCaretChar >= 0;
}

// Drawing the caret keeps a position at the end of the text as the trailing edge of the last character;
// every edit and move here counts in leading edges, so that edge becomes the position after it first.
bool CTextCaretEditor::Resolve()
{
    if (!IsEditing())
    {
        return false;
    }
    m_text.NormalizeCaret(true);
    return true;
}

int CTextCaretEditor::GetCaret() const
{
    return m_text.m_nCaretChar < 0 ? m_text.m_nCaretChar : m_text.m_nCaretChar + m_text.m_nCaretTrailing;
}

int CTextCaretEditor::GetAnchor() const
{
    return m_text.m_nAnchorChar < 0 ? m_text.m_nAnchorChar : m_text.m_nAnchorChar + m_text.m_nAnchorTrailing;
}

int CTextCaretEditor::GetSelectionStart() const
{
    return std::min(GetCaret(), GetAnchor());
}

int CTextCaretEditor::GetSelectionEnd() const
{
    return std::max(GetCaret(), GetAnchor());
}

void CTextCaretEditor::SetCaret(int nCaret, bool bExtend)
{
    const int n = int(m_text.GetText().size());
    m_text.UpdateLayout();
    nCaret = std::clamp(nCaret, 0, n);
    // A click on either half of a pair puts the caret after the pair.
    m_text.m_nCaretChar = SplitsPair(m_text.GetText(), nCaret) ? nCaret + 1 : nCaret;
    m_text.m_nCaretLine = m_text.GetLineOfChar(m_text.m_nCaretChar);
    m_text.m_nCaretTrailing = 0;
    if (!bExtend)
    {
        m_text.m_nAnchorChar = m_text.m_nCaretChar;
        m_text.m_nAnchorLine = m_text.m_nCaretLine;
        m_text.m_nAnchorTrailing = 0;
    }
}

// ---- Positions ----

int CTextCaretEditor::NextPosition(int i) const
{
    const QString& s = m_text.GetText();
    if (i >= s.size())
    {
        return int(s.size());
    }
    if (i + 1 < s.size() && IsBreak(s[i]) && IsBreak(s[i + 1]) && s[i] != s[i + 1])
    {
        return i + 2;
    }
    return SplitsPair(s, i + 1) ? i + 2 : i + 1;
}

int CTextCaretEditor::PreviousPosition(int i) const
{
    const QString& s = m_text.GetText();
    if (i <= 0)
    {
        return 0;
    }
    if (i >= 2 && IsBreak(s[i - 1]) && IsBreak(s[i - 2]) && s[i - 1] != s[i - 2])
    {
        return i - 2;
    }
    return SplitsPair(s, i - 1) ? i - 2 : i - 1;
}

// A word starts after white space or a line break.
int CTextCaretEditor::NextWordStop(int i) const
{
    const QString& s = m_text.GetText();
    const int n = int(s.size());
    if (i < n && IsBreak(s[i]))
    {
        return NextPosition(i);
    }
    while (i < n && !IsSpace(s[i]) && !IsBreak(s[i]))
    {
        ++i;
    }
    while (i < n && IsSpace(s[i]))
    {
        ++i;
    }
    return i;
}

int CTextCaretEditor::PreviousWordStop(int i) const
{
    const QString& s = m_text.GetText();
    if (i > 0 && IsBreak(s[i - 1]))
    {
        return PreviousPosition(i);
    }
    while (i > 0 && IsSpace(s[i - 1]))
    {
        --i;
    }
    while (i > 0 && !IsSpace(s[i - 1]) && !IsBreak(s[i - 1]))
    {
        --i;
    }
    return i;
}

// The caret position in a line nearest to x: the nearer edge of the first character whose extent
// reaches x, else the line's end before its line break.
int CTextCaretEditor::PositionInLine(int nLine, double x) const
{
    const auto& starts = m_text.GetLineStarts();
    const QString& s = m_text.GetText();
    const int nStart = starts[size_t(nLine)];
    int nEnd = size_t(nLine) + 1 < starts.size() ? starts[size_t(nLine) + 1] : int(s.size());
    while (nEnd > nStart && IsBreak(s[nEnd - 1]))
    {
        --nEnd;
    }
    const auto& extents = m_text.GetCharExtents();
    for (int i = nStart; i < nEnd; ++i)
    {
        const auto [x0, x1] = extents[size_t(i)];
        // Right-to-left characters stand from right to left: each begins at its right edge.
        if (m_text.IsRightToLeftChar(i) ? x >= x0 : x < x1)
        {
            return (x < (x0 + x1) / 2) != m_text.IsRightToLeftChar(i) ? i : i + 1;
        }
    }
    // A wrapped line ends before the white space it dropped; the next line begins after it.
    if (size_t(nLine) + 1 < starts.size() && nEnd == starts[size_t(nLine) + 1])
    {
        while (nEnd > nStart && IsSpace(s[nEnd - 1]))
        {
            --nEnd;
        }
    }
    return nEnd;
}

// ---- Moving ----

void CTextCaretEditor::PlaceCaretAt(const CDoublePoint& pt, bool bExtend)
{
    if (!Resolve())
    {
        return;
    }
    m_text.UpdateLayout();
    const auto& edges = m_text.GetLineEdges();
    // The line is the first whose far side lies beyond the point: rows stack downwards, columns
    // leftwards (direction 1) or rightwards (direction 3).
    const bool bVertical = m_text.IsVerticalFlow();
    const bool bLeftwards = bVertical && m_text.m_nDirection == 1;
    const double dAcross = bVertical ? pt.x : pt.y;
    int nLine = int(edges.size()) - 1;
    for (size_t l = 0; l < edges.size(); ++l)
    {
        if (bLeftwards ? edges[l].first < dAcross : edges[l].second > dAcross)
        {
            nLine = int(l);
            break;
        }
    }
    SetCaret(PositionInLine(std::max(nLine, 0), bVertical ? pt.y : pt.x), bExtend);
    m_column.reset();
}

// Right and left are directions on the screen: in right-to-left text the right arrow goes back in the
// characters and the left arrow on.
void CTextCaretEditor::MoveRight(int nFlags)
{
    Resolve();
    MoveInText(!m_text.IsRightToLeftChar(m_text.m_nCaretChar), nFlags);
}

void CTextCaretEditor::MoveLeft(int nFlags)
{
    Resolve();
    MoveInText(m_text.IsRightToLeftChar(m_text.m_nCaretChar), nFlags);
}

void CTextCaretEditor::MoveInText(bool bForward, int nFlags)
{
    if (!Resolve())
    {
        return;
    }
    m_column.reset();
    if (GetSelectionStart() != GetSelectionEnd() && !(nFlags & EXTEND))
    {
        return SetCaret(bForward ? GetSelectionEnd() : GetSelectionStart(), false);
    }
    const int i = m_text.m_nCaretChar;
    if (bForward)
    {
        SetCaret((nFlags & WIDE) ? NextWordStop(i) : NextPosition(i), nFlags & EXTEND);
    }
    else
    {
        SetCaret((nFlags & WIDE) ? PreviousWordStop(i) : PreviousPosition(i), nFlags & EXTEND);
    }
}

void CTextCaretEditor::MoveDown(int nFlags)
{
    if (!Resolve())
    {
        return;
    }
    m_text.UpdateLayout();
    const int nLine = m_text.GetLineOfChar(m_text.m_nCaretChar);
    if (nLine + 1 >= m_text.GetLineCount())
    {
        return;
    }
    const double x = m_column ? *m_column : m_text.GetCaretX(m_text.m_nCaretChar);
    SetCaret(PositionInLine(nLine + 1, x), nFlags & EXTEND);
    m_column = x;
}

void CTextCaretEditor::MoveUp(int nFlags)
{
    if (!Resolve())
    {
        return;
    }
    m_text.UpdateLayout();
    const int nLine = m_text.GetLineOfChar(m_text.m_nCaretChar);
    if (nLine == 0)
    {
        return;
    }
    const double x = m_column ? *m_column : m_text.GetCaretX(m_text.m_nCaretChar);
    SetCaret(PositionInLine(nLine - 1, x), nFlags & EXTEND);
    m_column = x;
}

void CTextCaretEditor::MoveHome(int nFlags)
{
    if (!Resolve())
    {
        return;
    }
    m_column.reset();
    if (nFlags & WIDE)
    {
        m_text.m_nCaretChar = 0;
        SetCaret(0, nFlags & EXTEND);
        return;
    }
    if (nFlags & EXTEND)
    {
        return SetCaret(m_text.GetLineStarts()[size_t(m_text.GetLineOfChar(m_text.m_nCaretChar))], true);
    }
    SetCaret(m_text.GetLineStarts()[size_t(m_text.GetLineOfChar(GetSelectionStart()))], false);
}

void CTextCaretEditor::MoveEnd(int nFlags)
{
    if (!Resolve())
    {
        return;
    }
    m_column.reset();
    const QString& s = m_text.GetText();
    if (nFlags & WIDE)
    {
        return SetCaret(int(s.size()), nFlags & EXTEND);
    }
    const auto& starts = m_text.GetLineStarts();
    const int nLine = m_text.GetLineOfChar(m_text.m_nCaretChar);
    int nEnd = size_t(nLine) + 1 < starts.size() ? starts[size_t(nLine) + 1] : int(s.size());
    while (nEnd > starts[size_t(nLine)] && IsBreak(s[nEnd - 1]))
    {
        --nEnd;
    }
    SetCaret(nEnd, nFlags & EXTEND);
}

void CTextCaretEditor::SelectWord()
{
    if (!Resolve())
    {
        return;
    }
    const int i = GetSelectionEnd();
    const QString& s = m_text.GetText();
    int nStart = i;
    while (nStart > 0 && !IsSpace(s[nStart - 1]) && !IsBreak(s[nStart - 1]))
    {
        --nStart;
    }
    SetCaret(nStart, false);
    SetCaret(NextWordStop(nStart), true);
}

void CTextCaretEditor::SelectParagraph()
{
    if (!Resolve())
    {
        return;
    }
    const auto& starts = m_text.GetParagraphStarts();
    int p = 0;
    for (size_t k = 0; k < starts.size(); ++k)
    {
        if (starts[k] <= m_text.m_nCaretChar)
        {
            p = int(k);
        }
    }
    SetCaret(starts[size_t(p)], false);
    SetCaret(size_t(p) + 1 < starts.size() ? starts[size_t(p) + 1] : int(m_text.GetText().size()), true);
}

bool CTextCaretEditor::SelectAll()
{
    if (!Resolve() || m_text.GetText().isEmpty())
    {
        return false;
    }
    SetCaret(0, false);
    SetCaret(int(m_text.GetText().size()), true);
    return true;
}

// ---- Changing ----

void CTextCaretEditor::Announce(const QString& strWhat)
{
    m_text.AnnounceChange(strWhat + m_text.GetDisplayName(), false, 0);
}

void CTextCaretEditor::RemoveRange(int nFirst, int nEnd)
{
    QString s = m_text.GetText();
    s.remove(nFirst, nEnd - nFirst);
    m_text.m_strText = s;
    m_text.RemoveRangeFromRuns(nFirst, nEnd);
    // Paragraph settings of the paragraphs whose breaks were removed go with them.
    const std::vector<int> before = m_text.GetParagraphStarts();
    m_text.RebuildParagraphStarts();
    size_t nRemoved = before.size() - m_text.GetParagraphStarts().size();
    int p = 0;
    for (size_t k = 0; k < before.size(); ++k)
    {
        if (before[k] <= nFirst)
        {
            p = int(k);
        }
    }
    for (; nRemoved > 0; --nRemoved)
    {
        m_text.m_aParagraphLineSpacing.erase(m_text.m_aParagraphLineSpacing.begin() + p + 1);
        m_text.m_aParagraphIndents.erase(m_text.m_aParagraphIndents.begin() + p + 1);
        m_text.m_aParagraphAlignments.erase(m_text.m_aParagraphAlignments.begin() + p + 1);
    }
    m_text.RefreshLayout();
}

bool CTextCaretEditor::DeleteSelection(bool bWithUndo)
{
    const int nStart = GetSelectionStart(), nEnd = GetSelectionEnd();
    if (!Resolve() || nStart == nEnd)
    {
        return false;
    }
    if (bWithUndo)
    {
        Announce(QStringLiteral("Delete Selection for "));
    }
    RemoveRange(nStart, nEnd);
    SetCaret(nStart, false);
    return true;
}

bool CTextCaretEditor::InsertText(const QString& str, bool bWithUndo)
{
    if (!Resolve() || str.isEmpty())
    {
        return false;
    }
    if (GetSelectionStart() != GetSelectionEnd())
    {
        DeleteSelection(bWithUndo);
    }
    else if (bWithUndo)
    {
        Announce(QStringLiteral("Insert text after caret for "));
    }
    const int nAt = m_text.m_nCaretChar;
    QString s = m_text.GetText();
    if (m_bOverwrite)
    {
        // Overwriting stops at the end of the caret's paragraph: its line break stays.
        int nEnd = nAt;
        while (nEnd < s.size() && nEnd - nAt < str.size() && !IsBreak(s[nEnd]))
        {
            ++nEnd;
        }
        nEnd += SplitsPair(s, nEnd) ? 1 : 0;
        if (nEnd > nAt)
        {
            RemoveRange(nAt, nEnd);
            s = m_text.GetText();
        }
    }
    s.insert(nAt, str);
    m_text.m_strText = s;
    m_text.InsertIntoRuns(nAt, nAt + int(str.size()), CountBreaks(str));
    m_text.RebuildParagraphStarts();
    m_text.RefreshLayout();
    SetCaret(nAt + int(str.size()), false);
    return true;
}

bool CTextCaretEditor::DeleteForward(bool bWithUndo)
{
    if (!Resolve())
    {
        return false;
    }
    if (GetSelectionStart() != GetSelectionEnd())
    {
        return DeleteSelection(bWithUndo);
    }
    const int i = m_text.m_nCaretChar;
    const int nNext = NextPosition(i);
    if (nNext == i)
    {
        return false;
    }
    if (bWithUndo)
    {
        Announce(QStringLiteral("Delete char after caret for "));
    }
    RemoveRange(i, nNext);
    SetCaret(i, false);
    return true;
}

bool CTextCaretEditor::DeleteBackward(bool bWithUndo)
{
    if (!Resolve())
    {
        return false;
    }
    if (GetSelectionStart() != GetSelectionEnd())
    {
        return DeleteSelection(bWithUndo);
    }
    const int i = m_text.m_nCaretChar;
    const int nPrevious = PreviousPosition(i);
    if (nPrevious == i)
    {
        return false;
    }
    if (bWithUndo)
    {
        Announce(QStringLiteral("Delete char before caret for "));
    }
    RemoveRange(nPrevious, i);
    SetCaret(nPrevious, false);
    return true;
}

bool CTextCaretEditor::CopySelection(ITextClipboard& clipboard)
{
    return Resolve() && m_text.CopySelection(clipboard);
}

bool CTextCaretEditor::CutSelection(ITextClipboard& clipboard)
{
    return CopySelection(clipboard) && DeleteSelection(true);
}

bool CTextCaretEditor::PasteText(const ITextClipboard& clipboard)
{
    return Resolve() && clipboard.HasText() && InsertText(clipboard.GetText(), true);
}
