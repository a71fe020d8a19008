#include "DocTestSupport.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/LoadFixups.h"
#include "document/StringIds.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "media/CodecReview.h"
#include "media/MediaStreamObj.h"
#include "media/Mp3Formats.h"
#include "model/ContentList.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"

using bztest::Bytes;

namespace
{
// A movie record whose own part has the version v: the current node part with the given scenes,
// then the fields.
Bytes OldMovie(unsigned v, const std::function<void(CArchive&)>& fnFields,
               const std::vector<CBrivoObj*>& aScenes = {},
               const QString& strCreator = N(u"Brivo Zanth (2.0.0)"))
{
    return WriteBytes(
        [&](CArchive& ar)
        {
            ar << uint8_t(0) << uint8_t(28) << strCreator << N(u"old movie") << QString();
            ar << uint8_t(0) << uint32_t(1); // identity flags, expanded
            ar.WriteCount(aScenes.size());
            for (CBrivoObj* pScene : aScenes)
            {
                ar.WriteObject(pScene);
            }
            ar << int32_t(0) << int32_t(0); // selection, event scripts
            for (int i = 0; i < 18; ++i)
            {
                ar.WriteCount(0);
            }
            ar << QString() << int32_t(0) << uint64_t(1);
            ar << uint8_t(v);
            fnFields(ar);
        });
}

// The fields of a movie record of version v up to item 15 (stage, SWF options, old HTML
// parameters and the library).
void WriteStart(CArchive& ar, unsigned v, int32_t nTextDefinedAs, int32_t nShareFonts, int32_t nTextEffects)
{
    ar << 550.0 << 400.0 << 24.0;
    CColor(0xFFFFFFu, 255).Serialize(ar);
    ar << int32_t(1) << int32_t(0) << int32_t(0); // remove off-stage, an ignored int, offset for a clip
    if (v >= 22)
    {
        ar << int32_t(1); // compress
    }
    ar << int32_t(1) << int32_t(0) << nTextDefinedAs;           // loop, menu, text defined as
    ar << int32_t(4) << int32_t(1) << int32_t(2) << int32_t(5); // quality, scale, wmode, align
    if (v >= 13)
    {
        ar << int32_t(0) << N(u"http://base/"); // salign, base
    }
    ar << int32_t(1); // fullsize
    CContentList library;
    library.Serialize(ar);
    ar << nShareFonts << nTextEffects;
    if (v >= 14)
    {
        ar << int32_t(1);
    }
    if (v >= 15)
    {
        ar << int32_t(0);
    }
}

// The fields of a complete version-27 movie record.
void WriteVersion27Fields(CArchive& ar)
{
    WriteStart(ar, 27, 4, 1, 3);
    for (int i = 0; i < 8; ++i)
    {
        ar << int32_t(i == 3 ? 0x64697663 : 100); // AVI size, lock, codec, quality, key frames, rate, size
    }
    ar << int32_t(2);                             // AVI extra frames
    ar << int32_t(0) << int32_t(1) << int32_t(1); // mask off-stage, the text option, stop at end
    CMatrix3 view;
    view.SetScales(2000, 0.5);
    view.Serialize(ar);
    ar << N(u"pc") << N(u"user") << 100.0 << 80.0; // saved on, by, view size
    ar << 200.0 << int32_t(0);                     // motion-path length, an ignored int
    ar << int32_t(1) << 1.0 << 2.0 << 3.0;         // global mouse, quality reductions
}

void LoadExpectingSuccess(CBrivoDoc& app, const Bytes& bytes)
{
    bztest::CRecordingMessageService messages;
    ASSERT_NO_THROW(LoadFromBytes(app, bytes))
        << (messages.m_aMessages.empty() ? std::string() : messages.m_aMessages[0].toStdString());
}
} // namespace

