// The review after a load of sounds whose MP3 settings no installed encoder offers, and the warning that
// no MP3 encoder is installed.
#include "media/CodecReview.h"

#include <gtest/gtest.h>

#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "media/MediaContentObj.h"
#include "media/MediaStreamObj.h"
#include "media/Mp3Formats.h"
#include "media/StringIds.h"
#include "model/MediaCore.h"
#include "model/MovieSettings.h"

namespace
{
// Answers the question with a fixed answer and counts how often it was asked.
class CFakeQuestion : public IAudioCodecQuestion
{
public:
    explicit CFakeQuestion(bool bYes)
        : m_bYes(bYes)
        , m_pOld(SetAudioCodecQuestion(this))
    {
    }
    ~CFakeQuestion() override { SetAudioCodecQuestion(m_pOld); }
    CFakeQuestion(const CFakeQuestion&) = delete;
    CFakeQuestion& operator=(const CFakeQuestion&) = delete;
    bool AskToChangeSettings(int nCount) override
    {
        m_aCounts.push_back(nCount);
        return m_bYes;
    }
    std::vector<int> m_aCounts;

private:
    bool m_bYes;
    IAudioCodecQuestion* m_pOld;
};

class CFakeWarning : public IMp3EncoderWarning
{
public:
    CFakeWarning()
        : m_pOld(SetMp3EncoderWarning(this))
    {
    }
    ~CFakeWarning() override { SetMp3EncoderWarning(m_pOld); }
    CFakeWarning(const CFakeWarning&) = delete;
    CFakeWarning& operator=(const CFakeWarning&) = delete;
    void ShowNoEncoderWarning() override
    {
        ++m_nShown;
        SetMp3WarningShown(true); // as the dialog's Close does
    }
    int m_nShown = 0;

private:
    IMp3EncoderWarning* m_pOld;
};

// Three sounds at 22 kHz stereo MP3 whose stored format is the 11 kHz mono one: a library item's, a
// timeline sound's and one held by a plain symbol, which is not an owner the review changes.
struct SReviewMovie
{
    SReviewMovie()
    {
        mp3formats::ClearMp3Formats();
        mp3formats::AddDriver("LAME MP3", {{nullptr, 0, 4000, 11025, 1, 3}});
        CMediaCore::CodecReview().clear();
        pItem->SetNameRaw(QStringLiteral("drum"));
        pSound->SetNameRaw(QStringLiteral("music"));
        pVideo->SetNameRaw(QStringLiteral("clip"));
        for (auto [pCore, pOwner] : {std::pair{&item, static_cast<CBrivoObj*>(pItem.get())},
                                     {&sound, pSound.get()},
                                     {&video, pVideo.get()}})
        {
            pCore->m_pOwnerObj = pOwner;
            pCore->m_nCompression = CMediaCore::COMPRESSION_MP3;
            pCore->m_nSampleIndex = 2;
            pCore->m_bMono = false;
            pCore->m_nMP3Format = 0;
            CMediaCore::CodecReview().push_back(pCore);
        }
    }
    ~SReviewMovie()
    {
        CMediaCore::CodecReview().clear();
        mp3formats::ClearMp3Formats();
    }
    SReviewMovie(const SReviewMovie&) = delete;
    SReviewMovie& operator=(const SReviewMovie&) = delete;

    CDocObj doc;
    std::unique_ptr<CMediaContentObj> pItem = std::make_unique<CMediaContentObj>();
    std::unique_ptr<CAudioObj> pSound = std::make_unique<CAudioObj>();
    std::unique_ptr<CSymbolObj> pVideo = std::make_unique<CSymbolObj>();
    CMediaCore item, sound, video;
};
} // namespace

