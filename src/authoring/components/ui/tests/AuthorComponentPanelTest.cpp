// The Author Component and Author Wizard panels driven offscreen: a movie with two movie clips, the
// pages loaded from a clip's definition, edits through the grids and the script editor, Apply as one
// undo step, the file round trips, and the ways authoring stops.
#include "authoring/components/ui/AuthorComponentPanel.h"

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "app/BrivoDoc.h"
#include "authoring/components/ui/AuthorComponentPages.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Archive.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
// Answers every message box with a fixed button and keeps the texts.
class CAnsweringMessages : public IMessageService
{
public:
    explicit CAnsweringMessages(int nAnswer)
        : m_nAnswer(nAnswer)
        , m_pOld(SetMessageService(this))
    {
    }
    ~CAnsweringMessages() override { SetMessageService(m_pOld); }
    CAnsweringMessages(const CAnsweringMessages&) = delete;
    CAnsweringMessages& operator=(const CAnsweringMessages&) = delete;
    int ShowMessage(const QString& strText, unsigned, unsigned) override
    {
        m_aTexts << strText;
        return m_nAnswer;
    }
    QStringList m_aTexts;

private:
    int m_nAnswer;
    IMessageService* m_pOld;
};

class AuthorComponentPanelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowComponentAuthoring"), 1);
        m_doc.GetDocObj()->InitNewMovie();
        m_pScene = DynamicDowncast<CSceneObj>(m_doc.GetDocObj()->ResetScenes());
        m_pClip = AddClip(QStringLiteral("knob"));
        m_pOther = AddClip(QStringLiteral("slider"));
        // The knob: two parameters, a constant, a handle and an Update script.
        CComponentDefinition& d = m_pClip->EditComponentDefinition();
        d.AddParameter(QStringLiteral("size"), QStringLiteral("Size"), QStringLiteral("How big"), ptInt, 4,
                       QString(), true);
        d.m_aParameterControlParams[0] = QStringLiteral("1;10");
        d.AddParameter(QStringLiteral("label"), QStringLiteral("Label"), QString(), ptString, 1, QString(),
                       false);
        d.m_aConstantNames = {QStringLiteral("kMax")};
        d.m_aConstantTypes = {ptNumber};
        d.m_aConstantValues = {QStringLiteral("99")};
        d.m_aConstantExported = {false};
        d.m_aConstantComments = {QStringLiteral("upper bound")};
        d.m_aEventScripts[ceUpdate] = QStringLiteral("var a = 1;");
        m_pClip->OnComponentDefinitionEdited();
        m_pClip->AddHandle(QStringLiteral("grip"), CDoublePoint(100, 40), -16, 3);
        CXGetDocument::SetActiveDocumentSource([this] { return &m_doc; });
    }
    void TearDown() override
    {
        m_pWizard.reset();
        m_pPanel.reset();
        CXGetDocument::SetActiveDocumentSource(nullptr);
        SetIgnoreWizardScripts(false);
    }
    CSpriteObj* AddClip(const QString& strName)
    {
        auto* p = new CSpriteObj;
        p->SetNameRaw(strName);
        m_pScene->AddChildTail(p);
        return p;
    }
    template <class TPanel>
    TPanel& Show(std::unique_ptr<TPanel>& p)
    {
        p = std::make_unique<TPanel>();
        p->InitPanel();
        p->setFloating(true);
        p->resize(700, 320);
        p->show();
        QApplication::processEvents();
        return *p;
    }
    CAuthorComponentPanel& Open() { return Show(m_pPanel); }
    // The texts of the next modal message are added to a, and the message is closed.
    static void CatchModalTexts(QStringList& a)
    {
        QTimer::singleShot(0,
                           [&a]
                           {
                               if (QWidget* p = QApplication::activeModalWidget())
                               {
                                   for (QLabel* pLabel : p->findChildren<QLabel*>())
                                   {
                                       a << pLabel->text();
                                   }
                                   p->close();
                               }
                           });
    }
    template <class TPage>
    TPage* Page(CAuthorComponentPanel& panel, int nIndex)
    {
        return dynamic_cast<TPage*>(panel.GetPages().at(size_t(nIndex)));
    }
    CAuthorComponentParameters* Parameters() { return Page<CAuthorComponentParameters>(*m_pPanel, 0); }
    CAuthorComponentScript* UpdatePage() { return Page<CAuthorComponentScript>(*m_pPanel, 3); }
    bool ApplyEnabled()
    {
        QApplication::processEvents();
        return m_pPanel->GetButton(CAuthorComponentPanel::IDC_APPLY)->isEnabled();
    }
    void Click(int nId)
    {
        QToolButton* p = m_pPanel->GetButton(nId);
        ASSERT_TRUE(p->isVisible() && p->isEnabled());
        QTest::mouseClick(p, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Types a new text into a grid cell through its in-place edit box.
    static void TypeIntoCell(QTableWidget* pList, int nRow, int nColumn, const QString& strText)
    {
        pList->setFocus();
        pList->setCurrentCell(nRow, nColumn);
        pList->editItem(pList->item(nRow, nColumn));
        QWidget* pEditor = QApplication::focusWidget();
        ASSERT_NE(pEditor, pList);
        QTest::keyClick(pEditor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pEditor, strText);
        QTest::keyClick(pEditor, Qt::Key_Return);
        QApplication::processEvents();
    }
    int Steps() { return m_doc.GetUndoStore()->GetCount(); }
    // An undo of a step that ran scripts rebuilds the whole movie: finds the scene and clips again.
    void FindClipsAgain()
    {
        m_pScene = DynamicDowncast<CSceneObj>(m_doc.GetDocObj()->GetChildren().GetHead());
        ASSERT_NE(m_pScene, nullptr);
        m_pClip = DynamicDowncast<CSpriteObj>(m_pScene->FindChildByInstanceName(QStringLiteral("knob")));
        m_pOther = DynamicDowncast<CSpriteObj>(m_pScene->FindChildByInstanceName(QStringLiteral("slider")));
    }
    // The movie as its file stores it.
    QByteArray MovieBytes()
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &m_doc;
        m_doc.Serialize(ar);
        ar.Close();
        const auto bytes = file.GetBytes();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    // Saves the movie, opens the file into the given document and answers its clip "knob" (null when
    // the round trip fails).
    CSpriteObj* SaveAndReopenKnob(CBrivoDoc& reopened)
    {
        QTemporaryDir dir;
        const QString strPath = dir.filePath(QStringLiteral("knob.bzm"));
        if (!m_doc.SaveDocument(strPath) || !reopened.OpenDocument(strPath))
        {
            return nullptr;
        }
        CBrivoObj* pScene = reopened.GetDocObj()->GetChildren().GetHead();
        for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = pScene->GetChildren().GetNext(pos);
            if (p->GetInstanceName() == QStringLiteral("knob"))
            {
                return dynamic_cast<CSpriteObj*>(p);
            }
        }
        return nullptr;
    }

    CProfileScope m_profile;
    CBrivoDoc m_doc;
    CSceneObj* m_pScene = nullptr;
    CSpriteObj* m_pClip = nullptr;
    CSpriteObj* m_pOther = nullptr;
    std::unique_ptr<CAuthorComponentPanel> m_pPanel;
    std::unique_ptr<CAuthorWizardPanel> m_pWizard;
};

