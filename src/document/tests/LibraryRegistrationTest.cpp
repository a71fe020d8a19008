// The content library as the movie registers and finds its items: unique names, equal items reused,
// replacement, look-up by kind, items made for shared resources and the fills' library service.
#include <functional>
#include <memory>

#include <QImage>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "images/BitsCore.h"
#include "images/ImageObj.h"
#include "model/ContentList.h"
#include "model/SolidColorObj.h"
#include "model/timeline/SpriteObj.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillDocument.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/Gradient.h"
#include "shapes/object/GradientObj.h"
#include "swf/model/SolidColor.h"

namespace
{
class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDoc = m_app.GetDocObj();
        m_pDoc->InitNewMovie();
        m_pDoc->ResetScenes();
    }

    // A symbol whose content is told apart by the name of its one child.
    CSymbolObj* NewSymbol(const QString& strName, const QString& strChild)
    {
        auto* p = new CSymbolObj;
        p->SetNameRaw(strName);
        AddNode<CNamedTestNode>(p, strChild);
        return p;
    }

    BitmapHandle NewBitmap(const QString& strFile, uint32_t nColour)
    {
        BitmapHandle h(new CBitsJPEG(m_pDoc));
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(nColour);
        h->SetImage(image);
        h->SetSourceName(strFile);
        return h;
    }

    QStringList LibraryNames() const { return ChildNames(m_pDoc->GetContentList()); }

    CBrivoDoc m_app;
    CDocObj* m_pDoc = nullptr;
};
} // namespace

TEST_F(LibraryTest, NamesAreMadeUniqueWithinTheKindAndEqualItemsAreReused)
{
    const QString star = QStringLiteral("Star");
    for (const char* pszChild : {"a", "b", "c", "d"})
    {
        m_pDoc->AddToLibrary(NewSymbol(star, QString::fromLatin1(pszChild)), false);
    }
    EXPECT_EQ(LibraryNames(), (QStringList{star, "Star_Copy", "Star_Copy_2", "Star_Copy_3"}));

    // An image of the same name is another kind: its name stays.
    m_pDoc->AddBitmapToLibrary(NewBitmap(QStringLiteral("/x/star.png"), 0xFF112233), star);
    EXPECT_EQ(LibraryNames().last(), star);

    // An item equal to one in the library is answered by that item and nothing is added.
    CSymbolObj* pCopy = NewSymbol(star, QStringLiteral("a"));
    CSymbolObj* pUsed = m_pDoc->AddToLibrary(pCopy, false);
    EXPECT_EQ(pUsed, m_pDoc->FindSymbolLibraryItem(star));
    EXPECT_EQ(LibraryNames().count(), 5);
    CBrivoObj::DeleteObject(pCopy);

    // An item already in the library is answered as it is, not renamed.
    EXPECT_EQ(m_pDoc->AddToLibrary(pUsed, false), pUsed);
    EXPECT_EQ(pUsed->GetName(), star);

    // Without a name an item is "unnamed".
    EXPECT_EQ(m_pDoc->AddToLibrary(NewSymbol(QString(), QStringLiteral("e")), false)->GetName(),
              QStringLiteral("unnamed"));
}

TEST_F(LibraryTest, ReplacingTakesTheOldItemOfTheNameOut)
{
    const QString star = QStringLiteral("Star");
    m_pDoc->AddToLibrary(NewSymbol(star, QStringLiteral("stale")), false);
    CSymbolObj* pNew = m_pDoc->AddToLibrary(NewSymbol(star, QStringLiteral("fresh")), true);
    ASSERT_TRUE(pNew);
    EXPECT_EQ(LibraryNames(), QStringList{star});
    EXPECT_EQ(m_pDoc->FindSymbolLibraryItem(star), pNew);
    EXPECT_EQ(ChildNames(pNew), QStringList{QStringLiteral("fresh")});
}

