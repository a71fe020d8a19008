// Effects in exported movies, drawn by our own player and by an independent one: the letters of a
// text under a letter effect are placed one by one, frame by frame, and the sample movie of
// examples/ that uses every effect looks the same in both players.
#include <algorithm>
#include <functional>
#include <iterator>
#include <numeric>
#include <vector>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "RecordBytes.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "effects/LetterEffects.h"
#include "effects/SnakeEffect.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "player/host/FrameRenderer.h"
#include "swf/writer/Swf.h"
#include "text/TextObj.h"

namespace
{
QByteArray Export(CBrivoDoc& app)
{
    SSwfOptions options;
    options.pDocument = app.GetDocObj();
    options.strOutputPath = QStringLiteral("/nonexistent/movie.swf"); // written in memory only
    CSwf swf(options);
    return swf.GetResult() ? swf.GetFileBytes(false) : QByteArray();
}

// Calls fn (code, body, length) for every tag of the main timeline of an uncompressed movie, up to
// its End tag.
template <class Fn>
void ForEachTag(const QByteArray& movie, Fn fn)
{
    const auto* p = reinterpret_cast<const uint8_t*>(movie.constData());
    const int n = int(movie.size());
    const int nBits = n > 8 ? p[8] >> 3 : 0;
    int i = 8 + (5 + 4 * nBits + 7) / 8 + 4; // header, stage rectangle, rate and frame count
    while (i + 2 <= n)
    {
        const int nHeader = p[i] | (p[i + 1] << 8);
        i += 2;
        int nLength = nHeader & 0x3F;
        if (nLength == 0x3F && i + 4 <= n)
        {
            nLength = int(p[i] | (p[i + 1] << 8) | (p[i + 2] << 16) | (uint32_t(p[i + 3]) << 24));
            i += 4;
        }
        const int nCode = nHeader >> 6;
        if (nCode == 0)
        {
            break;
        }
        fn(nCode, p + i, std::min(nLength, n - i));
        i += nLength;
    }
}

// The main-timeline frames (0-based) of an uncompressed movie that hold a SoundStreamBlock, and the
// number of SoundStreamHead2 tags.
std::vector<int> FramesWithSoundBlocks(const QByteArray& movie, int* pHeads)
{
    int nFrame = 0;
    std::vector<int> aFrames;
    *pHeads = 0;
    ForEachTag(movie,
               [&](int nCode, const uint8_t*, int)
               {
                   if (nCode == 45)
                   {
                       ++*pHeads;
                   }
                   if (nCode == 19 && (aFrames.empty() || aFrames.back() != nFrame))
                   {
                       aFrames.push_back(nFrame);
                   }
                   if (nCode == 1)
                   {
                       ++nFrame;
                   }
               });
    return aFrames;
}

// The depths of the main timeline of an uncompressed movie at which a PlaceObject2 without the move
// flag finds a character already standing (players leave the old one there).
std::vector<int> PlacementsOnTakenDepths(const QByteArray& movie)
{
    std::vector<int> aTaken, aDepths;
    ForEachTag(movie,
               [&](int nCode, const uint8_t* p, int nLength)
               {
                   if (nCode == 26 && nLength >= 3)
                   {
                       const int nDepth = p[1] | (p[2] << 8);
                       const bool bTaken = std::find(aDepths.begin(), aDepths.end(), nDepth) != aDepths.end();
                       if (!(p[0] & 0x01) && bTaken)
                       {
                           aTaken.push_back(nDepth);
                       }
                       if (!bTaken)
                       {
                           aDepths.push_back(nDepth);
                       }
                   }
                   if (nCode == 28 && nLength >= 2)
                   {
                       const int nDepth = p[0] | (p[1] << 8);
                       aDepths.erase(std::remove(aDepths.begin(), aDepths.end(), nDepth), aDepths.end());
                   }
               });
    return aTaken;
}

QImage OurFrame(const QByteArray& movie, int nFrame)
{
    SFrameRenderRequest request;
    request.nFrame = nFrame;
    return RenderSwfFrame(movie, request).image.convertToFormat(QImage::Format_RGB32);
}

// The pixels that are not the white background.
QRect Ink(const QImage& image)
{
    QRect rc;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) < 160 || qGreen(c) < 160 || qBlue(c) < 160)
            {
                rc |= QRect(x, y, 1, 1);
            }
        }
    }
    return rc;
}

