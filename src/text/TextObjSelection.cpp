// The text while it is edited in place: where the caret stands, the word around it, the scrolling that
// keeps the caret inside a field's box, the highlight of the selection and copying it.
#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "foundation/MessageService.h"
#include "text/StringIds.h"
#include "text/TextCaretEditor.h"
#include "text/TextObj.h"

namespace
{
// Distance kept between the caret and the sides of a scrolled field (twips).
constexpr double kScrollMargin = 40;

bool IsSpaceOrBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x3000);
}
} // namespace

bool CTextObj::IsRightToLeftChar(int i) const
{
    // A right-to-left character of a right-to-left flow is shown reversed twice: left to right.
    const bool bRightToLeftChar =
        i >= 0 && size_t(i) < m_aCharLevels.size() && m_aCharLevels[size_t(i)] % 2 != 0;
    return bRightToLeftChar != (m_nDirection == 2);
}

bool CTextObj::IsWordStop(int i) const
{
    if (i <= 0 || i >= int(m_strText.size()))
    {
        return i == 0;
    }
    return !IsSpaceOrBreak(m_strText[i]) && IsSpaceOrBreak(m_strText[i - 1]);
}

void CTextObj::NormalizeCaret(bool bResolveTrailing)
{
    const int n = int(m_strText.size());
    auto normalise = [&](int& nChar, int& nLine, int& nTrailing)
    {
        if (nChar < 0)
        {
            return;
        }
        if (bResolveTrailing)
        {
            if (nTrailing)
            {
                ++nChar;
                nTrailing = 0;
                if (nLine >= 0 && size_t(nLine) + 1 < m_aLineStarts.size() &&
                    nChar == m_aLineStarts[size_t(nLine) + 1])
                {
                    ++nLine;
                }
            }
        }
        else if (n > 0 && nChar > n - 1 && !m_aLineStarts.empty() && nChar > m_aLineStarts.back())
        {
            nChar = n - 1;
            nTrailing = 1;
        }
    };
    normalise(m_nCaretChar, m_nCaretLine, m_nCaretTrailing);
    normalise(m_nAnchorChar, m_nAnchorLine, m_nAnchorTrailing);
}

double CTextObj::GetCaretPositionX()
{
    const int n = int(m_strText.size());
    const int i = m_nCaretChar;
    if (i >= 0 && i < n && size_t(i) < m_aCharExtents.size())
    {
        const auto& [dStart, dEnd] = m_aCharExtents[size_t(i)];
        if (m_nCaretTrailing)
        {
            return IsRightToLeftChar(i) ? dStart : dEnd;
        }
        return IsRightToLeftChar(i) ? dEnd : dStart;
    }
    return GetCaretX(std::min(std::max(i, 0), n));
}

CDoublePoint CTextObj::GetCaretPosition()
{
    if (m_nCaretChar < 0)
    {
        return CDoublePoint(0, 0);
    }
    UpdateLayout();
    NormalizeCaret(false);
    const int nLine = std::clamp(m_nCaretLine, 0, std::max(0, GetLineCount() - 1));
    const double y = size_t(nLine) < m_aLineEdges.size()
                         ? (m_aLineEdges[size_t(nLine)].first + m_aLineEdges[size_t(nLine)].second) / 2
                         : 0;
    return CDoublePoint(GetCaretPositionX(), y);
}

std::pair<int, int> CTextObj::GetWordRangeAtCaret() const
{
    const int n = int(m_strText.size());
    const int c = std::clamp(m_nCaretChar + m_nCaretTrailing, 0, n);
    int nStart = 0;
    for (int i = std::min(c, n - 1); i > 0; --i)
    {
        if (IsWordStop(i))
        {
            nStart = i;
            break;
        }
    }
    int nEnd = n;
    for (int i = c + 1; i < n; ++i)
    {
        if (IsWordStop(i))
        {
            nEnd = i;
            break;
        }
    }
    return {nStart, nEnd};
}

double CTextObj::GetLineScrollShift(int nScrollLine) const
{
    if (nScrollLine <= 0 || m_aLineEdges.empty())
    {
        return 0;
    }
    const size_t l = std::min(size_t(nScrollLine), m_aLineEdges.size() - 1);
    return m_aLineEdges[l].first - m_aLineEdges[0].first;
}

bool CTextObj::ScrollToCaret(int nFirstLine)
{
    if (!NeedsTextField() || m_nCaretChar < 0)
    {
        return false;
    }
    UpdateLayout();
    NormalizeCaret(false);
    const double dOldX = m_dScrollX;
    const int nOldLine = m_nScrollLine;
    const CDoubleRect rc = m_boxRect;
    const double c = GetCaretPositionX() - m_dScrollX;
    if (c < rc.left + kScrollMargin)
    {
        m_dScrollX += std::floor(c - (rc.left + kScrollMargin));
    }
    else if (c > rc.right - kScrollMargin)
    {
        m_dScrollX += std::ceil(c - (rc.right - kScrollMargin));
    }
    m_dScrollX = std::max(0.0, m_dScrollX);

    if (nFirstLine >= 0 && nFirstLine != m_nScrollLine)
    {
        m_nScrollLine = nFirstLine;
    }
    const int nLines = int(m_aLineEdges.size());
    const int nCaretLine = std::clamp(m_nCaretLine, 0, std::max(0, nLines - 1));
    if (nLines > 0)
    {
        if (nCaretLine < m_nScrollLine)
        {
            m_nScrollLine = nCaretLine;
        }
        else
        {
            while (m_nScrollLine < nCaretLine &&
                   m_aLineEdges[size_t(nCaretLine)].second - GetLineScrollShift(m_nScrollLine) > rc.bottom)
            {
                ++m_nScrollLine;
            }
        }
        const auto& last = m_aLineEdges.back();
        while (m_nScrollLine > 0)
        {
            const double dShift = GetLineScrollShift(m_nScrollLine - 1);
            if (last.first - dShift < rc.top || last.second - dShift > rc.bottom)
            {
                break;
            }
            --m_nScrollLine;
        }
    }
    if (m_dScrollX == dOldX && m_nScrollLine == nOldLine)
    {
        return false;
    }
    m_bPreviewDirty = true;
    InvalidateView();
    return true;
}

