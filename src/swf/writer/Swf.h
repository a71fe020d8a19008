#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "swf/model/ColorTransform.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/SwfActionState.h"
#include "swf/writer/SwfBuffer.h"

class CBrivoObj;
class CCharacter;
class CHasAssetAttributes;
class CKVValue;
class CObject;
class CTag;
class ISwfMedium;
class ISwfMovieSource;

// ---- Bit counts ----

// Number of significant bits of an unsigned value (0 for 0).
inline int GetUnsignedBitCount(uint32_t nValue)
{
    return 32 - std::countl_zero(nValue);
}
// Bits a signed field needs for the value: 0 for 0, else the significant bits of the value (of its
// complement when negative) plus the sign bit, so -1 needs 1 and 1 needs 2.
inline int GetSignedBitCount(int32_t nValue)
{
    if (nValue == 0)
    {
        return 0;
    }
    return GetUnsignedBitCount(nValue > 0 ? uint32_t(nValue) : ~uint32_t(nValue)) + 1;
}

// The n-bit field (n from 1 to 32) of a value, clamped into range: signed fields hold -2^(n-1) ..
// 2^(n-1)-1; unsigned ones are allowed down to -2^(n-1) as well, so that -1 in an unsigned field
// writes all ones.
inline uint64_t SwfBitField(int64_t nValue, int nBits, bool bSigned)
{
    const int64_t nLow = -(int64_t(1) << (nBits - 1));
    const int64_t nHigh = bSigned ? (int64_t(1) << (nBits - 1)) - 1 : (int64_t(1) << nBits) - 1;
    return uint64_t(std::clamp(nValue, nLow, nHigh)) & ((uint64_t(1) << nBits) - 1);
}

// A SWF MATRIX as the six values of the record: 16.16 fixed scale and skew terms, twips translation.
struct SSwfMatrixRecord
{
    int32_t nScaleX = 0x10000;
    int32_t nRotateSkew0 = 0;
    int32_t nRotateSkew1 = 0;
    int32_t nScaleY = 0x10000;
    int32_t nTranslateX = 0;
    int32_t nTranslateY = 0;
};

// Options of the export and report constructor.
struct SSwfOptions
{
    ISwfMovieSource* pDocument = nullptr;
    QString strOutputPath; // empty: no file is written (a test generation)
    QString strBaseFolder;
    bool bHasOrigin = false; // the origin point translates everything written
    double dOriginX = 0.0;
    double dOriginY = 0.0;
    uint8_t aExportFlags[4] = {};
    bool bCompress = false;
    bool bExtraParts = false;
    CBrivoObj* pFirstScene = nullptr;
    CBrivoObj* pLastScene = nullptr;
    int nFirstFrame = -1;
    int nLastFrame = -1;
    bool bAllowDefinitions = true;
    bool bTestSupport = false;
};

// One PlaceObject2 record as the writer frames it: the fields present are those the flags name.
struct SSwfPlacement
{
    uint16_t nCharacterId = 0;
    uint16_t nDepth = 0;
    bool bMove = false;
    bool bHasMatrix = false;
    SSwfMatrixRecord matrix;
    bool bHasColorTransform = false;
    int32_t aColorTerms[8] = {256, 0, 256, 0, 256, 0, 256, 0}; // multiply R, add R, multiply G, ...
    QString strName;
    uint16_t nClipDepth = 0;
    int64_t nRatio = 0; // 0: none; clamped to 0..65,535
};

// The settings of a StartSound: the sound as the media table gives it, and how it is played.
struct SSwfSoundSettings
{
    uint16_t nSoundId = 0;
    uint32_t nSampleCount = 0; // samples of the sound at its own rate
    int nRateCode = 3;         // 0 = 5.5 kHz, 1 = 11 kHz, 2 = 22 kHz, 3 = 44 kHz
    int nFormat = 0;           // SWF sound format (2 = MP3)
    bool bInTag = true;        // a whole StartSound tag, else the id and SOUNDINFO alone
    bool bNoMultiple = false;
    double dVolume = 100.0; // percent
    int nLoops = 0;
    bool bFadeIn = false;
    bool bFadeOut = false;
    // 0 or 1 none, 2 fade in, 3 fade out over the whole sound, 4 left to right, 5 right to left,
    // 6 left channel only, 7 right channel only
    int nEffect = 0;
};

// The positions of a Try action's fields, for the statement compiler.
struct SSwfTryFields
{
    uint32_t nTrySizeField = 0;
    uint32_t nCatchSizeField = 0;
    uint32_t nFinallySizeField = 0;
    uint32_t nBodyStart = 0;
};

// What the writer keeps of a media definition, to tell whether a later one shows the same source.
struct SSwfMediaExport
{
    ISwfMedium* pMedium = nullptr; // not owned
    CBrivoObj* pOwner = nullptr;   // not owned
    int nSegment = 0;
    int nFrameKey = 0;
    uint32_t nOffset = 0;
};

// What the writer needs of a medium (a sound or video source) whose definition it writes.
class ISwfMedium
{
public:
    virtual ~ISwfMedium() = default;
    virtual bool IsVideo() const = 0;
    virtual bool IsSound() const = 0;
    virtual bool HasVideoSource() const = 0;
    // Whether this medium, placed for pOwner, shows the same source as another placed for pOtherOwner.
    // With both owners given the owner decides; otherwise the media are compared.
    virtual bool ShowsSameSource(const ISwfMedium& other, CBrivoObj* pOwner,
                                 CBrivoObj* pOtherOwner) const = 0;
};

class CSpeculativeDeflate;

// The in-memory SWF writer. It owns the output segments, writes every primitive SWF value, frames
// tags, hands out character ids, drops definitions that repeat earlier ones byte for byte, keeps
// nested sprite definitions in front of the sprites that use them, collects per-frame actions, and
// joins everything into one buffer whose first eight bytes are the SWF header. Every operation does
// nothing (and answers 0) while the writer is not active.
class CSwf
{
public:
    static constexpr int kSegmentCount = 9;
    static constexpr int kPreloadSegment = 2;
    static constexpr int kTimelineSegment = 3;
    static constexpr int kStagedDefinitionSegment = 5;
    static constexpr int kStagedSpriteSegment = 6;
    static constexpr int kDeferredSegment = 7;
    static constexpr int kFrameSegment = 8; // the per-frame buffers, selected with a frame key

    // Definition kinds: each has an offset list per buffer and a byte counter for the size report.
    enum EDefinitionKind
    {
        KIND_DO_INIT_ACTION = 0,
        KIND_SOUND = 1,
        KIND_EXTERNAL_MEDIA = 2,
        KIND_BUTTON = 3,
        KIND_EDIT_TEXT = 4,
        KIND_SPRITE = 5,
        KIND_BITMAP = 6,
        KIND_SHAPE = 7,
        KIND_FONT = 8,
        KIND_TEXT = 9,
        KIND_OTHER = 10
    };

    // Constant-pool keys of the blocks the writer itself opens.
    // The most bytes an action record's 16-bit length field counts.
    static constexpr uint32_t kMaxActionLength = 0xFFFF;
    static constexpr int kMainPoolKey = -2;
    static constexpr int kDeferredPoolKey = -1;

    // The scratch writer: export mode, SWF 5, active, no document; it does not generate.
    CSwf();
    // Export and report: generates at once; GetResult tells the outcome.
    explicit CSwf(const SSwfOptions& options);
    // Preview (stage and preview hosts): generates at once when the document can be shown.
    CSwf(ISwfMovieSource* pDocument, CBrivoObj* pFirstScene, CBrivoObj* pLastScene, const int aHostValues[4],
         bool bPreviewKind);
    virtual ~CSwf();
    CSwf(const CSwf&) = delete;
    CSwf& operator=(const CSwf&) = delete;