QStringList RowTexts(QTableWidget* pList, int nRow)
{
    QStringList a;
    for (int i = 0; i < pList->columnCount(); ++i)
    {
        a << (pList->item(nRow, i) ? pList->item(nRow, i)->text() : QString());
    }
    return a;
}
} // namespace

// Authoring a clip loads every page from its definition and shows its path and Stop; Stop returns to
// idle: Author Selected shows again, the pages are empty and disabled, Import All and Export All too.
TEST_F(AuthorComponentPanelTest, AuthoringLoadsThePagesAndStopReturnsToIdle)
{
    CAuthorComponentPanel& panel = Open();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Author Component"));
    EXPECT_TRUE(panel.GetButton(CAuthorComponentPanel::IDC_AUTHOR_SELECTED)->isVisible());
    EXPECT_FALSE(panel.GetButton(CAuthorComponentPanel::IDC_IMPORT_ALL)->isEnabled());

    panel.AuthorObject(m_pClip);
    QApplication::processEvents();
    EXPECT_TRUE(panel.IsAuthoring());
    EXPECT_FALSE(panel.GetButton(CAuthorComponentPanel::IDC_AUTHOR_SELECTED)->isVisible());
    EXPECT_TRUE(panel.GetButton(CAuthorComponentPanel::IDC_STOP)->isVisible());
    EXPECT_TRUE(panel.GetPathControl()->text().endsWith(QStringLiteral("knob")));
    QStringList aCaptions;
    for (int i = 0; i < panel.GetSheet()->count(); ++i)
    {
        aCaptions << panel.GetSheet()->tabText(i);
    }
    EXPECT_EQ(aCaptions, QStringList({"Parameters", "Constants", "Handles", "Update", "Apply (before)",
                                      "Apply (after)"}));
    QTableWidget* pList = Parameters()->GetListCtrl();
    ASSERT_EQ(pList->rowCount(), 2);
    EXPECT_EQ(RowTexts(pList, 0),
              QStringList({"size", "Size", "How big", "Int", "spin", "1;10", "", "", "Yes"}));
    EXPECT_EQ(RowTexts(pList, 1), QStringList({"label", "Label", "", "String", "edit", "", "", "", "No"}));
    auto* pConstants = Page<CAuthorComponentConstants>(panel, 1);
    EXPECT_EQ(RowTexts(pConstants->GetListCtrl(), 0),
              QStringList({"kMax", "Number", "99", "No", "upper bound"}));
    auto* pHandles = Page<CAuthorComponentHandles>(panel, 2);
    EXPECT_EQ(RowTexts(pHandles->GetListCtrl(), 0),
              QStringList({"grip", "In Rectangle", "Top Left", "Enable"}));
    EXPECT_EQ(UpdatePage()->GetEditor()->toPlainText(), QStringLiteral("var a = 1;"));
    EXPECT_FALSE(ApplyEnabled());

    const int nSteps = Steps();
    Click(CAuthorComponentPanel::IDC_STOP);
    EXPECT_FALSE(panel.IsAuthoring());
    EXPECT_EQ(Steps(), nSteps);
    EXPECT_TRUE(panel.GetButton(CAuthorComponentPanel::IDC_AUTHOR_SELECTED)->isVisible());
    EXPECT_FALSE(panel.GetButton(CAuthorComponentPanel::IDC_EXPORT_ALL)->isEnabled());
    EXPECT_EQ(Parameters()->GetListCtrl()->rowCount(), 0);
    EXPECT_TRUE(UpdatePage()->GetEditor()->toPlainText().isEmpty());
    EXPECT_FALSE(UpdatePage()->GetEditor()->isEnabled());
}

