#pragma once

#include <QString>

#include "authoring/runtime/KVValue.h"

// Kinds of lexemes (values are part of the interface other subsystems read).
enum LexemeKind : int
{
    LexInvalid = 0,     // value: the message of a lexical error, or the one character that begins no lexeme
    LexEnd = 1,         // end of text; undefined value
    LexNumber = 2,      // 32-bit integer or double
    LexString = 3,      // contents of a quoted string after escapes, without the quotes
    LexWord = 4,        // identifier, keyword or name (keywords are not told apart here)
    LexOperator = 5,    // operator, punctuation or markup delimiter
    LexNewline = 6,     // a line break; the integer 10
    LexLineComment = 7, // text after "//" up to the line break
    LexBlockComment = 8,
    LexBackQuoted = 9,  // text between back quotes: a template placeholder
    LexDirective = 10,  // the word after "#"
    LexMarkupText = 11, // markup mode: character data between two tags, trimmed
};

// One token of script text.
class Lexeme
{
public:
    Lexeme() = default;
    Lexeme(LexemeKind eKind, const CKVValue& value, const QString& strText)
        : kind(eKind)
        , value(value)
        , m_strText(strText)
    {
    }

    bool IsOperator(QChar c) const
    {
        return kind == LexOperator && m_strText.size() == 1 && m_strText[0] == c;
    }
    bool IsOperator(const QString& strText) const;
    bool IsOperator(const char* pszText) const { return IsOperator(QString::fromLatin1(pszText)); }
    bool IsWord(const QString& strText) const { return kind == LexWord && m_strText == strText; }
    bool IsWord(const char* pszText) const { return kind == LexWord && m_strText == QLatin1String(pszText); }
    bool IsWordNoCase(const char* pszText) const;
    bool IsDirective(const char* pszText) const;
    // The value's string form.
    const QString& GetText() const { return m_strText; }
    bool IsStatementStartAfterBreak() const;
    bool IsAssignmentOperator() const;
    bool IsClosingToken() const;

    LexemeKind kind = LexInvalid;
    CKVValue value;
    bool newlineBefore = false;

private:
    // The string form of value, kept beside it: the parser asks for it at every test.
    QString m_strText;
};
