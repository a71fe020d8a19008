// The browsers "Test in Browser" can use: found through the desktop's application entries and the search
// path, the system's default first; and how a browser's command line takes the page to open.
#include "app/Browsers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "app/ProgramLauncher.h"
#include "foundation/CachedOptions.h"

namespace
{
class BrowsersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetOptionCache();
        m_sources.aApplicationFolders = {Make("user/applications"), Make("system/applications")};
        m_sources.aMimeAppsFiles = {m_dir.filePath(QStringLiteral("user/mimeapps.list"))};
        m_sources.aSearchPath = {Make("bin")};
    }
    void TearDown() override
    {
        ResetBrowserList();
        ResetOptionCache();
    }
    QString Make(const char* pszFolder)
    {
        const QString strPath = m_dir.filePath(QLatin1String(pszFolder));
        QDir().mkpath(strPath);
        return strPath;
    }
    void Write(const char* pszFile, const QByteArray& text)
    {
        QFile file(m_dir.filePath(QLatin1String(pszFile)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void Entry(const char* pszFile, const char* pszName, const char* pszExec, const char* pszTypes,
               const char* pszMore = "")
    {
        Write(pszFile, QByteArray("[Desktop Entry]\nType=Application\nName=") + pszName +
                           "\nName[de]=Anders\nExec=" + pszExec + "\nMimeType=" + pszTypes + "\n" + pszMore);
    }
    std::vector<BrowserInfo>& Build()
    {
        ResetBrowserList(&m_sources);
        return GetBrowserList();
    }
    static QStringList Names(const std::vector<BrowserInfo>& aList)
    {
        QStringList aNames;
        for (const BrowserInfo& b : aList)
        {
            aNames.append(b.strName);
        }
        return aNames;
    }

    QTemporaryDir m_dir;
    CProfileScope m_profile;
    SBrowserSources m_sources;
};
} // namespace

// The system's default first, then the known browsers in their order (by entry or, without one, by their
// program on the search path), then the other handlers of web pages; hidden entries and programs that
// open no pages are left out, and the user's entry wins over the system's of the same id.
TEST_F(BrowsersTest, TheListHasTheSystemDefaultFirstThenKnownThenOtherHandlers)
{
    Entry("system/applications/firefox-esr.desktop", "Firefox ESR", "/usr/lib/firefox-esr/firefox-esr %u",
          "text/html;");
    Entry("system/applications/epiphany.desktop", "Web", "epiphany %U", "text/html;x-scheme-handler/http;");
    Entry("system/applications/gimp.desktop", "GIMP", "gimp %U", "image/png;");
    Entry("system/applications/ghost.desktop", "Ghost", "ghost %u", "text/html;", "Hidden=true\n");
    Entry("system/applications/lynx.desktop", "Lynx (system)", "lynx %u", "text/html;");
    Entry("user/applications/lynx.desktop", "Lynx", "xterm -e lynx %u", "text/html;");
    Write("bin/google-chrome", "#!/bin/sh\n");
    QFile::setPermissions(m_dir.filePath(QStringLiteral("bin/google-chrome")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Write("user/mimeapps.list", "[Added Associations]\ntext/html=gimp.desktop\n"
                                "[Default Applications]\ntext/html=missing.desktop;epiphany.desktop\n");
    const std::vector<BrowserInfo>& aList = Build();
    EXPECT_EQ(Names(aList), (QStringList{QStringLiteral("Web"), QStringLiteral("Mozilla Firefox"),
                                         QStringLiteral("Google Chrome"), QStringLiteral("Lynx")}));
    ASSERT_EQ(aList.size(), 4u);
    EXPECT_TRUE(aList[0].bSystemDefault);
    EXPECT_EQ(aList[0].strCommand, QStringLiteral("epiphany %1"));
    EXPECT_EQ(aList[1].strCommand, QStringLiteral("/usr/lib/firefox-esr/firefox-esr %1"));
    EXPECT_EQ(aList[2].strCommand,
              u'"' + m_dir.filePath(QStringLiteral("bin/google-chrome")) + QStringLiteral("\" %1"));
    EXPECT_EQ(aList[3].strCommand, QStringLiteral("xterm -e lynx %1"));
    ASSERT_NE(GetSystemDefaultBrowser(), nullptr);
    EXPECT_EQ(GetSystemDefaultBrowser()->strName, QStringLiteral("Web"));
}

// The browser in use: the one chosen by name when the system's is not wanted; a name the list does not
// have (a browser since removed, a damaged setting) falls back to the system's.
TEST_F(BrowsersTest, TheActiveBrowserIsTheChosenOneOrTheSystemDefault)
{
    Entry("system/applications/firefox.desktop", "Firefox", "firefox %u", "text/html;");
    Entry("system/applications/opera.desktop", "Opera", "opera %u", "text/html;");
    Write("user/mimeapps.list", "[Default Applications]\ntext/html=firefox.desktop\n");
    Build();
    const struct
    {
        const char* pszName;
        int nUseSystem;
        const char* pszChosen;
        const char* pszActive;
    } aCases[] = {
        {"the system's wanted", 1, "Opera", "Mozilla Firefox"},
        {"one chosen", 0, "Opera", "Opera"},
        {"none chosen", 0, "", "Mozilla Firefox"},
        {"one not there", 0, "Netscape Navigator", "Mozilla Firefox"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SetOption(OPT_USE_SYSTEM_BROWSER, c.nUseSystem);
        SelectBrowser(QLatin1String(c.pszChosen));
        ASSERT_NE(GetActiveBrowser(), nullptr);
        EXPECT_EQ(GetActiveBrowser()->strName, QLatin1String(c.pszActive));
    }
    // Without any browser there is none to use.
    m_sources = SBrowserSources();
    Build();
    EXPECT_EQ(GetActiveBrowser(), nullptr);
}

// Another program as the browser: a custom entry named after its file; a program the list has already
// selects that browser instead; no program goes back to the system's browser.
TEST_F(BrowsersTest, ACustomBrowserJoinsTheListOnce)
{
    Entry("system/applications/opera.desktop", "Opera", "/opt/opera/opera %u", "text/html;");
    Build();
    SetOption(OPT_USE_SYSTEM_BROWSER, 0);
    SetCustomBrowser(QStringLiteral("/home/me/my browser.bin"));
    SetCustomBrowser(QStringLiteral("/home/me/my browser.bin"));
    std::vector<BrowserInfo>& aList = GetBrowserList();
    ASSERT_EQ(aList.size(), 2u);
    EXPECT_TRUE(aList[1].bCustom);
    EXPECT_EQ(aList[1].strName, QStringLiteral("my browser"));
    EXPECT_EQ(aList[1].strCommand, QStringLiteral("\"/home/me/my browser.bin\" %1"));
    EXPECT_EQ(GetStringOption(OPT_CUSTOM_BROWSER), QStringLiteral("/home/me/my browser.bin"));
    // Rebuilt from the settings, the custom browser comes back.
    Build();
    EXPECT_EQ(Names(GetBrowserList()), (QStringList{QStringLiteral("Opera"), QStringLiteral("my browser")}));

    SetCustomBrowser(QStringLiteral("/opt/opera/opera"));
    EXPECT_EQ(Names(GetBrowserList()), QStringList{QStringLiteral("Opera")});
    EXPECT_EQ(GetStringOption(OPT_DEFAULT_BROWSER), QStringLiteral("Opera"));
    SetCustomBrowser(QString());
    EXPECT_EQ(GetOption(OPT_USE_SYSTEM_BROWSER), 1);
}

// A browser's command with the page: the page is always one whole argument, whatever its name holds.
TEST(BrowserCommands, ThePageIsOneArgumentOfTheCommand)
{
    const QString strPage = QStringLiteral("/tmp/my \"page\" $HOME;rm -rf.html");
    const struct
    {
        const char* pszName;
        const char* pszCommand;
        QStringList aExpected; // program first
    } aCases[] = {
        {"placeholder alone", "firefox %1", {"firefox", strPage}},
        {"no placeholder", "\"/opt/web reader\"", {"/opt/web reader", strPage}},
        {"placeholder inside", "browser --url=%1 --new", {"browser", "--url=" + strPage, "--new"}},
        {"quoted escapes", "\"/opt/a \\\"b\\\" \\$c\" -x %1", {"/opt/a \"b\" $c", "-x", strPage}},
        {"blanks between", "  lynx    %1  ", {"lynx", strPage}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        QString strProgram;
        QStringList aArgs;
        ASSERT_TRUE(SplitCommandForFile(QLatin1String(c.pszCommand), strPage, strProgram, aArgs));
        EXPECT_EQ(QStringList{strProgram} + aArgs, c.aExpected);
    }
    QString strProgram;
    QStringList aArgs;
    EXPECT_FALSE(SplitCommandForFile(QStringLiteral("   "), strPage, strProgram, aArgs));
}