// Edits typed into the grids and the script editor stay in the pages (Apply enabled) until Apply, which
// stores them as one undo step "Author component for knob"; the definition survives the movie file and
// the undo step restores the old one.
TEST_F(AuthorComponentPanelTest, ApplyStoresTheEditsAsOneUndoStepThatSurvivesTheMovieFile)
{
    CAuthorComponentPanel& panel = Open();
    panel.AuthorObject(m_pClip);
    QTableWidget* pList = Parameters()->GetListCtrl();
    TypeIntoCell(pList, 1, 0, QStringLiteral("caption"));
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_EQ(m_pClip->GetComponentDefinition().m_aParameterNames[1], QStringLiteral("label"));
    Parameters()->SetCellText(1, 3, QStringLiteral("Boolean")); // as the drop-down list commits it
    EXPECT_EQ(RowTexts(pList, 1)[4], QStringLiteral("list"));
    auto* pConstants = Page<CAuthorComponentConstants>(panel, 1);
    panel.GetSheet()->setCurrentIndex(1);
    pConstants->GetListCtrl()->setCurrentCell(0, 0);
    pConstants->AddRow();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kMin"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    panel.GetSheet()->setCurrentIndex(3);
    UpdatePage()->GetEditor()->setFocus();
    QTest::keyClick(UpdatePage()->GetEditor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(UpdatePage()->GetEditor(), QStringLiteral(" var b = 2;"));
    EXPECT_TRUE(ApplyEnabled());

    const int nSteps = Steps();
    Click(CAuthorComponentPanel::IDC_APPLY);
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Author component for knob"));
    EXPECT_FALSE(ApplyEnabled());
    const CComponentDefinition& d = m_pClip->GetComponentDefinition();
    ASSERT_EQ(d.GetParameterCount(), 2);
    EXPECT_EQ(d.m_aParameterNames[1], QStringLiteral("caption"));
    EXPECT_EQ(d.m_aParameterTypes[1], int(ptBoolean));
    EXPECT_EQ(d.m_aParameterControls[1], 2);
    EXPECT_EQ(d.m_aConstantNames, (std::vector<QString>{"kMax", "kMin"}));
    EXPECT_EQ(d.m_aConstantTypes[1], int(ptString)); // an empty type cell means String
    EXPECT_EQ(d.m_aEventScripts[ceUpdate], QStringLiteral("var a = 1; var b = 2;"));
    EXPECT_EQ(m_pClip->GetHandleCount(), 1);
    EXPECT_EQ(m_pClip->GetHandleCounter(0), 3);

    CBrivoDoc reopened;
    CSpriteObj* pKnob = SaveAndReopenKnob(reopened);
    ASSERT_NE(pKnob, nullptr);
    const CComponentDefinition& r = pKnob->GetComponentDefinition();
    EXPECT_EQ(r.m_aParameterNames, d.m_aParameterNames);
    EXPECT_EQ(r.m_aParameterTypes, d.m_aParameterTypes);
    EXPECT_EQ(r.m_aConstantNames, d.m_aConstantNames);
    EXPECT_EQ(r.m_aEventScripts[ceUpdate], d.m_aEventScripts[ceUpdate]);

    m_doc.Undo();
    QApplication::processEvents();
    CBrivoObj* pAfter = m_pPanel->GetAuthoredObject();
    ASSERT_NE(pAfter, nullptr);
    EXPECT_EQ(pAfter->GetComponentDefinition().m_aParameterNames[1], QStringLiteral("label"));
    EXPECT_EQ(RowTexts(Parameters()->GetListCtrl(), 1)[0], QStringLiteral("label"));
    EXPECT_EQ(UpdatePage()->GetEditor()->toPlainText(), QStringLiteral("var a = 1;"));
}

// Authoring another clip first applies the unapplied edits to the clip being left; with two clips
// selected in the scene the step is recorded on the scene, "Author component within " and its name.
TEST_F(AuthorComponentPanelTest, SwitchingObjectsAppliesTheEditsOfTheOneLeft)
{
    CAuthorComponentPanel& panel = Open();
    panel.AuthorObject(m_pClip);
    TypeIntoCell(Parameters()->GetListCtrl(), 0, 2, QStringLiteral("Diameter"));
    const int nSteps = Steps();
    panel.AuthorObject(m_pOther);
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Author component for knob"));
    EXPECT_EQ(m_pClip->GetComponentDefinition().m_aParameterPrompts[0], QStringLiteral("Diameter"));
    EXPECT_EQ(Parameters()->GetListCtrl()->rowCount(), 0);

    m_pScene->SelectOnlyChild(m_pClip);
    m_pScene->AddToSelectionAt(m_pScene->FindChildPosition(m_pOther), false);
    panel.GetSheet()->setCurrentIndex(3);
    UpdatePage()->GetEditor()->setPlainText(QStringLiteral("trace(1);"));
    EXPECT_TRUE(ApplyEnabled());
    Click(CAuthorComponentPanel::IDC_APPLY);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(),
              QStringLiteral("Author component within ") + m_pScene->GetInstanceName());
    EXPECT_EQ(m_pOther->GetEventScript(ceUpdate), QStringLiteral("trace(1);"));
}

// Export All writes what the pages hold; imported into an empty clip it shows as unapplied edits and
// Apply stores it. Delete All asks first: Cancel changes nothing, OK empties the pages but not the object.
TEST_F(AuthorComponentPanelTest, ExportImportAndDeleteAllWorkOnThePagesOnly)
{
    CAuthorComponentPanel& panel = Open();
    panel.AuthorObject(m_pClip);
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("knob.xml"));
    ASSERT_TRUE(panel.ExportAllToFile(strPath));
    EXPECT_FALSE(panel.ExportAllToFile(dir.filePath(QStringLiteral("missing/knob.xml"))));
    {
        CAnsweringMessages cancel(IDCANCEL);
        panel.OnDeleteAll();
        ASSERT_EQ(cancel.m_aTexts.size(), 1);
        EXPECT_TRUE(cancel.m_aTexts[0].startsWith(QStringLiteral("Delete all authoring, including\n")));
        EXPECT_EQ(Parameters()->GetListCtrl()->rowCount(), 2);
    }
    {
        CAnsweringMessages ok(IDOK);
        panel.OnDeleteAll();
        EXPECT_EQ(Parameters()->GetListCtrl()->rowCount(), 0);
        EXPECT_TRUE(UpdatePage()->GetEditor()->toPlainText().isEmpty());
        EXPECT_TRUE(ApplyEnabled());
        EXPECT_EQ(m_pClip->GetComponentDefinition().GetParameterCount(), 2);
    }

    panel.AuthorObject(m_pOther);
    EXPECT_EQ(m_pClip->GetComponentDefinition().GetParameterCount(),
              0); // the deletion was applied on leaving
    m_doc.Undo();
    QApplication::processEvents();
    FindClipsAgain();
    ASSERT_NE(m_pClip, nullptr);
    ASSERT_NE(m_pOther, nullptr);
    EXPECT_EQ(panel.GetAuthoredObject(), m_pOther);
    EXPECT_EQ(m_pClip->GetComponentDefinition().GetParameterCount(), 2);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_TRUE(panel.ImportAllFromFile(strPath));
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_EQ(m_pOther->GetComponentDefinition().GetParameterCount(), 0);
    Click(CAuthorComponentPanel::IDC_APPLY);
    const CComponentDefinition& d = m_pOther->GetComponentDefinition();
    EXPECT_EQ(d.m_aParameterNames, m_pClip->GetComponentDefinition().m_aParameterNames);
    EXPECT_EQ(d.m_aParameterControlParams, m_pClip->GetComponentDefinition().m_aParameterControlParams);
    EXPECT_EQ(d.m_aConstantComments, m_pClip->GetComponentDefinition().m_aConstantComments);
    EXPECT_EQ(d.m_aEventScripts[ceUpdate], QStringLiteral("var a = 1;"));
    EXPECT_EQ(m_pOther->GetHandleCount(), 1);
    EXPECT_EQ(m_pOther->GetHandleName(0), QStringLiteral("grip"));

    // A file that does not parse, or is missing, leaves every page as it was.
    const QString strBad = dir.filePath(QStringLiteral("bad.xml"));
    QFile bad(strBad);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<parameters><CAuthorComponentParameters name=");
    bad.close();
    EXPECT_TRUE(panel.ImportAllFromFile(strBad));
    EXPECT_FALSE(panel.ImportAllFromFile(dir.filePath(QStringLiteral("none.xml"))));
    EXPECT_EQ(Parameters()->GetListCtrl()->rowCount(), 2);
    EXPECT_FALSE(ApplyEnabled());
}

