// Audio and video symbols that name a library item for their media: a link that leads back to the
// symbol itself (directly or through others) is refused when made, and one that a movie already holds
// is followed once, never round and round.
#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "SymbolSwfSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/MediaCore.h"
#include "model/timeline/SceneObj.h"

namespace
{
// A library-ready audio symbol with a quarter second of its own sound, linked to strLink (kept as it
// is while the symbol is outside a movie).
CAudioObj* NewLinkedSound(const QString& strName, const QString& strLink)
{
    std::vector<int16_t> aSamples(2756, 1000);
    auto* pItem = new CAudioObj;
    auto* pCore = new CMediaCore;
    auto* pSource = new CMediaObj;
    pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
    pCore->SetMediaObj(pSource);
    pCore->m_nCompression = CMediaCore::COMPRESSION_PCM;
    pItem->AttachMediaCore(pCore);
    pItem->SetNameRaw(strName);
    pItem->SetMediaName(strLink);
    return pItem;
}
} // namespace

TEST(MediaLinkCycle, LinksLeadingBackAreRefused)
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    auto* pA = NewLinkedSound(QStringLiteral("a"), QString());
    auto* pB = NewLinkedSound(QStringLiteral("b"), QString());
    pDoc->AddToLibrary(pA, false);
    pDoc->AddToLibrary(pB, false);
    CMediaCore* pOwnA = pA->GetMediaCore();

    pA->SetMediaName(QStringLiteral("a"));
    EXPECT_TRUE(pA->GetMediaName().isEmpty());
    EXPECT_EQ(pA->GetMediaCore(), pOwnA);

    pB->SetMediaName(QStringLiteral("a"));
    EXPECT_EQ(pB->GetMediaName(), QStringLiteral("a"));
    EXPECT_EQ(pB->GetMediaCore(), pOwnA);
    pA->SetMediaName(QStringLiteral("b")); // would close the circle
    EXPECT_TRUE(pA->GetMediaName().isEmpty());
    EXPECT_EQ(pA->GetMediaCore(), pOwnA);
}

TEST(MediaLinkCycle, CyclesAMovieHoldsResolveOnceAndExport)
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    // Made outside the movie, where links are kept unchecked: a names itself, b and c name each other.
    auto* pA = NewLinkedSound(QStringLiteral("a"), QStringLiteral("a"));
    auto* pB = NewLinkedSound(QStringLiteral("b"), QStringLiteral("c"));
    auto* pC = NewLinkedSound(QStringLiteral("c"), QStringLiteral("b"));
    const CMediaCore* pOwnA = pA->GetMediaCore();
    const CMediaCore* pOwnB = pB->GetMediaCore();
    const CMediaCore* pOwnC = pC->GetMediaCore();
    for (CAudioObj* p : {pA, pB, pC})
    {
        pDoc->AddToLibrary(p, false);
    }

    // Each keeps the media it holds.
    EXPECT_EQ(pA->GetMediaCore(), pOwnA);
    EXPECT_EQ(pB->GetMediaCore(), pOwnB);
    EXPECT_EQ(pC->GetMediaCore(), pOwnC);
    EXPECT_TRUE(pB->HasSound());

    // A placed stream following one of them gets that sound; the movie exports, saves and loads.
    CSceneObj* pScene = symswf::AddScene(pDoc, QStringLiteral("s"));
    auto* pPlaced = NewLinkedSound(QStringLiteral("placed"), QString());
    pScene->AddChildTail(pPlaced);
    pPlaced->SetMediaName(QStringLiteral("b"));
    EXPECT_EQ(pPlaced->GetMediaCore(), pOwnB);
    EXPECT_FALSE(symswf::ExportMovie(doc).isEmpty());

    const bztest::Bytes bytes = SaveToBytes(doc);
    CBrivoDoc loaded;
    LoadFromBytes(loaded, bytes);
    auto* pLoadedC =
        DynamicDowncast<CMediaStreamObj>(loaded.GetDocObj()->FindLibraryItem(QStringLiteral("c"), nullptr));
    ASSERT_NE(pLoadedC, nullptr);
    EXPECT_NE(pLoadedC->GetMediaCore(), nullptr);
    EXPECT_TRUE(pLoadedC->HasSound());
}
