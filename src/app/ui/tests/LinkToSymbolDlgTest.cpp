// Link to Symbol: the library's symbols in the tree (resource folders hidden), the buttons each
// selection enables, the preselected symbol of a linked object, insert mode's texts, and the chooser's
// answers through the dialog; the import options chooser through the Import and Import EMF/WMF
// dialogs.
#include "app/ui/LinkToSymbolDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "app/ui/ImportOptionChooser.h"
#include "app/ui/ImportOptionDlgs.h"
#include "app/ui/LibrarySymbolTree.h"
#include "document/DocObj.h"
#include "document/commands/LibraryLinks.h"
#include "document/import/ImportOptions.h"
#include "model/timeline/SpriteObj.h"

namespace
{
// A new movie whose library holds the movie clips "Star" and "Moon", and a stage object linked to Moon.
struct SLinkMovie
{
    SLinkMovie()
    {
        pDoc->InitNewMovie();
        CBrivoObj* pScene = pDoc->ResetScenes();
        for (const char* psz : {"Star", "Moon"})
        {
            auto* p = new CSpriteObj(nullptr, 0);
            p->SetNameRaw(QString::fromLatin1(psz));
            pDoc->AddNewSymbolToLibrary(p);
        }
        pObject = new CSymbolObj(pScene);
        pObject->SetNameRaw(QStringLiteral("thing"));
        pScene->AddChildHead(pObject);
        pObject->SetLibraryItemName(QStringLiteral("Moon"));
    }
    CSymbolObj* Item(const char* psz) const
    {
        return AsSymbol(pDoc->FindLibraryItem(QString::fromLatin1(psz), nullptr));
    }
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CSymbolObj* pObject = nullptr;
};

void SelectItems(CLibrarySymbolTree* pTree, std::initializer_list<CBrivoObj*> aObjects)
{
    pTree->clearSelection();
    bool bFirst = true;
    for (CBrivoObj* p : aObjects)
    {
        QTreeWidgetItem* pItem = pTree->FindObjectItem(p);
        ASSERT_NE(pItem, nullptr);
        if (bFirst)
        {
            pTree->SelectOnly(pItem);
            bFirst = false;
        }
        else
        {
            pTree->AddToSelection(pItem);
        }
    }
}
} // namespace

TEST(LinkToSymbolDlg, ProposesTheObjectsSymbolAndEnablesTheButtonsOnlyForASymbol)
{
    SLinkMovie m;
    CLinkToSymbolDlg dlg(m.pDoc, m.pObject);
    dlg.Start();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Link to Symbol"));
    EXPECT_EQ(dlg.GetLinkButton()->text(), QStringLiteral("Link to Symbol"));
    EXPECT_EQ(dlg.GetCopyButton()->text(), QStringLiteral("Copy Symbol"));
    EXPECT_EQ(dlg.GetCancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dlg.GetCurrentSymbol(), m.Item("Moon"));
    EXPECT_TRUE(dlg.GetLinkButton()->isEnabled());
    EXPECT_TRUE(dlg.GetCopyButton()->isEnabled());

    // A folder selected: nothing can be chosen.
    QTreeWidgetItem* pFolder = dlg.GetTree()->FindObjectItem(m.Item("Moon"))->parent();
    ASSERT_NE(pFolder, nullptr);
    dlg.GetTree()->SelectOnly(pFolder);
    EXPECT_EQ(dlg.GetCurrentSymbol(), nullptr);
    EXPECT_FALSE(dlg.GetLinkButton()->isEnabled());
    EXPECT_FALSE(dlg.GetCopyButton()->isEnabled());

    // Copy Symbol answers the symbol with the copy flag.
    SelectItems(dlg.GetTree(), {m.Item("Star")});
    dlg.GetCopyButton()->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dlg.IsCopy());
    EXPECT_EQ(dlg.GetChosen(), std::vector<CSymbolObj*>{m.Item("Star")});
}