    // ---- Options and identity ----
    bool IsActive() const { return m_bActive; }
    void SetActive(bool b) { m_bActive = b; }
    int GetVersion() const { return m_nVersion; }
    // Also mends the version byte of a header already written.
    void SetVersion(int nVersion);
    int GetMode() const { return m_nMode; }
    bool IsExportMode() const { return m_nMode == 0; }
    ISwfMovieSource* GetDocument() const { return m_pDocument; }
    const QString& GetOutputPath() const { return m_strOutputPath; }
    const QString& GetBaseFolder() const { return m_strBaseFolder; }
    bool GetResult() const { return m_bResult; }
    bool HasActionOverflow() const { return m_bActionOverflow; }
    void SetActionOverflow() { m_bActionOverflow = true; }
    void ClearActionOverflow() { m_bActionOverflow = false; }
    bool AreDefinitionsAllowed() const { return m_bAllowDefinitions; }
    bool GetBodyWriterOption() const { return m_bTestSupport; }
    uint8_t GetExportFlag(int i) const { return m_aExportFlags[i & 3]; }
    int GetHostValue(int i) const { return m_aHostValues[i & 3]; }
    bool IsAbortRequested() const { return m_bAbortRequested; }
    void RequestAbort() { m_bAbortRequested = true; }
    bool IsPropertyFixOn() const { return m_bPropertyFix; }
    void SetPropertyFix(bool b) { m_bPropertyFix = b; }
    bool NeedsGlobalMouseSupport() const;
    bool NeedsGlobalMathSupport() const;
    // Trace actions are written in test generations (no output file) and when the document asks.
    bool IsTraceAllowed() const;
    // Whether a trace of a script's or an event's start is written now.
    bool WantsTraceStart() const;
    // Size of the extra part added to the file size when the options ask for it (the application
    // keeps it at run time).
    static void SetExtraPartSize(uint32_t n);

    // ---- Script compile settings ----
    // Set by the event compile while an event whose code runs in the parent timeline (under
    // SetTarget "..") is compiled.
    bool IsEventTarget() const { return m_bEventTarget; }
    void SetEventTarget(bool b) { m_bEventTarget = b; }
    // How class methods are written: 0 runs the body inside a With on "this"; 1 wraps the method in a
    // forwarding function that calls it through apply.
    int GetFunctionLiteralForm() const { return m_nFunctionLiteralForm; }
    void SetFunctionLiteralForm(int n) { m_nFunctionLiteralForm = n; }
    // URL arguments of SWF 5 and later pass through unescape, and statements of SWF 6 and later movies
    // record their position in _global.__debugLine.
    bool WantsUnescapedUrls() const { return m_bUnescapedUrls; }
    void SetUnescapedUrls(bool b) { m_bUnescapedUrls = b; }

    // ---- Generation and output ----
    bool Generate();
    void MergeSegments();
    void MarkBodyStart();
    uint32_t GetTotalLength() const { return m_nTotalLength; }
    uint32_t GetFileSize() const { return m_nFileSize; }
    const std::vector<uint32_t>& GetSections() const { return m_aSections; }
    // The finished movie (segment 0 after the merge).
    QByteArray GetMovieBytes() const;
    // The movie as a file: unchanged ("FWS"), or for SWF 6 and later with bCompress the "CWS" form
    // with the body compressed by zlib at level 9 (the length field keeps the uncompressed length).
    // Empty when compression fails.
    QByteArray GetFileBytes(bool bCompress) const;
    // The "CWS" file of a movie: its 8 header bytes with the signature changed, then the body as a
    // zlib stream at level 9. Empty when compression fails or the movie has no body.
    static QByteArray CompressMovie(const uint8_t* pMovie, size_t nLength);
    // How many pieces of the compressed body were deflated beside the generation and kept.
    size_t GetEarlyDeflatedPieces() const { return m_nEarlyKept; }
    // Writes the file whole (WriteWholeFile): nothing is replaced unless every byte was written.
    bool SaveToFile(const QString& strPath, bool bCompress) const;
    // The size report of the finished movie, shown in the report window; answers the text.
    QString BuildSizeReport();

    // ---- Primitive writers (little-endian; byte writers first complete a partial bit byte) ----
    void WriteU8(uint32_t v)
    {
        if (!m_bActive)
        {
            return;
        }
        FlushBits();
        m_pCur->Reserve(1);
        m_pCur->m_pData[m_pCur->m_nLength++] = uint8_t(v);
    }
    void WriteU16(uint32_t v)
    {
        if (!m_bActive)
        {
            return;
        }
        FlushBits();
        m_pCur->Reserve(2);
        uint8_t* p = m_pCur->m_pData + m_pCur->m_nLength;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        m_pCur->m_nLength += 2;
    }
    void WriteU32(uint32_t v)
    {
        if (!m_bActive)
        {
            return;
        }
        FlushBits();
        m_pCur->Reserve(4);
        uint8_t* p = m_pCur->m_pData + m_pCur->m_nLength;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
        m_pCur->m_nLength += 4;
    }
    void WriteBytes(const void* p, size_t n);
    void WriteFloat(float f);
    // The SWF push layout of a double: the high 32-bit half first, then the low half.
    void WriteDouble(double d);
    // Red, green, blue and, when asked, alpha from a colour packed as 0xAARRGGBB.
    void WriteRGB(uint32_t nArgb, bool bAlpha);
    // Zero-terminated, or prefixed by an 8-bit length without terminator. SWF 6 and later write UTF-8;
    // earlier versions one byte per character (Windows-1252 for characters above 255).
    void WriteString(const QString& str, bool bLengthPrefixed = false);
    // The bytes WriteString would write for the text, without terminator or prefix.
    QByteArray EncodeString(const QString& str) const;

