// Copy and paste through the program's clipboard records: objects keep their names (made unique in
// the target) and their library links between movies; a record of another build is refused; pictures
// and text from other programs become a bitmap shape and a text.
#include <functional>

#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "document/LibraryMedia.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "document/import/PasteInstance.h"
#include "document/undo/StateList.h"
#include "images/BitsCore.h"
#include "media/MediaContentObj.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/ContentList.h"
#include "model/MediaCore.h"
#include "model/timeline/SceneObj.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/SolidColor.h"
#include "text/TextObj.h"

namespace
{
using SMovie = STestMovie;

// A group holding one named empty group, so that two groups are told apart by that name.
CSymbolObj* NewGroup(const QString& strName, const QString& strChild)
{
    auto* p = new CSymbolObj;
    p->SetNameRaw(strName);
    AddNode<CSymbolObj>(p, strChild);
    return p;
}

// Movie A holds a library symbol "Star" and an instance of it named "star1", selected.
CSymbolObj* AddLinkedInstance(SMovie& m)
{
    m.pDoc->AddToLibrary(NewGroup(QStringLiteral("Star"), QStringLiteral("point")), false);
    CSymbolObj* pInstance = NewGroup(QStringLiteral("star1"), QStringLiteral("point"));
    m.pScene->AddChildTail(pInstance);
    pInstance->SetLibraryItemName(QStringLiteral("Star"));
    m.pScene->SelectOnlyChild(pInstance);
    return pInstance;
}

// A sound whose samples all have the level.
MediaHandle NewSoundMedia(int16_t nLevel)
{
    std::vector<int16_t> aSamples(2756, nLevel);
    auto* pSource = new CMediaObj;
    pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
    MediaHandle hMedia(new CMediaCore);
    hMedia->SetMediaObj(pSource);
    return hMedia;
}

// Movie A gets a library media item "beep" and a sound "sound1" linked to it; the sound is copied.
std::unique_ptr<QMimeData> CopyLinkedSound(SMovie& a)
{
    AddMediaFromHandle(*a.pDoc, NewSoundMedia(1000), QStringLiteral("beep"), false);
    auto* pSound = AddNode<CAudioObj>(a.pScene, QStringLiteral("sound1"));
    pSound->SetMediaName(QStringLiteral("beep"));
    EXPECT_EQ(pSound->GetMediaName(), QStringLiteral("beep"));
    a.pScene->SelectOnlyChild(pSound);
    return std::unique_ptr<QMimeData>(a.pDoc->CreateSelectionMimeData());
}
} // namespace

