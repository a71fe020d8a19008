#pragma once

#include <QString>

// Text helpers of the script side: the SWF movie-clip property table, valid identifiers and names,
// conversion between slash target paths (/a/b) and dot target paths (_root.a.b), the Flash 4 variable
// form (target:variable) and script string literals. All of them are stateless.

// ---- The script language's word lists ----

// What these helpers need to know about the script language's words. The script parser and the
// authoring runtime own the lists and install them at start-up; until then no word is special.
class IScriptWordLists
{
public:
    virtual ~IScriptWordLists() = default;
    // Keywords, statement words, reserved words, Math constants and built-in function names.
    virtual bool IsScriptKeyword(const QString& strWord) const = 0;
    virtual bool IsReservedWord(const QString& strWord) const = 0;
    virtual bool IsStatementWord(const QString& strWord) const = 0;
    // Built-in object property and method names of the authoring runtime.
    virtual bool IsKnownPropertyName(const QString& strWord) const = 0;
};

// Installs the lists (null: no word is special); answers the previous ones.
IScriptWordLists* SetScriptWordLists(IScriptWordLists* pLists);

// ---- SWF movie-clip properties (indexes of the GetProperty and SetProperty actions) ----

constexpr int kSwfPropertyCount = 22; // _x (0) ... _ymouse (21)

bool IsSwfPropertySettable(int nIndex, int nSwfVersion);
bool IsSwfPropertyNumeric(int nIndex);
bool IsSwfPropertyBoolean(int nIndex);
// Index of the property whose name equals the text ignoring case; -1 when none.
int GetSwfPropertyIndex(const QString& strName);
// As above, but a name without the leading "_" must be all lower case ("x" is 0, "X" is -1).
int GetSwfPropertyIndexOfName(const QString& strName);
// The name without its underscore ("xscale"); empty outside 0..21.
QString GetSwfPropertyNameByIndex(int nIndex);
// "_" followed by the name ("_" alone outside the table).
QString GetSwfPropertyName(int nIndex);

// ---- Identifiers and names ----

QString MakeValidIdentifier(const QString& strText);
QString MakeValidInstanceName(const QString& strText);
QString MakeValidMemberName(const QString& strText);
// *pbKnownProperty (optional) tells that the name is a built-in property name, which is kept.
QString MakeValidVariableName(const QString& strText, bool* pbKnownProperty = nullptr);
// Variants for optional names: an empty text stays empty instead of becoming "_".
QString MakeValidIdentifierOrEmpty(const QString& strText);
QString MakeValidInstanceNameOrEmpty(const QString& strText);
QString MakeValidMemberNameOrEmpty(const QString& strText);
QString MakeValidVariableNameOrEmpty(const QString& strText, bool* pbKnownProperty = nullptr);

// ---- Target paths ----

// Slash syntax to dot syntax; names are made valid with instance-name rules when bInstanceNames is set,
// member-name rules otherwise.
QString SlashPathToDotPath(const QString& strPath, bool bInstanceNames);
// Dot syntax to slash syntax; with bSanitise names are made valid member names.
QString DotPathToSlashPath(const QString& strPath, bool bSanitise);
QString ToSlashTargetPath(const QString& strPath);
QString ToDotTargetPath(const QString& strPath);
// Joins a relative path to a base (an absolute path replaces it, keeping a "_levelN" root) and
// normalises the result in the syntax of the separator ('/' or '.').
QString JoinTargetPath(const QString& strBase, const QString& strPath, QChar chSeparator);
// The Flash 4 variable form: a/b/c becomes a/b:c and /x becomes /:x.
QString ToVariablePath(const QString& strPath);
QString MakeVariablePath(const QString& strTarget, const QString& strVariable);
QString MakeVariablePath(const QString& strTarget, int nVariable);

// ---- Literals ----

// The text as a script string literal, quoted with " or ' so that as little as possible is escaped.
QString QuoteScriptString(const QString& strText);
