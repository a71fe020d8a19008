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
    Lexeme(LexemeKind eKind, QString strText)
        : kind(eKind)
        , m_strText(std::move(strText))
    {
    }
    // A number and its string form.
    Lexeme(double dNumber, bool bInteger, QString strText)
        : kind(LexNumber)
        , m_dNumber(dNumber)
        , m_bInteger(bInteger)
        , m_strText(std::move(strText))
    {
    }

    bool IsOperator(QChar c) const
    {
        return kind == LexOperator && m_strText.size() == 1 && m_strText[0] == c;
    }
    // Operators and directives compare without regard to case, words exactly (IsWordNoCase without).
    bool IsOperator(const QString& strText) const;
    bool IsOperator(QLatin1String text) const
    {
        return kind == LexOperator && Equals(text, Qt::CaseInsensitive);
    }
    bool IsWord(const QString& strText) const { return kind == LexWord && m_strText == strText; }
    bool IsWord(QLatin1String text) const { return kind == LexWord && Equals(text, Qt::CaseSensitive); }
    bool IsWordNoCase(QLatin1String text) const
    {
        return kind == LexWord && Equals(text, Qt::CaseInsensitive);
    }
    bool IsDirective(QLatin1String text) const
    {
        return kind == LexDirective && Equals(text, Qt::CaseInsensitive);
    }
    bool IsOperatorExact(QLatin1String text) const
    {
        return kind == LexOperator && Equals(text, Qt::CaseSensitive);
    }
    // Literal forms: the length is known without counting.
    template <size_t N>
    bool IsOperator(const char (&szText)[N]) const
    {
        return IsOperator(QLatin1String(szText, N - 1));
    }
    template <size_t N>
    bool IsWord(const char (&szText)[N]) const
    {
        return IsWord(QLatin1String(szText, N - 1));
    }
    template <size_t N>
    bool IsWordNoCase(const char (&szText)[N]) const
    {
        return IsWordNoCase(QLatin1String(szText, N - 1));
    }
    template <size_t N>
    bool IsDirective(const char (&szText)[N]) const
    {
        return IsDirective(QLatin1String(szText, N - 1));
    }
    // The value's string form.
    const QString& GetText() const { return m_strText; }
    bool IsStatementStartAfterBreak() const;
    bool IsAssignmentOperator() const;
    bool IsClosingToken() const;

    // The lexeme's value: a number's integer or double, the integer 10 for a line break, nothing at the
    // end, the text for every other kind. Made on demand: the parser rarely asks, and a value kept in
    // every lexeme cost a tenth of the lexer's time in copies.
    CKVValue GetValue() const;

    // For a word: its index among the distinct words its lexer has read (the lexer's WordNote);
    // -1 for every other kind.
    int GetWordIndex() const { return m_nWord; }
    void SetWordIndex(int nWord) { m_nWord = nWord; }

    LexemeKind kind = LexInvalid;
    bool newlineBefore = false;

private:
    // Lexeme texts are short: a loop beats the library's general comparison here.
    bool Equals(QLatin1String text, Qt::CaseSensitivity cs) const
    {
        if (m_strText.size() != text.size())
        {
            return false;
        }
        const QChar* p = m_strText.constData();
        for (qsizetype i = 0; i < text.size(); ++i)
        {
            char16_t a = p[i].unicode();
            char16_t b = char16_t(uchar(text.data()[i]));
            if (cs == Qt::CaseInsensitive)
            {
                a = (a >= u'A' && a <= u'Z') ? char16_t(a + 32) : a;
                b = (b >= u'A' && b <= u'Z') ? char16_t(b + 32) : b;
            }
            if (a != b)
            {
                return false;
            }
        }
        return true;
    }

    double m_dNumber = 0; // LexNumber only
    bool m_bInteger = false;
    int m_nWord = -1;
    // The string form of the value: the parser asks for it at every test.
    QString m_strText;
};
