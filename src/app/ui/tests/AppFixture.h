#pragma once
// The program started on a fresh settings file for the tests of its windows.

#include <functional>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "GalleryReady.h"
#include "ProfileScope.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "app/files/FileLocation.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "document/DocObj.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "model/MovieSettings.h"
#include "ui/framework/menus/MenuUtil.h"

namespace bztest_app
{
// Runs the event loop until the condition holds (the safety bound only stops a broken test hanging).
inline bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
    {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return done();
}

// Saves a small movie with a given stage size and background.
inline QString WriteMovie(const QString& strPath, int nWidth, uint8_t nRed)
{
    CBrivoDoc doc;
    CMovieSettings& s = doc.GetDocObj()->EditSettings();
    s.m_stageSize = CDoublePoint(nWidth, 200);
    s.m_clrBackground = CColor(nRed, 0x40, 0x40, 255);
    doc.GetDocObj()->ResetScenes();
    EXPECT_TRUE(doc.SaveDocument(strPath));
    return strPath;
}

// The same, as an older build of the program wrote it.
inline QString WriteMovieOfAnotherBuild(const QString& strPath, int nWidth, uint8_t nRed)
{
    const QString strRunning = GetRunningBuildName();
    SetRunningBuildName(QStringLiteral("Brivo Zanth (0.0.1)"));
    WriteMovie(strPath, nWidth, nRed);
    SetRunningBuildName(strRunning);
    return strPath;
}

// The template folders of the settings: movie templates in strMovies, project templates in strProjects,
// and the project folder of the last time strWork.
inline void UseTemplateFolders(const QString& strMovies, const QString& strProjects, const QString& strWork)
{
    MovieTemplateLocation movies;
    movies.SetMode(1);
    movies.SetSpecifiedFolder(strMovies);
    ProjectTemplateLocation projects;
    projects.SetMode(1);
    projects.SetSpecifiedFolder(strProjects);
    SetLastUsedFolder(FILE_KIND_PROJECT, strWork);
}

// The program started on a fresh settings file, with its own single-instance name, answering the
// file prompts for the user.
class BrivoAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        m_pApp = std::make_unique<CBrivoApp>();
        m_pApp->SetSingleInstanceName(m_dir.filePath(QStringLiteral("instance")));
        m_pApp->SetFilePrompt(
            [this](bool bSave, const QString& strProposed)
            {
                m_aProposed.append(strProposed);
                return bSave ? m_strSaveAnswer : m_strOpenAnswer;
            });
    }
    void TearDown() override
    {
        if (m_pApp->GetMainFrame())
        {
            // The movies go unsaved, without the question for several changed movies.
            for (int i = 0; i < m_pApp->GetDocTemplate().GetDocumentCount(); ++i)
            {
                m_pApp->GetDocTemplate().GetDocument(i)->SetModifiedFlag(false);
            }
            m_messages.m_nAnswer = IDNO;
            m_pApp->GetMainFrame()->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_pApp->ExitInstance();
        m_pApp.reset();
    }
    bool Start(const QStringList& aArgs = {})
    {
        // The start-up template dialog is its own tests' business.
        if (!m_bStartupDialog)
        {
            Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("MovieTemplatesShowOnStartup"), 0);
        }
        return m_pApp->InitInstance(QStringList{QStringLiteral("brivozanth")} + aArgs);
    }
    // A main frame of its own, shown and settled, without a movie (the docking and layout tests).
    std::unique_ptr<CBrivoFrame> MakeFrame()
    {
        auto pFrame = std::make_unique<CBrivoFrame>(m_pApp.get());
        pFrame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pFrame.get()));
        bztest::SettleEvents();
        return pFrame;
    }
    CBrivoFrame* Frame() { return m_pApp->GetMainFrame(); }
    CBrivoDoc* Active() { return Frame()->GetActiveBrivoDoc(); }
    QString Path(const char* psz) { return m_dir.filePath(QString::fromUtf8(psz)); }

    QTemporaryDir m_dir;
    CProfileScope m_profile;
    bztest::CRecordingMessageService m_messages;
    std::unique_ptr<CBrivoApp> m_pApp;
    QString m_strSaveAnswer, m_strOpenAnswer;
    bool m_bStartupDialog = false;
    QStringList m_aProposed;
};

// Picks the item with the given command from the next pop-up menu that opens, as the user does with the
// arrow keys and Enter; the menu is run by the code under test (QMenu::exec), so the choice is queued.
inline void ChooseFromNextPopup(int nCommand)
{
    auto* pTimer = new QTimer(qApp);
    QObject::connect(pTimer, &QTimer::timeout, pTimer,
                     [pTimer, nCommand]
                     {
                         auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                         if (!pMenu)
                         {
                             return;
                         }
                         pTimer->stop();
                         pTimer->deleteLater();
                         for (QAction* pAction : pMenu->actions())
                         {
                             if (GetMenuCommandId(pAction) == nCommand && pAction->isEnabled())
                             {
                                 pMenu->setActiveAction(pAction);
                                 QTest::keyClick(pMenu, Qt::Key_Return);
                                 return;
                             }
                         }
                         ADD_FAILURE() << "command " << nCommand << " is not in the menu";
                         QTest::keyClick(pMenu, Qt::Key_Escape);
                     });
    pTimer->start(20);
}

// Runs the step on the next modal dialog that opens (the code under test runs it with exec).
inline void WhenModalOpens(std::function<void(QWidget*)> fnStep)
{
    auto* pTimer = new QTimer(qApp);
    QObject::connect(pTimer, &QTimer::timeout, pTimer,
                     [pTimer, fnStep]
                     {
                         QWidget* pModal = QApplication::activeModalWidget();
                         if (!pModal || !pModal->isVisible())
                         {
                             return;
                         }
                         pTimer->stop();
                         pTimer->deleteLater();
                         QPointer<QWidget> pOpen = pModal;
                         fnStep(pModal);
                         // A step that failed may have left the dialog open: closed, so the test ends.
                         if (::testing::Test::HasFatalFailure() && pOpen && pOpen->isVisible())
                         {
                             if (auto* pDialog = qobject_cast<QDialog*>(pOpen.data()))
                             {
                                 pDialog->reject();
                             }
                             else
                             {
                                 pOpen->close();
                             }
                         }
                     });
    pTimer->start(20);
}
} // namespace bztest_app
using bztest_app::BrivoAppTest;
using bztest_app::ChooseFromNextPopup;
using bztest_app::UseTemplateFolders;
using bztest_app::WaitFor;
using bztest_app::WhenModalOpens;
using bztest_app::WriteMovie;
using bztest_app::WriteMovieOfAnotherBuild;
