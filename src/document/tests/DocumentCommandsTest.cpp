// The document's import, clipboard and open/close commands reached through the application document
// as the menus reach them: enabled on the right movies, and each change undone and redone byte for
// byte.
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "CommandTestSupport.h"
#include "MemoryClipboard.h"
#include "ProfileScope.h"
#include "RecordedMessages.h"
#include "app/EditClipboard.h"
#include "document/DocObj.h"
#include "document/DocumentServices.h"
#include "foundation/CachedOptions.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "media/ExternalObj.h"
#include "media/StringIds.h"
#include "model/ContentList.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"

namespace
{
// A frame that answers every file prompt with the files it was given.
class CChoosingFrame : public IDocumentFrame
{
public:
    CChoosingFrame() { m_pPrevious = SetDocumentFrame(this); }
    ~CChoosingFrame() override { SetDocumentFrame(m_pPrevious); }
    CChoosingFrame(const CChoosingFrame&) = delete;
    CChoosingFrame& operator=(const CChoosingFrame&) = delete;

    QStringList ChooseFilesToOpen(const QString& strTitle, const QString& strFilter, const QString& strStart,
                                  bool bMultiple, int nStateId) override
    {
        m_aStarts.append(strStart);
        m_aStateIds.append(nStateId);
        m_aTitles.append(strTitle);
        m_aFilters.append(strFilter);
        m_bMultiple = bMultiple;
        return m_aFiles;
    }
    void ShowPropertiesPanel(CBrivoDoc*, bool) override { ++m_nPropertiesShown; }

    QStringList m_aFiles;
    QStringList m_aStarts;
    QList<int> m_aStateIds;
    QStringList m_aTitles;
    QStringList m_aFilters;
    bool m_bMultiple = false;
    int m_nPropertiesShown = 0;

private:
    IDocumentFrame* m_pPrevious = nullptr;
};

QString Fixture(const char* pszPath)
{
    return QStringLiteral(BZ_SOURCE_DIR "/tests/data/") + QString::fromLatin1(pszPath);
}

// A movie with its scene selected, and a file named as a picture that holds none (the path is empty when
// it could not be written).
struct SDamagedPicture
{
    SDamagedPicture()
    {
        movie.pDoc->SelectOnlyChild(movie.pScene);
        QFile file(dir.filePath(QStringLiteral("bad.png")));
        if (file.open(QIODevice::WriteOnly) && file.write("not a picture") > 0)
        {
            strPath = file.fileName();
        }
    }
    SCommandMovie movie;
    QTemporaryDir dir;
    QString strPath;
};
} // namespace

// ---- Import ----