    // An n-bit field, most significant bit first; out-of-range values are clamped into the field.
    void WriteBits(int64_t nValue, int nBits, bool bSigned)
    {
        if (m_bActive && nBits > 0)
        {
            nBits = std::min(nBits, 32);
            PutBits(SwfBitField(nValue, nBits, bSigned), nBits);
        }
    }
    // The low n bits of a field already in range (n from 1 to kMaxPutBits), most significant bit
    // first, without the checks of WriteBits: the pending bits and the field are ORed into the block
    // as one big-endian 64-bit word. The bytes after the write position are zero, so the rest of the
    // word leaves them as they are, and Reserve keeps more than eight bytes free behind it.
    static constexpr int kMaxPutBits = 57;
    void PutBits(uint64_t nField, int nBits)
    {
        CSwfBuffer& buf = *m_pCur;
        buf.Reserve(sizeof(uint64_t));
        uint8_t* p = buf.m_pData + buf.m_nLength;
        const int nTotal = m_nPendingBits + nBits;
        uint64_t nWord = 0;
        std::memcpy(&nWord, p, sizeof(nWord));
        if constexpr (std::endian::native == std::endian::little)
        {
            nWord = __builtin_bswap64(__builtin_bswap64(nWord) | nField << (64 - nTotal));
        }
        else
        {
            nWord |= nField << (64 - nTotal);
        }
        std::memcpy(p, &nWord, sizeof(nWord));
        buf.m_nLength += uint32_t(nTotal / 8);
        m_nPendingBits = nTotal % 8;
    }
    // Completes a partial bit byte: the next write starts byte-aligned.
    void FlushBits()
    {
        if (m_nPendingBits != 0)
        {
            m_pCur->m_nLength++;
            m_nPendingBits = 0;
            m_pCur->Reserve(0);
        }
    }
    void WriteRect(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom);
    void WriteSignedPair(int32_t x, int32_t y);
    // A null record writes the identity.
    void WriteMatrixRecord(const SSwfMatrixRecord* pRecord);
    // CXFORMWITHALPHA from eight terms in the order multiply R, add R, multiply G, add G, multiply B,
    // add B, multiply A, add A (multiply terms on the scale of 256). A null array writes no terms.
    void WriteCxformWithAlpha(const int32_t* pTerms);
    // MATRIX of a matrix (identity when null) combined with the current matrix unless ignored, less
    // the origin offsets.
    void WriteMatrix(const CMatrix3* pMatrix, bool bIgnoreCurrent);
    void WriteIdentityMatrix() { WriteMatrix(nullptr, true); }
    // CXFORMWITHALPHA of a transform followed by the current one (the current one alone when null).
    void WriteColorTransform(const CColorTransform* pTransform);
    void WriteCurrentColorTransform() { WriteColorTransform(nullptr); }
    // One straight edge record (more when a component exceeds the 17-bit range); nothing for (0, 0).
    void WriteStraightEdge(int32_t dx, int32_t dy);
    void WriteStraightEdgeTo(const CDoublePoint& from, const CDoublePoint& to);
    // A quadratic curve; flat ones become straight edges, over-long ones are split.
    void WriteCurvedEdge(const CDoublePoint& p0, const CDoublePoint& control, const CDoublePoint& anchor);
    // A cubic curve as quadratic pieces (callers pass depth 1 and a tolerance factor).
    void WriteCubicEdge(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                        const CDoublePoint& p3, double dTolerance, int nDepth = 1);

    // ---- Placement state ----
    const CMatrix3& GetCurrentMatrix() const { return m_currentMatrix; }
    void SetCurrentMatrix(const CMatrix3& m)
    {
        m_currentMatrix = m;
        CurrentMatrixChanged();
    }
    void ConcatMatrix(const CMatrix3& matrix);
    const CColorTransform& GetCurrentColorTransform() const { return m_currentColorTransform; }
    void SetCurrentColorTransform(const CColorTransform& t) { m_currentColorTransform = t; }
    // The origin point (A) and the placement offset (B), twips; zero unless a caller sets them.
    void SetOriginOffsetA(const CDoublePoint& pt) { m_originOffsetA = pt; }
    void SetOriginOffsetB(const CDoublePoint& pt) { m_originOffsetB = pt; }
    const CDoublePoint& GetOriginOffsetA() const { return m_originOffsetA; }
    const CDoublePoint& GetOriginOffsetB() const { return m_originOffsetB; }

    // ---- Generation state that placed objects read ----
    // With the output flag clear, placements are remembered by the objects but not written.
    bool IsOutputOn() const { return m_bOutputOn; }
    void SetOutputOn(bool b) { m_bOutputOn = b; }
    // Objects that lie wholly off the stage may be left out (the movie's option).
    bool GetCullOption() const { return m_bCullOffStage; }
    void SetCullOption(bool b) { m_bCullOffStage = b; }
    // Objects whose placement is written again even when it did not change; the first one counts.
    const std::vector<const void*>& GetForcedObjects() const { return m_aForcedObjects; }
    void SetForcedObjects(std::vector<const void*> a) { m_aForcedObjects = std::move(a); }
    // Character ids already defined in this output.
    bool IsInCharacterTable(uint16_t nId) const { return m_definedIds.count(nId) != 0; }
    void AddToCharacterTable(uint16_t nId) { m_definedIds.insert(nId); }
    // The process-wide generation pass: one more for every generation, so that objects know when
    // their per-generation state is stale.
    static int GetGenerationPass();
    static void BumpGenerationPass();
    // While Generate runs: a number no other generation of this process has had (the movie does not
    // change meanwhile, so what is worked out from it may be kept under this key); 0 otherwise.
    uint64_t GetGenerationKey() const { return m_nGenerationKey; }

    // ---- Position and patching in the current segment ----
    // The byte length, or with bInBytes false the position in bits (pending bits included).
    uint32_t GetPosition(bool bInBytes = true) const;
    uint32_t GetBytePosition();
    void SetPosition(uint32_t nOffset, int nPendingBits);
    // Discards what was written from the offset on (zero-filled).
    void TruncateAt(uint32_t nOffset);
    // Moves back to patch an earlier field; SeekBack returns. The save slot is single.
    void SeekTo(uint32_t nOffset);
    void SeekBack();
    uint8_t* GetCurrentBufferData() { return m_pCur->GetData(); }
    uint8_t* GetDataAt(uint32_t nOffset) { return m_pCur->GetData() + nOffset; }
    // Overwrites a 16-bit value at an earlier offset and stays where it was.
    void PatchU16At(uint32_t nOffset, uint32_t v);

    // ---- Segments ----
    void SelectSegment(int nSegment, int nFrameKey = 0);
    // Chooses the segment for a definition of an output kind; answers the frame key it belongs to.
    int SelectSegmentForKind(int nOutputKind, int nFrameKey);
    int GetCurrentSegment() const { return m_nCurrentSegment; }
    int GetCurrentFrameKey() const { return m_nCurrentFrameKey; }
    void SetCurrentFrameKey(int nKey);
    CSwfBuffer* GetSegmentBuffer(int nSegment, int nFrameKey = 0);
    CSwfBuffer* GetCurrentBuffer() { return m_pCur; }
    void EnsureCapacity(int nSegment, int nFrameKey, int64_t n);
    int GetFrameBufferCount() const { return int(m_aFrameBuffers.size()); }
    // Makes room for n per-frame buffers, replacing any earlier ones. Each buffer is made when its frame
    // is first selected (most frames never are) and gets 8,192 bytes when first written.
    void CreateFrameBuffers(int nCount);
    void SaveSegment();
    void RestoreSavedSegment();
    // Back from the deferred-code segment (see BeginDeferredSegment).
    void RestoreSegment();
    void MarkFrameStart();
    // Marks a section boundary (a scene or its preload) at the current end of the main timeline.
    void MarkSection();
    void SetCurrentFrameToLastStart();
    int GetFrameCounter() const { return m_nFrameCounter; }
    int GetSpriteDepth() const { return m_nSpriteDepth; }
    // Differs for every generation in the process, so state kept between frames can tell whose it is.
    uint64_t GetGenerationId() const { return m_nGenerationId; }
    // State that a subsystem above the writer keeps for the writer's output (the fonts the text
    // writer has defined, for example): owned by the writer, found by the key its owner chose.
    struct SAttachment
    {
        virtual ~SAttachment() = default;
    };
    SAttachment* FindAttachment(const void* pKey) const
    {
        const auto it = m_attachments.find(pKey);
        return it == m_attachments.end() ? nullptr : it->second.get();
    }
    SAttachment& Attach(const void* pKey, std::unique_ptr<SAttachment> p)
    {
        return *(m_attachments[pKey] = std::move(p));
    }