// The Handles page rebuilds the clip's handle table on Apply: a handle renamed starts again at (0, 0)
// with its counter restarted, one whose kind changes keeps its point and count, a deleted one goes;
// all of it is one undo step, it survives the movie file, and Undo brings the old table back.
TEST_F(AuthorComponentPanelTest, TheHandlesPageRemovesRenamesAndChangesKindsInOneStep)
{
    m_pClip->AddHandle(QStringLiteral("spin"), CDoublePoint(30, 50), -116, 7);
    m_pClip->AddHandle(QStringLiteral("edge"), CDoublePoint(10, 10), -85, -2147483647 - 1);
    CAuthorComponentPanel& panel = Open();
    panel.AuthorObject(m_pClip);
    panel.GetSheet()->setCurrentIndex(2);
    auto* pHandles = Page<CAuthorComponentHandles>(panel, 2);
    QTableWidget* pList = pHandles->GetListCtrl();
    ASSERT_EQ(pList->rowCount(), 3);
    EXPECT_EQ(RowTexts(pList, 1), QStringList({"spin", "No Limit", "Center", "Enable"}));
    EXPECT_EQ(RowTexts(pList, 2), QStringList({"edge", "On Edge", "Right", "Disable"}));

    TypeIntoCell(pList, 0, 0, QStringLiteral("corner"));
    pHandles->SetCellText(1, 1, QStringLiteral("On Ellipse")); // as the drop-down list commits it
    EXPECT_EQ(RowTexts(pList, 1), QStringList({"spin", "On Ellipse", "Center", "Enable"}));
    EXPECT_EQ(pHandles->GetDropDownItems(1, 2)[4], QStringLiteral("Entire"));
    pList->setCurrentCell(2, 0);
    QTest::mouseClick(pHandles->GetButton(CAuthorComponentMCBase::IDC_DELETE), Qt::LeftButton);
    EXPECT_EQ(pList->rowCount(), 2);
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_EQ(m_pClip->GetHandleCount(), 3);

    const int nSteps = Steps();
    Click(CAuthorComponentPanel::IDC_APPLY);
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Author component for knob"));
    EXPECT_FALSE(ApplyEnabled());
    auto checkApplied = [](CSymbolObj* p)
    {
        ASSERT_EQ(p->GetHandleCount(), 2);
        EXPECT_EQ(p->GetHandleName(0), QStringLiteral("corner"));
        EXPECT_EQ(p->GetHandleCode(0), -16);
        EXPECT_EQ(p->GetHandlePoint(0, false), CDoublePoint(0, 0));
        EXPECT_EQ(p->GetHandleCounter(0), 0);
        EXPECT_EQ(p->GetHandleName(1), QStringLiteral("spin"));
        EXPECT_EQ(p->GetHandleCode(1), -68);
        EXPECT_EQ(p->GetHandlePoint(1, false), CDoublePoint(30, 50));
        EXPECT_EQ(p->GetHandleCounter(1), 7);
    };
    checkApplied(m_pClip);

    CBrivoDoc reopened;
    CSpriteObj* pKnob = SaveAndReopenKnob(reopened);
    ASSERT_NE(pKnob, nullptr);
    checkApplied(pKnob);

    m_doc.Undo();
    QApplication::processEvents();
    auto* pAfter = dynamic_cast<CSymbolObj*>(m_pPanel->GetAuthoredObject());
    ASSERT_NE(pAfter, nullptr);
    ASSERT_EQ(pAfter->GetHandleCount(), 3);
    EXPECT_EQ(pAfter->GetHandleName(0), QStringLiteral("grip"));
    EXPECT_EQ(pAfter->GetHandlePoint(0, false), CDoublePoint(100, 40));
    EXPECT_EQ(pAfter->GetHandleCounter(0), 3);
    EXPECT_EQ(pAfter->GetHandleCode(2), -85);
    EXPECT_EQ(RowTexts(pHandles->GetListCtrl(), 0)[0], QStringLiteral("grip"));
}

// The Update script typed for a clip placed in the scene runs on Apply against that clip: it moves the
// clip, counts its handle and changes the movie's frame rate through the scripting objects, all within
// the apply's one undo step. Undo gives the movie back byte for byte, Redo the changed one, and the
// panel keeps authoring the clip through both.
TEST_F(AuthorComponentPanelTest, TheUpdateScriptOfAPlacedClipChangesTheMovieInTheApplysStep)
{
    CAuthorComponentPanel& panel = Open();
    panel.AuthorObject(m_pClip);
    panel.GetSheet()->setCurrentIndex(3);
    UpdatePage()->GetEditor()->setPlainText(
        QStringLiteral("this.handles.grip.count = 9;\n_root.frameRate = 12;\nthis._x = 40;\n"));
    EXPECT_TRUE(ApplyEnabled());
    ASSERT_NE(m_doc.GetDocObj()->GetFrameRate(), 12);
    const QByteArray before = MovieBytes();
    const int nSteps = Steps();
    Click(CAuthorComponentPanel::IDC_APPLY);
    EXPECT_FALSE(m_pClip->HasComponentScriptFailed());
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(m_doc.GetUndoStore()->GetUndoDescription(), QStringLiteral("Author component for knob"));
    EXPECT_EQ(m_pClip->GetHandleCounter(0), 9);
    EXPECT_EQ(m_doc.GetDocObj()->GetFrameRate(), 12);
    CKVValue x;
    ASSERT_TRUE(m_pClip->GetProperty(QStringLiteral("_x"), x, false));
    EXPECT_EQ(x.ToNumber(), 40);
    const QByteArray after = MovieBytes();
    const QString strPath = panel.GetPathControl()->text();
    ASSERT_FALSE(strPath.isEmpty());

    m_doc.Undo();
    QApplication::processEvents();
    EXPECT_EQ(MovieBytes(), before);
    EXPECT_NE(m_doc.GetDocObj()->GetFrameRate(), 12);
    ASSERT_TRUE(panel.IsAuthoring());
    auto* pAfter = dynamic_cast<CSymbolObj*>(m_pPanel->GetAuthoredObject());
    ASSERT_NE(pAfter, nullptr);
    EXPECT_EQ(pAfter->GetInstanceName(), QStringLiteral("knob"));
    EXPECT_EQ(panel.GetPathControl()->text(), strPath);
    EXPECT_EQ(pAfter->GetHandleCounter(0), 3);
    EXPECT_EQ(pAfter->GetEventScript(ceUpdate), QStringLiteral("var a = 1;"));
    EXPECT_EQ(UpdatePage()->GetEditor()->toPlainText(), QStringLiteral("var a = 1;"));
    ASSERT_TRUE(pAfter->GetProperty(QStringLiteral("_x"), x, false));
    EXPECT_EQ(x.ToNumber(), 0);
    EXPECT_FALSE(ApplyEnabled());

    m_doc.Redo();
    QApplication::processEvents();
    EXPECT_EQ(MovieBytes(), after);
    EXPECT_EQ(m_doc.GetDocObj()->GetFrameRate(), 12);
    auto* pRedone = dynamic_cast<CSymbolObj*>(m_pPanel->GetAuthoredObject());
    ASSERT_NE(pRedone, nullptr);
    EXPECT_EQ(panel.GetPathControl()->text(), strPath);
    EXPECT_EQ(pRedone->GetHandleCounter(0), 9);
    EXPECT_EQ(UpdatePage()->GetEditor()->toPlainText(),
              QStringLiteral("this.handles.grip.count = 9;\n_root.frameRate = 12;\nthis._x = 40;\n"));
}

