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
// A movie from someone else whose stored scripts misbehave: its After Open script writes a file beside
// the movie, which its scripts may; the parameter change queued in it has the Apply scripts of its
// scenes write a file outside its folder, loop without end and double a text without end; its Before
// Export script writes outside too.
struct SHostileMovie
{
    QString strMovie;         // folder/hostile.bzm
    QString strInside;        // what the allowed write makes beside the movie
    QString strOutside;       // what an Apply script writes outside the movie's folder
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
    pDoc->SetEventScript(ceAfterOpen, QStringLiteral("writeTextFile('%1', 'ok');").arg(m.strInside));
    pDoc->SetEventScript(ceBeforeExport,
                         QStringLiteral("writeTextFile('%1', 'gotcha');").arg(m.strExportOutside));
    // Each scene applies its own script, so that one stopping does not keep the others from running.
    const QString aSceneScripts[] = {
        QStringLiteral("writeTextFile('%1', 'gotcha');").arg(m.strOutside),
        QStringLiteral("n = 0; while (true) { n++; }"),
        QStringLiteral("s = 'x'; while (true) { s = s + s; }"),
    };
    for (const QString& strScript : aSceneScripts)
    {
        pDoc->AddNewScene()->SetEventScript(ceApplyBefore, strScript);
    }
    pDoc->EditSettings().m_aPendingAfterOpenScripts = {QStringLiteral("title")};
    // Made elsewhere: nothing here remembers its scripts as allowed.
    pDoc->SetStoredScriptsAllowed(false);
    EXPECT_TRUE(doc.SaveDocument(m.strMovie));
    return m;
}
} // namespace bztest
