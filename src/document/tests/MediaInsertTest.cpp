// Sound and video files inserted into a movie: sound objects and library media items from WAV, MP3 and
// files FFmpeg reads, FLV files played as they are by external media objects, videos embedded as video
// objects or encoded into external FLV files; the questions asked, cancelling, and damaged files.
#include "document/import/MediaInsert.h"

#include <cmath>
#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "DocTestSupport.h"
#include "Oracle.h"
#include "RecordedProgress.h"
#include "SwfTagReader.h"
#include "SymbolSwfSupport.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "document/undo/StateList.h"
#include "foundation/StringTable.h"
#include "media/ExternalObj.h"
#include "media/MediaContentObj.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "media/StringIds.h"
#include "media/VideoObj.h"
#include "model/BrivoScriptObject.h"
#include "model/ContentList.h"
#include "model/MediaCore.h"
#include "model/ModelServices.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
constexpr uint16_t kSoundStreamHead2 = 45;
constexpr uint16_t kSoundStreamBlock = 19;
constexpr uint16_t kDefineVideoStream = 60;
constexpr uint16_t kVideoFrame = 61;
constexpr uint16_t kDefineSprite = 39;
constexpr uint16_t kPlaceObject2 = 26;

void Put(QByteArray& a, uint32_t n, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
    {
        a.append(char((n >> (8 * i)) & 0xFF));
    }
}

// A RIFF WAVE file of nFrames of a 440 Hz tone (each channel shifted), 8-bit unsigned or 16-bit.
QByteArray WaveFile(int nRate, int nChannels, int nBits, int nFrames)
{
    QByteArray data;
    for (int i = 0; i < nFrames; ++i)
    {
        for (int c = 0; c < nChannels; ++c)
        {
            const double v = 0.5 * std::sin(2 * M_PI * 440.0 * i / nRate + c);
            if (nBits == 8)
            {
                Put(data, uint32_t(128 + std::lround(v * 127)), 1);
            }
            else
            {
                Put(data, uint32_t(uint16_t(int16_t(std::lround(v * 32767)))), 2);
            }
        }
    }
    const int nBlock = nChannels * nBits / 8;
    QByteArray file("RIFF");
    Put(file, uint32_t(36 + data.size()), 4);
    file += "WAVEfmt ";
    Put(file, 16, 4);
    Put(file, 1, 2);
    Put(file, uint32_t(nChannels), 2);
    Put(file, uint32_t(nRate), 4);
    Put(file, uint32_t(nRate * nBlock), 4);
    Put(file, uint32_t(nBlock), 2);
    Put(file, uint32_t(nBits), 2);
    file += "data";
    Put(file, uint32_t(data.size()), 4);
    return file + data;
}

// An FLV file of one video tag with the flags byte and body given (and no audio).
QByteArray FlvWithVideoTag(uint8_t nFlags, const QByteArray& body)
{
    QByteArray file("FLV");
    file += char(1);
    file += char(1); // video only
    file += QByteArray("\0\0\0\x09", 4);
    file += QByteArray(4, '\0');
    const uint32_t nSize = uint32_t(body.size() + 1);
    file += char(9);
    file += char(nSize >> 16);
    file += char(nSize >> 8);
    file += char(nSize);
    file += QByteArray(7, '\0');
    file += char(nFlags);
    file += body;
    const uint32_t nTag = 11 + nSize;
    file += char(nTag >> 24);
    file += char(nTag >> 16);
    file += char(nTag >> 8);
    file += char(nTag);
    return file;
}

// A VP6 tag body beginning with the given bytes, padded as a picture's data would follow.
QByteArray Vp6KeyFrame(const QByteArray& head)
{
    return head + QByteArray(64, '\0');
}

// An FLV file of one script-data tag (an onMetaData holding a duration) and nothing else.
QByteArray FlvScriptOnly()
{
    QByteArray body("\x02\x00\x0aonMetaData\x08\x00\x00\x00\x01\x00\x08duration\x00", 28);
    body += QByteArray(8, '\0') + QByteArray("\x00\x00\x09", 3);
    QByteArray file("FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00", 13);
    file += char(18);
    file += char(body.size() >> 16);
    file += char(body.size() >> 8);
    file += char(body.size());
    file += QByteArray(7, '\0') + body;
    const uint32_t nTag = uint32_t(body.size()) + 11;
    for (int i = 3; i >= 0; --i)
    {
        file += char(nTag >> (8 * i));
    }
    return file;
}

// A wave file whose data chunk declares nDeclared bytes and holds those given.
QByteArray WaveDeclaring(uint32_t nDeclared, const QByteArray& data)
{
    QByteArray file = WaveFile(11025, 1, 16, 0);
    file.chop(4);
    Put(file, nDeclared, 4);
    return file + data;
}

bool RunFfmpeg(const QStringList& aArguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                                                       QStringLiteral("-nostdin"), QStringLiteral("-y")} +
                                               aArguments);
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// Answers every question with a chosen button (or by a function of its text) and keeps the texts.
class CQuestions : public IMessageService
{
public:
    explicit CQuestions(int nAnswer)
        : m_nAnswer(nAnswer)
    {
        m_pPrevious = SetMessageService(this);
    }
    ~CQuestions() override { SetMessageService(m_pPrevious); }
    CQuestions(const CQuestions&) = delete;
    CQuestions& operator=(const CQuestions&) = delete;

    int ShowMessage(const QString& strText, unsigned, unsigned) override
    {
        m_aTexts.push_back(strText);
        return m_fnAnswer ? m_fnAnswer(strText) : m_nAnswer;
    }
    int Count(unsigned nId) const
    {
        return int(std::count(m_aTexts.begin(), m_aTexts.end(), LoadResString(nId)));
    }

    std::vector<QString> m_aTexts;
    std::function<int(const QString&)> m_fnAnswer;

private:
    int m_nAnswer;
    IMessageService* m_pPrevious = nullptr;
};