// The share of pixels whose channels differ by more than 48 levels: the independent player samples
// edges four times a pixel while ours measures exact areas, so edge pixels differ by up to about a
// quarter of their contrast.
double DifferingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
    {
        return 1.0;
    }
    int nDifferent = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            nDifferent += d > 48 ? 1 : 0;
        }
    }
    return double(nDifferent) / (double(a.width()) * a.height());
}
// "HHHH" in a SWF 6 movie under a new Transform over frames 1 to 10, not cascading; the caller adds the
// effect to the text once it has set what it tests.
struct SLetterMovie
{
    SLetterMovie()
    {
        app.GetDocObj()->EditSettings().m_nSwfVersion = 6;
        auto* pScene = new CSceneObj;
        app.GetDocObj()->AddChildTail(pScene);
        pText = new CTextObj(QStringLiteral("HHHH"), nullptr);
        pScene->AddChildTail(pText);
        CMatrix3 at;
        at.SetTranslation(CDoublePoint(2000, 2000));
        pText->SetLocalMatrix(at);
        pEffect = new CEffectScaleLetter(&pText->GetEffectList());
        pEffect->SetStartFrame(0);
        pEffect->SetFrameCount(10);
        pEffect->m_bCascading = false;
    }

    CBrivoDoc app;
    CTextObj* pText = nullptr;
    CEffectScaleLetter* pEffect = nullptr;
};
} // namespace

TEST(EffectsMovie, LettersOfATextAreWrittenOneByOne)
{
    // "HHHH" under a new Transform over 10 frames, not cascading: every letter starts at double size
    // about its centre and ends at its own; the text is drawn by its letters.
    SLetterMovie m;
    CBrivoDoc& app = m.app;
    CTextObj* pText = m.pText;
    CEffectScaleLetter* pEffect = m.pEffect;
    pText->AddEffect(pEffect);
    const QByteArray movie = Export(app);
    ASSERT_FALSE(movie.isEmpty());
    const QRect first = Ink(OurFrame(movie, 1));
    const QRect last = Ink(OurFrame(movie, 10));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(last.isEmpty());
    // At frame 1 the letters are 1.9 times their size about their own centres: the row is 1.9 times
    // as tall, wider by the letters' growth (their spacing stays), and centred on the same point.
    EXPECT_NEAR(double(first.height()) / last.height(), 1.9, 0.1);
    EXPECT_GT(first.width(), last.width() + 10);
    EXPECT_NEAR(first.center().x(), last.center().x(), 2);
    EXPECT_NEAR(first.center().y(), last.center().y(), 2);
}

