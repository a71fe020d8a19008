#include "LoadFixups.h"

#include "media/CodecReview.h"
#include "model/BrivoObj.h"
#include "script/statements/OldExpressions.h"

namespace
{
std::vector<SNamePair> s_aFonts;
std::vector<SNamePair> s_aTextVariables;
std::vector<SNamePair> s_aScripts;
bool s_bUneditableScript = false;
} // namespace

namespace LoadFixups
{
void AddFontReplacement(const QString& strAskedFor, const QString& strUsed)
{
    s_aFonts.push_back({strAskedFor, strUsed});
}

const std::vector<SNamePair>& GetFontReplacements()
{
    return s_aFonts;
}

void AddTextVariableRename(const QString& strFieldName, const QString& strNewVariable)
{
    s_aTextVariables.push_back({strFieldName, strNewVariable});
}

const std::vector<SNamePair>& GetTextVariableRenames()
{
    return s_aTextVariables;
}

void AddChangedScript(const QString& strOld, const QString& strNew)
{
    s_aScripts.push_back({strOld, strNew});
}

const std::vector<SNamePair>& GetChangedScripts()
{
    return s_aScripts;
}

void SetUneditableScriptFound()
{
    s_bUneditableScript = true;
}

bool IsUneditableScriptFound()
{
    return s_bUneditableScript;
}

// The words that the conversions of old statement and event texts changed while the movie loaded
// join the changed scripts, and an unsupported script the uneditable flag.
void TakeStatementConversions()
{
    const QStringList& aNew = GetChangedNewWords();
    const QStringList& aOld = GetChangedOldWords();
    for (qsizetype i = 0; i < aNew.size() && i < aOld.size(); ++i)
    {
        AddChangedScript(aOld[i], aNew[i]);
    }
    if (IsUnsupportedScriptMarked())
    {
        s_bUneditableScript = true;
    }
    ClearExpressionChanges();
}

bool AnyPending()
{
    TakeStatementConversions();
    return !s_aFonts.empty() || !s_aTextVariables.empty() || !s_aScripts.empty() || s_bUneditableScript ||
           !GetRenameLog().empty();
}

void ClearAll()
{
    ClearExpressionChanges();
    s_aFonts.clear();
    s_aTextVariables.clear();
    s_aScripts.clear();
    s_bUneditableScript = false;
    ClearRenameLog();
    ClearCodecReview();
}
} // namespace LoadFixups
