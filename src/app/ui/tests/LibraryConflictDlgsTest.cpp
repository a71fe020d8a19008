// Paste Instance and Resolving content name conflict: the texts, which controls each choice enables,
// the name checks of OK, and the choosers' answers.
#include "app/ui/LibraryConflictDlgs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "app/ui/LibrarySymbolTree.h"
#include "document/DocObj.h"
#include "document/import/MovieInsert.h"
#include "document/import/PasteInstance.h"
#include "model/SolidColorObj.h"
#include "model/timeline/SpriteObj.h"
#include "swf/model/SolidColor.h"

namespace
{
// A new movie whose library holds the movie clips "Star" and "Moon".
struct SLibraryMovie
{
    SLibraryMovie()
    {
        pDoc->InitNewMovie();
        pDoc->ResetScenes();
        for (const char* psz : {"Star", "Moon"})
        {
            auto* p = new CSpriteObj(nullptr, 0);
            p->SetNameRaw(QString::fromLatin1(psz));
            pDoc->AddNewSymbolToLibrary(p);
        }
    }
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
};
} // namespace

TEST(PasteInstanceDlg, ProposesAFreeNameAndEnablesByChoice)
{
    SLibraryMovie m;
    CPasteInstanceDlg dlg(m.pDoc);
    EXPECT_TRUE(dlg.SetProposedName(QStringLiteral("Star")));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Paste Instance"));
    EXPECT_EQ(dlg.GetMessage()->text(),
              QStringLiteral("The content with the name 'Star' already exists in the library."));
    EXPECT_EQ(dlg.GetChoiceButton(0)->text(),
              QStringLiteral("Paste a copy of 'Star' and break link to library content"));
    EXPECT_EQ(dlg.GetChoiceButton(1)->text(),
              QStringLiteral("Paste a link to the 'Star' content in this movie's library"));
    EXPECT_EQ(dlg.GetChoiceButton(2)->text(), QStringLiteral("Rename library content 'Star' to:"));
    EXPECT_EQ(dlg.GetChoiceButton(3)->text(), QStringLiteral("Link to other content in this library:"));
    EXPECT_EQ(dlg.GetNameEdit()->text(), QStringLiteral("Star_0"));
    EXPECT_FALSE(CPasteInstanceDlg(m.pDoc).SetProposedName(QStringLiteral("Sun")));

    const struct
    {
        int nChoice;
        bool bName, bList, bApplyToAll;
    } aCases[] = {
        {0, false, false, true}, {1, false, false, true}, {2, true, false, true}, {3, false, true, false}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nChoice);
        dlg.GetChoiceButton(c.nChoice)->click();
        EXPECT_EQ(dlg.GetChoice(), c.nChoice);
        EXPECT_EQ(dlg.GetNameEdit()->isEnabled(), c.bName);
        EXPECT_EQ(dlg.GetOtherTree()->isEnabled(), c.bList);
        EXPECT_EQ(dlg.GetApplyToAllButton()->isEnabled(), c.bApplyToAll);
    }
}

// A new name the library already has is replaced by a free one and the dialog stays, unless Apply to
// All closes it on that name.
TEST(PasteInstanceDlg, ATakenNewNameIsReplacedBeforeOk)
{
    SLibraryMovie m;
    {
        CPasteInstanceDlg dlg(m.pDoc);
        dlg.SetProposedName(QStringLiteral("Star"));
        dlg.GetChoiceButton(2)->click();
        dlg.GetNameEdit()->setText(QStringLiteral("Moon"));
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.GetNameEdit()->text(), QStringLiteral("Moon_0"));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.GetNewName(), QStringLiteral("Moon_0"));
    }
    {
        CPasteInstanceDlg dlg(m.pDoc);
        dlg.SetProposedName(QStringLiteral("Star"));
        dlg.GetChoiceButton(2)->click();
        dlg.GetNameEdit()->setText(QStringLiteral("Moon"));
        dlg.GetApplyToAllButton()->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.GetNewName(), QStringLiteral("Moon_0"));
        EXPECT_TRUE(dlg.IsApplyToAll());
    }
    {
        CPasteInstanceDlg dlg(m.pDoc);
        dlg.SetProposedName(QStringLiteral("Star"));
        dlg.GetChoiceButton(2)->click();
        dlg.reject();
        EXPECT_EQ(dlg.GetChoice(), 0);
        EXPECT_TRUE(dlg.IsCancelled());
        EXPECT_TRUE(dlg.IsApplyToAll());
    }
}

