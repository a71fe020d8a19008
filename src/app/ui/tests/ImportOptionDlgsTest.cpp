// Import EMF/WMF and Import: what each kind of file shows and allows, and the members read back.
#include "app/ui/ImportOptionDlgs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ui/framework/dialogs/ReportWindow.h"

namespace
{
QStringList Entries(const CImportSwfDlg& dlg)
{
    QStringList a;
    for (int i = 0; i < dlg.GetList()->count(); ++i)
    {
        a.append(dlg.GetList()->item(i)->text());
    }
    return a;
}
} // namespace

TEST(ImportEmfDlg, TheNewSceneBoxIsOnlyForTheFileInsertAndTheMembersComeBack)
{
    for (bool bShowNewScene : {true, false})
    {
        CImportEmfDlg dlg(bShowNewScene);
        dlg.m_bTextAsShape = true;
        dlg.ExchangeControls(false);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Import EMF/WMF"));
        EXPECT_EQ(dlg.GetCheck(CImportEmfDlg::IDC_MERGE)->text(),
                  QStringLiteral("&Merge imported objects into one shape"));
        EXPECT_TRUE(dlg.GetCheck(CImportEmfDlg::IDC_TEXT_AS_SHAPE)->isChecked());
        EXPECT_EQ(dlg.GetCheck(CImportEmfDlg::IDC_NEW_SCENE)->isVisibleTo(&dlg), bShowNewScene);
        dlg.GetCheck(CImportEmfDlg::IDC_MERGE)->setChecked(true);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.m_bMergeAsOneShape);
        EXPECT_TRUE(dlg.m_bTextAsShape);
        EXPECT_FALSE(dlg.m_bNewScene);
    }
}

// A movie document of one scene lists its name, with the list and Select All disabled, and offers one
// object per scene.
TEST(ImportSwfDlg, AMovieDocumentListsItsScenes)
{
    CImportSwfDlg dlg(false, false);
    EXPECT_EQ(dlg.m_nImportAs, 2);
    dlg.m_nItemCount = 1;
    dlg.m_aItemNames = {QStringLiteral("Intro")};
    dlg.InitControls();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Import"));
    EXPECT_EQ(Entries(dlg), QStringList{QStringLiteral("Intro")});
    EXPECT_FALSE(dlg.GetList()->isEnabled());
    EXPECT_FALSE(dlg.GetSelectAllButton()->isEnabled());
    EXPECT_EQ(dlg.GetRadio(CImportSwfDlg::IDC_AS_GROUP)->text(),
              QStringLiteral("One object per scene in a &group"));
    EXPECT_TRUE(dlg.GetGroup(CImportSwfDlg::IDC_SCENES_GROUP)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GetGroup(CImportSwfDlg::IDC_FRAMES_GROUP)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GetCheck(CImportSwfDlg::IDC_SCRIPTS)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GetGroup(CImportSwfDlg::IDC_FRAME_CONTENT)->isVisibleTo(&dlg));
}

// Into the library only the movie clip can be chosen, and Masked goes with it.
TEST(ImportSwfDlg, ASwfIntoTheLibraryIsAMovieClip)
{
    CImportSwfDlg dlg(false, true, nullptr, true, true);
    dlg.InitControls();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Open"));
    EXPECT_FALSE(dlg.GetRadio(CImportSwfDlg::IDC_AS_GROUP)->isEnabled());
    EXPECT_FALSE(dlg.GetRadio(CImportSwfDlg::IDC_AS_SCENE)->isEnabled());
    EXPECT_TRUE(dlg.GetRadio(CImportSwfDlg::IDC_AS_CLIP)->isChecked());
    EXPECT_TRUE(dlg.GetCheck(CImportSwfDlg::IDC_MASKED)->isEnabled());
    EXPECT_TRUE(dlg.GetCheck(CImportSwfDlg::IDC_SCRIPTS)->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.GetCheck(CImportSwfDlg::IDC_TEXT_AS_SHAPE)->isVisibleTo(&dlg));

    CImportSwfDlg onStage(false, true);
    onStage.InitControls();
    onStage.GetRadio(CImportSwfDlg::IDC_AS_GROUP)->click();
    EXPECT_FALSE(onStage.GetCheck(CImportSwfDlg::IDC_MASKED)->isEnabled());
    onStage.accept();
    EXPECT_EQ(onStage.m_nImportAs, 0);
}

// A GIF of 12 frames lists 1 to 12, all selected, with the frame content choice; the selection comes
// back in ascending order, and none selected is still Import.
TEST(ImportSwfDlg, AGifListsItsFramesAndAnswersTheSelection)
{
    CImportSwfDlg dlg(true, false);
    dlg.m_nItemCount = 12;
    dlg.InitControls();
    ASSERT_EQ(dlg.GetList()->count(), 12);
    EXPECT_EQ(dlg.GetList()->item(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.GetList()->item(11)->text(), QStringLiteral("12"));
    EXPECT_EQ(dlg.GetList()->selectedItems().size(), 12);
    EXPECT_TRUE(dlg.GetGroup(CImportSwfDlg::IDC_FRAME_CONTENT)->isVisibleTo(&dlg));
    dlg.GetList()->clearSelection();
    dlg.GetList()->item(7)->setSelected(true);
    dlg.GetList()->item(2)->setSelected(true);
    dlg.GetRadio(CImportSwfDlg::IDC_FILL_FULL_SIZE)->click();
    dlg.accept();
    EXPECT_EQ(dlg.m_aSelected, (std::vector<int>{2, 7}));
    EXPECT_EQ(dlg.m_nFrameContent, 2);

    CImportSwfDlg none(true, false);
    none.m_nItemCount = 3;
    none.InitControls();
    none.GetList()->clearSelection();
    none.accept();
    EXPECT_EQ(none.result(), QDialog::Accepted);
    EXPECT_TRUE(none.m_aSelected.empty());
    none.GetSelectAllButton()->click();
    EXPECT_EQ(none.GetList()->selectedItems().size(), 3);
}

// The dialog runs modally, as the import runs it. Its file information opens above it in a window that
// takes the user's input (a window the running dialog blocked would sit behind it, out of reach), and
// that window goes with the dialog.
TEST(ImportSwfDlg, FileInformationOpensAboveTheRunningDialogAndTakesInput)
{
    auto* pDlg = new CImportSwfDlg(false, true);
    pDlg->m_strSummary = QStringLiteral("Frames: 3\nSize: 550 x 400");
    bool bRan = false;
    QTimer::singleShot(0, pDlg,
                       [&]
                       {
                           bRan = true;
                           pDlg->GetFileInfoButton()->click();
                           CDetailsDlg* pReport = FindReportWindow();
                           ASSERT_NE(pReport, nullptr);
                           EXPECT_TRUE(pReport->isVisible());
                           EXPECT_TRUE(
                               pReport->GetEdit()->toPlainText().contains(QStringLiteral("550 x 400")));
                           pReport->GetEdit()->setFocus();
                           EXPECT_FALSE(pReport->GetEdit()->textCursor().hasSelection());
                           QTest::keyClick(pReport->windowHandle(), Qt::Key_A, Qt::ControlModifier);
                           EXPECT_TRUE(pReport->GetEdit()->textCursor().hasSelection());
                           pDlg->reject();
                       });
    pDlg->exec();
    EXPECT_TRUE(bRan);
    delete pDlg;
    EXPECT_EQ(FindReportWindow(), nullptr);
}
