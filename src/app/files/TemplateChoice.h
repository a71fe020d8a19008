#pragma once

#include <QString>
#include <QStringList>

class TemplateEntry;

// What the New Movie or Project dialog shows of the template chosen in its list: the project name it
// proposes, the file its preview plays and the description beside it.
struct STemplateDetails
{
    enum EDescription : int
    {
        DESCRIPTION_NONE = 0,
        DESCRIPTION_HTML = 1,
        DESCRIPTION_TEXT = 2
    };

    QString strProjectName;
    QString strPreviewFile; // an existing file, or empty: no preview
    QString strDescription;
    int nDescriptionKind = DESCRIPTION_NONE;
};

// Reads what the template's information file says ("project", "preview", "description",
// "descriptiontext", "descriptionhtml"; the HTML wins over the text) and else the files beside the
// template: the preview is the ".swf", then the ".bzm" of the template's name, then the entry's own
// preview; the description the ".htm", ".html" or ".txt" (plain text), its lines joined with CR LF.
STemplateDetails ReadTemplateDetails(TemplateEntry& entry);

// The templates of a movie category in list order: every file equal to the default template (without
// regard to case) first, the others after them in their order.
QStringList OrderWithDefaultFirst(const QStringList& aFiles, const QString& strDefault);

// Whether a new project may be made at strPath (a trailing separator is ignored): 0 when nothing is
// there or an empty folder, else the message to show (a read-only folder, a folder holding anything, a
// file).
unsigned CheckProjectDestination(const QString& strPath);
