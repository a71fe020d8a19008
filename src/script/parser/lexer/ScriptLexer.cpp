#include "ScriptLexer.h"

#include <algorithm>

namespace
{
const QString kEmpty;
}

CScriptLexer::CScriptLexer(CScriptSource* pSource)
    : source(pSource)
{
    lexeme.kind = LexInvalid;
    if (source != nullptr)
    {
        useText = !source->expandIncludes;
    }
}

const QString& CScriptLexer::GetReadText() const
{
    if (source == nullptr)
    {
        return kEmpty;
    }
    return useText ? source->text : source->expandedText;
}

void CScriptLexer::Restart()
{
    m_previousEnd = SLexPlace();
    m_currentStart = SLexPlace();
    nextMarkId = 0;
    markPositions.clear();
    m_aMarkPlaces.clear();
    markIds.clear();
    line = 0;
    inTag = false;
    const QString& strText = GetReadText();
    m_pChars = strText.constData();
    m_nLength = (end < 0 || end > int(strText.size())) ? int(strText.size()) : end;
    m_nFirst = std::max(start, 0);
    SetPosition(m_nFirst);
    if (source != nullptr && !source->positions.empty())
    {
        Next();
    }
}

// ---- Characters ----

QChar CScriptLexer::PeekNextChar() const
{
    if (pos + 1 < m_nFirst || pos + 1 >= m_nLength)
    {
        return QChar(0);
    }
    return m_pChars[pos + 1];
}

QString CScriptLexer::PeekText(int nCount) const
{
    if (pos < m_nFirst || pos + nCount > m_nLength)
    {
        return QString();
    }
    return QString(m_pChars + pos, nCount);
}

void CScriptLexer::SetPosition(int nOffset)
{
    pos = nOffset;
    UpdateLine();
}

// ---- Line tracking ----

int CScriptLexer::LineStart(int nIndex) const
{
    const CScriptPositionInfo& e = source->positions[size_t(nIndex)];
    return useText ? e.textPos : e.expandedPos;
}

// Moves the line index from where it was, so that reading a text from start to end costs no search.
void CScriptLexer::UpdateLine()
{
    const int nCount = source == nullptr ? 0 : int(source->positions.size());
    if (nCount == 0)
    {
        line = 0;
        m_nNextLineStart = INT_MAX;
        return;
    }
    // The usual move, from one line to the next as the text is read, without the searches below.
    if (line >= 0 && line + 2 < nCount && LineStart(line + 1) <= pos && LineStart(line + 2) > pos)
    {
        ++line;
        m_nNextLineStart = LineStart(line + 1);
        return;
    }
    line = std::clamp(line, 0, nCount - 1);
    while (line + 1 < nCount && LineStart(line + 1) <= pos)
    {
        ++line;
    }
    while (line > 0 && LineStart(line) > pos)
    {
        --line;
    }
    m_nNextLineStart = line + 1 < nCount ? LineStart(line + 1) : INT_MAX;
}

// ---- Positions ----

bool CScriptLexer::IsMappable() const
{
    return source != nullptr && !source->positions.empty() && line < int(source->positions.size()) - 1;
}

int CScriptLexer::MapToText(int nPos) const
{
    if (useText || !IsMappable())
    {
        return nPos;
    }
    const CScriptPositionInfo& e = source->positions[size_t(line)];
    if (e.exact)
    {
        return e.textPos;
    }
    if (e.textPos < 0)
    {
        return nPos;
    }
    return e.textPos + (nPos - e.expandedPos);
}

int CScriptLexer::MapToExpanded(int nPos) const
{
    if (!useText || !IsMappable())
    {
        return nPos;
    }
    const CScriptPositionInfo& e = source->positions[size_t(line)];
    if (e.exact)
    {
        return e.expandedPos;
    }
    if (e.expandedPos < 0)
    {
        return nPos;
    }
    return e.expandedPos + (nPos - e.textPos);
}

int CScriptLexer::GetTextPosition() const
{
    return MapToText(pos);
}

