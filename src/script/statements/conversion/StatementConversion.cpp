#include "StatementConversion.h"

#include <algorithm>

#include "ConversionText.h"
#include "authoring/runtime/KVValue.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/ContentStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/FrameStatements.h"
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
    // Only a path calls: "x + f(1)" or "a[i](2)" stay as typed. A new function call is inserted with the
    // placeholder of its name ("`function name`();").
    const bool bPlaceholder =
        IsPlaceholderText(strCallee) && !strCallee.mid(1, strCallee.size() - 2).contains(u'`');
    if (!bPlaceholder && (strCallee.isEmpty() || strCallee[0].isDigit() ||
                          std::any_of(strCallee.begin(), strCallee.end(),
                                      [](QChar c) { return !IsIdentifierChar(c) && c != u'.'; })))
    {
        return nullptr;
    }
    const qsizetype nDot = bPlaceholder ? -1 : strCallee.lastIndexOf(u'.');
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
    if (!p)
    {
        return ReadClipOrHostCall(strTarget, strName, strArgument, pOwner);
    }
    p->SetTargetPath(strTarget);
    return p;
}

// ---- Reading block heads ----

// The head of a block statement, "word (inside) {", with or without the brace (or with ";").
bool ReadBlockHead(const QString& strText, QLatin1String word, QString& strInside)
{
    QString strRest;
    return StartsWithWord(strText, word) && ReadParenthesisedText(strText, word.size(), strInside, strRest) &&
           (strRest.isEmpty() || strRest == u"{" || strRest == u";");
}

// "chance(25)" as a whole condition: the percentage.
bool ReadChance(const QString& strCondition, QString& strChance)
{
    QString strRest;
    return StartsWithWord(strCondition, QLatin1String("chance")) &&
           ReadParenthesisedText(strCondition, 6, strChance, strRest) && strRest.isEmpty();
}

// A frame argument of a frame test: a number literal is a frame number, a string literal a label
// when bLabels (else kept with its quotes), anything else an expression.
void SetTestedFrame(CActionIfFrameLoaded* p, const QString& strArgument, bool bLabels)
{
    bool bNumber = false;
    const double d = strArgument.toDouble(&bNumber);
    QString strLabel;
    if (bNumber)
    {
        p->SetFrameNumber(int(d));
    }
    else if (bLabels && IsSingleStringLiteral(strArgument) && EvaluateStringText(strArgument, strLabel))
    {
        p->SetFrameKind(CActionGotoFrame::FRAME_LABEL);
        p->SetFrame(strLabel);
    }
    else
    {
        p->SetFrameKind(CActionGotoFrame::FRAME_NUMBER);
        p->SetFrame(strArgument);
    }
}

// "frameLoaded(frame)", "path.frameLoaded(frame)" or "sceneFrameLoaded(scene, frame)" as a whole
// condition: the frame test, or null for any other condition.
CActionIfFrameLoaded* ReadFrameLoaded(const QString& strCondition, CBrivoObj* pOwner)
{
    QString strInside, strRest;
    if (StartsWithWord(strCondition, QLatin1String("sceneFrameLoaded")))
    {
        if (!ReadParenthesisedText(strCondition, 16, strInside, strRest) || !strRest.isEmpty())
        {
            return nullptr;
        }
        const QStringList a = SplitArguments(strInside);
        auto* p = new CActionIfFrameLoaded(pOwner);
        if (!a.isEmpty())
        {
            QString strScene = a[0];
            if (IsSingleStringLiteral(a[0]))
            {
                EvaluateStringText(a[0], strScene);
            }
            p->SetScene(strScene.isEmpty() ? QStringLiteral("<current scene>") : strScene);
        }
        if (a.size() > 1)
        {
            SetTestedFrame(p, a[1], true);
        }
        return p;
    }
    // The plain form keeps a quoted frame as written; the method form reads it as a label.
    const bool bPlain = StartsWithWord(strCondition, QLatin1String("frameLoaded"));
    const qsizetype nDot = bPlain ? -1 : strCondition.indexOf(QLatin1String(".frameLoaded"));
    if (!bPlain && nDot < 0)
    {
        return nullptr;
    }
    const QString strTarget = bPlain ? QString() : strCondition.left(nDot);
    if (!std::all_of(strTarget.begin(), strTarget.end(),
                     [](QChar c) { return IsIdentifierChar(c) || c == u'.'; }) ||
        !ReadParenthesisedText(strCondition, bPlain ? 11 : nDot + 12, strInside, strRest) ||
        !strRest.isEmpty())
    {
        return nullptr;
    }
    auto* p = new CActionIfFrameLoaded(pOwner);
    p->SetTargetPath(strTarget);
    if (!strInside.isEmpty())
    {
        SetTestedFrame(p, strInside, !bPlain);
    }
    return p;
}

