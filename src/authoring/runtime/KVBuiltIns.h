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
