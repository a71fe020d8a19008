// The dialogs behind Add to Library and the guide commands answer the document commands' questions.
#include "app/ui/DocumentCommandDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/commands/AddToLibrary.h"
#include "panels/library/ui/LibraryNameDialogs.h"
#include "ui/framework/dialogs/SmallDialogs.h"

TEST(DocumentCommandDialogs, AddToLibraryAnswersTheNameAndTheChoice)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    int nMode = -1; // as the dialog opened
    CLibraryNameDlg::Runner old = CLibraryNameDlg::SetRunner(
        [&](CLibraryNameDlg& dlg)
        {
            auto& add = dynamic_cast<CAddToLibraryDlg&>(dlg);
            nMode = add.GetMode();
            add.SetName(QStringLiteral("Logo"));
            return add.TryAccept() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    SAddToLibraryChoice choice;
    choice.strName = QStringLiteral("clip");
    choice.bForceCopy = true;
    ASSERT_TRUE(AddToLibraryDialogChooser()->Choose(*pDoc, choice));
    EXPECT_EQ(nMode, 1); // an object that may not change goes in as a copy
    EXPECT_EQ(choice.strName, QStringLiteral("Logo"));
    EXPECT_FALSE(choice.bLink);
    CLibraryNameDlg::SetRunner(std::move(old));
}

// The dialog opens on the position and list asked for and answers what the user left in it.
TEST(DocumentCommandDialogs, TheGuideDialogAnswersPositionAndList)
{
    CGuideDialogs dialogs;
    for (bool bAcross : {false, true})
    {
        SCOPED_TRACE(bAcross);
        SGuideDialog dialog;
        dialog.bExisting = true;
        dialog.dPosition = 50;
        dialog.bAcrossScenes = bAcross;
        bool bShownAcross = !bAcross;
        QString strShown;
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* pDlg = qobject_cast<CEditGuideDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               bShownAcross = pDlg->GetAcrossScenesCheck()->isChecked();
                               strShown = pDlg->GetPositionEdit()->text();
                               pDlg->GetPositionEdit()->setText(QStringLiteral("75"));
                               pDlg->accept();
                           });
        ASSERT_TRUE(dialogs.RunGuideDialog(nullptr, dialog));
        EXPECT_EQ(bShownAcross, bAcross);
        EXPECT_EQ(strShown, QStringLiteral("50"));
        EXPECT_EQ(dialog.dPosition, 75);
        EXPECT_EQ(dialog.bAcrossScenes, bAcross);
        EXPECT_EQ(dialogs.GetRememberedAcrossScenes(), bAcross);
    }
}