TEST(ImportCommands, EachCommandInsertsItsKindOntoTheStageOrIntoTheLibraryInOneStep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strText = dir.filePath(QStringLiteral("lines.txt"));
    {
        QFile file(strText);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("first line\nsecond line\n");
    }
    struct SCase
    {
        int nId;
        QString strFile;
        bool bToLibrary;
        const char* pszTitle;
    };
    const SCase aCases[] = {
        {33180, Fixture("images/rgb.png"), false, "Image Files"},
        {33179, Fixture("images/rgb.png"), true, "Image Files"},
        {33535, Fixture("player/clip.swf"), false, "Animation Files"},
        {33530, Fixture("player/clip.swf"), true, "Animation Files"},
        {33539, strText, false, "Text Files"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        SCommandMovie movie;
        CChoosingFrame frame;
        frame.m_aFiles = {c.strFile};
        movie.pDoc->SelectOnlyChild(movie.pScene);
        ASSERT_TRUE(movie.app.UpdateMenuCommand(c.nId).bKnown);
        ASSERT_TRUE(movie.app.UpdateMenuCommand(c.nId).bEnabled);
        const int nOnStage = movie.pScene->GetChildCount();
        const int nInLibrary = movie.pDoc->GetContentList()->GetChildCount();
        const SCommandRound r = RunCommandRound(
            movie.app, [&] { EXPECT_TRUE(movie.app.RunMenuCommand(c.nId)); },
            [&]
            {
                EXPECT_EQ(movie.pScene->GetChildCount(), nOnStage + (c.bToLibrary ? 0 : 1));
                if (c.bToLibrary)
                {
                    EXPECT_GT(movie.pDoc->GetContentList()->GetChildCount(), nInLibrary);
                }
            });
        EXPECT_TRUE(UndoRedoRestore(r));
        EXPECT_EQ(r.strDescription, QStringLiteral("Import ") + QFileInfo(c.strFile).fileName());
        ASSERT_EQ(frame.m_aTitles.size(), 1);
        EXPECT_EQ(frame.m_aTitles.front(), QString::fromLatin1(c.pszTitle));
        EXPECT_TRUE(frame.m_bMultiple);
    }
}

// Each kind of file has its own prompt state, so that each kind keeps its own folder; no start is
// given, not even a saved movie's folder, so the prompt opens where the kind's last choice was.
TEST(ImportCommands, EachKindAsksWithItsOwnPromptState)
{
    const struct
    {
        int nId;
        int nStateId;
    } aCases[] = {{33182, 41003}, {33181, 41003}, {33455, 41003}, {33184, 41002}, {33183, 41002},
                  {33180, 41004}, {33179, 41004}, {33535, 41005}, {33530, 41005}, {33537, 41006},
                  {33532, 41006}, {33539, 41007}, {33534, 41007}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nId);
        SCommandMovie movie;
        movie.app.SetPathName(QStringLiteral("/tmp/somewhere/movie.bzm"));
        CChoosingFrame frame; // chooses nothing
        movie.pDoc->SelectOnlyChild(movie.pScene);
        EXPECT_TRUE(movie.app.RunMenuCommand(c.nId));
        ASSERT_EQ(frame.m_aStateIds.size(), 1);
        EXPECT_EQ(frame.m_aStateIds.front(), c.nStateId);
        EXPECT_TRUE(frame.m_aStarts.front().isEmpty());
    }
}

TEST(ImportCommands, AreDisabledWithoutAnEditableContainerAndReportFilesThatFail)
{
    const int aIds[] = {33182, 33184, 33180, 33535, 33537, 33539, 33181,
                        33455, 33183, 33179, 33530, 33532, 33534};
    {
        CBrivoDoc empty; // a movie without a scene
        for (int nId : aIds)
        {
            EXPECT_TRUE(empty.UpdateMenuCommand(nId).bKnown);
            EXPECT_FALSE(empty.UpdateMenuCommand(nId).bEnabled) << nId;
        }
    }
    SClipsMovie m;
    m.pDoc->SelectOnlyChild(m.pScene);
    for (int nId : aIds)
    {
        EXPECT_TRUE(m.app.UpdateMenuCommand(nId).bEnabled) << nId;
    }
    // A scene whose children are read-only takes nothing in.
    m.pScene->SetReadonlyChildren(true);
    for (int nId : aIds)
    {
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled) << nId;
    }

    // A damaged picture: the user is told, nothing is inserted and no step is left.
    SDamagedPicture damaged;
    SCommandMovie& movie = damaged.movie;
    const QString& strBad = damaged.strPath;
    ASSERT_FALSE(strBad.isEmpty());
    CChoosingFrame frame;
    frame.m_aFiles = {strBad};
    CRecordedMessages messages;
    const bztest::Bytes before = SaveToBytes(movie.app);
    EXPECT_TRUE(movie.app.RunMenuCommand(33180));
    ASSERT_EQ(messages.m_aTexts.size(), 1u);
    EXPECT_EQ(messages.m_aTitles, std::vector<QString>{QStringLiteral("Insert Image")});
    EXPECT_EQ(messages.m_aTexts[0], LoadResString(IDS_FILE_NOT_SUPPORTED) + "\n" + strBad);
    EXPECT_EQ(movie.pScene->GetChildCount(), 0);
    EXPECT_FALSE(movie.app.CanUndo());
    // Cancelling the prompt inserts nothing either.
    frame.m_aFiles.clear();
    EXPECT_TRUE(movie.app.RunMenuCommand(33180));
    EXPECT_EQ(movie.pScene->GetChildCount(), 0);
    EXPECT_FALSE(movie.app.CanUndo());
    EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(movie.app)));
    EXPECT_FALSE(movie.app.IsModified());
}

