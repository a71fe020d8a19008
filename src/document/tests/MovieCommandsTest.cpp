// The movie commands that open a dialog or a view (Object Attributes, Movie Properties, Author
// Component, Author Wizard, Goto Frame, Convert Video to FLV), reached through the application
// document's menu dispatch with the dialogs answered by the test.
#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "ProfileScope.h"
#include "RecordedMessages.h"
#include "RecordedProgress.h"
#include "TestSupport.h"
#include "app/BrivoDocCommands.h"
#include "app/DocumentDialogs.h"
#include "document/DocObj.h"
#include "model/MediaCore.h"

namespace
{
constexpr int kObjectAttributes = 33076;
constexpr int kMovieProperties = 33247;
constexpr int kAuthorComponent = 33048;
constexpr int kAuthorWizard = 35920;
constexpr int kGotoFrame = 33684;
constexpr int kConvertVideo = 33037;

// Dialogs that record what they were opened on and answer as told.
class CTestDialogs : public IDocumentDialogs
{
public:
    CTestDialogs() { m_pPrevious = SetDocumentDialogs(this); }
    ~CTestDialogs() override { SetDocumentDialogs(m_pPrevious); }
    CTestDialogs(const CTestDialogs&) = delete;
    CTestDialogs& operator=(const CTestDialogs&) = delete;

    void EditObjectAttributes(CBrivoDoc*, CBrivoObj* p) override { m_aOpenedOn.push_back(p); }
    void RunMovieProperties(CBrivoDoc*) override { ++m_nMovieProperties; }
    void AuthorObject(CBrivoDoc*, CBrivoObj* p) override { m_aAuthored.push_back(p); }
    bool ChooseGotoFrame(int nFrameCount, int nCurrentFrame, int& nFrame) override
    {
        m_nOfferedCount = nFrameCount;
        m_nOfferedCurrent = nCurrentFrame;
        nFrame = m_nFrameAnswer;
        return m_nFrameAnswer != 0;
    }
    void ShowTimelineFrame(CBrivoDoc*, int nFrame, int nReference) override
    {
        m_nShownFrame = nFrame;
        m_nShownReference = nReference;
    }
    bool ChooseVideoConversion(CMediaCore& core, QString& strOutput, double& dFrameRate) override
    {
        ++m_nConversionsOffered;
        core.m_nStreams = 3;
        strOutput = m_strOutput;
        dFrameRate = 12;
        return !m_strOutput.isEmpty();
    }

    std::vector<CBrivoObj*> m_aOpenedOn;
    std::vector<CBrivoObj*> m_aAuthored;
    int m_nMovieProperties = 0;
    int m_nFrameAnswer = 0; // 0: cancelled
    int m_nOfferedCount = -1;
    int m_nOfferedCurrent = -1;
    int m_nShownFrame = -1;
    int m_nShownReference = -1;
    int m_nConversionsOffered = 0;
    QString m_strOutput;

private:
    IDocumentDialogs* m_pPrevious = nullptr;
};

// A frame that answers the open-file prompt with one file.
class CFileFrame : public IDocumentFrame
{
public:
    CFileFrame() { m_pPrevious = SetDocumentFrame(this); }
    ~CFileFrame() override { SetDocumentFrame(m_pPrevious); }
    CFileFrame(const CFileFrame&) = delete;
    CFileFrame& operator=(const CFileFrame&) = delete;

    QStringList ChooseFilesToOpen(const QString& strTitle, const QString&, const QString&, bool, int) override
    {
        m_strTitle = strTitle;
        return m_strFile.isEmpty() ? QStringList() : QStringList{m_strFile};
    }
    void ShowPropertiesPanel(CBrivoDoc*, bool bFocus) override { m_nFocusedPanels += bFocus ? 1 : 0; }

    QString m_strFile;
    QString m_strTitle;
    int m_nFocusedPanels = 0;

private:
    IDocumentFrame* m_pPrevious = nullptr;
};

void AllowComponentAuthoring(bool b)
{
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("AllowComponentAuthoring"), b ? 1 : 0);
}
} // namespace