// "isNearTarget(other, d1, d2)" or "isNearThis(d1, d2)", either also after a clip path and ".", as
// the whole condition: the nearness test, or null for any other condition.
CActionIfNear* ReadNear(const QString& strCondition, CBrivoObj* pOwner)
{
    for (const QLatin1String word : {QLatin1String("isNearTarget"), QLatin1String("isNearThis")})
    {
        const qsizetype nWord = StartsWithWord(strCondition, word) ? 0 : strCondition.indexOf(u'.' + word);
        if (nWord < 0)
        {
            continue;
        }
        const QString strTarget = strCondition.left(nWord);
        const qsizetype nArguments = nWord + (nWord > 0 ? 1 : 0) + word.size();
        QString strInside, strRest;
        if (!std::all_of(strTarget.begin(), strTarget.end(),
                         [](QChar c) { return IsIdentifierChar(c) || c == u'.'; }) ||
            !ReadParenthesisedText(strCondition, nArguments, strInside, strRest) || !strRest.isEmpty())
        {
            return nullptr;
        }
        QStringList a = SplitArguments(strInside);
        if (word == QLatin1String("isNearThis"))
        {
            a.prepend(QString()); // no other clip: near the mouse
        }
        auto* p = new CActionIfNear(pOwner);
        p->SetTargetPath(strTarget);
        p->SetNearness(a.value(0), a.value(1), a.value(2));
        return p;
    }
    return nullptr;
}

CActionObj* ReadIf(const QString& str, CBrivoObj* pOwner)
{
    QString strCondition;
    if (!ReadBlockHead(str, QLatin1String("if"), strCondition))
    {
        return nullptr;
    }
    QString strPath;
    if (ReadDropTargetCondition(strCondition, strPath))
    {
        auto* p = new CActionIfDroppedOn(pOwner);
        p->SetTargetPath(strPath);
        return p;
    }
    QString strChance;
    if (ReadChance(strCondition, strChance))
    {
        auto* p = new CActionIfRandom(pOwner);
        p->SetChance(strChance);
        return p;
    }
    if (CActionIfFrameLoaded* pLoaded = ReadFrameLoaded(strCondition, pOwner))
    {
        return pLoaded;
    }
    if (CActionIfNear* pNear = ReadNear(strCondition, pOwner))
    {
        return pNear;
    }
    auto* p = new CActionIf(pOwner);
    p->SetCondition(strCondition);
    return p;
}

CActionObj* ReadElse(const QString& str, CBrivoObj* pOwner)
{
    const QString strRest = str.mid(4).trimmed();
    if (strRest.isEmpty() || strRest == u"{")
    {
        return new CActionElse(pOwner, false);
    }
    QString strCondition;
    if (!ReadBlockHead(strRest, QLatin1String("if"), strCondition))
    {
        return nullptr;
    }
    auto* p = new CActionElse(pOwner, true);
    p->SetCondition(strCondition);
    return p;
}

// "for (init; condition; step) {" or "for (variable in object) {".
CActionObj* ReadFor(const QString& str, CBrivoObj* pOwner)
{
    QString strInside;
    if (!ReadBlockHead(str, QLatin1String("for"), strInside))
    {
        return nullptr;
    }
    const auto isSemicolon = [](qsizetype, QChar c, bool bClosing) { return !bClosing && c == u';'; };
    const qsizetype nFirst = FindAtTopLevel(strInside, isSemicolon);
    if (nFirst < 0)
    {
        // "for (name in object)": the word "in" standing alone outside brackets and strings.
        const qsizetype nIn = FindAtTopLevel(strInside,
                                             [&strInside](qsizetype i, QChar, bool bClosing)
                                             {
                                                 return !bClosing && i > 0 && strInside[i - 1] == u' ' &&
                                                        StartsWithWord(strInside.mid(i), QLatin1String("in"));
                                             });
        auto* p = new CActionFor(pOwner, nIn >= 0);
        if (nIn >= 0)
        {
            p->SetLoop(strInside.left(nIn).trimmed(), QString(), strInside.mid(nIn + 2).trimmed(), true);
        }
        else
        {
            p->SetLoop(strInside, QString(), QString(), false);
        }
        return p;
    }
    const qsizetype nSecond = FindAtTopLevel(strInside, isSemicolon, nFirst + 1);
    auto* p = new CActionFor(pOwner, false);
    p->SetLoop(strInside.left(nFirst).trimmed(),
               strInside.mid(nFirst + 1, nSecond < 0 ? -1 : nSecond - nFirst - 1).trimmed(),
               nSecond < 0 ? QString() : strInside.mid(nSecond + 1).trimmed(), false);
    return p;
}

// "case value :": the value is the text before the last colon outside strings and brackets.
CActionObj* ReadCase(const QString& str, CBrivoObj* pOwner)
{
    qsizetype nColon = -1;
    FindAtTopLevel(str,
                   [&nColon](qsizetype i, QChar c, bool bClosing)
                   {
                       if (!bClosing && c == u':')
                       {
                           nColon = i;
                       }
                       return false;
                   });
    auto* p = new CActionCase(pOwner);
    p->SetValue(str.mid(4, nColon < 0 ? -1 : nColon - 4).trimmed());
    return p;
}

