#include "ui/framework/app/SingleInstance.h"

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/framework/docking/RedrawLock.h"

namespace
{
// Runs the event loop until the condition holds (the safety bound only stops a broken test hanging).
bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
    {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return done();
}
} // namespace

TEST(ReduceHandoverArgument, KeepsTheLastQuotedArgument)
{
    struct
    {
        const char *pszLine, *pszText;
    } const cases[] = {
        {"\"/usr/bin/brivozanth\" \"/home/a/movie.bzm\"", "/home/a/movie.bzm"},
        {"\"/usr/bin/brivozanth\"", ""},
        {"/usr/bin/brivozanth /home/a/movie.bzm", "/usr/bin/brivozanth /home/a/movie.bzm"},
        {"/usr/bin/brivozanth \"/home/a/movie.bzm\"", "/home/a/movie.bzm"},
        {"\"/usr/bin/brivozanth\" -exportSWF \"/home/a/b c.bzm\"", "/home/a/b c.bzm"},
        {"\"brivozanth\"   ", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszLine);
        EXPECT_EQ(ReduceHandoverArgument(QString::fromUtf8(c.pszLine)), QString::fromUtf8(c.pszText));
    }
    EXPECT_EQ(JoinCommandLine({QStringLiteral("/bin/bz"), QStringLiteral("/m/a b.bzm")}),
              QStringLiteral("\"/bin/bz\" \"/m/a b.bzm\""));
}

TEST(CSingleInstance, LaterStartHandsItsFileToTheFirst)
{
    QTemporaryDir dir;
    const QString strName = dir.filePath(QStringLiteral("instance"));
    CSingleInstance first(strName);
    ASSERT_TRUE(first.Start(QStringLiteral("\"/bin/bz\"")));
    EXPECT_TRUE(first.IsFirstInstance());
    QStringList aReceived;
    QObject::connect(&first, &CSingleInstance::HandoverReceived,
                     [&aReceived](const QString& s) { aReceived.append(s); });

    CSingleInstance plain(strName);
    EXPECT_TRUE(plain.Start(QStringLiteral("\"/bin/bz\""))); // nothing to hand over: runs on its own
    EXPECT_TRUE(plain.IsIndependentInstance());
    EXPECT_FALSE(plain.IsFirstInstance());

    CSingleInstance later(strName);
    EXPECT_FALSE(later.Start(QStringLiteral("\"/bin/bz\" -x \"/m/movie one.bzm\""))); // ends: handed over
    ASSERT_TRUE(WaitFor([&aReceived] { return !aReceived.isEmpty(); }));
    EXPECT_EQ(aReceived, QStringList{QStringLiteral("/m/movie one.bzm")});
    EXPECT_EQ(first.GetLastHandover(), QStringLiteral("/m/movie one.bzm"));

    // A text too long for the hand-over is not sent; that start opens it itself.
    CSingleInstance huge(strName);
    EXPECT_TRUE(huge.Start(u'"' + QString(3000, u'x') + u'"'));
    EXPECT_TRUE(huge.IsIndependentInstance());
}

// Started with its arguments, a later start hands over the last one whole, double quotes and all.
TEST(CSingleInstance, LaterStartWithArgumentsHandsOverTheLastOneWhole)
{
    QTemporaryDir dir;
    const QString strName = dir.filePath(QStringLiteral("instance"));
    CSingleInstance first(strName);
    ASSERT_TRUE(first.Start(QStringList{QStringLiteral("/bin/bz")}));
    EXPECT_TRUE(first.IsFirstInstance());
    QStringList aReceived;
    QObject::connect(&first, &CSingleInstance::HandoverReceived,
                     [&aReceived](const QString& s) { aReceived.append(s); });
    struct
    {
        QStringList aArgs;
        QString strText;
    } const cases[] = {
        {{QStringLiteral("/bin/bz"), QStringLiteral("/m/say \"hi\".bzm")},
         QStringLiteral("/m/say \"hi\".bzm")},
        {{QStringLiteral("/bin/bz"), QStringLiteral("-x"), QStringLiteral(" /m/a b.bzm ")},
         QStringLiteral("/m/a b.bzm")},
        {{QStringLiteral("/bin/bz"), QStringLiteral("/m/\"quoted\"")}, QStringLiteral("/m/\"quoted\"")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.aArgs.join(u' ').toStdString());
        aReceived.clear();
        CSingleInstance later(strName);
        EXPECT_FALSE(later.Start(c.aArgs));
        ASSERT_TRUE(WaitFor([&aReceived] { return !aReceived.isEmpty(); }));
        EXPECT_EQ(aReceived, QStringList{c.strText});
    }
    CSingleInstance plain(strName);
    EXPECT_TRUE(plain.Start(QStringList{QStringLiteral("/bin/bz")})); // nothing to hand over
    EXPECT_TRUE(plain.IsIndependentInstance());
}

