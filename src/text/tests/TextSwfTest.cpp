// Texts in generated movies: the tags written for static text, fields, text as shapes and the
// stage's preview; the movies played by our player, by the stage, and by the independent player.
#include <algorithm>
#include <functional>
#include <memory>

#include <QImage>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "TestSupport.h"
#include "document/DocObj.h"
#include "model/timeline/SceneObj.h"
#include "player/core/PlayerInterfaces.h"
#include "player/display/DisplayObject.h"
#include "player/display/EditText.h"
#include "player/host/FrameRenderer.h"
#include "player/host/NativePlayerWnd.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "shapes/tests/ShapeOracleUtil.h"
#include "shapes/tests/ShapeTestUtil.h"
#include "swf/writer/Swf.h"
#include "text/GlyphCache.h"
#include "text/PlayerDeviceFonts.h"
#include "text/SwfFontWriter.h"
#include "text/TextBreak.h"
#include "text/TextObj.h"
#include "text/TextPageValues.h"
#include "text/TextPreview.h"

using bztest_shapes::FinishMovie;
using bztest_shapes::SplitTags;
using bztest_shapes::STag;
using bztest_shapes::Written;

namespace
{
constexpr int kStageWidth = 400;
constexpr int kStageHeight = 300;

class CPreviewSwf : public CSwf
{
public:
    CPreviewSwf() { Initialise(nullptr, nullptr, nullptr, 1, 0, 0); }
};

// A text at (x, y) pixels in the scene, 24 pixels high, in a colour.
CTextObj* AddText(CSceneObj& scene, const QString& str, double x, double y,
                  const CColor& color = CColor(0, 0, 0, 255))
{
    auto* p = new CTextObj(str, &scene);
    scene.AddChildTail(p);
    p->SetFontSizeInRange(0, int(str.size()), 24);
    p->SetColorInRange(0, int(str.size()), color);
    p->SetLocalMatrix(bztest_graphic::Placement(x * 20, y * 20));
    p->RefreshLayout();
    return p;
}

// The scene's frame as the generation writes it: each child writes its definition, then its placement.
QByteArray Generate(CSceneObj& scene, CSwf& swf)
{
    swf.SetVersion(8);
    swf.BeginTag(9); // SetBackgroundColor: white
    swf.WriteRGB(0xFFFFFFFF, false);
    swf.EndTag();
    int nCounter = 1;
    scene.AssignChildDepths(&swf, nCounter);
    for (POSITION pos = scene.GetChildren().GetTailPosition(); pos;)
    {
        if (CSymbolObj* pChild = AsSymbol(scene.GetChildren().GetPrev(pos)))
        {
            pChild->DrawFrame(&swf, 0);
        }
    }
    swf.BeginTag(1);
    swf.EndTag();
    swf.WriteEndTag();
    return FinishMovie(Written(swf), kStageWidth, kStageHeight);
}

QByteArray Export(CSceneObj& scene)
{
    CSwf swf;
    return Generate(scene, swf);
}

std::vector<STag> TagsOf(const QByteArray& movie)
{
    // The header of FinishMovie: 8 bytes, the stage RECT (11 bytes for these sizes), rate and count.
    const bztest::Bytes all(movie.begin(), movie.end());
    const int nBits = all[8] >> 3;
    const size_t nBody = 8 + (5 + 4 * size_t(nBits) + 7) / 8 + 4;
    return SplitTags(bztest::Bytes(all.begin() + long(nBody), all.end()));
}

std::vector<int> Codes(const std::vector<STag>& tags)
{
    std::vector<int> a;
    for (const STag& t : tags)
    {
        a.push_back(t.nCode);
    }
    return a;
}

// Reads bit fields of a tag body, most significant bit first.
struct SBits
{
    const bztest::Bytes& b;
    size_t nBit = 0;
    uint32_t Get(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++nBit)
        {
            v = (v << 1) | ((b[nBit / 8] >> (7 - nBit % 8)) & 1);
        }
        return v;
    }
    void Align() { nBit = (nBit + 7) / 8 * 8; }
    uint32_t U8()
    {
        Align();
        return Get(8);
    }
    uint32_t U16()
    {
        const uint32_t lo = U8();
        return lo | U8() << 8;
    }
    void SkipRect()
    {
        Align();
        const int n = int(Get(5));
        Get(4 * n);
        Align();
    }
};

