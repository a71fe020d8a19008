#include "ui/framework/app/ShellUtils.h"

#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "foundation/MessageService.h"
#include "ui/framework/app/HelpTopicMap.h"

namespace
{
// The desktop as a test answers it: the opener refuses (or not), the file-type keys come from a table,
// and every command line started is recorded.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SShellPlatform platform;
        platform.execute = [this](const QString& strVerb, const QString& strFile, const QString& strParams)
        {
            m_aExecuted.append(strVerb + QLatin1Char('|') + strFile + QLatin1Char('|') + strParams);
            return m_nExecuteResult;
        };
        platform.readClassesRoot = [this](const QString& strKey, QString& strText)
        {
            m_aRead.append(strKey);
            const auto it = m_keys.find(strKey);
            if (it == m_keys.end())
            {
                return 2;
            }
            strText = it->second;
            return 0;
        };
        platform.startCommandLine = [this](const QString& strLine)
        {
            m_aStarted.append(strLine);
            return 42;
        };
        SetShellPlatform(platform);
    }
    void TearDown() override { SetShellPlatform({}); }

    int m_nExecuteResult = 42;
    std::map<QString, QString> m_keys;
    QStringList m_aExecuted, m_aRead, m_aStarted;
};
} // namespace

TEST_F(ShellTest, AnAddressTheDesktopRefusesOpensInTheBrowserOfHtmlFiles)
{
    m_nExecuteResult = 31;
    m_keys[QStringLiteral(".html")] = QStringLiteral("htmlfile");
    m_keys[QStringLiteral("htmlfile\\shell\\open\\command")] =
        QStringLiteral("C:\\Program Files\\Browser\\browser.exe -nohome \"%1\"");
    const int nResult = OpenFile(QStringLiteral("http://www.example.com/page"));
    EXPECT_TRUE(IsShellSuccess(nResult));
    EXPECT_EQ(m_aRead, QStringList({".htm", ".html", "htmlfile\\shell\\open\\command"}));
    ASSERT_EQ(m_aStarted.size(), 1);
    EXPECT_EQ(m_aStarted[0],
              QStringLiteral(
                  "\"C:\\Program Files\\Browser\\browser.exe\" -nohome  \"http://www.example.com/page\""));
}

TEST_F(ShellTest, WithoutAnAssociationNothingStartsAndTheShellsAnswerStands)
{
    m_nExecuteResult = 31;
    EXPECT_EQ(OpenFile(QStringLiteral("/movies/a.xyz")), 31);
    EXPECT_TRUE(m_aStarted.isEmpty());
    EXPECT_EQ(OpenWithAssociatedProgram(QStringLiteral("/movies/a.xyz")), 32); // the shell was not asked
    EXPECT_EQ(m_aExecuted.size(), 1);
}

TEST(ShellCommandLine, RegisteredCommandsBecomeQuotedProgramPaths)
{
    struct Case
    {
        const char* pszName;
        QString strCommand;
        QString strExpected;
    } kCases[] = {
        {"program then quoted placeholder", QStringLiteral("C:\\Apps\\viewer.exe \"%1\""),
         QStringLiteral("\"C:\\Apps\\viewer.exe\" -p \"f.htm\"")},
        {"already quoted: unchanged", QStringLiteral("\"C:\\My Apps\\viewer.exe\" \"%1\""),
         QStringLiteral("\"C:\\My Apps\\viewer.exe\" -p \"f.htm\"")},
        {"no .exe: all of it quoted", QStringLiteral("/usr/bin/viewer %1"),
         QStringLiteral("\"/usr/bin/viewer\" -p \"f.htm\"")},
        {"upper-case .EXE", QStringLiteral("C:\\APPS\\VIEW.EXE /dde"),
         QStringLiteral("\"C:\\APPS\\VIEW.EXE\" /dde -p \"f.htm\"")},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(ComposeAssociatedCommandLine(c.strCommand, QStringLiteral("-p"), QStringLiteral("f.htm")),
                  c.strExpected);
    }
    EXPECT_EQ(AssociationExtension(QStringLiteral("/a/b.swf")), QStringLiteral(".swf"));
    EXPECT_EQ(AssociationExtension(QStringLiteral("https://x.org/a.swf")), QStringLiteral(".htm"));
    EXPECT_EQ(AssociationExtension(QStringLiteral("/a/b.")), QStringLiteral(".htm"));
}