// The Import Video dialog as a test answers it; counts its showings.
class CTestChooser
{
public:
    explicit CTestChooser(const SVideoInsertChoice& choice, bool bOk = true)
    {
        m_previous = SetVideoInsertChooser(
            [this, choice, bOk](CMediaCore&, bool, SVideoInsertChoice& chosen)
            {
                ++m_nShown;
                chosen = choice;
                return bOk;
            });
    }
    ~CTestChooser() { SetVideoInsertChooser(m_previous); }
    CTestChooser(const CTestChooser&) = delete;
    CTestChooser& operator=(const CTestChooser&) = delete;
    int m_nShown = 0;

private:
    VideoInsertChooser m_previous;
};

int CountTags(const std::vector<swfread::STag>& aTags, uint16_t nCode)
{
    int n = 0;
    for (const swfread::STag& t : aTags)
    {
        n += (t.nCode == nCode ? 1 : 0) + CountTags(t.aChildren, nCode);
    }
    return n;
}

template <typename T>
T* FindChild(CBrivoObj* pParent)
{
    for (POSITION pos = pParent->GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = DynamicDowncast<T>(pParent->GetChildren().GetNext(pos)))
        {
            return p;
        }
    }
    return nullptr;
}

CBrivoObj* ChildNamed(CBrivoObj* pParent, const QString& strName)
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

class MediaInsertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m.pDoc->SetFrameRate(12);
        m.pDoc->EditSettings().m_nSwfVersion = 6;
    }

    QString Write(const QString& strName, const QByteArray& bytes)
    {
        const QString strPath = m_dir.filePath(strName);
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return strPath;
    }
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }
    // Saves a movie as a file beside the test's others (a component movie).
    QString WriteMovie(const QString& strName, CBrivoDoc& app)
    {
        const bztest::Bytes bytes = SaveToBytes(app);
        return Write(strName,
                     QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }

    // A one-second H.263 FLV of 176 x 144 made by FFmpeg, with sound when asked; empty without FFmpeg.
    QString MakeFlv(const QString& strName, bool bSound)
    {
        QStringList a = {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("testsrc=size=176x144:rate=12:duration=1")};
        if (bSound)
        {
            a += {QStringLiteral("-f"),   QStringLiteral("lavfi"),
                  QStringLiteral("-i"),   QStringLiteral("sine=frequency=440:sample_rate=22050:duration=1"),
                  QStringLiteral("-c:a"), QStringLiteral("adpcm_swf")};
        }
        a += {QStringLiteral("-c:v"), QStringLiteral("flv"), Path(strName)};
        return RunFfmpeg(a) ? Path(strName) : QString();
    }
    // A one-second MPEG-4 movie of 160 x 120 at 12 pictures a second with a 440 Hz tone.
    QString MakeMp4(const QString& strName)
    {
        const QStringList a = {
            QStringLiteral("-f"),   QStringLiteral("lavfi"),
            QStringLiteral("-i"),   QStringLiteral("testsrc=size=160x120:rate=12:duration=1"),
            QStringLiteral("-f"),   QStringLiteral("lavfi"),
            QStringLiteral("-i"),   QStringLiteral("sine=frequency=440:sample_rate=22050:duration=1"),
            QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
            QStringLiteral("-c:a"), QStringLiteral("aac"),
            Path(strName)};
        return RunFfmpeg(a) ? Path(strName) : QString();
    }

    int LibraryCount() { return m.pDoc->GetContentList()->GetChildCount(); }

    // A control set component saved beside the test's files (a clip "bar"), in a movie exporting SWF 8
    // with tracing. The dialog's choice of an external FLV file played through it.
    SVideoInsertChoice ControlSetChoice()
    {
        m.pDoc->EditSettings().m_nSwfVersion = 8;
        m.pDoc->EditSettings().m_nIncludeTracing = 1;
        {
            SCommandMovie controls;
            controls.pDoc->EditSettings().m_nSwfVersion = 8;
            symswf::AddClip(controls.pScene, QStringLiteral("bar"));
            WriteMovie(QStringLiteral("controls.bzm"), controls.app);
        }
        SVideoInsertChoice choice;
        choice.bEmbedded = false;
        choice.strOutput = Path(QStringLiteral("controlled.flv"));
        choice.nPlayerKind = 1;
        choice.strPlayerMovie = Path(QStringLiteral("controls.bzm"));
        return choice;
    }
    // The MP4 movie to insert with the control set's choice, the dialog and every question answered
    // (Yes); empty when FFmpeg cannot make the movie.
    QString PrepareControlSetInsert()
    {
        const QString strMovie = MakeMp4(QStringLiteral("clip.mp4"));
        if (!strMovie.isEmpty())
        {
            m_controlSet = ControlSetChoice();
            m_pChooser = std::make_unique<CTestChooser>(m_controlSet);
            m_pQuestions = std::make_unique<CQuestions>(IDYES);
        }
        return strMovie;
    }

    QTemporaryDir m_dir;
    SCommandMovie m;
    CRecordedProgress m_progress{0, false};
    SVideoInsertChoice m_controlSet;
    std::unique_ptr<CTestChooser> m_pChooser;
    std::unique_ptr<CQuestions> m_pQuestions;
};

struct SSoundFile
{
    const char* pszName;
    int nRate, nChannels, nBits; // WAV files we write; 0 for files FFmpeg makes
    const char* pszCodec;        // FFmpeg's encoder of the others
};

const SSoundFile kSoundFiles[] = {
    {"mono8.wav", 11025, 1, 8, nullptr},   {"stereo16.wav", 44100, 2, 16, nullptr},
    {"mono16.wav", 22050, 1, 16, nullptr}, {"tone.mp3", 0, 0, 0, "libmp3lame"},
    {"tone.flac", 0, 0, 0, "flac"},
};
} // namespace

