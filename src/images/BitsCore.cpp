#include "images/BitsCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QPainter>

#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "images/BitsPreview.h"
#include "images/ImageCodecs.h"
#include "images/ImageProcessing.h"
#include "images/ImageRegistry.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/reader/SwfFile.h"
#include "swf/writer/Swf.h"

IMPLEMENT_SERIAL(CBitsCore, CCharacter, VERSIONABLE_SCHEMA | CBitsCore::kSchema)
IMPLEMENT_SERIAL(CBitsJPEG, CBitsCore, VERSIONABLE_SCHEMA | CBitsJPEG::kSchema)

CBitsCore::CBitsCore()
    : CBitsCore(nullptr, 0)
{
}

CBitsCore::CBitsCore(CMovieDocument* pDoc, uint16_t nTagCode)
    : CCharacter(nTagCode)
    , m_pDocObj(pDoc)
    , m_pixels(new CBitsObj)
{
    SetOutputKind(kBitmapPreloadMode);
}

CBitsCore::~CBitsCore()
{
    ForgetPreviewBits(this);
}

// ---- Settings ----

void CBitsCore::SetTiled(bool b)
{
    Change(m_bTiled, b);
}

void CBitsCore::SetPreloadMode(int n)
{
    SetOutputKind(n >= 0 && n <= kBitmapPreloadMode ? n : kBitmapPreloadMode);
}

void CBitsCore::SetSmoothed(bool b)
{
    Change(m_bSmoothing, b);
}

SImageAdjustments CBitsCore::GetAdjustments() const
{
    SImageAdjustments adj;
    if (IsAsImported())
    {
        return adj;
    }
    adj.nBrightness = m_nBrightness;
    adj.nContrast = m_nContrast;
    adj.nMidtone = m_nMidtone;
    adj.bInvert = m_bInvert;
    adj.nHue = m_nHue;
    adj.nLightness = m_nLightness;
    adj.nSaturation = m_nSaturation;
    adj.nEffect = m_nEffect;
    adj.nEffectBlend = m_nEffectBlend;
    adj.bHasTransparentColor = m_bHasTransparentColor;
    adj.clrTransparent = m_clrTransparent;
    adj.nBitsPerChannel = m_nBitsPerChannel >= 1 && m_nBitsPerChannel <= 8 ? m_nBitsPerChannel : 8;
    adj.nColorCount = m_nColorCount;
    return adj;
}

void CBitsCore::SetAdjustments(const SImageAdjustments& adj)
{
    SetBrightness(adj.nBrightness);
    SetContrast(adj.nContrast);
    SetMidtone(adj.nMidtone);
    SetInvert(adj.bInvert);
    SetHue(adj.nHue);
    SetLightness(adj.nLightness);
    SetSaturation(adj.nSaturation);
    SetEffect(adj.nEffect);
    SetEffectBlend(adj.nEffectBlend);
    SetHasTransparentColor(adj.bHasTransparentColor);
    SetTransparentColor(adj.clrTransparent);
    SetBitsPerChannel(adj.nBitsPerChannel);
    SetColorCount(adj.nColorCount);
}

namespace
{
int BitsPerChannelOrOff(int n)
{
    return n >= 1 && n <= 8 ? n : 8;
}
} // namespace

int CBitsCore::GetBitsPerChannel() const
{
    return IsAsImported() ? 8 : BitsPerChannelOrOff(m_nBitsPerChannel);
}

uint32_t CBitsCore::GetTransparentColor() const
{
    // 0x00BBGGRR from the pixel order 0xKKRRGGBB.
    return (m_clrTransparent & 0xFFu) << 16 | (m_clrTransparent & 0xFF00u) | (m_clrTransparent >> 16 & 0xFFu);
}

uint32_t CBitsCore::PackTransparentColor(uint32_t clrWindows, int nTolerance)
{
    const uint32_t nKey = uint32_t(255 - std::clamp(nTolerance, 0, 255));
    return nKey << 24 | (clrWindows & 0xFFu) << 16 | (clrWindows & 0xFF00u) | (clrWindows >> 16 & 0xFFu);
}

void CBitsCore::SetBrightness(int n)
{
    Change(m_nBrightness, int32_t(n));
}

void CBitsCore::SetContrast(int n)
{
    Change(m_nContrast, int32_t(n));
}

void CBitsCore::SetMidtone(int n)
{
    Change(m_nMidtone, int32_t(n));
}

void CBitsCore::SetInvert(bool b)
{
    Change(m_bInvert, b);
}

void CBitsCore::SetHue(int n)
{
    Change(m_nHue, int32_t(n));
}

void CBitsCore::SetLightness(int n)
{
    Change(m_nLightness, int32_t(n));
}

void CBitsCore::SetSaturation(int n)
{
    Change(m_nSaturation, int32_t(n));
}

void CBitsCore::SetEffect(int n)
{
    Change(m_nEffect, int32_t(n));
}

