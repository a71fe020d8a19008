#pragma once

#include <QString>
#include <QStringList>

#include "ui/framework/dialogs/FileDialogEx.h"

class QWidget;

// The most common prompts of the program in one call each: a movie to open (several allowed; empty when
// cancelled) and a movie name to save under, starting in the movie folder of the last time; a name that
// check refuses keeps the save prompt open.
QStringList PromptOpenMovies(QWidget* pParent);
QString PromptSaveMovie(QWidget* pParent, const QString& strProposed, CFileDialogEx::NameCheck check = {});
// A project to open, starting in the project folder of the last time; empty when cancelled.
QStringList PromptOpenProjects(QWidget* pParent);
// An export's output file: a save prompt with the export's title and filter, proposing strProposed and
// enforcing the extension.
QString PromptExportFile(QWidget* pParent, const QString& strTitle, const QString& strFilter,
                         const QString& strExtension, const QString& strProposed, int nStateId);

// Gives the prompts with a preview the built-in player's picture as their pane.
void InstallFilePreviewPane();