// Each sound file inserted by Import Sound or opened (kind -1) becomes a sound object in the scene that
// plays its own copy of the sound, with the file's rate and channels, over as many frames as the sound
// lasts; no library item is left behind. The movie keeps it through a save and a load.
TEST_F(MediaInsertTest, SoundFilesBecomeSoundObjectsThatPlayTheWholeSound)
{
    for (const SSoundFile& f : kSoundFiles)
    {
        QString strPath;
        if (f.pszCodec)
        {
            strPath = Path(QString::fromLatin1(f.pszName));
            if (!RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=frequency=440:sample_rate=22050:duration=1"),
                            QStringLiteral("-c:a"), QString::fromLatin1(f.pszCodec), strPath}))
            {
                GTEST_SKIP() << "the ffmpeg program cannot make " << f.pszName;
            }
        }
        else
        {
            strPath = Write(QString::fromLatin1(f.pszName), WaveFile(f.nRate, f.nChannels, f.nBits, f.nRate));
        }
        for (const int nKind : {int(IMPORT_SOUND), int(IMPORT_ANY)})
        {
            SCOPED_TRACE(testing::Message() << f.pszName << " kind " << nKind);
            SCommandMovie movie;
            movie.pDoc->SetFrameRate(12);
            int nResult = 0;
            auto* pSound = DynamicDowncast<CAudioObj>(movie.pDoc->InsertFile(nKind, strPath, false, nResult));
            ASSERT_TRUE(pSound) << LoadResString(unsigned(nResult)).toStdString();
            EXPECT_EQ(pSound->GetParent(), movie.pScene);
            EXPECT_EQ(movie.pDoc->GetContentList()->GetChildCount(), 0);
            EXPECT_TRUE(pSound->GetMediaName().isEmpty());
            const CMediaCore* pCore = pSound->GetMediaCore();
            ASSERT_TRUE(pCore && pCore->HasAudio());
            EXPECT_EQ(pCore->GetSampleRate(false), f.pszCodec ? 22050 : f.nRate);
            EXPECT_EQ(pCore->GetChannels(false), f.pszCodec ? 1 : f.nChannels);
            EXPECT_EQ(pSound->GetSourcePath(), strPath);
            // A second of sound (MP3 adds its codec's delay and padding) over as many frames as it lasts.
            EXPECT_NEAR(pCore->GetAudioDuration(), 1.0, f.pszCodec ? 0.2 : 0.001);
            EXPECT_EQ(movie.pScene->GetFrameCount(), pSound->GetAudioFrames(12));
            EXPECT_GE(pSound->GetAudioFrames(12), 12);

            CBrivoDoc copy;
            LoadFromBytes(copy, SaveToBytes(movie.app));
            auto* pLoaded = FindChild<CAudioObj>(copy.GetDocObj()->GetChildren().GetHead());
            ASSERT_TRUE(pLoaded);
            ASSERT_TRUE(pLoaded->GetMediaCore() && pLoaded->GetMediaCore()->HasAudio());
            EXPECT_EQ(pLoaded->GetMediaCore()->GetSampleRate(false), f.pszCodec ? 22050 : f.nRate);
        }
    }
}

// Into the library a sound file becomes a media item holding it; the same file again finds that item.
TEST_F(MediaInsertTest, SoundFilesGoIntoTheLibraryAsMediaItems)
{
    const QString strPath = Write(QStringLiteral("click.wav"), WaveFile(22050, 1, 16, 2205));
    for (const int nKind : {int(IMPORT_SOUND), int(IMPORT_ANY)})
    {
        SCOPED_TRACE(nKind);
        SCommandMovie movie;
        int nResult = 0;
        auto* pItem =
            DynamicDowncast<CMediaContentObj>(movie.pDoc->InsertFile(nKind, strPath, true, nResult));
        ASSERT_TRUE(pItem);
        EXPECT_EQ(pItem->GetParent(), movie.pDoc->GetContentList());
        EXPECT_EQ(pItem->GetName(), QStringLiteral("click"));
        ASSERT_TRUE(pItem->GetMediaCore() && pItem->GetMediaCore()->HasAudio());
        EXPECT_EQ(movie.pScene->GetChildCount(), 0);
        EXPECT_EQ(movie.pDoc->InsertFile(nKind, strPath, true, nResult), pItem);
        EXPECT_EQ(movie.pDoc->GetContentList()->GetChildCount(), 1);
    }
}

// The inserted sound is the movie's soundtrack: a stream head and a block in every frame of its second.
TEST_F(MediaInsertTest, InsertedSoundsExportAsTheSoundtrackTheOracleAccepts)
{
    m.pDoc->EditSettings().m_nSoundCompression = CMediaCore::COMPRESSION_ADPCM;
    const QString strPath = Write(QStringLiteral("tone.wav"), WaveFile(11025, 1, 16, 11025));
    int nResult = 0;
    ASSERT_TRUE(m.pDoc->InsertFile(IMPORT_SOUND, strPath, false, nResult));
    const QByteArray movie = symswf::ExportMovie(m.app);
    const swfread::SMovie read = swfread::ReadMovie(movie);
    ASSERT_TRUE(read.bOk);
    EXPECT_EQ(read.nFrames, 12);
    EXPECT_EQ(CountTags(read.aTags, kSoundStreamHead2), 1);
    EXPECT_EQ(CountTags(read.aTags, kSoundStreamBlock), 12);
    BZ_SKIP_WITHOUT_ORACLE();
    const bztest::SOracleResult check =
        bztest::RunOracle(QStringLiteral("check"), movie, {QStringLiteral("--frames"), QStringLiteral("12")});
    EXPECT_EQ(0, check.nExitCode) << check.strErrors.toStdString();
}