// A file that is not a movie, opened into a movie, goes in as an import does; when it cannot be read the
// box titled "Insert Content" says why, a blank line above the path, and the movie stays unmarked and
// without a step, as after a cancelled or declined insert.
TEST(ImportCommands, AFileOpenedThatCannotBeReadIsReportedAndLeavesTheMovieAsItWas)
{
    SDamagedPicture damaged;
    SCommandMovie& movie = damaged.movie;
    const QString& strBad = damaged.strPath;
    ASSERT_FALSE(strBad.isEmpty());
    CRecordedMessages messages;
    const bztest::Bytes before = SaveToBytes(movie.app);
    EXPECT_FALSE(movie.app.ImportFile(strBad));
    ASSERT_EQ(messages.m_aTexts.size(), 1u);
    EXPECT_EQ(messages.m_aTitles, std::vector<QString>{QStringLiteral("Insert Content")});
    EXPECT_EQ(messages.m_aTexts[0], LoadResString(IDS_FILE_NOT_SUPPORTED) + "\n\n" + strBad);
    EXPECT_EQ(movie.pScene->GetChildCount(), 0);
    EXPECT_FALSE(movie.app.CanUndo());
    EXPECT_FALSE(movie.app.IsModified());
    EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(movie.app)));
}

// ---- Clipboard ----

TEST(ClipboardCommands, CopyPasteAndCutFollowTheSelectionAndUndoByteForByte)
{
    CMemoryClipboard clipboard;
    SCommandMovie movie;
    {
        CBrivoDoc empty;
        for (int nId : {57634, 57635, 57637, 33065})
        {
            EXPECT_FALSE(empty.UpdateMenuCommand(nId).bEnabled) << nId;
        }
    }
    CSymbolObj* pBox = movie.AddRectangle(QStringLiteral("box"), 100, 100, 500, 300);
    movie.pDoc->SelectOnlyChild(movie.pScene);
    movie.pScene->DeselectAll(false);
    // An empty clipboard: nothing to paste.
    EXPECT_FALSE(movie.app.UpdateMenuCommand(57637).bEnabled);

    movie.Select({pBox});
    ASSERT_TRUE(movie.app.UpdateMenuCommand(57634).bEnabled);
    const bztest::Bytes before = SaveToBytes(movie.app);
    ASSERT_TRUE(movie.app.RunMenuCommand(57634));
    ASSERT_TRUE(clipboard.m_pData);
    EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(movie.app))); // copying changes nothing

    ASSERT_TRUE(movie.app.UpdateMenuCommand(57637).bEnabled);
    EXPECT_TRUE(UndoRedoRestore(RunCommandRound(
        movie.app, [&] { EXPECT_TRUE(movie.app.RunMenuCommand(57637)); },
        [&] { EXPECT_EQ(movie.pScene->GetChildCount(), 2); })));

    // Paste in Place keeps the copied object where it was.
    EXPECT_TRUE(UndoRedoRestore(RunCommandRound(
        movie.app, [&] { EXPECT_TRUE(movie.app.RunMenuCommand(33065)); },
        [&]
        {
            ASSERT_EQ(movie.pScene->GetChildCount(), 3);
            CSymbolObj* pPasted = AsSymbol(movie.pDoc->GetCurrentSymbol());
            ASSERT_NE(pPasted, nullptr);
            const CDoubleRect rc = pPasted->GetBoundsInParent(0, false);
            EXPECT_NEAR(rc.GetLeft(), 100, 1);
            EXPECT_NEAR(rc.GetTop(), 100, 1);
        })));

    // Cut takes the selection away in one step and leaves it on the clipboard.
    CSymbolObj* pFirst = movie.Find(QStringLiteral("box"));
    ASSERT_NE(pFirst, nullptr);
    movie.Select({pFirst});
    clipboard.m_pData.reset();
    const int nBefore = movie.pScene->GetChildCount();
    EXPECT_TRUE(UndoRedoRestore(RunCommandRound(
        movie.app, [&] { EXPECT_TRUE(movie.app.RunMenuCommand(57635)); },
        [&] { EXPECT_EQ(movie.pScene->GetChildCount(), nBefore - 1); })));
    EXPECT_TRUE(clipboard.m_pData);
}

// ---- Opening and closing symbols ----