void CBitsCore::SetEffectBlend(int n)
{
    Change(m_nEffectBlend, int32_t(n));
}

void CBitsCore::SetColorCount(int n)
{
    Change(m_nColorCount, int32_t(n));
}

void CBitsCore::SetBitsPerChannel(int n)
{
    Change(m_nBitsPerChannel, int32_t(BitsPerChannelOrOff(n)));
}

void CBitsCore::SetHasTransparentColor(bool b)
{
    Change(m_bHasTransparentColor, b);
}

void CBitsCore::SetTransparentColor(uint32_t clrKey)
{
    // The key colour matters only while keying is on.
    if (m_clrTransparent != clrKey)
    {
        m_clrTransparent = clrKey;
        if (m_bHasTransparentColor)
        {
            DropExportData();
        }
    }
}

void CBitsCore::SetCrop(int nLeft, int nTop, int nRight, int nBottom)
{
    SetCropLeft(nLeft);
    SetCropTop(nTop);
    SetCropRight(nRight);
    SetCropBottom(nBottom);
}

void CBitsCore::SetCropLeft(int n)
{
    Change(m_nCropLeft, int32_t(n));
}

void CBitsCore::SetCropTop(int n)
{
    Change(m_nCropTop, int32_t(n));
}

void CBitsCore::SetCropRight(int n)
{
    Change(m_nCropRight, int32_t(n));
}

void CBitsCore::SetCropBottom(int n)
{
    Change(m_nCropBottom, int32_t(n));
}

void CBitsCore::SetResolution(int n)
{
    Change(m_nResolution, int32_t(n));
}

void CBitsCore::SetQuality(int n)
{
    Change(m_nQuality, int32_t(std::clamp(n, 0, 100)));
}

void CBitsCore::SetExportFormat(int n)
{
    Change(m_nExportFormat, int32_t(n));
}

void CBitsCore::SetEightBitIfSmaller(bool b)
{
    Change(m_bEightBitIfSmaller, b);
}

void CBitsCore::SetSixteenBitIfSmaller(bool b)
{
    Change(m_bSixteenBitIfSmaller, b);
}

void CBitsCore::SetIgnoreQualityOverrides(bool b)
{
    Change(m_bIgnoreOverrides, b);
}

void CBitsCore::ResetAdjustments()
{
    SImageAdjustments neutral;
    neutral.clrTransparent = m_clrTransparent;
    SetAdjustments(neutral);
    SetSmoothed(false);
    SetTiled(false);
    SetCrop(0, 0, 0, 0);
    SetResolution(100);
    SetQuality(100);
    DropExportData();
}

// ---- Reductions of the scene and the movie ----

namespace
{
// A scene's three reductions (CSceneObj::GetReduction): image resolution, shape quality, image quality.
constexpr int kSceneResolutionReduction = 0;
constexpr int kSceneQualityReduction = 2;
} // namespace

CBrivoObj* CBitsCore::GetSettingsOwner() const
{
    // A bitmap of a fill hangs below its shape character, whose owner is the shape object in the
    // movie tree; no other character stands between a bitmap and its shape.
    for (CChild* p = GetParent(); p; p = p->GetParent())
    {
        if (const auto* pCharacter = DynamicDowncast<CCharacter>(p);
            pCharacter && pCharacter->GetOwnerObject())
        {
            return pCharacter->GetOwnerObject();
        }
    }
    return nullptr;
}

CMovieDocument* CBitsCore::FindDocObj() const
{
    if (m_pDocObj)
    {
        return m_pDocObj;
    }
    CBrivoObj* pOwner = GetSettingsOwner();
    return pOwner ? pOwner->GetDocObj() : nullptr;
}

// The nearest scene's reduction and then the movie's, each in percent of what is left.
double CBitsCore::ApplyReductions(double dValue, int nSceneReduction, double CMovieSettings::*pMovieReduction,
                                  bool bRoundEachStep) const
{
    const CBrivoObj* pOwner = GetSettingsOwner();
    const auto* pScene =
        pOwner ? DynamicDowncast<CSceneObj>(const_cast<CBrivoObj*>(pOwner)->FindSceneAncestor()) : nullptr;
    const CMovieDocument* pDoc = FindDocObj();
    for (const double dReduction : {pScene ? pScene->GetReduction(nSceneReduction) : 0.0,
                                    pDoc ? pDoc->GetSettings().*pMovieReduction : 0.0})
    {
        if (dReduction != 0)
        {
            dValue = (100 - dReduction) / 100 * dValue;
            if (bRoundEachStep)
            {
                dValue = std::round(dValue);
            }
        }
    }
    return dValue;
}

int CBitsCore::GetEffectiveResolution() const
{
    if (IsAsImported())
    {
        return 100;
    }
    double d = m_nResolution;
    if (!m_bIgnoreOverrides)
    {
        d = ApplyReductions(d, kSceneResolutionReduction, &CMovieSettings::m_dImageResolutionReduction, true);
    }
    return std::clamp(int(d), 0, 100);
}

