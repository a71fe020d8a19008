#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// One entry of a source's position table: where a line of the expanded text comes from. Three
// (file, line, start) triples: the file the line was read from, the working text and the expanded text.
struct CScriptPositionInfo
{
    int originFile = 0; // index in the source-name list (0 = unnamed)
    int originLine = 0; // 1-based
    int originPos = 0;  // offset of the line's start in that file
    int textFile = 0;
    int textLine = 0; // for an included line: the working-text line where the include stood
    int textPos = 0;  // for an included line: the working-text offset where the include stood
    int expandedFile = 0;
    int expandedLine = 0;
    int expandedPos =
        0; // may be negative after an include shifted the text (start + column still lands right)
    bool exact = false; // positions on the line map to the stored start without the column
};

// The process-wide list of source file names; index 0 is the empty name.
int InternScriptSourceName(const QString& strName);
QString GetScriptSourceName(int nIndex);
// The characters nFrom..nTo of a text, clamped to it (empty when the range is).
QStringView ViewBetween(const QString& strText, int nFrom, int nTo);

// A script text as the user wrote it (the working text) and with every include replaced by the
// included file (the expanded text), with a table that maps each line of the expanded text back.
class CScriptSource
{
public:
    explicit CScriptSource(const QString& strText = QString());

    void SetText(const QString& strText);
    void MarkChanged(bool bChanged);
    void SetExpandedText(const QString& strText);
    // Builds the position table and expands includes, once after each change of the text.
    void Prepare(const QString& strSourceName = QString());
    CScriptPositionInfo GetPosition(int nIndex) const;
    QString GetTextBetween(int nFrom, int nTo) const;
    QString GetExpandedTextBetween(int nFrom, int nTo) const;

    // Text services for the script editors (no parse): the start of the bracket that matches the one
    // at nPosition, or -1; and the statement around nPosition.
    int FindMatchingBracket(const QString& strOpen, const QString& strClose, int nPosition) const;
    void FindStatementRange(int nPosition, QString& strStatement, int& nOuterStart, int& nStatementStart,
                            int& nStatementEnd, int& nOuterEnd) const;

    bool needsPrepare = true;
    bool expandIncludes = true;
    std::vector<CScriptPositionInfo> positions;
    QString text;
    int textLength = 0;
    QString expandedText;
    int expandedLength = 0;

private:
    friend class CIncludeExpander;
    void BuildPositionTable(const QString& strSourceName);
    void Prepare(const QString& strSourceName, QStringList& aIncluded);
};

// A prepared copy of a script text. A script is read many times over (each event's labels and
// markers, each pass of a compile): the expansion of its includes is kept and done again only when
// the text, the folders searched, or a file that an include read or looked for (by its modification
// time and size) changed. strMovieFolder, the folder of the saved movie the script belongs to, is
// searched first for a relative include name.
CScriptSource GetPreparedScriptSource(const QString& strText, const QString& strSourceName,
                                      const QString& strMovieFolder = QString());

// How many include files were read in this run.
int GetIncludeFileReadCount();

// Where include files are searched when their name is not absolute: first the folder of the movie
// (when the caller names it), then the folder last used for movie files, then the user's includes
// folder. The default provider searches those two; tests point it at their data.
class IScriptIncludeFolders
{
public:
    virtual ~IScriptIncludeFolders() = default;
    virtual QStringList GetIncludeFolders() const = 0;
};
// Returns the previous provider; null restores the default (the folder last used for movies, then the
// includes folder of the preferences). The movie's own folder comes before what any provider answers.
IScriptIncludeFolders* SetScriptIncludeFolders(IScriptIncludeFolders* pFolders);
// The folder searched second: Options/IncludesFolder when Options/IncludesMode is 1, else the user's
// documents folder followed by "includes".
QString GetIncludesFolder();
