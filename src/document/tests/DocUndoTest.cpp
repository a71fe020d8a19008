#include <functional>
#include <utility>

#include <QTemporaryDir>

#include "DocTestSupport.h"
#include "document/DocumentActivityObserver.h"
#include "document/undo/StateList.h"
#include "media/cache/MediaCache.h"
#include "model/MovieSettings.h"

using bztest::Bytes;

namespace
{
struct SMovie
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pScene = AddNode(pDoc, N(u"scene"));
    CBrivoObj* a = AddNode(pScene, N(u"a"));
    CBrivoObj* b = AddNode(pScene, N(u"b"));
    SMovie() { CStateList::SetMaxUndoRedoBufferSize(0); }
    ~SMovie() { CStateList::SetMaxUndoRedoBufferSize(0); }
    CStateList* Store() { return app.GetUndoStore(); }
};

// The movie as a separate copy, for comparisons after undo and redo.
struct SSnapshot
{
    CBrivoDoc copy;
    explicit SSnapshot(CBrivoDoc& app) { LoadFromBytes(copy, SaveToBytes(app)); }
};

class CUndoWatcher : public DocumentActivityObserver
{
public:
    void OnBeforeUndoRedo(CBrivoDoc*) override { m_aEvents.append(N(u"before")); }
    void OnAfterUndoRedo(CBrivoDoc*) override { m_aEvents.append(N(u"after")); }
    QStringList m_aEvents;
};
} // namespace

TEST(CStateList, UndoAndRedoOfAnObjectChange)
{
    SMovie m;
    CUndoWatcher watcher;
    m.a->AnnounceChange(N(u"Rename for a"), false, 0);
    m.a->SetName(N(u"renamed"));
    AddNode(m.a, N(u"added"));
    EXPECT_TRUE(m.app.IsModified());
    EXPECT_EQ(m.Store()->GetUndoDescription(), N(u"Rename for a"));
    EXPECT_FALSE(m.app.CanRedo());
    m.app.Undo();
    CBrivoObj* pA = m.pScene->GetChildren().GetHead();
    EXPECT_EQ(pA->GetName(), N(u"a"));
    EXPECT_EQ(pA->GetChildCount(), 0);
    EXPECT_EQ(SelectedNamesOf(m.pScene), QStringList({N(u"a")})); // the restored object is selected
    EXPECT_FALSE(m.app.IsModified());
    EXPECT_TRUE(m.app.CanRedo());
    m.app.Redo();
    pA = m.pScene->GetChildren().GetHead();
    EXPECT_EQ(pA->GetName(), N(u"renamed"));
    EXPECT_EQ(ChildNames(pA), QStringList({N(u"added")}));
    EXPECT_EQ(watcher.m_aEvents, QStringList({N(u"before"), N(u"after"), N(u"before"), N(u"after")}));
}

// The movie is marked saved exactly when undo and redo bring back what the file holds, wherever in
// the history the save was made.
TEST(CStateList, TheMovieLooksSavedOnlyAtTheStepThatWasSaved)
{
    SMovie m;
    QTemporaryDir dir;
    const QString strPath = dir.filePath(N(u"walk.bzm"));
    const auto rename = [&m](const char16_t* pszName)
    {
        CBrivoObj* pA = m.pScene->GetChildren().GetHead();
        pA->AnnounceChange(N(u"Rename for a"), false, 0);
        pA->SetName(QString::fromUtf16(pszName));
    };
    const auto save = [&m, &strPath]
    {
        QString strError;
        ASSERT_TRUE(m.app.SaveDocument(strPath, &strError)) << strError.toStdString();
        EXPECT_FALSE(m.app.IsModified());
    };
    m.app.SetModifiedFlag(false);
    rename(u"one");
    save();
    // (step, modified afterwards): the saved step is "one".
    const std::pair<std::function<void()>, bool> aSteps[] = {
        {[&m] { m.app.Undo(); }, true},  // back to "a", which the file does not hold
        {[&m] { m.app.Redo(); }, false}, // "one" again
        {[&] { rename(u"two"); }, true}, // "two"
        {[&m] { m.app.Undo(); }, false}, // "one"
        {[&m] { m.app.Undo(); }, true},  // "a"
        {save, false},                   // "a" saved inside the undo sequence
        {[&m] { m.app.Redo(); }, true},  // "one"
        {[&m] { m.app.Redo(); }, true},  // "two"
        {[&m] { m.app.Undo(); }, true},  // "one"
        {[&m] { m.app.Undo(); }, false}, // "a", as saved
    };
    int nStep = 0;
    for (const auto& [fnStep, bModified] : aSteps)
    {
        fnStep();
        EXPECT_EQ(m.app.IsModified(), bModified) << "step " << nStep;
        ++nStep;
    }
    EXPECT_EQ(m.pScene->GetChildren().GetHead()->GetName(), N(u"a"));
}

