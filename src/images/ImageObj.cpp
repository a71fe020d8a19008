#include "images/ImageObj.h"

#include <cstring>
#include <vector>

#include <QFileInfo>
#include <QPainter>

#include "authoring/runtime/KVFunctionNative.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "authoring/runtime/KVValue.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "images/ImageServices.h"
#include "images/StringIds.h"
#include "model/BrivoScriptObject.h"
#include "model/ItemNaming.h"
#include "model/MovieDocument.h"

IMPLEMENT_SERIAL(CImageObj, CContentObj, VERSIONABLE_SCHEMA | CImageObj::kSchema)

namespace
{
// ---- The script method cropToAspectRatio ----

CImageObj* ImageOfCall(CKVScope* pScope)
{
    auto* pWrapper = pScope ? dynamic_cast<CBrivoObj::CKVBrivoObjObject*>(pScope->m_this.Get()) : nullptr;
    return pWrapper ? DynamicDowncast<CImageObj>(pWrapper->GetHostObject()) : nullptr;
}

// A size argument below 1, or one that is not a number, counts as 1.
double SizeArgument(const CKVValue& v)
{
    const double d = v.IsNumeric() ? v.ToNumber() : 1.0;
    return d >= 1.0 ? d : 1.0;
}

CKVValue MethodCropToAspectRatio(CKVScope* pScope, std::vector<CKVValue>& aArgs)
{
    CImageObj* pImage = ImageOfCall(pScope);
    if (!pImage || aArgs.empty())
    {
        return CKVValue();
    }
    if (aArgs.size() == 1)
    {
        pImage->CropToAspectRatio(aArgs[0].ToNumber(), 0, 0, false);
    }
    else if (aArgs.size() == 2)
    {
        const double w = SizeArgument(aArgs[0]), h = SizeArgument(aArgs[1]);
        pImage->CropToAspectRatio(w / h, w, h, true);
    }
    else
    {
        pImage->CropToAspectRatio(1.0, 0, 0, false);
    }
    return CKVValue();
}

// One function object for the whole program, made on the first request.
KVObjectHandle CropMethod()
{
    static const KVObjectHandle s_method =
        MakeKVObject(new CKVFunctionNative(CKVGlobal::GetInstance(), MethodCropToAspectRatio));
    return s_method;
}

bool HasExtension(const QString& strSuffix, std::initializer_list<const char16_t*> aNames)
{
    for (const char16_t* psz : aNames)
    {
        if (strSuffix.compare(QString::fromUtf16(psz), Qt::CaseInsensitive) == 0)
        {
            return true;
        }
    }
    return false;
}

int32_t ReadLong(CArchive& ar)
{
    int32_t n = 0;
    ar >> n;
    return n;
}
} // namespace

CImageObj::CImageObj() = default;

CImageObj::~CImageObj()
{
    m_bitmap.Reset();
}

CImageObj* CImageObj::CreateForFile(const QString& strPath)
{
    const QString strSuffix = QFileInfo(strPath).suffix();
    if (HasExtension(strSuffix, {u"jpg", u"jif", u"jpe", u"jpeg"}))
    {
        return new CImageJpeg;
    }
    if (HasExtension(strSuffix, {u"bmp", u"dib"}))
    {
        return new CImageBmp;
    }
    if (HasExtension(strSuffix, {u"png"}))
    {
        return new CImagePng;
    }
    return nullptr;
}

// ---- The bitmap ----

// The bitmap belongs to the handle table, not to a parent record; this image is its owner.
void CImageObj::Attach(const Handle& h)
{
    m_bitmap = h;
    if (CBitsJPEG* p = m_bitmap.Get())
    {
        p->SetParent(nullptr);
        p->SetOwnerObject(this);
    }
}

void CImageObj::SetBitsHandle(const Handle& h)
{
    Attach(h);
    if (m_bitmap && GetDocObj())
    {
        m_bitmap->SetDocObj(GetDocObj());
    }
}

void CImageObj::CreateBitmap()
{
    SetBitsHandle(Handle(new CBitsJPEG(GetDocObj(), 0)));
    SetFileName(QString());
}

QString CImageObj::GetFileName() const
{
    return m_bitmap ? m_bitmap->GetFileName() : QString();
}

void CImageObj::SetFileName(const QString& strName)
{
    if (m_bitmap)
    {
        m_bitmap->SetSourceName(strName);
    }
}

bool CImageObj::LoadFromFile(const QString& strPath, int /*nUnused1*/, int /*nUnused2*/)
{
    CreateBitmap();
    if (!m_bitmap->LoadFromFile(strPath))
    {
        return false;
    }
    SetFileName(strPath);
    if (!GetName().isEmpty())
    {
        return true;
    }
    SetName(NameAfterFile(GetParent(), strPath, IDS_IMAGE_NAME_COPY, IDS_IMAGE_NAME_COPY_NUMBER));
    return true;
}

// ---- Tree ----