    // ---- Tags ----
    // Writes the header word code × 64, remembers its offset as the open tag's start and answers it.
    uint32_t BeginTag(uint32_t nCode);
    // Closes the open tag: a short header for bodies under 63 bytes unless forced, else the long form
    // (body moved 4 bytes on, 32-bit length after the header). Answers the whole tag's size.
    uint32_t EndTag(bool bForceLong = false);
    void WriteEndTag();
    int32_t GetTagStart() const { return m_nTagStart; }
    void SetTagStart(int32_t nOffset) { m_nTagStart = nOffset; }
    uint32_t GetTagCodeAt(int nSegment, int nFrameKey, uint32_t nOffset);
    uint32_t GetTagCharacterIdAt(int nSegment, int nFrameKey, uint32_t nOffset);
    // "FWS", the version byte and a zero length (patched by the merge) at the start of the segment.
    void WriteHeader();

    // ---- Characters ----
    // The next id (the counter is pre-incremented and wraps at 16 bits); 0 while inactive.
    uint16_t NewCharacterId();
    // Gives a freshly allocated id back when it is still the latest one handed out.
    void ReleaseCharacterId(uint16_t nId);
    uint16_t GetLastCharacterId() const { return m_nNextCharacterId; }
    // Writes a character's definition (id 0xFFFF: a new one) and answers the id it ends up with, an
    // earlier identical definition's id included. Non-character tags are written as they are.
    uint16_t WriteCharacterTag(CTag* pTag, uint16_t nRequestedId, CBrivoObj* pOwner,
                               ISwfMedium* pMedium = nullptr);
    // After a definition was written at the tag start: the id of an identical earlier one (the new tag
    // is then removed), else the new tag's id, recorded for later searches.
    uint16_t FindIdenticalDefinition(int nKind, bool bCompareAfterId, ISwfMedium* pMedium, CBrivoObj* pOwner);
    uint16_t FindIdenticalDoInitAction()
    {
        return FindIdenticalDefinition(KIND_DO_INIT_ACTION, false, nullptr, nullptr);
    }
    uint16_t FindIdenticalSound() { return FindIdenticalDefinition(KIND_SOUND, true, nullptr, nullptr); }
    uint16_t FindIdenticalExternalMedia()
    {
        return FindIdenticalDefinition(KIND_EXTERNAL_MEDIA, true, nullptr, nullptr);
    }
    uint16_t FindIdenticalButton() { return FindIdenticalDefinition(KIND_BUTTON, true, nullptr, nullptr); }
    uint16_t FindIdenticalTextObject()
    {
        return FindIdenticalDefinition(KIND_EDIT_TEXT, true, nullptr, nullptr);
    }
    uint16_t FindIdenticalBitmap() { return FindIdenticalDefinition(KIND_BITMAP, true, nullptr, nullptr); }
    uint16_t FindIdenticalShape() { return FindIdenticalDefinition(KIND_SHAPE, true, nullptr, nullptr); }
    uint16_t FindIdenticalFont() { return FindIdenticalDefinition(KIND_FONT, true, nullptr, nullptr); }
    uint16_t FindIdenticalText() { return FindIdenticalDefinition(KIND_TEXT, true, nullptr, nullptr); }
    uint16_t FindIdenticalOther(ISwfMedium* pMedium, CBrivoObj* pOwner)
    {
        return FindIdenticalDefinition(KIND_OTHER, true, pMedium, pOwner);
    }
    // Compares the definition just written in export mode with the earlier ones of its kind.
    uint16_t ReuseIdenticalSprite();
    uint16_t ReuseIdenticalButton() { return m_nMode == 0 ? FindIdenticalButton() : LastTagId(); }
    uint32_t GetKindSize(int nKind) const { return m_aKindSizes[nKind]; }
    void SetSpriteName(uint16_t nId, const QString& strName) { m_spriteNames[nId] = strName; }
    QString GetSpriteName(uint16_t nId) const;
    const std::map<uint16_t, SSwfMediaExport>& GetMediaExports() const { return m_mediaExports; }
    // Takes an object created for this generation; it is released with the writer.
    void AdoptObject(CObject* pObject);
    QHash<QString, int>& FontKeyCounts() { return m_fontKeyCounts; }

    // ---- Sprite definitions ----
    void BeginDefinitionStaging();
    void BeginSprite(uint16_t nSpriteId, uint16_t nFrameCount);
    void EndSprite(bool bWriteShowFrame);
    void EndDefinitionStaging();
    void AppendStagedDefinitions();
    void EnterSprite() { ++m_nSpriteDepth; }
    void LeaveSprite() { --m_nSpriteDepth; }

    // ---- Action blocks, constant pools and frames ----
    int BeginConstantPoolBlock(int nKey);
    int AddToConstantPool(const QString& str, int nKey);
    int AddToCurrentConstantPool(const QString& str) { return AddToConstantPool(str, m_nCurrentPoolKey); }
    int BeginMainConstantPoolBlock() { return BeginConstantPoolBlock(kMainPoolKey); }
    void WriteConstantPool(int nKey);
    void DropConstantPool(int nKey);
    void EndActionBlock();
    void FinishMainActionBlock();
    void BeginDeferredSegment();
    void BeginSpriteInitSegment(uint16_t nSpriteId);
    void EndSpriteInitSegment(uint16_t nSpriteId);
    void FlushDeferredCode();
    void EmitDoInitActionFor(uint16_t nSpriteId);
    void FlushSpriteInitCode();
    void ShowFrame();
    void EnterDebugResolve();
    void LeaveDebugResolve();
    SSwfActionState& ActionState() { return m_act; }

    // ---- Action framing ----
    // Starts an action (pending actions first); codes from 0x80 get a length placeholder. Answers the
    // number of actions started, those of the flush included.
    int BeginAction(uint8_t nCode);
    // Patches the length of the last action when its code is 0x80 or above.
    void EndAction();
    // Closes an open Push and writes the pending debug-resolve and SetTarget actions. Runs before every
    // action and mostly finds nothing waiting but an open Push, so that test and the Push's close are
    // inline.
    int FlushPendingActions()
    {
        if (!m_bActive)
        {
            return 0;
        }
        if (m_act.bTargetPending || (m_act.nDebugResolveDepth > 0) != m_act.bDebugResolveOn)
        {
            return FlushWaitingActions();
        }
        if (m_act.bPushOpen)
        {
            m_act.bPushOpen = false;
            SplitOverlongPush();
            EndAction();
        }
        return 0;
    }
    int FlushWaitingActions();
    // Flushes and unwinds the target stack at the end of a block.
    int CloseActionBlock();
    int EmitSimpleAction(uint8_t nCode);
    // The action only from SWF 5 on; nothing for SWF 4.
    int EmitSimpleActionV5(uint8_t nCode);

