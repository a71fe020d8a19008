#include "app/ExportMediaSettings.h"

#include <algorithm>

#include <QFileInfo>

#include "app/HtmlTemplates.h"
#include "app/StringIds.h"
#include "app/files/FileLocation.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "media/Mp3Formats.h"
#include "model/ContentList.h"
#include "model/MovieSettings.h"

namespace
{
// The movie's fields behind the picture settings of each kind.
struct SPictureFields
{
    int CMovieSettings::*pWidth;
    int CMovieSettings::*pHeight;
    int CMovieSettings::*pUseMovieSize;
    int CMovieSettings::*pLockAspect;
    int CMovieSettings::*pExtraFrames;
    int CMovieSettings::*pAllowFrameRateChange;
    int CMovieSettings::*pTransparency;
};
constexpr SPictureFields kPictureFields[] = {
    {&CMovieSettings::m_nAviWidth, &CMovieSettings::m_nAviHeight, &CMovieSettings::m_nAviUseMovieSize,
     &CMovieSettings::m_nAviLockAspect, &CMovieSettings::m_nAviExtraFrames,
     &CMovieSettings::m_nAviAllowFrameRateChange, &CMovieSettings::m_nAviTransparency},
    {&CMovieSettings::m_nGifWidth, &CMovieSettings::m_nGifHeight, &CMovieSettings::m_nGifUseMovieSize,
     &CMovieSettings::m_nGifLockAspect, &CMovieSettings::m_nGifExtraFrames,
     &CMovieSettings::m_nGifAllowFrameRateChange, &CMovieSettings::m_nGifTransparency},
    {&CMovieSettings::m_nPngWidth, &CMovieSettings::m_nPngHeight, &CMovieSettings::m_nPngUseMovieSize,
     &CMovieSettings::m_nPngLockAspect, &CMovieSettings::m_nPngExtraFrames,
     &CMovieSettings::m_nPngAllowFrameRateChange, &CMovieSettings::m_nPngTransparency},
};

// The GIF loop rule: "Forever" is count 0 with looping on; a single run is count 1 with looping off.
void ReadLoops(const CMovieSettings& m, bool* pCounted, int* pCount)
{
    const bool bLoops = m.m_nGifLoops != 0;
    *pCounted = m.m_nGifLoopCount != 0 || !bLoops;
    *pCount = bLoops ? m.m_nGifLoopCount : 1;
}

// The channel and rate choices as the MP3 encoders count them.
int RateOfChoice(int nChoice)
{
    constexpr int kRates[] = {5512, 5512, 11025, 22050, 44100, 44100};
    return kRates[std::clamp(nChoice, 0, 5)];
}
} // namespace

// ---- Pictures ----

SPictureExportSettings SPictureExportSettings::FromMovie(const CDocObj* pDoc, EKind eKind)
{
    SPictureExportSettings p;
    if (!pDoc)
    {
        return p;
    }
    const CMovieSettings& m = pDoc->GetSettings();
    const SPictureFields& f = kPictureFields[eKind];
    p.nWidth = m.*f.pWidth;
    p.nHeight = m.*f.pHeight;
    p.bUseMovieSize = m.*f.pUseMovieSize != 0;
    p.bLockAspect = m.*f.pLockAspect != 0;
    p.nExtraFrames = m.*f.pExtraFrames;
    p.bAllowFrameRateChange = m.*f.pAllowFrameRateChange != 0;
    p.bTransparent = m.*f.pTransparency != 0;
    p.dStageWidth = m.m_stageSize.x;
    p.dStageHeight = m.m_stageSize.y;
    return p;
}

bool SPictureExportSettings::DiffersFrom(const CDocObj* pDoc, EKind eKind) const
{
    if (!pDoc)
    {
        return false;
    }
    const CMovieSettings& m = pDoc->GetSettings();
    const SPictureFields& f = kPictureFields[eKind];
    if (bLockAspect != (m.*f.pLockAspect != 0) || bUseMovieSize != (m.*f.pUseMovieSize != 0) ||
        nExtraFrames != m.*f.pExtraFrames || bAllowFrameRateChange != (m.*f.pAllowFrameRateChange != 0) ||
        bTransparent != (m.*f.pTransparency != 0))
    {
        return true;
    }
    return !bUseMovieSize && (nWidth != m.*f.pWidth || nHeight != m.*f.pHeight);
}

