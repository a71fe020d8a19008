// Calls of the built-in clip, sound and host actions read into their statements. The forms differ
// in where the clip comes from: "clip.duplicateMovieClip(...)" names it before the dot, while the
// keyword form "startDrag(clip, ...)" names it in its first argument.
#include "ConversionText.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/statements/ClipStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/LoadStatements.h"

namespace
{
// An argument as a field: a single string literal is literal content, anything else an expression.
SScriptField FieldFrom(const QString& strArgument)
{
    SScriptField field;
    QString strContent;
    if (IsSingleStringLiteral(strArgument) && EvaluateStringText(strArgument, strContent))
    {
        field.strText = strContent;
        return field;
    }
    field.strText = strArgument;
    field.nExpression = 1;
    return field;
}

QString ArgumentAt(const QStringList& aArguments, qsizetype i)
{
    return i < aArguments.size() ? aArguments[i] : QString();
}

// The bounds of a drag from the argument at nFirst on, in the order the form takes them; any given
// bound constrains the drag.
void ReadDragBounds(CActionStartDrag* p, const QStringList& a, qsizetype nFirst, bool bLeftRightTopBottom)
{
    const QString s1 = ArgumentAt(a, nFirst), s2 = ArgumentAt(a, nFirst + 1);
    const QString s3 = ArgumentAt(a, nFirst + 2), s4 = ArgumentAt(a, nFirst + 3);
    if (bLeftRightTopBottom)
    {
        p->SetBounds(s1, s3, s2, s4);
    }
    else
    {
        p->SetBounds(s1, s2, s3, s4);
    }
    p->SetConstrained(a.size() > nFirst);
}

CActionObj* ReadStartDrag(const QString& strTarget, const QString& strName, const QStringList& a,
                          CBrivoObj* pOwner)
{
    auto* p = new CActionStartDrag(pOwner);
    // Without a clip before the dot the first argument names it.
    const qsizetype nFirst = strTarget.isEmpty() ? 1 : 0;
    p->SetTargetPath(strTarget.isEmpty() ? ArgumentAt(a, 0) : strTarget);
    if (strName == u"startDragLocked" || strName == u"startDragUnlocked")
    {
        p->SetLocked(strName == u"startDragLocked");
        ReadDragBounds(p, a, nFirst, true);
    }
    else
    {
        p->SetLockText(a.size() > nFirst ? a[nFirst] : QStringLiteral("false"));
        ReadDragBounds(p, a, nFirst + 1, false);
    }
    return p;
}

// The variables method an argument names: 1 "GET", 2 "POST" (any letter case), else 0.
int32_t VariablesMethodFrom(const QString& strArgument)
{
    const QString strMethod = FieldFrom(strArgument).strText;
    return strMethod.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0    ? 1
           : strMethod.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0 ? 2
                                                                                : 0;
}

CActionObj* ReadGetUrl(const QString& strName, const QStringList& a, CBrivoObj* pOwner)
{
    auto* p = new CActionGotoURL(pOwner);
    p->m_url = FieldFrom(ArgumentAt(a, 0));
    // Without a window the field is an empty expression, which prints nothing.
    p->m_window = FieldFrom(ArgumentAt(a, 1));
    if (strName == u"getURLGet" || strName == u"getURLPost")
    {
        p->m_nVariables = strName == u"getURLGet" ? 1 : 2;
        return p;
    }
    p->m_nVariables = VariablesMethodFrom(ArgumentAt(a, 2));
    return p;
}

// One frame argument of gotoAndPlay: a string names a label, anything else a frame number or an
// expression.
CActionGotoFrame* GotoFrameFrom(const QString& strArgument, bool bPlay, const QString& strScene,
                                CBrivoObj* pOwner)
{
    QString strLabel;
    if (IsSingleStringLiteral(strArgument) && EvaluateStringText(strArgument, strLabel))
    {
        return new CActionGotoFrame(pOwner, CActionGotoFrame::FRAME_LABEL, bPlay, strScene, strLabel);
    }
    return new CActionGotoFrame(pOwner, CActionGotoFrame::FRAME_NUMBER, bPlay, strScene, strArgument);
}

// gotoAndPlay and the frame and scene steps ("nextFrameAndStop()", "gotoSceneAndPlay(scene, 3)").
CActionGotoFrame* ReadGotoCall(const QString& strName, const QStringList& a, CBrivoObj* pOwner)
{
    const bool bPlay = strName.endsWith(QLatin1String("AndPlay"));
    if (!bPlay && !strName.endsWith(QLatin1String("AndStop")))
    {
        return nullptr;
    }
    const QString strStep = strName.chopped(7);
    if (strStep == u"goto" && a.size() == 1)
    {
        return GotoFrameFrom(a[0], bPlay, QString(), pOwner);
    }
    if ((strStep == u"goto" || strStep == u"gotoScene") && a.size() == 2)
    {
        QString strScene = FieldFrom(a[0]).strText;
        return GotoFrameFrom(a[1], bPlay, strScene.isEmpty() ? QStringLiteral("<current scene>") : strScene,
                             pOwner);
    }
    const auto skip = [&](const QString& strFrame)
    { return new CActionGotoFrame(pOwner, CActionGotoFrame::FRAME_SKIP, bPlay, QString(), strFrame); };
    const auto scene = [&](const char* pszScene)
    {
        return new CActionGotoFrame(pOwner, CActionGotoFrame::FRAME_NUMBER, bPlay, QLatin1String(pszScene),
                                    QStringLiteral("1"));
    };
    if (a.isEmpty())
    {
        if (strStep == u"nextFrame" || strStep == u"prevFrame")
        {
            return skip(strStep == u"nextFrame" ? QStringLiteral("1") : QStringLiteral("-1"));
        }
        if (strStep == u"nextScene" || strStep == u"prevScene")
        {
            return scene(strStep == u"nextScene" ? "<next scene>" : "<previous scene>");
        }
    }
    if (strStep == u"skipFrame" && a.size() == 1)
    {
        return skip(a[0]);
    }
    return nullptr;
}

// loadMovie and its relatives; the clip form takes its clip from before the dot, the level form its
// level from the second argument. Null for other names.
CActionObj* ReadLoadCall(const QString& strName, const QStringList& a, const QString& strArgument,
                         CBrivoObj* pOwner)
{
    if (strName == u"unloadMovie")
    {
        return new CActionUnloadMovie(pOwner, false); // the arguments are not read
    }
    if (strName == u"unloadMovieNum")
    {
        auto* p = new CActionUnloadMovie(pOwner, true);
        if (!strArgument.trimmed().isEmpty())
        {
            p->SetLevel(strArgument.trimmed());
        }
        return p;
    }
    const bool bLevel = strName == u"loadMovieNum" || strName == u"loadVariablesNum";
    if (!bLevel && strName != u"loadMovie" && strName != u"loadVariables")
    {
        return nullptr;
    }
    auto* p = new CActionLoadMovie(pOwner, false, !strName.startsWith(QLatin1String("loadMovie")));
    p->m_url = FieldFrom(ArgumentAt(a, 0));
    if (bLevel)
    {
        p->SetLevel(ArgumentAt(a, 1));
    }
    p->m_nVariables = VariablesMethodFrom(ArgumentAt(a, bLevel ? 2 : 1));
    return p;
}

CActionObj* ReadHostCall(const QString& strName, const QStringList& a, CBrivoObj* pOwner)
{
    if (strName == u"getURL" || strName == u"getURLGet" || strName == u"getURLPost")
    {
        return ReadGetUrl(strName, a, pOwner);
    }
    if (strName == u"fscommand")
    {
        auto* p = new CActionFSCommand(pOwner);
        p->m_command = FieldFrom(ArgumentAt(a, 0));
        // Without a second argument the command goes alone, as an empty literal argument prints.
        p->m_argument = a.size() > 1 ? FieldFrom(a[1]) : SScriptField();
        return p;
    }
    if ((strName == u"stopAllSounds" || strName == u"stopDrag") && a.isEmpty())
    {
        return strName == u"stopDrag" ? static_cast<CActionObj*>(new CActionStopDrag(pOwner))
                                      : new CActionStopSounds(pOwner);
    }
    if (strName == u"javascript")
    {
        auto* p = new CActionJavascript(pOwner);
        p->m_text = FieldFrom(ArgumentAt(a, 0));
        return p;
    }
    if (strName == u"mailTo" && a.size() == 4)
    {
        auto* p = new CActionMailto(pOwner);
        for (int i = 0; i < 4; ++i)
        {
            p->m_aFields[i] = FieldFrom(a[i]);
        }
        return p;
    }
    return nullptr;
}
} // namespace

