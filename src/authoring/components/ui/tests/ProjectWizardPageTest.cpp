// The Wizard panel: the open wizard movies, their parameters in a grid, and the wizard's buttons.
#include "authoring/components/ui/ProjectWizardPage.h"

#include <memory>

#include <QApplication>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "app/AppScriptObject.h"
#include "app/BrivoDoc.h"
#include "authoring/components/ui/Prop.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Profile.h"
#include "model/ComponentDefinition.h"
#include "model/DocUpdateScope.h"
#include "panels/object/ui/PropListPage.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// A movie of one scene; with bWizard its movie carries a wizard parameter "rate" whose Apply Before
// script sets the frame rate, and every other apply adds one to the frame rate.
struct SWizardMovie
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    SWizardMovie(const QString& strTitle, bool bWizard, bool bScene = true)
    {
        doc.SetTitle(strTitle);
        pDoc->InitNewMovie();
        if (bScene)
        {
            pDoc->ResetScenes();
        }
        else
        {
            while (pDoc->HasChildren())
            {
                pDoc->DeleteChildAt(0);
            }
        }
        if (bWizard)
        {
            pDoc->EditComponentDefinition().AddParameter(QStringLiteral("rate"), QStringLiteral("Rate"),
                                                         QString(), ptNumber, pcEdit, QString(), true);
            pDoc->OnComponentDefinitionEdited();
            pDoc->GetComponentScope().Get()->SetProperty(QStringLiteral("rate"), CKVValue(12), false);
            // As a movie read from its file: no parameter change waits to be applied.
            pDoc->GetComponentScope().Get()->ClearChangedNames();
            pDoc->SetEventScript(
                ceApplyBefore,
                QStringLiteral("if (this.parameterChanged == 'rate') _root.frameRate = "
                               "parameters.rate; else _root.frameRate = _root.frameRate + 1;"));
        }
        pDoc->SetModified(false);
    }
    int Steps() { return doc.GetUndoStore()->GetCount(); }
};

struct SWizardPanel
{
    CProfileScope profile;
    std::vector<std::unique_ptr<SWizardMovie>> aMovies;
    std::vector<CBrivoDoc*> aOpen;
    CBrivoDoc* pActive = nullptr;
    std::vector<CBrivoDoc*> aSwitched;
    std::unique_ptr<CProjectWizardPage> pPanel;

    SWizardPanel()
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        Add(QStringLiteral("beta"), true);
        Add(QStringLiteral("Alpha"), true);
        Add(QStringLiteral("plain"), false);
        Add(QStringLiteral("empty"), true, false);
        pActive = &aMovies[0]->doc;
        CXGetDocument::SetOpenDocumentsSource([this] { return aOpen; });
        CXGetDocument::SetActiveDocumentSource([this] { return pActive; });
        CProjectWizardPage::SetDocumentSwitcher([this](CBrivoDoc* p) { aSwitched.push_back(p); });
    }
    ~SWizardPanel()
    {
        pPanel.reset();
        CProjectWizardPage::SetDocumentSwitcher(nullptr);
        CXGetDocument::SetActiveDocumentSource(nullptr);
        CXGetDocument::SetOpenDocumentsSource(nullptr);
        CStateList::SetMaxUndoRedoBufferSize(0);
    }
    SWizardPanel(const SWizardPanel&) = delete;
    SWizardPanel& operator=(const SWizardPanel&) = delete;

    SWizardMovie& Add(const QString& strTitle, bool bWizard, bool bScene = true)
    {
        aMovies.push_back(std::make_unique<SWizardMovie>(strTitle, bWizard, bScene));
        aOpen.push_back(&aMovies.back()->doc);
        return *aMovies.back();
    }
    CProjectWizardPage& Open(QSize size = QSize(300, 400))
    {
        pPanel = std::make_unique<CProjectWizardPage>();
        pPanel->InitPanel();
        pPanel->setFloating(true);
        pPanel->resize(size);
        pPanel->show();
        pPanel->UpdateFromSelection();
        QApplication::processEvents();
        return *pPanel;
    }
    QStringList Listed() const
    {
        QStringList a;
        for (int i = 0; i < pPanel->GetTree()->topLevelItemCount(); ++i)
        {
            a << pPanel->GetTree()->topLevelItem(i)->text(0);
        }
        return a;
    }
    void Select(int nRow) { pPanel->GetTree()->setCurrentItem(pPanel->GetTree()->topLevelItem(nRow)); }
    QToolButton* Button(int nId) const { return qobject_cast<QToolButton*>(FindControl(pPanel.get(), nId)); }
    SWizardMovie& Alpha() { return *aMovies[1]; }
    SWizardMovie& Beta() { return *aMovies[0]; }
};
} // namespace

