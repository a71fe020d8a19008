#pragma once

#include <QString>

// The fixed vocabulary of the script language: keywords, the language's own statement words, reserved
// words, Math constants, the player's built-in class names, special names, word operators, built-in
// function and method names and known property names.
//
// Exact lookups answer membership; the normalising lookups (exact flag off) ignore letter case and give
// back the list's own spelling in strSpelling (written only when the word is found), which callers
// compare with the word as typed to catch wrong case for SWF 7, whose player compares names exactly.

bool IsMathConstant(const QString& strWord);
bool NormaliseMathConstant(const QString& strWord, QString& strSpelling);

// Math constants (exact with bExact, else normalising) and statement words in any case; for a statement
// word the spelling given back is the word as written.
bool LookupStatementWord(const QString& strWord, bool bExact, QString& strSpelling);
bool IsStatementWord(const QString& strWord);

bool LookupKeyword(const QString& strWord, bool bExact, QString& strSpelling);
bool IsKeyword(const QString& strWord);
bool LookupKeywordSubset(const QString& strWord, QString& strSpelling);

bool LookupFutureReservedWord(const QString& strWord, bool bExact, QString& strSpelling);
bool IsFutureReservedWord(const QString& strWord);

bool LookupWordOperator(const QString& strWord, QString& strSpelling);
bool IsWordOperator(const QString& strWord);

bool LookupBuiltInClassName(const QString& strWord, bool bExact, QString& strSpelling);
bool IsBuiltInClassName(const QString& strWord);

bool LookupSpecialName(const QString& strWord, bool bExact, QString& strSpelling);
bool IsSpecialName(const QString& strWord);

bool LookupBuiltInName(const QString& strWord, QString& strSpelling);
bool IsKnownPropertyName(const QString& strWord);
// The built-in functions and methods an authoring-time evaluation can compute before the movie runs;
// without bExact, letter case is ignored as the SWF 4 to 6 players ignore it.
bool IsFoldableFunctionName(const QString& strWord, bool bExact);
// The listed spelling of a foldable function name, found without regard to A-Z case.
bool LookupFoldableFunctionName(const QString& strWord, QString& strSpelling);
bool IsSwfPropertyName(const QString& strWord);
// The SWF property index of a name written with its underscore, compared without case; -1 for any other
// name. The same answer as the foundation's property table, found without allocating: the parser asks
// for every name that begins with "_".
int FindSwfPropertyIndex(QStringView strName);

// Keywords, statement words, built-in class names, special names and SWF property names.
bool IsScriptKeyword(const QString& strWord);
// Word operators and future reserved words (the editor colours them apart).
bool IsReservedWord(const QString& strWord);