TEST(EditCommands, ExpandCollapseOpenAndCloseAMovieClip)
{
    constexpr int kProperties = 33066;
    constexpr int kExpand = 33054;
    constexpr int kCollapse = 33050;
    constexpr int kOpen = 33063;
    constexpr int kClose = 33049;
    {
        CBrivoDoc empty;
        for (int nId : {kProperties, kExpand, kCollapse, kOpen, kClose})
        {
            EXPECT_TRUE(empty.UpdateMenuCommand(nId).bKnown);
            EXPECT_FALSE(empty.UpdateMenuCommand(nId).bEnabled) << nId;
        }
    }
    SClipsMovie m;
    CChoosingFrame frame;
    m.a->AddRectangleShape(0, 0, 200, 200, false, false);
    m.pDoc->SelectOnlyChild(m.pScene);
    m.pScene->SelectOnlyChild(m.a);
    ASSERT_EQ(m.pDoc->GetCurrentSymbol(), m.a);

    EXPECT_TRUE(m.app.RunMenuCommand(kProperties));
    EXPECT_EQ(frame.m_nPropertiesShown, 1);

    // A movie clip expanded in place collapses again (the Close button of its page sends Collapse);
    // one opened in the layout is an open clip, which Close Movie Clip closes and Collapse leaves.
    m.a->SetExpanded(false, false);
    EXPECT_TRUE(m.app.UpdateMenuCommand(kExpand).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kCollapse).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kClose).bEnabled);
    ASSERT_TRUE(m.app.RunMenuCommand(kExpand));
    EXPECT_TRUE(m.a->IsExpanded());
    EXPECT_FALSE(m.a->IsOpen());
    EXPECT_FALSE(m.app.UpdateMenuCommand(kExpand).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kClose).bEnabled);
    ASSERT_TRUE(m.app.UpdateMenuCommand(kCollapse).bEnabled);
    ASSERT_TRUE(m.app.RunMenuCommand(kCollapse));
    EXPECT_FALSE(m.a->IsExpanded());
    ASSERT_TRUE(m.app.UpdateMenuCommand(kOpen).bEnabled);
    ASSERT_TRUE(m.app.RunMenuCommand(kOpen));
    EXPECT_TRUE(m.a->IsExpanded());
    EXPECT_TRUE(m.a->IsOpen());
    EXPECT_FALSE(m.app.UpdateMenuCommand(kExpand).bEnabled);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kCollapse).bEnabled);
    ASSERT_TRUE(m.app.UpdateMenuCommand(kClose).bEnabled);
    ASSERT_TRUE(m.app.RunMenuCommand(kClose));
    EXPECT_FALSE(m.a->IsExpanded());

    // A group collapses and expands in place.
    auto* pGroup = AddNode<CSymbolObj>(m.pScene, QStringLiteral("g"));
    pGroup->AddRectangleShape(0, 0, 100, 100, false, false);
    pGroup->SetExpanded(true, false);
    m.pScene->SelectOnlyChild(pGroup);
    ASSERT_EQ(m.pDoc->GetCurrentSymbol(), pGroup);
    ASSERT_TRUE(m.app.UpdateMenuCommand(kCollapse).bEnabled);
    ASSERT_TRUE(m.app.RunMenuCommand(kCollapse));
    EXPECT_FALSE(pGroup->IsExpanded());
    EXPECT_FALSE(m.app.UpdateMenuCommand(kCollapse).bEnabled);
    ASSERT_TRUE(m.app.RunMenuCommand(kExpand));
    EXPECT_TRUE(pGroup->IsExpanded());
}