// Damaged, empty and foreign files end with the reason for the import command to show, and the movie
// and its library stay as they were.
TEST_F(MediaInsertTest, DamagedMediaFilesAreRefusedWithTheirReason)
{
    const QByteArray wave = WaveFile(11025, 1, 16, 1000);
    struct SCase
    {
        const char* pszName;
        QByteArray bytes;
        int nKind;
    };
    const SCase cases[] = {
        {"noise.wav", QByteArray(500, '\x33'), IMPORT_SOUND},
        {"cut.wav", wave.left(30), IMPORT_ANY},
        {"empty.mp3", QByteArray(), IMPORT_SOUND},
        {"noise.mp3", QByteArray(4000, '\x7f'), IMPORT_ANY},
        {"noise.flv", QByteArray("FLV\x01\x05") + QByteArray(40, '\xff'), IMPORT_ANY},
        {"cut.flv", QByteArray("FLV"), IMPORT_VIDEO},
        {"noise.avi", QByteArray(3000, '\x21'), IMPORT_VIDEO},
        {"empty.flv", QByteArray(), IMPORT_ANY},
        {"script-only.flv", FlvScriptOnly(), IMPORT_ANY},
        {"cut-header.flv", QByteArray("FLV\x01\x05\x00\x00\x00", 8), IMPORT_ANY},
    };
    for (const SCase& c : cases)
    {
        for (const bool bToLibrary : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.pszName << (bToLibrary ? " to the library" : ""));
            const QString strPath = Write(QString::fromLatin1(c.pszName), c.bytes);
            int nResult = 0;
            EXPECT_EQ(m.pDoc->InsertFile(c.nKind, strPath, bToLibrary, nResult), nullptr);
            EXPECT_FALSE(IsSilentInsertResult(nResult));
            EXPECT_FALSE(LoadResString(unsigned(nResult)).isEmpty());
            EXPECT_EQ(m.pScene->GetChildCount(), 0);
            EXPECT_EQ(LibraryCount(), 0);
        }
    }
}

// A sound file with the wrong extension is read by what it holds; one whose data chunk declares far more
// than it holds brings what it holds, and nothing more is made of the declared size.
TEST_F(MediaInsertTest, MisnamedAndOverDeclaredSoundsBringWhatTheyHold)
{
    const QByteArray wave = WaveFile(11025, 1, 16, 1000);
    struct SCase
    {
        const char* pszName;
        QByteArray bytes;
        double dSeconds;
    };
    const SCase cases[] = {
        {"sound.flv", wave, 1000 / 11025.0},
        {"huge.wav", WaveDeclaring(0xFFFFFFF0u, wave.mid(44, 200)), 100 / 11025.0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        int nResult = 0;
        auto* pSound = DynamicDowncast<CAudioObj>(
            m.pDoc->InsertFile(IMPORT_SOUND, Write(QString::fromLatin1(c.pszName), c.bytes), false, nResult));
        ASSERT_NE(pSound, nullptr) << nResult;
        EXPECT_NEAR(pSound->GetMediaCore()->GetAudioDuration(), c.dSeconds, 0.002);
    }
}

// An FLV file used as it is: an external media object playing the file, as big as its pictures, and no
// Import Video dialog. A picture size the file does not give (or a picture cut before its codec) is
// 320 x 240; a codec we do not read (VP6) is asked about first, and its key frame gives the size.
TEST_F(MediaInsertTest, FlvFilesUsedAsTheyArePlayThroughExternalMediaObjects)
{
    const QString strMade = MakeFlv(QStringLiteral("made.flv"), true);
    if (strMade.isEmpty())
    {
        GTEST_SKIP() << "the ffmpeg program is not installed";
    }
    struct SCase
    {
        QString strPath;
        unsigned nQuestion;
        int nWidth, nHeight;
    };
    const SCase cases[] = {
        {strMade, IDS_MEDIA_INSERT_FLV_AS_IS, 176, 144},
        {Write(QStringLiteral("nosize.flv"), FlvWithVideoTag(0x12, QByteArray(12, '\0'))),
         IDS_MEDIA_INSERT_FLV_AS_IS, 320, 240},
        {Write(QStringLiteral("cut.flv"), FlvWithVideoTag(0x12, QByteArray(12, '\0')).left(20)),
         IDS_MEDIA_INSERT_FLV_AS_IS, 320, 240},
        // VP6 key frames give their stored macroblocks less the adjustment byte's columns and rows:
        // profile bits set, then a simple profile (a 16-bit offset before the sizes), then VP6 with
        // alpha (a 24-bit alpha offset before the frame).
        {Write(QStringLiteral("vp6.flv"), FlvWithVideoTag(0x14, Vp6KeyFrame("\x08\x3C\x36\x08\x0A"))),
         IDS_FLV_CODEC_QUESTION, 160, 120},
        {Write(QStringLiteral("vp6simple.flv"),
               FlvWithVideoTag(0x14, Vp6KeyFrame(QByteArray("\x4C\x3C\x30\x00\x10\x0F\x14", 7)))),
         IDS_FLV_CODEC_QUESTION, 316, 228},
        {Write(QStringLiteral("vp6alpha.flv"),
               FlvWithVideoTag(0x15, Vp6KeyFrame(QByteArray("\x00\x00\x00\x64\x3C\x36\x12\x16", 8)))),
         IDS_FLV_CODEC_QUESTION, 352, 288},
        // A first picture that is not a key frame does not say.
        {Write(QStringLiteral("vp6inter.flv"), FlvWithVideoTag(0x24, Vp6KeyFrame("\x08\xBC\x36\x08\x0A"))),
         IDS_FLV_CODEC_QUESTION, 320, 240},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.strPath.toStdString());
        SCommandMovie movie;
        movie.pDoc->EditSettings().m_nSwfVersion = 7;
        CQuestions questions(IDYES);
        CTestChooser chooser(SVideoInsertChoice{});
        int nResult = 0;
        auto* pExternal =
            DynamicDowncast<CExternalObj>(movie.pDoc->InsertFile(IMPORT_ANY, c.strPath, false, nResult));
        ASSERT_TRUE(pExternal) << LoadResString(unsigned(nResult)).toStdString();
        EXPECT_EQ(pExternal->GetParent(), movie.pScene);
        EXPECT_EQ(pExternal->GetUrl(), c.strPath);
        EXPECT_EQ(pExternal->GetWidth(), c.nWidth);
        EXPECT_EQ(pExternal->GetHeight(), c.nHeight);
        EXPECT_EQ(questions.m_aTexts, std::vector<QString>{LoadResString(c.nQuestion)});
        EXPECT_EQ(chooser.m_nShown, 0);
        EXPECT_EQ(movie.pDoc->GetContentList()->GetChildCount(), 0);
    }
}