int CBitsCore::GetEffectiveQuality() const
{
    if (IsAsImported())
    {
        return 100;
    }
    double d = m_nQuality;
    if (!m_bIgnoreOverrides)
    {
        d = ApplyReductions(d, kSceneQualityReduction, &CMovieSettings::m_dImageQualityReduction, false);
    }
    return std::clamp(int(std::lround(d)), 0, 100);
}

// ---- Pixels ----

void CBitsCore::SetPixelsHandle(const BitsObjHandle& h)
{
    if (h != m_pixels)
    {
        m_pixels = h ? h : BitsObjHandle(new CBitsObj);
    }
    DropExportData();
}

BitsObjHandle CBitsCore::ResetCachesAndGetPixels()
{
    DropExportData();
    return m_pixels;
}

void CBitsCore::ResetPixels()
{
    SetPixelsHandle(BitsObjHandle(new CBitsObj));
}

void CBitsCore::MakePixelsUnique()
{
    auto* pCopy = new CBitsObj;
    pCopy->CopyFrom(*m_pixels.Get());
    SetPixelsHandle(BitsObjHandle(pCopy));
}

void CBitsCore::ShareIdenticalPixels(CArchive* pArchive)
{
    if (!m_pixels)
    {
        return;
    }
    CMovieDocument* pDoc = FindDocObj();
    if (!pDoc && pArchive)
    {
        pDoc = GetDocObjFromArchive(*pArchive);
    }
    CImageRegistry* pRegistry = pDoc ? pDoc->GetImageRegistry() : nullptr;
    // An image another movie holds is copied first: two movies never share one.
    if (pRegistry && m_pixels->GetRegistry() && m_pixels->GetRegistry() != pRegistry)
    {
        MakePixelsUnique();
    }
    m_pixels = m_pixels->ShareIdenticalImage(pRegistry);
}

QImage CBitsCore::GetImage() const
{
    return m_pixels ? m_pixels->GetDisplayPixels().ToImage() : QImage();
}

void CBitsCore::SetImage(const QImage& image)
{
    auto* p = new CBitsObj;
    p->SetFromImage(image);
    SetPixelsHandle(BitsObjHandle(p));
}

bool CBitsCore::LoadFromFile(const QString& strPath)
{
    auto* p = new CBitsObj;
    BitsObjHandle h(p);
    if (!p->LoadFile(strPath))
    {
        // The message stays readable through GetLoadError until the next load.
        m_strLoadError = p->GetLoadError();
        return false;
    }
    m_strLoadError.clear();
    ResetAdjustments();
    SetPixelsHandle(h);
    ShareIdenticalPixels();
    return true;
}

QString CBitsCore::GetLoadError() const
{
    return m_strLoadError;
}

QString CBitsCore::GetFileName() const
{
    return m_pixels ? m_pixels->GetName() : QString();
}

void CBitsCore::SetSourceName(const QString& strName)
{
    if (m_pixels && m_pixels->GetName() != strName)
    {
        m_pixels->SetName(strName);
        DropExportData();
    }
}

bool CBitsCore::GetThumbnail(int nWidth, int nHeight, bool bFit)
{
    int w = 0, h = 0;
    const std::vector<uint32_t>& a = GetProcessedPixels(&w, &h);
    if (a.empty() || nWidth <= 0 || nHeight <= 0)
    {
        return false;
    }
    if (bFit)
    {
        const double dScale = std::min(double(nWidth) / w, double(nHeight) / h);
        nWidth = std::max(1, int(std::lround(w * dScale)));
        nHeight = std::max(1, int(std::lround(h * dScale)));
    }
    constexpr int kLargest = 100;
    if (nWidth > kLargest || nHeight > kLargest ||
        (!m_aThumbnail.empty() && m_nThumbnailWidth >= nWidth && m_nThumbnailHeight >= nHeight))
    {
        return false;
    }
    m_aThumbnail = a;
    m_nThumbnailWidth = w;
    m_nThumbnailHeight = h;
    // Icons of up to 32 x 32 pixels stay sharp: smoothing would blur their few pixels away.
    constexpr int kIconSize = 32;
    const bool bSmooth = m_bSmoothing && (nWidth > kIconSize || nHeight > kIconSize);
    ResizePixels(m_aThumbnail, m_nThumbnailWidth, m_nThumbnailHeight, nWidth, nHeight, bSmooth);
    return true;
}