    // ---- Plain actions ----
    int EmitNextFrame() { return EmitSimpleAction(ACTION_NEXT_FRAME); }
    int EmitPreviousFrame() { return EmitSimpleAction(ACTION_PREVIOUS_FRAME); }
    int EmitPlay() { return EmitSimpleAction(ACTION_PLAY); }
    int EmitStop() { return EmitSimpleAction(ACTION_STOP); }
    int EmitToggleQuality() { return EmitSimpleAction(ACTION_TOGGLE_QUALITY); }
    int EmitStopSounds() { return EmitSimpleAction(ACTION_STOP_SOUNDS); }
    int EmitAdd() { return EmitSimpleAction(ACTION_ADD); }
    int EmitSubtract() { return EmitSimpleAction(ACTION_SUBTRACT); }
    int EmitMultiply() { return EmitSimpleAction(ACTION_MULTIPLY); }
    int EmitDivide() { return EmitSimpleAction(ACTION_DIVIDE); }
    int EmitEquals() { return EmitSimpleAction(ACTION_EQUALS); }
    int EmitLess() { return EmitSimpleAction(ACTION_LESS); }
    int EmitAnd() { return EmitSimpleAction(ACTION_AND); }
    int EmitOr() { return EmitSimpleAction(ACTION_OR); }
    int EmitNot() { return EmitSimpleAction(ACTION_NOT); }
    int EmitStringEquals() { return EmitSimpleAction(ACTION_STRING_EQUALS); }
    int EmitStringLength() { return EmitSimpleAction(ACTION_STRING_LENGTH); }
    int EmitPop() { return EmitSimpleAction(ACTION_POP); }
    int EmitToInteger() { return EmitSimpleAction(ACTION_TO_INTEGER); }
    int EmitGetVariable() { return EmitSimpleAction(ACTION_GET_VARIABLE); }
    int EmitSetVariable() { return EmitSimpleAction(ACTION_SET_VARIABLE); }
    int EmitStringAdd() { return EmitSimpleAction(ACTION_STRING_ADD); }
    int EmitGetProperty() { return EmitSimpleAction(ACTION_GET_PROPERTY); }
    int EmitSetProperty() { return EmitSimpleAction(ACTION_SET_PROPERTY); }
    int EmitCloneSprite() { return EmitSimpleAction(ACTION_CLONE_SPRITE); }
    int EmitRemoveSprite() { return EmitSimpleAction(ACTION_REMOVE_SPRITE); }
    // Only when trace output is allowed (IsTraceAllowed).
    int EmitTrace();
    int EmitStartDrag() { return EmitSimpleAction(ACTION_START_DRAG); }
    int EmitEndDrag() { return EmitSimpleAction(ACTION_END_DRAG); }
    int EmitStringLess() { return EmitSimpleAction(ACTION_STRING_LESS); }
    int EmitThrow() { return EmitSimpleAction(ACTION_THROW); }
    int EmitCastOp() { return EmitSimpleAction(ACTION_CAST_OP); }
    int EmitFSCommand2() { return EmitSimpleAction(ACTION_FS_COMMAND2); }
    int EmitRandomNumber() { return EmitSimpleAction(ACTION_RANDOM_NUMBER); }
    int EmitMBStringLength() { return EmitSimpleAction(ACTION_MB_STRING_LENGTH); }
    int EmitCharToAscii() { return EmitSimpleAction(ACTION_CHAR_TO_ASCII); }
    int EmitAsciiToChar() { return EmitSimpleAction(ACTION_ASCII_TO_CHAR); }
    int EmitGetTime() { return EmitSimpleAction(ACTION_GET_TIME); }
    int EmitMBStringExtract() { return EmitSimpleAction(ACTION_MB_STRING_EXTRACT); }
    int EmitMBCharToAscii() { return EmitSimpleAction(ACTION_MB_CHAR_TO_ASCII); }
    int EmitMBAsciiToChar() { return EmitSimpleAction(ACTION_MB_ASCII_TO_CHAR); }
    int EmitDelete() { return EmitSimpleAction(ACTION_DELETE); }
    int EmitDelete2() { return EmitSimpleAction(ACTION_DELETE2); }
    int EmitDefineLocal() { return EmitSimpleAction(ACTION_DEFINE_LOCAL); }
    int EmitCallFunction() { return EmitSimpleAction(ACTION_CALL_FUNCTION); }
    int EmitReturn() { return EmitSimpleAction(ACTION_RETURN); }
    int EmitModulo() { return EmitSimpleActionV5(ACTION_MODULO); }
    int EmitNewObject() { return EmitSimpleAction(ACTION_NEW_OBJECT); }
    int EmitDefineLocal2() { return EmitSimpleAction(ACTION_DEFINE_LOCAL2); }
    int EmitInitArray() { return EmitSimpleAction(ACTION_INIT_ARRAY); }
    int EmitInitObject() { return EmitSimpleAction(ACTION_INIT_OBJECT); }
    int EmitTypeOf() { return EmitSimpleAction(ACTION_TYPE_OF); }
    int EmitEnumerate() { return EmitSimpleAction(ACTION_ENUMERATE); }
    int EmitAdd2() { return EmitSimpleAction(ACTION_ADD2); }
    int EmitLess2() { return EmitSimpleAction(ACTION_LESS2); }
    int EmitEquals2() { return EmitSimpleAction(ACTION_EQUALS2); }
    int EmitPushDuplicate() { return EmitSimpleActionV5(ACTION_PUSH_DUPLICATE); }
    int EmitStackSwap() { return EmitSimpleActionV5(ACTION_STACK_SWAP); }
    int EmitGetMember() { return EmitSimpleAction(ACTION_GET_MEMBER); }
    int EmitSetMember() { return EmitSimpleAction(ACTION_SET_MEMBER); }
    int EmitCallMethod() { return EmitSimpleAction(ACTION_CALL_METHOD); }
    int EmitNewMethod() { return EmitSimpleAction(ACTION_NEW_METHOD); }
    int EmitInstanceOf() { return EmitSimpleAction(ACTION_INSTANCE_OF); }
    int EmitEnumerate2() { return EmitSimpleAction(ACTION_ENUMERATE2); }
    int EmitBitAnd() { return EmitSimpleActionV5(ACTION_BIT_AND); }
    int EmitBitOr() { return EmitSimpleActionV5(ACTION_BIT_OR); }
    int EmitBitXor() { return EmitSimpleActionV5(ACTION_BIT_XOR); }
    int EmitBitLShift() { return EmitSimpleActionV5(ACTION_BIT_LSHIFT); }
    int EmitBitRShift() { return EmitSimpleActionV5(ACTION_BIT_RSHIFT); }
    int EmitBitURShift() { return EmitSimpleActionV5(ACTION_BIT_URSHIFT); }
    int EmitStrictEquals() { return EmitSimpleAction(ACTION_STRICT_EQUALS); }
    int EmitGreater() { return EmitSimpleAction(ACTION_GREATER); }
    int EmitStringGreater() { return EmitSimpleAction(ACTION_STRING_GREATER); }
    int EmitExtendsAction() { return EmitSimpleAction(ACTION_EXTENDS); }
    int EmitCall() { return EmitSimpleAction(ACTION_CALL); }
    int EmitGotoFrame(uint32_t nFrame);
    int EmitGetURL(const QString& strUrl, const QString& strTarget);
    int EmitWaitForFrame2(uint32_t nSkipCount)
    {
        return EmitActionWithByte(ACTION_WAIT_FOR_FRAME2, nSkipCount);
    }
    // The send-vars and load flags byte of the caller.
    int EmitGetURL2(uint32_t nFlags) { return EmitActionWithByte(ACTION_GET_URL2, nFlags); }
    int EmitGotoFrame2(bool bPlay) { return EmitActionWithByte(ACTION_GOTO_FRAME2, bPlay ? 1 : 0); }
    int EmitGotoAndPlay() { return EmitGotoFrame2(true); }
    int EmitGotoAndStop() { return EmitGotoFrame2(false); }

    // ---- Pushes (SWF 5 and later share one Push between consecutive values) ----
    int PushString(const QString& str);
    int PushFloat(float f);
    int PushDouble(double d);
    int PushInteger(int32_t nValue);
    int PushBoolean(bool b);
    int PushNull();
    int PushUndefined();
    int PushRegister(int nRegister);
    int PushIntegerAsFloat(int32_t nValue);
    int PushTargetAndProperty(const QString& strTarget, int nIndex);
    int PushFraction(int32_t nNumerator, int32_t nDenominator);
    // A value of the authoring runtime as the matching push; answers 1.
    int PushScriptValue(const CKVValue& value);