TEST(CDocObjRecord, RichMovieRoundTripIsEqualInEveryField)
{
    CBrivoDoc original;
    BuildRichMovie(original.GetDocObj());
    const Bytes bytes = SaveToBytes(original);
    CBrivoDoc loaded;
    LoadFromBytes(loaded, bytes);
    CDocObj* pLoaded = loaded.GetDocObj();
    EXPECT_TRUE(MoviesEqual(original.GetDocObj(), pLoaded));
    EXPECT_TRUE(original.GetDocObj()->IsEqual(pLoaded));
    EXPECT_TRUE(pLoaded->IsLoaded());
    // The instance found its library item again.
    CBrivoObj* pScene1 = pLoaded->GetChildren().GetHead();
    CBrivoObj* pInstance = pScene1->GetChildren().GetTail();
    EXPECT_EQ(pInstance->GetLibraryItem(), pLoaded->GetContentList()->GetChildren().GetHead());

    // Saved again, then read and saved once more from the same key sequence: the same bytes.
    const uint64_t nKeys = CBrivoObj::GetKeyCounter();
    CBrivoDoc again;
    LoadFromBytes(again, SaveToBytes(loaded));
    const Bytes second = SaveToBytes(again);
    CBrivoObj::SetKeyCounter(nKeys);
    CBrivoDoc third;
    LoadFromBytes(third, SaveToBytes(loaded));
    EXPECT_TRUE(bztest::BytesEqual(second, SaveToBytes(third)));
    EXPECT_EQ(second.size(), bytes.size());
}

// A new movie read back saves the bytes it was read from: the view matrix is rebuilt from exact
// quarter turns and the HTML parameters keep their stored order.
TEST(CDocObjRecord, ANewMovieSavesAgainAsItWasRead)
{
    CBrivoDoc original;
    original.GetDocObj()->InitNewMovie();
    original.GetDocObj()->ResetScenes();
    const Bytes bytes = SaveToBytes(original);
    CBrivoDoc loaded;
    LoadFromBytes(loaded, bytes);
    EXPECT_TRUE(bztest::BytesEqual(bytes, SaveToBytes(loaded)));
}

TEST(CDocObjRecord, NewMovieHasItsDefaults)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    const CMovieSettings& s = pDoc->GetSettings();
    EXPECT_EQ(s.m_stageSize, CDoublePoint(560, 410));
    EXPECT_EQ(s.m_dFrameRate, 25.0);
    EXPECT_EQ(s.m_nSwfVersion, 7);
    EXPECT_EQ(s.m_nShareFonts, 2);
    EXPECT_EQ(s.m_nTextEffectsUse, 1);
    EXPECT_EQ(s.m_gridSpacing, CDoublePoint(20, 20));
    EXPECT_EQ(s.m_clrGrid, CColor(0x6699CCu, 255));
    EXPECT_EQ(s.m_clrGuide, CColor(0xFF804Fu, 255));
    EXPECT_TRUE(s.m_bShowGuides);
    EXPECT_FALSE(s.m_bShowGrid);
    EXPECT_EQ(s.m_dSnapTolerance, 6.0);
    EXPECT_EQ(s.m_dMotionPathHandleLength, 10.0);
    EXPECT_EQ(s.m_nPencilSmoothing, 50);
    EXPECT_EQ(s.m_nAviWidth, 560);
    EXPECT_EQ(s.m_nGifHeight, 410);
    EXPECT_EQ(s.m_nAviCodec, kFourccUncompressed);
    EXPECT_EQ(s.m_strAviCodecName, N(u"<Uncompressed>"));
    EXPECT_EQ(s.m_nSoundSampleRate, 5);
    EXPECT_EQ(s.m_nSoundCompression, 2);
    EXPECT_TRUE(s.m_bHtmlDefaultSwfFileName);
    EXPECT_EQ(pDoc->GetContentList()->GetChildCount(), 0);
    CKVObjectBase* pHtml = pDoc->GetExportSettings()->GetComponentScope().Get();
    EXPECT_EQ(pHtml->GetPropertyValue(N(u"quality"), true).ToString(), N(u"high"));
    EXPECT_EQ(pHtml->GetPropertyValue(N(u"allowscriptaccess"), true).ToString(), N(u"samedomain"));
    EXPECT_TRUE(pHtml->GetPropertyValue(N(u"loop"), true).ToBoolean());
    EXPECT_FALSE(app.IsModified());
}

TEST(CDocObjRecord, SettersKeepTheirRules)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    struct SCase
    {
        double dIn;
        double dStored;
    } rates[] = {{300, 255}, {0.5, 1}, {1, 1}, {30, 30}};
    for (const auto& c : rates)
    {
        pDoc->SetFrameRate(c.dIn);
        EXPECT_EQ(pDoc->GetFrameRate(), c.dStored) << c.dIn;
    }
    pDoc->EditSettings().m_nSwfVersion = -1;
    EXPECT_EQ(pDoc->GetSwfVersion(), 4);
    pDoc->SetSwfVersion(pDoc->GetSwfVersion());
    EXPECT_EQ(pDoc->GetSettings().m_nSwfVersion, -1); // an automatic movie stays automatic
    pDoc->SetGifColorBits(12);
    pDoc->SetGifSize(70000, 5);
    EXPECT_EQ(pDoc->GetSettings().m_nGifColorBits, 8);
    EXPECT_EQ(pDoc->GetSettings().m_nGifWidth, 65535);
    pDoc->SetPencilSmoothing(-4);
    EXPECT_EQ(pDoc->GetSettings().m_nPencilSmoothing, 0);
    // Movies that differ only in their output folders compare equal.
    CBrivoDoc other;
    other.GetDocObj()->EditSettings() = pDoc->GetSettings();
    other.GetDocObj()->EditSettings().m_astrBaseFolders[0] = N(u"elsewhere");
    EXPECT_TRUE(pDoc->IsEqual(other.GetDocObj()));
}

