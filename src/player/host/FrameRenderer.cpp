#include "player/host/FrameRenderer.h"

#include <cmath>
#include <cstring>

#include <QStringList>

#include <zlib.h>

#include "foundation/StringTable.h"
#include "player/StringIds.h"
#include "player/core/PlayerInterfaces.h"
#include "player/host/HeadlessPlayer.h"
#include "player/host/ScriptRunner.h"
#include "player/sound/SoundMix.h"

namespace
{

// The most frames a movie's header can declare.
constexpr int kMaxFrameCount = 65535;

// The largest expanded movie: the declared length of a compressed movie is outside data.
constexpr uint32_t kMaxExpanded = 64 * 1024 * 1024;

} // namespace

QByteArray ExpandCompressedSwf(const QByteArray& swf)
{
    if (swf.size() < 8 || swf[0] != 'C' || swf[1] != 'W' || swf[2] != 'S')
    {
        return swf;
    }
    const auto* h = reinterpret_cast<const uint8_t*>(swf.constData());
    uint32_t nLength = uint32_t(h[4]) | uint32_t(h[5]) << 8 | uint32_t(h[6]) << 16 | uint32_t(h[7]) << 24;
    if (nLength < 8 || nLength > kMaxExpanded)
    {
        return QByteArray();
    }
    QByteArray out(int(nLength), '\0');
    std::memcpy(out.data(), swf.constData(), 8);
    out[0] = 'F';
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
    {
        return QByteArray();
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(swf.constData() + 8));
    z.avail_in = uInt(swf.size() - 8);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + 8);
    z.avail_out = uInt(nLength - 8);
    int rc = inflate(&z, Z_FINISH);
    uLong nOut = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR)
    {
        return QByteArray();
    }
    if (nOut == 0)
    {
        return QByteArray();
    }
    // A short stream plays what arrived, as a movie still loading would.
    out.truncate(int(8 + nOut));
    return out;
}

CSwfFrameSequence::CSwfFrameSequence() = default;
CSwfFrameSequence::~CSwfFrameSequence() = default;

bool CSwfFrameSequence::Open(const QByteArray& data, double dScale, const QString& strMovieFolder,
                             bool bAntiAlias, QString* pError)
{
    const SSwfInput input = OpenSwfInput(data);
    if (!input.strError.isEmpty())
    {
        *pError = input.strError;
        return false;
    }
    m_swf = input.swf;
    m_pHeadless = std::make_unique<CHeadlessPlayer>();
    NativePlayerWnd& player = m_pHeadless->Player();
    player.m_bStageOutline = false;
    player.SetMovieFolder(strMovieFolder);
    player.m_bHighQuality = bAntiAlias;
    player.SetLoop(m_bLoop);
    player.SetScriptOutput(m_pScriptOutput);
    if (m_bCaptureSound)
    {
        player.GetSoundMix()->SetAutoStart(false);
    }
    // The stage size comes from the header; a first pass reads it.
    SClip probe;
    probe.PushData(reinterpret_cast<const uint8_t*>(m_swf.constData()),
                   int32_t(std::min<qsizetype>(m_swf.size(), 64)));
    if (probe.m_nError == CLIP_ERR_MEMORY)
    {
        *pError = LoadResString(IDS_PLAYER_TOO_LARGE);
        return false;
    }
    if (!probe.m_bHeaderParsed)
    {
        *pError = LoadResString(IDS_PLAYER_HEADER_CUT);
        return false;
    }
    SRect frame = probe.m_rcFrame;
    double w = std::ceil(double(frame.Width()) / 20.0 * dScale);
    double h = std::ceil(double(frame.Height()) / 20.0 * dScale);
    if (!(w >= 1 && h >= 1 && w <= 16384 && h <= 16384))
    {
        *pError = FormatResString(IDS_PLAYER_BAD_SIZE, {QString::number(w), QString::number(h)});
        return false;
    }
    m_nWidth = int(w);
    m_nHeight = int(h);
    player.SetStageRect(SRect::Make(0, m_nWidth, 0, m_nHeight));
    player.ResetDirtyRects();
    if (!player.PlayFromMemory(reinterpret_cast<const uint8_t*>(m_swf.constData()), m_swf.size()))
    {
        *pError = LoadResString(player.m_root.m_nError == CLIP_ERR_MEMORY ? IDS_PLAYER_TOO_LARGE
                                                                          : IDS_PLAYER_NOT_SWF);
        return false;
    }
    player.SetViewRect(frame.xmin, frame.ymin, frame.xmax, frame.ymax);
    m_nFrameCount = player.m_root.m_nFrameCount;
    return true;
}

QImage CSwfFrameSequence::Render()
{
    NativePlayerWnd& player = m_pHeadless->Player();
    player.Paint(SRect::Make(0, m_nWidth, 0, m_nHeight));
    return player.m_bitmap.Image().copy();
}

void CSwfFrameSequence::Next()
{
    m_pHeadless->StepToNextFrame();
}

void CSwfFrameSequence::PlayInput(const std::vector<SScriptRunInput>& aInput, int nFrame)
{
    PlayScriptRunInput(m_pHeadless->Player(), aInput, nFrame, &m_bMouseDown);
}

bool CSwfFrameSequence::MixSound(std::vector<int16_t>& aOut)
{
    CSoundMix* pMix = m_pHeadless->Player().GetSoundMix();
    std::vector<uint8_t> aBuffer(size_t(pMix->GetBytesPerBuffer()));
    const bool bSound = pMix->BuildBuffer(m_nSoundBuffer, aBuffer.data());
    // Played at once: the streams count the buffer's samples as heard.
    pMix->BufferDone(m_nSoundBuffer, m_pHeadless->Player().GetTime());
    m_nSoundBuffer = (m_nSoundBuffer + 1) % SSoundChannel::kMaxBuffers;
    const size_t nOld = aOut.size();
    aOut.resize(nOld + aBuffer.size() / 2);
    std::memcpy(aOut.data() + nOld, aBuffer.data(), aBuffer.size());
    return bSound;
}

SFrameRenderResult RenderSwfFrame(const QByteArray& data, const SFrameRenderRequest& req)
{
    SFrameRenderResult result;
    CSwfFrameSequence sequence;
    // Frames past the last are those a player on its own shows: the movie starts again unless its scripts
    // stop it.
    sequence.SetLoop(true);
    sequence.SetScriptOutput(req.pScriptOutput);
    if (!sequence.Open(data, req.dScale, req.strMovieFolder, req.bAntiAlias, &result.strError))
    {
        return result;
    }
    result.nFrameCount = sequence.GetFrameCount();
    int nTarget = std::max(req.nFrame, 1);
    // As many frames as a movie can have, so that a run stays bounded.
    if (nTarget > std::max<int>(result.nFrameCount, kMaxFrameCount))
    {
        result.strError = FormatResString(IDS_PLAYER_NO_SUCH_FRAME,
                                          {QString::number(nTarget), QString::number(result.nFrameCount)});
        return result;
    }
    // Frame 1 is on show once the movie has started; each further frame is one tick of the clock.
    for (int i = 1; i < nTarget; ++i)
    {
        sequence.Next();
    }
    result.image = sequence.Render();
    return result;
}