// The letters of a text under a letter effect are the text's own letters: once the effect has
// ended they draw the text exactly where the text alone draws it, mixed runs and two lines included.
TEST(EffectsMovie, LettersAtTheEffectsEndDrawTheTextItself)
{
    auto build = [](bool bEffect)
    {
        SLetterMovie m;
        m.pText->SetText(QStringLiteral("Hq\u0301 ab\rCD"));
        m.pText->SetFontSizeInRange(0, 3, 30);
        m.pText->SetColorInRange(5, 8, CColor(0, 0, 255, 255));
        m.pText->RefreshLayout();
        if (bEffect)
        {
            m.pText->AddEffect(m.pEffect);
        }
        else
        {
            CBrivoObj::DeleteObject(m.pEffect);
        }
        return Export(m.app);
    };
    const QByteArray withEffect = build(true);
    const QByteArray plain = build(false);
    ASSERT_FALSE(withEffect.isEmpty());
    ASSERT_FALSE(plain.isEmpty());
    const QImage plainFrame = OurFrame(plain, 0);
    const QImage lastFrame = OurFrame(withEffect, 10);
    ASSERT_FALSE(Ink(plainFrame).isEmpty());
    // Letters drawn as shapes and the text drawn from its font's glyphs may differ in an edge pixel.
    const QRect a = Ink(lastFrame), b = Ink(plainFrame);
    EXPECT_LE(std::abs(a.left() - b.left()), 1);
    EXPECT_LE(std::abs(a.top() - b.top()), 1);
    EXPECT_LE(std::abs(a.right() - b.right()), 1);
    EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1);
    EXPECT_LT(DifferingShare(lastFrame, plainFrame), 0.005);
    // Mid-effect the letters are larger than the text.
    EXPECT_GT(Ink(OurFrame(withEffect, 1)).height(), Ink(plainFrame).height());
}

// The frame count in the header of an uncompressed movie.
int FrameCount(const QByteArray& movie)
{
    const auto* p = reinterpret_cast<const uint8_t*>(movie.constData());
    if (movie.size() < 9)
    {
        return 0;
    }
    const int i = 8 + (5 + 4 * (p[8] >> 3) + 7) / 8 + 2;
    return i + 2 <= movie.size() ? p[i] | (p[i + 1] << 8) : 0;
}

// A scene ends with every object it placed, the letters that stand in for a text under a letter
// effect included: the next scene shows only its own objects.
TEST(EffectsMovie, TheLettersOfATextLeaveWithItsScene)
{
    SLetterMovie m;
    m.pText->AddEffect(m.pEffect);
    auto* pNext = new CSceneObj;
    m.app.GetDocObj()->AddChildTail(pNext);
    auto* pOther = new CTextObj(QStringLiteral("HH"), nullptr);
    pNext->AddChildTail(pOther);
    CMatrix3 at;
    at.SetTranslation(CDoublePoint(8000, 6000));
    pOther->SetLocalMatrix(at);
    const QByteArray movie = Export(m.app);
    const int nFrames = FrameCount(movie);
    ASSERT_GT(nFrames, 10);
    // The first scene's letters at its last frame, then the second scene's text alone (frames count
    // from 1).
    const QRect during = Ink(OurFrame(movie, nFrames - 1));
    const QRect next = Ink(OurFrame(movie, nFrames));
    ASSERT_FALSE(during.isEmpty());
    EXPECT_LT(during.bottom(), 200);
    ASSERT_FALSE(next.isEmpty());
    EXPECT_GT(next.top(), 250) << "the letters stayed on";
}

// A second letter effect right after the first, whose letters are added one by one: a letter that
// has not started yet is hidden, also where the first effect left it on the stage.
TEST(EffectsMovie, LettersNotStartedUnderTheNextEffectLeaveTheStage)
{
    SLetterMovie m;
    m.pText->AddEffect(m.pEffect);
    auto* pNext = new CEffectScaleLetter(&m.pText->GetEffectList());
    pNext->SetStartFrame(10);
    pNext->SetFrameCount(20);
    pNext->m_startKey.yScale = 300; // the letters come in three times as tall
    ASSERT_TRUE(pNext->m_bCascading);
    ASSERT_EQ(pNext->m_nAtStart, int(CTextEffectWithCascadeObj::AT_ADD_OR_REMOVE));
    m.pText->AddEffect(pNext);
    const QByteArray movie = Export(m.app);
    ASSERT_FALSE(movie.isEmpty());
    // Frames count from 1: the first effect's last frame shows every letter, the next effect's first
    // frame its first letter only, as that effect starts it: not the letter the first effect left.
    const QRect whole = Ink(OurFrame(movie, 10));
    ASSERT_GT(whole.width(), 40);
    const QRect first = Ink(OurFrame(movie, 11));
    EXPECT_LT(first.width(), whole.width() / 2);
    EXPECT_GT(first.height(), 2 * whole.height());
    EXPECT_TRUE(PlacementsOnTakenDepths(movie).empty());
    EXPECT_GE(Ink(OurFrame(movie, 30)).width(), whole.width() - 1);
}

