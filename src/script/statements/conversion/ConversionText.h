#pragma once

#include <QString>
#include <QStringList>

class CActionObj;
class CBrivoObj;

// Text helpers of the statement conversion: reading statement text outside its strings and
// brackets, and the rules for calls of the built-in clip, sound and host actions.

inline bool IsIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// A back-quoted word that stands in for a value not given yet ("`label`"): shown, never a value itself.
inline bool IsPlaceholderText(const QString& strText)
{
    return strText.size() >= 2 && strText.front() == u'`' && strText.back() == u'`';
}

// The text starts with the keyword standing alone (not the start of a longer name).
inline bool StartsWithWord(const QString& strText, QLatin1String word)
{
    return strText.startsWith(word) &&
           (strText.size() == word.size() || !IsIdentifierChar(strText[word.size()]));
}

// Positions in the text that lie outside strings and brackets, in order: calls pfn with each
// position and character until it answers true; answers that position or -1.
template <typename Test>
inline qsizetype FindAtTopLevel(const QString& strText, Test&& test, qsizetype nFrom = 0)
{
    int nDepth = 0;
    QChar quote;
    for (qsizetype i = nFrom; i < strText.size(); ++i)
    {
        const QChar c = strText[i];
        if (!quote.isNull())
        {
            if (c == u'\\')
            {
                ++i;
            }
            else if (c == quote)
            {
                quote = QChar();
            }
            continue;
        }
        if (c == u'"' || c == u'\'')
        {
            quote = c;
        }
        else if (c == u'(' || c == u'[' || c == u'{')
        {
            ++nDepth;
        }
        else if ((c == u')' || c == u']' || c == u'}') && nDepth > 0)
        {
            --nDepth;
            if (nDepth == 0 && test(i, c, true))
            {
                return i;
            }
        }
        else if (nDepth == 0 && test(i, c, false))
        {
            return i;
        }
    }
    return -1;
}

// "(inside) rest" from nFrom on: the text between the bracket and the one that closes it, and what
// follows, trimmed. False when the text does not open a bracket there or never closes it.
bool ReadParenthesisedText(const QString& strText, qsizetype nFrom, QString& strInside, QString& strRest);
// The arguments of a call, split at the commas outside strings and brackets, each trimmed; none
// for an empty text.
QStringList SplitArguments(const QString& strText);
// Whether the text is one string literal and nothing more.
bool IsSingleStringLiteral(const QString& strText);

// The clip, sound and host actions written as calls ("clip.duplicateMovieClip(...)", "getURL(...)",
// "stopAllSounds()"): the statement, with the target path when the form gives one, or null for
// other names. strTarget is the path before the name, strArgument the text inside the brackets.
CActionObj* ReadClipOrHostCall(const QString& strTarget, const QString& strName, const QString& strArgument,
                               CBrivoObj* pOwner);

// The declarations ("var", "const", "function" headers with their access words, "import",
// "include") and the target blocks ("tellTarget (...)"): the statement, or null for other text.
CActionObj* ReadDeclarationStatement(const QString& strText, CBrivoObj* pOwner);
// "_droptarget == path._target" as a whole condition: the path.
bool ReadDropTargetCondition(const QString& strCondition, QString& strPath);
// "path op value", "path++" or "++path" with an assignment operator: the assignment, or null for
// any other text (calls, comparisons, expressions that are no path).
CActionObj* ReadAssignment(const QString& strText, CBrivoObj* pOwner);