// The glyph counts of the records of a DefineText body.
std::vector<int> RecordGlyphCounts(const bztest::Bytes& body, bool bAlpha)
{
    SBits r{body};
    r.U16();
    r.SkipRect();
    r.Align();
    if (r.Get(1))
    {
        r.Get(2 * int(r.Get(5)));
    }
    if (r.Get(1))
    {
        r.Get(2 * int(r.Get(5)));
    }
    r.Get(2 * int(r.Get(5)));
    const int nGlyphBits = int(r.U8()), nAdvanceBits = int(r.U8());
    std::vector<int> counts;
    for (;;)
    {
        const uint32_t nFlags = r.U8();
        if (nFlags == 0)
        {
            break;
        }
        if (nFlags & 0x08)
        {
            r.U16();
        }
        if (nFlags & 0x04)
        {
            for (int i = 0; i < (bAlpha ? 4 : 3); ++i)
            {
                r.U8();
            }
        }
        if (nFlags & 0x01)
        {
            r.U16();
        }
        if (nFlags & 0x02)
        {
            r.U16();
        }
        if (nFlags & 0x08)
        {
            r.U16();
        }
        const int n = int(r.U8());
        counts.push_back(n);
        r.Get(n * (nGlyphBits + nAdvanceBits));
    }
    return counts;
}

// The bounding box of the dark pixels of a picture (inclusive), empty when none.
QRect InkBox(const QImage& in)
{
    const QImage img = in.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < img.height(); ++y)
    {
        for (int x = 0; x < img.width(); ++x)
        {
            if (qGray(img.pixel(x, y)) < 128)
            {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

::testing::AssertionResult BoxesNear(const QRect& a, const QRect& b, int nTolerance)
{
    if (!a.isEmpty() && !b.isEmpty() && std::abs(a.left() - b.left()) <= nTolerance &&
        std::abs(a.top() - b.top()) <= nTolerance && std::abs(a.right() - b.right()) <= nTolerance &&
        std::abs(a.bottom() - b.bottom()) <= nTolerance)
    {
        return ::testing::AssertionSuccess();
    }
    auto str = [](const QRect& r)
    { return QStringLiteral("(%1, %2)-(%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom()); };
    return ::testing::AssertionFailure() << str(a).toStdString() << " vs " << str(b).toStdString();
}

// The share of pixels differing by more than nLevels in a channel (48: the player comparisons' usual
// measure).
double DifferentShare(const QImage& aIn, const QImage& bIn, int nLevels = 48)
{
    const QImage a = aIn.convertToFormat(QImage::Format_RGB32), b = bIn.convertToFormat(QImage::Format_RGB32);
    if (a.size() != b.size())
    {
        return 1.0;
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))}) > nLevels)
            {
                ++n;
            }
        }
    }
    return double(n) / (double(a.width()) * a.height());
}

QImage OurRender(const QByteArray& movie)
{
    return RenderSwfFrame(movie, SFrameRenderRequest()).image;
}

class CStillClock : public IPlayerClock
{
public:
    uint32_t GetTime() override { return 1000; }
};

class CLiveTexts : public IPreviewObjects
{
public:
    const IEditorShape* FindShape(uint32_t) const override { return nullptr; }
    const IEditorText* FindText(uint32_t nRef) const override { return FindPreviewText(nRef); }
    const SBitmap* FindBitmap(uint32_t) const override { return nullptr; }
};

// The scene in preview form, as the stage writes it for the player.
QByteArray PreviewMovie(CSceneObj& scene)
{
    CPreviewSwf swf;
    return Generate(scene, swf);
}

// The player as the stage runs it in editing mode: preview tags resolved to the live texts.
struct SStagePlayer
{
    CStillClock clock;
    CLiveTexts objects;
    NativePlayerWnd player{&clock};

    // Plays the movie and paints its first frame.
    bool Play(const QByteArray& movie)
    {
        player.Attach(nullptr);
        player.SetStageRect(SRect::Make(0, kStageWidth, 0, kStageHeight));
        player.SetPreviewObjects(&objects);
        player.m_bStageOutline = false;
        if (!player.PlayFromMemory(reinterpret_cast<const uint8_t*>(movie.data()), movie.size()))
        {
            return false;
        }
        player.Paint(SRect::Make(0, kStageWidth, 0, kStageHeight));
        return true;
    }
};

// The frame as the stage draws it in editing mode.
QImage StageRender(const QByteArray& movie)
{
    SStagePlayer stage;
    return stage.Play(movie) ? stage.player.m_bitmap.Image().copy() : QImage();
}
} // namespace

// ---- Tags ----

TEST(CTextObjSwf, StaticTextIsAFontAndDefineTextTranslucentColoursMakeDefineText2)
{
    bztest_graphic::SMovie movie;
    AddText(*movie.pScene, u"Hello"_qs, 100, 100);
    EXPECT_EQ(Codes(TagsOf(Export(*movie.pScene))), (std::vector<int>{9, 48, 11, 26, 1, 0}));

    bztest_graphic::SMovie faint;
    AddText(*faint.pScene, u"Hello"_qs, 100, 100, CColor(0, 0, 0, 128));
    EXPECT_EQ(Codes(TagsOf(Export(*faint.pScene))), (std::vector<int>{9, 48, 33, 26, 1, 0}));
}

