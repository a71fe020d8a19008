// Movies whose groups nest deeply: a file deeper than the archive reads is refused with a message that
// says so, and one just within it loads, saves, generates and closes. Every walk of a movie recurses
// once per level, so these run on the main thread's own stack under the address sanitizer.
#include <algorithm>
#include <functional>

#include <QTemporaryDir>

#include "DocTestSupport.h"
#include "SymbolSwfSupport.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "model/timeline/SceneObj.h"

using bztest::Bytes;

// A node that writes and reads nothing of its own: it marks the spot inside a saved group where the
// nested levels go, so that the test can repeat one group's record around it instead of writing a
// deep movie through the very recursion it checks.
class CDeepMarkerObj : public CSymbolObj
{
    DECLARE_SERIAL(CDeepMarkerObj)
public:
    void Serialize(CArchive&) override {}
};
IMPLEMENT_SERIAL(CDeepMarkerObj, CSymbolObj, VERSIONABLE_SCHEMA | 1)

namespace
{
// The offset of the first occurrence; the tests below check that each piece is found.
size_t Find(const Bytes& hay, const Bytes& needle)
{
    const auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
    EXPECT_NE(it, hay.end());
    return static_cast<size_t>(it - hay.begin());
}

Bytes NameBytes(const QString& strName)
{
    return WriteBytes([&](CArchive& ar) { ar << strName; });
}

Bytes Repeat(const Bytes& piece, int nTimes)
{
    Bytes out;
    out.reserve(piece.size() * static_cast<size_t>(nTimes));
    for (int i = 0; i < nTimes; ++i)
    {
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

// A saved movie whose scene holds the groups "First", "Group" and "Last", with nLevels groups nested
// one in another from "Group" down to a marker. The record of "Group" is cut where its child starts
// and where its own fields resume, and the two parts are repeated around the marker. "First" is
// written before, so every repeated group refers back to the class record that "First" carried.
Bytes NestedGroupsMovie(int nLevels)
{
    CBrivoDoc app;
    auto* pScene = symswf::AddScene(app.GetDocObj(), N(u"Scene 1"));
    AddNode<CSymbolObj>(pScene, N(u"First"));
    auto* pGroup = AddNode<CSymbolObj>(pScene, N(u"Group"));
    AddNode<CDeepMarkerObj>(pGroup, N(u"Marker"));
    AddNode<CSymbolObj>(pScene, N(u"Last"));
    const Bytes saved = SaveToBytes(app);

    // An object's record starts with its class tag (two bytes) and the node's schema byte; its name
    // follows. The marker's record is its new-class record alone: tag, schema word, name length, name.
    const Bytes marker = {'C', 'D', 'e', 'e', 'p', 'M', 'a', 'r', 'k', 'e', 'r', 'O', 'b', 'j'};
    const size_t nGroup = Find(saved, NameBytes(N(u"Group"))) - 3;
    const size_t nMarker = Find(saved, marker) - 6;
    const size_t nMarkerEnd = nMarker + 6 + marker.size();
    const size_t nLast = Find(saved, NameBytes(N(u"Last"))) - 3;
    EXPECT_TRUE(saved[nGroup + 1] & 0x80) << "a group's class record should refer back";
    EXPECT_EQ(saved[nMarker], 0xFF);
    EXPECT_LT(nMarkerEnd, nLast);

    const Bytes head(saved.begin(), saved.begin() + static_cast<ptrdiff_t>(nGroup));
    const Bytes open(saved.begin() + static_cast<ptrdiff_t>(nGroup),
                     saved.begin() + static_cast<ptrdiff_t>(nMarker));
    const Bytes inner(saved.begin() + static_cast<ptrdiff_t>(nMarker),
                      saved.begin() + static_cast<ptrdiff_t>(nMarkerEnd));
    const Bytes close(saved.begin() + static_cast<ptrdiff_t>(nMarkerEnd),
                      saved.begin() + static_cast<ptrdiff_t>(nLast));
    const Bytes tail(saved.begin() + static_cast<ptrdiff_t>(nLast), saved.end());
    Bytes out = head;
    for (const Bytes& part : {Repeat(open, nLevels), inner, Repeat(close, nLevels), tail})
    {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

int CountNestedGroups(CBrivoObj* pGroup)
{
    int n = 0;
    for (CBrivoObj* p = pGroup; p && !DynamicDowncast<CDeepMarkerObj>(p); p = p->GetChildren().GetHead())
    {
        ++n;
    }
    return n;
}

CBrivoObj* FindChild(CBrivoObj* pParent, const QString& strName)
{
    for (POSITION pos = pParent->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = pParent->GetChildren().GetNext(pos);
        if (p->GetName() == strName)
        {
            return p;
        }
    }
    return nullptr;
}
} // namespace

TEST(CDeepMovie, OneLevelGivesBackTheSavedMovie)
{
    // The cutting above is only sound when one level rebuilds the movie it was cut from.
    CBrivoDoc app;
    LoadFromBytes(app, NestedGroupsMovie(1));
    CBrivoObj* pScene = app.GetDocObj()->GetChildren().GetHead();
    ASSERT_TRUE(pScene);
    EXPECT_EQ(ChildNames(pScene), QStringList({N(u"First"), N(u"Group"), N(u"Last")}));
    EXPECT_EQ(CountNestedGroups(FindChild(pScene, N(u"Group"))), 1);
}

TEST(CDeepMovie, AHundredThousandNestedGroupsAreRefusedWithAClearMessage)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(N(u"deep.bzm"));
    {
        const Bytes bytes = NestedGroupsMovie(100000);
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    bztest::CRecordingMessageService messages;
    CBrivoDoc app;
    CDocObj* pBefore = app.GetDocObj();
    QString strError;
    EXPECT_FALSE(app.OpenDocument(strPath, &strError));
    EXPECT_TRUE(strError.contains(N(u"more than %1 levels deep").arg(CArchive::nMaxObjectDepth)))
        << strError.toStdString();
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(messages.m_aMessages[0], strError);
    EXPECT_EQ(app.GetDocObj(), pBefore);
    EXPECT_TRUE(LoadingObjectStack().empty());
}

TEST(CDeepMovie, AMovieJustWithinTheLimitLoadsSavesExportsAndCloses)
{
    // The movie, its scene, the groups and the marker each take one level of the archive.
    const int nLevels = CArchive::nMaxObjectDepth - 2;
    const Bytes bytes = NestedGroupsMovie(nLevels);
    {
        CBrivoDoc app;
        LoadFromBytes(app, bytes);
        CBrivoObj* pScene = app.GetDocObj()->GetChildren().GetHead();
        ASSERT_TRUE(pScene);
        EXPECT_EQ(CountNestedGroups(FindChild(pScene, N(u"Group"))), nLevels);
        const Bytes saved = SaveToBytes(app);
        CBrivoDoc again;
        LoadFromBytes(again, saved);
        EXPECT_EQ(CountNestedGroups(FindChild(again.GetDocObj()->GetChildren().GetHead(), N(u"Group"))),
                  nLevels);
        EXPECT_FALSE(symswf::ExportMovie(app).isEmpty());
    }
    bztest::CRecordingMessageService messages;
    CBrivoDoc app;
    EXPECT_THROW(LoadFromBytes(app, NestedGroupsMovie(nLevels + 1)), CArchiveException);
    EXPECT_TRUE(LoadingObjectStack().empty());
    CBrivoObj::FlushPendingDeletes();
}

TEST(CDeepMovie, AMovieNestedTooDeeplyByEditingIsNotSavedAsAFileThatCannotBeOpened)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(N(u"deep.bzm"));
    bztest::CRecordingMessageService messages;
    CBrivoDoc app;
    CBrivoObj* pParent = symswf::AddScene(app.GetDocObj(), N(u"Scene 1"));
    for (int i = 0; i < CArchive::nMaxObjectDepth; ++i)
    {
        pParent = AddNode<CSymbolObj>(pParent, N(u"Group"));
    }
    QString strError;
    EXPECT_FALSE(app.SaveDocument(strPath, &strError));
    EXPECT_TRUE(strError.contains(N(u"more than %1 levels deep").arg(CArchive::nMaxObjectDepth)))
        << strError.toStdString();
    EXPECT_FALSE(QFile::exists(strPath));
}
