#include "script/statements/editor/ui/CustomScriptKeywordDialog.h"

#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CustomScriptKeywordDialog, EditsSortsAndExchangesKeywords)
{
    ScriptEditorSettings settings;
    settings.aUserKeywords = QStringList{QStringLiteral("zeta"), QStringLiteral("Alpha")};
    CustomScriptKeywordDialog dialog(nullptr, settings);
    // Shown sorted, without regard to case.
    EXPECT_EQ(dialog.GetList()->item(0)->text(), QStringLiteral("Alpha"));
    dialog.AddKeyword();
    dialog.GetList()->item(2)->setText(QStringLiteral("beta"));
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("k.xml"));
    ASSERT_TRUE(dialog.ExportFile(strFile));
    dialog.DeleteAll();
    EXPECT_EQ(dialog.GetList()->count(), 0);
    ASSERT_TRUE(dialog.ImportFile(strFile));
    ASSERT_TRUE(dialog.ImportFile(strFile)); // a second import adds nothing new
    EXPECT_EQ(dialog.GetList()->count(), 3);
    dialog.Sort();
    dialog.GetList()->setCurrentRow(0);
    dialog.DeleteKeyword();
    // An edited row left empty goes.
    dialog.AddKeyword();
    dialog.GetList()->item(2)->setText(QString());
    dialog.accept();
    EXPECT_EQ(dialog.GetSettings().aUserKeywords,
              (QStringList{QStringLiteral("beta"), QStringLiteral("zeta")}));
    // The settings it was given are not touched.
    EXPECT_EQ(settings.aUserKeywords.size(), 2);
}