// "(inside) rest" from nFrom on: the text between the bracket and the one that closes it, and what
// follows, trimmed. False when the text does not open a bracket there or never closes it.
bool ReadParenthesisedText(const QString& strText, qsizetype nFrom, QString& strInside, QString& strRest)
{
    const QString str = strText.mid(nFrom).trimmed();
    if (!str.startsWith(u'('))
    {
        return false;
    }
    const qsizetype nClose =
        FindAtTopLevel(str, [](qsizetype, QChar c, bool bClosing) { return bClosing && c == u')'; });
    if (nClose < 0)
    {
        return false;
    }
    strInside = str.mid(1, nClose - 1).trimmed();
    strRest = str.mid(nClose + 1).trimmed();
    return true;
}

QStringList SplitArguments(const QString& strText)
{
    QStringList a;
    if (strText.trimmed().isEmpty())
    {
        return a;
    }
    qsizetype nStart = 0;
    FindAtTopLevel(strText,
                   [&](qsizetype i, QChar c, bool bClosing)
                   {
                       if (!bClosing && c == u',')
                       {
                           a << strText.mid(nStart, i - nStart).trimmed();
                           nStart = i + 1;
                       }
                       return false;
                   });
    a << strText.mid(nStart).trimmed();
    return a;
}

bool IsSingleStringLiteral(const QString& strText)
{
    if (strText.size() < 2 || (strText[0] != u'"' && strText[0] != u'\''))
    {
        return false;
    }
    const QChar quote = strText[0];
    for (qsizetype i = 1; i < strText.size(); ++i)
    {
        if (strText[i] == u'\\')
        {
            ++i;
        }
        else if (strText[i] == quote)
        {
            return i == strText.size() - 1;
        }
    }
    return false;
}