TEST(LinkToSymbolDlg, InsertModeReadsInsertFromLibraryAndAnswersEverySelectedSymbol)
{
    SLinkMovie m;
    CLinkToSymbolDlg dlg(m.pDoc, nullptr);
    dlg.SetInsertMode(true);
    dlg.Start();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Insert from Library"));
    EXPECT_EQ(dlg.GetLinkButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dlg.GetCopyButton()->isHidden());
    EXPECT_FALSE(dlg.GetLinkButton()->isEnabled());
    SelectItems(dlg.GetTree(), {m.Item("Star"), m.Item("Moon")});
    ASSERT_TRUE(dlg.GetLinkButton()->isEnabled());
    dlg.GetLinkButton()->click();
    EXPECT_FALSE(dlg.IsCopy());
    std::vector<CSymbolObj*> aChosen = dlg.GetChosen();
    std::sort(aChosen.begin(), aChosen.end());
    std::vector<CSymbolObj*> aExpected = {m.Item("Star"), m.Item("Moon")};
    std::sort(aExpected.begin(), aExpected.end());
    EXPECT_EQ(aChosen, aExpected);
}

TEST(LinkToSymbolDlg, TheChooserLinksTheObjectThroughTheDialogAndCancelChangesNothing)
{
    SLinkMovie m;
    ILinkSymbolChooser* pPrevious = SetLinkSymbolChooser(LinkSymbolDialogChooser());
    for (bool bAccept : {false, true})
    {
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* pDlg =
                                   qobject_cast<CLinkToSymbolDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               EXPECT_FALSE(pDlg->IsInsertMode());
                               if (!bAccept)
                               {
                                   pDlg->reject();
                                   return;
                               }
                               SelectItems(pDlg->GetTree(), {m.Item("Star")});
                               pDlg->GetLinkButton()->click();
                           });
        EXPECT_EQ(doccmd::ChooseAndLinkToSymbol(*m.pDoc, m.pObject), bAccept);
    }
    SetLinkSymbolChooser(pPrevious);
    CSymbolObj* pNow = AsSymbol(m.pDoc->GetChildren().GetHead()->GetChildren().GetHead());
    ASSERT_NE(pNow, nullptr);
    EXPECT_EQ(pNow->GetLibraryItemName(), QStringLiteral("Star"));
}

TEST(ImportOptionsDialogChooser, TheImportDialogShowsTheOptionsAndAnswersTheChoice)
{
    SAnimationImportOptions o;
    o.nSource = IMPORT_SOURCE_MOVIE;
    o.nItemCount = 2;
    o.aItemNames = {QStringLiteral("Scene 1"), QStringLiteral("Intro")};
    o.nImportAs = IMPORT_AS_GROUP;
    o.bIncludeBackground = true;
    QTimer::singleShot(0,
                       []
                       {
                           auto* pDlg = qobject_cast<CImportSwfDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           EXPECT_TRUE(pDlg->GetRadio(CImportSwfDlg::IDC_AS_GROUP)->isChecked());
                           EXPECT_TRUE(pDlg->GetCheck(CImportSwfDlg::IDC_BACKGROUND)->isChecked());
                           ASSERT_EQ(pDlg->GetList()->count(), 2);
                           EXPECT_EQ(pDlg->GetList()->item(1)->text(), QStringLiteral("Intro"));
                           pDlg->GetList()->item(0)->setSelected(false);
                           pDlg->GetRadio(CImportSwfDlg::IDC_AS_SCENE)->setChecked(true);
                           pDlg->accept();
                       });
    ASSERT_TRUE(ImportOptionsDialogChooser()->ChooseAnimationOptions(o));
    EXPECT_EQ(o.nImportAs, int(IMPORT_AS_SCENE));
    EXPECT_EQ(o.aSelected, std::vector<int>{1});
    EXPECT_TRUE(o.bIncludeBackground);

    SMetafileImportOptions emf;
    emf.bShowNewScene = false;
    emf.bNewScene = true;
    QTimer::singleShot(0,
                       []
                       {
                           auto* pDlg = qobject_cast<CImportEmfDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           EXPECT_TRUE(pDlg->GetCheck(CImportEmfDlg::IDC_NEW_SCENE)->isHidden());
                           pDlg->GetCheck(CImportEmfDlg::IDC_MERGE)->setChecked(true);
                           pDlg->accept();
                       });
    ASSERT_TRUE(ImportOptionsDialogChooser()->ChooseMetafileOptions(emf));
    EXPECT_TRUE(emf.bMergeAsOneShape);
    EXPECT_FALSE(emf.bNewScene);

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(ImportOptionsDialogChooser()->ChooseMetafileOptions(emf));
}
