#pragma once

#include "ClipStatements.h"

// Loading a movie or variables into a movie clip or a level, and unloading one. Both reuse the getURL
// statement's fields: the url, its expression flag and the variables method; the window is stored
// but never printed.

// "clip.loadMovie(url);", "loadVariablesNum(url,2,'GET');". An empty level text is the movie-clip
// form, so is a constant negative level; anything else (a number, a variable) is a level.
class CActionLoadMovie : public CActionGotoURL
{
    DECLARE_SERIAL(CActionLoadMovie)
public:
    static constexpr int kSchema = 5;
    CActionLoadMovie() = default;
    CActionLoadMovie(CBrivoObj* pParent, bool bIntoLevel, bool bVariables);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    const QString& GetLevel() const { return m_strLevel; }
    void SetLevel(const QString& str) { m_strLevel = str; }
    bool IsVariables() const { return m_nVariablesFlag != 0; }
    void SetVariables(bool b) { m_nVariablesFlag = b ? 1 : 0; }
    bool IsIntoMovieClip() const;

private:
    QString m_strLevel;
    int32_t m_nVariablesFlag = 0;
};

// "clip.unloadMovie();" or "unloadMovieNum(level);".
class CActionUnloadMovie : public CActionLoadMovie
{
    DECLARE_SERIAL(CActionUnloadMovie)
public:
    static constexpr int kSchema = 2;
    CActionUnloadMovie() = default;
    CActionUnloadMovie(CBrivoObj* pParent, bool bIntoLevel);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
};