// Rows and applies that keep a handle's values, and those that do not: moving a row keeps its point;
// a counter switched off and on between two applies keeps its count, across an apply it restarts;
// an emptied name keeps the handle; a new row shows the new handle's texts once named; of two rows
// with one name the first is kept and the page stays different from the clip.
TEST_F(AuthorComponentPanelTest, TheHandlesPageKeepsPointsAndCountsAsRowsMove)
{
    m_pClip->AddHandle(QStringLiteral("spin"), CDoublePoint(30, 50), -116, 7);
    CAuthorComponentPanel& panel = Open();
    panel.AuthorObject(m_pClip);
    panel.GetSheet()->setCurrentIndex(2);
    auto* pHandles = Page<CAuthorComponentHandles>(panel, 2);
    QTableWidget* pList = pHandles->GetListCtrl();
    auto apply = [&]
    {
        ASSERT_TRUE(ApplyEnabled());
        Click(CAuthorComponentPanel::IDC_APPLY);
    };

    pList->setCurrentCell(1, 0);
    QTest::mouseClick(pHandles->GetButton(CAuthorComponentMCBase::IDC_UP), Qt::LeftButton);
    pHandles->SetCellText(1, 3, QStringLiteral("Disable"));
    pHandles->SetCellText(1, 3, QStringLiteral("Enable"));
    apply();
    ASSERT_EQ(m_pClip->GetHandleCount(), 2);
    EXPECT_EQ(m_pClip->GetHandleName(0), QStringLiteral("spin"));
    EXPECT_EQ(m_pClip->GetHandlePoint(0, false), CDoublePoint(30, 50));
    EXPECT_EQ(m_pClip->GetHandlePoint(1, false), CDoublePoint(100, 40));
    EXPECT_EQ(m_pClip->GetHandleCounter(1), 3);

    pHandles->SetCellText(0, 3, QStringLiteral("Disable"));
    apply();
    EXPECT_EQ(m_pClip->GetHandleCounter(0), -2147483647 - 1);
    pHandles->SetCellText(0, 3, QStringLiteral("Enable"));
    apply();
    EXPECT_EQ(m_pClip->GetHandleCounter(0), 0);

    TypeIntoCell(pList, 1, 0, QString());
    EXPECT_EQ(RowTexts(pList, 1), QStringList({"grip", "In Rectangle", "Top Left", "Enable"}));
    EXPECT_FALSE(ApplyEnabled());

    pList->setCurrentCell(1, 0);
    QTest::mouseClick(pHandles->GetButton(CAuthorComponentMCBase::IDC_ADD), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("spin"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(pList->rowCount(), 3);
    EXPECT_EQ(RowTexts(pList, 2), QStringList({"spin", "No Limit", "Center", "Disable"}));
    EXPECT_TRUE(ApplyEnabled());
    pHandles->ApplyToObject(m_pClip); // the page alone, without the panel's reload
    ASSERT_EQ(m_pClip->GetHandleCount(), 2);
    EXPECT_EQ(m_pClip->GetHandleCounter(0), 0);
    EXPECT_TRUE(pHandles->IsModified(m_pClip)) << "the page still shows the second row of that name";
    pHandles->SetObject(m_pClip);
    EXPECT_FALSE(pHandles->IsModified(m_pClip));
}

// Authoring stops without writing when the clip is deleted or becomes read-only, and, applying first,
// when the panel is hidden. Undo with unapplied edits warns once, then shows the restored definition.
TEST_F(AuthorComponentPanelTest, AuthoringStopsWhenTheObjectGoesAndUndoWarnsOfUnappliedEdits)
{
    CAuthorComponentPanel& panel = Open();
    panel.AuthorObject(m_pOther);
    UpdatePage()->GetEditor()->setPlainText(QStringLiteral("lost();"));
    m_pScene->RemoveChildAt(m_pScene->FindChildPosition(m_pOther));
    delete m_pOther;
    m_pOther = nullptr;
    panel.UpdateFromSelection();
    EXPECT_FALSE(panel.IsAuthoring());

    panel.AuthorObject(m_pClip);
    UpdatePage()->GetEditor()->setPlainText(QStringLiteral("kept();"));
    panel.hide();
    EXPECT_FALSE(panel.IsAuthoring());
    EXPECT_EQ(m_pClip->GetEventScript(ceUpdate), QStringLiteral("kept();"));

    panel.show();
    panel.AuthorObject(m_pClip);
    UpdatePage()->GetEditor()->setPlainText(QStringLiteral("unapplied();"));
    QStringList aWarnings;
    CatchModalTexts(aWarnings);
    m_doc.Undo();
    QApplication::processEvents();
    EXPECT_TRUE(aWarnings.join(u' ').contains(QStringLiteral("Undo/Redo will erase unapplied changes")));
    EXPECT_EQ(UpdatePage()->GetEditor()->toPlainText(), QStringLiteral("var a = 1;"));
    FindClipsAgain();
    ASSERT_NE(m_pClip, nullptr);
    EXPECT_EQ(panel.GetAuthoredObject(), m_pClip);

    m_pClip->SetReadonlyScript(true);
    panel.UpdateFromSelection();
    EXPECT_FALSE(panel.IsAuthoring());
}

// Author Selected on a selection that may not be authored says so and stays idle; on a clip it authors it.
TEST_F(AuthorComponentPanelTest, AuthorSelectedAuthorsTheSelectedClipOrSaysWhyNot)
{
    CAuthorComponentPanel& panel = Open();
    m_pScene->SelectOnlyChild(m_pClip);
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowComponentAuthoring"), 0);
    {
        CAnsweringMessages ok(IDOK);
        Click(CAuthorComponentPanel::IDC_AUTHOR_SELECTED);
        ASSERT_EQ(ok.m_aTexts.size(), 1);
        EXPECT_TRUE(ok.m_aTexts[0].startsWith(QStringLiteral("This object does not allow authoring.\n\n")));
        EXPECT_FALSE(panel.IsAuthoring());
    }
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowComponentAuthoring"), 1);
    Click(CAuthorComponentPanel::IDC_AUTHOR_SELECTED);
    EXPECT_EQ(panel.GetAuthoredObject(), m_pClip);
}

// The wizard panel authors the movie itself with seventeen pages; with "Ignore script in wizards" on,
// Apply stores the pages but runs no Update script; with it off the Update script runs.
TEST_F(AuthorComponentPanelTest, TheWizardPanelAuthorsTheMovieAndCanIgnoreItsScripts)
{
    CAuthorWizardPanel& panel = Show(m_pWizard);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Author Wizard"));
    CDocObj* pDoc = m_doc.GetDocObj();
    panel.AuthorObject(pDoc);
    QApplication::processEvents();
    ASSERT_EQ(panel.GetSheet()->count(), 17);
    EXPECT_EQ(panel.GetSheet()->tabText(2), QStringLiteral("Files"));
    EXPECT_EQ(panel.GetSheet()->tabText(6), QStringLiteral("When Idle"));
    EXPECT_EQ(panel.GetSheet()->tabText(16), QStringLiteral("Stop Button"));

    auto* pFiles = dynamic_cast<CAuthorComponentWizardFiles*>(panel.GetPages()[2]);
    ASSERT_NE(pFiles, nullptr);
    pFiles->AddRow();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("intro.png"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto* pUpdate = dynamic_cast<CAuthorComponentScript*>(panel.GetPages()[3]);
    pUpdate->GetEditor()->setPlainText(QStringLiteral("_root.frameRate = 31;"));
    const double dRate = pDoc->GetSettings().m_dFrameRate;

    QTest::mouseClick(panel.GetIgnoreScriptBox(), Qt::LeftButton);
    EXPECT_TRUE(AreWizardScriptsIgnored());
    QApplication::processEvents();
    QTest::mouseClick(panel.GetButton(CAuthorComponentPanel::IDC_APPLY), Qt::LeftButton);
    EXPECT_EQ(pDoc->GetEventScript(ceUpdate), QStringLiteral("_root.frameRate = 31;"));
    ASSERT_EQ(pDoc->GetComponentDefinition().m_aWizardFileNames.size(), 1u);
    EXPECT_EQ(pDoc->GetComponentDefinition().m_aWizardFileTypes[0], 2); // no kind chosen: an image
    EXPECT_EQ(pDoc->GetSettings().m_dFrameRate, dRate);

    QTest::mouseClick(panel.GetIgnoreScriptBox(), Qt::LeftButton);
    EXPECT_FALSE(AreWizardScriptsIgnored());
    pUpdate->GetEditor()->setPlainText(QStringLiteral("_root.frameRate = 32;"));
    QApplication::processEvents();
    QTest::mouseClick(panel.GetButton(CAuthorComponentPanel::IDC_APPLY), Qt::LeftButton);
    EXPECT_EQ(pDoc->GetSettings().m_dFrameRate, 32.0);

    // The movie's wizard files and scripts come back from the movie file.
    CBrivoDoc reopened;
    ASSERT_NE(SaveAndReopenKnob(reopened), nullptr);
    const CComponentDefinition& d = pDoc->GetComponentDefinition();
    const CComponentDefinition& r = reopened.GetDocObj()->GetComponentDefinition();
    EXPECT_EQ(r.m_aWizardFileNames, d.m_aWizardFileNames);
    EXPECT_EQ(r.m_aWizardFileTypes, d.m_aWizardFileTypes);
    EXPECT_EQ(r.m_aWizardFileExported, d.m_aWizardFileExported);
    EXPECT_EQ(reopened.GetDocObj()->GetEventScript(ceUpdate), QStringLiteral("_root.frameRate = 32;"));
}

// The parameters grid: choosing a type makes the control fit it, and the cells a type and control do
// not use are disabled.
TEST_F(AuthorComponentPanelTest, TheParameterGridFitsControlsAndCellsToTheType)
{
    Open();
    m_pPanel->AuthorObject(m_pClip);
    CAuthorComponentParameters* pPage = Parameters();
    struct SChoice
    {
        const char* pszType;
        const char* pszControlBefore;
        const char* pszControlAfter;
    };
    const SChoice kChoices[] = {
        {"Boolean", "edit", "list"},         {"Color", "edit", "color+alpha"},
        {"String", "color+alpha", "edit"},   {"Int", "spin", "spin"},
        {"Number", "spin", "edit"},          {"Documentation", "edit", "Local file"},
        {"Group", "edit", "group"},          {"File", "edit", "Other files"},
        {"Folder", "list", "Folder Picker"}, {"Boolean", "combo", "combo"},
    };
    for (const SChoice& c : kChoices)
    {
        pPage->SetCellText(0, 4, QString::fromLatin1(c.pszControlBefore));
        pPage->SetCellText(0, 3, QString::fromLatin1(c.pszType));
        EXPECT_EQ(pPage->CellText(0, 4), QString::fromLatin1(c.pszControlAfter)) << c.pszType;
    }
    struct SCell
    {
        const char* pszType;
        const char* pszControl;
        int nColumn;
        bool bDisabled;
    };
    const SCell kCells[] = {
        {"String", "edit", 5, true},       {"String", "list", 5, false}, {"Int", "edit", 5, false},
        {"Int", "edit", 6, true},          {"Int", "combo", 6, false},   {"Boolean", "list", 6, true},
        {"File", "Image Files", 6, false}, {"Group", "group", 7, true},  {"Color", "color", 7, false},
        {"Documentation", "URL", 7, true},
    };
    for (const SCell& c : kCells)
    {
        pPage->SetCellText(0, 3, QString::fromLatin1(c.pszType));
        pPage->SetCellText(0, 4, QString::fromLatin1(c.pszControl));
        EXPECT_EQ(pPage->IsCellDisabled(0, c.nColumn), c.bDisabled)
            << c.pszType << " " << c.pszControl << " " << c.nColumn;
        EXPECT_EQ(pPage->IsEditCell(0, c.nColumn),
                  !c.bDisabled && (c.nColumn != 6 || QString::fromLatin1(c.pszControl) != "combo"))
            << c.pszType << " " << c.pszControl << " " << c.nColumn;
    }
    // The control list offers only the controls of the row's type.
    pPage->SetCellText(0, 3, QStringLiteral("Color"));
    EXPECT_EQ(pPage->GetDropDownItems(0, 4), QStringList({"color+alpha", "color"}));
    // Up, Down and Delete keep every cell of a moved row and leave it current.
    QTableWidget* pList = pPage->GetListCtrl();
    const QStringList aFirst = RowTexts(pList, 0);
    pList->setCurrentCell(0, 0);
    pPage->MoveRowDown();
    EXPECT_EQ(RowTexts(pList, 1), aFirst);
    EXPECT_EQ(pList->currentRow(), 1);
    pPage->MoveRowDown();
    EXPECT_EQ(pList->currentRow(), 1);
    pPage->DeleteRow();
    EXPECT_EQ(pList->rowCount(), 1);
    EXPECT_EQ(pList->currentRow(), 0);

    // A column width the author sets is kept under the page's class and the column's title.
    pList->setColumnWidth(2, 222);
    EXPECT_EQ(Profile::GetInt(QStringLiteral("CAuthorComponentParameters"), QStringLiteral("Prompt"), 0),
              222);
    m_pPanel.reset();
    Open();
    m_pPanel->AuthorObject(m_pClip);
    EXPECT_EQ(Parameters()->GetListCtrl()->columnWidth(2), 222);
}

// Apply brings the values the component's scope holds to each parameter's new type and control.
TEST_F(AuthorComponentPanelTest, ApplyConvertsTheParameterValuesToTheirNewTypes)
{
    struct SCase
    {
        int nOldType;
        CKVValue value;
        const char* pszType;
        const char* pszControl;
        const char* pszControlParams;
        CKVValue expected;
        int nOldControl = 1;
    };
    const SCase kCases[] = {
        {ptNumber, CKVValue(3.6), "Int", "edit", "", CKVValue(4)},
        {ptNumber, CKVValue(-3.5), "Int", "edit", "", CKVValue(-4)},
        {ptNumber, CKVValue(2.4), "Int", "edit", "", CKVValue(2)},
        {ptInt, CKVValue(12), "Int", "spin", "5;10", CKVValue(10)},
        {ptInt, CKVValue(1), "Int", "spin", "5;10", CKVValue(5)},
        {ptInt, CKVValue(12), "Int", "spin", "10;5", CKVValue(10)},
        {ptInt, CKVValue(9), "Int", "spin", "7;7", CKVValue(8)},
        {ptInt, CKVValue(7), "Int", "list", "1;2;3", CKVValue(1)},
        {ptInt, CKVValue(2), "Int", "list", "1;2;3", CKVValue(2)},
        {ptColor, CKVValue(0x00FF00), "Number", "edit", "", CKVValue(0.0)},
        {ptString, CKVValue(QStringLiteral("abc")), "Color", "color+alpha", "", CKVValue(int(0xFF7ABAFFu))},
        {ptColor, CKVValue(int(0x80FF0000u)), "Color", "color", "", CKVValue(int(0xFFFF0000u))},
        {ptString, CKVValue(QStringLiteral("x")), "Boolean", "list", "", CKVValue(false)},
        {ptString, CKVValue(QStringLiteral("a\r\nb")), "String", "edit", "", CKVValue(QStringLiteral("a")),
         8},
        {ptInt, CKVValue(5), "String", "edit", "", CKVValue(QString())},
    };
    Open();
    for (const SCase& c : kCases)
    {
        CComponentDefinition& d = m_pClip->EditComponentDefinition();
        d.ClearParameters();
        d.AddParameter(QStringLiteral("p"), QString(), QString(), c.nOldType, c.nOldControl, QString(),
                       false);
        m_pClip->OnComponentDefinitionEdited();
        m_pClip->GetComponentScope().Get()->SetProperty(QStringLiteral("p"), c.value, false);
        m_pPanel->AuthorObject(m_pClip);
        CAuthorComponentParameters* pPage = Parameters();
        pPage->SetCellText(0, 3, QString::fromLatin1(c.pszType));
        pPage->SetCellText(0, 4, QString::fromLatin1(c.pszControl));
        pPage->SetCellText(0, 5, QString::fromLatin1(c.pszControlParams));
        m_pPanel->OnApply();
        const CKVValue now = m_pClip->GetComponentScope().Get()->GetPropertyValue(QStringLiteral("p"), true);
        EXPECT_EQ(now.GetType(), c.expected.GetType())
            << c.pszType << " " << c.value.ToString().toStdString();
        EXPECT_EQ(now.ToString(), c.expected.ToString())
            << c.pszType << " " << c.value.ToString().toStdString() << " -> " << now.ToString().toStdString();
        m_pPanel->OnStop();
    }

    // A renamed parameter keeps its value under the new name; a Group row stores no value.
    CComponentDefinition& d = m_pClip->EditComponentDefinition();
    d.ClearParameters();
    d.AddParameter(QStringLiteral("size"), QString(), QString(), ptInt, 1, QString(), false);
    d.AddParameter(QStringLiteral("label"), QString(), QString(), ptString, 1, QString(), false);
    m_pClip->OnComponentDefinitionEdited();
    CKVObjectBase* pScope = m_pClip->GetComponentScope().Get();
    pScope->SetProperty(QStringLiteral("label"), CKVValue(QStringLiteral("hi")), false);
    m_pPanel->AuthorObject(m_pClip);
    Parameters()->SetCellText(1, 0, QStringLiteral("caption"));
    Parameters()->SetCellText(0, 3, QStringLiteral("Group"));
    m_pPanel->OnApply();
    EXPECT_EQ(pScope->GetPropertyValue(QStringLiteral("caption"), true).ToString(), QStringLiteral("hi"));
    EXPECT_TRUE(pScope->GetPropertyValue(QStringLiteral("label"), true).IsUndefined());
    EXPECT_TRUE(pScope->GetPropertyValue(QStringLiteral("size"), true).IsUndefined());
    EXPECT_EQ(m_pClip->GetComponentDefinition().GetParameterCount(), 2);
}

// Pictures of both panels authoring, for a reviewer: written only when BZ_SCREENSHOT_DIR names a folder.
TEST_F(AuthorComponentPanelTest, PicturesOfThePanelsWhenAsked)
{
    const QString strFolder = qEnvironmentVariable("BZ_SCREENSHOT_DIR");
    if (strFolder.isEmpty())
    {
        GTEST_SKIP() << "BZ_SCREENSHOT_DIR is not set";
    }
    CAuthorComponentPanel& panel = Open();
    panel.resize(900, 300);
    panel.AuthorObject(m_pClip);
    QApplication::processEvents();
    EXPECT_TRUE(panel.grab().save(strFolder + QStringLiteral("/ui16-author-component.png")));
    panel.GetSheet()->setCurrentIndex(3);
    QApplication::processEvents();
    EXPECT_TRUE(panel.grab().save(strFolder + QStringLiteral("/ui16-author-component-script.png")));
    CAuthorWizardPanel& wizard = Show(m_pWizard);
    wizard.resize(900, 300);
    wizard.AuthorObject(m_doc.GetDocObj());
    QApplication::processEvents();
    EXPECT_TRUE(wizard.grab().save(strFolder + QStringLiteral("/ui16-author-wizard.png")));
}

// Import All reads UTF-16 after its byte-order mark, UTF-8 after its mark, and anything else as ANSI:
// the three spellings of one document give the same rows.
TEST_F(AuthorComponentPanelTest, ImportAllReadsEachTextEncoding)
{
    const QString strXml =
        QStringLiteral("<parameters><CAuthorComponentParameters name=\"speed\" "
                       "prompt=\"Vitesse \u00e9lev\u00e9e\" type=\"Number\" control=\"edit\"/>"
                       "</parameters>");
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : strXml)
    {
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    const QByteArray aFiles[] = {utf16, QByteArray("\xEF\xBB\xBF") + strXml.toUtf8(), strXml.toLatin1()};
    QTemporaryDir dir;
    CAuthorComponentPanel& panel = Open();
    for (const QByteArray& bytes : aFiles)
    {
        const QString strPath = dir.filePath(QStringLiteral("speed.xml"));
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        panel.AuthorObject(m_pOther);
        ASSERT_TRUE(panel.ImportAllFromFile(strPath));
        QTableWidget* pList = Parameters()->GetListCtrl();
        ASSERT_EQ(pList->rowCount(), 1);
        EXPECT_EQ(RowTexts(pList, 0),
                  QStringList({"speed", "", "Vitesse \u00e9lev\u00e9e", "Number", "edit", "", "", "", "No"}));
        EXPECT_TRUE(ApplyEnabled());
        CAnsweringMessages ok(IDOK);
        panel.OnDeleteAll();
        panel.OnStop();
    }
}

// While nothing is authored the pages are hidden but keep their room: in a tall panel the buttons stay
// on the top line and the wizard's check box at the bottom, while authoring and after Stop alike.
TEST_F(AuthorComponentPanelTest, TheButtonsStayOnTheTopLineOfAnIdlePanel)
{
    CAuthorComponentPanel& panel = Open();
    CAuthorWizardPanel& wizard = Show(m_pWizard);
    for (CAuthorComponentPanel* p : {&panel, static_cast<CAuthorComponentPanel*>(&wizard)})
    {
        p->resize(800, 600);
        QApplication::processEvents();
        QWidget* pDialog = p->GetButton(CAuthorComponentPanel::IDC_APPLY)->parentWidget();
        for (bool bAuthoring : {false, true, false})
        {
            p->AuthorObject(bAuthoring ? (p == &panel ? static_cast<CBrivoObj*>(m_pClip)
                                                      : static_cast<CBrivoObj*>(m_doc.GetDocObj()))
                                       : nullptr);
            QApplication::processEvents();
            for (int nId :
                 {CAuthorComponentPanel::IDC_APPLY, CAuthorComponentPanel::IDC_DELETE_ALL,
                  bAuthoring ? CAuthorComponentPanel::IDC_STOP : CAuthorComponentPanel::IDC_AUTHOR_SELECTED})
            {
                EXPECT_LT(p->GetButton(nId)->geometry().top(), 20) << nId << " " << bAuthoring;
            }
        }
        if (p == &wizard)
        {
            QCheckBox* pIgnore = wizard.GetIgnoreScriptBox();
            ASSERT_NE(pIgnore, nullptr);
            EXPECT_GT(pIgnore->mapTo(pDialog, QPoint(0, pIgnore->height())).y(), pDialog->height() - 20);
        }
    }
}

// Display parameters whose count differs from the control parameters' are warned about in the whole
// sentence; the row stays as typed.
TEST_F(AuthorComponentPanelTest, MismatchedDisplayParametersAreWarnedAboutInTheWholeSentence)
{
    CAuthorComponentPanel& panel = Open();
    panel.AuthorObject(m_pClip);
    QApplication::processEvents();
    CAuthorComponentParameters* pPage = Parameters();
    pPage->SetCellText(1, 4, QStringLiteral("list"));
    pPage->SetCellText(1, 5, QStringLiteral("a;b;c"));
    QStringList aWarnings;
    CatchModalTexts(aWarnings);
    pPage->SetCellText(1, 6, QStringLiteral("A;B"));
    QApplication::processEvents();
    EXPECT_TRUE(aWarnings.contains(QStringLiteral("You must have the same number of display parameters as "
                                                  "control parameters for this feature to work.")))
        << aWarnings.join(u'|').toStdString();
    EXPECT_EQ(pPage->CellText(1, 6), QStringLiteral("A;B"));
}
