#include "script/statements/editor/ui/CustomScriptKeywordDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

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

// A new row whose editing ends without a word typed (Escape) goes; one being edited stays.
TEST(CustomScriptKeywordDialog, ANewRowLeftWithEscapeGoes)
{
    ScriptEditorSettings settings;
    settings.aUserKeywords = QStringList{QStringLiteral("alpha")};
    CustomScriptKeywordDialog dialog(nullptr, settings);
    dialog.show();
    QListWidget* pList = dialog.GetList();
    // The in-place editor open now (closed ones are hidden until they are deleted).
    auto openEditor = [&]() -> QLineEdit*
    {
        for (QLineEdit* p : pList->viewport()->findChildren<QLineEdit*>())
        {
            if (p->isVisible())
            {
                return p;
            }
        }
        return nullptr;
    };
    dialog.AddKeyword();
    ASSERT_EQ(pList->count(), 2);
    QLineEdit* pEditor = openEditor();
    ASSERT_NE(pEditor, nullptr);
    QTest::keyClick(pEditor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(pList->count(), 1);
    // Add while a new row is being edited ends that edit: the row left empty goes, the new one is
    // edited, also after the queued end of the first edit has run.
    dialog.AddKeyword();
    dialog.AddKeyword();
    QCoreApplication::processEvents();
    EXPECT_EQ(pList->count(), 2);
    EXPECT_NE(pList->indexWidget(pList->model()->index(1, 0)), nullptr);
    // What was typed into the row is kept when Add ends its edit.
    pEditor = openEditor();
    ASSERT_NE(pEditor, nullptr);
    pEditor->setText(QStringLiteral("beta"));
    dialog.AddKeyword();
    QCoreApplication::processEvents();
    EXPECT_EQ(pList->item(1)->text(), QStringLiteral("beta"));
    EXPECT_EQ(pList->count(), 3);
}
