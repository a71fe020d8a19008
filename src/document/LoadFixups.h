#pragma once

#include <vector>

#include <QString>

// What the readers of a movie file repaired while it was read, kept process-wide until the movie
// composes its change report from them. The object renames are the model's rename log.
struct SNamePair
{
    QString strFirst;
    QString strSecond;
};

namespace LoadFixups
{
// Fonts that are not installed, with the font used instead.
void AddFontReplacement(const QString& strAskedFor, const QString& strUsed);
const std::vector<SNamePair>& GetFontReplacements();
// Text fields whose variable equalled the field's name: (field name, new variable name).
void AddTextVariableRename(const QString& strFieldName, const QString& strNewVariable);
const std::vector<SNamePair>& GetTextVariableRenames();
// Scripts that no longer work: (old script, new script).
void AddChangedScript(const QString& strOld, const QString& strNew);
const std::vector<SNamePair>& GetChangedScripts();
// Script that cannot be edited was met.
void SetUneditableScriptFound();
bool IsUneditableScriptFound();

// True when anything above (or the rename log) holds an entry.
bool AnyPending();
// Empties every registry, the rename log and the sounds listed for the audio codec review.
void ClearAll();
} // namespace LoadFixups
