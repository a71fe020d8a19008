#include "stage/StartPageText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
startpage::SPageEnvironment Environment(const QString& strDir)
{
    startpage::SPageEnvironment env;
    env.strCurrentDir = strDir;
    env.strProgramName = QStringLiteral("brivozanth");
    env.fnSetting = [](const QString& strSection, const QString& strValue, QString& strText)
    {
        if (strSection == QLatin1String("Options") && strValue == QLatin1String("UserName"))
        {
            strText = QStringLiteral("Ann");
            return true;
        }
        return false;
    };
    return env;
}
} // namespace

TEST(StartPageText, FillsFilesProgramFolderAndSettings)
{
    QTemporaryDir dir;
    QFile beside(QDir(dir.path()).filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    const QString strDir = dir.path();
    struct Case
    {
        const char* szName;
        const char* szHtml;
        QString strExpected;
    };
    const Case aCases[] = {
        {"an image beside the program's folder", "<img src=\"[LOAD_RESOURCE]/logo.png\">",
         QStringLiteral("<img src=\"%1/logo.png\">").arg(strDir)},
        {"an image from the program's resources", "<img src=\"[LOAD_RESOURCE]/gone.png\">",
         QStringLiteral("<img src=\"res://brivozanth.exe/gone.png\">")},
        {"both, one after the other", "[LOAD_RESOURCE]/gone.png\" [LOAD_RESOURCE]/logo.png\"",
         QStringLiteral("res://brivozanth.exe/gone.png\" %1/logo.png\"").arg(strDir)},
        {"the program and its folder", "[EXE_FILE_NAME] in [CURRENT_DIR]",
         QStringLiteral("brivozanth.exe in %1").arg(strDir)},
        {"a setting", "Hello [REGISTRY_STRING][Options][UserName]!", QStringLiteral("Hello Ann!")},
        {"a missing setting goes", "Hello [REGISTRY_STRING][Options][Nobody]!", QStringLiteral("Hello !")},
        {"a setting without its brackets ends the settings",
         "[REGISTRY_STRING][Options] [REGISTRY_STRING][Options][UserName]",
         QStringLiteral("[REGISTRY_STRING][Options] [REGISTRY_STRING][Options][UserName]")},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(startpage::ExpandEnvironment(QString::fromLatin1(c.szHtml), Environment(strDir)),
                  c.strExpected);
    }
}

TEST(StartPageText, FillsTheRecentListsAndTheBlocks)
{
    const QString strPage =
        QStringLiteral("[RECENT_MOVIE #1]|[RECENT_MOVIE_FULL_PATH #1]|[RECENT_MOVIE #2]|"
                       "[RECENT_MOVIE #8]|[RECENT_PROJECT #1]|[RECENT_PROJECT_FULL_PATH #1]|"
                       "#ifdef ZANTH3kept#endif|#ifndef ZANTH3gone#endif|#ifdef ZANTH3open");
    const QString strFilled =
        startpage::ExpandRecentFiles(strPage, {QStringLiteral("b.bzm")}, {QStringLiteral("C:\\a\\b.bzm")},
                                     {QStringLiteral("Quiz.bzp")}, {QStringLiteral("/p/Quiz.bzp")});
    // One recent movie: number 1 is its name, the others are empty; backslashes are doubled.
    EXPECT_EQ(strFilled,
              QStringLiteral("b.bzm|C:\\\\a\\\\b.bzm|||Quiz.bzp|/p/Quiz.bzp|kept||#ifdef ZANTH3open"));
}

TEST(StartPageText, LinksNameTheirCommands)
{
    struct Case
    {
        const char* szLink;
        int nCommand;
    };
    const Case aCases[] = {
        {"app:open", 57601},          {"app:openproject", 33458},   {"app:new", 57600},
        {"app:newmovie", 33095},      {"app:newproject", 33456},    {"app:newmovieorproject", 33457},
        {"app:recentmovie1", 57616},  {"app:recentmovie8", 57623},  {"app:recentproject3", 33463},
        {"app:dontshowagain", 33036}, {"app:samples4", 37903},      {"app:helpupdate", 33176},
        {"app:helpfinder", 57667},    {"app:helptutorials", 33175}, {"app:recentmovie9", 0},
        {"app:samples0", 0},          {"http://example.org/", 0},   {"app:nothing", 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.szLink);
        EXPECT_EQ(startpage::CommandOfLink(QString::fromLatin1(c.szLink)), c.nCommand);
    }
}

TEST(StartPageText, TheProgramsOwnPageUsesEveryLinkWord)
{
    const QString strPage = startpage::BuiltInPage();
    for (const char* psz :
         {"app:newmovieorproject", "app:new\"", "app:open\"", "app:openproject", "app:recentmovie8",
          "app:recentproject1", "app:dontshowagain", "[RECENT_MOVIE #1]", "[RECENT_PROJECT_FULL_PATH #8]"})
    {
        SCOPED_TRACE(psz);
        EXPECT_TRUE(strPage.contains(QLatin1String(psz)));
    }
}