    // ---- Registers and conversions (SWF 4 uses the variables _level0:_tN and emulations) ----
    int EmitStoreRegister(int nRegister);
    int EmitStoreRegisterPop(int nRegister);
    int EmitIncrement();
    int EmitDecrement();
    int EmitToNumber();
    int EmitToString();
    int EmitToBoolean();

    // ---- Calls and objects ----
    int EmitCallFrame(int32_t nFrame);
    int EmitCallLabel(const QString& strTarget, int nNumber);
    int EmitCallMethodOn(int nArgs, const QString& strObject, const QString& strMethod);
    int EmitCallFunctionNamed(int nArgs, const QString& strName);
    int EmitNewObjectNamed(const QString& strClass);
    int PushLocalName(const QString& strName);
    int EmitDefineLocalFor(const QString& strName);
    int PushDefaultVariablePath(const QString& strName);
    int EmitStartDragSelf(bool bLockCenter);
    int EmitStartDragTarget(const QString& strTarget, bool bLockCenter);
    int EmitRandom(int32_t nRange);
    int EmitRandomFraction();
    int EmitRandomFractionInclusive();

    // ---- Properties (SWF 4 reads and writes _xscale, _yscale and _rotation through "/_prp") ----
    bool IsPropertyFixApplied(int nIndex) const;
    int EmitReadProperty(const QString& strTarget, int nIndex);
    int EmitGetPropertyOf(const QString& strTarget, int nIndex);
    int EmitReadPropertyOf(const QString& strTarget, int nIndex);
    int PushPropertyOperands(const QString& strTarget, int nIndex);
    int EmitWriteProperty(const QString& strTarget, int nIndex);
    int EmitGetOwnProperty(int nIndex) { return EmitGetPropertyOf(QString(), nIndex); }
    int EmitReadOwnProperty(int nIndex) { return EmitReadProperty(QString(), nIndex); }
    int PushOwnPropertyOperands(int nIndex) { return PushPropertyOperands(QString(), nIndex); }
    int EmitWriteOwnProperty(int nIndex) { return EmitWriteProperty(QString(), nIndex); }
    int PushOwnPropertyValue(int nIndex);

    // ---- Branches and loops (positions are byte offsets of 16-bit offset fields) ----
    uint32_t MarkLabel();
    uint32_t EmitJumpForward() { return EmitBranchAction(ACTION_JUMP); }
    uint32_t EmitIfForward() { return EmitBranchAction(ACTION_IF); }
    void PatchBranchOffset(uint32_t nTarget, uint32_t nOffsetField);
    void ResolveBranchHere(uint32_t nOffsetField);
    void ResolveBranchesHere(const std::vector<uint32_t>& aFields);
    int EmitJumpForwardInto(std::vector<uint32_t>& aList);
    int EmitIfForwardInto(std::vector<uint32_t>& aList);
    int EmitElse(uint32_t& nPendingIf);
    int EmitBranchIfTrueOrPop();
    int EmitElseInScope();
    void CloseBranchScope();
    int EmitNotThenBranch();
    void BeginLoop();
    int EmitBreak();
    int EmitBreakIfTrueOrPop();
    int EmitContinue();
    void CloseLoopScope();
    int EndLoop();

    // ---- Functions, with and try ----
    int EmitDefineFunction(const QString& strName, const std::vector<QString>& aParameters,
                           uint32_t& nSizeField);
    void EndFunctionBody(uint32_t nSizeField);
    int EmitWith(uint32_t& nSizeField);
    void EndWithBody(uint32_t nSizeField);
    int EmitTry(int nCatchRegister, const QString& strCatchName, bool bHasCatch, bool bHasFinally,
                SSwfTryFields& fields);
    int EndTryBlock(uint32_t& nBlockStart, uint32_t nSizeField, bool bHasCatch);
    // A pending branch below 0 is none.
    int BeginCatchRegisterStore(int nRegister, int64_t nPendingBranch);
    int BeginCatchBlock(const QString& strCatchName, int nCatchRegister, int64_t nPendingBranch);
    int EmitTryExitJump(bool bHasCatch);
    void EndTryStatement(uint32_t& nBlockStart, uint32_t nSizeField, int64_t nPendingBranch);
    int BeginTypedCatch(const QString& strCatchName, int nCaughtRegister, int nResultRegister,
                        uint32_t& nPendingBranch);
    int EndTypedCatches(int nCaughtRegister, int64_t nPendingBranch);
    int EmitExtends(const QString& strClass, const QString& strSuperclass);

    // ---- Math sequences (argument in register 0; the result is left on the stack) ----
    int EmitAtan();
    int EmitAtanDegrees();
    int EmitAtan2(); // y in r0, x in r1
    int EmitAtan2Degrees();
    int EmitSquareRoot();
    int EmitCeil() { return EmitCeilOrFloor(true); }
    int EmitFloor() { return EmitCeilOrFloor(false); }
    int EmitRound();
    // Bounds from the constants, or from r1 and r2 when null.
    int EmitClamp(const double* pLower, const double* pUpper);
    int EmitClampRegisters() { return EmitClamp(nullptr, nullptr); }
    int EmitSinCosReduction();
    int EmitSineSeries();
    int EmitCosineSeries();
    int EmitSine();
    int EmitCosine();
    int EmitTangent();
    int EmitSineDegrees();
    int EmitCosineDegrees();
    int EmitTangentDegrees();
    int EmitArcSineSeries();
    int EmitArcSineDegrees();
    int EmitArcCosine();
    int EmitArcCosineDegrees();
    int EmitExponential();
    int EmitLogarithm();
    int EmitPower(); // r0 to the power r1
    // String in r0; r1 to r3 are used.
    int EmitChangeCase(bool bToLower);
    int EmitToUpperCase() { return EmitChangeCase(false); }
    int EmitToLowerCase() { return EmitChangeCase(true); }

    // ---- Trace support and run-time target paths ----
    int PushTraceDestination();
    // The value to trace is on the stack.
    int EmitTraceCall();
    int EmitTraceScriptStart(const QString& strScriptName);
    int EmitTraceEventStart(const QString& strEventName);
    int EmitTraceChannelInit();
    int EmitJoinTargetRegisters(int nBaseRegister, int nRelativeRegister, QChar chSeparator);
    int EmitJoinConstantAndRegister(const QString& strBase, int nRelativeRegister, QChar chSeparator);
    int EmitJoinRegisterAndConstant(int nBaseRegister, const QString& strRelative, QChar chSeparator);

    // ---- SetTarget tracking ----
    const QString& GetCurrentTarget() const { return m_act.strCurrentTarget; }
    bool IsCurrentTargetUnknown() const;
    QString GetWantedTarget();
    bool IsWantedTargetUnknown();
    void SetWantedTarget(const QString& strPath);
    void SetWantedTargetUnknown();
    void PushWantedTarget();
    void DropWantedLevel();
    void ResetTargetStack();
    void SetCurrentTarget(const QString& strPath);
    void SetTargetUnknown();
    int EmitSetTarget(const QString& strPath);
    int EmitSetTarget2();
    int BeginTargetRequest();
    bool RequestTarget(const QString& strTarget);
    int PrepareTargetValue();
    int EmitTargetPath();
    int EmitSetTargetStatement(const QString& strTarget);
    void SetAliases(const std::vector<QString>& aNames, const std::vector<QString>& aPaths)
    {
        m_act.aAliasNames = aNames;
        m_act.aAliasPaths = aPaths;
    }