TEST(MovieCommands, EnablingOnEmptyNewAndSelectedMovies)
{
    CProfileScope profile;
    struct SCase
    {
        int nId;
        bool bEmpty;    // a movie without a scene
        bool bScene;    // a new movie, its scene current
        bool bClip;     // a movie clip selected
        bool bOpenClip; // that clip open on its own timeline
    };
    const SCase aCases[] = {
        {kObjectAttributes, false, false, true, true}, {kMovieProperties, true, true, true, false},
        {kAuthorComponent, false, true, true, true},   {kAuthorWizard, false, true, true, true},
        {kGotoFrame, true, true, true, true},          {kConvertVideo, true, true, true, true},
    };
    for (const bool bAllowed : {true, false})
    {
        AllowComponentAuthoring(bAllowed);
        CBrivoDoc empty;
        SClipsMovie m;
        m.pDoc->SelectOnlyChild(m.pScene);
        for (const SCase& c : aCases)
        {
            SCOPED_TRACE(testing::Message() << c.nId << (bAllowed ? " allowed" : " not allowed"));
            const bool bAuthoring = c.nId == kAuthorComponent || c.nId == kAuthorWizard;
            EXPECT_TRUE(empty.UpdateMenuCommand(c.nId).bKnown);
            EXPECT_EQ(empty.UpdateMenuCommand(c.nId).bEnabled, c.bEmpty && (bAllowed || !bAuthoring));
            m.pScene->DeselectAll(false);
            EXPECT_EQ(m.app.UpdateMenuCommand(c.nId).bEnabled, c.bScene && (bAllowed || !bAuthoring));
            m.pScene->SelectOnlyChild(m.a);
            m.a->SetExpanded(false, false);
            EXPECT_EQ(m.app.UpdateMenuCommand(c.nId).bEnabled, c.bClip && (bAllowed || !bAuthoring));
            m.a->SetExpanded(true, false);
            EXPECT_EQ(m.app.UpdateMenuCommand(c.nId).bEnabled, c.bOpenClip && (bAllowed || !bAuthoring));
        }
    }
}

TEST(MovieCommands, AttributesPropertiesAndAuthoringOpenOnTheirObjects)
{
    CProfileScope profile;
    CTestDialogs dialogs;
    CFileFrame frame;
    SClipsMovie m;
    m.pDoc->SelectOnlyChild(m.pScene);
    m.pScene->SelectOnlyChild(m.b);
    const bztest::Bytes before = SaveToBytes(m.app);

    EXPECT_TRUE(m.app.RunMenuCommand(kObjectAttributes));
    EXPECT_EQ(dialogs.m_aOpenedOn, std::vector<CBrivoObj*>{m.b});
    EXPECT_TRUE(m.app.RunMenuCommand(kMovieProperties));
    EXPECT_EQ(dialogs.m_nMovieProperties, 1);

    // Switched off in the options, the authoring commands do nothing.
    AllowComponentAuthoring(false);
    EXPECT_FALSE(m.app.RunMenuCommand(kAuthorComponent));
    EXPECT_FALSE(m.app.RunMenuCommand(kAuthorWizard));
    EXPECT_TRUE(dialogs.m_aAuthored.empty());
    AllowComponentAuthoring(true);
    EXPECT_TRUE(m.app.RunMenuCommand(kAuthorComponent));
    EXPECT_TRUE(m.app.RunMenuCommand(kAuthorWizard));
    EXPECT_EQ(dialogs.m_aAuthored, (std::vector<CBrivoObj*>{m.b, m.pDoc}));
    EXPECT_EQ(frame.m_nFocusedPanels, 2);
    // A target whose properties are locked is not authored.
    m.b->SetReadonlyProperties(true);
    EXPECT_FALSE(m.app.UpdateMenuCommand(kAuthorComponent).bEnabled);
    m.b->SetReadonlyProperties(false);
    // None of these changes the movie itself.
    EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(m.app)));
    EXPECT_FALSE(m.app.CanUndo());
}

TEST(MovieCommands, GotoFrameMovesTheCurrentFrameOfTheOpenTimeline)
{
    struct SCase
    {
        int nAnswer; // one-based, 0 cancels
        int nCurrent;
    };
    // Frame 1 is the first frame; numbers beyond either end go to the first or last frame.
    const SCase aCases[] = {{1, 0}, {5, 4}, {10, 9}, {99, 9}, {-3, 0}, {0, 6}, {INT_MIN, 0}, {INT_MAX, 9}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.nAnswer);
        CTestDialogs dialogs;
        SClipsMovie m;
        AddMove(m.a, 0, 10);
        m.pDoc->SelectOnlyChild(m.pScene);
        m.pScene->SetCurrentFrame(6, false);
        dialogs.m_nFrameAnswer = c.nAnswer;
        EXPECT_TRUE(m.app.RunMenuCommand(kGotoFrame));
        EXPECT_EQ(dialogs.m_nOfferedCount, 10);
        EXPECT_EQ(dialogs.m_nOfferedCurrent, 6);
        EXPECT_EQ(m.pScene->GetCurrentFrame(), c.nCurrent);
        if (c.nAnswer != 0)
        {
            EXPECT_EQ(dialogs.m_nShownFrame, c.nCurrent);
            EXPECT_EQ(dialogs.m_nShownReference, 6);
        }
    }
}