// Edit in Place expands a movie clip where it stands even while a double click opens clips on their
// own timeline, and leaves that option as it was.
TEST(EditCommands, ExpandKeepsAClipInPlaceWhenDoubleClickOpensClips)
{
    constexpr int kExpand = 33054;
    constexpr int kClose = 33049;
    CProfileScope profile;
    ResetOptionCache();
    for (const bool bOpensClips : {false, true})
    {
        SCOPED_TRACE(bOpensClips ? "double click opens clips" : "double click expands clips");
        SetOption(OPT_OPEN_SPRITE_ON_DOUBLE_CLICK, bOpensClips ? 1 : 0);
        SClipsMovie m;
        CChoosingFrame frame;
        m.a->AddRectangleShape(0, 0, 200, 200, false, false);
        m.a->SetExpanded(false, false);
        m.pDoc->SelectOnlyChild(m.pScene);
        m.pScene->SelectOnlyChild(m.a);
        ASSERT_TRUE(m.app.RunMenuCommand(kExpand));
        EXPECT_TRUE(m.a->IsExpanded());
        EXPECT_FALSE(m.a->IsOpen());
        EXPECT_EQ(m.pDoc->GetOpenTimelineContainer(), m.pScene);
        EXPECT_FALSE(m.app.UpdateMenuCommand(kClose).bEnabled);
        EXPECT_EQ(GetOption(OPT_OPEN_SPRITE_ON_DOUBLE_CLICK), bOpensClips ? 1 : 0);
        EXPECT_EQ(Profile::GetInt(QStringLiteral("Options"), QStringLiteral("OpenSpriteOnDoubleClick"), 0),
                  bOpensClips ? 1 : 0);
    }
    ResetOptionCache();
}

// The Edit menu's Close Symbol Editor and the editor's close button put the edited symbol back.
TEST(EditCommands, CloseSymbolEditorPutsTheEditedSymbolBack)
{
    constexpr int kCloseEditor = 33583;
    constexpr int kCloseEditorButton = 33587;
    {
        CBrivoDoc empty;
        for (int nId : {kCloseEditor, kCloseEditorButton})
        {
            EXPECT_TRUE(empty.UpdateMenuCommand(nId).bKnown) << nId;
            EXPECT_FALSE(empty.UpdateMenuCommand(nId).bEnabled) << nId;
        }
    }
    for (int nId : {kCloseEditor, kCloseEditorButton})
    {
        SCOPED_TRACE(nId);
        SClipsMovie m;
        m.a->AddRectangleShape(0, 0, 200, 200, false, false);
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled);
        m.pDoc->StartDirectEditing(m.a);
        ASSERT_TRUE(m.pDoc->IsDirectEditing());
        ASSERT_TRUE(m.app.UpdateMenuCommand(nId).bEnabled);
        ASSERT_TRUE(m.app.RunMenuCommand(nId));
        EXPECT_FALSE(m.pDoc->IsDirectEditing());
        EXPECT_NE(ChildNamed(m.pScene, QStringLiteral("a")), nullptr);
        EXPECT_FALSE(m.app.UpdateMenuCommand(nId).bEnabled);
    }
    // A library movie clip opened in the editor is the open timeline there: both still close the
    // editor, and the clip goes back into the library.
    for (int nId : {kCloseEditor, kCloseEditorButton})
    {
        SCOPED_TRACE(nId);
        SClipsMovie m;
        auto* pItem = new CSpriteObj(nullptr, 0);
        pItem->SetNameRaw(QStringLiteral("Star"));
        CSymbolObj* pStar = m.pDoc->AddNewSymbolToLibrary(pItem);
        pStar->AddRectangleShape(0, 0, 200, 200, false, false);
        pStar->SetExpanded(false);
        m.a->SetLibraryItemName(QStringLiteral("Star"));
        m.pDoc->SelectOnlyChild(m.pScene);
        m.pScene->SelectOnlyChild(m.a);
        ASSERT_TRUE(m.app.RunMenuCommand(33061));
        ASSERT_TRUE(m.pDoc->IsDirectEditing());
        CBrivoObj* pOpen = m.pDoc->GetOpenTimelineContainer();
        ASSERT_NE(pOpen, nullptr);
        ASSERT_FALSE(pOpen->IsSymbolEditor());
        ASSERT_TRUE(m.app.UpdateMenuCommand(nId).bEnabled);
        ASSERT_TRUE(m.app.RunMenuCommand(nId));
        EXPECT_FALSE(m.pDoc->IsDirectEditing());
        EXPECT_NE(m.pDoc->FindSymbolLibraryItem(QStringLiteral("Star")), nullptr);
    }
}