namespace
{
// The pixels through a JPEG encode and decode at the quality, alpha kept: what a recompressed JPEG
// will look like in the movie. Left as they are when the encoder or decoder fails.
void ShowJpegLoss(std::vector<uint32_t>& a, int w, int h, int nQuality)
{
    const std::vector<uint8_t> aJpeg = EncodeJpeg(a.data(), w, h, nQuality, false);
    CPixels decoded;
    if (aJpeg.empty() || DecodeJpeg(aJpeg.data(), aJpeg.size(), decoded, nullptr) != IMAGE_OK ||
        decoded.GetWidth() != w || decoded.GetHeight() != h)
    {
        return;
    }
    const uint32_t* pDecoded = decoded.GetData();
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = (a[i] & 0xFF000000u) | (pDecoded[i] & 0x00FFFFFFu);
    }
}
} // namespace

void CBitsCore::Draw(QPainter& painter, const QRect& rc, bool bFit, bool bProcessed)
{
    if (!m_pixels || rc.isEmpty())
    {
        return;
    }
    if (!bProcessed)
    {
        m_pixels->DrawScaled(painter, rc, bFit, m_bSmoothing, false);
        return;
    }
    int w = 0, h = 0;
    const std::vector<uint32_t>& aProcessed = GetProcessedPixels(&w, &h);
    if (aProcessed.empty())
    {
        return;
    }
    const QSize target = bFit ? FitToRect(rc, w, h).size() : rc.size();
    const bool bThumbnailFits =
        !m_aThumbnail.empty() && m_nThumbnailWidth >= target.width() && m_nThumbnailHeight >= target.height();
    std::vector<uint32_t> a;
    if (bThumbnailFits || GetThumbnail(target.width(), target.height(), false))
    {
        a = m_aThumbnail;
        w = m_nThumbnailWidth;
        h = m_nThumbnailHeight;
    }
    else
    {
        a = aProcessed;
    }
    ResizePixels(a, w, h, target.width(), target.height(), m_bSmoothing);
    // A recompressed JPEG shows what the compression does to it; icons are too small to tell.
    constexpr int kIconSize = 32;
    if (m_export.nFormat == BITS_FORMAT_JPEG && (w > kIconSize || h > kIconSize))
    {
        ShowJpegLoss(a, w, h, m_nQuality);
    }
    DrawPixels(a.data(), w, h, painter, rc, bFit, m_bSmoothing, m_bTiled);
}

void CBitsCore::BakeAdjustments()
{
    const bool bIgnoreOverrides = m_bIgnoreOverrides;
    SetIgnoreQualityOverrides(false);
    MakePixelsUnique();
    int w = 0, h = 0;
    const std::vector<uint32_t> aProcessed = GetProcessedPixels(&w, &h);
    if (!aProcessed.empty())
    {
        m_pixels->ReplacePixels(aProcessed, w, h);
    }
    const int nQuality = m_nQuality;
    ResetAdjustments();
    SetQuality(nQuality);
    SetIgnoreQualityOverrides(bIgnoreOverrides);
}

bool CBitsCore::LoadFromSwfFile(const QString& strPath, int nCharacterId)
{
    if (nCharacterId < 0 || nCharacterId > 0xFFFF)
    {
        return false;
    }
    // The importer keeps its report to itself, so picking one bitmap out of a file reports nothing.
    CSwfFile file(FindDocObj());
    file.ImportFile(strPath, nCharacterId);
    CCharacter* pCharacter = nullptr;
    if (!file.GetCharacterMap().Lookup(uint16_t(nCharacterId), pCharacter))
    {
        return false;
    }
    const auto* pBits = DynamicDowncast<CBitsCore>(pCharacter);
    if (!pBits)
    {
        return false;
    }
    CopyFrom(pBits);
    return true;
}

const std::vector<uint32_t>& CBitsCore::GetProcessedPixels(int* pWidth, int* pHeight) const
{
    if (m_aProcessed.empty())
    {
        m_aProcessed = ProcessPixels(*this, &m_nProcessedWidth, &m_nProcessedHeight);
    }
    *pWidth = m_aProcessed.empty() ? 0 : m_nProcessedWidth;
    *pHeight = m_aProcessed.empty() ? 0 : m_nProcessedHeight;
    return m_aProcessed;
}

std::vector<uint32_t> ProcessPixels(const CBitsCore& bits, int* pWidth, int* pHeight)
{
    std::vector<uint32_t> a;
    *pWidth = *pHeight = 0;
    const BitsObjHandle& h = bits.GetPixelsHandle();
    if (!h || h->GetDisplayPixels().IsEmpty())
    {
        return a;
    }
    const CPixels& source = h->GetDisplayPixels();
    int w = source.GetWidth(), nHeight = source.GetHeight();
    a.assign(source.GetData(), source.GetData() + source.GetCount());
    CropPixels(a, w, nHeight, bits.GetCropLeft(), bits.GetCropTop(), bits.GetCropRight(),
               bits.GetCropBottom());
    ScalePixels(a, w, nHeight, std::max(bits.GetEffectiveResolution(), 1) / 100.0, bits.IsSmoothed());
    AdjustPixels(a.data(), w, nHeight, bits.GetAdjustments());
    *pWidth = w;
    *pHeight = nHeight;
    return a;
}

