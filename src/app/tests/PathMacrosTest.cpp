// Folder macros and environment variables in the link targets of component parameters.
#include "app/files/PathMacros.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ProfileScope.h"
#include "TestSupport.h"
#include "app/files/FileLocation.h"
#include "foundation/CachedOptions.h"
#include "foundation/LastUsedFolders.h"
#include "model/ModelServices.h"
#include "script/parser/lexer/ScriptSource.h"

TEST(ExpandPathMacros, FoldersInTheirOrderThenTheEnvironment)
{
    ComponentsLocation components;
    EffectsLocation effects;
    MovieTemplateLocation templates;
    qputenv("BZ_MACRO_TEST", "env-value");
    struct
    {
        QString strText;
        QString strExpected;
    } const kCases[] = {
        {QStringLiteral("%USER_COMPONENTS%/help.html"),
         components.GetFolder() + QStringLiteral("/help.html")},
        {QStringLiteral("%COMPONENTS%|%EFFECTS%|%USER_EFFECTS%"),
         components.GetOriginalDefaultFolder() + u'|' + effects.GetOriginalDefaultFolder() + u'|' +
             effects.GetFolder()},
        {QStringLiteral("%TEMPLATES%+%USER_TEMPLATES%"),
         templates.GetOriginalDefaultFolder() + u'+' + templates.GetFolder()},
        {QStringLiteral("%INCLUDES%"), GetIncludesFolder()},
        {QStringLiteral("%EXEPATH%a.txt"), FolderLocations().GetBaseFolder(1) + QStringLiteral("/a.txt")},
        {QStringLiteral("%user_components%"), QStringLiteral("%user_components%")}, // letter case matters
        {QStringLiteral("a/%BZ_MACRO_TEST%/b"), QStringLiteral("a/env-value/b")},
        {QStringLiteral("100% sure %BZ_MACRO_TEST%"), QStringLiteral("100% sure env-value")},
        {QStringLiteral("%BZ_NOT_SET_ANYWHERE%"), QStringLiteral("%BZ_NOT_SET_ANYWHERE%")},
        // Too long once expanded: the environment is left unexpanded.
        {QString(256, u'x') + QStringLiteral("%BZ_MACRO_TEST%"),
         QString(256, u'x') + QStringLiteral("%BZ_MACRO_TEST%")},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(ExpandPathMacros(c.strText), c.strExpected) << c.strText.toStdString();
    }
    // Without a remembered folder of the working-folder kind, test output goes to the documents folder.
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%TEST%")),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/');
    qunsetenv("BZ_MACRO_TEST");
}

// %TEST% is the remembered folder of the working-folder kind: the SWF export folder by default, the custom
// folder in the custom mode.
TEST(ExpandPathMacros, TestFolderIsTheRememberedWorkingFolder)
{
    CProfileScope profile;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("swf")));
    const int nMode = GetOption(OPT_TMP_MODE);
    SetOption(OPT_TMP_MODE, FILE_KIND_SWF);
    SetLastUsedFolder(FILE_KIND_SWF, dir.filePath(QStringLiteral("swf/movie.swf")));
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%TEST%out.swf")), dir.filePath(QStringLiteral("swf/out.swf")));
    SetOption(OPT_TMP_MODE, FILE_KIND_TMP_FOLDER);
    SetStringOption(OPT_TMP_FOLDER, dir.path());
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("%TEST%")), dir.path() + u'/');
    SetOption(OPT_TMP_MODE, nMode);
    SetStringOption(OPT_TMP_FOLDER, QString());
}
