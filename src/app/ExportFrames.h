#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>

class CDocObj;
class CSwfFrameSequence;
class IGenerationProgress;

// The size of a picture export: the stage size rounded when "Use movie size" is on, else the stored size,
// each side kept within 1 to 10000 pixels.
QSize ExportPictureSize(const CDocObj* pDoc, bool bUseMovieSize, int nWidth, int nHeight);

// The pictures of a movie for the image and video exports: the movie generated as SWF, played by our
// player frame after frame and drawn at the export size, then its last frame repeated for the extra frames.
// With transparency, the pixels of the movie's background colour become transparent.
class CExportFrames
{
public:
    CExportFrames();
    ~CExportFrames();

    // False with the reason in *pError when the movie cannot be generated or played. With bSound the
    // movie's sounds are kept for MixSoundOfFrames. With pProgress the movie's generation reports to it;
    // when the user cancels there, Open is false with no reason and IsCancelled is true.
    bool Open(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder, QSize size,
              int nExtraFrames, bool bTransparent, QString* pError, bool bSound = false,
              IGenerationProgress* pProgress = nullptr);
    bool IsCancelled() const { return m_bCancelled; }
    int GetCount() const { return m_nMovieFrames + m_nExtraFrames; }
    double GetFrameRate() const { return m_dFrameRate; }
    QSize GetSize() const { return m_size; }
    // The next picture, Format_ARGB32 at the export size; null when there was no memory for it.
    QImage NextFrame();
    // Why picture nIndex (from 0) is missing, for the user.
    QString DescribeMissingFrame(int nIndex) const;

    // ---- Sound (opened with bSound) ----
    // Mixes the movie's sound onto aSound (CSwfFrameSequence::kSoundRate Hz, 16-bit stereo) until it
    // covers the first nFrames pictures; called after each picture, it starts the sounds of that frame
    // with it. The mixer works in whole buffers, so aSound may run up to one buffer past that time.
    void MixSoundOfFrames(int nFrames, std::vector<int16_t>& aSound);
    // Sample frames in the time of the first nFrames pictures.
    int64_t SoundFramesUntil(int nFrames) const;
    // Some sound was heard in what was mixed.
    bool HasSound() const { return m_bHeardSound; }

private:
    std::unique_ptr<CSwfFrameSequence> m_pSequence;
    QSize m_size;
    int m_nMovieFrames = 0;
    int m_nExtraFrames = 0;
    int m_nNext = 0;
    double m_dFrameRate = 12;
    bool m_bTransparent = false;
    uint32_t m_nBackground = 0; // 0xRRGGBB
    QImage m_last;
    bool m_bSound = false;
    bool m_bHeardSound = false;
    bool m_bCancelled = false;
};
