#pragma once

#include <QString>

class CMovieDocument;

// The two warnings of the sound encoders. The program shows them in its dialogs; model code reaches them
// through these small interfaces, which tests replace.

// Asked after a movie has loaded when some of its sounds use MP3 settings that no installed encoder
// offers: true ("Yes") changes them to what the encoders support. nCount is how many sounds are concerned.
class IAudioCodecQuestion
{
public:
    virtual ~IAudioCodecQuestion() = default;
    virtual bool AskToChangeSettings(int nCount) = 0;
};
// Installs the question (null restores the message-box one); answers the previous one.
IAudioCodecQuestion* SetAudioCodecQuestion(IAudioCodecQuestion* p);

// Shown at start-up and before a sound is encoded as MP3 when no MP3 encoder is installed.
class IMp3EncoderWarning
{
public:
    virtual ~IMp3EncoderWarning() = default;
    virtual void ShowNoEncoderWarning() = 0;
};
IMp3EncoderWarning* SetMp3EncoderWarning(IMp3EncoderWarning* p);

// Shown when a video's import stopped part of the way because reading or encoding it failed; the import
// then ends with IDS_IMPORT_ABORTED_ERROR.
class IVideoImportError
{
public:
    virtual ~IVideoImportError() = default;
    virtual void ShowVideoImportError() = 0;
};
IVideoImportError* SetVideoImportError(IVideoImportError* p);
void ReportVideoImportError();

// The no-encoder warning, unless an encoder format was ever found or the warning was already closed in
// this run.
void WarnIfNoMp3Encoder();
// Closing the warning with its button marks it shown for the rest of the run.
bool IsMp3WarningShown();
void SetMp3WarningShown(bool b);

// After a load: the sounds of the review list (CMediaCore::CodecReview) that belong to a library item or
// a timeline sound. Unless the movie's answer is already "keep" (2), the user is asked (once: "change" is
// 1) and on "Yes" each gets the rate and channels of its MP3 format, or PCM when it has none; the report
// names each change ("* Changed Soundtrack:'name' from MP3-stereo-22.1kHz to MP3-mono-11.0kHz"). Any other
// answer stores "keep" and leaves every sound as it was. Empty when nothing changed.
QString ReviewCodecSettings(CMovieDocument& doc);
void ClearCodecReview();