namespace
{
// A Transform of letters, not cascading, over nCount frames from nStart, from the letters' state as
// the effect finds them (100 %) to nEndScale percent, moved by dxEnd pixels.
CEffectScaleLetter* AddLetterTransform(CTextObj* pText, int nStart, int nCount, double nEndScale,
                                       double dxEnd)
{
    auto* p = new CEffectScaleLetter(&pText->GetEffectList());
    p->SetStartFrame(nStart);
    p->SetFrameCount(nCount);
    p->m_bCascading = false;
    p->m_startKey.xScale = p->m_startKey.yScale = 100;
    p->m_endKey.xScale = p->m_endKey.yScale = nEndScale;
    p->m_endKey.xOffset = dxEnd;
    pText->AddEffect(p);
    return p;
}

// A Revert over nCount frames from nStart: every letter back to its own place in the text.
void AddRevert(CTextObj* pText, int nStart, int nCount)
{
    auto* p = new CEffectRevertText(&pText->GetEffectList());
    p->SetStartFrame(nStart);
    p->SetFrameCount(nCount);
    pText->AddEffect(p);
}
} // namespace

// Letter effects one after another on a text: each starts every letter where the one before left
// it, right after it, after a pause, and back to the text's own places through a Revert. "HHHH"
// shrinks to half its size over frames 5 to 14 (frames of the movie 6 to 15).
TEST(EffectsMovie, ALetterEffectStartsTheLettersWhereTheOneBeforeLeftThem)
{
    const struct
    {
        const char* pszName;
        std::function<void(CTextObj*)> fnAddNext;
        int nFrame;     // a frame of the movie (from 1) to measure
        double dHeight; // the ink's height there, in heights of the text at its own size
        double dDx;     // how far the ink's centre has moved right, in pixels
    } kCases[] = {
        {"another half right after it, at its first frame",
         [](CTextObj* p) { AddLetterTransform(p, 15, 10, 50, 0); }, 16, 0.5 * 0.95, 0},
        {"another half right after it, at its end", [](CTextObj* p) { AddLetterTransform(p, 15, 10, 50, 0); },
         25, 0.25, 0},
        {"a move by 40 pixels after a pause", [](CTextObj* p) { AddLetterTransform(p, 20, 10, 100, 40); }, 30,
         0.5, 40},
        {"a move, half way through", [](CTextObj* p) { AddLetterTransform(p, 20, 10, 100, 40); }, 25, 0.5,
         20},
        {"a revert, half way back", [](CTextObj* p) { AddRevert(p, 15, 10); }, 20, 0.75, 0},
        {"a revert, back at the text's own size", [](CTextObj* p) { AddRevert(p, 15, 10); }, 25, 1.0, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SLetterMovie m;
        CBrivoObj::DeleteObject(m.pEffect);
        AddLetterTransform(m.pText, 5, 10, 50, 0);
        c.fnAddNext(m.pText);
        const QByteArray movie = Export(m.app);
        ASSERT_FALSE(movie.isEmpty());
        const QRect own = Ink(OurFrame(movie, 5)); // before the effects
        const QRect half = Ink(OurFrame(movie, 15));
        ASSERT_GT(own.height(), 10);
        ASSERT_NEAR(double(half.height()) / own.height(), 0.5, 0.08);
        const QRect at = Ink(OurFrame(movie, c.nFrame));
        ASSERT_FALSE(at.isEmpty());
        EXPECT_NEAR(double(at.height()) / own.height(), c.dHeight, 0.08);
        EXPECT_NEAR(at.center().x() - own.center().x(), c.dDx, 2);
        EXPECT_NEAR(at.center().y(), own.center().y(), 2);
    }
}

// A typewriter that starts in the second frame: the text shows whole before it, and from its start
// on only what has been typed shows (at most a cursor before the first letter), as the letters stand
// in for the text from the effect's first frame, not only from the first letter typed.
TEST(EffectsMovie, TextUnderATypewriterLeavesTheStageWhenTheEffectStarts)
{
    SLetterMovie m;
    CBrivoObj::DeleteObject(m.pEffect);
    auto* pTypewriter = new CEffectTypewriter(&m.pText->GetEffectList());
    pTypewriter->SetStartFrame(1);
    m.pText->AddEffect(pTypewriter);
    pTypewriter->RefreshTiming();
    // "HHHH" with the defaults: the effect runs from frame 2 (frames count from 1 here), the first H
    // is typed 12 frames into it (frame 14), the last by frame 17.
    ASSERT_EQ(pTypewriter->GetFrameCount(), 12 + 16 + 4);
    const QByteArray movie = Export(m.app);
    ASSERT_FALSE(movie.isEmpty());
    const QRect whole = Ink(OurFrame(movie, 1));
    ASSERT_GT(whole.width(), 40);
    // Nothing typed leaves at most a cursor's width.
    for (const int nFrame : {2, 7, 13})
    {
        SCOPED_TRACE(nFrame);
        EXPECT_LE(Ink(OurFrame(movie, nFrame)).width(), whole.width() / 3);
    }
    EXPECT_GE(Ink(OurFrame(movie, 21)).width(), whole.width() - 1); // all typed
}

// The typewriter's cursor, an underscore in the text's font, on the "HHHH" of the test above: it
// flashes on the first letter before it is typed, stands on the letter to be typed while typing and
// flashes after the last letter at the end; without flashes the effect's last frame takes it away.
TEST(EffectsMovie, TheTypewritersCursorStandsOnTheLetterToBeTypedAndLeavesAtTheEnd)
{
    auto build = [](double dFlashInterval, int nFrames)
    {
        SLetterMovie m;
        CBrivoObj::DeleteObject(m.pEffect);
        auto* pTypewriter = new CEffectTypewriter(&m.pText->GetEffectList());
        pTypewriter->SetStartFrame(1);
        pTypewriter->m_dFlashInterval = dFlashInterval;
        m.pText->AddEffect(pTypewriter);
        pTypewriter->RefreshTiming();
        EXPECT_EQ(pTypewriter->GetFrameCount(), nFrames);
        return Export(m.app);
    };
    const QByteArray movie = build(4, 32);
    ASSERT_FALSE(movie.isEmpty());
    // Movie frames count from 1 and the effect's frame f is movie frame f + 2.
    auto at = [](const QByteArray& bytes, int nEffectFrame)
    { return Ink(OurFrame(bytes, nEffectFrame + 2)); };
    const QRect whole = Ink(OurFrame(movie, 1));
    ASSERT_GT(whole.width(), 40);
    const int nLetter = whole.width() / 4;
    // Before the first letter: the cursor alone where the first letter will stand, below the
    // baseline; shown in the first flash interval, hidden in the second, shown in the third.
    const QRect first = at(movie, 0);
    ASSERT_FALSE(first.isEmpty()) << "no cursor before the first letter";
    EXPECT_LE(first.width(), nLetter + 2);
    EXPECT_NEAR(first.left(), whole.left(), 6); // the glyphs' side bearings differ
    EXPECT_GT(first.bottom(), whole.bottom());
    EXPECT_TRUE(at(movie, 5).isEmpty());
    EXPECT_EQ(at(movie, 9), first);
    // Typing: one letter typed, the cursor where the second one will stand.
    const QRect typing = at(movie, 12);
    EXPECT_NEAR(typing.left(), whole.left(), 1);
    EXPECT_GT(typing.right(), whole.left() + nLetter + nLetter / 2);
    EXPECT_LE(typing.right(), whole.left() + 2 * nLetter + 3);
    EXPECT_GT(typing.bottom(), whole.bottom());
    // All typed: the cursor flashes after the last letter, shown, hidden, shown, hidden.
    const QRect after = at(movie, 17);
    EXPECT_EQ(after.left(), whole.left());
    EXPECT_GT(after.right(), whole.right() + nLetter / 2);
    EXPECT_GT(after.bottom(), whole.bottom());
    EXPECT_EQ(at(movie, 21), whole);
    EXPECT_EQ(at(movie, 25), after);
    EXPECT_EQ(at(movie, 31), whole);
    // No flashes: the cursor shows all along but on the last frame.
    const QByteArray plain = build(0, 4);
    // Three letters typed and the cursor where the fourth will stand.
    EXPECT_GT(at(plain, 2).bottom(), whole.bottom());
    EXPECT_EQ(at(plain, 3), whole);
}

TEST(EffectsMovie, ExpressionsDriveTheLettersSettingsWhenTheEffectStarts)
{
    // The same text and Transform, but expressions set the start scale back to 100 %: the letters
    // stand at their own size from the first frame on.
    SLetterMovie m;
    CBrivoDoc& app = m.app;
    CTextObj* pText = m.pText;
    CEffectScaleLetter* pEffect = m.pEffect;
    pEffect->SetExpression(QStringLiteral("_xscalestart"), QStringLiteral("50 * 2"));
    pEffect->SetExpression(QStringLiteral("_yscalestart"), QStringLiteral("_xscalestart"));
    pText->AddEffect(pEffect);
    const QByteArray movie = Export(app);
    ASSERT_FALSE(movie.isEmpty());
    const QRect first = Ink(OurFrame(movie, 1));
    const QRect last = Ink(OurFrame(movie, 10));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first, last);
    EXPECT_EQ(pEffect->m_startKey.xScale, 100);
}