int CBitsCore::GetOutputWidth() const
{
    int w = 0, h = 0;
    GetProcessedPixels(&w, &h);
    return w;
}

int CBitsCore::GetOutputHeight() const
{
    int w = 0, h = 0;
    GetProcessedPixels(&w, &h);
    return h;
}

uint32_t CBitsCore::GetOutputPixel(int x, int y) const
{
    int w = 0, h = 0;
    const std::vector<uint32_t>& a = GetProcessedPixels(&w, &h);
    if (a.empty())
    {
        return 0;
    }
    return a[size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(std::clamp(x, 0, w - 1))];
}

// ---- Export data ----

std::vector<int32_t> CBitsCore::SettingsKey() const
{
    const SImageAdjustments a = GetAdjustments();
    return {GetCropLeft(),
            GetCropTop(),
            GetCropRight(),
            GetCropBottom(),
            a.nBrightness,
            a.nContrast,
            a.nMidtone,
            a.bInvert,
            a.nHue,
            a.nLightness,
            a.nSaturation,
            a.nEffect,
            a.nEffectBlend,
            a.bHasTransparentColor,
            int32_t(a.clrTransparent),
            a.nBitsPerChannel,
            a.nColorCount,
            m_bSmoothing,
            IsEightBitIfSmaller(),
            IsSixteenBitIfSmaller(),
            m_nExportFormat};
}

const SBitsExportData& CBitsCore::BuildExportData()
{
    if (m_export.IsBuilt() || m_bBuilding || !m_pixels)
    {
        return m_export;
    }
    m_bBuilding = true;
    SBitsEncodeInput in;
    GetProcessedPixels(&in.nWidth, &in.nHeight);
    SBitsExportKey key;
    key.pImage = m_pixels.Get();
    key.nChangeCount = m_pixels->GetChangeCount();
    key.nWidth = in.nWidth;
    key.nHeight = in.nHeight;
    key.nQuality = GetEffectiveQuality();
    key.aSettings = SettingsKey();
    if (in.nWidth > 0 && !FindExportCache(key, m_export))
    {
        in.aPixels = m_aProcessed;
        in.nRequest = m_nExportFormat;
        in.nQuality = key.nQuality;
        in.b8BitIfSmaller = IsEightBitIfSmaller();
        in.b16BitIfSmaller = IsSixteenBitIfSmaller();
        in.bJpegSource = m_pixels->IsJpegSource();
        in.pDisplay = &m_pixels->GetDisplayPixels();
        in.pKeptJpeg = m_pixels->GetKeptJpeg();
        in.strSourceName = m_pixels->GetName();
        if (EncodeBitmapExport(in, m_export))
        {
            AddExportCache(key, m_export);
        }
    }
    m_bBuilding = false;
    return m_export;
}

size_t CBitsCore::GetExportDataSize()
{
    const SBitsExportData& d = BuildExportData();
    return d.IsBuilt() ? d.GetEncodedSize() + d.GetAlphaSize() : 0;
}

size_t CBitsCore::GetExportTagSize()
{
    const SBitsExportData& d = BuildExportData();
    return d.IsBuilt() ? d.GetTagSize() : 0;
}

QString CBitsCore::GetExportDescription()
{
    const SBitsExportData& d = BuildExportData();
    return DescribeExportFormat(d.nFormat, d.nWidth, d.nHeight, d.bHasAlpha,
                                m_pixels && m_pixels->IsJpegSource()) +
           u' ' + DescribeExportSize(d.IsBuilt() ? d.GetTagSize() : 0);
}

SBitsPreviewRecord CBitsCore::GetPreviewRecord()
{
    const SBitsExportData& d = BuildExportData();
    if (m_bBuilding || !d.IsBuilt() || d.nWidth <= 0 || d.nHeight <= 0)
    {
        return {};
    }
    return MakePreviewRecord(GetPreviewBitsRef(this), d.nFormat, d.nWidth, d.nHeight, d.bHasAlpha);
}

void CBitsCore::DropExportData()
{
    m_export = SBitsExportData();
    m_aProcessed.clear();
    m_aProcessed.shrink_to_fit();
    m_nProcessedWidth = m_nProcessedHeight = 0;
    m_aThumbnail.clear();
    m_aThumbnail.shrink_to_fit();
    m_nThumbnailWidth = m_nThumbnailHeight = 0;
}

// ---- Copy and compare ----

