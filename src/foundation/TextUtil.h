#pragma once

#include <string>

#include <QByteArray>
#include <QString>

// Small stateless helpers on text shared by many subsystems: string-table lookup, number
// conversions, line endings, safe file and scene names, URL escaping for getURL and loadMovie,
// XML attribute quoting, code-page characters, and a scaled copy of an image file.

// ---- Strings and numbers ----

// The string-table text of an id; empty when the id has no entry.
QString LoadResourceString(unsigned nId);
// Decimal conversion of the C runtime: leading blanks and a sign allowed, stops at the first
// non-digit, 0 without a number (clamped to the int range).
int StringToInt(const QString& str);
// Floating-point conversion of the C runtime in the C locale (0 without a number).
double StringToDouble(const QString& str);
QString IntToString(int n);
// The text of a number as the player writes it: "NaN", a "-" for negatives, at most 15 significant
// digits without trailing zeros, and the exponent form from 1e15 on and below 1e-5 ("1e15", "1.5e-7");
// infinities are "Infinity" and "-Infinity".
std::string ScriptNumberText(double x);
// The text the SWF writer and the statements write for a number. Unless a formatter is installed,
// 15 significant digits in the C library's form, exponents with two digits ("1e-05", "1e+15").
QString NumberToString(double d);
using PFN_FORMAT_SCRIPT_NUMBER = QString (*)(double d);
void SetScriptNumberFormatter(PFN_FORMAT_SCRIPT_NUMBER pfn);
// x to the power n by repeated squaring; n = 0 gives 1, a negative n 1 / x^-n.
double PowInt(double x, int n);
int IntPower(int x, int n);
// One character of a code page: -1 the system's ANSI page (Windows-1252 here), 0 the value itself.
QString CharCodeToString(int nCodePage, uint8_t nByte);

// ---- Line endings ----

QString RemoveCarriageReturns(const QString& str); // CR LF -> LF
QString RemoveLineFeeds(const QString& str);       // CR LF -> CR
QString LineFeedsToCrLf(const QString& str);       // lone LF -> CR LF
QString CarriageReturnsToCrLf(const QString& str); // lone CR -> CR LF

// ---- Safe names ----

QString MakeValidFileName(const QString& strName);
// Scene names end up in frame labels and target paths, which break on ".", "/" and ":".
QString MakeValidSceneName(const QString& strName);

// ---- URLs and XML ----

// Escapes a text for a getURL or loadMovie action. With bResolveLocal a local file path is made
// absolute (forward slashes, blanks kept) and only its query part is escaped.
QString MakeUrl(const QString& strText, bool bResolveLocal);
QString QuoteXmlAttribute(const QString& strText);
// The text of a file by its byte-order mark: UTF-16LE after FF FE, UTF-16BE after FE FF, UTF-8 after
// EF BB BF, else the system's 8-bit encoding. The mark is not part of the text.
QString DecodeByteOrderMarked(const QByteArray& bytes);

// ---- Images ----

// Loads an image file, scales it down to fit nMaxSize x nMaxSize (never up), creates the destination
// folder and saves the copy there; nQuality is the writer's quality (0..100, -1 for its default).
bool SaveScaledImageCopy(const QString& strSource, const QString& strDest, int nMaxSize, int nQuality);
