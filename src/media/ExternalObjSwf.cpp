// The external media object in generated movies: a placeholder box while the stage is drawn; in an
// exported movie an empty video display, wrapped with its start-up call in a clip of the player class.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "foundation/Matrix3.h"
#include "media/ExternalObj.h"
#include "script/codegen/ScriptMovie.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfClassHolder.h"

namespace
{
const QString kClassName = QStringLiteral("ExternalFLV");

// The class in the movie's own script language: a NetStream-based FLV player clip with properties,
// methods and relays of the stream's events to the clip.
const char* const kClassScript = R"(
_global.ExternalFLV = function() {};
ExternalFLV.prototype = new Object();
ExternalFLV.prototype.__proto__ = MovieClip.prototype;
ExternalFLV.prototype.__constructor__ = MovieClip;
ExternalFLV.prototype.seekToPrevOffset = 0.25;
ExternalFLV.prototype._volume = 100;
ExternalFLV.prototype._muted = false;

ExternalFLV.prototype.__set__volume = function(volume) {
    this._volume = volume;
    if (this.muted == false) {
        this._sound.setVolume(volume);
    } else {
        this._sound.setVolume(0);
    }
};
ExternalFLV.prototype.__get__volume = function() { return this._volume; };
ExternalFLV.prototype.addProperty("volume", ExternalFLV.prototype.__get__volume, ExternalFLV.prototype.__set__volume);

ExternalFLV.prototype.__set__muted = function(muted) {
    this._muted = muted;
    this.volume = this.volume;
};
ExternalFLV.prototype.__get__muted = function() { return this._muted; };
ExternalFLV.prototype.addProperty("muted", ExternalFLV.prototype.__get__muted, ExternalFLV.prototype.__set__muted);

ExternalFLV.prototype.__set__playheadTime = function(time) { this.seek(time); };
ExternalFLV.prototype.__get__playheadTime = function() { return this._ns.time; };
ExternalFLV.prototype.addProperty("playheadTime", ExternalFLV.prototype.__get__playheadTime, ExternalFLV.prototype.__set__playheadTime);

ExternalFLV.prototype.__set__playheadPercentage = function(pct) { this.seekPercentage(pct); };
ExternalFLV.prototype.__get__playheadPercentage = function() { return this._ns.time / this.totalTime * 100; };
ExternalFLV.prototype.addProperty("playheadPercentage", ExternalFLV.prototype.__get__playheadPercentage, ExternalFLV.prototype.__set__playheadPercentage);

ExternalFLV.prototype.__set__bufferTime = function(time) { this._ns.setBufferTime(time); };
ExternalFLV.prototype.__get__bufferTime = function() { return this._ns.bufferTime; };
ExternalFLV.prototype.addProperty("bufferTime", ExternalFLV.prototype.__get__bufferTime, ExternalFLV.prototype.__set__bufferTime);

ExternalFLV.prototype.__get__bufferLength = function() { return this._ns.bufferLength; };
ExternalFLV.prototype.addProperty("bufferLength", ExternalFLV.prototype.__get__bufferLength, null);
ExternalFLV.prototype.__get__bytesLoaded = function() { return this._ns.bytesLoaded; };
ExternalFLV.prototype.addProperty("bytesLoaded", ExternalFLV.prototype.__get__bytesLoaded, null);
ExternalFLV.prototype.__get__bytesTotal = function() { return this._ns.bytesTotal; };
ExternalFLV.prototype.addProperty("bytesTotal", ExternalFLV.prototype.__get__bytesTotal, null);
ExternalFLV.prototype.__get__currentFps = function() { return this._ns.currentFps; };
ExternalFLV.prototype.addProperty("currentFps", ExternalFLV.prototype.__get__currentFps, null);
ExternalFLV.prototype.__get__loadedPercentage = function() {
    if (this._ns.bytesLoaded == 0) {
        return 0;
    }
    return this._ns.bytesLoaded / this._ns.bytesTotal * 100;
};
ExternalFLV.prototype.addProperty("loadedPercentage", ExternalFLV.prototype.__get__loadedPercentage, null);

ExternalFLV.prototype._load = function(url) {
    this.url = url;
    this._nc = new NetConnection();
    this._nc.connect(null);
    this._ns = new NetStream(this._nc);
    this._ns.setBufferTime(1.0);
    this._ns.mc = this;
    this._ns.onMetaData = function(infoObject) {
        this.mc.metadata = infoObject;
        this.mc.cuePoints = infoObject.cuePoints;
        for (var i in this.mc.cuePoints) {
            var cp = this.mc.cuePoints[i];
            if (!(cp.name == "" || cp.name == undefined)) {
                var cparray = cp.type + "Points";
                if (this.mc[cparray] == undefined) {
                    this.mc[cparray] = new Array();
                }
                this.mc[cparray].push(cp);
            }
        }
        this.mc.videoHeight = infoObject.height;
        this.mc.videoWidth = infoObject.width;
        this.mc.totalTime = infoObject.duration;
        if (infoObject.lasttimestamp == undefined) {
            this.mc.lastFrameTime = this.mc.totalTime;
        } else {
            this.mc.lastFrameTime = infoObject.lasttimestamp;
        }
        if (infoObject.lastkeyframetimestamp == undefined) {
            this.mc.lastKeyFrameTime = this.mc.lastFrameTime;
        } else {
            this.mc.lastKeyFrameTime = infoObject.lastkeyframetimestamp;
        }
        this.mc.onMetadata(infoObject);
    };
    this._ns.onCuePoint = function(infoObject) {
        this.mc.onCuePoint(infoObject);
    };
    this._ns.onStatus = function(infoObject) {
        if (infoObject.code == "NetStream.Play.StreamNotFound") {
            this.mc.onNotFound();
        }
        if (infoObject.code == "NetStream.Play.Start") {
            this.mc.onPlayStart();
        }
        if (infoObject.code == "NetStream.Play.Stop") {
            this.mc.onPlayStop();
        }
        if (infoObject.code == "NetStream.Seek.Notify") {
            this.mc.onSeekDone();
        }
        this.mc.onStatus(infoObject);
    };
    this._video.attachVideo(this._ns);
    this.attachAudio(this._ns);
    this._sound = new Sound(this);
    this._ns["play"](url);
    this.playing = true;
};

ExternalFLV.prototype.load = function(url) {
    this._load(url);
    this._ns.pause(true);
    this.playing = false;
};
ExternalFLV.prototype.play = function(url) {
    if (url != undefined) {
        this._load(url);
    }
    this._ns.pause(false);
    this.playing = true;
};
ExternalFLV.prototype.stop = function() {
    this._ns.pause(true);
    this.playing = false;
    this._ns.seek(0);
};
ExternalFLV.prototype.pause = function() {
    this._ns.pause(true);
    this.playing = false;
};
ExternalFLV.prototype.seek = function(time) {
    if (time < this.lastFrameTime) {
        if (time < 0) {
            this._ns.seek(0);
        } else {
            this._ns.seek(time);
        }
    } else {
        this._ns.seek(this.lastFrameTime);
    }
};
ExternalFLV.prototype.seekSeconds = ExternalFLV.prototype.seek;
ExternalFLV.prototype.seekPercentage = function(pct) {
    this.seek(pct * this.totalTime / 100);
};
ExternalFLV.prototype.seekToNextNavCuePoint = function(time) {
    if (time == undefined) {
        var time = this._ns.time;
    }
    var best = this.lastKeyFrameTime;
    for (var i in this.cuePoints) {
        var cp = this.cuePoints[i];
        if (cp.type == "navigation" && time < cp.time && cp.time < best) {
            best = cp.time;
        }
    }
    this.seek(best);
};
ExternalFLV.prototype.seekToPrevNavCuePoint = function(time) {
    if (time == undefined) {
        var time = this._ns.time;
    }
    var first = true;
    while (true) {
        var best = 0;
        for (var i in this.cuePoints) {
            var cp = this.cuePoints[i];
            if (cp.type == "navigation" && cp.time < time && best < cp.time) {
                best = cp.time;
            }
        }
        if (first) {
            var first = false;
            if (!(best < time - this.seekToPrevOffset)) {
                time = best;
                continue;
            }
        }
        break;
    }
    this.seek(best);
};
ExternalFLV.prototype.close = function() {
    this._ns.close();
};
)";