void CBitsCore::CopyFrom(const CChild* pOther)
{
    const auto* p = DynamicDowncast<CBitsCore>(pOther);
    if (!p || p == this)
    {
        return;
    }
    CCharacter::CopyFrom(pOther);
    SetCode(p->GetCode());
    m_nOutputKind = p->m_nOutputKind; // the preload mode
    m_pixels = p->m_pixels;
    // The stored values, not the "As imported" neutral ones the getters answer.
    m_bHasTransparentColor = p->m_bHasTransparentColor;
    m_clrTransparent = p->m_clrTransparent;
    m_nContrast = p->m_nContrast;
    m_nBrightness = p->m_nBrightness;
    m_nMidtone = p->m_nMidtone;
    m_bInvert = p->m_bInvert;
    m_nHue = p->m_nHue;
    m_nLightness = p->m_nLightness;
    m_nSaturation = p->m_nSaturation;
    m_nEffect = p->m_nEffect;
    m_nEffectBlend = p->m_nEffectBlend;
    m_nColorCount = p->m_nColorCount;
    m_nBitsPerChannel = p->m_nBitsPerChannel;
    m_nCropLeft = p->m_nCropLeft;
    m_nCropTop = p->m_nCropTop;
    m_nCropRight = p->m_nCropRight;
    m_nCropBottom = p->m_nCropBottom;
    m_nResolution = p->m_nResolution;
    m_bSmoothing = p->m_bSmoothing;
    m_bTiled = p->m_bTiled;
    m_nQuality = p->m_nQuality;
    m_bIgnoreOverrides = p->m_bIgnoreOverrides;
    m_bExtraFlag = p->m_bExtraFlag;
    m_strExtraText = p->m_strExtraText;
    m_nExportFormat = p->m_nExportFormat;
    m_bEightBitIfSmaller = p->m_bEightBitIfSmaller;
    m_bSixteenBitIfSmaller = p->m_bSixteenBitIfSmaller;
    m_export = p->m_export;
    m_aProcessed = p->m_aProcessed;
    m_nProcessedWidth = p->m_nProcessedWidth;
    m_nProcessedHeight = p->m_nProcessedHeight;
    m_aThumbnail = p->m_aThumbnail;
    m_nThumbnailWidth = p->m_nThumbnailWidth;
    m_nThumbnailHeight = p->m_nThumbnailHeight;
    m_bBuilding = false;
    if (!m_pDocObj)
    {
        m_pDocObj = p->m_pDocObj;
    }
}

bool CBitsCore::IsEqual(const CChild* pOther) const
{
    const auto* p = DynamicDowncast<CBitsCore>(pOther);
    if (!p || !CCharacter::IsEqual(pOther))
    {
        return false;
    }
    // One shared image, or two that hold the same picture (a bitmap and its copy read back from a
    // file are equal although the file gave the copy an image of its own).
    const CBitsObj* pMine = m_pixels.Get();
    const CBitsObj* pTheirs = p->m_pixels.Get();
    if (pMine != pTheirs && (!pMine || !pTheirs || !pMine->IsSameImage(*pTheirs)))
    {
        return false;
    }
    auto bits = [](int32_t n) { return n >= 1 && n <= 8 ? n : 8; };
    return m_nOutputKind == p->m_nOutputKind && m_nCropLeft == p->m_nCropLeft &&
           m_nCropTop == p->m_nCropTop && m_nCropRight == p->m_nCropRight &&
           m_nCropBottom == p->m_nCropBottom && m_nResolution == p->m_nResolution &&
           m_nEffect == p->m_nEffect && m_nEffectBlend == p->m_nEffectBlend &&
           bits(m_nBitsPerChannel) == bits(p->m_nBitsPerChannel) && m_nColorCount == p->m_nColorCount &&
           m_nBrightness == p->m_nBrightness && m_nContrast == p->m_nContrast &&
           m_nMidtone == p->m_nMidtone && m_bInvert == p->m_bInvert && m_nHue == p->m_nHue &&
           m_nLightness == p->m_nLightness && m_nSaturation == p->m_nSaturation &&
           m_bSmoothing == p->m_bSmoothing && m_bTiled == p->m_bTiled &&
           m_bHasTransparentColor == p->m_bHasTransparentColor && m_clrTransparent == p->m_clrTransparent &&
           m_bIgnoreOverrides == p->m_bIgnoreOverrides && m_nQuality == p->m_nQuality &&
           m_bExtraFlag == p->m_bExtraFlag && m_bSixteenBitIfSmaller == p->m_bSixteenBitIfSmaller &&
           m_bEightBitIfSmaller == p->m_bEightBitIfSmaller && m_nExportFormat == p->m_nExportFormat &&
           m_strExtraText == p->m_strExtraText;
}

// ---- SWF ----