void CTextObj::ResetScroll()
{
    m_dScrollX = 0;
    m_nScrollLine = 0;
}

// ---- Selection highlight ----

std::vector<CDoubleRect> CTextObj::GetSelectionHighlightRects(int a, int la, int c, int lc)
{
    std::vector<CDoubleRect> aRects;
    if (a < 0 || c < 0 || a == c)
    {
        return aRects;
    }
    UpdateLayout();
    const int n = int(std::min<size_t>(m_strText.size(), m_aCharExtents.size()));
    const int nLines = int(m_aLineStarts.size());
    const int nLow = std::min(a, c), nHigh = std::max(a, c);
    const int l0 = std::clamp(std::min(la, lc), 0, nLines - 1),
              l1 = std::clamp(std::max(la, lc), 0, nLines - 1);
    const double dShiftY = GetLineScrollShift(m_nScrollLine);
    const bool bVertical = m_nDirection == 1 || m_nDirection == 3;
    for (int l = l0; l <= l1 && size_t(l) < m_aLineEdges.size(); ++l)
    {
        const int nFrom = l == l0 ? nLow : m_aLineStarts[size_t(l)];
        const int nTo = l == l1 ? nHigh : (l + 1 < nLines ? m_aLineStarts[size_t(l) + 1] : n);
        for (int i = std::max(nFrom, 0); i < std::min(nTo, n); ++i)
        {
            const auto& [x0, x1] = m_aCharExtents[size_t(i)];
            const auto& [y0, y1] = m_aLineEdges[size_t(l)];
            CDoubleRect r(x0 - m_dScrollX, y0 - dShiftY, x1 - m_dScrollX, y1 - dShiftY);
            if (bVertical)
            {
                r = CDoubleRect(r.top, r.left, r.bottom, r.right);
            }
            if (!m_boxRect.IsUnset())
            {
                r.left = std::max(r.left, m_boxRect.left);
                r.top = std::max(r.top, m_boxRect.top);
                r.right = std::min(r.right, m_boxRect.right);
                r.bottom = std::min(r.bottom, m_boxRect.bottom);
            }
            if (r.right > r.left && r.bottom > r.top)
            {
                aRects.push_back(r);
            }
        }
    }
    return aRects;
}

void CTextObj::DrawSelectionHighlight(QPainter& painter, const QTransform& display, int a, int la, int c,
                                      int lc)
{
    const std::vector<CDoubleRect> aRects = GetSelectionHighlightRects(a, la, c, lc);
    if (aRects.empty())
    {
        return;
    }
    QPainterPath path;
    for (const CDoubleRect& r : aRects)
    {
        path.addRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top));
    }
    // Inverting the pixels under the path: drawing the same highlight again restores the view.
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillPath(display.map(path), Qt::black);
    painter.restore();
}

// ---- Copying ----

bool CTextObj::CopySelection(ITextClipboard& clipboard)
{
    if (m_nCaretChar < 0 || (m_nCaretChar == m_nAnchorChar && m_nCaretTrailing == m_nAnchorTrailing))
    {
        return false;
    }
    NormalizeCaret(true);
    const int n = int(m_strText.size());
    const int nFirst = std::clamp(std::min(m_nAnchorChar, m_nCaretChar), 0, n);
    const int nEnd = std::clamp(std::max(m_nAnchorChar, m_nCaretChar), 0, n);
    if (!clipboard.Open())
    {
        BzMessageBox(IDS_TEXT_CANNOT_OPEN_CLIPBOARD);
        return false;
    }
    if (!clipboard.Empty())
    {
        BzMessageBox(IDS_TEXT_CANNOT_EMPTY_CLIPBOARD);
        return false;
    }
    // Other programs end lines with a line feed; a paragraph's CR alone would join them there. Each
    // break (CR, LF, CR LF or LF CR) goes out as one line feed.
    QString str;
    for (int i = nFirst; i < nEnd; ++i)
    {
        const QChar c = m_strText[i];
        if (c != u'\r' && c != u'\n')
        {
            str += c;
            continue;
        }
        str += u'\n';
        if (i + 1 < nEnd && (m_strText[i + 1] == u'\r' || m_strText[i + 1] == u'\n') && m_strText[i + 1] != c)
        {
            ++i;
        }
    }
    return clipboard.SetText(str);
}