// The class's actions for a SWF version, compiled once per version.
QByteArray ClassActions(int nVersion)
{
    static std::mutex s_mutex;
    static std::map<int, QByteArray> s_actions;
    const std::lock_guard<std::mutex> lock(s_mutex);
    auto it = s_actions.find(nVersion);
    if (it == s_actions.end())
    {
        const SScriptMovieResult result =
            CompileScriptMovie(QString::fromLatin1(kClassScript), nVersion, kClassName);
        it = s_actions.emplace(nVersion, result.bOk ? result.actions : QByteArray()).first;
    }
    return it->second;
}

// The signed bits a value needs (at least 2, as SWF shape records count them).
int SignedBits(int32_t n)
{
    int nBits = 2;
    while (nBits < 32 && (n < -(int32_t(1) << (nBits - 1)) || n >= (int32_t(1) << (nBits - 1))))
    {
        ++nBits;
    }
    return nBits;
}
} // namespace

QByteArray ExternalFlvClassActions(int nSwfVersion)
{
    return ClassActions(nSwfVersion);
}

void WriteExternalFlvClass(CSwf* pSwf)
{
    if (!pSwf || pSwf->GetVersion() < 6)
    {
        return;
    }
    bool bReused = false;
    const uint16_t nId = WriteClassHolderSprite(*pSwf, kClassName, bReused);
    if (bReused)
    {
        return; // the class came with the earlier holder
    }
    const QByteArray actions = ClassActions(pSwf->GetVersion());
    if (actions.isEmpty())
    {
        return;
    }
    pSwf->BeginTag(TAG_DO_INIT_ACTION);
    pSwf->WriteU16(nId);
    pSwf->WriteBytes(reinterpret_cast<const uint8_t*>(actions.constData()), size_t(actions.size()));
    pSwf->EndTag();
}

