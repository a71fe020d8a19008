#pragma once

#include <QString>

// Making a new project from a project template: the template's whole folder is copied into the project
// folder, and every movie of the copy remembers the movie it was copied from, so that the project's
// movies can later be brought up to date from the templates.
enum class EProjectCopy
{
    Copied,
    ClearFailed,  // the existing project folder could not be emptied
    CreateFailed, // the project folder could not be made
    CopyFailed,   // a file or folder could not be copied
};

// Empties (or makes) strTargetFolder, copies everything in the folder of strTemplateFile into it, makes
// every copied file writable, and saves each movie again with the path of its original as its template.
EProjectCopy CopyProjectTemplate(const QString& strTemplateFile, const QString& strTargetFolder);

// The project's copy of the template file: the same name in the project folder.
QString ProjectCopyOf(const QString& strTemplateFile, const QString& strTargetFolder);
