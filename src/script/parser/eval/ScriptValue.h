#pragma once

#include <QString>

#include "authoring/runtime/KVValue.h"

// Small helpers over the script value for the parser and the static evaluation.
namespace scriptvalue
{
inline CKVValue FromInteger(int n)
{
    return CKVValue(n);
}
inline CKVValue FromDouble(double d)
{
    return CKVValue(d);
}
inline QString Text(const CKVValue& v)
{
    return v.ToString();
}
// The decimal text of an integer (as its script value's string form); the texts of small ones are
// made once and shared, as scripts are full of literals like 0, 1, 100 and 255.
QString IntegerText(int nValue);
// The one shared undefined value the literal nodes copy.
const CKVValue& Undefined();
// The one shared null value.
const CKVValue& Null();
} // namespace scriptvalue