// DefineBitsLossless(2): id, format, width, height, [colour count - 1], zlib data. DefineBitsJPEG2: id,
// the JPEG streams. DefineBitsJPEG3: id, JPEG length, the JPEG streams, the zlib alpha plane.
void CBitsCore::WriteToSwf(CSwf& swf)
{
    if (!swf.IsExportMode())
    {
        // The stage draws the live bitmap: only its number goes into the edit frame.
        int w = 0, h = 0;
        GetProcessedPixels(&w, &h);
        if (w == 0 || m_bBuilding)
        {
            swf.SetTagStart(-1);
            return;
        }
        swf.BeginTag(TAG_PREVIEW_BITS);
        swf.WriteU16(GetCharacterId());
        swf.WriteU32(GetPreviewBitsRef(this));
        swf.EndTag();
        return;
    }
    const SBitsExportData& d = BuildExportData();
    if (!d.IsBuilt() || !d.pEncoded)
    {
        swf.SetTagStart(-1);
        return;
    }
    const uint16_t nCode = d.GetTagCode();
    const uint16_t nOldCode = GetCode();
    SetCode(nCode);
    swf.BeginTag(nCode);
    swf.WriteU16(GetCharacterId());
    if (nCode == TAG_DEFINE_BITS_LOSSLESS || nCode == TAG_DEFINE_BITS_LOSSLESS2)
    {
        swf.WriteU8(uint32_t(d.nFormat));
        swf.WriteU16(uint32_t(d.nWidth));
        swf.WriteU16(uint32_t(d.nHeight));
        if (d.nFormat == BITS_FORMAT_8BIT)
        {
            swf.WriteU8(uint32_t(d.aColorTable.size() - 1));
        }
    }
    else if (nCode == TAG_DEFINE_BITS_JPEG3)
    {
        swf.WriteU32(uint32_t(d.GetEncodedSize()));
    }
    swf.WriteBytes(d.pEncoded->data(), d.pEncoded->size());
    if (nCode == TAG_DEFINE_BITS_JPEG3 && d.pAlpha)
    {
        swf.WriteBytes(d.pAlpha->data(), d.pAlpha->size());
    }
    swf.EndTag(true);
    SetCode(nOldCode);
}

bool CBitsCore::ReadLosslessTag(CSwfArchive& ar, uint16_t nCode)
{
    uint8_t nFormat = 0, nColors = 0;
    uint16_t nWidth = 0, nHeight = 0;
    if (!ar.ReadU8(&nFormat) || !ar.ReadU16(&nWidth) || !ar.ReadU16(&nHeight) ||
        (nFormat == 3 && !ar.ReadU8(&nColors)))
    {
        return false;
    }
    const size_t nFixed = nFormat == 3 ? 8 : 7;
    const size_t nBody = ar.GetRemaining(GetLength() > nFixed ? GetLength() - nFixed : 0);
    std::vector<uint8_t> aPacked(nBody), aRaw;
    if (!ar.ReadBytes(aPacked.data(), nBody) || nWidth == 0 || nHeight == 0)
    {
        return false;
    }
    const bool bAlpha = nCode == TAG_DEFINE_BITS_LOSSLESS2;
    CBitsObj& image = *m_pixels.Get();
    const int nUnit = nFormat == 3 ? 1 : nFormat == 4 ? 2 : 4;
    const size_t nPalette = nFormat == 3 ? (size_t(nColors) + 1) * (bAlpha ? 4 : 3) : 0;
    const size_t nBytes = nPalette + SwfRowBytes(nWidth, nUnit, true) * nHeight;
    if ((nFormat != 3 && nFormat != 4 && nFormat != 5) || (nFormat == 4 && bAlpha) ||
        !IsPlausibleImageSize(nWidth, nHeight, nBody) ||
        !InflateTo(aPacked.data(), aPacked.size(), nBytes, aRaw))
    {
        return false;
    }
    // DefineBitsLossless2 holds premultiplied colours and the image keeps plain ones: they are
    // un-premultiplied here, as the export premultiplies them again (a colour kept premultiplied
    // would come back darker with every import and export).
    bool bOk = false;
    if (nFormat == 3)
    {
        bOk = bAlpha ? image.LoadColorMapped(aRaw.data() + nPalette, nWidth, nHeight, aRaw.data(),
                                             nColors + 1, true, true)
                     : image.LoadColorMappedRgb(aRaw.data() + nPalette, nWidth, nHeight, aRaw.data(),
                                                nColors + 1, false, true);
    }
    else if (nFormat == 4)
    {
        bOk = image.Load16Bit(aRaw.data(), nWidth, nHeight, true);
    }
    else
    {
        std::vector<uint32_t> aPixels(size_t(nWidth) * nHeight);
        for (size_t i = 0; i < aPixels.size(); ++i)
        {
            const uint8_t* s = &aRaw[i * 4];
            aPixels[i] = uint32_t(s[0]) << 24 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 8 | s[3];
        }
        bOk = bAlpha ? image.Load32Bit(aPixels.data(), nWidth, nHeight, true)
                     : image.Load32BitOpaque(aPixels.data(), nWidth, nHeight);
    }
    image.m_nFileSize = int32_t(GetLength());
    return bOk;
}

