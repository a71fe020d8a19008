#include "StatementConversion.h"

#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/statements/Statements.h"

namespace
{
// The text inside the call brackets of "name(...)" followed by nothing but ";": empty answer and
// false when the text has another shape.
bool CallArgument(const QString& strText, const QString& strName, QString& strArgument)
{
    if (!strText.startsWith(strName))
    {
        return false;
    }
    QString str = strText.mid(strName.size()).trimmed();
    while (str.endsWith(u';'))
    {
        str.chop(1);
    }
    str = str.trimmed();
    if (!str.startsWith(u'(') || !str.endsWith(u')'))
    {
        return false;
    }
    strArgument = str.mid(1, str.size() - 2).trimmed();
    return true;
}

// The value after a keyword ("return x;", "throw e;"): false when the word does not stand alone.
bool KeywordValue(const QString& strText, const QString& strWord, QString& strValue)
{
    if (!strText.startsWith(strWord) ||
        (strText.size() > strWord.size() && strText[strWord.size()].isLetterOrNumber()))
    {
        return false;
    }
    QString str = strText.mid(strWord.size());
    while (str.endsWith(u';'))
    {
        str.chop(1);
    }
    strValue = str.trimmed();
    return true;
}

// A block opener "word {" or "word{".
bool IsOpener(const QString& strText, const QString& strWord)
{
    return strText.startsWith(strWord) && strText.mid(strWord.size()).trimmed() == u"{";
}

// "catch (e : Type) {": the variable and the type.
CActionObj* ReadCatch(const QString& strText, CBrivoObj* pOwner)
{
    const qsizetype nOpen = strText.indexOf(u'(');
    const qsizetype nClose = strText.lastIndexOf(u')');
    if (nOpen < 0 || nClose < nOpen || strText.mid(nClose + 1).trimmed() != u"{" ||
        !strText.left(nOpen).trimmed().endsWith(QLatin1String("catch")))
    {
        return nullptr;
    }
    const QString strInside = strText.mid(nOpen + 1, nClose - nOpen - 1);
    const qsizetype nColon = strInside.indexOf(u':');
    auto* p = new CActionCatch(pOwner);
    p->SetVariable(strInside.left(nColon < 0 ? strInside.size() : nColon).trimmed(),
                   nColon < 0 ? QString() : strInside.mid(nColon + 1).trimmed());
    return p;
}

// A play, stop or call of the own timeline or of the clip before the last dot.
CActionObj* ReadTimelineCall(const QString& strText, CBrivoObj* pOwner)
{
    const qsizetype nOpen = strText.indexOf(u'(');
    if (nOpen < 0)
    {
        return nullptr;
    }
    const QString strCallee = strText.left(nOpen).trimmed();
    const qsizetype nDot = strCallee.lastIndexOf(u'.');
    const QString strTarget = nDot < 0 ? QString() : strCallee.left(nDot);
    const QString strName = strCallee.mid(nDot + 1);
    const QString strRest = strText.mid(strCallee.size());
    QString strArgument;
    if (!CallArgument(strName + strRest, strName, strArgument))
    {
        return nullptr;
    }
    CActionObj* p = nullptr;
    if ((strName == u"play" || strName == u"stop") && strArgument.isEmpty())
    {
        p = strName == u"play" ? static_cast<CActionObj*>(new CActionPlay(pOwner)) : new CActionStop(pOwner);
    }
    else if (strName == u"call" && !strArgument.isEmpty())
    {
        auto* pCall = new CActionCall(pOwner);
        QString strLabel;
        const bool bLiteral = (strArgument.startsWith(u'"') || strArgument.startsWith(u'\'')) &&
                              EvaluateStringText(strArgument, strLabel);
        pCall->SetLabel(bLiteral ? strLabel : strArgument, !bLiteral);
        p = pCall;
    }
    if (p)
    {
        p->SetTargetPath(strTarget);
    }
    return p;
}

CActionObj* ReadKeywordStatement(const QString& str, CBrivoObj* pOwner)
{
    QString strValue;
    if (str == u"{")
    {
        return new CActionBlock(pOwner);
    }
    if (str == u"}")
    {
        return new CActionCloseBlock(pOwner);
    }
    if (IsOpener(str, QStringLiteral("try")))
    {
        return new CActionTry(pOwner);
    }
    if (IsOpener(str, QStringLiteral("finally")))
    {
        return new CActionFinally(pOwner);
    }
    if (str.startsWith(QLatin1String("catch")))
    {
        return ReadCatch(str, pOwner);
    }
    if (KeywordValue(str, QStringLiteral("break"), strValue) && strValue.isEmpty())
    {
        return new CActionBreak(pOwner);
    }
    if (KeywordValue(str, QStringLiteral("continue"), strValue) && strValue.isEmpty())
    {
        return new CActionContinue(pOwner);
    }
    if (KeywordValue(str, QStringLiteral("return"), strValue))
    {
        auto* p = new CActionReturn(pOwner);
        p->SetValue(strValue);
        return p;
    }
    if (KeywordValue(str, QStringLiteral("throw"), strValue) && !strValue.isEmpty())
    {
        auto* p = new CActionThrow(pOwner);
        p->SetValue(strValue);
        return p;
    }
    return nullptr;
}

CActionObj* ReadBuiltInCall(const QString& str, CBrivoObj* pOwner)
{
    QString strArgument;
    if (CallArgument(str, QStringLiteral("trace"), strArgument))
    {
        auto* p = new CActionTrace(pOwner);
        p->SetMessage(strArgument);
        return p;
    }
    bool bNumber = false;
    if (CallArgument(str, QStringLiteral("wait"), strArgument) && (strArgument.toInt(&bNumber), bNumber))
    {
        auto* p = new CActionWait(pOwner);
        p->SetSeconds(strArgument.toInt());
        return p;
    }
    const bool bAnchor = CallArgument(str, QStringLiteral("setLabelAnchor"), strArgument);
    QString strLabel;
    if ((bAnchor || CallArgument(str, QStringLiteral("setLabel"), strArgument)) &&
        (strArgument.isEmpty() || EvaluateStringText(strArgument, strLabel)))
    {
        auto* p = new CActionLabel(pOwner);
        p->SetAnchor(bAnchor);
        p->SetLabelName(strLabel);
        return p;
    }
    return ReadTimelineCall(str, pOwner);
}
} // namespace

CActionObj* ConvertStatementText(const QString& strText, CBrivoObj* pOwner)
{
    const QString str = strText.trimmed();
    if (str.isEmpty())
    {
        return nullptr;
    }
    CActionObj* p = nullptr;
    if (str.startsWith(QLatin1String("//")))
    {
        auto* pComment = new CActionComment(pOwner, false);
        pComment->SetCommentText(str.mid(2));
        p = pComment;
    }
    else if (str.startsWith(QLatin1String("/*")) && str.endsWith(QLatin1String("*/")) && str.size() >= 4)
    {
        auto* pComment = new CActionComment(pOwner, true);
        pComment->SetCommentText(str.mid(2, str.size() - 4));
        p = pComment;
    }
    else
    {
        p = ReadKeywordStatement(str, pOwner);
        if (!p)
        {
            p = ReadBuiltInCall(str, pOwner);
        }
    }
    // What no kind holds stays as typed.
    if (!p)
    {
        p = new CActionStatement(pOwner, str);
    }
    if (pOwner)
    {
        pOwner->AddChildTail(p);
    }
    return p;
}
