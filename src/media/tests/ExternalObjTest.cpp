// The external media object: its defaults and box, its record in every schema, its URL and size
// helpers and its script properties.
#include "media/ExternalObj.h"

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"

namespace
{
// The record of schema nSchema: the symbol's record, then the fields that schema laid out.
std::vector<uint8_t> OldRecord(unsigned nSchema)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CSymbolObj symbol;
        symbol.Serialize(ar);
        ar << uint8_t(nSchema) << int32_t(0) << QStringLiteral("old.flv") << int32_t(320) << int32_t(240);
        if (nSchema >= 2)
        {
            ar << uint8_t(0); // auto-play off
        }
        if (nSchema == 3 || nSchema == 4)
        {
            ar << int32_t(1); // aspect locked
        }
        if (nSchema >= 4)
        {
            ar << uint8_t(0); // automatic scripting off
        }
    }
    return file.GetBytes();
}
} // namespace

TEST(ExternalObj, NewObjectIsABoxOf160By120)
{
    CExternalObj obj;
    EXPECT_TRUE(obj.IsExternal());
    EXPECT_EQ(obj.GetMediaKind(), 0);
    EXPECT_TRUE(obj.GetUrl().isEmpty());
    EXPECT_TRUE(obj.GetAutoPlay());
    EXPECT_TRUE(obj.GetAutomaticScript());
    EXPECT_EQ(obj.GetDisplayName(), QStringLiteral("External Media"));
    EXPECT_EQ(obj.GetTypeName(), QStringLiteral("external media"));
    const CDoubleRect r = obj.ComputeBounds(0, false);
    EXPECT_EQ(r.GetTopLeft(), CDoublePoint(-1600, -1200));
    EXPECT_EQ(r.GetBottomRight(), CDoublePoint(1600, 1200));

    struct SCase
    {
        int nKind, nWidth, nHeight;
        bool bArea;
    };
    for (const SCase& c : {SCase{0, 0, 0, false}, SCase{0, 0, 10, true}, SCase{1, 0, 0, true},
                           SCase{3, 160, 120, false}, SCase{5, 160, 120, false}, SCase{6, 160, 120, true}})
    {
        SCOPED_TRACE(testing::Message() << c.nKind << " " << c.nWidth << "x" << c.nHeight);
        obj.SetMediaKind(c.nKind);
        obj.SetSize(c.nWidth, c.nHeight);
        EXPECT_EQ(obj.HasDisplayArea(), c.bArea);
        if (!c.bArea)
        {
            EXPECT_EQ(obj.ComputeBounds(0, false).GetWidth(), 0.0);
        }
    }
}

TEST(ExternalObj, RecordsOfEverySchemaLoad)
{
    CExternalObj obj;
    obj.SetUrl(QStringLiteral("media/clip.flv"));
    obj.SetSize(320, 240);
    obj.SetAutoPlay(false);
    obj.SetAutomaticScript(false);
    obj.SetMediaKind(2);
    CExternalObj loaded;
    mediatest::LoadRecord(loaded, mediatest::StoreRecord(obj));
    EXPECT_EQ(loaded.GetUrl(), QStringLiteral("media/clip.flv"));
    EXPECT_EQ(loaded.GetWidth(), 320);
    EXPECT_EQ(loaded.GetHeight(), 240);
    EXPECT_FALSE(loaded.GetAutoPlay());
    EXPECT_FALSE(loaded.GetAutomaticScript());
    EXPECT_EQ(loaded.GetMediaKind(), 2);
    EXPECT_EQ(mediatest::StoreRecord(loaded), mediatest::StoreRecord(obj));

    for (unsigned nSchema : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(nSchema);
        CExternalObj old;
        mediatest::LoadRecord(old, OldRecord(nSchema));
        EXPECT_EQ(old.GetUrl(), QStringLiteral("old.flv"));
        EXPECT_EQ(old.GetWidth(), 320);
        EXPECT_EQ(old.GetAutoPlay(), nSchema < 2);
        EXPECT_EQ(old.GetAutomaticScript(), nSchema < 4);
        EXPECT_EQ(old.GetAspectLock(1), nSchema == 3 || nSchema == 4 ? 1 : 0);
    }
    bztest::CRecordingMessageService messages;
    CExternalObj newer;
    EXPECT_THROW(mediatest::LoadRecord(newer, OldRecord(6)), CException);
}