TEST_F(LibraryTest, LookUpIsByKindFamilyAndExactName)
{
    const QString star = QStringLiteral("Star");
    m_pDoc->AddBitmapToLibrary(NewBitmap(QStringLiteral("/x/star.png"), 0xFF112233), star);
    EXPECT_FALSE(m_pDoc->FindLibraryItem(star, RUNTIME_CLASS(CSpriteObj)));
    CSymbolObj* pSymbol = m_pDoc->AddToLibrary(NewSymbol(star, QStringLiteral("a")), false);
    EXPECT_EQ(pSymbol->GetName(), star); // the image is another kind

    struct SCase
    {
        const char* pszName;
        const CRuntimeClass* pClass;
        CBrivoObj* pExpected;
    };
    const SCase cases[] = {
        {"Star", RUNTIME_CLASS(CSpriteObj), pSymbol},
        {"Star", RUNTIME_CLASS(CSymbolObj), pSymbol},
        {"Star", RUNTIME_CLASS(CImageObj), m_pDoc->FindImageLibraryItem(star)},
        {"star", RUNTIME_CLASS(CSymbolObj), nullptr},
        {"Star", RUNTIME_CLASS(CGradientObj), nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(m_pDoc->FindLibraryItem(QString::fromLatin1(c.pszName), c.pClass), c.pExpected);
    }
    EXPECT_TRUE(m_pDoc->FindImageLibraryItem(star));
    EXPECT_FALSE(m_pDoc->FindImageLibraryItemIfNamed(QString()));
}

TEST_F(LibraryTest, FileItemsShareTheirResourceAndCopiesDoNot)
{
    BitmapHandle bitmap = NewBitmap(QStringLiteral("/pictures/sunset.final.png"), 0xFF102030);
    CImageObj* pImage = m_pDoc->AddImageFileToLibrary(bitmap, false);
    ASSERT_TRUE(pImage);
    EXPECT_EQ(pImage->GetName(), QStringLiteral("sunset.final"));
    EXPECT_EQ(pImage->GetBitsHandle(), bitmap);

    CImageObj* pCopy = m_pDoc->AddImageCopyToLibrary(bitmap, QStringLiteral("copy"), false);
    ASSERT_TRUE(pCopy);
    EXPECT_NE(pCopy->GetBitsHandle(), bitmap);

    const CColor colours[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
    const uint8_t ratios[] = {0, 255};
    GradientHandle gradient(new CGradient(false, colours, ratios, 2));
    CGradientObj* pGradient = m_pDoc->AddGradientCopyToLibrary(gradient, QStringLiteral("sky"), false);
    ASSERT_TRUE(pGradient);
    ASSERT_NE(pGradient->GetGradientHandle(), gradient);
    gradient->AddStop(CColor(0, 255, 0, 255), 128, false);
    EXPECT_EQ(pGradient->GetGradientHandle()->GetCount(), 2);
    EXPECT_EQ(gradient->GetCount(), 3);
}

TEST_F(LibraryTest, FillsFindTheirLibraryDataByNameAndKind)
{
    IFillDocumentServices* pServices = GetFillDocumentServices();
    ASSERT_TRUE(pServices);
    BitmapHandle bitmap = NewBitmap(QStringLiteral("/x/a.png"), 0xFF000000);
    m_pDoc->AddBitmapToLibrary(bitmap, QStringLiteral("pic"));
    uint32_t nHandle = 0;
    EXPECT_TRUE(pServices->FindLibraryData(m_pDoc, QStringLiteral("pic"), LIBRARY_IMAGE, nHandle));
    EXPECT_EQ(nHandle, bitmap.GetIndex());
    EXPECT_FALSE(pServices->FindLibraryData(m_pDoc, QStringLiteral("pic"), LIBRARY_GRADIENT, nHandle));

    SolidColorHandle red(new CSolidColor(CColor(255, 0, 0, 255)));
    const QString strName =
        pServices->AddLibraryData(m_pDoc, red.GetIndex(), QStringLiteral("pic"), LIBRARY_SOLID_COLOR, false);
    EXPECT_EQ(strName, QStringLiteral("pic")); // names are unique per kind
    EXPECT_TRUE(pServices->FindLibraryData(m_pDoc, strName, LIBRARY_SOLID_COLOR, nHandle));
    EXPECT_EQ(nHandle, red.GetIndex());
}

namespace
{
// Shows whether a fill holds a copy of its own.
class CTestFillSolid : public CFillSolid
{
public:
    using CFillSolid::GetOwnHandle;
};
} // namespace

// A fill linked to a library colour shows the item's colour; reading it changes nothing, even when the
// item has gone, and the link breaks only when the fill is stored.
TEST_F(LibraryTest, LinkedFillsReadTheirItemWithoutChangeAndBreakTheLinkWhenStored)
{
    IFillDocumentServices* pServices = GetFillDocumentServices();
    ASSERT_TRUE(pServices);
    const CColor red(255, 0, 0, 255);
    const CColor green(0, 255, 0, 255);
    SolidColorHandle item(new CSolidColor(red));
    const QString strName =
        pServices->AddLibraryData(m_pDoc, item.GetIndex(), QStringLiteral("red"), LIBRARY_SOLID_COLOR, false);
    CTestFillSolid fill;
    fill.SetDocObj(m_pDoc);
    const CSolidColor own(green);
    fill.SetColorFrom(&own);
    ASSERT_NE(0u, fill.GetOwnHandle());

    fill.SetLinkName(strName);
    EXPECT_EQ(strName, fill.GetLinkName());
    const uint32_t nOwn = fill.GetOwnHandle();
    EXPECT_NE(0u, nOwn) << "a solid fill keeps its own colour under the link";
    EXPECT_EQ(red, fill.GetColor());

    m_pDoc->GetContentList()->DeleteAllChildren();
    const CTestFillSolid& reader = fill;
    EXPECT_EQ(green, reader.GetColor()) << "with the item gone the fill shows its own colour";
    EXPECT_EQ(strName, fill.GetLinkName()) << "a read leaves the link as it is";
    EXPECT_EQ(nOwn, fill.GetOwnHandle());

    WriteBytes([&fill](CArchive& ar) { fill.Serialize(ar); }, &m_app);
    EXPECT_TRUE(fill.GetLinkName().isEmpty()) << "the stored fill no longer names the missing item";
}

// Each store of a movie (every undo step, every save) carries a linked fill's item data in the file.
// The link itself must stay: a picture dragged from the library lost it at the first undo step, and
// its item could then be renamed or deleted without the fill following or the deletion asking.
TEST_F(LibraryTest, StoringALinkedFillKeepsTheLinkAndCarriesTheItemsData)
{
    IFillDocumentServices* pServices = GetFillDocumentServices();
    ASSERT_TRUE(pServices);
    const CColor aStops[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255), CColor(0, 255, 0, 255)};
    const uint8_t aRatios[] = {0, 128, 255};
    SolidColorHandle colour(new CSolidColor(CColor(255, 0, 0, 255)));
    CFillGrad::Handle gradient(new CGradient(false, aStops, aRatios, 3));
    struct SCase
    {
        const char* pszKind;
        std::function<QString()> addItem;
        std::function<CFillStyle*()> newFill;
        std::function<QString(const CFillStyle&)> look; // what the fill shows, as text
    };
    const SCase aCases[] = {
        {"solid colour",
         [&]
         { return pServices->AddLibraryData(m_pDoc, colour.GetIndex(), "red", LIBRARY_SOLID_COLOR, false); },
         [] { return new CFillSolid; },
         [](const CFillStyle& f)
         { return QString::number(static_cast<const CFillSolid&>(f).GetColor().GetArgb()); }},
        {"gradient",
         [&]
         { return pServices->AddLibraryData(m_pDoc, gradient.GetIndex(), "rgb", LIBRARY_GRADIENT, false); },
         [] { return new CFillLinearGrad; },
         [](const CFillStyle& f)
         {
             const CFillGrad::Handle h = static_cast<const CFillGrad&>(f).GetGradientHandle();
             return h ? QString::number(h->GetCount()) : QString();
         }},
        {"picture",
         [&] { return m_pDoc->AddBitmapToLibrary(NewBitmap("/x/pic.png", 0xFF336699), "pic")->GetName(); },
         [] { return new CFillClippedBitmap; },
         [](const CFillStyle& f)
         {
             const CFillBitmap::Handle h = static_cast<const CFillBitmap&>(f).GetBitmapHandle();
             return h ? QString::number(h->GetImage().pixel(0, 0), 16) : QString();
         }},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszKind);
        const QString strItem = c.addItem();
        ASSERT_FALSE(strItem.isEmpty());
        std::unique_ptr<CFillStyle> pFill(c.newFill());
        pFill->SetDocObj(m_pDoc);
        pFill->SetLinkName(strItem);
        ASSERT_EQ(strItem, pFill->GetLinkName());
        const QString strLook = c.look(*pFill);

        WriteBytes([&pFill](CArchive& ar) { pFill->Serialize(ar); }, &m_app);
        WriteBytes([&pFill](CArchive& ar) { pFill->Serialize(ar); }, &m_app);
        EXPECT_EQ(strItem, pFill->GetLinkName()) << "the stored fill still links to its item";
        EXPECT_EQ(strLook, c.look(*pFill));

        m_pDoc->GetContentList()->DeleteAllChildren();
        EXPECT_EQ(strLook, c.look(*pFill)) << "with the item gone the fill shows the copy it stored";
    }
}