TEST(CStateList, UndoOfAWholeMovieChangeRestoresItExactly)
{
    SMovie m;
    BuildRichMovie(m.pDoc);
    SSnapshot before(m.app);
    m.pDoc->AnnounceMovieChange(N(u"Add to Library"), false, 0);
    m.pDoc->SetFrameRate(60);
    AddNode(m.pDoc, N(u"scene 4"));
    m.pDoc->DeleteChildAt(m.pDoc->GetChildren().GetHeadPosition());
    SSnapshot after(m.app);
    m.app.Undo();
    EXPECT_TRUE(MoviesEqual(before.copy.GetDocObj(), m.pDoc));
    m.app.Redo();
    EXPECT_TRUE(MoviesEqual(after.copy.GetDocObj(), m.pDoc));
    m.app.Undo();
    EXPECT_TRUE(MoviesEqual(before.copy.GetDocObj(), m.pDoc));
}

TEST(CStateList, SingleObjectStatesKeepTheChildren)
{
    SMovie m;
    AddNode(m.a, N(u"child"));
    m.a->AnnounceChange(N(u"Bold for a"), false, 4);
    m.a->SetEventScript(ceIdle, N(u"changed"));
    AddNode(m.a, N(u"second child"));
    m.app.Undo();
    EXPECT_TRUE(m.a->GetEventScript(ceIdle).isEmpty());
    EXPECT_EQ(ChildNames(m.a), QStringList({N(u"child"), N(u"second child")}));
}

TEST(CStateList, RecordingKeepsOneStatePerChangeAndDropsUndoneStates)
{
    SMovie m;
    EXPECT_FALSE(m.app.CanUndo());
    m.a->AnnounceChange(N(u"one"), false, 0);
    m.a->AnnounceChange(N(u"again"), false, 0); // nothing changed in between
    EXPECT_EQ(m.Store()->GetCount(), 1);
    m.a->AnnounceChange(N(u"forced"), true, 0);
    EXPECT_EQ(m.Store()->GetCount(), 2);
    m.a->SetName(N(u"x"));
    // The next recording compacts the forced duplicate away.
    m.b->AnnounceChange(N(u"three"), false, 0);
    m.b->SetName(N(u"y"));
    EXPECT_EQ(m.Store()->GetCount(), 2);
    m.app.Undo(); // the present state is kept for redo
    EXPECT_EQ(m.Store()->GetCount(), 3);
    m.app.Undo();
    EXPECT_TRUE(m.app.CanRedo());
    EXPECT_FALSE(m.app.CanUndo());
    // A new change drops the undone states and the current one.
    m.b->AnnounceChange(N(u"new change"), false, 0);
    EXPECT_FALSE(m.app.CanRedo());
    EXPECT_EQ(m.Store()->GetUndoDescription(), N(u"new change"));
    EXPECT_EQ(m.Store()->GetCount(), 1);
}

TEST(CStateList, StaysWithinTheMemoryBudget)
{
    SMovie m;
    CStateList::SetMaxUndoRedoBufferSize(1);
    const QString strBig(100000, QChar(u'x')); // 200,000 bytes raw in a snapshot
    for (int i = 0; i < 12; ++i)
    {
        m.a->AnnounceChange(N(u"edit"), true, 0);
        m.a->SetEventScript(ceUpdate, strBig + QString::number(i));
    }
    EXPECT_LE(m.Store()->GetTotalBytes(), 1048576u);
    EXPECT_GE(m.Store()->GetCount(), 4);
    // A single snapshot larger than the budget clears the history.
    m.a->SetEventScript(ceUpdate, QString(600000, QChar(u'y')));
    m.a->AnnounceChange(N(u"huge"), true, 0);
    EXPECT_EQ(m.Store()->GetCount(), 0);
    EXPECT_FALSE(m.app.CanUndo());
}

TEST(CStateList, OldestStatesGoButNeverTheLastOrTheCurrent)
{
    SMovie m;
    CStateList* pStore = m.Store();
    EXPECT_FALSE(pStore->RemoveOldest());
    m.a->AnnounceChange(N(u"one"), true, 0);
    EXPECT_FALSE(pStore->RemoveOldest());
    m.a->AnnounceChange(N(u"two"), true, 0);
    m.a->SetName(N(u"z"));
    m.app.Undo(); // the current position is now the first state
    m.app.Undo();
    EXPECT_FALSE(pStore->RemoveOldest());
    m.app.Redo();
    EXPECT_TRUE(pStore->RemoveOldest());
}

TEST(CStateList, ASingleUndoStepRecordsItsFirstChangeOnly)
{
    SMovie m;
    m.app.BeginSingleUndoStep();
    m.a->AnnounceChange(N(u"first"), false, 0);
    m.a->SetName(N(u"p"));
    m.b->AnnounceChange(N(u"second"), false, 0);
    m.b->SetName(N(u"q"));
    m.app.EndSingleUndoStep();
    EXPECT_EQ(m.Store()->GetCount(), 1);
}

