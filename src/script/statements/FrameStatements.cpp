#include "FrameStatements.h"

#include "OldExpressions.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/statements/StringIds.h"

IMPLEMENT_SERIAL(CActionGotoFrame, CActionObj, VERSIONABLE_SCHEMA | CActionGotoFrame::kSchema)

namespace
{
// A frame label as a jump names it: an underscore before a leading digit, and ".", "/" and ":"
// (path separators of the player) replaced by "_".
QString MakeFrameLabelName(const QString& strText)
{
    QString str = strText;
    if (!str.isEmpty() && str[0].isDigit())
    {
        str.prepend(u'_');
    }
    for (QChar& c : str)
    {
        if (c == u'.' || c == u'/' || c == u':')
        {
            c = u'_';
        }
    }
    return str;
}

// The scene words of records before version 4.
QString SceneTokenFromOldWord(const QString& strScene)
{
    static const char* const kWords[][2] = {{"_THIS_SCENE_", "<current scene>"},
                                            {"_FIRST_SCENE_", "<first scene>"},
                                            {"_LAST_SCENE_", "<last scene>"},
                                            {"_PREV_SCENE_", "<previous scene>"},
                                            {"_NEXT_SCENE_", "<next scene>"}};
    for (const auto& word : kWords)
    {
        if (strScene.compare(QLatin1String(word[0]), Qt::CaseInsensitive) == 0)
        {
            return QLatin1String(word[1]);
        }
    }
    return MakeFrameLabelName(strScene);
}

// Whether the text is a constant whole number with that value.
bool EvaluatesTo(const QString& strFrame, int nValue)
{
    int n = 0;
    return EvaluateIntegerText(strFrame, n) && n == nValue;
}
} // namespace

CActionGotoFrame::CActionGotoFrame(CBrivoObj* pParent, int nKind, bool bPlay, const QString& strScene,
                                   const QString& strFrame)
    : CActionObj(pParent)
    , m_strScene(strScene)
    , m_nKind(nKind)
    , m_nPlay(bPlay ? 1 : 0)
{
    SetFrame(strFrame);
}

QString CActionGotoFrame::GetName() const
{
    switch (m_nKind)
    {
    case FRAME_NUMBER:
        return NameFromTable(m_nPlay ? IDS_STATEMENT_GOTO_FRAME : IDS_STATEMENT_GOTO_FRAME_STOP);
    case FRAME_LABEL:
        return NameFromTable(m_nPlay ? IDS_STATEMENT_GOTO_LABEL : IDS_STATEMENT_GOTO_LABEL_STOP);
    case FRAME_SKIP:
        return NameFromTable(m_nPlay ? IDS_STATEMENT_SKIP_FRAMES : IDS_STATEMENT_SKIP_FRAMES_STOP);
    default:
        return QString();
    }
}

void CActionGotoFrame::SetFrameKind(int nKind)
{
    m_nKind = nKind;
    SetFrame(m_strFrame);
}

void CActionGotoFrame::SetFrame(const QString& str)
{
    m_strFrame = m_nKind == FRAME_LABEL ? MakeFrameLabelName(str) : str;
}

QString CActionGotoFrame::GetText() const
{
    const QString strMode = m_nPlay ? QStringLiteral("AndPlay(") : QStringLiteral("AndStop(");
    const QString strPrefix = GetTargetPrefix();
    switch (m_nKind)
    {
    case FRAME_LABEL:
        return strPrefix + QStringLiteral("goto") + strMode + QuoteScriptString(m_strFrame) +
               QStringLiteral(");");
    case FRAME_SKIP:
        if (EvaluatesTo(m_strFrame, -1))
        {
            return strPrefix + QStringLiteral("prevFrame") + strMode + QStringLiteral(");");
        }
        if (EvaluatesTo(m_strFrame, 1) || EvaluatesTo(m_strFrame, 0))
        {
            return strPrefix + QStringLiteral("nextFrame") + strMode + QStringLiteral(");");
        }
        return strPrefix + QStringLiteral("skipFrame") + strMode + m_strFrame + QStringLiteral(");");
    case FRAME_NUMBER:
        // The scene forms name their scene themselves and carry no target prefix.
        if (EvaluatesTo(m_strFrame, 1) && m_strScene == u"<previous scene>")
        {
            return QStringLiteral("prevScene") + strMode + QStringLiteral(");");
        }
        if (EvaluatesTo(m_strFrame, 1) && m_strScene == u"<next scene>")
        {
            return QStringLiteral("nextScene") + strMode + QStringLiteral(");");
        }
        if (!m_strScene.isEmpty())
        {
            return QStringLiteral("gotoScene") + strMode + QuoteScriptString(m_strScene) +
                   QStringLiteral(", ") + m_strFrame + QStringLiteral(");");
        }
        return strPrefix + QStringLiteral("goto") + strMode + m_strFrame + QStringLiteral(");");
    default:
        return QString();
    }
}

void CActionGotoFrame::Serialize(CArchive& ar)
{
    CActionObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strScene << m_nKind << m_strFrame << m_nPlay;
        return;
    }
    m_bLegacy = false;
    if (v >= 6)
    {
        ar >> m_strScene >> m_nKind >> m_strFrame >> m_nPlay;
        return;
    }
    LoadOlder(ar, v);
}

// Older records kept a number, a label, an expression and a skip text side by side, the kind
// choosing; the first ones counted frames from 0 and had separate next and previous kinds.
void CActionGotoFrame::LoadOlder(CArchive& ar, unsigned v)
{
    QString strNumber, strLabel, strExpression, strSkip;
    int32_t nUseExpression = 0;
    m_strScene.clear();
    m_nKind = FRAME_NUMBER;
    m_nPlay = 1;
    if (v >= 3)
    {
        ar >> m_strScene >> m_nKind >> strNumber >> strLabel >> nUseExpression >> strExpression >> strSkip >>
            m_nPlay;
    }
    else if (v >= 1)
    {
        int32_t nIndex = 0, nSkip = 0;
        ar >> m_strScene >> m_nKind >> nIndex >> strLabel >> m_nPlay;
        if (v == 2)
        {
            ar >> nSkip;
        }
        else
        {
            nSkip = m_nKind == 2 ? 1 : m_nKind == 3 ? -1 : 0;
            m_nKind = m_nKind == 3 ? FRAME_SKIP : m_nKind;
        }
        strNumber = QString::number(nIndex >= 0 ? nIndex + 1 : nIndex);
        strSkip = QString::number(nSkip);
        m_bLegacy = true;
    }
    if (v < 4 && !m_strScene.isEmpty())
    {
        m_strScene = SceneTokenFromOldWord(m_strScene);
    }
    if (m_nKind == FRAME_NUMBER && !strExpression.isEmpty())
    {
        strNumber = strExpression;
    }
    for (QString* p : {&strLabel, &strNumber, &strExpression, &strSkip})
    {
        *p = ConvertLoadedExpression(*p, v, 5, 6);
    }
    if (nUseExpression != 0)
    {
        m_nKind = FRAME_NUMBER;
        strNumber = strExpression;
    }
    if (!strLabel.isEmpty() && strLabel[0].isDigit())
    {
        strLabel.prepend(u'_');
    }
    m_strFrame = m_nKind == FRAME_LABEL ? strLabel : m_nKind == FRAME_SKIP ? strSkip : strNumber;
}
