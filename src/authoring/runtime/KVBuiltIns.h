#pragma once

#include <vector>

#include <QString>

#include "KVValue.h"

class CKVScope;

// The authoring runtime's evaluation of built-in functions and methods on constant values: what the
// code generator folds before run time (Math functions, conversions, string functions and methods).
// Each yields undefined for a name it does not know. Names are matched exactly.
CKVValue EvaluateGlobalFunction(CKVScope* pScope, const QString& strName, const std::vector<CKVValue>& aArgs);
CKVValue EvaluateValueMethod(const CKVValue& object, CKVScope* pScope, const QString& strName,
                             const std::vector<CKVValue>& aArgs);
CKVValue EvaluateStringClassMethod(CKVScope* pScope, const QString& strName,
                                   const std::vector<CKVValue>& aArgs);
CKVValue EvaluateTimerMethod(CKVScope* pScope, const QString& strName, const std::vector<CKVValue>& aArgs);

// parseInt(text): an optional sign, then 0x or 0X for hexadecimal, a leading 0 for octal, else
// decimal; the integer read from the start of the text ("12abc" is 12).
int ParseScriptIntegerWithPrefix(const QString& str);
// parseInt(text, radix): a radix outside 2 to 36 reads as 10; a leading 0, then an x or X, is
// skipped.
int ParseScriptIntegerInRadix(const QString& str, int nRadix);
// (n).toString(radix): digits 0-9 and a-z, a negative integer as its unsigned 32-bit two's
// complement, radix 10 the plain string form; undefined for a radix outside 2 to 36.
CKVValue ScriptTextInRadix(const CKVValue& number, int nRadix);