    // ---- Variable paths and accesses ----
    void SplitVariablePath(QString& strObject, QString& strMember, bool bResolveAliases) const;
    QString JoinVariablePath(const QString& strObject, const QString& strMember) const;
    QString ResolveVariablePath(QString strObject, QString strMember, bool bResolveAliases) const;
    static QString NormaliseTargetToSlash(const QString& strPath);
    static QString TempRegisterName(int n);
    static QString CharacterIdName(uint16_t nId);
    int PushCombinedTargetPath(const QString& strBase, const QString& strRelative, QChar chSeparator);
    int PushVariablePath(const QString& strMember, const QString& strObject);
    int PushVariablePathDefault(const QString& strMember) { return PushVariablePath(strMember, QString()); }
    int PushTempVariablePath(int n);
    int EmitGetVariablePath(const QString& strMember, const QString& strObject);
    int EmitGetVariableNamed(const QString& strName);
    int PushObjectValue(const QString& strObject);
    int PushMemberReference(QString strObject, QString strMember);
    int EmitGetMemberOrVariable(const QString& strObject, const QString& strMember);
    int BeginStoreMember(const QString& strObject, const QString& strMember);
    int EmitSetMemberOrVariable(const QString& strObject, const QString& strMember);
    int EmitDeleteMember(const QString& strObject, const QString& strMember);
    int PushVariableValue(const QString& strPath);
    int FinishStoreVariable(const QString& strPath);
    int PushTargetPath(const QString& strTarget, bool bIsExpression);
    // The caller pushed the operands; the target and name are only released.
    int EmitSetVariableFor(const QString&, const QString&) { return EmitSetVariable(); }
    int EmitGetVariableFor(const QString&, const QString&) { return EmitGetVariable(); }
    int EmitDeleteFor(const QString&, const QString&) { return EmitDelete(); }
    int EmitDelete2For(const QString&, const QString&) { return EmitDelete2(); }
    int EmitSetVariableDefault() { return EmitSetVariable(); }

    // ---- Scopes ----
    void OpenBranchScope();
    void CloseBranchScopeList();
    void OpenLoopBreakList();
    void CloseLoopBreakList();
    void PushLoopStart();
    void PopLoopStart();
    void SaveLoopState();
    void RestoreLoopState();
    uint32_t BeginTry();
    void EndTryBlockSize(uint32_t& nBlockStart, uint32_t nSizeField);

    // ---- Display-list, sound and asset tags ----
    // PlaceObject2 of a placement: the matrix and colour transform combined with the current ones.
    uint32_t WritePlaceObject2(uint16_t nCharacterId, const CMatrix3* pMatrix,
                               const CColorTransform* pTransform, uint16_t nDepth, bool bMove,
                               const QString& strName, uint16_t nClipDepth, int64_t nRatio);
    uint32_t WritePlaceObject2Record(const SSwfPlacement& place);
    uint32_t WriteRemoveObject2(uint32_t nDepth);
    void WriteSetBackgroundColor(uint32_t nArgb);
    void WriteStartSound(const SSwfSoundSettings& sound);
    void WriteStopSound(uint16_t nSoundId, bool bInTag);
    // The bracket of a DefineButtonSound tag (17).
    void BeginButtonSoundTag() { BeginTag(TAG_DEFINE_BUTTON_SOUND); }
    void EndButtonSoundTag() { EndTag(); }
    void WriteExportAssets(uint16_t nId, const QString& strName, const QString& strClassName);
    uint16_t WriteImportAssets(uint16_t nId, const QString& strUrl, const QString& strImportName);
    uint16_t WriteAssetLinkage(uint16_t nId, const CHasAssetAttributes* pAttributes);

protected:
    void Initialise(ISwfMovieSource* pDocument, CBrivoObj* pFirst, CBrivoObj* pLast, int nMode,
                    int nFirstFrame, int nLastFrame);
    void SelectCurrentBuffer();
    void ComputeFileSize();
    // Hands the bytes that the frames started so far put in front of the next frame to the early
    // deflate, in the order the merge lays them out.
    void FeedEarlyDeflate();
    bool TagsEqual(const CSwfBuffer& a, uint32_t nOffsetA, const CSwfBuffer& b, uint32_t nOffsetB,
                   bool bCompareAfterId, bool bMedium) const;
    bool SearchIdenticalDefinition(int nKind, uint32_t nStart, uint64_t nDigest, bool bCompareAfterId,
                                   ISwfMedium* pMedium, CBrivoObj* pOwner, uint16_t& nEarlierId) const;
    uint16_t LastTagId();
    void ResetActionFlags();
    QString& WantedAt(int nLevel);
    int OpenPushValue(uint8_t nType);
    void ClosePushValue();
    // Keeps the open Push within its length field: when its values pass kMaxActionLength bytes, the last
    // one moves into a Push of its own (a player runs consecutive Pushes as one). A value that alone is
    // too long for any Push cannot be written and marks the action overflow. It runs for every value
    // pushed and before every action while a Push is open, and mostly finds the Push short: that test
    // is inline.
    void SplitOverlongPush()
    {
        const uint32_t nField = m_act.nLengthFieldPos;
        if (!m_bActive ||
            (m_nPendingBits == 0 && nField != 0 && m_pCur->GetLength() - nField - 2 <= kMaxActionLength))
        {
            return;
        }
        SplitPushAtLastValue();
    }
    // The whole check again, and the split.
    void SplitPushAtLastValue();
    int EmitActionWithByte(uint8_t nCode, uint32_t nByte);
    uint32_t EmitBranchAction(uint8_t nCode);
    void PatchCodeSize(uint32_t nSizeField);
    void PatchBlockSize(uint32_t& nBlockStart, uint32_t nSizeField);
    bool HasObjectAfterSplit(QString strObject, QString strMember) const;
    // The pushes of PushMemberReference for a path SplitVariablePath has split already (SWF 5 and later).
    int PushSplitReference(const QString& strObject, const QString& strMember);
    // ToSlashTargetPath or ToDotTargetPath of an object path, remembered: every member access
    // normalises its object path again, and making each part a valid name costs thousands of
    // instructions, while a script names only a few objects many times over.
    QString NormalisedTargetPath(const QString& strPath, bool bSlash) const;
    template <typename F>
    int StoreRegisterValue(int nRegister, F&& pushValue);
    int PushRegisterBinary(int nA, int nB, int (CSwf::*pfnOperation)());
    int EmitNegateUnless(int nFlagRegister);
    int EmitCeilOrFloor(bool bCeil);
    int EmitFactorialSeries(int nFirst, int nStep, int nRegister, bool bSubtract);
    int StoreDegreesAsRadians();
    int EmitTraceStart(QLatin1String prefix, const QString& strName);
    int EmitStringEquality();
    int EmitStringJoin();
    int EmitRegisterPrefixTest(int nRegister, int nLength, const QString& strCompare);
    int EmitRegisterIsEmptyTest(int nRegister);
    void WriteSoundEnvelope(const SSwfSoundSettings& sound, int32_t nLevel);
    SSwfMatrixRecord MatrixRecordOf(const CMatrix3* pMatrix, bool bIgnoreCurrent) const;
    bool ColorTermsOf(const CColorTransform* pTransform, int32_t* pTerms) const;
    void WriteCurvedEdgeSplit(const CDoublePoint& p0, const CDoublePoint& control, const CDoublePoint& anchor,
                              int nSplits);
    static bool QuadraticControlOf(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                                   const CDoublePoint& p3, const QPoint& r0, const QPoint& r1,
                                   const QPoint& r2, const QPoint& r3, CDoublePoint& q);
    void WriteCubicHalves(const CDoublePoint& p0, const CDoublePoint& c1, const CDoublePoint& c2,
                          const CDoublePoint& p3, double t, double dTolerance, int nDepth);
    void PushSpriteTransform();
    void PopSpriteTransform();
    void PushDeferredCode();
    void PopDeferredCode();
    void SetOrigin(bool bHasOrigin, double dX, double dY);
    void ResetTransformState();
    void CloseActionBlockState();