TEST(CSingleInstance, ARelativeNameGoesOverAsThePathItNamesFromTheLaterStart)
{
    QTemporaryDir dir;
    const QString strName = dir.filePath(QStringLiteral("instance"));
    CSingleInstance first(strName);
    ASSERT_TRUE(first.Start(QStringLiteral("\"/bin/bz\"")));
    QStringList aReceived;
    QObject::connect(&first, &CSingleInstance::HandoverReceived,
                     [&aReceived](const QString& s) { aReceived.append(s); });
    const QString strHere = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString strThere = QDir::currentPath(); // as the system spells it
    CSingleInstance later(strName);
    const bool bStarted = later.Start(QStringLiteral("\"/bin/bz\" \"movies/../movies/a.bzm\""));
    QDir::setCurrent(strHere);
    EXPECT_FALSE(bStarted);
    ASSERT_TRUE(WaitFor([&aReceived] { return !aReceived.isEmpty(); }));
    EXPECT_EQ(aReceived, QStringList{strThere + QStringLiteral("/movies/a.bzm")});
}

TEST(CSingleInstance, TakesOverANameLeftByACrashedInstance)
{
    QTemporaryDir dir;
    const QString strName = dir.filePath(QStringLiteral("stale"));
    {
        // A socket file nobody listens on any more.
        QLocalServer dead;
        dead.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(dead.listen(strName));
        dead.close();
        QFile(strName).open(QIODevice::WriteOnly);
    }
    CSingleInstance first(strName);
    EXPECT_TRUE(first.Start(QStringLiteral("\"/bin/bz\" \"/m/a.bzm\"")));
    EXPECT_TRUE(first.IsFirstInstance());
}

TEST(CSingleInstance, DefaultNameIsPerUser)
{
    QString str = CSingleInstance::DefaultName();
    EXPECT_TRUE(str.contains(QStringLiteral("BrivoZanthSingleInstance-")));
}

TEST(RedrawLock, OnlyTheOutermostLockSuspendsAndInnerRequestsMoveOut)
{
    QWidget w, other;
    {
        RedrawLock outer(&w, RedrawLock::RL_NO_INVALIDATE);
        EXPECT_TRUE(outer.IsActive());
        EXPECT_FALSE(w.updatesEnabled());
        {
            RedrawLock inner(&w, RedrawLock::RL_UPDATE_NOW); // erase and update: handed outwards
            EXPECT_FALSE(inner.IsActive());
            RedrawLock elsewhere(&other, 0);
            EXPECT_FALSE(elsewhere.IsActive());
            EXPECT_TRUE(other.updatesEnabled());
        }
        EXPECT_EQ(outer.GetInvalidateMode(), 2);
        EXPECT_TRUE(outer.WantsUpdateNow());
        EXPECT_EQ(RedrawLock::Top(), &outer);
    }
    EXPECT_TRUE(w.updatesEnabled());
    EXPECT_EQ(RedrawLock::Top(), nullptr);
    {
        RedrawLock none(nullptr, 0); // no window: nothing to suspend
        EXPECT_FALSE(none.IsActive());
    }
    int nRefreshed = 0;
    static int* s_pCount = nullptr;
    s_pCount = &nRefreshed;
    RedrawLock::SetViewRefresher([] { ++*s_pCount; });
    {
        RedrawLock once(&w, RedrawLock::RL_END_AT_ONCE | RedrawLock::RL_REFRESH_VIEWS);
        EXPECT_FALSE(once.IsActive());
        EXPECT_TRUE(w.updatesEnabled());
    }
    RedrawLock::SetViewRefresher(nullptr);
    EXPECT_EQ(nRefreshed, 2); // before the lock and at its end
}

TEST(RedrawLock, LocksEndInAnyOrderAndCoverGoes)
{
    QWidget w;
    auto* pFirst = new RedrawLock(&w, RedrawLock::RL_COVER | RedrawLock::RL_SHRINK_REGION);
    auto* pSecond = new RedrawLock(&w, 0);
    EXPECT_NE(w.findChild<QWidget*>(QStringLiteral("Cover")), nullptr);
    EXPECT_FALSE(w.mask().isEmpty());
    delete pFirst;
    EXPECT_EQ(RedrawLock::Top(), pSecond);
    EXPECT_TRUE(w.mask().isEmpty());
    EXPECT_TRUE(w.updatesEnabled());
    delete pSecond;
    EXPECT_EQ(RedrawLock::Top(), nullptr);
}