namespace
{
// Records the change reports shown while it is installed.
struct SRecordedReports : IChangeReportWindow
{
    SRecordedReports()
        : pPrevious(SetChangeReportWindow(this))
    {
    }
    ~SRecordedReports() override { SetChangeReportWindow(pPrevious); }
    SRecordedReports(const SRecordedReports&) = delete;
    SRecordedReports& operator=(const SRecordedReports&) = delete;
    void ShowReport(const QString& strCaption, const QString& strText) override
    {
        aCaptions.append(strCaption);
        aTexts.append(strText);
    }
    IChangeReportWindow* pPrevious;
    QStringList aCaptions;
    QStringList aTexts;
};
} // namespace

// File > View Change Report shows what changed when the movie was brought up to date; without such
// changes it stays greyed.
TEST(EditCommands, ViewChangeReportShowsTheReportOfTheOpening)
{
    constexpr int kViewChangeReport = 33670;
    SRecordedReports window;
    CBrivoDoc app;
    EXPECT_TRUE(app.UpdateMenuCommand(kViewChangeReport).bKnown);
    EXPECT_FALSE(app.UpdateMenuCommand(kViewChangeReport).bEnabled);
    ClearRenameLog();
    AddToRenameLog(QStringLiteral("1 bad"), QStringLiteral("_1_bad"));
    app.GetDocObj()->BuildChangeReport();
    ASSERT_TRUE(app.UpdateMenuCommand(kViewChangeReport).bEnabled);
    ASSERT_TRUE(app.RunMenuCommand(kViewChangeReport));
    ASSERT_EQ(window.aTexts.size(), 1);
    EXPECT_TRUE(window.aTexts.front().contains(QStringLiteral("'_1_bad'")));
}

// The report shown while a movie opens names the movie, not "Untitled": here a movie whose frame script
// misses a "}", which the report says the statement editor cannot show.
TEST(EditCommands, TheReportShownOnOpeningNamesTheMovie)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath(QStringLiteral("unclosed.bzm"));
    {
        SCommandMovie movie;
        movie.pScene->SetScriptText(QStringLiteral("onFrame (1) {\nif (a) {\ntrace(\"a\");\n}\n"));
        QString strError;
        ASSERT_TRUE(movie.app.SaveDocument(strPath, &strError)) << strError.toStdString();
    }
    SRecordedReports window;
    CBrivoDoc app;
    QString strError;
    EXPECT_TRUE(app.OpenDocument(strPath, &strError)) << strError.toStdString();
    ASSERT_EQ(window.aCaptions.size(), 1);
    EXPECT_EQ(window.aCaptions.front(), QStringLiteral("Change Report for unclosed"));
}

// The example movies the program ships open clean: no report of changes or of scripts it cannot show.
TEST(EditCommands, TheExampleMoviesOpenWithoutAReport)
{
    for (const char* pszName : {"content", "effects", "hello", "media", "physics", "swf4-support"})
    {
        SCOPED_TRACE(pszName);
        SRecordedReports window;
        CBrivoDoc app;
        QString strError;
        EXPECT_TRUE(app.OpenDocument(
            QStringLiteral(BZ_SOURCE_DIR "/examples/%1.bzm").arg(QLatin1String(pszName)), &strError))
            << strError.toStdString();
        EXPECT_TRUE(window.aTexts.isEmpty()) << window.aTexts.join(u'\n').toStdString();
    }
}

// ---- Group as Shape ----

TEST(GroupingCommands, GroupAsShapeMergesTheSelectedShapesAfterTheOverlapQuestion)
{
    constexpr int kGroupAsShape = 33124;
    {
        CBrivoDoc empty;
        EXPECT_FALSE(empty.UpdateMenuCommand(kGroupAsShape).bEnabled);
    }
    SCommandMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"), 0, 0, 400, 400);
    CSymbolObj* b = movie.AddRectangle(QStringLiteral("b"), 200, 200, 600, 600);
    movie.pDoc->SelectOnlyChild(movie.pScene);
    movie.Select({a, b});
    ASSERT_TRUE(movie.app.UpdateMenuCommand(kGroupAsShape).bEnabled);
    {
        // Cancel: nothing happens and no step is left.
        CRecordedMessages cancel(IDCANCEL);
        EXPECT_TRUE(RunCommandWithUndo(
            movie.app, [&] { EXPECT_TRUE(movie.app.RunMenuCommand(kGroupAsShape)); }, QString()));
        EXPECT_EQ(cancel.m_aTexts.size(), 1u);
    }
    CRecordedMessages messages; // the default answer: No
    EXPECT_TRUE(RunCommandWithUndo(
        movie.app, [&] { EXPECT_TRUE(movie.app.RunMenuCommand(kGroupAsShape)); },
        QStringLiteral("Group selection as shape within ") + movie.pScene->GetInstanceName(),
        [&]
        {
            ASSERT_EQ(movie.pScene->GetChildCount(), 1);
            EXPECT_EQ(
                messages.m_aTexts.front(),
                QStringLiteral("Make the overlapped regions of objects with the same fill style empty?"));
        }));
}