void RegisterExternalFlvClass(CSwf* pSwf, uint16_t nWrapperId)
{
    if (!pSwf || pSwf->GetVersion() < 6)
    {
        return;
    }
    pSwf->WriteExportAssets(nWrapperId, QStringLiteral("_") + QString::number(nWrapperId, 16), kClassName);
}

bool CExternalObj::WriteDefinition(CSwf* pSwf, int, int)
{
    if (!pSwf || HasCharacter())
    {
        return true;
    }
    if (pSwf->GetMode() == 1 || pSwf->GetMode() == 2)
    {
        // The stage's box is placed directly; an export's wrapper clip, which puts the video at the
        // box's corner itself, must not take the placement's offset away from it (the box was drawn
        // from the object's origin, half its size off, after every export).
        m_nVideoId = 0;
        m_bWrapped = false;
        return WriteStagePlaceholder(pSwf);
    }
    if (!pSwf->IsExportMode())
    {
        return true;
    }
    return WriteExport(pSwf);
}

// A box with both diagonals, black, as thin as the player draws, its top-left corner at the origin.
bool CExternalObj::WriteStagePlaceholder(CSwf* pSwf)
{
    if (!HasDisplayArea() || !GetDocObj())
    {
        return true;
    }
    const int32_t w = 20 * m_nWidth, h = 20 * m_nHeight;
    pSwf->BeginDefinitionStaging();
    const uint16_t nId = pSwf->NewCharacterId();
    pSwf->BeginTag(TAG_DEFINE_SHAPE3);
    pSwf->WriteU16(nId);
    pSwf->WriteRect(0, 0, w, h);
    pSwf->WriteU8(0); // fill styles
    pSwf->WriteU8(1); // line styles: width 0, opaque black
    pSwf->WriteU16(0);
    pSwf->WriteU8(0);
    pSwf->WriteU8(0);
    pSwf->WriteU8(0);
    pSwf->WriteU8(255);
    pSwf->WriteBits(0, 4, false); // fill bits
    pSwf->WriteBits(1, 4, false); // line bits
    // Move to (0, 0) with line style 1.
    pSwf->WriteBits(0b001001, 6, false);
    pSwf->WriteBits(1, 5, false);
    pSwf->WriteBits(0, 1, true);
    pSwf->WriteBits(0, 1, true);
    pSwf->WriteBits(1, 1, false);
    const int32_t aEdges[8][2] = {{w, 0}, {0, h}, {-w, 0}, {0, -h}, {w, h}, {0, -h}, {-w, h}, {0, -h}};
    for (const auto& e : aEdges)
    {
        const int nBits = std::max(SignedBits(e[0]), SignedBits(e[1]));
        pSwf->WriteBits(0b11, 2, false); // edge, straight
        pSwf->WriteBits(nBits - 2, 4, false);
        pSwf->WriteBits(1, 1, false); // general line
        pSwf->WriteBits(e[0], nBits, true);
        pSwf->WriteBits(e[1], nBits, true);
    }
    pSwf->WriteBits(0, 6, false); // end of shape
    pSwf->FlushBits();
    pSwf->EndTag();
    pSwf->EndDefinitionStaging();
    SetCharacterId(nId);
    return true;
}