TEST(MovieCommands, ConvertVideoToFlvWritesTheFileAndLeavesTheMovie)
{
    QTemporaryDir dir;
    CTestDialogs dialogs;
    CFileFrame frame;
    CRecordedMessages messages;
    SClipsMovie m;
    const bztest::Bytes before = SaveToBytes(m.app);

    // Cancelled file choice: nothing.
    EXPECT_TRUE(m.app.RunMenuCommand(kConvertVideo));
    EXPECT_EQ(frame.m_strTitle, QStringLiteral("Convert Video to FLV"));
    EXPECT_EQ(dialogs.m_nConversionsOffered, 0);

    // A file the media reader cannot open: the reason, and no conversion dialog.
    const QString strBroken = dir.filePath(QStringLiteral("broken.avi"));
    {
        QFile f(strBroken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a video at all");
    }
    frame.m_strFile = strBroken;
    EXPECT_TRUE(m.app.RunMenuCommand(kConvertVideo));
    ASSERT_EQ(messages.m_aTexts.size(), size_t(1));
    EXPECT_TRUE(messages.m_aTexts[0].startsWith(QStringLiteral("Error reading file: broken.avi\n")))
        << messages.m_aTexts[0].toStdString();
    EXPECT_EQ(dialogs.m_nConversionsOffered, 0);

    // An FLV of three H.263 pictures (the video seed after its mode byte) converts into a new file.
    const QString strSource = dir.filePath(QStringLiteral("clip.flv"));
    {
        QFile seed(bztest::DataPath(QStringLiteral("fuzz/video/flv-h263")));
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        QFile f(strSource);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(seed.readAll().mid(1));
    }
    // The encoding shows its progress, from the start, and closes the window when it ends.
    frame.m_strFile = strSource;
    dialogs.m_strOutput = dir.filePath(QStringLiteral("out.flv"));
    {
        CRecordedProgress progress;
        EXPECT_TRUE(m.app.RunMenuCommand(kConvertVideo));
        EXPECT_EQ(progress.aTitles, std::vector<QString>{QStringLiteral("Encoding Video")});
        ASSERT_FALSE(progress.aFractions.empty());
        EXPECT_EQ(progress.aFractions.front(), 0.0);
        EXPECT_TRUE(std::is_sorted(progress.aFractions.begin(), progress.aFractions.end()));
        EXPECT_LT(progress.aFractions.back(), 1.0);
        EXPECT_FALSE(progress.bOpen);
        EXPECT_EQ(progress.nCloses, 1);
    }
    EXPECT_EQ(dialogs.m_nConversionsOffered, 1);
    QFile out(dialogs.m_strOutput);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.read(3), QByteArray("FLV"));
    EXPECT_EQ(messages.m_aTexts.size(), size_t(1));

    // Cancelled in the progress window: no file is left and nothing more is said.
    dialogs.m_strOutput = dir.filePath(QStringLiteral("cancelled.flv"));
    {
        CRecordedProgress progress(2, false);
        EXPECT_TRUE(m.app.RunMenuCommand(kConvertVideo));
        EXPECT_EQ(progress.aFractions.size(), size_t(2));
        EXPECT_FALSE(progress.bOpen);
    }
    EXPECT_FALSE(QFile::exists(dialogs.m_strOutput));
    EXPECT_EQ(messages.m_aTexts.size(), size_t(1));

    // An output that cannot be written: the user is told.
    dialogs.m_strOutput = dir.filePath(QStringLiteral("no/such/folder/out.flv"));
    EXPECT_TRUE(m.app.RunMenuCommand(kConvertVideo));
    ASSERT_EQ(messages.m_aTexts.size(), size_t(2));
    EXPECT_EQ(messages.m_aTexts[1], QStringLiteral("Cannot write to file '%1'").arg(dialogs.m_strOutput));

    EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(m.app)));
    EXPECT_FALSE(m.app.CanUndo());
}

// The dispatcher answers with the first row of an id: an id in two rows would hide the second.
TEST(CommandTables, EachIdHasOneRow)
{
    std::set<int> aSeen;
    for (auto pfnRows :
         {&doccommands::ClipboardCommandRows, &doccommands::GroupingCommandRows,
          &doccommands::LibraryCommandRows, &doccommands::EditingCommandRows, &doccommands::MovieCommandRows,
          &doccommands::TextFieldCommandRows, &doccommands::PasteCommandRows, &doccommands::ViewCommandRows})
    {
        for (const doccommands::SCommandRow& row : pfnRows())
        {
            EXPECT_TRUE(aSeen.insert(row.nId).second) << row.nId;
            EXPECT_TRUE(row.pfnEnabled && row.pfnRun) << row.nId;
        }
    }
}
