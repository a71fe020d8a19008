#pragma once

#include <cstdint>
#include <vector>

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
    CScriptPositionInfo GetPositionInfo() const { return PositionInfoAt(pos, line); }
    // Where the previous lexeme ended and where the current one starts (all zero before the first).
    CScriptPositionInfo PreviousEnd() const { return PositionInfoAt(m_previousEnd); }
    CScriptPositionInfo CurrentStart() const { return PositionInfoAt(m_currentStart); }
    // The same two places as offsets in the text being read.
    int PreviousEndOffset() const { return m_previousEnd.nPos; }
    int CurrentStartOffset() const { return m_currentStart.nPos; }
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

    // ---- Words ----
    // A byte for each distinct word read (by the word lexeme's GetWordIndex), where the parser notes
    // what it found the word to be, so that it looks each word up in its lists once; 0 until noted.
    uint8_t& WordNote(int nWord) { return m_aWords[size_t(nWord)].nNote; }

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
    Lexeme lexeme;
    int nextMarkId = 0;
    std::vector<int> markPositions;
    std::vector<int> markIds;

private:
    // A place in the text being read, kept as its offset and line: the full position record is made
    // only when asked for, as most places are never asked about.
    struct SLexPlace
    {
        int nPos = 0;
        int nLine = 0;
        bool bSet = false; // false: before the first lexeme, every position zero
    };
    CScriptPositionInfo PositionInfoAt(int nPos, int nLine) const;
    CScriptPositionInfo PositionInfoAt(const SLexPlace& place) const
    {
        return place.bSet ? PositionInfoAt(place.nPos, place.nLine) : CScriptPositionInfo();
    }

    // ---- Readers, one per lexeme family (ScriptLexer.cpp, LexerReaders.cpp) ----
    Lexeme ReadLexeme(QChar c, bool& bNewline);
    Lexeme ReadNewline();
    void SkipLineBreak();
    Lexeme ReadWord(bool bMarkupWord);
    Lexeme ReadNumber();
    Lexeme ReadString();
    Lexeme ReadComment();
    Lexeme ReadBackQuoted();
    Lexeme ReadOperator();
    Lexeme ReadMarkupOperator();
    Lexeme ReadMarkupText();
    // Whether the character ends a run of a string's characters taken as they stand.
    bool EndsStringRun(QChar c, QChar cQuote) const;
    bool ReadEscape(QString& strOut);
    int ReadEntity(QString& strOut); // 1 read, 0 dropped, -1 unterminated
    Lexeme MakeInvalid(const QString& strText) const;
    static QString InvalidCharacterMessage(QChar c);
    bool MatchesAt(const char* pszText, int nLength) const;
    // The word's index among those read so far (made when new); nHash is the word's FNV-1a hash.
    int InternWord(QStringView word, uint32_t nHash);

    void UpdateLine();
    int LineStart(int nIndex) const;
    int MapToText(int nPos) const;
    int MapToExpanded(int nPos) const;
    bool IsMappable() const;

    const QChar* m_pChars = nullptr;
    int m_nLength = 0; // effective end
    int m_nFirst = 0;  // max(start, 0)
    int m_nNextLineStart = 0;
    SLexPlace m_previousEnd;
    SLexPlace m_currentStart;
    std::vector<SLexPlace> m_aMarkPlaces; // where each mark was set, beside markPositions
    // Words read so far, each made once and shared by every lexeme and node that names it. They are
    // found through an open-addressed table (the size a power of two) whose slots hold each word's
    // hash and index (-1: empty), and compared with a copy of their characters kept end to end, so a
    // look-up touches few cache lines.
    struct SWord
    {
        QString strText;
        uint32_t nCharsAt; // in m_aWordChars
        uint8_t nNote;
    };
    struct SWordSlot
    {
        uint32_t nHash;
        int32_t nWord;
    };
    std::vector<SWord> m_aWords;
    std::vector<SWordSlot> m_aWordSlots;
    std::vector<char16_t> m_aWordChars;
    // The last number with a fraction and no exponent, by its characters, and its lexeme: a script
    // repeats such literals (0.5, .25), and each one's string form costs thousands of steps to make.
    QString m_strLastFraction;
    Lexeme m_lastFraction;
};