// The no-encoder warning shows only without any encoder format, and once a run (first in the file: a
// run that ever had a format never warns, as the count of formats found is not reset by clearing).
TEST(CodecReview, NoEncoderWarningShowsOncePerRun)
{
    mp3formats::ClearMp3Formats();
    SetMp3WarningShown(false);
    CFakeWarning warning;
    const bool bEverFound = mp3formats::GetFormatsFound() > 0;
    WarnIfNoMp3Encoder();
    WarnIfNoMp3Encoder();
    EXPECT_EQ(warning.m_nShown, bEverFound ? 0 : 1);
    SetMp3WarningShown(false);
    mp3formats::AddDriver("LAME MP3", {{nullptr, 0, 4000, 11025, 1, 3}});
    WarnIfNoMp3Encoder();
    EXPECT_EQ(warning.m_nShown, bEverFound ? 0 : 1);
    mp3formats::ClearMp3Formats();
    SetMp3WarningShown(false);
}

// "Yes" gives every reviewed sound its format's rate and channels (PCM without a format) and names each
// change; "No" keeps them all and stores "keep", so that the movie is not asked again; a movie whose
// answer was "change" is changed without a question.
TEST(CodecReview, AnswerDecidesAndIsRemembered)
{
    const QString strChanged =
        QStringLiteral("* Changed Content:'drum' from MP3-stereo-22.1kHz to MP3-mono-11.0kHz\n"
                       "* Changed Soundtrack:'music' from MP3-stereo-22.1kHz to MP3-mono-11.0kHz\n");
    struct SCase
    {
        const char* pName;
        int nStoredAnswer;
        bool bYes;
        int nAsked;
        bool bChanged;
        int nAnswerAfter;
    };
    const SCase cases[] = {
        {"asked, yes", 0, true, 1, true, 1},
        {"asked, no", 0, false, 1, false, 2},
        {"answered change before", 1, false, 0, true, 1},
        {"answered keep before", 2, true, 0, false, 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        SReviewMovie m;
        m.doc.EditSettings().m_nAudioCodecCheckState = c.nStoredAnswer;
        m.doc.SetModified(false);
        CFakeQuestion question(c.bYes);
        const QString strReport = ReviewCodecSettings(m.doc);
        EXPECT_EQ(int(question.m_aCounts.size()), c.nAsked);
        if (c.nAsked)
        {
            EXPECT_EQ(question.m_aCounts[0], 3);
        }
        EXPECT_EQ(strReport, c.bChanged ? strChanged : QString());
        EXPECT_EQ(m.doc.GetSettings().m_nAudioCodecCheckState, c.nAnswerAfter);
        EXPECT_EQ(m.doc.IsModified(), c.bChanged);
        EXPECT_EQ(m.item.m_nSampleIndex, c.bChanged ? 1 : 2);
        EXPECT_EQ(m.sound.m_bMono, c.bChanged);
        EXPECT_EQ(m.video.m_nSampleIndex, 2) << "a plain symbol's sound is not the review's";
        // The same movie is not asked again.
        const size_t nAskedBefore = question.m_aCounts.size();
        ReviewCodecSettings(m.doc);
        EXPECT_EQ(question.m_aCounts.size(), nAskedBefore);
    }
}

// A sound whose stored format is gone is written as PCM; an empty review asks nothing.
TEST(CodecReview, SoundWithoutAFormatBecomesPcm)
{
    SReviewMovie m;
    m.item.m_nMP3Format = 7; // no such format
    CFakeQuestion question(true);
    const QString strReport = ReviewCodecSettings(m.doc);
    EXPECT_EQ(m.item.m_nCompression, CMediaCore::COMPRESSION_PCM);
    EXPECT_TRUE(strReport.startsWith(QStringLiteral("* Changed Content:'drum' from MP3-stereo-22.1kHz to "
                                                    "PCM-stereo-22.1kHz\n")))
        << strReport.toStdString();
    ClearCodecReview();
    CFakeQuestion again(true);
    EXPECT_TRUE(ReviewCodecSettings(m.doc).isEmpty());
    EXPECT_TRUE(again.m_aCounts.empty());
}