TEST_F(ShellTest, VerbsEditAndFoldersGoToTheDesktop)
{
    EditFile(QStringLiteral("/m/a.txt"));
    ExploreFolder(QStringLiteral("/m/movies"));
    EXPECT_EQ(m_aExecuted, QStringList({"edit|/m/a.txt|", "open|/m/movies|"}));
}

TEST_F(ShellTest, AWorkingFolderIsCurrentOnlyForTheCall)
{
    QTemporaryDir dir;
    const QString strBefore = QDir::currentPath();
    QString strDuring;
    SShellPlatform platform;
    platform.startCommandLine = [&](const QString&)
    {
        strDuring = QDir::currentPath();
        return 42;
    };
    SetShellPlatform(platform);
    EXPECT_EQ(ExecInFolder(QStringLiteral("tool --x"), dir.path()), 42);
    EXPECT_EQ(QDir(strDuring).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(QDir::currentPath(), strBefore);
}

namespace
{
// Stands in for the desktop's opener: records its argument, waits while a hold file exists, and ends
// with the exit code it was made with.
class FakeOpener
{
public:
    explicit FakeOpener(int nExitCode)
    {
        m_strScript = m_dir.filePath(QStringLiteral("opener"));
        QFile f(m_strScript);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(
                    "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nwhile [ -e '%2' ]; do sleep 0.02; done\n"
                    "exit %3\n")
                    .arg(m_dir.filePath(QStringLiteral("log")), HoldFile())
                    .arg(nExitCode)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetShellPlatform({});
        SetDesktopOpener(m_strScript);
        m_pOld = SetMessageService(&m_messages);
    }
    ~FakeOpener()
    {
        SetDesktopOpener({});
        SetMessageService(m_pOld);
    }
    QString HoldFile() const { return m_dir.filePath(QStringLiteral("hold")); }
    // What the openers were given, sorted: each runs in its own process, so their lines reach the log
    // in whatever order those processes run.
    QStringList Opened() const
    {
        QFile f(m_dir.filePath(QStringLiteral("log")));
        QStringList aOpened;
        if (f.open(QIODevice::ReadOnly))
        {
            aOpened = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        aOpened.sort();
        return aOpened;
    }
    // Lets the openers started so far end, and their answers arrive.
    static bool OpenersRunning()
    {
        return !QCoreApplication::instance()->findChildren<QProcess*>(Qt::FindDirectChildrenOnly).isEmpty();
    }
    static void WaitForOpeners()
    {
        for (int i = 0; i < 1000 && OpenersRunning(); ++i)
        {
            QTest::qWait(10);
        }
    }

    struct CMessages : IMessageService
    {
        int ShowMessage(const QString& strText, unsigned nType, unsigned) override
        {
            aTexts << strText;
            return DefaultMessageAnswer(nType);
        }
        QStringList aTexts;
    } m_messages;

private:
    QTemporaryDir m_dir;
    QString m_strScript;
    IMessageService* m_pOld = nullptr;
};
} // namespace

// The desktop's own opener: a file named from a working folder reaches it by its full path, whatever
// the name holds; a mail address is an address, not a missing file.
TEST(DesktopOpener, FilesGoByTheirFullPathAndAddressesAsTheyAre)
{
    QTemporaryDir dir;
    // Longer than the old systems' path limit.
    const QString strFolder = dir.filePath(QStringLiteral("My Movies \u00FC\u00E9/") + QString(150, u'x') +
                                           QLatin1Char('/') + QString(150, u'y'));
    ASSERT_TRUE(QDir().mkpath(strFolder));
    const QString strName = QStringLiteral("read me \u00FC #1.txt");
    QFile(QDir(strFolder).filePath(strName)).open(QIODevice::WriteOnly);
    FakeOpener opener(0);
    EXPECT_TRUE(IsShellSuccess(OpenFileIn(strName, strFolder)));
    EXPECT_EQ(OpenFile(QDir(strFolder).filePath(QStringLiteral("gone.txt"))), 2);
    EXPECT_EQ(OpenFile(QString()), 2);
    EXPECT_TRUE(IsShellSuccess(OpenFile(QStringLiteral("mailto:someone@example.com"))));
    FakeOpener::WaitForOpeners();
    const QStringList aOpened = opener.Opened();
    ASSERT_EQ(aOpened.size(), 2);
    EXPECT_EQ(QFileInfo(aOpened[0]).canonicalFilePath(),
              QFileInfo(QDir(strFolder).filePath(strName)).canonicalFilePath());
    EXPECT_EQ(aOpened[1], QStringLiteral("mailto:someone@example.com"));
    EXPECT_TRUE(opener.m_messages.aTexts.isEmpty());
}

// The opener is not waited for: the open counts as started, and when the opener then ends with an
// error (no program for the address, a browser that would not start) "Unable to open" says why.
TEST(DesktopOpener, AnOpenerThatFailsLaterIsReportedWhenItEnds)
{
    const struct
    {
        int nExitCode;
        int nShellResult; // 0: no message
    } aCases[] = {{0, 0}, {4, kShellNoAssociation}, {3, kShellNoAssociation}, {2, 2}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nExitCode);
        FakeOpener opener(c.nExitCode);
        QFile(opener.HoldFile()).open(QIODevice::WriteOnly);
        EXPECT_TRUE(IsShellSuccess(OpenFile(QStringLiteral("https://example.com/help"))));
        QTest::qWait(50);
        EXPECT_TRUE(FakeOpener::OpenersRunning());
        EXPECT_TRUE(opener.m_messages.aTexts.isEmpty());
        QFile::remove(opener.HoldFile());
        FakeOpener::WaitForOpeners();
        ASSERT_FALSE(FakeOpener::OpenersRunning());
        EXPECT_EQ(opener.Opened(), QStringList{QStringLiteral("https://example.com/help")});
        if (c.nShellResult == 0)
        {
            EXPECT_TRUE(opener.m_messages.aTexts.isEmpty());
            continue;
        }
        ASSERT_EQ(opener.m_messages.aTexts.size(), 1);
        EXPECT_TRUE(opener.m_messages.aTexts[0].startsWith(QStringLiteral("Unable to open\n\n")));
        EXPECT_TRUE(opener.m_messages.aTexts[0].contains(GetShellErrorText(c.nShellResult)));
    }
    // Without an opener on the desktop nothing can open the address.
    SetShellPlatform({});
    SetDesktopOpener(QStringLiteral("/nonexistent/opener"));
    EXPECT_EQ(OpenFile(QStringLiteral("https://example.com/help")), kShellNoAssociation);
    SetDesktopOpener({});
}

TEST(ShellErrors, ResultCodesHaveTheirTexts)
{
    EXPECT_EQ(GetShellErrorText(31),
              QStringLiteral("There is no application associated with the given filename extension."));
    EXPECT_EQ(GetShellErrorText(2), QStringLiteral("The specified file was not found."));
    EXPECT_EQ(GetShellErrorText(4), QStringLiteral("Unknown Error (4) occurred."));
    EXPECT_EQ(GetShellErrorText(33), QString());
    EXPECT_FALSE(AskAfterShellError(42, 6283)); // a success asks nothing
}

TEST(ProgramPath, AFailedQueryIsAskedAgainAndTheFolderHasNoTrailingSeparator)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("bin"));
    const QString strProgram = dir.filePath(QStringLiteral("bin/brivozanth"));
    QFile(strProgram).open(QIODevice::WriteOnly);
    int nAsked = 0;
    QString strAnswer;
    SetProgramFileQuery(
        [&]
        {
            ++nAsked;
            return strAnswer;
        });
    EXPECT_EQ(GetProgramFilePath(), QString());
    strAnswer = dir.filePath(QStringLiteral("bin/../bin/brivozanth"));
    EXPECT_EQ(GetProgramFilePath(), QFileInfo(strProgram).canonicalFilePath());
    EXPECT_EQ(nAsked, 2);
    GetProgramFilePath();
    EXPECT_EQ(nAsked, 2); // cached once known
    EXPECT_EQ(GetProgramFolder(), QFileInfo(QFileInfo(strProgram).canonicalFilePath()).path());
    SetProgramFileQuery(nullptr);
    EXPECT_FALSE(GetProgramFilePath().isEmpty());
    int nSys = 0, nGdi = 0, nUser = 0;
    GetFreeSystemResources(nSys, nGdi, nUser);
    EXPECT_EQ(nSys + nGdi + nUser, 300);
}