TEST(PasteInstanceDlg, TheChooserAnswersWithThePickedItem)
{
    SLibraryMovie m;
    SPasteInstanceChoice choice;
    QTimer::singleShot(0,
                       [&m]
                       {
                           auto* pDlg = qobject_cast<CPasteInstanceDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           pDlg->GetChoiceButton(3)->click();
                           // The tree proposes the library's Star; Moon is picked instead.
                           EXPECT_EQ(pDlg->GetOtherTree()->GetCurrentSymbol(),
                                     m.pDoc->FindLibraryItem(QStringLiteral("Star"), nullptr));
                           ASSERT_TRUE(pDlg->GetOtherTree()->SelectItem(
                               m.pDoc->FindLibraryItem(QStringLiteral("Moon"), nullptr)));
                           pDlg->accept();
                       });
    ASSERT_TRUE(PasteInstanceDialogChooser()->Choose(*m.pDoc, QStringLiteral("Star"), choice));
    EXPECT_EQ(choice.nChoice, PASTE_LINK_PICKED);
    EXPECT_EQ(choice.strPicked, QStringLiteral("Moon"));
    EXPECT_FALSE(choice.bApplyToAll);
}

// A pasted colour fill is linked to another colour only: the list shows the colours of the library and
// none of its symbols, and the picked colour is the answer.
TEST(PasteInstanceDlg, AFillIsOfferedTheItemsOfItsOwnKind)
{
    SLibraryMovie m;
    for (const char* psz : {"sky", "sea"})
    {
        ASSERT_NE(
            m.pDoc->AddSolidColorCopyToLibrary(SolidColorHandle(new CSolidColor(CColor(0, 0, 255, 255))),
                                               QString::fromLatin1(psz), false),
            nullptr);
    }
    CBrivoObj* pSea = m.pDoc->FindLibraryItem(QStringLiteral("sea"), nullptr);
    CBrivoObj* pMoon = m.pDoc->FindLibraryItem(QStringLiteral("Moon"), nullptr);
    ASSERT_TRUE(pSea && pMoon);
    SPasteInstanceChoice choice;
    choice.pItemClass = RUNTIME_CLASS(CSolidColorObj);
    QTimer::singleShot(0,
                       [pSea, pMoon]
                       {
                           auto* pDlg = qobject_cast<CPasteInstanceDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           CLibrarySymbolTree* pTree = pDlg->GetOtherTree();
                           const auto shown = [pTree](CBrivoObj* p)
                           {
                               QTreeWidgetItem* pRow = pTree->FindObjectItem(p);
                               return pRow && !pRow->isHidden() && pRow->parent() &&
                                      !pRow->parent()->isHidden();
                           };
                           EXPECT_TRUE(shown(pSea));
                           EXPECT_FALSE(shown(pMoon));
                           pDlg->GetChoiceButton(3)->click();
                           EXPECT_TRUE(pTree->SelectItem(pSea));
                           pDlg->accept();
                           if (pDlg->isVisible())
                           {
                               pDlg->reject(); // nothing could be picked
                           }
                       });
    ASSERT_TRUE(PasteInstanceDialogChooser()->Choose(*m.pDoc, QStringLiteral("sky"), choice));
    EXPECT_EQ(choice.nChoice, PASTE_LINK_PICKED);
    EXPECT_EQ(choice.strPicked, QStringLiteral("sea"));
}