TEST(CDocObjRecord, OlderVersionsReadWithTheirDefaultsAndConversions)
{
    // A complete version-27 record: text choice 4 reads as 2, fonts are not swapped, the
    // motion-path length was kept in twips, the view scales are clamped, old HTML flags convert.
    const Bytes v27 = OldMovie(27, WriteVersion27Fields);
    CBrivoDoc app;
    LoadExpectingSuccess(app, v27);
    const CMovieSettings& s = app.GetDocObj()->GetSettings();
    EXPECT_EQ(s.m_nTextDefinedAs, 2);
    EXPECT_EQ(s.m_nShareFonts, 1);
    EXPECT_EQ(s.m_nTextEffectsUse, 1);
    EXPECT_EQ(s.m_nAviCodec, 0x64697663u);
    EXPECT_TRUE(s.m_strAviCodecName.isEmpty());
    EXPECT_EQ(s.m_nAviExtraFrames, 2);
    EXPECT_EQ(s.m_nGifWidth, 256);
    EXPECT_EQ(s.m_nStopAtEnd, 1);
    EXPECT_EQ(s.m_dMotionPathHandleLength, 10.0);
    EXPECT_NEAR(s.m_viewMatrix.GetScales().x, 999.99, 1e-9);
    EXPECT_NEAR(s.m_viewMatrix.GetScales().y, 999.99, 1e-9);
    EXPECT_EQ(s.m_strSavedOnComputer, N(u"pc"));
    EXPECT_EQ(s.m_dImageResolutionReduction, 3.0);
    EXPECT_EQ(s.m_nSwfVersion, -1);
    EXPECT_EQ(s.m_nSoundMp3Format, -1);
    CKVObjectBase* pHtml = app.GetDocObj()->GetExportSettings()->GetComponentScope().Get();
    EXPECT_EQ(pHtml->GetPropertyValue(N(u"quality"), true).ToString(), N(u"best"));
    EXPECT_EQ(pHtml->GetPropertyValue(N(u"scale"), true).ToString(), N(u"noborder"));
    EXPECT_EQ(pHtml->GetPropertyValue(N(u"wmode"), true).ToString(), N(u"transparent"));
    EXPECT_EQ(pHtml->GetPropertyValue(N(u"align"), true).ToString(), N(u"tl"));
    EXPECT_EQ(pHtml->GetPropertyValue(N(u"base"), true).ToString(), N(u"http://base/"));
    EXPECT_FALSE(pHtml->GetPropertyValue(N(u"menu"), true).ToBoolean());
    EXPECT_TRUE(pHtml->GetPropertyValue(N(u"fullsize"), true).ToBoolean());
    EXPECT_TRUE(pHtml->GetPropertyValue(N(u"play"), true).ToBoolean());
}

TEST(CDocObjRecord, VersionElevenSwapsFontSharing)
{
    for (int32_t nStored : {1, 2})
    {
        SCOPED_TRACE(nStored);
        const Bytes v11 = OldMovie(11,
                                   [nStored](CArchive& ar)
                                   {
                                       WriteStart(ar, 11, 1, nStored, 0);
                                       CMatrix3().Serialize(ar);
                                   });
        CBrivoDoc app;
        LoadExpectingSuccess(app, v11);
        const CMovieSettings& s = app.GetDocObj()->GetSettings();
        EXPECT_EQ(s.m_nShareFonts, 3 - nStored);
        EXPECT_EQ(s.m_nAviWidth, 320);
        EXPECT_EQ(s.m_nAllowImportTextAsText, 1);
        EXPECT_EQ(s.m_dMotionPathHandleLength, 20.0);
    }
}