TEST(ExternalObj, UrlLosesTheFolderItBeginsWith)
{
    struct SCase
    {
        const char *pszUrl, *pszFolder, *pszStored;
    };
    const SCase cases[] = {
        {"/home/u/Movies/clip.flv", "/home/u/movies/", "clip.flv"},
        {"/home/u/Movies/sub/clip.flv", "/home/u/Movies/", "sub/clip.flv"},
        {"/home/u/clip.flv", "/home/u/Movies/", "/home/u/clip.flv"},
        {"/home", "/home/u/", "/home"},
        {"http://host/clip.flv", "", "http://host/clip.flv"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszUrl);
        CExternalObj obj;
        obj.SetUrlRelativeTo(QString::fromLatin1(c.pszUrl), QString::fromLatin1(c.pszFolder));
        EXPECT_EQ(obj.GetUrl(), QString::fromLatin1(c.pszStored));
    }
}

// What an exported movie plays: links into the SWF's folder tree become relative to it, so that the
// movie and its video can be copied anywhere together; what the user gave as an address of its own stands.
TEST(ExternalObj, ExportedAddressIsRelativeToTheSwfWhereItCanBe)
{
    struct SCase
    {
        const char *pszName, *pszUrl, *pszMovieFolder, *pszSwf, *pszWritten;
    };
    const SCase cases[] = {
        {"absolute, beside the SWF", "/home/u/site/clip.flv", "/home/u/movies/", "/home/u/site/a.swf",
         "clip.flv"},
        {"absolute, below the SWF", "/home/u/site/media/clip.flv", "", "/home/u/site/a.swf",
         "media/clip.flv"},
        {"absolute, outside the SWF's folder", "/srv/video/clip.flv", "/home/u/", "/home/u/a.swf",
         "/srv/video/clip.flv"},
        {"absolute, not clean", "/home/u/site/x/../clip.flv", "", "/home/u/site/a.swf", "clip.flv"},
        {"relative, SWF beside the movie", "clips/clip.flv", "/home/u/m/", "/home/u/m/a.swf",
         "clips/clip.flv"},
        {"relative, SWF in a subfolder", "clip.flv", "/home/u/m/", "/home/u/m/out/a.swf", "../clip.flv"},
        {"relative, SWF elsewhere", "v/clip.flv", "/home/u/m", "/tmp/pub/a.swf", "../../home/u/m/v/clip.flv"},
        {"relative, no movie folder", "clip.flv", "", "/tmp/a.swf", "clip.flv"},
        {"web address", "http://host/clip.flv", "/home/u/", "/home/u/a.swf", "http://host/clip.flv"},
        {"stream server", "rtmp://host/app/clip", "/home/u/", "/home/u/a.swf", "rtmp://host/app/clip"},
        {"drive letter", "C:\\Video\\clip.flv", "/home/u/", "/home/u/a.swf", "C:\\Video\\clip.flv"},
        {"no SWF file", "/home/u/clip.flv", "/home/u/", "", "/home/u/clip.flv"},
        {"empty", "", "/home/u/", "/home/u/a.swf", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(ExportedVideoAddress(QString::fromLatin1(c.pszUrl), QString::fromLatin1(c.pszMovieFolder),
                                       QString::fromLatin1(c.pszSwf)),
                  QString::fromLatin1(c.pszWritten));
    }
}

TEST(ExternalObj, DisplayedSizeFollowsThePlacementScale)
{
    CExternalObj obj;
    CMatrix3 m;
    m.SetScales(2, -0.5);
    obj.SetLocalMatrix(m);
    EXPECT_DOUBLE_EQ(obj.GetDisplayedWidth(), 320);
    EXPECT_DOUBLE_EQ(obj.GetDisplayedHeight(), 60);
    obj.SetDisplayedWidth(101);
    obj.SetDisplayedHeight(30);
    EXPECT_EQ(obj.GetWidth(), 51); // 50.5 rounded
    EXPECT_EQ(obj.GetHeight(), 60);
    m.SetScales(0, 1);
    obj.SetLocalMatrix(m);
    obj.SetDisplayedWidth(500);
    EXPECT_EQ(obj.GetWidth(), 51);
}

TEST(ExternalObj, TheBoxFollowsANewSizeOnceItWasWorkedOut)
{
    CExternalObj obj;
    EXPECT_EQ(obj.GetBounds(0, false, false).GetWidth(), 3200.0); // now cached
    obj.SetDisplayedWidth(100);
    EXPECT_EQ(obj.GetBounds(0, false, false).GetWidth(), 2000.0);
    obj.SetSize(40, 30);
    EXPECT_EQ(obj.GetBounds(0, false, false).GetHeight(), 600.0);
}

// A scale of the object (the script "resize", the Reshape panel's stretch) goes into its frame, in
// whole pixels: the placement keeps its scales, angles and origin, so the frame stays centred where
// it was. A placement collapsed on an axis has no scale to take a change from: nothing changes.
TEST(ExternalObj, AChangeOfScaleGoesIntoTheFrame)
{
    CExternalObj obj;
    CMatrix3 m;
    m.SetComponents(2000, 1000, 2, 1, 30, 120);
    obj.SetMatrix(m);
    CBrivoObj::ScaleBy(&obj, 0.5, 1.5);
    EXPECT_EQ(obj.GetWidth(), 80);
    EXPECT_EQ(obj.GetHeight(), 180);
    EXPECT_TRUE(obj.GetMatrix() == m) << "the placement stays";
    EXPECT_EQ(obj.GetBounds(0, false, false).GetWidth(), 1600.0);
    CBrivoObj::ScaleBy(&obj, 1.0 / 3, 1);
    EXPECT_EQ(obj.GetWidth(), 27); // 26.67 rounded

    m.SetScales(0, 1);
    obj.SetMatrix(m);
    CBrivoObj::ScaleBy(&obj, 2, 2);
    EXPECT_EQ(obj.GetWidth(), 27);
    EXPECT_EQ(obj.GetHeight(), 180);
}

TEST(ExternalObj, ScriptPropertiesReadAndSetTheirMembers)
{
    CExternalObj obj;
    obj.SetUrl(QStringLiteral("a.flv"));
    CKVValue v;
    ASSERT_TRUE(obj.GetProperty(QStringLiteral("url"), v, false));
    EXPECT_EQ(v.ToString(), QStringLiteral("a.flv"));
    ASSERT_TRUE(obj.GetProperty(QStringLiteral("width"), v, false));
    EXPECT_EQ(v.ToInteger(), 160);
    ASSERT_TRUE(obj.GetProperty(QStringLiteral("autoPlay"), v, false));
    EXPECT_TRUE(v.ToBoolean());

    EXPECT_TRUE(obj.SetProperty(QStringLiteral("url"), CKVValue(QStringLiteral("b.flv")), false));
    EXPECT_EQ(obj.GetUrl(), QStringLiteral("b.flv"));
    EXPECT_TRUE(obj.SetProperty(QStringLiteral("automaticScript"), CKVValue(false), false));
    EXPECT_FALSE(obj.GetAutomaticScript());
    EXPECT_TRUE(obj.GetAutoPlay());
    EXPECT_TRUE(obj.SetProperty(QStringLiteral("autoPlay"), CKVValue(0), false));
    EXPECT_FALSE(obj.GetAutoPlay());
}
