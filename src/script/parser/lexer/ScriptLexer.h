#pragma once

#include <vector>

#include <QHash>
#include <QString>

#include "Lexeme.h"
#include "ScriptSource.h"

// Reads one prepared source, one lexeme at a time, from start to an end limit, and tells where the
// current lexeme stands in the working text, the expanded text and the file it came from. Lexical
// errors never stop it: they become LexInvalid lexemes whose text is the message.
class CScriptLexer
{
public:
    explicit CScriptLexer(CScriptSource* pSource = nullptr);

    void Restart();
    LexemeKind Next();
    Lexeme GetLexeme() const { return lexeme; }
    const Lexeme& Current() const { return lexeme; }

    // ---- Characters ----
    QChar PeekChar() const { return (pos < m_nFirst || pos >= m_nLength) ? QChar(0) : m_pChars[pos]; }
    QChar PeekNextChar() const;
    // Moves one character on (not past the end) and returns the character now current.
    QChar AdvanceChar()
    {
        if (pos < m_nLength && ++pos >= m_nNextLineStart)
        {
            UpdateLine();
        }
        return PeekChar();
    }
    QString PeekText(int nCount) const;
    void SetPosition(int nOffset);
    QChar SkipSpaces();

    // ---- Positions of the current position ----
    int GetTextPosition() const;
    int GetExpandedPosition() const;
    int GetTextLine() const;
    int GetExpandedLine() const;
    QString GetTextFileName() const;
    QString GetExpandedFileName() const;
    CScriptPositionInfo GetPositionInfo() const;
    int GetEffectiveEnd() const { return m_nLength; }
    const QString& GetReadText() const;

    QString GetTextBetween(int nFrom, int nTo) const;
    // The same text in place: valid while the source is neither changed nor gone.
    QStringView GetViewBetween(int nFrom, int nTo) const;
    QString GetTextBetweenLexemes() const;

    // ---- Marks (strictly last in, first out) ----
    static constexpr int kNoMark = 2147483647;
    int PushMarkAtPrevious();
    int PushMarkAtCurrent();
    QString TakeTextSinceMark(int& nMarkId);
    QStringView TakeViewSinceMark(int& nMarkId);
    QString TakeTextSinceMarkToCurrent(int& nMarkId);
    void DropMark(int& nMarkId);
    // The position record of the newest mark (the start of a statement's text).
    CScriptPositionInfo GetMarkInfo() const;

    CScriptSource* source = nullptr; // not owned
    bool keepComments = false;
    bool keepNewlines = false;
    bool keepBackQuoted = false;
    bool markup = false;
    bool inTag = false;
    bool useText = false; // read the working text; false: the expanded text
    int start = 0;
    int end = -1; // -1: the end of the text
    int pos = 0;
    int line = 0;
    CScriptPositionInfo previousEnd;
    CScriptPositionInfo currentStart;
    Lexeme lexeme;
    int nextMarkId = 0;
    std::vector<int> markPositions;
    std::vector<CScriptPositionInfo> markInfos;
    std::vector<int> markIds;

private:
    // ---- Readers, one per lexeme family (ScriptLexer.cpp, LexerReaders.cpp) ----
    Lexeme ReadLexeme(QChar c, bool& bNewline);
    Lexeme ReadNewline();
    Lexeme ReadWord(bool bMarkupWord);
    Lexeme ReadNumber();
    Lexeme ReadString();
    Lexeme ReadComment();
    Lexeme ReadBackQuoted();
    Lexeme ReadOperator();
    Lexeme ReadMarkupOperator();
    Lexeme ReadMarkupText();
    bool ReadEscape(QString& strOut);
    int ReadEntity(QString& strOut); // 1 read, 0 dropped, -1 unterminated
    Lexeme MakeInvalid(const QString& strText) const;
    bool MatchesAt(const char* pszText, int nLength) const;
    QString InternWord(QStringView word);

    void UpdateLine();
    int LineStart(int nIndex) const;
    int MapToText(int nPos) const;
    int MapToExpanded(int nPos) const;
    bool IsMappable() const;

    const QChar* m_pChars = nullptr;
    int m_nLength = 0; // effective end
    int m_nFirst = 0;  // max(start, 0)
    int m_nNextLineStart = 0;
    // Words read so far; each key views its own value's characters.
    QHash<QStringView, QString> m_mapWords;
};