// External media can become part of a shape, but the merge leaves it out: Group as Shape then says so and
// changes nothing, the group around it not taken apart and no step recorded. For a movie clip, alone or
// as the only object of a group, the command is not offered.
TEST(GroupingCommands, GroupAsShapeWithNothingToMergeChangesNothing)
{
    constexpr int kGroupAsShape = 33124;
    const struct
    {
        const char* pszName;
        bool bClip; // a movie clip, else external media
        bool bInGroup;
        bool bEnabled;
    } kCases[] = {
        {"external media", false, false, true},
        {"external media in a group", false, true, true},
        {"a movie clip", true, false, false},
        {"a movie clip in a group", true, true, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SCommandMovie movie;
        CSymbolObj* pObject = nullptr;
        if (c.bClip)
        {
            pObject = new CSpriteObj(movie.pScene, 0);
            pObject->AddRectangleShape(0, 0, 400, 400, false, false);
        }
        else
        {
            auto* pExternal = new CExternalObj;
            pExternal->SetSize(160, 120);
            pObject = pExternal;
        }
        movie.pScene->AddChildHead(pObject);
        movie.pDoc->SelectOnlyChild(movie.pScene);
        movie.Select({pObject});
        if (c.bInGroup)
        {
            CSymbolObj* pGroup = movie.pScene->GroupSelection();
            ASSERT_NE(pGroup, nullptr);
            movie.Select({pGroup});
        }
        EXPECT_EQ(movie.app.UpdateMenuCommand(kGroupAsShape).bEnabled, c.bEnabled);
        if (!c.bEnabled)
        {
            continue;
        }
        CRecordedMessages messages(IDNO);
        EXPECT_TRUE(RunCommandWithUndo(
            movie.app, [&] { EXPECT_TRUE(movie.app.RunMenuCommand(kGroupAsShape)); }, QString()));
        ASSERT_EQ(messages.m_aTexts.size(), 2u);
        EXPECT_TRUE(messages.m_aTexts.back().contains(QStringLiteral("were not included")));
        EXPECT_EQ(movie.pScene->GetChildCount(), 1);
    }
}

// Yes puts the edges of shapes of the same fill into one layer with that fill once, so the player
// leaves their overlap empty; No keeps each shape a layer of its own, its overlap filled.
TEST(GroupingCommands, GroupAsShapeSharesEqualStylesOnlyWhenTheOverlapsAreToBeEmpty)
{
    constexpr int kGroupAsShape = 33124;
    const struct
    {
        int nAnswer;
        size_t nLayers;
        int nFills;
    } kCases[] = {{IDYES, 1, 1}, {IDNO, 2, 1}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nAnswer);
        SCommandMovie movie;
        CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"), 0, 0, 400, 400);
        CSymbolObj* b = movie.AddRectangle(QStringLiteral("b"), 200, 200, 600, 600);
        int nSourceRecords = 0;
        for (CSymbolObj* p : {a, b})
        {
            for (const CShapeWithStyle* pLayer : dynamic_cast<CGraphicObj*>(p)->GetShapeCore().GetLayers())
            {
                nSourceRecords += pLayer->GetCount();
            }
        }
        movie.pDoc->SelectOnlyChild(movie.pScene);
        movie.Select({a, b});
        CRecordedMessages messages(c.nAnswer);
        ASSERT_TRUE(movie.app.RunMenuCommand(kGroupAsShape));
        ASSERT_EQ(movie.pScene->GetChildCount(), 1);
        auto* pMerged = dynamic_cast<CGraphicObj*>(movie.pScene->GetChildren().GetHead());
        ASSERT_NE(pMerged, nullptr);
        const auto& layers = pMerged->GetShapeCore().GetLayers();
        ASSERT_EQ(layers.size(), c.nLayers);
        int nRecords = 0;
        for (const CShapeWithStyle* pLayer : layers)
        {
            EXPECT_EQ(pLayer->GetFills().GetCount(), c.nFills);
            nRecords += pLayer->GetCount();
        }
        EXPECT_EQ(nRecords, nSourceRecords); // both outlines whole
        EXPECT_TRUE(pMerged->HitTestShape(CDoublePoint(100, 100)));
        EXPECT_EQ(pMerged->HitTestShape(CDoublePoint(300, 300)), c.nAnswer == IDNO);
    }
}