// "Rename library content" takes a name: none, or "_", keeps the dialog open with OK disabled. A content
// item keeps the name as typed; a symbol's name is made one that scripts can use.
TEST(PasteInstanceDlg, ARenameNeedsANameAndOnlyASymbolsNameIsMadeValid)
{
    SLibraryMovie m;
    ASSERT_NE(m.pDoc->AddSolidColorCopyToLibrary(SolidColorHandle(new CSolidColor(CColor(0, 0, 255, 255))),
                                                 QStringLiteral("sky.blue"), false),
              nullptr);
    const struct
    {
        const char* pszItem;
        const CRuntimeClass* pClass;
        const char* pszTyped;
        bool bAccepted;
        const char* pszName;
    } aCases[] = {
        {"sky.blue", RUNTIME_CLASS(CSolidColorObj), "", false, ""},
        {"sky.blue", RUNTIME_CLASS(CSolidColorObj), "_", false, "_"},
        {"sky.blue", RUNTIME_CLASS(CSolidColorObj), "sky.blue_0", true, "sky.blue_0"},
        {"sky.blue", RUNTIME_CLASS(CSolidColorObj), "deep sea", true, "deep sea"},
        {"Star", nullptr, "", false, ""},
        {"Star", nullptr, "big star", true, "big_star"},
        {"Star", nullptr, "for", true, "for_"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::string(c.pszItem) + " <- '" + c.pszTyped + "'");
        CPasteInstanceDlg dlg(m.pDoc);
        ASSERT_TRUE(dlg.SetProposedName(QString::fromLatin1(c.pszItem), c.pClass));
        dlg.GetChoiceButton(2)->click();
        dlg.GetNameEdit()->setText(QString::fromLatin1(c.pszTyped));
        EXPECT_EQ(dlg.GetOkButton()->isEnabled(), c.bAccepted);
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.bAccepted);
        if (c.bAccepted)
        {
            EXPECT_EQ(dlg.GetNewName(), QString::fromLatin1(c.pszName));
        }
        else
        {
            // Apply to All with no name gives no answer for the later conflicts either.
            dlg.GetApplyToAllButton()->click();
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            EXPECT_FALSE(dlg.IsApplyToAll());
        }
    }
}

TEST(ResolveContentConflictDlg, AlwaysOverwriteOnlyWithOverwriteAndNamesMustBeFree)
{
    SLibraryMovie m;
    CResolveContentConflictDlg dlg(nullptr, QStringLiteral("Star_1"), QStringLiteral("Star_2"), true, false,
                                   QStringLiteral("Star"), 0, m.pDoc);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Resolving content name conflict"));
    EXPECT_EQ(dlg.GetMessage()->text(),
              QStringLiteral("The content with the name 'Star' already exists in the library."));
    EXPECT_TRUE(dlg.GetAlwaysCheck()->isEnabled());
    EXPECT_FALSE(dlg.GetImportedEdit()->isEnabled());
    dlg.GetChoiceButton(1)->click();
    EXPECT_FALSE(dlg.GetAlwaysCheck()->isEnabled());
    EXPECT_TRUE(dlg.GetImportedEdit()->isEnabled());
    EXPECT_FALSE(dlg.GetExistingEdit()->isEnabled());
    // A name the library has, or none, keeps the dialog open.
    dlg.GetImportedEdit()->setText(QStringLiteral("Moon"));
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.GetImportedEdit()->setText(QString());
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.GetImportedEdit()->setText(QStringLiteral("Star_new"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetChoice(), 1);
    EXPECT_EQ(dlg.GetImportedName(), QStringLiteral("Star_new"));

    CResolveContentConflictDlg refused(nullptr, QStringLiteral("a"), QStringLiteral("b"), false, false,
                                       QStringLiteral("Star"), 0, m.pDoc);
    EXPECT_FALSE(refused.GetAlwaysCheck()->isEnabled());
}