// No to an FLV in a codec we do not read ends the insert with nothing inserted and no further message.
TEST_F(MediaInsertTest, DecliningAnFlvInACodecWeDoNotReadInsertsNothingAndSaysNothingMore)
{
    const QString strPath = Write(QStringLiteral("vp6.flv"), FlvWithVideoTag(0x14, QByteArray(30, '\x11')));
    CQuestions questions(IDNO);
    int nResult = 0;
    EXPECT_EQ(m.pDoc->InsertFile(IMPORT_VIDEO, strPath, false, nResult), nullptr);
    EXPECT_TRUE(IsSilentInsertResult(nResult));
    EXPECT_EQ(questions.m_aTexts, std::vector<QString>{LoadResString(IDS_FLV_CODEC_QUESTION)});
    EXPECT_EQ(m.pScene->GetChildCount(), 0);
    // Into the library it cannot go at all: no question, the default reason.
    questions.m_aTexts.clear();
    EXPECT_EQ(m.pDoc->InsertFile(IMPORT_VIDEO, strPath, true, nResult), nullptr);
    EXPECT_EQ(nResult, int(IDS_FILE_NOT_SUPPORTED));
    EXPECT_TRUE(questions.m_aTexts.empty());
    EXPECT_EQ(LibraryCount(), 0);
}

// A movie exporting before SWF 7 is asked once whether it should export SWF 7: Yes changes it, No leaves
// it; the external object is inserted either way.
TEST_F(MediaInsertTest, ExternalVideoInAMovieBeforeSwf7AsksOnceForSwf7)
{
    const QString strPath = Write(QStringLiteral("nosize.flv"), FlvWithVideoTag(0x12, QByteArray(12, '\0')));
    for (const int nAnswer : {IDYES, IDNO})
    {
        SCOPED_TRACE(nAnswer);
        SCommandMovie movie;
        movie.pDoc->EditSettings().m_nSwfVersion = 6;
        CQuestions questions(IDYES);
        questions.m_fnAnswer = [&](const QString& str)
        { return str == LoadResString(IDS_MEDIA_INSERT_SWF7_QUESTION) ? nAnswer : IDYES; };
        int nResult = 0;
        EXPECT_TRUE(
            DynamicDowncast<CExternalObj>(movie.pDoc->InsertFile(IMPORT_ANY, strPath, false, nResult)));
        EXPECT_EQ(questions.Count(IDS_MEDIA_INSERT_SWF7_QUESTION), 1);
        EXPECT_EQ(movie.pDoc->GetSwfVersion(), nAnswer == IDYES ? 7 : 6);
    }
}

// A video embedded through the Import Video dialog: a video object of the file's name whose pictures and
// sound the movie carries, frame by frame, after a save and a load too.
TEST_F(MediaInsertTest, EmbeddedVideoBecomesAVideoObjectThatExportsItsFrames)
{
    const QString strMovie = MakeMp4(QStringLiteral("clip.mp4"));
    if (strMovie.isEmpty())
    {
        GTEST_SKIP() << "the ffmpeg program is not installed";
    }
    CQuestions questions(IDYES);
    CTestChooser chooser(SVideoInsertChoice{});
    int nResult = 0;
    auto* pVideo = DynamicDowncast<CVideoObj>(m.pDoc->InsertFile(IMPORT_VIDEO, strMovie, false, nResult));
    ASSERT_TRUE(pVideo) << LoadResString(unsigned(nResult)).toStdString();
    EXPECT_EQ(chooser.m_nShown, 1);
    EXPECT_TRUE(questions.m_aTexts.empty());
    EXPECT_EQ(pVideo->GetParent(), m.pScene);
    EXPECT_TRUE(pVideo->HasVideo());
    EXPECT_TRUE(pVideo->HasSound());
    EXPECT_EQ(pVideo->GetVideoFrameSize(), CDoublePoint(160, 120));
    EXPECT_EQ(LibraryCount(), 0);
    EXPECT_NEAR(m.pScene->GetFrameCount(), 12, 1);
    // The progress window told what was being done.
    EXPECT_NE(std::find(m_progress.aTitles.begin(), m_progress.aTitles.end(),
                        LoadResString(IDS_MEDIA_INSERT_ENCODING_VIDEO)),
              m_progress.aTitles.end());
    EXPECT_FALSE(m_progress.bOpen);

    const int nPictures = int(pVideo->GetMediaCore()->GetMediaObj()->m_aVideoTags.size());
    CBrivoDoc copy;
    LoadFromBytes(copy, SaveToBytes(m.app));
    const swfread::SMovie read = swfread::ReadMovie(symswf::ExportMovie(copy));
    ASSERT_TRUE(read.bOk);
    EXPECT_EQ(CountTags(read.aTags, kDefineVideoStream), 1);
    EXPECT_EQ(CountTags(read.aTags, kVideoFrame), nPictures);
    EXPECT_EQ(CountTags(read.aTags, kSoundStreamHead2), 1);
}

// Cancelling while the frames are gone through, or in the dialog, leaves the movie as it was.
TEST_F(MediaInsertTest, CancellingAnEmbeddedInsertLeavesTheMovieAsItWas)
{
    const QString strMovie = MakeMp4(QStringLiteral("clip.mp4"));
    if (strMovie.isEmpty())
    {
        GTEST_SKIP() << "the ffmpeg program is not installed";
    }
    const QString strSound = Write(QStringLiteral("tone.wav"), WaveFile(11025, 1, 16, 11025));
    m.AddRectangle(QStringLiteral("box"), 0, 0, 400, 300);
    struct SCase
    {
        QString strPath;
        bool bDialogOk;
    };
    for (const SCase& c : {SCase{strMovie, true}, SCase{strMovie, false}, SCase{strSound, true}})
    {
        SCOPED_TRACE(testing::Message()
                     << c.strPath.toStdString() << (c.bDialogOk ? "" : " dialog cancelled"));
        const bztest::Bytes before = SaveToBytes(m.app);
        CRecordedProgress progress(1, false);
        CTestChooser chooser(SVideoInsertChoice{}, c.bDialogOk);
        int nResult = 0;
        EXPECT_EQ(m.pDoc->InsertFile(IMPORT_ANY, c.strPath, false, nResult), nullptr);
        EXPECT_EQ(nResult, int(IDS_INSERT_CANCELLED));
        EXPECT_TRUE(IsSilentInsertResult(nResult));
        // Sound alone is embedded without asking.
        EXPECT_EQ(chooser.m_nShown, c.strPath == strSound ? 0 : 1);
        EXPECT_EQ(m.pScene->GetChildCount(), 1);
        EXPECT_EQ(LibraryCount(), 0);
        EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(m.app)));
        EXPECT_FALSE(progress.bOpen);
    }
}