int CScriptLexer::GetExpandedPosition() const
{
    return MapToExpanded(pos);
}

int CScriptLexer::GetTextLine() const
{
    return IsMappable() ? source->positions[size_t(line)].textLine : -1;
}

int CScriptLexer::GetExpandedLine() const
{
    return IsMappable() ? source->positions[size_t(line)].expandedLine : -1;
}

QString CScriptLexer::GetTextFileName() const
{
    if (source == nullptr || source->positions.empty())
    {
        return QString();
    }
    return GetScriptSourceName(source->positions[size_t(line)].textFile);
}

QString CScriptLexer::GetExpandedFileName() const
{
    if (source == nullptr || source->positions.empty())
    {
        return QString();
    }
    return GetScriptSourceName(source->positions[size_t(line)].expandedFile);
}

// Both positions come from one look at the line's entry.
CScriptPositionInfo CScriptLexer::PositionInfoAt(int nPos, int nLine) const
{
    CScriptPositionInfo info;
    if (source == nullptr || source->positions.empty())
    {
        info.textPos = info.expandedPos = nPos;
        return info;
    }
    info = source->positions[size_t(nLine)];
    const int nStartText = info.textPos;
    const int nStartExpanded = info.expandedPos;
    info.textPos = info.expandedPos = nPos;
    if (nLine >= int(source->positions.size()) - 1)
    {
        return info; // the end of the text: the raw position
    }
    if (!useText)
    {
        info.textPos =
            info.exact ? nStartText : (nStartText < 0 ? nPos : nStartText + (nPos - nStartExpanded));
    }
    else
    {
        info.expandedPos =
            info.exact ? nStartExpanded : (nStartExpanded < 0 ? nPos : nStartExpanded + (nPos - nStartText));
    }
    return info;
}

QString CScriptLexer::GetTextBetween(int nFrom, int nTo) const
{
    return GetViewBetween(nFrom, nTo).toString();
}

QStringView CScriptLexer::GetViewBetween(int nFrom, int nTo) const
{
    if (source == nullptr)
    {
        return QStringView();
    }
    return ViewBetween(useText ? source->text : source->expandedText, nFrom, nTo);
}

QString CScriptLexer::GetTextBetweenLexemes() const
{
    return GetTextBetween(PreviousEndOffset(), CurrentStartOffset());
}

// ---- Marks ----

int CScriptLexer::PushMarkAtPrevious()
{
    markPositions.push_back(PreviousEndOffset());
    m_aMarkPlaces.push_back(m_previousEnd);
    markIds.push_back(nextMarkId);
    return nextMarkId++;
}

int CScriptLexer::PushMarkAtCurrent()
{
    markPositions.push_back(CurrentStartOffset());
    m_aMarkPlaces.push_back(m_currentStart);
    markIds.push_back(nextMarkId);
    return nextMarkId++;
}

QString CScriptLexer::TakeTextSinceMark(int& nMarkId)
{
    return TakeViewSinceMark(nMarkId).toString();
}

QStringView CScriptLexer::TakeViewSinceMark(int& nMarkId)
{
    if (markPositions.empty())
    {
        return QStringView();
    }
    const int nFrom = markPositions.back();
    DropMark(nMarkId);
    return GetViewBetween(nFrom, PreviousEndOffset());
}

QString CScriptLexer::TakeTextSinceMarkToCurrent(int& nMarkId)
{
    if (markPositions.empty())
    {
        return QString();
    }
    const int nFrom = markPositions.back();
    DropMark(nMarkId);
    return GetTextBetween(nFrom, CurrentStartOffset());
}

void CScriptLexer::DropMark(int& nMarkId)
{
    if (markPositions.empty())
    {
        return;
    }
    markPositions.pop_back();
    m_aMarkPlaces.pop_back();
    markIds.pop_back();
    nMarkId = kNoMark;
}

CScriptPositionInfo CScriptLexer::GetMarkInfo() const
{
    return m_aMarkPlaces.empty() ? CScriptPositionInfo() : PositionInfoAt(m_aMarkPlaces.back());
}
