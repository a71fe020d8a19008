#include "LoadStatements.h"

#include "OldExpressions.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/statements/StringIds.h"

IMPLEMENT_SERIAL(CActionLoadMovie, CActionGotoURL, VERSIONABLE_SCHEMA | CActionLoadMovie::kSchema)
IMPLEMENT_SERIAL(CActionUnloadMovie, CActionLoadMovie, VERSIONABLE_SCHEMA | CActionUnloadMovie::kSchema)

// ---- Load ----

CActionLoadMovie::CActionLoadMovie(CBrivoObj* pParent, bool bIntoLevel, bool bVariables)
    : CActionGotoURL(pParent)
    , m_strLevel(bIntoLevel ? QStringLiteral("0") : QString())
    , m_nVariablesFlag(bVariables ? 1 : 0)
{
}

bool CActionLoadMovie::IsIntoMovieClip() const
{
    int nLevel = 0;
    return m_strLevel.isEmpty() || (EvaluateIntegerText(m_strLevel, nLevel) && nLevel < 0);
}

QString CActionLoadMovie::GetName() const
{
    if (IsVariables())
    {
        return NameFromTable(IsIntoMovieClip() ? IDS_STATEMENT_LOAD_VARIABLES
                                               : IDS_STATEMENT_LOAD_VARIABLES_NUM);
    }
    return NameFromTable(IsIntoMovieClip() ? IDS_STATEMENT_LOAD_MOVIE : IDS_STATEMENT_LOAD_MOVIE_NUM);
}

QString CActionLoadMovie::GetText() const
{
    const QString strVerb = IsVariables() ? QStringLiteral("loadVariables") : QStringLiteral("loadMovie");
    QString str = IsIntoMovieClip() ? GetTargetPrefix() + strVerb + u'(' + m_url.Printed()
                                    : strVerb + QStringLiteral("Num(") + m_url.Printed() + u',' + m_strLevel;
    // Single quotes here, where getURL writes double ones: what typed scripts of these calls use.
    if (m_nVariables == 1)
    {
        str += QStringLiteral(",'GET'");
    }
    else if (m_nVariables == 2)
    {
        str += QStringLiteral(",'POST'");
    }
    return str + QStringLiteral(");");
}

void CActionLoadMovie::Serialize(CArchive& ar)
{
    CActionGotoURL::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strLevel << m_nVariablesFlag;
        return;
    }
    m_strLevel.clear();
    m_nVariablesFlag = 0;
    if (v == 0)
    {
        return;
    }
    if (v <= 2)
    {
        // The level was a number; a negative one meant a movie clip.
        int32_t nLevel = 0;
        ar >> nLevel;
        m_strLevel = nLevel < 0 ? QString() : QString::number(nLevel);
    }
    else
    {
        ar >> m_strLevel;
    }
    if (v >= 2)
    {
        ar >> m_nVariablesFlag;
    }
    m_strLevel = ConvertLoadedExpression(m_strLevel, v, 4, 5);
}

// ---- Unload ----

CActionUnloadMovie::CActionUnloadMovie(CBrivoObj* pParent, bool bIntoLevel)
    : CActionLoadMovie(pParent, bIntoLevel, false)
{
}

QString CActionUnloadMovie::GetName() const
{
    return NameFromTable(IsIntoMovieClip() ? IDS_STATEMENT_UNLOAD_MOVIE : IDS_STATEMENT_UNLOAD_MOVIE_NUM);
}

QString CActionUnloadMovie::GetText() const
{
    return IsIntoMovieClip() ? GetTargetPrefix() + QStringLiteral("unloadMovie();")
                             : QStringLiteral("unloadMovieNum(%1);").arg(GetLevel());
}

void CActionUnloadMovie::Serialize(CArchive& ar)
{
    CActionLoadMovie::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsLoading() && v == 1)
    {
        int32_t nDropped = 0; // a value of the first version that nothing uses
        ar >> nDropped;
    }
}
