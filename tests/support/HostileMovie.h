#pragma once

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/ComponentDefinition.h"
#include "model/MovieSettings.h"

namespace bztest
{
// A movie from someone else whose stored scripts misbehave: its After Open scripts write a file
// outside its folder, loop without end and double a text without end, and its Before Export script
// writes outside too; one After Open script writes a file beside the movie, which its scripts may.
struct SHostileMovie
{
    QString strMovie;         // folder/hostile.bzm
    QString strInside;        // what the allowed write makes beside the movie
    QString strOutside;       // what the After Open script writes outside the movie's folder
    QString strExportOutside; // what the Before Export script writes outside
};

inline SHostileMovie WriteHostileMovie(const QString& strFolder, const QString& strOutsideFolder)
{
    SHostileMovie m;
    m.strMovie = QDir(strFolder).filePath(QStringLiteral("hostile.bzm"));
    m.strInside = QDir(strFolder).filePath(QStringLiteral("written-inside.txt"));
    m.strOutside = QDir(strOutsideFolder).filePath(QStringLiteral("written-outside.txt"));
    m.strExportOutside = QDir(strOutsideFolder).filePath(QStringLiteral("export-outside.txt"));
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->ResetScenes();
    pDoc->EditSettings().m_aPendingAfterOpenScripts = {
        QStringLiteral("writeTextFile('%1', 'ok');").arg(m.strInside),
        QStringLiteral("writeTextFile('%1', 'gotcha');").arg(m.strOutside),
        QStringLiteral("n = 0; while (true) { n++; }"),
        QStringLiteral("s = 'x'; while (true) { s = s + s; }"),
    };
    pDoc->EditComponentDefinition().m_aEventScripts[ceBeforeExport] =
        QStringLiteral("writeTextFile('%1', 'gotcha');").arg(m.strExportOutside);
    pDoc->OnComponentDefinitionEdited();
    // Made elsewhere: nothing here remembers its scripts as allowed.
    pDoc->SetStoredScriptsAllowed(false);
    EXPECT_TRUE(doc.SaveDocument(m.strMovie));
    return m;
}
} // namespace bztest
