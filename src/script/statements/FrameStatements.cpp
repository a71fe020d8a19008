#include "FrameStatements.h"

#include "OldExpressions.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/statements/StringIds.h"

IMPLEMENT_SERIAL(CActionGotoFrame, CActionObj, VERSIONABLE_SCHEMA | CActionGotoFrame::kSchema)
IMPLEMENT_SERIAL(CActionIfFrameLoaded, CConditionalAction, VERSIONABLE_SCHEMA | CActionIfFrameLoaded::kSchema)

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

namespace
{
// The scene words of older records (before version 4 of a jump, version 5 of a frame test).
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

// A jump or frame test into a scene addresses the root timeline where a clip's script would address
// the clip, so its target follows the statement's place, which may have changed since it was set. The
// scene is set aside while the place is asked about. Records of the first versions keep their target
// until the loaded movie has been fixed up.
void AdjustSceneTarget(CActionObj& statement, QString& strScene, bool bLegacy)
{
    if (bLegacy || strScene.isEmpty())
    {
        return;
    }
    const QString strSaved = strScene;
    strScene.clear();
    statement.SetTargetPath(
        statement.NeedsRootPath(true) || statement.IsInsideSetTarget() ? QStringLiteral("_root") : QString());
    strScene = strSaved;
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

QString CActionGotoFrame::GetIndentedText(int nLevel) const
{
    const_cast<CActionGotoFrame*>(this)->FixSceneTarget();
    return CActionObj::GetIndentedText(nLevel);
}

void CActionGotoFrame::FixSceneTarget()
{
    AdjustSceneTarget(*this, m_strScene, m_bLegacy);
}

void CActionGotoFrame::FixLegacyRecord()
{
    if (!m_bLegacy)
    {
        return;
    }
    // The first records named a scene also for jumps inside a clip, where it meant nothing.
    if (!m_strScene.isEmpty())
    {
        const QString strScene = m_strScene;
        m_strScene.clear();
        if (!NeedsRootPath(false))
        {
            m_strScene = strScene;
        }
    }
    m_bLegacy = false;
    FixSceneTarget();
}

CBrivoObj* CActionGotoFrame::GetContainer()
{
    if (m_strScene.isEmpty())
    {
        return CActionObj::GetContainer();
    }
    CBrivoObj* pTimeline = FindTimelineContainer();
    return pTimeline ? FindScene(pTimeline, m_strScene) : nullptr;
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

// ---- If frame loaded ----

CActionIfFrameLoaded::CActionIfFrameLoaded(CBrivoObj* pParent)
    : CConditionalAction(pParent)
{
}

QString CActionIfFrameLoaded::GetName() const
{
    return NameFromTable(IDS_STATEMENT_IF_FRAME_LOADED);
}

void CActionIfFrameLoaded::SetFrameKind(int nKind)
{
    m_nKind = nKind;
    SetFrame(m_strFrame);
}

void CActionIfFrameLoaded::SetFrame(const QString& str)
{
    m_strFrame = m_nKind == CActionGotoFrame::FRAME_LABEL ? MakeFrameLabelName(str) : str;
}

bool CActionIfFrameLoaded::GetFrameLabel(QString& strLabel) const
{
    const bool bLabel = m_nKind == CActionGotoFrame::FRAME_LABEL;
    strLabel = bLabel ? m_strFrame : QString();
    return bLabel;
}

QString CActionIfFrameLoaded::GetText() const
{
    QString str = QStringLiteral("if (");
    // A frame ahead of the current one is counted in the clip's own timeline, never in a scene.
    if (!m_strScene.isEmpty() && m_nKind != CActionGotoFrame::FRAME_SKIP)
    {
        str += QStringLiteral("sceneFrameLoaded(") + QuoteScriptString(m_strScene) + QStringLiteral(", ");
    }
    else
    {
        str += GetTargetPrefix() + QStringLiteral("frameLoaded(");
    }
    switch (m_nKind)
    {
    case CActionGotoFrame::FRAME_LABEL:
        return str + QuoteScriptString(m_strFrame) + QStringLiteral(")) {");
    case CActionGotoFrame::FRAME_SKIP:
        return str + QStringLiteral("_currentframe + (") + m_strFrame + QStringLiteral("))) {");
    default:
        return str + m_strFrame + QStringLiteral(")) {");
    }
}

QString CActionIfFrameLoaded::GetIndentedText(int nLevel) const
{
    // The target follows the statement's place, which may have changed since it was set.
    const_cast<CActionIfFrameLoaded*>(this)->FixSceneTarget();
    return CConditionalAction::GetIndentedText(nLevel);
}

void CActionIfFrameLoaded::FixSceneTarget()
{
    AdjustSceneTarget(*this, m_strScene, m_bLegacy);
}

void CActionIfFrameLoaded::Serialize(CArchive& ar)
{
    CConditionalAction::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strScene << m_nKind << m_strFrame;
        return;
    }
    m_bLegacy = false;
    if (v >= 7)
    {
        ar >> m_strScene >> m_nKind >> m_strFrame;
        return;
    }
    LoadOlder(ar, v);
}

// Records before version 7 kept a number, a label, an expression and a frames-ahead text side by
// side; those before version 4 counted frames from 0.
void CActionIfFrameLoaded::LoadOlder(CArchive& ar, unsigned v)
{
    QString strNumber, strLabel, strExpression, strSkip;
    int32_t nUseExpression = 0;
    m_strScene.clear();
    m_nKind = CActionGotoFrame::FRAME_NUMBER;
    if (v >= 4)
    {
        ar >> m_strScene >> m_nKind >> strNumber >> strLabel >> nUseExpression >> strExpression >> strSkip;
    }
    else
    {
        int32_t nIndex = 0;
        if (v >= 1)
        {
            ar >> m_strScene >> m_nKind >> nIndex >> strLabel;
            if (v == 2)
            {
                int32_t nDropped = 0; // a value of that version that nothing uses
                ar >> nDropped;
            }
        }
        strNumber = QString::number(nIndex >= 0 ? nIndex + 1 : nIndex);
        strSkip = QStringLiteral("0");
        m_bLegacy = true;
    }
    if (v < 5 && !m_strScene.isEmpty())
    {
        m_strScene = SceneTokenFromOldWord(m_strScene);
    }
    if (m_nKind == CActionGotoFrame::FRAME_NUMBER)
    {
        strExpression = strNumber;
    }
    for (QString* p : {&strLabel, &strNumber, &strExpression, &strSkip})
    {
        *p = ConvertLoadedExpression(*p, v, 6, 7);
    }
    if (nUseExpression != 0)
    {
        m_nKind = m_nKind == CActionGotoFrame::FRAME_LABEL ? CActionGotoFrame::FRAME_NUMBER : m_nKind;
        strNumber = strExpression;
    }
    m_strFrame = m_nKind == CActionGotoFrame::FRAME_LABEL  ? strLabel
                 : m_nKind == CActionGotoFrame::FRAME_SKIP ? strSkip
                                                           : strNumber;
    if (nUseExpression != 0)
    {
        m_strFrame = strExpression;
    }
}
