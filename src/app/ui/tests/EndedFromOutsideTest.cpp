// The real program ended from outside with a changed movie open: by a signal (kill, a logout, Ctrl+C in
// its terminal) or by its X server going away. The next start says the program was ended and offers the
// rescued copy, the copy opens, no crash report is left, and the recent list names the movie saved
// before the end.
#include <csignal>

#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include "RealWindowSession.h"
#include "app/BrivoDoc.h"

using bztest_app::CRealWindowSession;

namespace
{
// The files under the folder whose names match the pattern.
QStringList FilesUnder(const QString& strFolder, const QString& strPattern)
{
    QStringList a;
    QDirIterator it(strFolder, {strPattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        a << it.next();
    }
    return a;
}

// Draws a rectangle in the stage's part given as fractions of its size; false when no new shape came.
bool DrawRectangle(CRealWindowSession& s, double dLeft, double dTop)
{
    const int nBefore = s.Ask(QStringLiteral("count Shape")).toInt();
    s.ClickOn(QStringLiteral("Rectangle Tool"));
    const QRect rc = s.Find(QStringLiteral("BRIVOViewwnd"));
    const QPoint from(rc.left() + int(rc.width() * dLeft), rc.top() + int(rc.height() * dTop));
    s.Drag(from, from + QPoint(rc.width() / 8, rc.height() / 8));
    return s.WaitFor([&] { return s.Ask(QStringLiteral("count Shape")).toInt() > nBefore; });
}
} // namespace

TEST(RealWindowEnd, AProgramEndedFromOutsideRescuesItsChangedMovieAndKeepsItsRecentList)
{
    const QString strMissing = CRealWindowSession::MissingTools();
    if (!strMissing.isEmpty())
    {
        GTEST_SKIP() << strMissing.toStdString();
    }
    struct
    {
        const char* pszHow;
        int nSignal; // 0: the X server goes away
    } const cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"X server gone", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszHow);
        CRealWindowSession session;
        QString strWhyNot;
        ASSERT_TRUE(session.Start(&strWhyNot)) << strWhyNot.toStdString();
        const QString strHome = session.ScratchFolder();
        const QString strMovie = QDir(strHome).filePath(QStringLiteral("ended.bzm"));
        ASSERT_TRUE(DrawRectangle(session, 0.2, 0.2));
        session.Key(QStringLiteral("ctrl+s"));
        ASSERT_TRUE(
            session.WaitFor([&] { return session.Ask(QStringLiteral("focus")).startsWith(u"QLineEdit"); }))
            << "no file dialog took the keyboard";
        session.Key(QStringLiteral("ctrl+a"));
        session.Type(strMovie);
        session.Key(QStringLiteral("Return"));
        ASSERT_TRUE(session.WaitForWindow(QStringLiteral("ended - Brivo Zanth")))
            << "the movie was not saved";
        const QByteArray saved = [&]
        {
            QFile file(strMovie);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // Changed after the save: only the rescued copy has the second rectangle.
        ASSERT_TRUE(DrawRectangle(session, 0.5, 0.5));

        if (c.nSignal != 0)
        {
            ASSERT_EQ(kill(pid_t(session.ProgramId()), c.nSignal), 0);
        }
        else
        {
            session.EndServer();
        }
        ASSERT_TRUE(session.StartAfterEnd(&strWhyNot)) << strWhyNot.toStdString();

        // Nothing crashed: no report. The recent list was written as an exit writes it.
        EXPECT_EQ(FilesUnder(strHome, QStringLiteral("error.log")), QStringList());
        const QSettings settings(
            QDir(strHome).filePath(QStringLiteral("config/QMT Holdings/Brivo Zanth3.ini")),
            QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(), strMovie);
        // The copy has both rectangles; the movie's own file is as saved.
        const QStringList aRescued = FilesUnder(strHome, QStringLiteral("* (rescued*).bzm"));
        ASSERT_EQ(aRescued.size(), 1);
        EXPECT_EQ(QFileInfo(aRescued[0]).fileName(), QStringLiteral("ended (rescued).bzm"));
        {
            CBrivoDoc rescued;
            EXPECT_TRUE(rescued.OpenDocument(aRescued[0]));
        }
        QFile file(strMovie);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), saved);

        // The start says that the program was ended, not that it crashed, offers the copy and opens it
        // when asked.
        ASSERT_TRUE(session.WaitFor(
            [&]
            { return session.Ask(QStringLiteral("match Brivo Zanth was ended from outside")) != u"none"; }))
            << "the start did not offer the rescued copy as that of a program ended from outside";
        EXPECT_EQ(session.Ask(QStringLiteral("match Brivo Zanth stopped unexpectedly")),
                  QStringLiteral("none"));
        session.Shot(QStringLiteral("ended-from-outside-offer-") +
                     QString::fromLatin1(c.pszHow).replace(u' ', u'-'));
        session.Key(QStringLiteral("Return"));
        EXPECT_TRUE(session.WaitForWindow(QStringLiteral("ended (rescued) - Brivo Zanth")))
            << "the rescued copy did not open";
        EXPECT_EQ(session.Ask(QStringLiteral("count Shape")).toInt(), 2);
    }
}