void SPictureExportSettings::ApplyTo(CDocObj* pDoc, EKind eKind) const
{
    CMovieSettings& m = pDoc->EditSettings();
    const SPictureFields& f = kPictureFields[eKind];
    if (eKind == KIND_GIF)
    {
        // The movie's own setter keeps a GIF's sides within what the file's 16-bit fields hold.
        pDoc->SetGifSize(nWidth, nHeight);
    }
    else
    {
        m.*f.pWidth = nWidth;
        m.*f.pHeight = nHeight;
    }
    m.*f.pUseMovieSize = bUseMovieSize ? 1 : 0;
    m.*f.pLockAspect = bLockAspect ? 1 : 0;
    m.*f.pExtraFrames = nExtraFrames;
    m.*f.pAllowFrameRateChange = bAllowFrameRateChange ? 1 : 0;
    m.*f.pTransparency = bTransparent ? 1 : 0;
}

void SPictureExportSettings::Clamp()
{
    nWidth = std::clamp(nWidth, kMinSide, kMaxSide);
    nHeight = std::clamp(nHeight, kMinSide, kMaxSide);
}

void SPictureExportSettings::FirstLoad()
{
    if (bUseMovieSize)
    {
        nWidth = Round(dStageWidth);
        nHeight = Round(dStageHeight);
    }
    else if (bLockAspect && dStageWidth > 0)
    {
        nHeight = Round(nWidth * dStageHeight / dStageWidth);
    }
    Clamp();
}

void SPictureExportSettings::WidthEdited(int nTyped)
{
    nWidth = std::max(nTyped, 1);
    if (bLockAspect && dStageWidth > 0)
    {
        nHeight = std::max(Round(nWidth * dStageHeight / dStageWidth), 1);
    }
}

void SPictureExportSettings::HeightEdited(int nTyped)
{
    nHeight = std::max(nTyped, 1);
    if (bLockAspect && dStageHeight > 0)
    {
        nWidth = std::max(Round(nHeight * dStageWidth / dStageHeight), 1);
    }
}

void SPictureExportSettings::LockAspectChanged()
{
    if (bLockAspect && dStageWidth > 0)
    {
        nHeight = Round(nWidth * dStageHeight / dStageWidth);
    }
}

// ---- GIF ----

SGifExportSettings SGifExportSettings::FromMovie(const CDocObj* pDoc)
{
    SGifExportSettings g;
    g.picture = SPictureExportSettings::FromMovie(pDoc, SPictureExportSettings::KIND_GIF);
    if (pDoc)
    {
        const CMovieSettings& m = pDoc->GetSettings();
        g.nColorIndex = std::clamp(m.m_nGifColorBits - 1, 0, 7);
        ReadLoops(m, &g.bCounted, &g.nLoopCount);
        g.nLoopCount = std::clamp(g.nLoopCount, 1, 65535);
    }
    return g;
}

bool SGifExportSettings::DiffersFrom(const CDocObj* pDoc) const
{
    if (!pDoc)
    {
        return false;
    }
    const CMovieSettings& m = pDoc->GetSettings();
    bool bStoredCounted = false;
    int nStoredCount = 1;
    ReadLoops(m, &bStoredCounted, &nStoredCount);
    return picture.DiffersFrom(pDoc, SPictureExportSettings::KIND_GIF) ||
           nColorIndex + 1 != m.m_nGifColorBits || bCounted != bStoredCounted || nLoopCount != nStoredCount;
}

void SGifExportSettings::ApplyTo(CDocObj* pDoc) const
{
    picture.ApplyTo(pDoc, SPictureExportSettings::KIND_GIF);
    CMovieSettings& m = pDoc->EditSettings();
    m.m_nGifLoopCount = bCounted ? nLoopCount : 0;
    m.m_nGifLoops = (!bCounted || nLoopCount > 1) ? 1 : 0;
    pDoc->SetGifColorBits(nColorIndex + 1);
}

// ---- AVI ----

const SAviCodecChoice kAviCodecChoices[3] = {
    {0, IDS_AVI_CODEC_UNCOMPRESSED},
    {kFourccCinepak, IDS_AVI_CODEC_CINEPAK},
    {0x47504a4du, IDS_AVI_CODEC_MJPEG}, // 'MJPG'
};