// An external video encoded first: the FLV file the dialog named is written at its frame rate and an
// external media object of the video's size plays it.
TEST_F(MediaInsertTest, ExternalVideoIsEncodedIntoTheFlvFileTheDialogNamed)
{
    const QString strMovie = MakeMp4(QStringLiteral("clip.mp4"));
    if (strMovie.isEmpty())
    {
        GTEST_SKIP() << "the ffmpeg program is not installed";
    }
    m.pDoc->EditSettings().m_nSwfVersion = 8;
    SVideoInsertChoice choice;
    choice.bEmbedded = false;
    choice.strOutput = Path(QStringLiteral("out/clip.flv"));
    choice.dFrameRate = 12;
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("out")));
    CTestChooser chooser(choice);
    CQuestions questions(IDYES);
    int nResult = 0;
    auto* pExternal = DynamicDowncast<CExternalObj>(m.pDoc->InsertFile(IMPORT_ANY, strMovie, false, nResult));
    ASSERT_TRUE(pExternal) << LoadResString(unsigned(nResult)).toStdString();
    EXPECT_TRUE(questions.m_aTexts.empty());
    EXPECT_EQ(pExternal->GetUrl(), choice.strOutput);
    EXPECT_EQ(pExternal->GetWidth(), 160);
    EXPECT_EQ(pExternal->GetHeight(), 120);
    const SFlvVideoInfo info = ReadFlvVideoInfo(choice.strOutput);
    EXPECT_EQ(info.nCodec, 2);
    EXPECT_EQ(info.nWidth, 160);
    CMediaObj written;
    ASSERT_EQ(written.ReadFLV(choice.strOutput, true), 0);
    EXPECT_TRUE(written.HasSoundStream());
    EXPECT_NEAR(written.m_dFrameRate, 12, 0.5);
    EXPECT_EQ(LibraryCount(), 0);
}

// Where the FLV file cannot be written, or the encoding is cancelled, or the player component's movie is
// missing, nothing is inserted and no file is left behind.
TEST_F(MediaInsertTest, ExternalVideoThatCannotBeWrittenInsertsNothing)
{
    const QString strMovie = MakeMp4(QStringLiteral("clip.mp4"));
    if (strMovie.isEmpty())
    {
        GTEST_SKIP() << "the ffmpeg program is not installed";
    }
    m.pDoc->EditSettings().m_nSwfVersion = 8;
    const QString strMissingFolder = Path(QStringLiteral("no/such/folder/clip.flv"));
    const QString strCancelled = Path(QStringLiteral("cancelled.flv"));
    struct SCase
    {
        QString strOutput;
        int nCancelAt;
        int nPlayerKind;
        int nResult;
        QString strMessage;
    };
    const SCase cases[] = {
        {strMissingFolder, 0, 0, CDocObj::kInsertHandled,
         FormatResString(IDS_MEDIA_INSERT_CANNOT_WRITE, {strMissingFolder})},
        {strCancelled, 1, 0, int(IDS_INSERT_CANCELLED), QString()},
        {Path(QStringLiteral("player.flv")), 0, 2, CDocObj::kInsertHandled,
         FormatResString(IDS_MEDIA_INSERT_NO_PLAYER,
                         {Path(QStringLiteral("player.bzm")), Path(QStringLiteral("player.flv"))})},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.strOutput.toStdString());
        SVideoInsertChoice choice;
        choice.bEmbedded = false;
        choice.strOutput = c.strOutput;
        choice.nPlayerKind = c.nPlayerKind;
        choice.strPlayerMovie = Path(QStringLiteral("player.bzm"));
        CTestChooser chooser(choice);
        CRecordedProgress progress(c.nCancelAt, false);
        CQuestions questions(IDYES);
        const bztest::Bytes before = SaveToBytes(m.app);
        int nResult = 0;
        EXPECT_EQ(m.pDoc->InsertFile(IMPORT_VIDEO, strMovie, false, nResult), nullptr);
        EXPECT_EQ(nResult, c.nResult);
        EXPECT_EQ(questions.m_aTexts,
                  c.strMessage.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.strMessage});
        EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(m.app)));
        if (c.nCancelAt)
        {
            EXPECT_FALSE(QFileInfo::exists(c.strOutput));
        }
    }
}

// Each road of the insert is one undo step: Undo gives back the movie before it, Redo the movie after.
TEST_F(MediaInsertTest, EachMediaInsertIsOneUndoStep)
{
    const QString strSound = Write(QStringLiteral("tone.wav"), WaveFile(11025, 1, 16, 5512));
    const QString strFlv = Write(QStringLiteral("nosize.flv"), FlvWithVideoTag(0x12, QByteArray(12, '\0')));
    struct SCase
    {
        QString strPath;
        int nKind;
        bool bToLibrary;
    };
    const SCase cases[] = {{strSound, IMPORT_SOUND, false},
                           {strSound, IMPORT_ANY, false},
                           {strSound, IMPORT_SOUND, true},
                           {strSound, IMPORT_VIDEO, true},
                           {strFlv, IMPORT_ANY, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.strPath.toStdString() << " kind " << c.nKind << " " << c.bToLibrary);
        SCommandMovie movie;
        movie.pDoc->EditSettings().m_nSwfVersion = 6;
        movie.AddRectangle(QStringLiteral("box"), 0, 0, 400, 300);
        CQuestions questions(IDYES);
        const SCommandRound r = RunCommandRound(
            movie.app,
            [&]
            {
                int nResult = 0;
                EXPECT_NE(movie.pDoc->InsertFile(c.nKind, c.strPath, c.bToLibrary, nResult), nullptr)
                    << nResult;
            });
        EXPECT_EQ(r.strDescription,
                  FormatResString(IDS_MEDIA_INSERT_UNDO, {QFileInfo(c.strPath).fileName()}));
        EXPECT_TRUE(UndoRedoRestore(r));
    }
}