CActionObj* ReadClipOrHostCall(const QString& strTarget, const QString& strName, const QString& strArgument,
                               CBrivoObj* pOwner)
{
    const QStringList a = SplitArguments(strArgument);
    if (strName.startsWith(QLatin1String("startDrag")) &&
        (strName == u"startDrag" || strName == u"startDragLocked" || strName == u"startDragUnlocked" ||
         strName == u"startDragOptionalLock"))
    {
        return ReadStartDrag(strTarget, strName, a, pOwner);
    }
    CActionObj* p = nullptr;
    if ((strName == u"duplicateMovieClip" || strName == u"duplicateSprite") && a.size() == 2)
    {
        auto* pCopy = new CActionDuplicateSprite(pOwner);
        const SScriptField name = FieldFrom(a[0]);
        pCopy->SetCopy(name.strText, name.nExpression != 0, a[1]);
        p = pCopy;
    }
    else if (strName == u"removeMovieClip" || strName == u"removeSprite")
    {
        // The arguments are not read: the clip is the one before the dot.
        p = new CActionRemoveSprite(pOwner);
    }
    else if (CActionGotoFrame* pGoto = ReadGotoCall(strName, a, pOwner))
    {
        p = pGoto;
    }
    else if (CActionObj* pLoad = ReadLoadCall(strName, a, strArgument, pOwner))
    {
        p = pLoad;
    }
    else if (strTarget.isEmpty())
    {
        p = ReadHostCall(strName, a, pOwner);
    }
    if (!p)
    {
        // Any other call is a call of the script's own functions or of an object's methods.
        auto* pCall = new CActionCallFunction(pOwner);
        pCall->SetFunctionName(strName);
        for (const QString& str : a)
        {
            pCall->AddArgument(str);
        }
        p = pCall;
    }
    p->SetTargetPath(strTarget);
    return p;
}