// The statements that open a block, and the labels inside a switch.
CActionObj* ReadBlockStatement(const QString& str, CBrivoObj* pOwner)
{
    QString strInside;
    if (StartsWithWord(str, QLatin1String("if")))
    {
        return ReadIf(str, pOwner);
    }
    if (StartsWithWord(str, QLatin1String("else")))
    {
        return ReadElse(str, pOwner);
    }
    if (StartsWithWord(str, QLatin1String("for")))
    {
        return ReadFor(str, pOwner);
    }
    if (ReadBlockHead(str, QLatin1String("while"), strInside))
    {
        auto* p = new CActionWhile(pOwner);
        p->SetCondition(strInside);
        return p;
    }
    if (ReadBlockHead(str, QLatin1String("with"), strInside))
    {
        auto* p = new CActionWith(pOwner);
        p->SetObject(strInside);
        return p;
    }
    if (ReadBlockHead(str, QLatin1String("switch"), strInside))
    {
        auto* p = new CActionSwitch(pOwner);
        p->SetValue(strInside);
        return p;
    }
    if (str == u"do" || IsOpener(str, QStringLiteral("do")))
    {
        return new CActionDo(pOwner);
    }
    if (StartsWithWord(str, QLatin1String("case")))
    {
        return ReadCase(str, pOwner);
    }
    if (StartsWithWord(str, QLatin1String("default")))
    {
        const QString strRest = str.mid(7).trimmed();
        return strRest.isEmpty() || strRest == u":" ? new CActionDefault(pOwner) : nullptr;
    }
    return nullptr;
}

CActionObj* ReadKeywordStatement(const QString& str, CBrivoObj* pOwner)
{
    if (CActionObj* p = ReadBlockStatement(str, pOwner))
    {
        return p;
    }
    if (CActionObj* p = ReadDeclarationStatement(str, pOwner))
    {
        return p;
    }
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

// An argument's value: its constant value, or its text as a string when it is no single constant.
CKVValue ArgumentValue(const QStringList& a, int i)
{
    CKVValue value;
    if (!EvaluateConstantText(a[i], &value))
    {
        value = a[i];
    }
    return value;
}

// "preloadContent", "stopSound name" and "playSound(name, noRepeat, volume, loops, fadeIn, fadeOut,
// effect)", each with or without brackets; arguments left out keep their defaults and any after the
// effect are passed over.
CActionObj* ReadContentStatement(const QString& str, CBrivoObj* pOwner)
{
    QString strValue;
    if (StartsWithWord(str, QLatin1String("preloadContent")))
    {
        return new CActionPreloadContent(pOwner);
    }
    const bool bStop = StartsWithWord(str, QLatin1String("stopSound"));
    if (!bStop && !StartsWithWord(str, QLatin1String("playSound")))
    {
        return nullptr;
    }
    KeywordValue(str, bStop ? QStringLiteral("stopSound") : QStringLiteral("playSound"), strValue);
    if (strValue.startsWith(u'(') && strValue.endsWith(u')'))
    {
        strValue = strValue.mid(1, strValue.size() - 2).trimmed();
    }
    auto* p = new CActionPlaySound(pOwner, bStop);
    const QStringList a = bStop ? QStringList{strValue} : SplitArguments(strValue);
    const int nCount = strValue.isEmpty() ? 0 : int(a.size());
    if (nCount > 0)
    {
        p->SetContentName(ArgumentValue(a, 0).ToString());
    }
    if (nCount > 1)
    {
        p->SetNoRepeat(ArgumentValue(a, 1).ToInteger() != 0);
    }
    if (nCount > 2)
    {
        p->SetVolume(ArgumentValue(a, 2).ToNumber());
    }
    if (nCount > 3)
    {
        p->SetLoopCount(ArgumentValue(a, 3).ToInteger());
    }
    if (nCount > 4)
    {
        p->SetFadeInFirstLoop(ArgumentValue(a, 4).ToBoolean());
    }
    if (nCount > 5)
    {
        p->SetFadeOutLastLoop(ArgumentValue(a, 5).ToBoolean());
    }
    if (nCount > 6)
    {
        p->SetEffect(CActionPlaySound::EffectFromName(ArgumentValue(a, 6).ToString()));
    }
    return p;
}

CActionObj* ReadBuiltInCall(const QString& str, CBrivoObj* pOwner)
{
    if (CActionObj* p = ReadContentStatement(str, pOwner))
    {
        return p;
    }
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
        // The placeholder of a label not filled in names no frame: the statement stays without one.
        p->SetLabelName(IsPlaceholderText(strLabel) ? QString() : strLabel);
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
    if (!p)
    {
        p = ReadAssignment(str, pOwner);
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