TEST(EffectsSampleOracle, SampleMovieLooksTheSameInBothPlayers)
{
    BZ_SKIP_WITHOUT_ORACLE();
    CBrivoDoc app;
    QString strError;
    ASSERT_TRUE(app.OpenDocument(QStringLiteral(BZ_SOURCE_DIR "/examples/effects.bzm"), &strError))
        << strError.toStdString();
    const QByteArray movie = Export(app);
    ASSERT_FALSE(movie.isEmpty());
    // The tone's Play effect starts at frame 6 and lasts the 18 frames of its sound: one stream head,
    // and a block in each of frames 6 to 23.
    int nHeads = 0;
    std::vector<int> aExpectedBlocks(18);
    std::iota(aExpectedBlocks.begin(), aExpectedBlocks.end(), 6);
    EXPECT_EQ(FramesWithSoundBlocks(movie, &nHeads), aExpectedBlocks);
    EXPECT_EQ(nHeads, 1);
    const bztest::SOracleResult check = bztest::RunOracle(QStringLiteral("check"), movie);
    EXPECT_EQ(0, check.nExitCode) << check.strErrors.toStdString();
    QTemporaryDir dir;
    const int aFrames[] = {1, 6, 12, 20, 30};
    const bztest::SOracleResult render = bztest::RunOracle(
        QStringLiteral("render"), movie,
        {QStringLiteral("--out"), dir.path(), QStringLiteral("--frames"), QStringLiteral("1,6,12,20,30")});
    ASSERT_EQ(0, render.nExitCode) << render.strErrors.toStdString();
    for (int nFrame : aFrames)
    {
        SCOPED_TRACE(nFrame);
        const QImage theirs = QImage(dir.filePath(QStringLiteral("frame-%1.png").arg(nFrame)))
                                  .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(theirs.isNull());
        EXPECT_LT(DifferingShare(OurFrame(movie, nFrame), theirs), 0.02);
    }
}

