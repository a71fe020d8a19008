#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "ScriptCompileContext.h"

class CScriptLexer;
class IScriptEventSymbol;

// The entry points through which the rest of the program turns script text (or a lexer over it) into
// syntax trees, SWF actions, collected facts about a script, or a statically evaluated value. Each
// clears or keeps the error state as its caller expects and reports a failed run once.

// Parses a whole text as statements, a class body or one expression under an event's flags, then
// requires the text to end there; an empty handle means failure (reported when bReportFailure).
CScriptHandle ParseScript(CScriptLexer& lexer, bool bAsStatements, bool bReportFailure,
                          const CScriptEventFlags& flags);

// ---- Compile runs (lexer restarted, tree parsed, then compiled) ----
// Code generation into SWF actions is not part of this build yet: with a writer these parse and
// validate, then refuse (ok cleared, 0 actions) without emitting anything.
bool IsScriptCodeGenerationAvailable();
int CompileScriptValue(CScriptLexer* pLexer, CScriptCompileContext& ctx);
int CompileScriptStatements(CScriptLexer* pLexer, CScriptCompileContext& ctx);
int CompileScriptClassPass(CScriptLexer* pLexer, CScriptCompileContext& ctx, int nKind);
int CompileScriptTags(CScriptLexer* pLexer, CScriptCompileContext& ctx);
int CompileScriptSounds(CScriptLexer* pLexer, CScriptCompileContext& ctx);
int CompileScriptSoundDefinitions(CScriptLexer* pLexer, CScriptCompileContext& ctx);
int ScanScriptLabels(CScriptLexer* pLexer, CScriptCompileContext& ctx);
int ScanScriptDeclarations(CScriptLexer* pLexer, CScriptCompileContext& ctx);
int ScanScriptSoundNames(CScriptLexer* pLexer, CScriptCompileContext& ctx);
int CompileTextValue(const QString& strText, CScriptCompileContext& ctx);
int CompileTextStatements(const QString& strText, CScriptCompileContext& ctx);

// ---- Runs for a writer and a movie object ----
// Each builds a context on its stack (the writer's SWF version, the object; the mode of its pass) and
// calls the run above; a null lexer gives 0. The flags are those of the event whose body is read: the
// statements of a frame event may label their frame, and sounds belong to frame and mouse events.
int CompileEventStatements(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                           const CScriptEventFlags& flags = {});
// A SWF 4 function's block as the code of its frame: as CompileEventStatements, with the offset fields
// of the jumps that leave the block at each return added to aReturnJumps.
int CompileEventSubroutine(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                           const CScriptEventFlags& flags, std::vector<uint32_t>& aReturnJumps);
int CompileEventClassPass(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                          const QString& strClassPath, const QString& strClassName, int nKind);
// The tag pass of a frame event: its frame labels become FrameLabel tags in the writer's tag stream.
// addLabel registers each label with its timeline and answers false when another frame of that
// timeline carries it already (the label is then reported as a duplicate).
int CompileEventTags(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                     const CScriptEventFlags& flags = {},
                     const std::function<bool(const QString&)>& addLabel = {});
// The sound reference of a button sound record (sound id and sound info, no tag header); with a null
// writer it only counts. Answers the number of sounds met.
int CompileEventSounds(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                       const CScriptEventFlags& flags = {});
// The definitions of the sounds the body plays or stops, and nothing else; answers how many were met.
int CompileEventSoundDefinitions(CScriptLexer* pLexer, CSwf* pWriter, CBrivoObj* pObject,
                                 const CScriptEventFlags& flags = {});
int ScanEventLabels(CScriptLexer* pLexer, QStringList& aLabels, bool& bStop, bool& bFrameJump, bool& bPreload,
                    CBrivoObj* pObject, const CScriptEventFlags& flags = {});
// The names of the library sounds the body's playSound statements play, each once, in script order;
// nothing is written and nothing reported.
QStringList ScanEventSoundNames(CScriptLexer* pLexer, CBrivoObj* pObject,
                                const CScriptEventFlags& flags = {});
int ScanEventDeclarations(CScriptLexer* pLexer, QStringList& aNames, CBrivoObj* pObject,
                          const CScriptEventFlags& flags = {});
int CompileTextValueFor(const QString& strText, CSwf* pWriter, CBrivoObj* pObject);
int CompileTextStatementsFor(const QString& strText, CSwf* pWriter, CBrivoObj* pObject,
                             bool bFrameEvent = false);

// ---- Syntax check of the script editors ----
// A text as statements, as one expression, or as a symbol's event list (every body parsed, nothing
// added to the symbol). The source is named after the object the text belongs to.
bool CheckScriptText(const QString& strText, bool bAsStatements, bool bAsEventList,
                     const QString& strSourceName, IScriptEventSymbol* pSymbol = nullptr);

// ---- A symbol's event handlers ----
int ParseEventsIntoContext(CScriptLexer* pLexer, CScriptCompileContext& ctx, bool bUseSecondList);
int ParseEventsIntoSymbol(CScriptLexer* pLexer, IScriptEventSymbol* pSymbol, bool bUseSecondList);

// ---- Static evaluation ----
CKVValue EvaluateScriptText(const QString& strText, CScriptCompileContext& ctx, bool bAsStatements,
                            bool bResetErrors);
CKVValue EvaluateExpressionText(const QString& strText, CScriptCompileContext& ctx);
CKVValue EvaluateStatementsText(const QString& strText, CScriptCompileContext& ctx);
CKVValue EvaluateExpressionInScope(const QString& strText, CKVScope* pScope, bool& bOk);
CKVValue EvaluateStatementsInScope(const QString& strText, CKVScope* pScope, bool& bOk);
// Whether a text is a constant expression; with pValue, its value. Errors are neither reset nor
// reported.
bool EvaluateConstantText(const QString& strText, CKVValue* pValue);
bool EvaluateIntegerText(const QString& strText, int& nValue);
bool EvaluateStringText(const QString& strText, QString& strValue);