void CImageObj::SetParent(CBrivoObj* pParent)
{
    CContentObj::SetParent(pParent);
    if (m_bitmap && GetDocObj())
    {
        m_bitmap->SetDocObj(GetDocObj());
    }
}

void CImageObj::DeleteContents()
{
    CContentObj::DeleteContents();
    if (m_bitmap)
    {
        m_bitmap->SetParent(nullptr);
        m_bitmap->SetOwnerObject(nullptr);
    }
    m_bitmap.Reset();
}

bool CImageObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* pImage = DynamicDowncast<CImageObj>(pOther);
    if (!pImage || !CContentObj::IsEqual(pOther))
    {
        return false;
    }
    if ((m_bitmap.GetIndex() & Handle::kIndexMask) == (pImage->m_bitmap.GetIndex() & Handle::kIndexMask))
    {
        return true;
    }
    return m_bitmap && pImage->m_bitmap && m_bitmap->IsEqual(pImage->m_bitmap.Get());
}

// ---- Script ----

void CImageObj::CropToAspectRatio(double dRatio, double dTargetWidth, double dTargetHeight, bool bTargetSize)
{
    CBitsJPEG* pBits = m_bitmap.Get();
    if (!pBits)
    {
        return;
    }
    pBits->SetCrop(0, 0, 0, 0);
    const double w = pBits->GetWidth();
    const double h = pBits->GetHeight() > 0 ? pBits->GetHeight() : 1;
    const double dCurrent = w / h;
    double dCroppedWidth = w, dCroppedHeight = h;
    if (!IsNearlyEqual(dCurrent, dRatio, 0.5 / w))
    {
        int nLeftRight = 0, nTopBottom = 0;
        if (dCurrent > dRatio)
        {
            dCroppedWidth = w * dRatio / dCurrent;
            nLeftRight = RoundToInt((w - dCroppedWidth) * 0.5);
        }
        else
        {
            // The height a ratio leaves of the width, as the method has always measured it.
            dCroppedHeight = w / dRatio;
            nTopBottom = RoundToInt((h - dCroppedHeight) * 0.5);
        }
        pBits->SetCrop(nLeftRight, nTopBottom, nLeftRight, nTopBottom);
    }
    if (bTargetSize && dTargetWidth != 0 && dTargetHeight != 0 && dCroppedWidth != 0 && dCroppedHeight != 0)
    {
        const double dScale = std::max(dTargetWidth / dCroppedWidth, dTargetHeight / dCroppedHeight);
        const int nPercent = RoundToInt(dScale * 100);
        if (nPercent < 100)
        {
            pBits->SetResolution(nPercent);
        }
    }
}

bool CImageObj::GetProperty(const QString& strName, CKVValue& value, bool bFlag)
{
    const CBitsJPEG* pBits = m_bitmap.Get();
    if (strName == u"isImage")
    {
        value = true;
    }
    else if (strName == u"filename")
    {
        value = GetFileName();
    }
    else if (strName == u"quality")
    {
        value = pBits ? pBits->GetQuality() : 0;
    }
    else if (strName == u"width" || strName == u"height")
    {
        // The exported size: the export data is built when it is not cached.
        const SBitsExportData* pData = pBits ? &m_bitmap->BuildExportData() : nullptr;
        value = pData ? (strName == u"width" ? pData->nWidth : pData->nHeight) : 0;
    }
    else if (strName == u"originalWidth" || strName == u"widthOriginal")
    {
        value = pBits ? pBits->GetWidth() : 0;
    }
    else if (strName == u"originalHeight" || strName == u"heightOriginal")
    {
        value = pBits ? pBits->GetHeight() : 0;
    }
    else if (strName == u"cropToAspectRatio")
    {
        value = CKVValue(CropMethod());
        if (CMovieDocument* pDoc = GetDocObj())
        {
            pDoc->UpdatePanels();
            pDoc->SetModified(true);
        }
    }
    else
    {
        return CContentObj::GetProperty(strName, value, bFlag);
    }
    return true;
}

// ---- Preview ----

QRect CImageObj::FitToAspect(const QRect& rc, int nWidth, int nHeight)
{
    QRect out = rc;
    if (nWidth <= 0 || nHeight <= 0)
    {
        return out;
    }
    if (nHeight < nWidth)
    {
        const int nNewHeight = int(int64_t(rc.width()) * nHeight / nWidth);
        const int nTop = (rc.top() + rc.top() + rc.height()) / 2 - nNewHeight / 2;
        out.setRect(rc.left(), nTop, rc.width(), nNewHeight);
    }
    else
    {
        const int nNewWidth = int(int64_t(rc.height()) * nWidth / nHeight);
        const int nLeft = (rc.left() + rc.left() + rc.width()) / 2 - nNewWidth / 2;
        out.setRect(nLeft, rc.top(), nNewWidth, rc.height());
    }
    return out;
}