int FindAviCodecChoice(uint32_t nFourcc)
{
    if (nFourcc == kFourccUncompressed)
    {
        nFourcc = 0;
    }
    for (int i = 0; i < int(std::size(kAviCodecChoices)); ++i)
    {
        if (kAviCodecChoices[i].nFourcc == nFourcc)
        {
            return i;
        }
    }
    return -1;
}

SAviExportSettings SAviExportSettings::FromMovie(const CDocObj* pDoc)
{
    SAviExportSettings a;
    a.picture = SPictureExportSettings::FromMovie(pDoc, SPictureExportSettings::KIND_AVI);
    if (pDoc)
    {
        const CMovieSettings& m = pDoc->GetSettings();
        a.nCodec = m.m_nAviCodec;
        a.strCodecName = m.m_strAviCodecName;
        a.nQuality = m.m_nAviQuality;
        a.nKeyFrameEvery = m.m_nAviKeyFrameEvery;
        a.nDataRate = m.m_nAviDataRate;
        a.bExportAudio = m.m_nAviExportAudio != 0;
    }
    return a;
}

bool SAviExportSettings::DiffersFrom(const CDocObj* pDoc) const
{
    if (!pDoc)
    {
        return false;
    }
    const CMovieSettings& m = pDoc->GetSettings();
    return picture.DiffersFrom(pDoc, SPictureExportSettings::KIND_AVI) || nCodec != m.m_nAviCodec ||
           strCodecName != m.m_strAviCodecName || nQuality != m.m_nAviQuality ||
           nKeyFrameEvery != m.m_nAviKeyFrameEvery || nDataRate != m.m_nAviDataRate ||
           bExportAudio != (m.m_nAviExportAudio != 0);
}

void SAviExportSettings::ApplyTo(CDocObj* pDoc) const
{
    picture.ApplyTo(pDoc, SPictureExportSettings::KIND_AVI);
    CMovieSettings& m = pDoc->EditSettings();
    m.m_nAviCodec = nCodec;
    m.m_strAviCodecName = strCodecName;
    m.m_nAviQuality = nQuality;
    m.m_nAviKeyFrameEvery = nKeyFrameEvery;
    m.m_nAviDataRate = nDataRate;
    m.m_nAviExportAudio = bExportAudio ? 1 : 0;
}

// ---- Soundtrack ----

SSoundtrackExportSettings SSoundtrackExportSettings::FromMovie(const CDocObj* pDoc)
{
    SSoundtrackExportSettings s;
    if (!pDoc)
    {
        return s;
    }
    const CMovieSettings& m = pDoc->GetSettings();
    s.nCompression = std::clamp(m.m_nSoundCompression, 0, 2);
    s.nChannels = std::clamp(m.m_nSoundChannels, 0, 3);
    s.nSampleRate = std::clamp(m.m_nSoundSampleRate, 0, 5);
    s.nAdpcmBitsIndex = std::clamp(m.m_nSoundAdpcmBits - 2, 0, 3);
    s.nMp3Format = m.m_nSoundMp3Format;
    s.bUseLame = m.m_nSoundUseLame != 0;
    return s;
}

bool SSoundtrackExportSettings::DiffersFrom(const CDocObj* pDoc) const
{
    if (!pDoc)
    {
        return false;
    }
    const CMovieSettings& m = pDoc->GetSettings();
    return nCompression != m.m_nSoundCompression || nChannels != m.m_nSoundChannels ||
           nSampleRate != m.m_nSoundSampleRate || nAdpcmBitsIndex + 2 != m.m_nSoundAdpcmBits ||
           bUseLame != (m.m_nSoundUseLame != 0) || nMp3Format != m.m_nSoundMp3Format;
}

void SSoundtrackExportSettings::ApplyTo(CDocObj* pDoc) const
{
    CMovieSettings& m = pDoc->EditSettings();
    m.m_nSoundCompression = nCompression;
    m.m_nSoundChannels = nChannels;
    m.m_nSoundSampleRate = nSampleRate;
    m.m_nSoundAdpcmBits = nAdpcmBitsIndex + 2;
    m.m_nSoundUseLame = bUseLame ? 1 : 0;
    m.m_nSoundMp3Format = nMp3Format;
}

void SSoundtrackExportSettings::OpenPage()
{
    if (nCompression == COMPRESS_MP3 && nSampleRate == RATE_5K)
    {
        nSampleRate = RATE_11K;
    }
}