TEST(VersionInfo, TheProgramsVersionComesFromItsBuild)
{
    CModuleVersionInfo info;
    EXPECT_EQ(info.m_aProductVersion[0], -1);
    EXPECT_EQ(info.GetProductVersion(), QStringLiteral(BZ_VERSION) + QStringLiteral(".0"));
    EXPECT_EQ(info.GetLanguageCode(), QStringLiteral("ENU"));
    EXPECT_EQ(GetProgramProductVersion(), info.GetProductVersion());
    // The legal notice names the maker, as the About box shows it.
    EXPECT_EQ(info.GetCompanyName(), QStringLiteral("QMT Holdings"));
    EXPECT_EQ(info.GetLegalCopyright(), QStringLiteral("Copyright \u00A9 QMT Holdings"));
    CModuleVersionInfo other(QStringLiteral("/nonexistent/module.so"));
    EXPECT_FALSE(other.Load());
    EXPECT_EQ(other.m_aFileVersion[0], -1);
}

TEST(DragStart, OnlyLeavingTheDragRectangleStartsADrag)
{
    EXPECT_FALSE(IsBeyondDragStart(QPoint(100, 100), QPoint(102, 98), 4, 4));
    EXPECT_TRUE(IsBeyondDragStart(QPoint(100, 100), QPoint(103, 100), 4, 4));
    EXPECT_TRUE(IsBeyondDragStart(QPoint(100, 100), QPoint(100, 97), 4, 4));
}