TEST(CDocObjRecord, NestedRecordLeavesTheLibraryAlone)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    BuildRichMovie(pDoc);
    const Bytes nested = WriteBytes([pDoc](CArchive& ar) { pDoc->SerializeNested(ar); }, &app);
    const Bytes full = WriteBytes([pDoc](CArchive& ar) { pDoc->Serialize(ar); }, &app);
    EXPECT_LT(nested.size(), full.size());
    const int nItems = pDoc->GetContentList()->GetChildCount();
    CMemFile file(nested);
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = &app;
    pDoc->SerializeNested(ar);
    EXPECT_EQ(pDoc->GetContentList()->GetChildCount(), nItems);
}

TEST(CDocObjRecord, NewerRecordsAreRefusedWithTheirMessage)
{
    CBrivoDoc source;
    BuildRichMovie(source.GetDocObj());
    Bytes newerNode = SaveToBytes(source);
    newerNode[1] = 29; // the node schema of the movie, after the marker byte
    const Bytes newerMovie = OldMovie(77, [](CArchive&) {});
    for (const Bytes* pBytes : std::vector<const Bytes*>{&newerNode, &newerMovie})
    {
        bztest::CRecordingMessageService messages;
        CBrivoDoc target;
        EXPECT_THROW(LoadFromBytes(target, *pBytes), CUserException);
        ASSERT_EQ(messages.m_aMessages.size(), 1u);
        EXPECT_TRUE(messages.m_aMessages[0].startsWith(N(u"File \"")));
        EXPECT_TRUE(messages.m_aMessages[0].contains(N(u"was saved with Brivo")));
        EXPECT_TRUE(LoadingObjectStack().empty());
    }
}