void SSoundtrackExportSettings::FitRateToMp3Formats()
{
    if (nCompression != COMPRESS_MP3)
    {
        return;
    }
    if (nSampleRate == RATE_5K && !mp3formats::IsMp3RateSupported(RateOfChoice(RATE_5K)))
    {
        nSampleRate = RATE_11K;
    }
    if (nSampleRate == RATE_44K && !mp3formats::IsMp3RateSupported(RateOfChoice(RATE_44K)))
    {
        nSampleRate = RATE_HIGHEST;
    }
}

// ---- HTML ----

SHtmlExportSettings SHtmlExportSettings::FromMovie(const CDocObj* pDoc)
{
    SHtmlExportSettings h;
    if (!pDoc)
    {
        return h;
    }
    const CMovieSettings& m = pDoc->GetSettings();
    h.bCustomTemplate = !m.m_bHtmlDefaultTemplate;
    h.strTemplatePath = m.m_strHtmlTemplate;
    h.bSpecifySwfFile = !m.m_bHtmlDefaultSwfFileName;
    h.strSwfFileName = m.m_strHtmlSwfFileName;
    return h;
}

bool SHtmlExportSettings::DiffersFrom(const CDocObj* pDoc) const
{
    if (!pDoc)
    {
        return false;
    }
    const CMovieSettings& m = pDoc->GetSettings();
    if (bCustomTemplate != !m.m_bHtmlDefaultTemplate || bSpecifySwfFile != !m.m_bHtmlDefaultSwfFileName)
    {
        return true;
    }
    if (bCustomTemplate && strTemplatePath != m.m_strHtmlTemplate)
    {
        return true;
    }
    if (pParameters && bParametersChanged)
    {
        return true;
    }
    return bSpecifySwfFile && strSwfFileName != m.m_strHtmlSwfFileName;
}

void SHtmlExportSettings::ApplyTo(CDocObj* pDoc) const
{
    CMovieSettings& m = pDoc->EditSettings();
    m.m_bHtmlDefaultTemplate = !bCustomTemplate;
    m.m_bHtmlDefaultSwfFileName = !bSpecifySwfFile;
    m.m_strHtmlTemplate = strTemplatePath;
    m.m_strHtmlSwfFileName = strSwfFileName;
    if (pParameters && bParametersChanged && pDoc->GetExportSettings())
    {
        pDoc->GetExportSettings()->CopyFrom(*pParameters);
    }
}

std::shared_ptr<CExportSettingsObj> SHtmlExportSettings::ReadParameters(const CDocObj* pDoc,
                                                                        const QString& strTemplate)
{
    if (!pDoc || !pDoc->GetExportSettings())
    {
        return nullptr;
    }
    auto p = std::make_shared<CExportSettingsObj>();
    p->CopyFrom(*pDoc->GetExportSettings());
    RegisterHtmlTemplateParameters(strTemplate, p.get());
    return p;
}

bool SHtmlExportSettings::SameParameters(CBrivoObj* pA, CBrivoObj* pB)
{
    if (!pA || !pB || !pA->IsEqual(pB))
    {
        return false;
    }
    CKVObjectBase* a = pA->GetComponentScope().Get();
    CKVObjectBase* b = pB->GetComponentScope().Get();
    if (!a || !b)
    {
        return a == b;
    }
    if (a->GetPropertyCount() != b->GetPropertyCount())
    {
        return false;
    }
    QStringList aNames;
    a->GetPropertyNames(aNames);
    for (const QString& strName : aNames)
    {
        if (!a->GetPropertyValue(strName, true).LooseEquals(b->GetPropertyValue(strName, true)))
        {
            return false;
        }
    }
    return true;
}

QString SHtmlExportSettings::GetTemplateInUse() const
{
    return bCustomTemplate ? strTemplatePath : HTMLTemplateLocation().GetDefaultFile().GetFullPath();
}

QString SHtmlExportSettings::NormalizeSwfFileName(const QString& strTyped)
{
    // Both separators count, so a path typed in either style leaves its file name.
    QString strName = strTyped.trimmed();
    strName = strName.mid(std::max(strName.lastIndexOf(u'/'), strName.lastIndexOf(u'\\')) + 1);
    const qsizetype nDot = strName.lastIndexOf(u'.');
    if (nDot >= 0)
    {
        strName.truncate(nDot);
    }
    return strName.isEmpty() ? QString() : strName + QStringLiteral(".swf");
}