// Only open movies with a wizard and at least one scene are listed, by title without regard to case; the
// active movie is selected and its parameters fill the grid.
TEST(CProjectWizardPage, ListsTheOpenWizardMoviesByTitle)
{
    SWizardPanel f;
    CProjectWizardPage& panel = f.Open();
    EXPECT_EQ(f.Listed(), QStringList({QStringLiteral("Alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(panel.GetSelectedDocument(), &f.Beta().doc);
    QTreeWidgetItem* pRow = panel.GetGrid()->FindParameterItem(0);
    ASSERT_NE(pRow, nullptr);
    EXPECT_EQ(pRow->text(0), QStringLiteral("Rate"));
    EXPECT_EQ(pRow->text(1), QStringLiteral("12"));
    EXPECT_FALSE(panel.HasChanges());
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Wizard"));

    // Closing the selected movie selects the active one.
    f.Select(0);
    ASSERT_EQ(panel.GetSelectedDocument(), &f.Alpha().doc);
    f.aOpen.erase(f.aOpen.begin() + 1);
    NotifyDocumentClose(&f.Alpha().doc);
    EXPECT_EQ(f.Listed(), QStringList({QStringLiteral("beta")}));
    EXPECT_EQ(panel.GetSelectedDocument(), &f.Beta().doc);
}

// An edit in the grid is one undo step named after the movie; the movie applies its parameters, every
// other open wizard movie applies its own once, and the edited row's editor opens again.
TEST(CProjectWizardPage, AnEditIsOneStepAndEveryWizardMovieAppliesOnce)
{
    SWizardPanel f;
    CProjectWizardPage& panel = f.Open();
    f.Select(0); // Alpha
    const double dBetaRate = f.Beta().pDoc->GetFrameRate();
    const int nSteps = f.Alpha().Steps();
    QTreeWidgetItem* pRow = panel.GetGrid()->FindParameterItem(0);
    ASSERT_NE(pRow, nullptr);
    pRow->setText(1, QStringLiteral("20"));
    EXPECT_EQ(f.Alpha().pDoc->GetFrameRate(), 20);
    EXPECT_EQ(f.Beta().pDoc->GetFrameRate(), dBetaRate + 1);
    EXPECT_EQ(f.Alpha().Steps(), nSteps + 1);
    EXPECT_EQ(f.Alpha().doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Change via wizard for Alpha"));
    EXPECT_FALSE(panel.HasChanges());
    QApplication::processEvents();
    EXPECT_EQ(panel.GetGrid()->currentItem(), panel.GetGrid()->FindParameterItem(0));
    EXPECT_TRUE(panel.GetGrid()->IsEditing());
    f.Alpha().doc.Undo();
    EXPECT_EQ(
        f.Alpha().pDoc->GetComponentScope().Get()->GetPropertyValue(QStringLiteral("rate"), true).ToNumber(),
        12);

    // A change another movie holds unapplied (written while its scripts could not run) is applied, as
    // that parameter's change, when the next edit lets every wizard movie apply.
    f.Beta().pDoc->GetComponentScope().Get()->SetProperty(QStringLiteral("rate"), CKVValue(30), false);
    pRow = panel.GetGrid()->FindParameterItem(0);
    ASSERT_NE(pRow, nullptr);
    pRow->setText(1, QStringLiteral("21"));
    EXPECT_EQ(f.Alpha().pDoc->GetFrameRate(), 21);
    EXPECT_EQ(f.Beta().pDoc->GetFrameRate(), 30);
}

// With Synch off, selecting a movie only refills the grid and a double click shows it; with Synch on
// (remembered) selecting shows it.
TEST(CProjectWizardPage, SelectingShowsTheMovieWithSynchOrADoubleClick)
{
    SWizardPanel f;
    CProjectWizardPage& panel = f.Open();
    f.Select(0);
    EXPECT_TRUE(f.aSwitched.empty());
    EXPECT_EQ(panel.GetGrid()->FindParameterItem(0)->text(1), QStringLiteral("12"));
    QTreeWidget* pTree = panel.GetTree();
    const QRect rc = pTree->visualItemRect(pTree->topLevelItem(0));
    QTest::mouseDClick(pTree->viewport(), Qt::LeftButton, {}, rc.center());
    QApplication::processEvents();
    ASSERT_EQ(f.aSwitched.size(), 1u);
    EXPECT_EQ(f.aSwitched[0], &f.Alpha().doc);

    f.Button(CProjectWizardPage::IDC_SYNCH)->click();
    EXPECT_EQ(Profile::GetInt(QStringLiteral("ProjWizPage"), QStringLiteral("Synch"), 0), 1);
    f.Select(1);
    EXPECT_EQ(f.aSwitched.back(), &f.Beta().doc);
}

// A wizard button is enabled only when the movie has its script and scripts have not switched it off;
// Preview runs the fourth button script.
TEST(CProjectWizardPage, ButtonsFollowTheirScripts)
{
    SWizardPanel f;
    f.Beta().pDoc->SetEventScript(ceButton4, QStringLiteral("_root.frameRate = 7;"));
    CProjectWizardPage& panel = f.Open();
    panel.UpdateButtonCmdUI();
    EXPECT_FALSE(f.Button(CProjectWizardPage::IDC_SAVE)->isEnabled());
    ASSERT_TRUE(IsWizardButtonEnabled(3));
    QToolButton* pPreview = f.Button(CProjectWizardPage::IDC_PREVIEW);
    EXPECT_TRUE(pPreview->isEnabled());
    pPreview->click();
    EXPECT_EQ(f.Beta().pDoc->GetFrameRate(), 7);
    // Another movie without the script: the button rests.
    f.Select(0);
    EXPECT_FALSE(pPreview->isEnabled());
}

// The splitter's place is a fraction of the span that leaves 100 pixels at the start and 155 at the end,
// kept as a sixteenth of 16384; a stored 8192 is the middle, a missing one a quarter.
TEST(CProjectWizardPage, SplitterFractionComesFromTheProfile)
{
    EXPECT_EQ(CProjectWizardPage::PositionFromRatio(455, 0.5), 200);
    EXPECT_EQ(CProjectWizardPage::PositionFromRatio(455, 0.0), 100);
    EXPECT_EQ(CProjectWizardPage::PositionFromRatio(100, 1.0), 100);
    {
        SWizardPanel f;
        EXPECT_DOUBLE_EQ(f.Open().GetSplitterFraction(), 0.25);
    }
    SWizardPanel f;
    Profile::WriteInt(QStringLiteral("ProjWizPage"), QStringLiteral("SpltPos"), 8192);
    CProjectWizardPage& panel = f.Open(QSize(300, 600));
    EXPECT_DOUBLE_EQ(panel.GetSplitterFraction(), 0.5);
    EXPECT_FALSE(panel.IsSideBySide());
    EXPECT_EQ(panel.GetSplitter()->orientation(), Qt::Vertical);
    panel.resize(700, 300);
    QApplication::processEvents();
    EXPECT_TRUE(panel.IsSideBySide());
    EXPECT_EQ(panel.GetSplitter()->orientation(), Qt::Horizontal);
}

// A narrow panel shows square icon buttons without captions; widened until all eight fit, the captions
// come back.
TEST(CProjectWizardPage, NarrowPanelsShowIconButtons)
{
    SWizardPanel f;
    CProjectWizardPage& panel = f.Open(QSize(200, 400));
    QToolButton* pSave = f.Button(CProjectWizardPage::IDC_SAVE);
    EXPECT_TRUE(panel.IsCompact());
    EXPECT_TRUE(pSave->text().isEmpty());
    EXPECT_EQ(pSave->width(), pSave->height() + 1);
    panel.resize(900, 400);
    QApplication::processEvents();
    EXPECT_FALSE(panel.IsCompact());
    EXPECT_EQ(pSave->text(), QStringLiteral("Save"));
    EXPECT_EQ(f.Button(CProjectWizardPage::IDC_MANUAL)->text(), QStringLiteral("Manual"));
    panel.resize(200, 400);
    QApplication::processEvents();
    EXPECT_TRUE(panel.IsCompact());
}