// ---- Close Shape ----

namespace
{
// Replaces the outline of a rectangle shape with an open corner of three points.
void OpenOutline(CSymbolObj* p)
{
    auto* pShape = dynamic_cast<CGraphicObj*>(p);
    ASSERT_NE(pShape, nullptr);
    CShapeWithStyle* pLayer = pShape->GetShapeCore().GetFirstLayer();
    ASSERT_NE(pLayer, nullptr);
    pLayer->RemoveAll();
    pLayer->AddMoveTo(0, 0);
    pLayer->AddEdge(QPoint(400, 0), 1, 0, 0);
    pLayer->AddEdge(QPoint(400, 400), 1, 0, 0);
    ASSERT_TRUE(pLayer->CanClose());
}

bool IsOutlineClosed(CSymbolObj* p)
{
    auto* pShape = dynamic_cast<CGraphicObj*>(p);
    return pShape && pShape->GetShapeCore().GetFirstLayer()->IsClosed();
}
} // namespace

TEST(GroupingCommands, CloseShapeClosesTheOpenOutlinesOfTheUnlockedSelectedShapes)
{
    constexpr int kCloseShape = 33211;
    {
        CBrivoDoc empty;
        EXPECT_TRUE(empty.UpdateMenuCommand(kCloseShape).bKnown);
        EXPECT_FALSE(empty.UpdateMenuCommand(kCloseShape).bEnabled);
    }
    struct SCase
    {
        const char* pName;
        bool bOpenA, bOpenB, bLockB, bSelectB;
        bool bEnabled;
        bool bClosedB; // b's outline is closed afterwards
    };
    const SCase aCases[] = {
        {"closed rectangles only", false, false, false, true, false, true},
        {"one open shape", true, false, false, false, true, true},
        {"two open shapes", true, true, false, true, true, true},
        {"the locked one is left open", true, true, true, true, true, false},
        {"only a locked open shape", false, true, true, true, false, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        SCommandMovie m;
        CSymbolObj* a = m.AddRectangle(QStringLiteral("a"), 0, 0, 400, 400);
        CSymbolObj* b = m.AddRectangle(QStringLiteral("b"), 600, 0, 1000, 400);
        if (c.bOpenA)
        {
            OpenOutline(a);
        }
        if (c.bOpenB)
        {
            OpenOutline(b);
        }
        b->SetReadonlyProperties(c.bLockB);
        // The outlines were changed behind the movie's back: reading the movie back from an undo state
        // brings what it derives from them up to date, as a movie read from a file has it.
        m.pScene->AnnounceChange(QStringLiteral("set-up"), false, 0);
        m.app.Undo();
        m.app.GetUndoStore()->Clear();
        a = m.Find(QStringLiteral("a"));
        b = m.Find(QStringLiteral("b"));
        m.pDoc->SelectOnlyChild(m.pScene);
        if (c.bSelectB)
        {
            m.Select({a, b});
        }
        else
        {
            m.Select({a});
        }
        ASSERT_EQ(m.app.UpdateMenuCommand(kCloseShape).bEnabled, c.bEnabled);
        if (!c.bEnabled)
        {
            continue;
        }
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kCloseShape)); }, QStringLiteral("Close shape"),
            [&]
            {
                EXPECT_TRUE(IsOutlineClosed(m.Find(QStringLiteral("a"))));
                EXPECT_EQ(IsOutlineClosed(m.Find(QStringLiteral("b"))), c.bClosedB);
                EXPECT_FALSE(m.app.UpdateMenuCommand(kCloseShape).bEnabled);
            }));
    }
}