// DefineBits: the image stream alone; the quantisation and Huffman tables are the file's JPEGTables,
// put in front so that the kept data reads like a DefineBitsJPEG2 body.
bool CBitsCore::ReadDefineBits(CSwfArchive& ar)
{
    const QByteArray* pTables = ar.GetImportJpegTables();
    if (!pTables)
    {
        return false;
    }
    const size_t nBody = ar.GetRemaining(GetLength() >= 2 ? GetLength() - 2 : 0);
    std::vector<uint8_t> aJpeg(size_t(pTables->size()) + nBody);
    if (aJpeg.empty())
    {
        return false; // neither tables nor an image stream: nothing to decode
    }
    std::memcpy(aJpeg.data(), pTables->constData(), size_t(pTables->size()));
    if (!ar.ReadBytes(aJpeg.data() + pTables->size(), nBody))
    {
        return false;
    }
    m_pixels->m_nFileSize = int32_t(aJpeg.size());
    return m_pixels->DecodeJpegInto(std::make_shared<const std::vector<uint8_t>>(std::move(aJpeg)), true);
}

bool CBitsCore::ReadFromSwf(CSwfArchive& ar)
{
    if (!CCharacter::ReadFromSwf(ar))
    {
        return false;
    }
    ResetAdjustments();
    ResetPixels();
    m_pixels->SetSourceIdentity(CBitsObj::kSourceSwf | GetCharacterId());
    const uint16_t nCode = GetCode();
    bool bOk = false;
    if (nCode == TAG_DEFINE_BITS_LOSSLESS || nCode == TAG_DEFINE_BITS_LOSSLESS2)
    {
        bOk = ReadLosslessTag(ar, nCode);
    }
    else if (nCode == TAG_DEFINE_BITS)
    {
        bOk = ReadDefineBits(ar);
    }
    else if (nCode == TAG_DEFINE_BITS_JPEG2 || nCode == TAG_DEFINE_BITS_JPEG3)
    {
        uint32_t nJpeg = GetLength() >= 2 ? GetLength() - 2 : 0;
        if (nCode == TAG_DEFINE_BITS_JPEG3 &&
            (!ar.ReadU32(&nJpeg) || GetLength() < 6 || nJpeg > GetLength() - 6))
        {
            return false;
        }
        std::vector<uint8_t> aJpeg(ar.GetRemaining(nJpeg));
        ar.ReadBytes(aJpeg.data(), aJpeg.size());
        auto pData = std::make_shared<const std::vector<uint8_t>>(std::move(aJpeg));
        std::vector<uint8_t> aAlpha;
        if (nCode == TAG_DEFINE_BITS_JPEG3)
        {
            std::vector<uint8_t> aPacked(ar.GetRemaining(GetLength() - 6 - nJpeg));
            ar.ReadBytes(aPacked.data(), aPacked.size());
            int w = 0, h = 0;
            JpegSize(pData->data(), pData->size(), &w, &h);
            if (!aPacked.empty() && !InflateTo(aPacked.data(), aPacked.size(), size_t(w) * size_t(h), aAlpha))
            {
                return false;
            }
        }
        // The JPEG colours of a DefineBitsJPEG3 are premultiplied by its alpha plane, as in a
        // DefineBitsLossless2: where the plane is translucent they are un-premultiplied, and the JPEG
        // data is not kept, as the movie file would decode it as plain colours again.
        const bool bTranslucent =
            std::any_of(aAlpha.begin(), aAlpha.end(), [](uint8_t a) { return a != 0 && a != 255; });
        bOk = m_pixels->DecodeJpegWithAlpha(pData, !bTranslucent, aAlpha);
        if (bOk && bTranslucent)
        {
            Unpremultiply(m_pixels->GetWritableData(), m_pixels->GetCount(), nullptr);
            m_pixels->MarkChanged();
        }
    }
    if (bOk)
    {
        ShareIdenticalPixels();
    }
    return bOk;
}

// ---- The bitmap tags of imported SWF files ----

namespace
{
struct SRegisterBitmapTags
{
    SRegisterBitmapTags()
    {
        auto createJpeg = [](uint16_t nCode, CSwfArchive& ar) -> CTag*
        { return new CBitsJPEG(ar.GetOwner(), nCode); };
        auto createLossless = [](uint16_t nCode, CSwfArchive& ar) -> CTag*
        { return new CBitsCore(ar.GetOwner(), nCode); };
        for (uint16_t nCode : {TAG_DEFINE_BITS, TAG_DEFINE_BITS_JPEG2, TAG_DEFINE_BITS_JPEG3})
        {
            RegisterSwfTagClass(nCode, createJpeg);
        }
        for (uint16_t nCode : {TAG_DEFINE_BITS_LOSSLESS, TAG_DEFINE_BITS_LOSSLESS2})
        {
            RegisterSwfTagClass(nCode, createLossless);
        }
    }
};
const SRegisterBitmapTags s_registerBitmapTags;
} // namespace