// A player component plays the FLV file: the component's movie is inserted with the file's path as its
// property "url", which its scripts read. (Its "width" and "height" are the clip's own size, which the
// picture size given does not change.)
TEST_F(MediaInsertTest, ExternalVideoPlayedByAPlayerComponent)
{
    const QString strMovie = MakeMp4(QStringLiteral("clip.mp4"));
    if (strMovie.isEmpty())
    {
        GTEST_SKIP() << "the ffmpeg program is not installed";
    }
    m.pDoc->EditSettings().m_nSwfVersion = 8;
    {
        SCommandMovie player;
        player.pDoc->EditSettings().m_nSwfVersion = 8;
        player.AddRectangle(QStringLiteral("screen"), 0, 0, 400, 300);
        WriteMovie(QStringLiteral("player.bzm"), player.app);
    }
    SVideoInsertChoice choice;
    choice.bEmbedded = false;
    choice.strOutput = Path(QStringLiteral("played.flv"));
    choice.nPlayerKind = 2;
    choice.strPlayerMovie = Path(QStringLiteral("player.bzm"));
    CTestChooser chooser(choice);
    CQuestions questions(IDYES);
    const bztest::Bytes before = SaveToBytes(m.app);
    int nResult = 0;
    auto* pPlayer = DynamicDowncast<CSymbolObj>(m.pDoc->InsertFile(IMPORT_VIDEO, strMovie, false, nResult));
    ASSERT_TRUE(pPlayer) << LoadResString(unsigned(nResult)).toStdString();
    EXPECT_EQ(pPlayer->GetParent(), m.pScene);
    EXPECT_FALSE(DynamicDowncast<CExternalObj>(pPlayer));
    EXPECT_TRUE(ChildNamed(pPlayer, QStringLiteral("screen")));
    EXPECT_TRUE(QFileInfo::exists(choice.strOutput));
    CKVObjectBase* pScript = pPlayer->GetScriptObject().Get();
    EXPECT_EQ(pScript->GetPropertyValue(QStringLiteral("url"), false).ToString(), choice.strOutput);
    EXPECT_FALSE(bztest::BytesEqual(before, SaveToBytes(m.app)));
}

// A control set plays the FLV file through a video inside a new movie clip: the clip holds an external
// media object named "VideoPlayer" with the file and its picture size, and the control set at the
// video's position, whose property "VideoPlayer" is that object; the clip is closed again and is the
// result, one undo step. The exported movie names the video for the controls.
TEST_F(MediaInsertTest, ExternalVideoWithAControlSetInsideAMovieClip)
{
    const QString strMovie = PrepareControlSetInsert();
    if (strMovie.isEmpty())
    {
        GTEST_SKIP() << "the ffmpeg program is not installed";
    }
    CSpriteObj* pClip = nullptr;
    const SCommandRound r = RunCommandRound(
        m.app,
        [&]
        {
            int nResult = 0;
            pClip = DynamicDowncast<CSpriteObj>(m.pDoc->InsertFile(IMPORT_VIDEO, strMovie, false, nResult));
            ASSERT_TRUE(pClip) << nResult;
            // The component was told which object plays the video.
            CSymbolObj* pControls = AsSymbol(pClip->GetChildren().GetHead());
            ASSERT_TRUE(pControls);
            EXPECT_EQ(NodeOfScriptValue(pControls->GetScriptObject().Get()->GetPropertyValue(
                          QStringLiteral("VideoPlayer"), false)),
                      FindChild<CExternalObj>(pClip));
        });
    ASSERT_TRUE(pClip);
    EXPECT_EQ(r.strDescription, FormatResString(IDS_MEDIA_INSERT_UNDO, {QStringLiteral("clip.mp4")}));
    EXPECT_TRUE(UndoRedoRestore(r));
    EXPECT_TRUE(m_pQuestions->m_aTexts.empty());

    // Undo and Redo made the movie again: the clip is found anew.
    CSceneObj* pScene = FindChild<CSceneObj>(m.pDoc);
    ASSERT_TRUE(pScene);
    pClip = FindChild<CSpriteObj>(pScene);
    ASSERT_TRUE(pClip);
    EXPECT_FALSE(pClip->IsExpanded());
    auto* pVideo = FindChild<CExternalObj>(pClip);
    ASSERT_TRUE(pVideo);
    EXPECT_EQ(pVideo->GetName(), QStringLiteral("VideoPlayer"));
    EXPECT_EQ(pVideo->GetUrl(), m_controlSet.strOutput);
    EXPECT_EQ(pVideo->GetWidth(), 160);
    EXPECT_EQ(pVideo->GetHeight(), 120);
    CSymbolObj* pControls = nullptr;
    for (POSITION pos = pClip->GetChildren().GetHeadPosition(); pos;)
    {
        auto* p = AsSymbol(pClip->GetChildren().GetNext(pos));
        if (p && p != pVideo)
        {
            pControls = p;
        }
    }
    ASSERT_TRUE(pControls);
    EXPECT_TRUE(ChildNamed(pControls, QStringLiteral("bar")));
    const CDoublePoint at = pControls->GetAnchorPosition(false), video = pVideo->GetAnchorPosition(false);
    EXPECT_NEAR(at.x, video.x, 0.05);
    EXPECT_NEAR(at.y, video.y, 0.05);

    const QByteArray swf = symswf::ExportMovie(m.app);
    const swfread::SMovie movie = swfread::ReadMovie(swf);
    ASSERT_TRUE(movie.bOk);
    bool bNamed = false;
    for (const swfread::STag* t : swfread::TagsWithCode(movie.aTags, kDefineSprite))
    {
        for (const swfread::STag* p : swfread::TagsWithCode(t->aChildren, kPlaceObject2))
        {
            bNamed |= swfread::ReadPlaceObject2(p->body).strName == QStringLiteral("VideoPlayer");
        }
    }
    EXPECT_TRUE(bNamed);
}