uint16_t CExternalObj::WriteVideoStream(CSwf* pSwf)
{
    pSwf->BeginDefinitionStaging();
    const uint16_t nId = pSwf->NewCharacterId();
    pSwf->BeginTag(TAG_DEFINE_VIDEO_STREAM);
    pSwf->WriteU16(nId);
    pSwf->WriteU16(0);
    pSwf->WriteU16(uint32_t(m_nWidth) & 0xFFFF);
    pSwf->WriteU16(uint32_t(m_nHeight) & 0xFFFF);
    pSwf->WriteU8(0x01); // no deblocking, smoothing on
    pSwf->WriteU8(0);
    pSwf->EndTag();
    pSwf->EndDefinitionStaging();
    return nId;
}

uint16_t CExternalObj::WriteWrapper(CSwf* pSwf, uint16_t nVideoId)
{
    WriteExternalFlvClass(pSwf);
    const uint16_t nId = BeginSpriteDefinition(pSwf, 1);
    // The video's top-left corner goes to the box's; the clip's origin is the box's centre.
    CMatrix3 at;
    at.SetTranslation(CDoublePoint(-10.0 * m_nWidth, -10.0 * m_nHeight));
    pSwf->WritePlaceObject2(nVideoId, &at, nullptr, 1, false, QStringLiteral("_video"), 0, -1);
    // The stage preview resolves relative names against the movie's folder itself.
    const QString strUrl = pSwf->IsExportMode()
                               ? ExportedVideoAddress(m_strUrl, pSwf->GetBaseFolder(), pSwf->GetOutputPath())
                               : m_strUrl;
    if (!strUrl.isEmpty())
    {
        pSwf->BeginDeferredSegment();
        pSwf->PushString(strUrl);
        pSwf->EmitCallMethodOn(1, QStringLiteral("this"),
                               m_bAutoPlay ? QStringLiteral("play") : QStringLiteral("load"));
        pSwf->EmitPop();
        pSwf->RestoreSegment();
        pSwf->FlushDeferredCode();
    }
    const uint16_t nUsed = EndSpriteDefinition(pSwf, nId, true);
    RegisterExternalFlvClass(pSwf, nUsed);
    pSwf->SetSpriteName(nUsed, GetTypeName());
    return nUsed;
}

bool CExternalObj::WriteExport(CSwf* pSwf)
{
    const int nSegment = pSwf->GetCurrentSegment();
    const int nFrameKey = pSwf->GetCurrentFrameKey();
    m_nVideoId = 0;
    m_bWrapped = false;
    uint16_t nWritten = 0;
    bool bExportLinkage = true;
    if (GetLinkageImportForRS() && !GetLinkageURL().isEmpty() && !GetLinkageImportName().isEmpty())
    {
        nWritten = pSwf->WriteAssetLinkage(pSwf->NewCharacterId(), this);
        bExportLinkage = false;
    }
    else if (m_nMediaKind == 0)
    {
        const uint16_t nVideo = WriteVideoStream(pSwf);
        nWritten = nVideo;
        if (NeedsInstance(0) || m_bAutomaticScript)
        {
            m_nVideoId = nVideo;
            m_bWrapped = true;
            nWritten = WriteWrapper(pSwf, nVideo);
        }
    }
    else if (m_nMediaKind >= 1 && m_nMediaKind <= 5)
    {
        nWritten = pSwf->NewCharacterId();
    }
    if (bExportLinkage && nWritten != 0 && GetLinkageExport() && pSwf->GetVersion() >= 5 &&
        !GetLinkageExportName().isEmpty())
    {
        pSwf->WriteExportAssets(nWritten, GetLinkageExportName(), GetLinkageClassName());
    }
    pSwf->SelectSegment(nSegment, nFrameKey);
    if (nWritten != 0)
    {
        SetCharacterId(nWritten);
    }
    return nWritten > 0;
}
