// Photographs the movie file prompt with its picture preview and the Export panel, for looking them
// over under a virtual display:   mainwingallery OUT_FOLDER
// writes OUT_FOLDER/file-prompt-preview.png, export-panel-object.png and export-panel-scene.png.
#include <cstdio>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include "app/BrivoDoc.h"
#include "app/ui/ExportPage.h"
#include "app/ui/FilePrompts.h"
#include "document/DocObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "ui/framework/app/ShellUtils.h"

namespace
{
bool Save(QWidget* pWidget, const QDir& out, const char* pszName)
{
    QApplication::processEvents();
    const QString strFile = out.filePath(QString::fromLatin1(pszName));
    if (!pWidget->grab().save(strFile))
    {
        std::fprintf(stderr, "mainwingallery: cannot write %s\n", qPrintable(strFile));
        return false;
    }
    std::printf("%s\n", qPrintable(strFile));
    return true;
}

// A folder of a few files to browse: a picture, a movie and a text file.
void MakeSampleFolder(const QString& strFolder)
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0xCC));
    QPainter painter(&image);
    painter.setBrush(QColor(0xFF, 0xCC, 0x00));
    painter.drawEllipse(QPoint(120, 80), 60, 40);
    painter.end();
    image.save(QDir(strFolder).filePath(QStringLiteral("sunrise.png")));
    CBrivoDoc movie;
    movie.GetDocObj()->ResetScenes();
    movie.SaveDocument(QDir(strFolder).filePath(QStringLiteral("banner.bzm")));
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
    {
        std::fprintf(stderr, "usage: mainwingallery OUT_FOLDER\n");
        return 2;
    }
    const QDir out(args[0]);
    QDir().mkpath(out.path());
    QTemporaryDir folder;
    MakeSampleFolder(folder.path());

    bool bOk = true;
    InstallFilePreviewPane();
    {
        CFileDialogEx prompt(true, QStringLiteral("bzm"), QString(),
                             QStringLiteral("Pictures (*.png);;Brivo Movies (*.bzm);;All Files (*)"), nullptr,
                             FDO_PREVIEW | FDO_REMEMBER_FILTER, folder.path());
        prompt.SetTitle(QStringLiteral("Open"));
        QFileDialog* pDialog = prompt.GetDialog();
        QTimer::singleShot(
            0, pDialog,
            [&]
            {
                pDialog->resize(820, 460);
                const QString strPicture = QDir(folder.path()).filePath(QStringLiteral("sunrise.png"));
                pDialog->selectFile(strPicture);
                Q_EMIT pDialog->currentChanged(strPicture);
                // The preview loads after the double-click time.
                QTimer::singleShot(QApplication::doubleClickInterval() + 400, pDialog,
                                   [&]
                                   {
                                       bOk = Save(pDialog, out, "file-prompt-preview.png") && bOk;
                                       pDialog->reject();
                                   });
            });
        prompt.DoModal();
    }
    {
        CBrivoDoc doc;
        CDocObj* pMovie = doc.GetDocObj();
        pMovie->InitNewMovie();
        auto* pScene = dynamic_cast<CSceneObj*>(pMovie->ResetScenes());
        pMovie->SelectOnlyChild(pScene);
        CSymbolObj* pShape = pScene->AddRectangleShape(400, 400, 2400, 1600, false, false);
        pShape->SetNameRaw(QStringLiteral("Logo"));
        CXGetDocument::SetActiveDocumentSource([&doc] { return &doc; });
        CExportPage panel;
        panel.InitPanel();
        panel.resize(300, 330);
        panel.show();
        pScene->DeselectAll(false);
        pScene->AddToSelection(pShape, false);
        panel.UpdateFromSelection();
        bOk = Save(&panel, out, "export-panel-object.png") && bOk;
        pScene->DeselectAll(false);
        panel.UpdateFromSelection();
        bOk = Save(&panel, out, "export-panel-scene.png") && bOk;
        CXGetDocument::SetActiveDocumentSource(nullptr);
    }
    return bOk ? 0 : 1;
}