int CImageObj::DrawIcon2(QPainter& painter, const QRect& rc, int /*nFlags*/)
{
    if (!m_bitmap || m_bitmap->GetWidth() == 0)
    {
        return kTreeImage;
    }
    m_bitmap->DrawProcessed(painter, FitToAspect(rc, m_bitmap->GetWidth(), m_bitmap->GetHeight()), false);
    return kDrewPicture;
}

// ---- Record ----

void CImageObj::Serialize(CArchive& ar)
{
    CContentObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << int32_t(IsArchiveUndoCapture(ar) ? 1 : 0);
        ar.WriteObject(m_bitmap.Get());
        return;
    }
    uint8_t nSchema = 0;
    ar >> nSchema;
    CheckSchemaVersion(ar, nSchema, kSchema);
    LoadRecord(ar, nSchema);
    if (m_bitmap)
    {
        CMovieDocument* pDoc = GetDocObjFromArchive(ar);
        Attach(m_bitmap);
        m_bitmap->SetDocObj(pDoc ? pDoc : GetDocObj());
        // Writing the stored name back also drops export data cached while loading.
        m_bitmap->SetSourceName(GetFileName());
    }
}

// Each older schema in one place, oldest last.
void CImageObj::LoadRecord(CArchive& ar, int nSchema)
{
    if (nSchema >= 6)
    {
        ReadLong(ar); // whether an undo state wrote the record; nothing depends on it
        m_bitmap.Attach(ar.ReadObjectOf<CBitsJPEG>());
        return;
    }
    if (nSchema == 0)
    {
        return;
    }
    // Schemas 1 to 5 kept the item's name in the image record.
    SetName(ar.ReadString());
    if (nSchema >= 4)
    {
        m_bitmap.Attach(ar.ReadObjectOf<CBitsJPEG>());
    }
    else if (nSchema == 3)
    {
        // The bitmap's own record inline, not as an object.
        CreateBitmap();
        m_bitmap->Serialize(ar);
        m_bitmap->DropExportData();
    }
    else
    {
        CreateBitmap();
        ReadRawPixelBlock(ar, nSchema);
    }
}

// Schemas 1 and 2: width, height, bytes per pixel, one unused value, a palette for 1 byte per pixel,
// the pixels, and for schema 2 one more unused value.
void CImageObj::ReadRawPixelBlock(CArchive& ar, int nSchema)
{
    const int32_t nWidth = ReadLong(ar), nHeight = ReadLong(ar), nBytesPerPixel = ReadLong(ar);
    ReadLong(ar);
    int32_t nEntries = 0, nEntrySize = 0;
    if (nBytesPerPixel == 1)
    {
        nEntries = ReadLong(ar);
        nEntrySize = ReadLong(ar);
    }
    // The counts come from the file: they must fit in what remains before anything is allocated.
    auto refuse = [&]
    {
        throw CArchiveException(CArchiveException::badIndex,
                                QStringLiteral("image of %1 x %2 pixels").arg(nWidth).arg(nHeight));
    };
    if (nWidth < 0 || nHeight < 0 || nBytesPerPixel < 0 || nEntries < 0 || nEntrySize < 0)
    {
        refuse();
    }
    const uint64_t nPalette = uint64_t(nEntries) * uint64_t(nEntrySize);
    if (nPalette > ar.GetRemaining())
    {
        refuse();
    }
    std::vector<uint8_t> aPalette(nPalette);
    ar.ReadExact(aPalette.data(), aPalette.size());
    const uint64_t nPixels = uint64_t(nWidth) * uint64_t(nHeight) * uint64_t(nBytesPerPixel);
    if (nBytesPerPixel > 4 || nPixels > ar.GetRemaining())
    {
        refuse();
    }
    std::vector<uint8_t> aPixels(nPixels);
    ar.ReadExact(aPixels.data(), aPixels.size());
    if (nSchema == 2)
    {
        ReadLong(ar);
    }
    CBitsObj* pImage = m_bitmap->GetPixelsHandle().Get();
    if (nWidth == 0 || nHeight == 0)
    {
        return;
    }
    if (nBytesPerPixel == 4)
    {
        std::vector<uint32_t> aValues(size_t(nWidth) * size_t(nHeight));
        std::memcpy(aValues.data(), aPixels.data(), aPixels.size());
        pImage->Load32Bit(aValues.data(), nWidth, nHeight, false);
    }
    else if (nBytesPerPixel == 3)
    {
        pImage->Load24Bit(aPixels.data(), nWidth, nHeight);
    }
    else if (nBytesPerPixel == 1 && nEntrySize == 4)
    {
        pImage->LoadColorMapped(aPixels.data(), nWidth, nHeight, aPalette.data(), nEntries, false, false);
    }
    else if (nBytesPerPixel == 1 && nEntrySize == 3)
    {
        pImage->LoadColorMappedRgb(aPixels.data(), nWidth, nHeight, aPalette.data(), nEntries, false, false);
    }
}