// Where a damaged file holds the creator's build name, any bytes may stand. Only a name as builds write
// it makes a file that ends early count as one from a later build, and only such a name is shown.
TEST(CDocObjRecord, OnlyARealBuildNameTellsOfALaterBuild)
{
    const QString strGarbage = N(u"\u00FF\u00FE\u0007garbage\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF");
    struct SCase
    {
        const char* name;
        QString strCreator;
        unsigned nSchema;           // 76 ends early, 77 is newer than this build reads
        const char16_t* pszMessage; // null: no message, the file is reported as damaged by the caller
    };
    const SCase cases[] = {
        {"a later build, ending early", N(u"Brivo Zanth (9.0.0)"), 76,
         u"was saved with Brivo Zanth (9.0.0)\n"},
        {"garbage, ending early", strGarbage, 76, nullptr},
        {"a build name with a control byte", N(u"Brivo Zanth (9.\u0001)"), 76, nullptr},
        {"garbage in a newer record", strGarbage, 77, u"was saved with an unknown build of Brivo\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        bztest::CRecordingMessageService messages;
        CBrivoDoc target;
        const Bytes bytes = OldMovie(
            c.nSchema, [](CArchive&) {}, {}, c.strCreator);
        if (c.pszMessage)
        {
            EXPECT_THROW(LoadFromBytes(target, bytes), CUserException);
            ASSERT_EQ(messages.m_aMessages.size(), 1u);
            EXPECT_TRUE(messages.m_aMessages[0].contains(QString::fromUtf16(c.pszMessage)))
                << messages.m_aMessages[0].toStdString();
        }
        else
        {
            EXPECT_THROW(LoadFromBytes(target, bytes), CArchiveException);
            EXPECT_TRUE(messages.m_aMessages.empty());
        }
        EXPECT_TRUE(LoadingObjectStack().empty());
    }
}

TEST(CDocObjRecord, ChangeReportListsRenamesOnce)
{
    bztest::CRecordingMessageService messages;
    ClearRenameLog();
    AddToRenameLog(N(u"1 bad"), N(u"_1_bad"));
    AddToRenameLog(N(u"1 bad"), N(u"_1_bad"));
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->BuildChangeReport();
    const QString strReport = pDoc->GetChangeReport();
    EXPECT_EQ(strReport.count(N(u"* Renamed '1 bad' to '_1_bad'")), 1);
    EXPECT_TRUE(strReport.startsWith(N(u"This movie has been modified so that it functions correctly.\n")));
    EXPECT_TRUE(strReport.endsWith(
        N(u"\nPlease check your script to ensure that it works correctly with the renamed items "
          u"listed above.")));
    EXPECT_TRUE(GetRenameLog().empty());
    // A reserved word kept as a name: its warning, without the advice to check the script.
    AddToRenameLog(N(u"this"), QString());
    pDoc->BuildChangeReport();
    EXPECT_TRUE(pDoc->GetChangeReport().contains(N(u"WARNING: The object name 'this' is a reserved word.")));
    EXPECT_FALSE(pDoc->GetChangeReport().contains(N(u"Please check your script")));
    // Nothing to report: no report.
    pDoc->BuildChangeReport();
    EXPECT_TRUE(pDoc->GetChangeReport().isEmpty());
    LoadFixups::AddFontReplacement(N(u"Fancy"), N(u"Arial"));
    pDoc->BuildChangeReport();
    EXPECT_TRUE(pDoc->GetChangeReport().contains(N(u"\r\n* Replaced font 'Fancy' with 'Arial'\r\n")));
    pDoc->ShowChangeReport();
    ASSERT_FALSE(messages.m_aMessages.empty());
    EXPECT_TRUE(messages.m_aMessages.back().startsWith(N(u"Change Report for Untitled")));
}

// A loaded movie's sounds whose MP3 settings no encoder offers are changed when the user says so, and the
// change report names them under its audio heading; the review list is empty afterwards.
TEST(CDocObjRecord, ChangeReportListsChangedSoundSettings)
{
    class CYes : public IAudioCodecQuestion
    {
    public:
        bool AskToChangeSettings(int) override { return true; }
    } yes;
    IAudioCodecQuestion* pOld = SetAudioCodecQuestion(&yes);
    mp3formats::ClearMp3Formats();
    mp3formats::AddDriver(N(u"LAME MP3"), {{nullptr, 0, 4000, 11025, 1, 3}});
    CBrivoDoc app;
    CAudioObj sound;
    sound.SetNameRaw(N(u"music"));
    CMediaCore core;
    core.m_pOwnerObj = &sound;
    core.m_nMP3Format = 0;
    CMediaCore::CodecReview().push_back(&core);
    app.GetDocObj()->BuildChangeReport();
    const QString strReport = app.GetDocObj()->GetChangeReport();
    EXPECT_TRUE(
        strReport.contains(LoadResString(IDS_REPORT_AUDIO) +
                           N(u"* Changed Soundtrack:'music' from MP3-stereo-22.1kHz to MP3-mono-11.0kHz\n")))
        << strReport.toStdString();
    EXPECT_TRUE(CMediaCore::CodecReview().empty());
    EXPECT_EQ(app.GetDocObj()->GetSettings().m_nAudioCodecCheckState, 1);
    SetAudioCodecQuestion(pOld);
    mp3formats::ClearMp3Formats();
}

TEST(CDocObjRecord, OlderMovieWithDisallowedNamesIsReportedOnce)
{
    // An older program let scripted objects be named "1 bad" or "for"; two objects share one name.
    CBrivoObj scene;
    scene.SetNameRaw(N(u"Scene 1"));
    for (const char16_t* psz : {u"1 bad", u"for", u"1 bad", u"fine"})
    {
        auto* pNode = new CNamedTestNode;
        pNode->m_bNeedsName = false;
        pNode->SetNameRaw(N(psz));
        scene.AddChildTail(pNode);
    }
    const Bytes v27 = OldMovie(27, WriteVersion27Fields, {&scene});
    CBrivoDoc app;
    LoadExpectingSuccess(app, v27);
    CDocObj* pDoc = app.GetDocObj();
    ASSERT_EQ(pDoc->GetChildCount(), 1);
    EXPECT_EQ(ChildNames(pDoc->GetChildren().GetHead()),
              QStringList({N(u"_1_bad"), N(u"for_"), N(u"_1_bad"), N(u"fine")}));
    const QString strReport = pDoc->GetChangeReport();
    const QString strExpected = N(
        u"This movie has been modified so that it functions correctly.\n"
        u"\nThis movie uses object names that are not allowed. Please check the script where renamed "
        u"objects are referenced. The following objects have been renamed:"
        u"\r\n* Renamed '1 bad' to '_1_bad'\r\n* Renamed 'for' to 'for_'\r\n"
        u"\nPlease check your script to ensure that it works correctly with the renamed items listed above.");
    EXPECT_EQ(strReport, strExpected);
    EXPECT_TRUE(GetRenameLog().empty());
    // The same movie saved and read again needs no fix-up, so it has no report.
    const Bytes saved = SaveToBytes(app);
    CBrivoDoc again;
    LoadExpectingSuccess(again, saved);
    EXPECT_TRUE(again.GetDocObj()->GetChangeReport().isEmpty());
    EXPECT_TRUE(MoviesEqual(pDoc, again.GetDocObj()));
}