// The letters a letter effect writes, drawn by the independent player: accepted, and looking the
// same as in ours while they grow and once they have settled.
TEST(EffectsLettersOracle, LettersOfATextUnderAnEffectLookTheSameInBothPlayers)
{
    BZ_SKIP_WITHOUT_ORACLE();
    SLetterMovie m;
    m.pText->SetText(QStringLiteral("Hq\u0301 ab"));
    m.pText->SetFontSizeInRange(0, 3, 30);
    m.pText->AddEffect(m.pEffect);
    const QByteArray movie = Export(m.app);
    ASSERT_FALSE(movie.isEmpty());
    const bztest::SOracleResult check = bztest::RunOracle(QStringLiteral("check"), movie);
    EXPECT_EQ(0, check.nExitCode) << check.strErrors.toStdString();
    QTemporaryDir dir;
    const bztest::SOracleResult render = bztest::RunOracle(
        QStringLiteral("render"), movie,
        {QStringLiteral("--out"), dir.path(), QStringLiteral("--frames"), QStringLiteral("1,10")});
    ASSERT_EQ(0, render.nExitCode) << render.strErrors.toStdString();
    for (int nFrame : {1, 10})
    {
        SCOPED_TRACE(nFrame);
        const QImage theirs = QImage(dir.filePath(QStringLiteral("frame-%1.png").arg(nFrame)))
                                  .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(theirs.isNull());
        EXPECT_LT(DifferingShare(OurFrame(movie, nFrame), theirs), 0.02);
    }
}