    struct SSegmentSelection
    {
        int nSegment = -1;
        int nFrameKey = 0;
    };
    struct SConstantPool
    {
        uint32_t nStart = 0;
        uint32_t nBytes = 2; // the ConstantPool action's body: the count, then each text and its end byte
        std::vector<QString> aStrings;
        QHash<QString, int> index;
        // The texts looked up last, one slot per storage address: a script pushes the same name's
        // text (shared by the lexer's interned words) many times over, and an equal address and
        // length answer without hashing and comparing it. The slot holds a reference, so the
        // storage stays alive and unchanged while it is there. Made on the first lookup.
        struct SRecentText
        {
            QString str;
            int nIndex = -1;
        };
        std::vector<SRecentText> aRecent;
        SRecentText* RecentSlot(const QString& str);
    };
    struct SSpriteCode
    {
        std::unique_ptr<CSwfBuffer> pInitCode;
        std::unique_ptr<CSwfBuffer> pDeferredSave;
        uint64_t nAddedOrder = 0;
    };

    // ---- Options and identity ----
    ISwfMovieSource* m_pDocument = nullptr; // not owned
    int m_nMode = 0;                        // 0 export, 1 preview, 2 preview of the host's kind
    int m_nVersion = 5;
    mutable QHash<QString, QString> m_slashTargetPaths; // NormalisedTargetPath's answers
    mutable QHash<QString, QString> m_dotTargetPaths;
    QString m_strOutputPath;
    QString m_strBaseFolder;
    CBrivoObj* m_pFirstScene = nullptr;
    CBrivoObj* m_pLastScene = nullptr;
    int m_nFirstFrame = -1;
    int m_nLastFrame = -1;
    int m_aHostValues[4] = {};
    uint8_t m_aExportFlags[4] = {};
    bool m_bAllowDefinitions = true;
    bool m_bTestSupport = false;
    bool m_bTraceSetting = false;
    bool m_bCompress = false;
    bool m_bExtraParts = false;
    bool m_bActive = false;
    bool m_bPrepared = false;
    uint64_t m_nGenerationKey = 0;
    bool m_bResult = false;
    bool m_bActionOverflow = false;
    bool m_bPropertyFix = false;
    bool m_bAbortRequested = false;
    bool m_bEventTarget = false;
    int m_nFunctionLiteralForm = 0;
    bool m_bUnescapedUrls = false;

    // ---- Output ----
    CSwfBuffer m_aSegments[kSegmentCount];
    std::vector<std::unique_ptr<CSwfBuffer>> m_aFrameBuffers; // null: the frame was never selected
    CSwfBuffer m_scratchFrameBuffer; // stands in for a frame key outside the per-frame buffers
    CSwfBuffer* m_pCur = &m_aSegments[0];
    int m_nCurrentSegment = 0;
    int m_nCurrentFrameKey = 0;
    int m_nPendingBits = 0;
    int32_t m_nTagStart = 0;
    uint32_t m_nSeekSaveOffset = 0;
    int m_nSeekSaveBits = 0;
    SSegmentSelection m_deferredSave;
    SSegmentSelection m_stagingSave;
    SSegmentSelection m_explicitSave;
    uint32_t m_nBodyStart = 0;
    std::vector<uint32_t> m_aSections;
    uint32_t m_nTotalLength = 0;
    uint32_t m_nFileSize = 0;
    // The "CWS" file compressed to learn the file size, handed out again while the movie still holds
    // the bytes it was made from; empty when none was made.
    QByteArray m_compressedFile;
    // Deflates the movie's body beside the generation, from the bytes each finished frame leaves in
    // front of the next (export of a compressed movie on more than one core only).
    std::unique_ptr<CSpeculativeDeflate> m_pEarlyDeflate;
    size_t m_nEarlyFrames = 0; // frame starts whose bytes went to it
    size_t m_nEarlyKept = 0;

    // ---- Generation state ----
    bool m_bOutputOn = true;
    bool m_bCullOffStage = false;
    std::vector<const void*> m_aForcedObjects; // not owned
    std::set<uint16_t> m_definedIds;
    std::map<const void*, std::unique_ptr<SAttachment>> m_attachments;

    // ---- Placement ----
    CMatrix3 m_currentMatrix; // applied to everything placed
    // Whether m_currentMatrix is the identity, kept with it: every placement asks, most often of the
    // identity, and the answer compares nine coefficients.
    bool m_bCurrentMatrixIdentity = true;
    void CurrentMatrixChanged() { m_bCurrentMatrixIdentity = m_currentMatrix.IsIdentity(); }
    CColorTransform m_currentColorTransform; // likewise
    std::vector<CMatrix3> m_aMatrixStack;    // one per open sprite definition
    std::vector<CColorTransform> m_aColorTransformStack;
    CDoublePoint m_originOffsetA;
    CDoublePoint m_originOffsetB;

    // ---- Frames ----
    int m_nFrameCounter = 0;
    int m_nFramesAtMerge = 0;
    std::vector<uint32_t> m_aFrameStartsInTimeline;
    std::vector<uint32_t> m_aFrameStartsInJoined;
    int m_nCurrentFrameIndex = -1;
    int m_nSpriteDepth = 0;
    uint64_t m_nGenerationId = 0;
    std::vector<SSegmentSelection> m_aDeferredSaveStack; // one per open sprite definition

    // ---- Characters ----
    uint16_t m_nNextCharacterId = 0;
    uint32_t m_aKindSizes[CSwfBuffer::kKindCount] = {};
    // Per kind, the digests of the definitions recorded in this generation (how many of each) and
    // the digest modes among them: a new definition whose digest is absent, where every recorded one
    // was taken the same way, has no identical earlier definition and needs no search. Entries of
    // definitions dropped later stay; they only cost a search.
    std::unordered_map<uint64_t, uint32_t> m_aDigestCounts[CSwfBuffer::kKindCount];
    uint32_t m_aDigestModes[CSwfBuffer::kKindCount] = {};
    std::map<uint16_t, SSwfMediaExport> m_mediaExports;
    bool m_bJpegTablesWritten = false;
    QHash<QString, uint16_t> m_exportedNames;
    QHash<QString, uint16_t> m_importedAssets;
    std::map<uint16_t, QString> m_spriteNames;
    QHash<QString, int> m_fontKeyCounts;
    std::vector<std::unique_ptr<CObject>> m_aOwnedObjects;

    // ---- Script state ----
    SSwfActionState m_act;
    std::map<int, SConstantPool> m_pools;
    // BeginConstantPoolBlock's pool, found or made with one search of m_pools.
    SConstantPool& ConstantPoolBlock(int nKey);
    int m_nCurrentPoolKey = kMainPoolKey;
    // The pool of m_nCurrentPoolKey once ConstantPoolBlock found or made it, so that the pushes of a
    // block, which all go to it, skip the search; null again whenever a pool leaves m_pools.
    SConstantPool* m_pCurrentPool = nullptr;
    std::map<uint16_t, SSpriteCode> m_spriteCode;
    std::vector<std::optional<SConstantPool>> m_aSavedDeferredPools; // one per open sprite definition
    uint64_t m_nSpriteCodeOrder = 0;
};
