#pragma once

#include <string>

class SPlayer;
struct SDisplayObject;

// Small text helpers of the player's scripts.

// The position after the prefix when the text starts with it (ASCII letters without case), else null.
const char* MatchPrefixNoCase(const char* pText, const char* pPrefix);
// Both non-null and equal ignoring ASCII case.
bool EqualsNoCase(const char* a, const char* b);
// The value of the leading decimal digits; 0 without digits.
int ParseDecimal(const char* pText);
// Names of placed objects: without case up to SWF 6, exactly from SWF 7.
bool ObjectNamesEqual(const std::string& a, const std::string& b, int nVersion);
// The dot-syntax target path of an object with its level ("_level0.a.b"); empty outside any level.
std::string DotTargetPath(SPlayer& player, SDisplayObject* pObject);
