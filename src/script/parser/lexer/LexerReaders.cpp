// The readers of CScriptLexer, one per family of lexemes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include <QLocale>

#include "ScriptLexer.h"
#include "foundation/StringTable.h"
#include "script/parser/StringIds.h"
#include "script/parser/eval/ScriptValue.h"

namespace
{
bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int HexDigitValue(QChar c)
{
    if (IsAsciiDigit(c))
    {
        return c.unicode() - u'0';
    }
    if (c >= u'a' && c <= u'f')
    {
        return c.unicode() - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F')
    {
        return c.unicode() - u'A' + 10;
    }
    return -1;
}

bool IsWordStart(QChar c)
{
    return c == u'$' || c == u'_' || c.isLetter();
}

// FNV-1a over a word's characters, one step a character.
constexpr uint32_t kWordHashSeed = 2166136261u;

uint32_t WordHashStep(uint32_t nHash, QChar c)
{
    return (nHash ^ c.unicode()) * 16777619u;
}

// Which ASCII characters continue a word: letters, digits, '_' and '$' (markup adds '.' and '-').
struct CWordCharTable
{
    bool aWord[128] = {};
    bool aMarkup[128] = {};

    constexpr CWordCharTable()
    {
        for (int c = 0; c < 128; ++c)
        {
            aWord[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '$';
            aMarkup[c] = aWord[c] || c == '.' || c == '-';
        }
    }
};
constexpr CWordCharTable kWordChars;

bool IsWordChar(QChar c, bool bMarkup)
{
    const char16_t u = c.unicode();
    if (u < 128)
    {
        return bMarkup ? kWordChars.aMarkup[u] : kWordChars.aWord[u];
    }
    return c.isLetter() || c.isDigit();
}

Lexeme MakeLexeme(LexemeKind eKind, QString strText)
{
    return Lexeme(eKind, std::move(strText));
}

Lexeme MakeNumber(const CKVValue& value)
{
    return Lexeme(value.ToNumber(), value.IsInteger(), scriptvalue::Text(value));
}

// The lexeme MakeNumber gives an integer value, whose string form is the decimal text, without a
// value made only to be asked for its text (which cost a hex literal's read ten times over).
Lexeme MakeInteger(int32_t nValue)
{
    return Lexeme(double(nValue), true, scriptvalue::IntegerText(nValue));
}

double ParseDouble(const QString& strText)
{
    const std::string s = strText.toStdString();
    double d = 0;
    if (std::from_chars(s.data(), s.data() + s.size(), d).ec == std::errc::result_out_of_range)
    {
        // A value past the doubles' range is an infinity (and one below it zero), as the C runtime's
        // conversion gives; from_chars leaves it unset.
        d = QLocale::c().toDouble(strText);
    }
    return d;
}

// Unsigned 32-bit conversion that saturates at 4294967295, as the C runtime's conversion does.
uint32_t ParseUnsigned(QStringView strDigits, int nBase)
{
    uint64_t v = 0;
    for (QChar c : strDigits)
    {
        const int d = HexDigitValue(c);
        if (d < 0 || d >= nBase)
        {
            break;
        }
        v = v * uint64_t(nBase) + uint64_t(d);
        if (v > 0xFFFFFFFFull)
        {
            return 0xFFFFFFFFu;
        }
    }
    return uint32_t(v);
}
} // namespace

// Whether the text at the current position begins with the given ASCII characters.
bool CScriptLexer::MatchesAt(const char* pszText, int nLength) const
{
    if (pos < m_nFirst || pos + nLength > m_nLength)
    {
        return false;
    }
    for (int i = 0; i < nLength; ++i)
    {
        if (m_pChars[pos + i] != QLatin1Char(pszText[i]))
        {
            return false;
        }
    }
    return true;
}

Lexeme CScriptLexer::MakeInvalid(const QString& strText) const
{
    return MakeLexeme(LexInvalid, strText);
}

// A character that begins no lexeme is its own message, unless it cannot be shown: a NUL cut the
// error line short and left it empty, and text that was not UTF-8 arrives as replacement characters.
QString CScriptLexer::InvalidCharacterMessage(QChar c)
{
    if (c == QChar::ReplacementCharacter)
    {
        return LoadResString(IDS_SCRIPT_INVALID_UTF8);
    }
    if (c.isPrint())
    {
        return QString(c);
    }
    return FormatResString(IDS_SCRIPT_INVALID_CHARACTER,
                           {QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()});
}

// ---- Reading lexemes ----

// The loop over lexemes stands with the readers it calls, so that the compiler may take the space
// skipping and the choice of reader into it: it runs for every lexeme of a script.
LexemeKind CScriptLexer::Next()
{
    m_previousEnd = SLexPlace{pos, line, true};
    bool bLineBreakSeen = false;
    for (;;)
    {
        // Most lexemes follow no space: their first character is taken without the call.
        const QChar cFirst = pos >= m_nFirst && pos < m_nLength ? m_pChars[pos] : QChar(0);
        const QChar c = cFirst.unicode() > u' ' && cFirst.unicode() < 128 ? cFirst : SkipSpaces();
        m_currentStart = SLexPlace{pos, line, true};
        // A line break the parser does not see is passed over without a lexeme made for it.
        if ((c == u'\r' || c == u'\n') && !keepNewlines && !markup && pos < m_nLength)
        {
            SkipLineBreak();
            bLineBreakSeen = true;
            continue;
        }
        bool bNewline = false;
        Lexeme next = ReadLexeme(c, bNewline);
        if (bNewline)
        {
            bLineBreakSeen = true;
        }
        const bool bSkip = (next.kind == LexNewline && !keepNewlines) ||
                           ((next.kind == LexLineComment || next.kind == LexBlockComment) && !keepComments) ||
                           (next.kind == LexBackQuoted && !keepComments && !keepBackQuoted);
        if (!bSkip)
        {
            lexeme = std::move(next);
            break;
        }
    }
    lexeme.newlineBefore = bLineBreakSeen;
    return lexeme.kind;
}

// One loop over the characters themselves: a printable ASCII character, what nearly every lexeme
// starts with, ends it at the first test.
QChar CScriptLexer::SkipSpaces()
{
    if (pos < m_nFirst)
    {
        return QChar(0);
    }
    // Spaces hold no line break: the line is moved once, past them, not at each one.
    int nPos = pos;
    QChar c(0);
    for (; nPos < m_nLength; ++nPos)
    {
        c = m_pChars[nPos];
        if (c.unicode() > u' ' && c.unicode() < 128)
        {
            break;
        }
        if (c != u' ' && (!c.isSpace() || c == u'\r' || c == u'\n'))
        {
            break;
        }
    }
    if (nPos >= m_nLength)
    {
        c = QChar(0);
    }
    pos = nPos;
    if (pos >= m_nNextLineStart)
    {
        UpdateLine();
    }
    return c;
}

Lexeme CScriptLexer::ReadLexeme(QChar c, bool& bNewline)
{
    if (pos >= m_nLength)
    {
        return Lexeme(LexEnd, QString());
    }
    if (markup)
    {
        if (inTag)
        {
            if (c == u'"' || c == u'\'')
            {
                return ReadString();
            }
            return IsWordStart(c) ? ReadWord(true) : ReadMarkupOperator();
        }
        return c == u'<' ? ReadMarkupOperator() : ReadMarkupText();
    }
    if (c == u'\r' || c == u'\n')
    {
        bNewline = true;
        return ReadNewline();
    }
    if (c == u'"' || c == u'\'')
    {
        return ReadString();
    }
    if (c == u'.' || IsAsciiDigit(c))
    {
        return ReadNumber();
    }
    if (c == u'/' && (PeekNextChar() == u'/' || PeekNextChar() == u'*'))
    {
        return ReadComment();
    }
    if (c == u'`')
    {
        return ReadBackQuoted();
    }
    if (IsWordStart(c))
    {
        return ReadWord(false);
    }
    return ReadOperator();
}

Lexeme CScriptLexer::ReadNewline()
{
    SkipLineBreak();
    return Lexeme(LexNewline, QStringLiteral("10"));
}

// CR, LF, CR LF, LF CR and CR LF CR each count as one line break.
void CScriptLexer::SkipLineBreak()
{
    QChar c = PeekChar();
    if (c == u'\r')
    {
        c = AdvanceChar();
    }
    if (c == u'\n')
    {
        c = AdvanceChar();
    }
    if (c == u'\r')
    {
        AdvanceChar();
    }
}

Lexeme CScriptLexer::ReadWord(bool bMarkupWord)
{
    const int nStart = pos;
    // The word's hash is taken as its characters are read, instead of in a second pass over them. A word
    // holds no line break, so the line is moved once, after the word, not at each character.
    uint32_t nHash = kWordHashSeed;
    int nEnd = pos;
    if (nEnd < m_nLength)
    {
        nHash = WordHashStep(nHash, m_pChars[nEnd]); // the first character is taken whatever it is
        ++nEnd;
    }
    while (nEnd < m_nLength && IsWordChar(m_pChars[nEnd], bMarkupWord))
    {
        nHash = WordHashStep(nHash, m_pChars[nEnd]);
        ++nEnd;
    }
    pos = nEnd;
    if (pos >= m_nNextLineStart)
    {
        UpdateLine();
    }
    const int nWord = InternWord(QStringView(m_pChars + nStart, pos - nStart), nHash);
    Lexeme word(LexWord, m_aWords[size_t(nWord)].strText);
    word.SetWordIndex(nWord);
    return word;
}

// A script names the same few things again and again: each distinct word is made once per lexer and
// shared by every lexeme and node that names it. Words are short, so a plain FNV-1a hash over their
// characters and a compare of the characters in place beat the general hash table.
int CScriptLexer::InternWord(QStringView word, uint32_t nHash)
{
    if (m_aWordSlots.empty())
    {
        m_aWordSlots.assign(1024, SWordSlot{0, -1});
    }
    size_t nMask = m_aWordSlots.size() - 1;
    size_t nSlot = nHash & nMask;
    for (; m_aWordSlots[nSlot].nWord >= 0; nSlot = (nSlot + 1) & nMask)
    {
        if (m_aWordSlots[nSlot].nHash != nHash)
        {
            continue;
        }
        const SWord& known = m_aWords[size_t(m_aWordSlots[nSlot].nWord)];
        if (known.strText.size() == word.size() &&
            std::equal(word.begin(), word.end(), m_aWordChars.data() + known.nCharsAt,
                       [](QChar a, char16_t b) { return a.unicode() == b; }))
        {
            return m_aWordSlots[nSlot].nWord;
        }
    }
    const int nWord = int(m_aWords.size());
    m_aWords.push_back({word.toString(), uint32_t(m_aWordChars.size()), 0});
    for (QChar c : word)
    {
        m_aWordChars.push_back(c.unicode());
    }
    if (m_aWords.size() * 2 <= m_aWordSlots.size())
    {
        m_aWordSlots[nSlot] = SWordSlot{nHash, nWord};
        return nWord;
    }
    // Over half full: twice the slots, every word placed again.
    std::vector<SWordSlot> aOld(m_aWordSlots.size() * 2, SWordSlot{0, -1});
    aOld.swap(m_aWordSlots);
    nMask = m_aWordSlots.size() - 1;
    for (const SWordSlot& slot : aOld)
    {
        if (slot.nWord < 0)
        {
            continue;
        }
        size_t nFree = slot.nHash & nMask;
        while (m_aWordSlots[nFree].nWord >= 0)
        {
            nFree = (nFree + 1) & nMask;
        }
        m_aWordSlots[nFree] = slot;
    }
    return nWord;
}

// ---- Numbers ----

Lexeme CScriptLexer::ReadNumber()
{
    const int nStart = pos;
    bool bFraction = false;
    bool bHex = false;
    bool bOctal = false;
    bool bDigits = false;
    QChar c = PeekChar();
    if (c == u'.')
    {
        bFraction = true;
        c = AdvanceChar();
    }
    else if (c == u'0')
    {
        bDigits = true;
        c = AdvanceChar();
        if (c == u'x' || c == u'X')
        {
            bHex = true;
            c = AdvanceChar();
        }
        else
        {
            bOctal = true;
        }
    }
    const int nDigitsStart = pos;
    for (; pos < m_nLength; c = AdvanceChar())
    {
        if (IsAsciiDigit(c) || (bHex && HexDigitValue(c) >= 0))
        {
            bDigits = true;
        }
        else if (!bHex && c == u'.' && !bFraction)
        {
            bFraction = true;
            bOctal = false;
        }
        else
        {
            break;
        }
    }
    if (!bDigits)
    {
        // A "." without a digit is the member operator ('a.b', and '..' is two of them).
        return MakeLexeme(LexOperator, QStringLiteral("."));
    }
    // The usual number, a short decimal integer, is read in place: no text copy, and the text of a
    // small one is shared. Its characters are all digits (a leading 0 made it octal), fewer than ten,
    // so the value is summed here: the library's general conversion cost twice the rest of the read.
    if (!bHex && !bOctal && !bFraction && pos - nStart < 10 && !((c == u'e' || c == u'E') && pos < m_nLength))
    {
        int nValue = 0;
        for (int i = nStart; i < pos; ++i)
        {
            nValue = nValue * 10 + (m_pChars[i].unicode() - u'0');
        }
        return MakeInteger(nValue);
    }
    if (bHex)
    {
        return MakeInteger(
            int32_t(ParseUnsigned(QStringView(m_pChars + nDigitsStart, pos - nDigitsStart), 16)));
    }
    const bool bExponent = (c == u'e' || c == u'E') && pos < m_nLength;
    const QStringView number(m_pChars + nStart, pos - nStart);
    if (bFraction && !bExponent && !bOctal && number == m_strLastFraction)
    {
        return m_lastFraction;
    }
    const QString strText = number.toString();
    QString strExponent;
    if (bExponent)
    {
        c = AdvanceChar();
        const int nExpStart = pos;
        if (c == u'+' || c == u'-')
        {
            c = AdvanceChar();
        }
        const int nExpDigits = pos;
        while (pos < m_nLength && IsAsciiDigit(c))
        {
            c = AdvanceChar();
        }
        if (pos > nExpDigits)
        {
            strExponent = QString(m_pChars + nExpStart, pos - nExpStart);
        }
    }
    if (bOctal)
    {
        // An exponent after an octal number is read and ignored: '017e2' is 15.
        return MakeInteger(int32_t(ParseUnsigned(strText, 8)));
    }
    if (bExponent)
    {
        const QString strDouble = strExponent.isEmpty() ? strText : strText + u'e' + strExponent;
        return MakeNumber(scriptvalue::FromDouble(ParseDouble(strDouble)));
    }
    if (bFraction)
    {
        m_strLastFraction = strText;
        m_lastFraction = MakeNumber(scriptvalue::FromDouble(ParseDouble(strText)));
        return m_lastFraction;
    }
    if (strText.size() < 10)
    {
        return MakeInteger(strText.toInt());
    }
    const double d = ParseDouble(strText);
    if (d >= -2147483648.0 && d <= 2147483647.0 && d == std::trunc(d))
    {
        return MakeInteger(int32_t(d));
    }
    return MakeNumber(scriptvalue::FromDouble(d));
}

// ---- Strings ----

Lexeme CScriptLexer::ReadString()
{
    const QChar cQuote = PeekChar();
    QChar c = AdvanceChar();
    QString strOut;
    for (;;)
    {
        if (pos >= m_nLength || c == u'\r' || c == u'\n')
        {
            return MakeInvalid(LoadResString(IDS_SCRIPT_UNMATCHED_QUOTES));
        }
        if (c == cQuote)
        {
            AdvanceChar();
            return MakeLexeme(LexString, strOut);
        }
        if (!markup && c == u'\\')
        {
            AdvanceChar();
            if (pos >= m_nLength || !ReadEscape(strOut))
            {
                return MakeInvalid(LoadResString(IDS_SCRIPT_UNMATCHED_QUOTES));
            }
            c = PeekChar();
            continue;
        }
        if (markup && c == u'&')
        {
            if (ReadEntity(strOut) < 0)
            {
                return MakeInvalid(LoadResString(IDS_SCRIPT_UNMATCHED_QUOTES));
            }
            c = PeekChar();
            continue;
        }
        // A run of plain characters is taken at once: most strings hold no escape, and appending one
        // character at a time grew the text step by step. The run stops before a line break, but an
        // included file's text may end inside it, where the table starts an entry of its own.
        const int nRunStart = pos;
        while (pos < m_nLength && !EndsStringRun(m_pChars[pos], cQuote))
        {
            ++pos;
        }
        if (pos >= m_nNextLineStart)
        {
            UpdateLine();
        }
        strOut.append(m_pChars + nRunStart, pos - nRunStart);
        c = PeekChar();
    }
}

bool CScriptLexer::EndsStringRun(QChar c, QChar cQuote) const
{
    return c == cQuote || c == u'\r' || c == u'\n' || (markup ? c == u'&' : c == u'\\');
}

// The character after a backslash; the lexer stands on it.
bool CScriptLexer::ReadEscape(QString& strOut)
{
    const QChar e = PeekChar();
    AdvanceChar();
    auto readCode = [this](int nBase, int nMaxDigits)
    {
        uint32_t code = 0;
        for (int i = 0; i < nMaxDigits && pos < m_nLength; ++i)
        {
            const int d = HexDigitValue(PeekChar());
            if (d < 0 || d >= nBase)
            {
                break;
            }
            code = code * uint32_t(nBase) + uint32_t(d);
            AdvanceChar();
        }
        return QChar(char16_t(code));
    };
    switch (e.unicode())
    {
    case u'a':
        strOut += QChar(7);
        break;
    case u'b':
        strOut += QChar(8);
        break;
    case u'f':
        strOut += QChar(12);
        break;
    case u'n':
        strOut += QChar(10);
        break;
    case u'r':
        strOut += QChar(13);
        break;
    case u't':
        strOut += QChar(9);
        break;
    case u'v':
        strOut += QChar(11);
        break;
    case u'0':
        strOut += readCode(8, 3);
        break;
    case u'x':
        strOut += readCode(16, 2);
        break;
    case u'u':
        strOut += readCode(16, 4);
        break;
    default:
        strOut += e; // \" \' \\ and a backslash before a line break keep the character
        break;
    }
    return true;
}

// Markup entities; the lexer stands on "&". Returns 1 when an entity was read, 0 when the "&" was
// dropped, -1 for a numeric entity of code 0, which ends the text as unterminated.
int CScriptLexer::ReadEntity(QString& strOut)
{
    static const struct
    {
        const char* pszName;
        char16_t c;
    } kNamed[] = {{"&lt;", u'<'}, {"&gt;", u'>'}, {"&amp;", u'&'}, {"&apos;", u'\''}, {"&quot;", u'"'}};
    for (const auto& named : kNamed)
    {
        const int nLen = int(qstrlen(named.pszName));
        if (MatchesAt(named.pszName, nLen))
        {
            for (int i = 0; i < nLen; ++i)
            {
                AdvanceChar();
            }
            strOut += QChar(named.c);
            return 1;
        }
    }
    if (PeekNextChar() == u'#')
    {
        AdvanceChar();
        QChar c = AdvanceChar();
        int nBase = 10;
        if (c == u'x' || c == u'X')
        {
            nBase = 16;
            c = AdvanceChar();
        }
        uint32_t code = 0;
        for (int d = HexDigitValue(c); pos < m_nLength && d >= 0 && d < nBase; d = HexDigitValue(c))
        {
            code = std::min<uint32_t>(code * uint32_t(nBase) + uint32_t(d), 0x10FFFF);
            c = AdvanceChar();
        }
        if (code == 0)
        {
            return -1;
        }
        AdvanceChar(); // normally ";"
        if (code > 0xFFFF)
        {
            strOut += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        }
        else
        {
            strOut += QChar(char16_t(code));
        }
        return 1;
    }
    AdvanceChar(); // any other "&" is dropped
    return 0;
}

// ---- Comments and placeholders ----

Lexeme CScriptLexer::ReadComment()
{
    AdvanceChar();
    const bool bBlock = PeekChar() == u'*';
    QChar c = AdvanceChar();
    const int nStart = pos;
    if (!bBlock)
    {
        while (pos < m_nLength && c != u'\r' && c != u'\n')
        {
            c = AdvanceChar();
        }
        return MakeLexeme(LexLineComment, QString(m_pChars + nStart, pos - nStart));
    }
    while (pos < m_nLength)
    {
        if (c == u'*' && PeekNextChar() == u'/')
        {
            const QString strText(m_pChars + nStart, pos - nStart);
            AdvanceChar();
            AdvanceChar();
            return MakeLexeme(LexBlockComment, strText);
        }
        c = AdvanceChar();
    }
    return MakeInvalid(LoadResString(IDS_SCRIPT_UNTERMINATED_COMMENT));
}

Lexeme CScriptLexer::ReadBackQuoted()
{
    QChar c = AdvanceChar();
    const int nStart = pos;
    while (pos < m_nLength && c != u'`' && c != u'\r' && c != u'\n')
    {
        c = AdvanceChar();
    }
    const QString strText(m_pChars + nStart, pos - nStart);
    if (c == u'`' && pos < m_nLength)
    {
        AdvanceChar();
    }
    return MakeLexeme(LexBackQuoted, strText);
}

// ---- Operators ----

namespace
{
// The operators by their first character, longest first. Each text stands in static storage that its
// lexemes' texts point into: copying such a text counts no references, and a lexeme's text is copied
// into the current lexeme and into the tree at every operator, one locked update each when the texts
// were counted.
struct COperatorTable
{
    struct COperator
    {
        QLatin1String text;
        QString str;
    };
    std::vector<COperator> aByFirst[128];

    COperatorTable()
    {
        static const char16_t* const kOperators[] = {
            u"!==", u"!=", u"!",   u"%=", u"%",   u"&&=", u"&=",  u"&&",   u"&",   u"*=",  u"*",
            u"+=",  u"++", u"+",   u"-=", u"--",  u"-",   u"/=",  u"/",    u"::",  u":",   u"<<=",
            u"<<",  u"<>", u"<=",  u"<",  u"===", u"==",  u"=",   u">>>=", u">>=", u">>>", u">=",
            u">>",  u">",  u"^^=", u"^=", u"^^",  u"^",   u"||=", u"|=",   u"||",  u"|",   u"(",
            u")",   u"[",  u"]",   u"{",  u"}",   u"~",   u",",   u";",    u"?"};
        static char aLatin1[std::size(kOperators)][8] = {};
        for (size_t i = 0; i < std::size(kOperators); ++i)
        {
            const std::u16string_view op(kOperators[i]);
            for (size_t j = 0; j < op.size(); ++j)
            {
                aLatin1[i][j] = char(op[j]);
            }
            aByFirst[op[0]].push_back(
                {QLatin1String(aLatin1[i], qsizetype(op.size())),
                 QString::fromRawData(reinterpret_cast<const QChar*>(op.data()), qsizetype(op.size()))});
        }
    }
};

const COperatorTable& Operators()
{
    static const COperatorTable table;
    return table;
}
} // namespace

Lexeme CScriptLexer::ReadOperator()
{
    const QChar c = PeekChar();
    if (c == u'#')
    {
        AdvanceChar();
        if (pos >= m_nLength)
        {
            return MakeLexeme(LexDirective, QString());
        }
        Lexeme word = ReadWord(false);
        return MakeLexeme(LexDirective, word.GetText());
    }
    if (c.unicode() < 128 && pos >= m_nFirst)
    {
        // The first character is c: only the rest of each operator, longest first, is compared.
        const int nLeft = m_nLength - pos;
        for (const COperatorTable::COperator& op : Operators().aByFirst[c.unicode()])
        {
            const int nSize = int(op.text.size());
            if (nSize > nLeft)
            {
                continue;
            }
            int i = 1;
            while (i < nSize && m_pChars[pos + i].unicode() == char16_t(uchar(op.text.data()[i])))
            {
                ++i;
            }
            if (i == nSize)
            {
                // The operator lies within the text (the loop saw all of it): one step over it.
                pos += int(op.text.size());
                if (pos >= m_nNextLineStart)
                {
                    UpdateLine();
                }
                return MakeLexeme(LexOperator, op.str);
            }
        }
    }
    AdvanceChar();
    return MakeInvalid(InvalidCharacterMessage(c));
}

// ---- Markup ----

Lexeme CScriptLexer::ReadMarkupOperator()
{
    static const struct
    {
        const char* pszText;
        bool bNeedsTag; // only inside a tag
        int nInTag;     // 1 set, 0 clear, -1 unchanged
    } kMarkup[] = {{"<!--", false, 1}, {"<![", false, 1}, {"</", false, 1}, {"<?", false, 1},
                   {"<!", false, 1},   {"<", false, 1},   {"-->", true, 0}, {"/>", true, 0},
                   {"?>", true, 0},    {"!>", true, 0},   {">", true, 0},   {"=", true, -1},
                   {"[", true, -1}};
    const QChar c = PeekChar();
    for (const auto& op : kMarkup)
    {
        if (op.pszText[0] != c.unicode() || (op.bNeedsTag && !inTag))
        {
            continue;
        }
        const int nLen = int(qstrlen(op.pszText));
        if (MatchesAt(op.pszText, nLen))
        {
            for (int i = 0; i < nLen; ++i)
            {
                AdvanceChar();
            }
            if (op.nInTag >= 0)
            {
                inTag = op.nInTag == 1;
            }
            return MakeLexeme(LexOperator, QString::fromLatin1(op.pszText));
        }
    }
    AdvanceChar();
    return MakeInvalid(InvalidCharacterMessage(c));
}

Lexeme CScriptLexer::ReadMarkupText()
{
    QString strOut;
    QChar c = PeekChar();
    while (pos < m_nLength && c != u'<')
    {
        if (c == u'&')
        {
            if (ReadEntity(strOut) < 0)
            {
                return MakeInvalid(LoadResString(IDS_SCRIPT_UNMATCHED_QUOTES));
            }
            c = PeekChar();
            continue;
        }
        strOut += c;
        c = AdvanceChar();
    }
    if (pos >= m_nLength)
    {
        return MakeInvalid(LoadResString(IDS_SCRIPT_UNMATCHED_QUOTES));
    }
    qsizetype nFirst = 0;
    qsizetype nLast = strOut.size();
    auto isBlank = [](QChar ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; };
    while (nFirst < nLast && isBlank(strOut[nFirst]))
    {
        ++nFirst;
    }
    while (nLast > nFirst && isBlank(strOut[nLast - 1]))
    {
        --nLast;
    }
    return MakeLexeme(LexMarkupText, strOut.mid(nFirst, nLast - nFirst));
}

// ---- Lexeme tests ----

CKVValue Lexeme::GetValue() const
{
    switch (kind)
    {
    case LexNumber:
        return m_bInteger ? scriptvalue::FromInteger(int32_t(m_dNumber)) : scriptvalue::FromDouble(m_dNumber);
    case LexNewline:
        return scriptvalue::FromInteger(10);
    case LexEnd:
        return CKVValue();
    default:
        return CKVValue(m_strText);
    }
}

bool Lexeme::IsOperator(const QString& strText) const
{
    return kind == LexOperator && m_strText.size() == strText.size() &&
           m_strText.compare(strText, Qt::CaseInsensitive) == 0;
}

bool Lexeme::IsStatementStartAfterBreak() const
{
    if (!newlineBefore)
    {
        return false;
    }
    if (kind != LexOperator)
    {
        return true;
    }
    return m_strText == QLatin1String("(") || m_strText == QLatin1String("[") ||
           m_strText == QLatin1String("{") || m_strText == QLatin1String("++") ||
           m_strText == QLatin1String("--");
}

bool Lexeme::IsAssignmentOperator() const
{
    static const char* const kAssignments[] = {
        "=", "+=", "-=", "*=", "/=", "%=", "&=", "^=", "|=", "<<=", ">>=", ">>>="};
    if (kind != LexOperator || m_strText.size() > 4 || !m_strText.endsWith(u'='))
    {
        return false;
    }
    for (const char* psz : kAssignments)
    {
        if (Equals(QLatin1String(psz), Qt::CaseSensitive))
        {
            return true;
        }
    }
    return false;
}

bool Lexeme::IsClosingToken() const
{
    return IsOperator(u')') || IsOperator(u'}') || IsOperator(u']') || IsOperator(u';');
}