TEST(ClipboardRecord, ObjectsKeepTheirNamesAndLibraryLinksBetweenMovies)
{
    SMovie a, b;
    CSymbolObj* pInstance = AddLinkedInstance(a);
    ASSERT_EQ(a.pDoc->GetSelectionContext(), IDS_CLIPBOARD_OBJECT);
    std::unique_ptr<QMimeData> pData(a.pDoc->CreateSelectionMimeData());
    ASSERT_TRUE(pData);
    EXPECT_TRUE(pData->hasFormat(QStringLiteral("application/x-brivo.object")));
    // The copy leaves the source linked as it was.
    EXPECT_EQ(pInstance->GetLibraryItemName(), QStringLiteral("Star"));

    // Into a movie without the symbol: its library gains it and the pasted object links to it.
    ASSERT_TRUE(b.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
    ASSERT_EQ(ChildNames(b.pScene), QStringList{QStringLiteral("star1")});
    CBrivoObj* pPasted = b.pScene->GetChildren().GetHead();
    EXPECT_EQ(pPasted->GetLibraryItemName(), QStringLiteral("Star"));
    EXPECT_EQ(ChildNames(b.pDoc->GetContentList()), QStringList{QStringLiteral("Star")});
    EXPECT_EQ(SelectedNamesOf(b.pScene), QStringList{QStringLiteral("star1")});

    // Pasted again, the name is taken: "_Copy", then "_Copy_2"; the library's equal item is linked.
    ASSERT_TRUE(b.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
    ASSERT_TRUE(b.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
    EXPECT_EQ(ChildNames(b.pScene), (QStringList{"star1_Copy_2", "star1_Copy", "star1"}));
    EXPECT_EQ(ChildNames(b.pDoc->GetContentList()), QStringList{QStringLiteral("Star")});
    for (POSITION p = b.pScene->GetChildren().GetHeadPosition(); p;)
    {
        EXPECT_EQ(b.pScene->GetChildren().GetNext(p)->GetLibraryItemName(), QStringLiteral("Star"));
    }

    // Back into the first movie, whose symbol of that name is the same: linked to it, nothing added.
    ASSERT_TRUE(a.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
    EXPECT_EQ(ChildNames(a.pScene), (QStringList{"star1_Copy", "star1"}));
    EXPECT_EQ(a.pScene->GetChildren().GetHead()->GetLibraryItemName(), QStringLiteral("Star"));
    EXPECT_EQ(ChildNames(a.pDoc->GetContentList()), QStringList{QStringLiteral("Star")});
}

// A sound linked to a library media item keeps its link when pasted: the item comes along into a movie
// that lacks it, and an equal item already there is shared.
TEST(ClipboardRecord, ASoundLinkedToLibraryMediaStaysLinkedBetweenMovies)
{
    SMovie a, b;
    std::unique_ptr<QMimeData> pData = CopyLinkedSound(a);
    ASSERT_TRUE(pData);

    auto check = [](SMovie& m, int nPasted)
    {
        ASSERT_EQ(m.pDoc->GetContentList()->GetChildCount(), 1);
        auto* pItem =
            dynamic_cast<CMediaContentObj*>(m.pDoc->FindLibraryItem(QStringLiteral("beep"), nullptr));
        ASSERT_NE(pItem, nullptr);
        ASSERT_EQ(m.pScene->GetChildCount(), nPasted);
        auto* pPasted = dynamic_cast<CAudioObj*>(m.pScene->GetChildren().GetHead());
        ASSERT_NE(pPasted, nullptr);
        EXPECT_EQ(pPasted->GetMediaName(), QStringLiteral("beep"));
        EXPECT_EQ(pPasted->GetMediaHandle().Get(), pItem->GetMediaCore());
    };
    ASSERT_TRUE(b.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
    check(b, 1);
    ASSERT_TRUE(b.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
    check(b, 2);
    ASSERT_TRUE(a.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
    check(a, 2);
}

TEST(ClipboardRecord, ARecordOfAnotherBuildOrADamagedOneIsRefused)
{
    SMovie a, b;
    AddLinkedInstance(a);
    const QString strType = ClipboardMimeType(IDS_CLIPBOARD_OBJECT);
    const QByteArray record = a.pDoc->WriteSelectionForClipboard(IDS_CLIPBOARD_OBJECT);
    ASSERT_FALSE(record.isEmpty());

    QByteArray otherBuild = record;
    // The build name the record starts with is UTF-16: the version follows "(".
    const int nAt = int(otherBuild.indexOf(QByteArray("(\0", 2)));
    ASSERT_GT(nAt, 0);
    otherBuild[nAt + 2] = otherBuild[nAt + 2] == '9' ? '8' : '9';
    struct SCase
    {
        const char* pszName;
        QByteArray bytes;
    };
    const SCase cases[] = {
        {"another build", otherBuild},
        {"cut short", record.left(record.size() - 7)},
        {"empty", QByteArray()},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        QMimeData data;
        data.setData(strType, c.bytes);
        EXPECT_FALSE(b.pDoc->PasteFromMimeData(data, nullptr, 2, true));
        EXPECT_EQ(b.pScene->GetChildCount(), 0);
        EXPECT_EQ(b.pDoc->GetContentList()->GetChildCount(), 0);
    }
}

TEST(ClipboardRecord, CopyAddsTheScriptTextAndPicturesAndTextOfOtherProgramsArePasted)
{
    SMovie a;
    CSymbolObj* pInstance = AddLinkedInstance(a);
    pInstance->SetScriptText(QStringLiteral("onFrame (1) {\n    stop();\n}"));
    std::unique_ptr<QMimeData> pData(a.pDoc->CreateSelectionMimeData());
    ASSERT_TRUE(pData);
    EXPECT_TRUE(pData->text().contains(QStringLiteral("stop();\r\n}")));

    SMovie b;
    QMimeData picture;
    QImage image(8, 5, QImage::Format_ARGB32);
    image.fill(0xFF336699);
    picture.setImageData(image);
    ASSERT_TRUE(b.pDoc->PasteFromMimeData(picture, nullptr, 2, true));
    auto* pShape = DynamicDowncast<CGraphicObj>(b.pScene->GetChildren().GetHead());
    ASSERT_TRUE(pShape);
    EXPECT_TRUE(pShape->GetShapeCore().HasBitmapFill());

    QMimeData text;
    text.setText(QStringLiteral("Hello"));
    ASSERT_TRUE(b.pDoc->PasteFromMimeData(text, nullptr, 2, true));
    auto* pText = DynamicDowncast<CTextObj>(b.pScene->GetChildren().GetHead());
    ASSERT_TRUE(pText);
    EXPECT_EQ(pText->GetText(), QStringLiteral("Hello"));

    // A picture of the selection as the movie shows it.
    BitmapHandle bitmap(new CBitsJPEG(b.pDoc));
    QImage red(10, 6, QImage::Format_ARGB32);
    red.fill(0xFFFF0000);
    bitmap->SetImage(red);
    ASSERT_TRUE(b.pDoc->PlaceImageAsShape(bitmap, QStringLiteral("red")));
    std::unique_ptr<QMimeData> pPicture(b.pDoc->CreateSelectionMimeData());
    ASSERT_TRUE(pPicture);
    ASSERT_TRUE(pPicture->hasImage());
    const QImage copied = qvariant_cast<QImage>(pPicture->imageData());
    EXPECT_EQ(copied.size(), QSize(10, 6));
    EXPECT_EQ(copied.pixel(5, 3), 0xFFFF0000u);

    // Records of the program come first: objects and text together paste the objects only.
    pData->setText(QStringLiteral("ignored"));
    const int nBefore = b.pScene->GetChildCount();
    ASSERT_TRUE(b.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
    EXPECT_EQ(b.pScene->GetChildCount(), nBefore + 1);
    EXPECT_FALSE(DynamicDowncast<CTextObj>(b.pScene->GetChildren().GetHead()));
}

namespace
{
// Answers every question with one choice and counts the questions.
class CInstanceAnswer : public IPasteInstanceChooser
{
public:
    CInstanceAnswer(bool bCancel, SPasteInstanceChoice choice)
        : m_bCancel(bCancel)
        , m_choice(std::move(choice))
    {
        m_pPrevious = SetPasteInstanceChooser(this);
    }
    ~CInstanceAnswer() override { SetPasteInstanceChooser(m_pPrevious); }
    CInstanceAnswer(const CInstanceAnswer&) = delete;
    CInstanceAnswer& operator=(const CInstanceAnswer&) = delete;

    bool Choose(CDocObj&, const QString& strItemName, SPasteInstanceChoice& choice) override
    {
        m_aAsked.append(strItemName + QLatin1Char(' ') + choice.strProposed);
        const QString strProposed = choice.strProposed;
        choice = m_choice;
        choice.strProposed = strProposed;
        if (choice.strName.isEmpty())
        {
            choice.strName = strProposed;
        }
        return !m_bCancel;
    }

    QStringList m_aAsked;

private:
    bool m_bCancel;
    SPasteInstanceChoice m_choice;
    IPasteInstanceChooser* m_pPrevious = nullptr;
};
} // namespace

TEST(ClipboardRecord, AnInstanceOfAnotherItemOfTheSameNameIsPastedAsTheUserChooses)
{
    SMovie a;
    CSymbolObj* pSecond = NewGroup(QStringLiteral("star2"), QStringLiteral("point"));
    AddLinkedInstance(a);
    a.pScene->AddChildTail(pSecond);
    pSecond->SetLibraryItemName(QStringLiteral("Star"));
    a.pScene->AddToSelection(pSecond, false);
    std::unique_ptr<QMimeData> pData(a.pDoc->CreateSelectionMimeData());
    ASSERT_TRUE(pData);
    struct SCase
    {
        const char* pszName;
        bool bCancel;
        int nChoice;
        bool bApplyToAll;
        QStringList links;   // of the pasted objects, the scene's children from the head
        QStringList library; // after the paste
        int nAsked;
    };
    const QStringList kOwn{"Star", "Other"};
    const SCase kCases[] = {
        {"cancel", true, 0, false, {}, kOwn, 1},
        {"copy unlinked", false, PASTE_COPY_UNLINKED, false, {"", ""}, kOwn, 2},
        {"link to the movie's item", false, PASTE_LINK_EXISTING, true, {"Star", "Star"}, kOwn, 1},
        {"add renamed",
         false,
         PASTE_ADD_RENAMED,
         false,
         {"Star_0", "Star_0"},
         {"Star", "Other", "Star_0"},
         2},
        {"link to a picked item", false, PASTE_LINK_PICKED, true, {"Other", "Other"}, kOwn, 2},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SMovie b;
        b.pDoc->AddToLibrary(NewGroup(QStringLiteral("Star"), QStringLiteral("another point")), false);
        b.pDoc->AddToLibrary(NewGroup(QStringLiteral("Other"), QStringLiteral("x")), false);
        SPasteInstanceChoice choice;
        choice.nChoice = c.nChoice;
        choice.bApplyToAll = c.bApplyToAll;
        choice.strPicked = QStringLiteral("Other");
        CInstanceAnswer answer(c.bCancel, choice);
        b.pDoc->PasteFromMimeData(*pData, nullptr, 2, true);
        EXPECT_EQ(answer.m_aAsked.size(), c.nAsked);
        ASSERT_FALSE(answer.m_aAsked.isEmpty());
        EXPECT_EQ(answer.m_aAsked.front(), QStringLiteral("Star Star_0"));
        QStringList links;
        for (POSITION pos = b.pScene->GetChildren().GetHeadPosition(); pos;)
        {
            links.append(b.pScene->GetChildren().GetNext(pos)->GetLibraryItemName());
        }
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(ChildNames(b.pDoc->GetContentList()), c.library);
    }
}

namespace
{
// A rectangle filled with the colour, added to the scene.
CGraphicObj* AddFilledShape(SMovie& m, const CColor& colour)
{
    auto* pShape = new CGraphicObj(m.pScene);
    auto* pLayer = new CShapeWithStyle;
    const int nFill = pLayer->GetFills().AddStyle(new CFillSolid(nullptr, colour), true);
    pLayer->AddRectangle(0, 0, 1000, 800, 0, nFill, 0);
    pShape->GetShapeCore().AddShapeWithStyle(pLayer);
    m.pScene->AddChildTail(pShape);
    return pShape;
}

CFillSolid* FillOf(CBrivoObj* pObject)
{
    auto* pShape = dynamic_cast<CGraphicObj*>(pObject);
    return pShape ? dynamic_cast<CFillSolid*>(pShape->GetLayerAt(0)->GetFills().GetAt(0)) : nullptr;
}

void AddLibraryColour(SMovie& m, const QString& strName, const CColor& colour)
{
    ASSERT_NE(m.pDoc->AddSolidColorCopyToLibrary(SolidColorHandle(new CSolidColor(colour)), strName, false),
              nullptr);
}
} // namespace

// Pasted fills linked to a library colour that the target movie has under the same name but with another
// colour: the paste asks as it does for symbols, and the answer decides what the fills link to.
TEST(ClipboardRecord, AFillLinkedToAnotherItemOfTheSameNameIsPastedAsTheUserChooses)
{
    const CColor red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    SMovie a;
    AddLibraryColour(a, QStringLiteral("sky"), red);
    for (int n = 0; n < 2; ++n)
    {
        CGraphicObj* pShape = AddFilledShape(a, red);
        CFillSolid* pFill = FillOf(pShape);
        ASSERT_NE(pFill, nullptr);
        pFill->SetLinkName(QStringLiteral("sky"));
        ASSERT_EQ(pFill->GetLinkName(), QStringLiteral("sky"));
        a.pScene->AddToSelection(pShape, false);
    }
    std::unique_ptr<QMimeData> pData(a.pDoc->CreateSelectionMimeData());
    ASSERT_TRUE(pData);

    // Back into the same movie nothing differs: nothing is asked.
    {
        CInstanceAnswer answer(false, SPasteInstanceChoice());
        ASSERT_TRUE(a.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
        EXPECT_TRUE(answer.m_aAsked.isEmpty());
        EXPECT_EQ(ChildNames(a.pDoc->GetContentList()), QStringList{QStringLiteral("sky")});
    }

    struct SCase
    {
        const char* pszName;
        bool bCancel;
        int nChoice;
        bool bApplyToAll;
        QString strPicked;
        QStringList links; // of the pasted fills, sorted; a second renamed fill shares the equal new item
        QStringList library;
        QList<uint32_t> colours; // shown by the pasted fills, in the order of links
        int nAsked;
    };
    const QStringList kOwn{"sky", "sea"};
    const uint32_t g = green.GetArgb(), r = red.GetArgb(), b = blue.GetArgb();
    const SCase kCases[] = {
        {"cancel pastes nothing", true, 0, false, {}, {}, kOwn, {}, 1},
        {"copy", false, PASTE_COPY_UNLINKED, false, {}, {"sky", "sky"}, kOwn, {g, g}, 2},
        {"link to the movie's item", false, PASTE_LINK_EXISTING, true, {}, {"sky", "sky"}, kOwn, {g, g}, 1},
        {"add renamed",
         false,
         PASTE_ADD_RENAMED,
         false,
         {},
         {"sky_0", "sky_0"},
         {"sky", "sea", "sky_0"},
         {r, r},
         2},
        {"add renamed for all",
         false,
         PASTE_ADD_RENAMED,
         true,
         {},
         {"sky_0", "sky_0"},
         {"sky", "sea", "sky_0"},
         {r, r},
         1},
        {"link to a picked item", false, PASTE_LINK_PICKED, true, "sea", {"sea", "sea"}, kOwn, {b, b}, 2},
        {"pick of another kind",
         false,
         PASTE_LINK_PICKED,
         false,
         "Star",
         {"sky", "sky"},
         {"sky", "sea", "Star"},
         {g, g},
         2},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SMovie m;
        AddLibraryColour(m, QStringLiteral("sky"), green);
        AddLibraryColour(m, QStringLiteral("sea"), blue);
        if (c.library.contains(QStringLiteral("Star")))
        {
            m.pDoc->AddToLibrary(NewGroup(QStringLiteral("Star"), QStringLiteral("point")), false);
        }
        SPasteInstanceChoice choice;
        choice.nChoice = c.nChoice;
        choice.bApplyToAll = c.bApplyToAll;
        choice.strPicked = c.strPicked;
        CInstanceAnswer answer(c.bCancel, choice);
        ASSERT_TRUE(m.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
        EXPECT_EQ(answer.m_aAsked.size(), c.nAsked);
        ASSERT_FALSE(answer.m_aAsked.isEmpty());
        EXPECT_EQ(answer.m_aAsked.front(), QStringLiteral("sky sky_0"));
        ASSERT_EQ(m.pScene->GetChildCount(), c.links.size());
        QList<std::pair<QString, uint32_t>> fills;
        for (POSITION pos = m.pScene->GetChildren().GetHeadPosition(); pos;)
        {
            const CFillSolid* pFill = FillOf(m.pScene->GetChildren().GetNext(pos));
            ASSERT_NE(pFill, nullptr);
            fills.append({pFill->GetLinkName(), pFill->GetColor().GetArgb()});
        }
        std::sort(fills.begin(), fills.end());
        QStringList links;
        QList<uint32_t> colours;
        for (const auto& [strLink, nColour] : fills)
        {
            links.append(strLink);
            colours.append(nColour);
        }
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(colours, c.colours);
        EXPECT_EQ(ChildNames(m.pDoc->GetContentList()), c.library);
    }
}

// Objects that bring library items along into a movie that lacks them (a fill linked to a library
// colour, a sound linked to library media, an instance of a library symbol): one Undo of the paste
// takes the pasted objects and those items out again. A paste that adds nothing to the library is one
// step as well.
TEST(ClipboardRecord, UndoOfAPasteTakesOutTheLibraryItemsItBroughtAlong)
{
    const CColor red(255, 0, 0, 255);
    const auto shape = [&red](SMovie& a, const char* pszLink)
    {
        CGraphicObj* pShape = AddFilledShape(a, red);
        if (pszLink)
        {
            AddLibraryColour(a, QString::fromLatin1(pszLink), red);
            FillOf(pShape)->SetLinkName(QString::fromLatin1(pszLink));
        }
        a.pScene->SelectOnlyChild(pShape);
        return std::unique_ptr<QMimeData>(a.pDoc->CreateSelectionMimeData());
    };
    const struct
    {
        const char* pszName;
        std::function<std::unique_ptr<QMimeData>(SMovie&)> copy;
        QStringList library;
    } kCases[] = {
        {"a fill linked to a library colour", [&](SMovie& a) { return shape(a, "sky"); }, {"sky"}},
        {"a sound linked to library media", [](SMovie& a) { return CopyLinkedSound(a); }, {"beep"}},
        {"an instance of a library symbol",
         [](SMovie& a)
         {
             AddLinkedInstance(a);
             return std::unique_ptr<QMimeData>(a.pDoc->CreateSelectionMimeData());
         },
         {"Star"}},
        {"a shape of its own", [&](SMovie& a) { return shape(a, nullptr); }, {}},
    };
    const auto library = [](SMovie& m)
    { return m.pDoc->GetContentList() ? ChildNames(m.pDoc->GetContentList()) : QStringList(); };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SMovie a, b;
        std::unique_ptr<QMimeData> pData = c.copy(a);
        ASSERT_TRUE(pData);
        const int nStates = b.app.GetUndoStore()->GetCount();
        ASSERT_TRUE(b.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
        EXPECT_EQ(b.pScene->GetChildCount(), 1);
        EXPECT_EQ(library(b), c.library);
        EXPECT_EQ(b.app.GetUndoStore()->GetCount(), nStates + 1);
        EXPECT_EQ(b.app.GetUndoStore()->GetUndoDescription(),
                  QStringLiteral("Paste into ") + b.pScene->GetInstanceName());

        b.app.Undo();
        CBrivoObj* pScene = b.pDoc->GetChildren().GetHead();
        ASSERT_NE(pScene, nullptr);
        EXPECT_EQ(pScene->GetChildCount(), 0);
        EXPECT_EQ(library(b), QStringList());
    }
}

// A pasted sound linked to library media that the target movie has under the same name but with other
// media: the paste asks, and the answer decides which item the sound follows.
TEST(ClipboardRecord, ASoundLinkedToOtherMediaOfTheSameNameIsPastedAsTheUserChooses)
{
    SMovie a;
    std::unique_ptr<QMimeData> pData = CopyLinkedSound(a);
    ASSERT_TRUE(pData);
    {
        CInstanceAnswer answer(false, SPasteInstanceChoice());
        ASSERT_TRUE(a.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
        EXPECT_TRUE(answer.m_aAsked.isEmpty()) << "the same media is not asked about";
    }

    struct SCase
    {
        const char* pszName;
        bool bCancel;
        int nChoice;
        QString strPicked;
        QString strLink;
        QStringList library;
    };
    const QStringList kOwn{"beep", "boop"};
    const SCase kCases[] = {
        {"cancel pastes nothing", true, 0, {}, {}, kOwn},
        {"copy", false, PASTE_COPY_UNLINKED, {}, "beep", kOwn},
        {"link to the movie's item", false, PASTE_LINK_EXISTING, {}, "beep", kOwn},
        {"add renamed", false, PASTE_ADD_RENAMED, {}, "beep_0", {"beep", "boop", "beep_0"}},
        {"link to a picked item", false, PASTE_LINK_PICKED, "boop", "boop", kOwn},
        {"pick without media", false, PASTE_LINK_PICKED, "Star", "beep", {"beep", "boop", "Star"}},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SMovie m;
        AddMediaFromHandle(*m.pDoc, NewSoundMedia(2000), QStringLiteral("beep"), false);
        AddMediaFromHandle(*m.pDoc, NewSoundMedia(3000), QStringLiteral("boop"), false);
        if (c.library.contains(QStringLiteral("Star")))
        {
            m.pDoc->AddToLibrary(NewGroup(QStringLiteral("Star"), QStringLiteral("point")), false);
        }
        SPasteInstanceChoice choice;
        choice.nChoice = c.nChoice;
        choice.strPicked = c.strPicked;
        CInstanceAnswer answer(c.bCancel, choice);
        ASSERT_TRUE(m.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
        EXPECT_EQ(answer.m_aAsked, QStringList{QStringLiteral("beep beep_0")});
        EXPECT_EQ(ChildNames(m.pDoc->GetContentList()), c.library);
        ASSERT_EQ(m.pScene->GetChildCount(), c.strLink.isEmpty() ? 0 : 1);
        if (c.strLink.isEmpty())
        {
            continue;
        }
        auto* pPasted = dynamic_cast<CAudioObj*>(m.pScene->GetChildren().GetHead());
        ASSERT_NE(pPasted, nullptr);
        EXPECT_EQ(pPasted->GetMediaName(), c.strLink);
        auto* pItem = dynamic_cast<CMediaContentObj*>(m.pDoc->FindLibraryItem(c.strLink, nullptr));
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pPasted->GetMediaHandle().Get(), pItem->GetMediaCore()) << "the sound follows its item";
    }
}

// An instance clip holds none of its item's content; its record carries a copy of what it shows, so that a
// copy pasted unlinked, or with the item added to another movie's library, shows the same picture. The
// copied movie stays as it was.
TEST(ClipboardRecord, AnInstanceClipIsPastedWithTheContentItShows)
{
    SMovie a;
    CSymbolObj* pShape = a.pScene->AddRectangleShape(0, 0, 1000, 800, false, false);
    CSymbolObj* pClip = pShape->AddToLibraryAsLink(QStringLiteral("Star"), false);
    ASSERT_NE(pClip, nullptr);
    ASSERT_TRUE(pClip->IsSprite());
    ASSERT_EQ(pClip->GetLibraryItemName(), QStringLiteral("Star"));
    ASSERT_FALSE(pClip->HasChildren());
    a.pScene->SelectOnlyChild(pClip);
    a.pDoc->SetModified(false);
    std::unique_ptr<QMimeData> pData(a.pDoc->CreateSelectionMimeData());
    ASSERT_TRUE(pData);
    EXPECT_FALSE(pClip->HasChildren());
    EXPECT_EQ(pClip->GetLibraryItemName(), QStringLiteral("Star"));
    EXPECT_EQ(a.pScene->GetChildCount(), 1);
    EXPECT_FALSE(a.pDoc->IsModified());

    // The width of what a clip shows: its own content, else its item's.
    auto widthOf = [](CBrivoObj* p)
    {
        CBrivoObj* pShown = p->HasChildren() ? p : p->GetLibraryItem();
        if (pShown && pShown->IsSprite())
        {
            pShown = pShown->HasChildren() ? pShown->GetChildren().GetHead() : nullptr;
        }
        return pShown ? AsSymbol(pShown)->GetBounds(0, true, false).GetWidth() : 0.0;
    };
    const double dWidth = widthOf(pClip);
    ASSERT_GT(dWidth, 0);
    {
        SCOPED_TRACE("into a movie without the item");
        SMovie b;
        ASSERT_TRUE(b.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
        CBrivoObj* pPasted = b.pScene->GetChildren().GetHead();
        EXPECT_EQ(pPasted->GetLibraryItemName(), QStringLiteral("Star"));
        EXPECT_DOUBLE_EQ(widthOf(pPasted), dWidth);
    }
    const struct
    {
        const char* pszName;
        int nChoice;
        QString strLink;
    } kCases[] = {{"a copy", PASTE_COPY_UNLINKED, QString()}, {"renamed", PASTE_ADD_RENAMED, "Star_0"}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SMovie b;
        b.pDoc->AddToLibrary(NewGroup(QStringLiteral("Star"), QStringLiteral("another point")), false);
        SPasteInstanceChoice choice;
        choice.nChoice = c.nChoice;
        CInstanceAnswer answer(false, choice);
        ASSERT_TRUE(b.pDoc->PasteFromMimeData(*pData, nullptr, 2, true));
        CBrivoObj* pPasted = b.pScene->GetChildren().GetHead();
        EXPECT_EQ(pPasted->GetLibraryItemName(), c.strLink);
        EXPECT_DOUBLE_EQ(widthOf(pPasted), dWidth);
    }
}