// An object change is undone and redone on the object at its place, wherever it stands among its
// siblings (the first, the middle, past the middle, the last).
TEST(CStateList, UndoFindsTheChangedObjectAtEveryPlaceInALongList)
{
    constexpr int kCount = 9;
    for (const int nChanged : {0, 3, 4, 5, 7, 8})
    {
        SCOPED_TRACE(nChanged);
        SMovie m;
        CBrivoObj* pScene = AddNode(m.pDoc, N(u"long scene"));
        for (int i = 0; i < kCount; ++i)
        {
            AddNode(pScene, QString::number(i));
        }
        QStringList names = ChildNames(pScene);
        CBrivoObj* p = pScene->GetChildren().GetAt(pScene->GetChildren().FindIndex(nChanged));
        pScene->SelectOnlyChild(p); // undo selects the object it brings back
        const Bytes before = SaveToBytes(m.app);
        p->AnnounceChange(N(u"Rename"), false, 0);
        p->SetName(N(u"renamed"));
        const Bytes after = SaveToBytes(m.app);
        m.app.Undo();
        EXPECT_EQ(ChildNames(pScene), names);
        EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(m.app)));
        m.app.Redo();
        names[nChanged] = N(u"renamed");
        EXPECT_EQ(ChildNames(pScene), names);
        EXPECT_TRUE(bztest::BytesEqual(after, SaveToBytes(m.app)));
    }
}

// The movie's cached media frames survive undo and redo of a change elsewhere while the movie still
// uses them; those of an owner that the undone state no longer holds go.
TEST(CStateList, CachedMediaOfTheMovieOutlivesAnUndoStep)
{
    SMovie m;
    MediaCache& cache = *m.pDoc->GetMediaCache();
    const int nMovieSound = cache.AddSoundEntry(m.pDoc)->GetSerial();
    CBrivoObj gone;
    const int nGoneSound = cache.AddSoundEntry(&gone)->GetSerial();
    m.a->AnnounceChange(N(u"Rename for a"), false, 0);
    m.a->SetName(N(u"renamed"));
    m.app.Undo();
    EXPECT_NE(cache.FindBySerial(nMovieSound), nullptr);
    EXPECT_EQ(cache.FindBySerial(nMovieSound)->GetOwner(), m.pDoc);
    EXPECT_EQ(cache.FindBySerial(nGoneSound), nullptr);
    m.app.Redo();
    EXPECT_NE(cache.FindBySerial(nMovieSound), nullptr);
    EXPECT_EQ(cache.GetCount(), 1);
}

TEST(DocumentActivityObserver, FirstNotifiedObserversAreCalledTwice)
{
    QStringList aCalls;
    class CObserver : public DocumentActivityObserver
    {
    public:
        CObserver(QStringList& a, QString str, bool bFirst)
            : m_a(a)
            , m_str(std::move(str))
            , m_bFirst(bFirst)
        {
        }
        void OnDocumentsChanged() override { m_a.append(m_str); }
        bool IsNotifiedFirst() const override { return m_bFirst; }
        QStringList& m_a;
        QString m_str;
        bool m_bFirst;
    };
    CObserver a(aCalls, N(u"A"), true);
    CObserver b(aCalls, N(u"B"), false);
    CObserver c(aCalls, N(u"C"), false);
    NotifyDocumentsChanged();
    EXPECT_EQ(aCalls, QStringList({N(u"A"), N(u"C"), N(u"B"), N(u"A")}));
    aCalls.clear();
    NotifyDocumentClose(nullptr); // the base close calls OnDocumentsChanged
    EXPECT_EQ(aCalls, QStringList({N(u"A"), N(u"C"), N(u"B"), N(u"A")}));
    aCalls.clear();
    {
        DocumentActivitySuspender outer;
        DocumentActivitySuspender inner;
        NotifyDocumentsChanged();
        NotifyModifiedChanged(nullptr, true);
        NotifyDocumentClose(nullptr); // not held back
    }
    EXPECT_EQ(aCalls, QStringList({N(u"A"), N(u"C"), N(u"B"), N(u"A")}));
}

TEST(DocumentActivityObserver, SuspensionSendsOneChangeWhenTheOpenDocumentsChanged)
{
    static std::vector<SOpenDocument> s_aOpen;
    s_aOpen = {{nullptr, false}};
    SetOpenDocumentsProvider([]() { return s_aOpen; });
    int nChanges = 0;
    class CCounter : public DocumentActivityObserver
    {
    public:
        explicit CCounter(int& n)
            : m_n(n)
        {
        }
        void OnDocumentsChanged() override { ++m_n; }
        int& m_n;
    } counter(nChanges);
    {
        DocumentActivitySuspender scope;
    }
    EXPECT_EQ(nChanges, 0);
    {
        DocumentActivitySuspender scope;
        s_aOpen[0].bModified = true;
    }
    EXPECT_EQ(nChanges, 1);
    SetOpenDocumentsProvider(nullptr);
}
