#pragma once

#include <cstdint>
#include <string>

#include <QString>

// Script values of the built-in player: a narrow text with the type code of the SWF Push action.
// Numbers travel as their decimal text, booleans as "1" or an empty text ("0" before SWF 5), objects as a
// 12-byte reference text. Texts are UTF-8 from SWF 6 on and single-byte (Latin-1 here) before.
enum : int
{
    VALUE_STRING = 0,
    VALUE_FLOAT = 1, // the Push code of a single-precision literal; treated like VALUE_NUMBER
    VALUE_NULL = 2,
    VALUE_UNDEFINED = 3,
    VALUE_REGISTER = 4, // never stored
    VALUE_BOOLEAN = 5,
    VALUE_NUMBER = 6,
    VALUE_INTEGER = 7,
    VALUE_OBJECT = -1 // inside comparisons only: a text that is an object reference
};

inline bool IsNumberType(int nType)
{
    return nType == VALUE_FLOAT || nType == VALUE_NUMBER || nType == VALUE_INTEGER;
}

// A typed value as kept in an object's member map and in array elements.
struct CStringAndType
{
    QString m_str;
    int32_t m_nType = VALUE_STRING;
};

// ---- Numbers ----
std::string NumberToText(double x);
std::string IntegerToText(int32_t n);
bool TextToInteger(const char* pText, int32_t* pOut, bool bRadixPrefix);
bool TextToNumber(const char* pText, double* pOut, bool bRadixPrefix);
// TextToNumber for a value of type nType. A number value holds an infinity as the text NumberToText writes
// for it ("Infinity", "-Infinity"), and reads back as that infinity; the same text as a string is not a
// number.
bool TypedTextToNumber(const char* pText, int nType, double* pOut, bool bRadixPrefix);
// The number a value reads as where a script needs one: TextToNumber, then NaN for a failed read of a
// string from SWF 5 on, otherwise the readable beginning.
double ValueToNumber(const std::string& strText, int nType, int nVersion);
// Truncates toward zero to 32 bits; NaN and values outside the range give INT32_MIN.
int32_t NumberToInt32(double d);
// A boolean text is true when it reads as a non-zero integer.
bool BooleanTextIsTrue(const char* pText);
bool TextIsTrue(const char* pText);

// ---- Equality ----
bool ValuesEqual(const std::string& a, int ta, const std::string& b, int tb, bool bFrom5, bool bFrom6);

// ---- Encodings ----
QString MovieTextToWide(const char* pText, bool bUtf8);
inline QString MovieTextToWide(const std::string& s, bool bUtf8)
{
    return MovieTextToWide(s.c_str(), bUtf8);
}
std::string WideToMovieText(const QString& str, bool bUtf8);
// A value used as a string: object references become their display text; with bConvertScalars booleans
// become "true"/"false" and null "null".
std::string ValueToDisplayText(const std::string& strText, int nType, bool bUtf8, bool bConvertScalars);
QString ValueToWideDisplayText(const std::string& strText, bool bUtf8);
QString WideValueToDisplayText(const QString& str);

// ---- Characters ----
// Whether a byte starts a two-byte character. The movie texts below SWF 6 are read as Latin-1 here,
// which has none.
inline bool IsLeadByte(uint8_t)
{
    return false;
}
int ScriptStringLength(const std::string& strText, bool bMultiByte, bool bUtf8);
std::string ScriptSubstring(const std::string& strText, int nStart, int nCount, bool bMultiByte, bool bUtf8);

// ---- Object-reference texts ----
constexpr int kObjectRefLength = 12;
bool IsObjectRefText(const std::string& s);
bool IsObjectRefText(const QString& s);