TEST(DragStart, TheWaitEndsOnAMoveOutOrOnARelease)
{
    QPushButton window;
    window.resize(100, 100);
    // The mouse moves inside the rectangle, then out of it with the button held.
    QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseMove, QPointF(51, 50), QPointF(51, 50),
                                                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseMove, QPointF(70, 50), QPointF(70, 50),
                                                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(WaitForDragStart(&window, QPoint(50, 50), 4, 4));
    EXPECT_FALSE(IsWaitingForDragStart());
    QCoreApplication::postEvent(&window,
                                new QMouseEvent(QEvent::MouseButtonRelease, QPointF(50, 50), QPointF(50, 50),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(WaitForDragStart(&window, QPoint(50, 50), 4, 4));
}

TEST(HelpTopics, TheLaterTopicOfAKeyHoldsAndUnknownKeysGiveNone)
{
    ClearHelpTopics();
    InitHelpMap();
    EXPECT_EQ(LookupHelpTopic(kHelpControlBase + 376), 26131u);
    EXPECT_EQ(LookupHelpTopic(kHelpCommandBase + 57601), 14010u);
    EXPECT_EQ(LookupHelpTopic(kHelpDialogBase + 5905), 1310u);
    EXPECT_EQ(LookupHelpTopic(kHelpCommandBase + 1), 0u);
    SetCommandTopic(1, 77);
    EXPECT_EQ(LookupHelpTopic(kHelpCommandBase + 1), 77u);
    ClearHelpTopics();
}

// A help request finds the key's own topic, a command's topic under the control of its id when the
// command has none, and the first page for the ids that stand for the help as a whole.
TEST(HelpTopics, ARequestFallsBackFromTheCommandToTheControlOfItsId)
{
    ClearHelpTopics();
    SetCommandTopic(500, 11);
    SetControlTopic(500, 22); // the command's own topic wins
    SetControlTopic(600, 33); // only the control has one
    SetDialogTopic(700, 44);
    for (uint32_t nWhole : {0x10000u, 0x10001u, 0x20000u, 0x20001u, 0x50000u, 0x50001u, 0x40000u, 0x40014u})
    {
        SetHelpTopic(nWhole, 99);
    }
    const struct
    {
        const char* pszName;
        uint32_t nHelpId, nTopic;
    } kCases[] = {
        {"a command's own topic", kHelpCommandBase + 500, 11},
        {"a control's own topic", kHelpControlBase + 500, 22},
        {"a command under its control's topic", kHelpCommandBase + 600, 33},
        {"a dialog's own topic", kHelpDialogBase + 700, 44},
        {"a control without a topic", kHelpControlBase + 700, 0},
        {"a command that has none anywhere", kHelpCommandBase + 800, 0},
        {"no id at all", 0, 0},
        {"the help as a whole (commands)", 0x10000, 0},
        {"the help as a whole (dialogs)", 0x20001, 0},
        {"the help as a whole (controls)", 0x50000, 0},
        {"the help as a whole (the first range)", 0x40000, 0},
        {"the help as a whole (the end of that range)", 0x40014, 0},
        {"past that range", 0x40015, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(FindHelpTopic(c.nHelpId), c.nTopic);
    }
    ClearHelpTopics();
}