// A Snake read from a record that gave its periods in frames keeps them, marked by a negative frame
// count that the movie file keeps, until the whole movie is read; then each becomes percent of the
// letters' timeline, here the 40 frames of a text whose letters share one timeline: 8 frames are 20 %.
TEST(EffectsMovie, OldSnakePeriodsAreConvertedOnceTheMovieIsRead)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("snake.bzm"));
    {
        SLetterMovie m;
        m.pText->AddEffect(m.pEffect);
        // A version 1 record of 40 frames: no spacing or tint channels, periods of 8 frames.
        CTextEffectObj head;
        head.SetFrameCount(40);
        COldRecord r;
        r.Bytes(Stored(head)).Byte(1).Longs({0, 0});
        for (int nKey = 0; nKey < 2; ++nKey)
        {
            r.Doubles({-100, 100, 100, 100, 0, 0, 100});
        }
        r.Longs({1, 1, 0, 0, 0, 0, 0}).Doubles({8, 8, 8, 8, 8, 8, 8}).Doubles({0, 90, 0, 0, 0, 0, 0});
        r.Doubles({0, 0, 0, 0, 0, 0, 0}).Longs({1, 1, 1, 1, 1, 1, 1}).Long(0x100);
        auto* pSnake = new CEffectSnake(&m.pText->GetEffectList());
        Load(*pSnake, r.bytes);
        pSnake->SetStartFrame(10);
        ASSERT_EQ(pSnake->GetFrameCount(), -40);
        m.pText->AddEffect(pSnake);
        QString strError;
        ASSERT_TRUE(m.app.SaveDocument(strPath, &strError)) << strError.toStdString();
    }
    CBrivoDoc app;
    QString strError;
    ASSERT_TRUE(app.OpenDocument(strPath, &strError)) << strError.toStdString();
    CEffectSnake* pLoaded = nullptr;
    for (CBrivoObj* p = app.GetDocObj(); p && !pLoaded; p = p->GetNextInTree())
    {
        if (auto* pText = DynamicDowncast<CTextObj>(p))
        {
            for (POSITION pos = pText->GetEffectList().GetChildren().GetHeadPosition(); pos;)
            {
                pLoaded = DynamicDowncast<CEffectSnake>(pText->GetEffectList().GetNextItem(pos));
            }
        }
    }
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetFrameCount(), 40);
    EXPECT_DOUBLE_EQ(pLoaded->m_adPeriod[0], 20);
    EXPECT_DOUBLE_EQ(pLoaded->m_adPeriod[9], 20);
}