TEST(CTextObjSwf, ALongLineIsWrittenInRecordsOfAtMost255Glyphs)
{
    bztest_graphic::SMovie movie;
    CTextObj* p = AddText(*movie.pScene, QString(300, u'i'), 0, 100);
    p->SetFontSizeInRange(0, 300, 4);
    p->RefreshLayout();
    const std::vector<STag> tags = TagsOf(Export(*movie.pScene));
    ASSERT_GE(tags.size(), 3u);
    ASSERT_EQ(tags[2].nCode, 11);
    EXPECT_EQ(RecordGlyphCounts(tags[2].body, false), (std::vector<int>{255, 45}));
}

TEST(CTextObjSwf, FieldsAreEditTextWithTheirFlags)
{
    const struct
    {
        const char* pszName;
        int nType;
        QString strText;
        CColor color;
        bool bHasText, bHasColor, bReadOnly;
    } kCases[] = {
        {"empty input field", 2, QString(), CColor(0, 0, 0, 255), true, false, false},
        {"empty dynamic field", 1, QString(), CColor(0, 0, 0, 255), false, false, true},
        {"red dynamic field", 1, u"score"_qs, CColor(255, 0, 0, 255), true, true, true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        bztest_graphic::SMovie movie;
        CTextObj* p = AddText(*movie.pScene, c.strText.isEmpty() ? u"x"_qs : c.strText, 100, 100, c.color);
        if (c.strText.isEmpty())
        {
            p->SetText(QString());
        }
        c.nType == 2 ? p->SetInput() : p->SetDynamic();
        p->SetVariableName(u"v"_qs);
        p->RefreshLayout();
        const std::vector<STag> tags = TagsOf(Export(*movie.pScene));
        ASSERT_EQ(Codes(tags), (std::vector<int>{9, 48, 37, 26, 1, 0}));
        SBits r{tags[2].body};
        r.U16();
        r.SkipRect();
        EXPECT_EQ(r.Get(1), c.bHasText ? 1u : 0u);
        r.Get(3);
        EXPECT_EQ(r.Get(1), c.bReadOnly ? 1u : 0u);
        EXPECT_EQ(r.Get(1), c.bHasColor ? 1u : 0u);
    }
}

// A field's name is its name in scripts once its Target box is ticked: the field is then placed with
// it (the placement's name flag and the name closing the tag); without the box it is placed unnamed.
TEST(CTextObjSwf, ATargetFieldIsPlacedUnderItsName)
{
    for (const bool bTarget : {false, true})
    {
        SCOPED_TRACE(bTarget ? "Target ticked" : "no Target");
        bztest_graphic::SMovie movie;
        CTextObj* p = AddText(*movie.pScene, u"hello"_qs, 100, 100);
        p->SetDynamic();
        p->SetName(u"msg"_qs);
        p->SetTargetable(bTarget);
        p->RefreshLayout();
        EXPECT_EQ(p->NeedsInstance(0), bTarget);
        const std::vector<STag> tags = TagsOf(Export(*movie.pScene));
        ASSERT_EQ(Codes(tags), (std::vector<int>{9, 48, 37, 26, 1, 0}));
        const bztest::Bytes& place = tags[3].body;
        ASSERT_FALSE(place.empty());
        EXPECT_EQ((place[0] & 0x20) != 0, bTarget);
        const bztest::Bytes name{'m', 's', 'g', 0};
        EXPECT_EQ(place.size() > name.size() && std::equal(name.begin(), name.end(), place.end() - 4),
                  bTarget);
    }
}

TEST(CTextObjSwf, PreviewTextRefersToTheLiveTextAndTheStageDrawsIt)
{
    bztest_graphic::SMovie movie;
    CTextObj* p = AddText(*movie.pScene, u"Stage"_qs, 200, 150);
    const QByteArray preview = PreviewMovie(*movie.pScene);
    const std::vector<STag> tags = TagsOf(preview);
    ASSERT_EQ(tags[1].nCode, 1021);
    const bztest::Bytes& body = tags[1].body;
    const int nBits = body[2] >> 3;
    const size_t nRect = (5 + 4 * size_t(nBits) + 7) / 8;
    ASSERT_EQ(body.size(), 2 + nRect + 4);
    const uint32_t nRef = uint32_t(body[2 + nRect] | body[3 + nRect] << 8 | body[4 + nRect] << 16) |
                          uint32_t(body[5 + nRect]) << 24;
    EXPECT_EQ(FindPreviewText(nRef), static_cast<const IEditorText*>(p));

    // The same text in a movie of its own, exported.
    bztest_graphic::SMovie other;
    AddText(*other.pScene, u"Stage"_qs, 200, 150);
    const QImage stage = StageRender(preview);
    const QImage exported = OurRender(Export(*other.pScene));
    ASSERT_FALSE(stage.isNull());
    ASSERT_FALSE(exported.isNull());
    // The text stands where the stage shows it, and looks the same.
    EXPECT_TRUE(BoxesNear(InkBox(stage), InkBox(exported), 1));
    EXPECT_LT(DifferentShare(stage, exported), 0.02);
    const QRect box = InkBox(exported);
    EXPECT_NEAR(box.center().x(), 200, 3);
}

// A dynamic field in a device font, bold and large: the stage's player breaks its lines where the
// text does, so that the box sized for the text's lines shows every word. At 327.2 pixels the second
// line's last word fits the box but the blank after it does not; at other widths a line fills the
// box to the pixel, its letters measured in whole pixels.
TEST(CTextObjSwf, TheStageBreaksAFieldsLinesWhereTheTextDoes)
{
    InstallPlayerDeviceFonts();
    const struct
    {
        QString strText;
        double dWidth;
        std::vector<int> starts;
    } kCases[] = {
        {u"ZThe quick brown fox jumps over the lazy dog again\u044F\u0434\u00E9  quick brown fox"_qs,
         327.2,
         {0, 17, 36, 55}},
        {u"ZThe quick brown fox jumps over the lazy dog again\u044F\u0434\u00E9 quick brown fox"_qs,
         192,
         {0, 11, 21, 32, 41, 45, 54, 60}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.dWidth);
        const int n = int(c.strText.size());
        bztest_graphic::SMovie movie;
        CTextObj* p = AddText(*movie.pScene, c.strText, 10, 10);
        p->SetDynamic();
        p->SetUseDeviceFont(true);
        p->SetFontFaceInRange(0, n, u"Arial"_qs);
        p->SetBoldInRange(0, n, true);
        p->SetFontSizeInRange(0, n, 36);
        p->SetBoxWidthScaled(c.dWidth);
        p->RefreshLayout();
        ASSERT_EQ(p->GetLineStarts(), c.starts);
        SStagePlayer stage;
        ASSERT_TRUE(stage.Play(PreviewMovie(*movie.pScene)));
        SDisplayObject* pField =
            stage.player.m_root.m_pObject ? stage.player.m_root.m_pObject->m_pFirstChild : nullptr;
        ASSERT_TRUE(pField && pField->m_pEditText && pField->m_pEditText->Layout());
        std::vector<int> starts;
        for (int l = 0; l < pField->m_pEditText->LineCount(); ++l)
        {
            starts.push_back(pField->m_pEditText->LineStart(l));
        }
        EXPECT_EQ(starts, p->GetLineStarts());
    }
}

TEST(CTextObjSwf, TextAsShapesLooksLikeTheText)
{
    bztest_graphic::SMovie text, shapes;
    AddText(*text.pScene, u"Brivo g8%"_qs, 200, 150);
    CTextObj* p = AddText(*shapes.pScene, u"Brivo g8%"_qs, 200, 150);
    p->m_nExportAs = 1;
    const QByteArray asShapes = Export(*shapes.pScene);
    EXPECT_EQ(Codes(TagsOf(asShapes)), (std::vector<int>{9, 32, 26, 1, 0}));
    const QImage a = OurRender(Export(*text.pScene));
    const QImage b = OurRender(asShapes);
    EXPECT_TRUE(BoxesNear(InkBox(a), InkBox(b), 1));
    EXPECT_LT(DifferentShare(a, b), 0.02);
}

// A vertical text: its turned glyphs go into a font of their own, each glyph in a record with its
// own place down the column, and the movie shows the column where the stage does, inside the box.
TEST(CTextObjSwf, AVerticalTextIsWrittenWhereTheStageShowsIt)
{
    const QString str = u"Vertical"_qs;
    for (int nDirection : {1, 3})
    {
        SCOPED_TRACE(nDirection);
        bztest_graphic::SMovie stageMovie, exportMovie;
        CTextObj* pText = nullptr;
        for (CSceneObj* pScene : {stageMovie.pScene, exportMovie.pScene})
        {
            pText = AddText(*pScene, str, 200, 150);
            pText->m_nDirection = nDirection;
            pText->RefreshLayout();
        }
        const QByteArray movie = Export(*exportMovie.pScene);
        const std::vector<STag> tags = TagsOf(movie);
        ASSERT_EQ(Codes(tags), (std::vector<int>{9, 48, 11, 26, 1, 0}));
        EXPECT_EQ(RecordGlyphCounts(tags[2].body, false), std::vector<int>(size_t(str.size()), 1));

        const QImage exported = OurRender(movie);
        const QImage stage = StageRender(PreviewMovie(*stageMovie.pScene));
        const QRect ink = InkBox(exported);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GT(ink.height(), 3 * ink.width()); // one column
        EXPECT_TRUE(BoxesNear(ink, InkBox(stage), 1));
        EXPECT_LT(DifferentShare(exported, stage), 0.02);
        // The column's ink lies in the text's box where the text is placed (its top-left corner
        // stayed at its place on the stage when the flow turned the box).
        const CDoubleRect& box = pText->GetBoxRect();
        const CDoublePoint at = pText->GetMatrix().GetTranslation() / 20.0;
        EXPECT_GE(ink.left(), int(std::floor(at.x + box.left / 20)) - 1);
        EXPECT_LE(ink.right(), int(std::ceil(at.x + box.right / 20)) + 1);
        EXPECT_GE(ink.top(), int(std::floor(at.y + box.top / 20)) - 1);
        EXPECT_LE(ink.bottom(), int(std::ceil(at.y + box.bottom / 20)) + 1);
    }
}

// Fields of one face: each font with glyphs after the first is numbered, and a device-text field's
// font holds no glyphs and no layout, so that players finding glyphs by the font's name find each
// field's own.
TEST(CTextObjSwf, FontsOfOneFaceHaveNamesOfTheirOwn)
{
    bztest_graphic::SMovie movie;
    CTextObj* pFirst = AddText(*movie.pScene, u"abc"_qs, 100, 60);
    CTextObj* pSecond = AddText(*movie.pScene, u"xyz"_qs, 100, 120);
    CTextObj* pDevice = AddText(*movie.pScene, u"device"_qs, 100, 180);
    for (CTextObj* p : {pFirst, pSecond, pDevice})
    {
        p->SetDynamic();
        p->SetEmbedGroups(0); // only the text's own characters
    }
    pDevice->SetUseDeviceFont(true);
    for (CTextObj* p : {pFirst, pSecond, pDevice})
    {
        p->RefreshLayout();
    }
    struct SFont
    {
        std::string strName;
        int nGlyphs;
        bool bLayout;
    };
    std::vector<SFont> aFonts;
    for (const STag& t : TagsOf(Export(*movie.pScene)))
    {
        if (t.nCode == 48)
        {
            const int nNameLength = t.body[4];
            const std::string strName(t.body.begin() + 5, t.body.begin() + 5 + nNameLength);
            aFonts.push_back(
                {strName, t.body[5 + nNameLength] | t.body[6 + nNameLength] << 8, (t.body[2] & 0x80) != 0});
        }
    }
    const std::string strFace = GetFallbackFaceName().toStdString();
    ASSERT_EQ(aFonts.size(), 3u);
    // Written in the scene's order from its last child: the device field first.
    EXPECT_EQ(aFonts[0].strName, strFace);
    EXPECT_EQ(aFonts[0].nGlyphs, 0);
    EXPECT_FALSE(aFonts[0].bLayout);
    EXPECT_EQ(aFonts[1].strName, strFace + ":1");
    EXPECT_EQ(aFonts[2].strName, strFace + ":2");
    EXPECT_GE(aFonts[2].nGlyphs, 3);
    EXPECT_TRUE(aFonts[2].bLayout);
}

// ---- The independent player ----

class CTextOracleTest : public ::testing::Test
{
protected:
    void SetUp() override { BZ_SKIP_WITHOUT_ORACLE(); }

    void ExpectSameAsOracle(const QByteArray& movie, bool bCompareInk)
    {
        const bztest::SOracleResult check = bztest::RunOracle(u"check"_qs, movie);
        EXPECT_EQ(check.nExitCode, 0)
            << check.strErrors.toStdString() << check.aLines.join(u'\n').toStdString();
        const QImage theirs = bztest_shapes::Render(movie);
        const QImage ours = OurRender(movie);
        ASSERT_FALSE(theirs.isNull());
        ASSERT_FALSE(ours.isNull());
        EXPECT_LT(DifferentShare(ours, theirs), 0.02);
        if (bCompareInk)
        {
            EXPECT_TRUE(BoxesNear(InkBox(ours), InkBox(theirs), 1));
        }
    }

    // Device text: our player draws it with the installed fonts, as the program does, the other
    // player with its own; within 16 levels on all but 2 per cent of the pixels. Our frame.
    QImage ExpectDeviceTextFrameAsOracle(const QByteArray& movie)
    {
        const bztest::SOracleResult check = bztest::RunOracle(u"check"_qs, movie);
        EXPECT_EQ(check.nExitCode, 0) << check.strErrors.toStdString();
        InstallPlayerDeviceFonts();
        const QImage theirs = bztest_shapes::Render(movie);
        const QImage ours = OurRender(movie);
        EXPECT_FALSE(theirs.isNull());
        EXPECT_FALSE(ours.isNull());
        EXPECT_LT(DifferentShare(ours, theirs, 16), 0.02);
        return ours;
    }
};

TEST_F(CTextOracleTest, StaticTextWithEmbeddedGlyphs)
{
    bztest_graphic::SMovie movie;
    AddText(*movie.pScene, u"Static AVA"_qs, 200, 80);
    CTextObj* p = AddText(*movie.pScene, u"two lines\rof text"_qs, 200, 200, CColor(0, 0, 160, 255));
    p->SetBoldInRange(0, 3, true);
    p->RefreshLayout();
    ExpectSameAsOracle(Export(*movie.pScene), true);
}

// Shaped scripts: Arabic joining forms and a ligature, a Hebrew word inside Latin text, a combining
// mark on its base. The players draw the glyphs the font holds where the records put them.
TEST_F(CTextOracleTest, ShapedStaticText)
{
    if (!IsFontInstalled(u"DejaVu Sans"_qs))
    {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    bztest_graphic::SMovie movie;
    const std::u16string aLines[] = {u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645",
                                     u"ab \u05E9\u05DC\u05D5\u05DD cd", u"q\u0301 e\u0308"};
    int y = 80;
    for (const std::u16string& line : aLines)
    {
        CTextObj* p = AddText(*movie.pScene, QString::fromStdU16String(line), 200, y);
        p->SetFontFaceInRange(0, int(line.size()), u"DejaVu Sans"_qs);
        p->RefreshLayout();
        y += 80;
    }
    ExpectSameAsOracle(Export(*movie.pScene), true);
}

TEST_F(CTextOracleTest, EditTextFields)
{
    bztest_graphic::SMovie movie;
    CTextObj* pDynamic = AddText(*movie.pScene, u"Dynamic"_qs, 200, 60);
    pDynamic->SetDynamic();
    pDynamic->SetVariableName(u"shown"_qs);
    CTextObj* pInput = AddText(*movie.pScene, u"Input"_qs, 200, 140);
    pInput->SetInput();
    pInput->m_bBorder = true;
    CTextObj* pHtml = AddText(*movie.pScene, u"<b>Html</b>"_qs, 200, 220);
    pHtml->SetDynamic();
    pHtml->m_bRenderAsHtml = true;
    for (CTextObj* p : {pDynamic, pInput, pHtml})
    {
        p->RefreshLayout();
    }
    // Device-font fields are drawn by each player with its own fonts, so only acceptance is compared.
    const QByteArray movieBytes = Export(*movie.pScene);
    const bztest::SOracleResult check = bztest::RunOracle(u"check"_qs, movieBytes);
    EXPECT_EQ(check.nExitCode, 0) << check.strErrors.toStdString();

    bztest_graphic::SMovie embedded;
    CTextObj* pField = AddText(*embedded.pScene, u"Embedded"_qs, 200, 150);
    pField->SetDynamic();
    pField->SetVariableName(u"shown"_qs);
    pField->RefreshLayout();
    ExpectSameAsOracle(Export(*embedded.pScene), false);
}

// A bordered multi-line input field with its glyphs embedded and an HTML field, set as the text page
// sets them: the independent player draws the frame as ours does, within 16 levels on all but 2 per
// cent of the pixels.
TEST_F(CTextOracleTest, BorderedMultilineInputAndHtmlFieldsFromThePageValues)
{
    bztest_graphic::SMovie movie;
    CTextObj* pInput = AddText(*movie.pScene, u"Type here\rsecond line"_qs, 200, 90);
    // Plain words in the field the page makes HTML (markup: HtmlFieldsShowTheirMarkupsCharacters).
    CTextObj* pHtml = AddText(*movie.pScene, u"HTML"_qs, 200, 210);
    const struct
    {
        CTextObj* pText;
        std::function<void(STextPageValues&)> fnChange;
    } aFields[] = {
        {pInput,
         [](STextPageValues& v)
         {
             // Whole pixels: both players draw the border on them.
             v.dWidth = 180;
             v.bAutoHeight = false;
             v.bHeightInPixels = true;
             v.nBoxHeight = 60;
             v.bBorder = true;
             v.bMultiline = true;
             v.nMaxChars = 40;
             v.strVariable = u"answer"_qs;
         }},
        {pHtml,
         [](STextPageValues& v)
         {
             v.bHtml = true;
             v.bBorder = true;
             v.dWidth = 90;
             v.bAutoHeight = false;
             v.bHeightInPixels = true;
             v.nBoxHeight = 34;
         }},
    };
    // Fields already: the width the page gives is the field's own.
    pInput->SetInput();
    pHtml->SetDynamic();
    for (const auto& f : aFields)
    {
        const STextPageValues loaded = STextPageValues::Read(*f.pText);
        STextPageValues page = loaded;
        f.fnChange(page);
        page.ApplyToText(loaded, *f.pText);
        f.pText->RefreshLayout();
        // The box's corner on a whole pixel, where both players draw the border crisp.
        const CDoubleRect& rc = f.pText->GetBoxRect();
        const CDoublePoint at = f.pText->GetLocalMatrix().GetTranslation();
        CMatrix3 m = f.pText->GetLocalMatrix();
        m.SetTranslation(CDoublePoint(std::round((at.x + rc.left) / 20) * 20 - rc.left,
                                      std::round((at.y + rc.top) / 20) * 20 - rc.top));
        f.pText->SetLocalMatrix(m);
    }
    ASSERT_TRUE(pInput->IsInputText() && pInput->m_bBorder && pInput->m_nMaxChars == 40);
    ASSERT_TRUE(pHtml->m_bRenderAsHtml);
    ExpectDeviceTextFrameAsOracle(Export(*movie.pScene));
}

// HTML fields: both players draw the markup's characters in the runs' styles (bold, colour, size) and
// the paragraphs' alignments, not its tags.
TEST_F(CTextOracleTest, HtmlFieldsShowTheirMarkupsCharacters)
{
    bztest_graphic::SMovie movie;
    CTextObj* pHtml =
        AddText(*movie.pScene,
                u"<p>Plain <b>bold</b></p><p align=\"right\"><font color=\"#C00000\">red</font> "
                u"<font size=\"30\">big</font></p>"_qs,
                200, 100);
    pHtml->SetDynamic();
    // The editor lays the markup out as it stands: the page gives the field a width that fits the stage.
    const STextPageValues loaded = STextPageValues::Read(*pHtml);
    STextPageValues page = loaded;
    page.bHtml = true;
    page.dWidth = 300;
    page.ApplyToText(loaded, *pHtml);
    pHtml->RefreshLayout();
    // The box's corner at (50, 60) pixels: on the stage, on a whole pixel.
    const CDoubleRect& rc = pHtml->GetBoxRect();
    CMatrix3 m = pHtml->GetLocalMatrix();
    m.SetTranslation(CDoublePoint(50 * 20 - rc.left, 60 * 20 - rc.top));
    pHtml->SetLocalMatrix(m);
    ASSERT_TRUE(pHtml->m_bRenderAsHtml);
    const QImage ours = ExpectDeviceTextFrameAsOracle(Export(*movie.pScene));
    // The field lies on the stage: the frame compared is not an empty one.
    EXPECT_FALSE(InkBox(ours).isEmpty());
}

TEST_F(CTextOracleTest, VerticalStaticText)
{
    bztest_graphic::SMovie movie;
    CTextObj* p = AddText(*movie.pScene, u"Down the\rcolumns"_qs, 200, 150, CColor(0, 0, 160, 255));
    p->m_nDirection = 1;
    p->RefreshLayout();
    ExpectSameAsOracle(Export(*movie.pScene), true);
}

TEST_F(CTextOracleTest, TextAsShapes)
{
    bztest_graphic::SMovie movie;
    CTextObj* p = AddText(*movie.pScene, u"Shapes of text"_qs, 200, 150, CColor(200, 0, 0, 255));
    p->m_nExportAs = 1;
    ExpectSameAsOracle(Export(*movie.pScene), true);
}

// The stage's view of texts (preview tags drawn by our player from the live texts) against the
// exported movie drawn by the independent player: each text's ink stands in the same place.
TEST_F(CTextOracleTest, TheStageShowsTextsWhereTheExportedMovieHasThem)
{
    auto fill = [](CSceneObj& scene, int nWhich)
    {
        if (nWhich == 0)
        {
            CTextObj* p = AddText(scene, u"Stage and movie"_qs, 200, 90, CColor(0, 0, 160, 255));
            p->SetBoldInRange(0, 5, true);
            p->RefreshLayout();
        }
        else
        {
            CTextObj* p = AddText(scene, u"centred\rtwo lines AV"_qs, 170, 190);
            p->SetParagraphAlignment(0, 1, 1);
            p->SetLocalMatrix(bztest_graphic::Placement(170 * 20, 190 * 20, 1.5));
            p->RefreshLayout();
        }
    };
    for (int nWhich = 0; nWhich < 2; ++nWhich)
    {
        bztest_graphic::SMovie stageMovie, exportMovie;
        fill(*stageMovie.pScene, nWhich);
        fill(*exportMovie.pScene, nWhich);
        const QImage stage = StageRender(PreviewMovie(*stageMovie.pScene));
        const QImage theirs = bztest_shapes::Render(Export(*exportMovie.pScene));
        ASSERT_FALSE(stage.isNull());
        ASSERT_FALSE(theirs.isNull());
        EXPECT_FALSE(InkBox(stage).isEmpty());
        EXPECT_TRUE(BoxesNear(InkBox(stage), InkBox(theirs), 1)) << "text " << nWhich;
    }
}

TEST(CTextObjSwf, AScenesTextsSurviveTheFileAndWriteTheSameMovie)
{
    bztest_graphic::SMovie movie;
    CTextObj* p = AddText(*movie.pScene, u"Saved AV\rtext"_qs, 200, 150, CColor(0, 90, 0, 255));
    p->SetBoldInRange(0, 5, true);
    p->RefreshLayout();
    CTextObj* pField = AddText(*movie.pScene, u"field"_qs, 100, 50);
    pField->SetInput();
    pField->RefreshLayout();
    const bztest::Bytes bytes = bztest_graphic::Write([&](CArchive& ar) { ar.WriteObject(movie.pScene); });
    std::unique_ptr<CSceneObj> pLoaded(bztest_graphic::ReadBack<CSceneObj>(bytes));
    ASSERT_TRUE(pLoaded);
    ASSERT_EQ(pLoaded->GetChildCount(), 2);
    EXPECT_TRUE(pLoaded->IsEqual(movie.pScene));
    EXPECT_EQ(Export(*pLoaded), Export(*movie.pScene));
}

// ---- Breaking apart ----

namespace
{
using FMakeText = std::function<CTextObj*(CBrivoObj* pParent)>;

QImage RenderAlone(const FMakeText& make)
{
    bztest_graphic::SMovie original;
    original.pScene->AddChildTail(make(original.pScene));
    return OurRender(Export(*original.pScene));
}

// The text broken into letter texts, each checked, rendered in a scene of their own.
QImage RenderLetters(const FMakeText& make, size_t nExpected, const std::function<void(CTextObj&)>& check)
{
    bztest_graphic::SMovie letters;
    std::unique_ptr<CTextObj> pSource(make(nullptr));
    CSymbolObj holder;
    std::vector<CTextObj*> aLetters;
    EXPECT_TRUE(BreakTextIntoLetters(holder, pSource.get(), &aLetters));
    EXPECT_EQ(aLetters.size(), nExpected);
    for (CTextObj* p : aLetters)
    {
        check(*p);
        p->SetParent(letters.pScene);
        letters.pScene->AddChildTail(p);
    }
    return OurRender(Export(*letters.pScene));
}
} // namespace

TEST(CTextBreak, TextBrokenIntoShapesOrLettersLooksAsBefore)
{
    const QString str = u"Break gap%\rtwo"_qs;
    auto make = [&](CBrivoObj* pParent)
    {
        auto* p = new CTextObj(str, pParent);
        p->SetFontSizeInRange(0, int(str.size()), 24);
        p->SetColorInRange(0, 3, CColor(200, 0, 0, 255));
        p->SetBoldInRange(6, 9, true);
        p->SetLocalMatrix(bztest_graphic::Placement(4000, 3000));
        p->RefreshLayout();
        return p;
    };
    const QImage before = RenderAlone(make);

    bztest_graphic::SMovie shapes;
    std::unique_ptr<CTextObj> pText(make(nullptr));
    auto* pGroup = new CSymbolObj(shapes.pScene);
    shapes.pScene->AddChildTail(pGroup);
    ASSERT_TRUE(BreakTextIntoShapes(*pGroup, pText.get()));
    EXPECT_EQ(pGroup->GetChildCount(), 12); // every letter but the space and the line break
    const QImage asShapes = OurRender(Export(*shapes.pScene));
    const QImage asLetters = RenderLetters(make, 12, [](CTextObj&) {});

    EXPECT_FALSE(InkBox(before).isEmpty());
    EXPECT_TRUE(BoxesNear(InkBox(before), InkBox(asShapes), 1));
    EXPECT_TRUE(BoxesNear(InkBox(before), InkBox(asLetters), 1));
    EXPECT_LT(DifferentShare(before, asShapes), 0.02);
    EXPECT_LT(DifferentShare(before, asLetters), 0.02);
    EXPECT_FALSE(BreakTextIntoShapes(*pGroup, nullptr));
}

// A field with an embedded font broken into letters: static letters where the field drew its glyphs.
TEST(CTextBreak, AFieldBrokenIntoLettersLooksAsBefore)
{
    const QString str = u"Field AV\rtwo"_qs;
    auto make = [&](CBrivoObj* pParent)
    {
        auto* p = new CTextObj(str, pParent);
        p->SetFontSizeInRange(0, int(str.size()), 24);
        p->SetDynamic();
        p->SetParagraphAlignment(0, int(str.size()), 1);
        p->SetLocalMatrix(bztest_graphic::Placement(4000, 3000));
        p->RefreshLayout();
        return p;
    };
    const QImage before = RenderAlone(make);
    // Every letter but the space and the line break.
    const QImage asLetters = RenderLetters(make, 10,
                                           [](CTextObj& letter)
                                           {
                                               EXPECT_EQ(letter.m_nTextType, 0);
                                               EXPECT_EQ(letter.m_aParagraphAlignments[0], 1);
                                           });
    EXPECT_FALSE(InkBox(before).isEmpty());
    EXPECT_TRUE(BoxesNear(InkBox(before), InkBox(asLetters), 1));
    EXPECT_LT(DifferentShare(before, asLetters), 0.02);
}

// A font's character set is sorted and holds each character once, whatever the mix of code points.
TEST(CTextObjSwf, CharacterSetsAreSortedWithoutRepeats)
{
    const std::vector<std::vector<char32_t>> cases = {
        {},
        {U'b', U'a', U'b', U' ', U'a'},
        {0xFF, 0x00, 0x40, 0x3F, 0x80, 0x7F, 0xC0, 0xFF},
        {U'z', 0x5D0, U'a', 0x5D0, 0x1F600, U'a', 0x100},
        {0x100, 0xFF},
    };
    for (const std::vector<char32_t>& input : cases)
    {
        std::vector<char32_t> expected = input;
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        std::vector<char32_t> chars = input;
        CSwfFontWriter::MakeCharacterSet(chars);
        EXPECT_EQ(chars, expected) << input.size();
    }
}
