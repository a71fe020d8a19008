#include "media/CodecReview.h"

#include "foundation/MessageService.h"
#include "foundation/ServiceSlot.h"
#include "foundation/StringTable.h"
#include "media/MediaContentObj.h"
#include "media/MediaStreamObj.h"
#include "media/Mp3Formats.h"
#include "media/StringIds.h"
#include "model/MediaCore.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"

namespace
{
// The movie's answer to the question: not asked yet, change the settings, keep them.
enum : int
{
    ANSWER_NOT_ASKED = 0,
    ANSWER_CHANGE = 1,
    ANSWER_KEEP = 2,
};

// Without the program's dialog the question goes to the message service.
class CMessageBoxQuestion : public IAudioCodecQuestion
{
public:
    bool AskToChangeSettings(int nCount) override
    {
        const QString strText = LoadResString(nCount == 1 ? IDS_CODEC_REVIEW_ONE : IDS_CODEC_REVIEW_SOME) +
                                u'\n' + LoadResString(IDS_CODEC_REVIEW_QUESTION) + u'\n' +
                                LoadResString(IDS_CODEC_REVIEW_NOTE);
        return BzMessageBox(strText, MB_YESNO | MB_ICONWARNING) == IDYES;
    }
};
CMessageBoxQuestion s_messageBoxQuestion;
CServiceSlot<IAudioCodecQuestion> s_question(&s_messageBoxQuestion);
CServiceSlot<IMp3EncoderWarning> s_warning;
CServiceSlot<IVideoImportError> s_importError;
bool s_bWarningShown = false;

// "MP3-stereo-22.1kHz": the compression, the output channels and the output rate.
QString SettingText(const CMediaCore& core)
{
    return FormatResString(IDS_CODEC_SETTING_TEXT,
                           {CMediaCore::GetCompressionName(core.m_nCompression),
                            LoadResString(core.GetChannels(true) == 1 ? IDS_CODEC_MONO : IDS_CODEC_STEREO),
                            QString::number(core.GetSampleRate(true) / 1000.0, 'f', 1)});
}

// The kind text of a sound's owner; empty for owners the review leaves alone.
QString OwnerKind(const CBrivoObj* pOwner)
{
    if (dynamic_cast<const CMediaContentObj*>(pOwner))
    {
        return LoadResString(IDS_CODEC_REVIEW_CONTENT);
    }
    if (dynamic_cast<const CMediaStreamObj*>(pOwner))
    {
        return LoadResString(IDS_SOUNDTRACK_NAME);
    }
    return QString();
}
} // namespace

IAudioCodecQuestion* SetAudioCodecQuestion(IAudioCodecQuestion* p)
{
    return s_question.Install(p);
}

IMp3EncoderWarning* SetMp3EncoderWarning(IMp3EncoderWarning* p)
{
    return s_warning.Install(p);
}

IVideoImportError* SetVideoImportError(IVideoImportError* p)
{
    return s_importError.Install(p);
}

void ReportVideoImportError()
{
    if (s_importError.Get())
    {
        s_importError->ShowVideoImportError();
    }
}

void WarnIfNoMp3Encoder()
{
    if (mp3formats::GetFormatsFound() == 0 && !s_bWarningShown && s_warning.Get())
    {
        s_warning->ShowNoEncoderWarning();
    }
}

bool IsMp3WarningShown()
{
    return s_bWarningShown;
}

void SetMp3WarningShown(bool b)
{
    s_bWarningShown = b;
}

QString ReviewCodecSettings(CMovieDocument& doc)
{
    auto& aReview = CMediaCore::CodecReview();
    if (aReview.empty())
    {
        return QString();
    }
    const int nAnswer = doc.GetSettings().m_nAudioCodecCheckState;
    if (nAnswer == ANSWER_KEEP)
    {
        return QString();
    }
    if (nAnswer != ANSWER_CHANGE && !s_question->AskToChangeSettings(int(aReview.size())))
    {
        doc.EditSettings().m_nAudioCodecCheckState = ANSWER_KEEP;
        return QString();
    }
    QString strReport;
    for (CMediaCore* pCore : aReview)
    {
        const QString strKind = pCore ? OwnerKind(pCore->m_pOwnerObj) : QString();
        if (strKind.isEmpty())
        {
            continue;
        }
        const QString strOld = SettingText(*pCore);
        if (const CACMMP3Format* pFormat = mp3formats::GetMp3Format(pCore->m_nMP3Format))
        {
            pCore->m_nSampleIndex = CMediaCore::GetRateIndex(pFormat->m_nSampleRate);
            pCore->m_bMono = pFormat->m_nChannels == 1;
        }
        else
        {
            pCore->m_nCompression = CMediaCore::COMPRESSION_PCM;
        }
        pCore->ClearSoundTagCache();
        strReport += FormatResString(IDS_CODEC_CHANGED_LINE,
                                     {strKind, pCore->m_pOwnerObj->GetName(), strOld, SettingText(*pCore)});
    }
    doc.SetModified(true);
    doc.EditSettings().m_nAudioCodecCheckState = ANSWER_CHANGE;
    return strReport;
}

void ClearCodecReview()
{
    CMediaCore::CodecReview().clear();
}