// The independent player plays the movie of a video with a control set, the FLV file beside the
// movie as the media page names it: from the control set's parent the video answers as a player (two
// of its methods) holding its display, and the stage shows the video's pictures (the test pattern's
// many colours, where a stage without them has the background alone).
TEST_F(MediaInsertTest, OraclePlaysAVideoWithAControlSet)
{
    BZ_SKIP_WITHOUT_ORACLE();
    const QString strMovie = PrepareControlSetInsert();
    if (strMovie.isEmpty())
    {
        GTEST_SKIP() << "the ffmpeg program is not installed";
    }
    int nResult = 0;
    auto* pClip = DynamicDowncast<CSpriteObj>(m.pDoc->InsertFile(IMPORT_VIDEO, strMovie, false, nResult));
    ASSERT_TRUE(pClip) << nResult;
    auto* pVideo = FindChild<CExternalObj>(pClip);
    ASSERT_TRUE(pVideo);
    pVideo->SetUrlRelativeTo(pVideo->GetUrl(), m_dir.path() + u'/');
    EXPECT_EQ(pVideo->GetUrl(), QStringLiteral("controlled.flv"));
    symswf::AddFrameScript(pClip, 0,
                           QStringLiteral("trace(typeof(controls._parent.VideoPlayer.pause)); "
                                          "trace(typeof(controls._parent.VideoPlayer.seek)); "
                                          "trace(typeof(controls._parent.VideoPlayer._video));"));
    const QByteArray swf = symswf::ExportMovie(m.app);
    const QString strSwf = Write(QStringLiteral("movie.swf"), swf);

    const QStringList aFrames = {QStringLiteral("--frames"), QStringLiteral("8")};
    const bztest::SOracleResult check = bztest::RunOracleOnFile(QStringLiteral("check"), strSwf, aFrames);
    EXPECT_EQ(0, check.nExitCode) << check.strErrors.toStdString();
    const QString strOut = Path(QStringLiteral("render"));
    const bztest::SOracleResult render = bztest::RunOracleOnFile(
        QStringLiteral("render"), strSwf,
        {QStringLiteral("--frames"), QStringLiteral("8"), QStringLiteral("--out"), strOut});
    ASSERT_EQ(0, render.nExitCode) << render.strErrors.toStdString();
    QFile trace(strOut + QStringLiteral("/trace.txt"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(trace.readAll()).trimmed().toStdString(), "function\nfunction\nobject");
    const QImage picture(strOut + QStringLiteral("/frame-8.png"));
    ASSERT_FALSE(picture.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
    {
        for (int x = 0; x < picture.width(); ++x)
        {
            colours.insert(picture.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 200) << "the video's pictures do not show";
}

// While File > Import still asks about a video (the FLV questions, the Import Video dialog), the movie
// is not marked changed and there is nothing to undo; the import becomes one step when it is done,
// and one that inserts nothing leaves none.
TEST_F(MediaInsertTest, AnImportStillAskingLeavesTheMovieUnchanged)
{
    class CFileFrame : public IDocumentFrame
    {
    public:
        explicit CFileFrame(const QString& strFile)
            : m_strFile(strFile)
        {
            m_pPrevious = SetDocumentFrame(this);
        }
        ~CFileFrame() override { SetDocumentFrame(m_pPrevious); }
        CFileFrame(const CFileFrame&) = delete;
        CFileFrame& operator=(const CFileFrame&) = delete;
        QStringList ChooseFilesToOpen(const QString&, const QString&, const QString&, bool, int) override
        {
            return {m_strFile};
        }

    private:
        QString m_strFile;
        IDocumentFrame* m_pPrevious = nullptr;
    };
    const QString strPlain = Write(QStringLiteral("plain.flv"), FlvWithVideoTag(0x12, QByteArray(12, '\0')));
    const QString strVp6 = Write(QStringLiteral("vp6.flv"), FlvWithVideoTag(0x14, QByteArray(30, '\x11')));
    const struct
    {
        QString strPath;
        int nAnswer;
        bool bInserted;
    } aCases[] = {{strPlain, IDYES, true}, {strPlain, IDNO, false}, {strVp6, IDNO, false}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.strPath.toStdString() + (c.nAnswer == IDYES ? " yes" : " no"));
        SCommandMovie movie;
        movie.pDoc->SelectOnlyChild(movie.pScene);
        CFileFrame frame(c.strPath);
        int nAsked = 0;
        const auto checkUnchanged = [&]
        {
            ++nAsked;
            EXPECT_FALSE(movie.app.IsModified());
            EXPECT_FALSE(movie.app.CanUndo());
        };
        CQuestions questions(c.nAnswer);
        questions.m_fnAnswer = [&](const QString&)
        {
            checkUnchanged();
            return c.nAnswer;
        };
        const VideoInsertChooser previous = SetVideoInsertChooser(
            [&](CMediaCore&, bool, SVideoInsertChoice&)
            {
                checkUnchanged();
                return false;
            });
        EXPECT_TRUE(movie.app.RunMenuCommand(33184));
        SetVideoInsertChooser(previous);
        EXPECT_EQ(nAsked, c.nAnswer == IDNO && c.strPath == strPlain ? 2 : 1);
        EXPECT_EQ(movie.app.IsModified(), c.bInserted);
        EXPECT_EQ(movie.app.CanUndo(), c.bInserted);
        EXPECT_EQ(movie.pScene->GetChildCount(), c.bInserted ? 1 : 0);
        if (c.bInserted)
        {
            EXPECT_EQ(movie.app.GetUndoStore()->GetUndoDescription(), QStringLiteral("Import plain.flv"));
            EXPECT_EQ(movie.app.GetUndoStore()->GetCount(), 1);
            movie.app.Undo();
            EXPECT_EQ(movie.pScene->GetChildCount(), 0);
        }
    }
}
