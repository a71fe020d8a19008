#include "media/ExternalObj.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "authoring/runtime/KVValue.h"
#include "foundation/Archive.h"
#include "foundation/ArchiveRead.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "media/StringIds.h"
#include "model/MovieDocument.h"

IMPLEMENT_SERIAL(CExternalObj, CSymbolObj, VERSIONABLE_SCHEMA | CExternalObj::kSchema)

CExternalObj::CExternalObj()
{
    SetDefaults();
}

CExternalObj::CExternalObj(CBrivoObj* pParent)
    : CSymbolObj(pParent)
{
    SetDefaults();
}

CExternalObj::~CExternalObj() = default;

void CExternalObj::SetDefaults()
{
    m_nMediaKind = 0;
    m_strUrl.clear();
    m_nWidth = 160;
    m_nHeight = 120;
    m_bAutoPlay = true;
    m_bAutomaticScript = true;
}

void CExternalObj::Serialize(CArchive& ar)
{
    CSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_nMediaKind << m_strUrl << m_nWidth << m_nHeight << uint8_t(m_bAutoPlay ? 1 : 0)
           << uint8_t(m_bAutomaticScript ? 1 : 0);
        return;
    }
    m_nMediaKind = ReadValue<int32_t>(ar);
    m_strUrl = ar.ReadString();
    m_nWidth = ReadValue<int32_t>(ar);
    m_nHeight = ReadValue<int32_t>(ar);
    m_bAutoPlay = v < 2 || ReadValue<uint8_t>(ar) != 0;
    if (v == 3 || v == 4)
    {
        SetAspectLock(1, ReadValue<int32_t>(ar) != 0);
    }
    m_bAutomaticScript = v < 4 || ReadValue<uint8_t>(ar) != 0;
}

QString CExternalObj::GetDisplayName() const
{
    return GetName().isEmpty() ? LoadResString(IDS_EXTERNAL_MEDIA_KIND) : GetName();
}

bool CExternalObj::HasDisplayArea() const
{
    if (m_nMediaKind >= 3 && m_nMediaKind <= 5)
    {
        return false;
    }
    return !(m_nMediaKind == 0 && m_nWidth == 0 && m_nHeight == 0);
}

CDoubleRect CExternalObj::ComputeBounds(int, bool)
{
    if (!HasDisplayArea())
    {
        return CDoubleRect();
    }
    return CDoubleRect(-10.0 * m_nWidth, -10.0 * m_nHeight, 10.0 * m_nWidth, 10.0 * m_nHeight);
}

CDoublePoint CExternalObj::GetPlacementOffset()
{
    // Inside its wrapper the video is already placed at the box's corner.
    if (m_bWrapped || !HasDisplayArea())
    {
        return CDoublePoint(0, 0);
    }
    return CDoublePoint(10.0 * m_nWidth, 10.0 * m_nHeight);
}

void CExternalObj::SetSize(int nWidth, int nHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // The box is the object's bounds: a cached one would keep the outline, the handles and the
    // placement offset of the old size.
    MarkBoundsStale();
    Invalidate();
}

void CExternalObj::SetUrlRelativeTo(const QString& strUrl, const QString& strFolder)
{
    if (!strFolder.isEmpty() && strUrl.startsWith(strFolder, Qt::CaseInsensitive))
    {
        SetUrl(strUrl.mid(strFolder.size()));
        return;
    }
    SetUrl(strUrl);
}

QString ExportedVideoAddress(const QString& strUrl, const QString& strMovieFolder, const QString& strSwfPath)
{
    // "http://...", "rtmp://...", "file:..." and "C:\\..." or "C:/...": not a path of this machine's tree.
    static const QRegularExpression s_scheme(
        QStringLiteral("^(?:[A-Za-z][A-Za-z0-9+.-]+:|[A-Za-z]:[\\\\/])"));
    if (strUrl.isEmpty() || strSwfPath.isEmpty() || s_scheme.match(strUrl).hasMatch())
    {
        return strUrl;
    }
    const QDir swfFolder(QFileInfo(strSwfPath).absolutePath());
    if (QDir::isAbsolutePath(strUrl))
    {
        const QString strInside = swfFolder.relativeFilePath(QDir::cleanPath(strUrl));
        return strInside.startsWith(QLatin1String("../")) ? strUrl : strInside;
    }
    if (strMovieFolder.isEmpty())
    {
        return strUrl;
    }
    return swfFolder.relativeFilePath(QDir::cleanPath(QDir(strMovieFolder).absoluteFilePath(strUrl)));
}

double CExternalObj::GetDisplayedWidth()
{
    return std::abs(GetLocalMatrix().GetScales().x) * m_nWidth;
}

double CExternalObj::GetDisplayedHeight()
{
    return std::abs(GetLocalMatrix().GetScales().y) * m_nHeight;
}

void CExternalObj::SetDisplayedWidth(double d)
{
    const double dScale = GetLocalMatrix().GetScales().x;
    if (dScale != 0)
    {
        SetSize(RoundToInt(d / std::abs(dScale)), m_nHeight);
    }
}

void CExternalObj::SetDisplayedHeight(double d)
{
    const double dScale = GetLocalMatrix().GetScales().y;
    if (dScale != 0)
    {
        SetSize(m_nWidth, RoundToInt(d / std::abs(dScale)));
    }
}

void CExternalObj::ApplyMatrixChange(const CMatrix3& from, const CMatrix3& to, int, int, int)
{
    const CDoublePoint s0 = from.GetScales(), s1 = to.GetScales();
    if (s0.x == 0 || s0.y == 0)
    {
        return;
    }
    // A collapsed axis has no direction of its own: the frame then keeps the old one.
    const CDoublePoint angles = s1.x == 0 || s1.y == 0 ? from.GetAngles() : to.GetAngles();
    CMatrix3 m = to;
    m.SetScalesAndAngles(s0.x, s0.y, angles.x, angles.y);
    SetMatrix(m);
    SetSize(RoundToInt(m_nWidth * s1.x / s0.x), RoundToInt(m_nHeight * s1.y / s0.y));
}

bool CExternalObj::GetProperty(const QString& strName, CKVValue& value, bool bFlag)
{
    if (strName == u"url")
    {
        value = m_strUrl;
    }
    else if (strName == u"width")
    {
        value = m_nWidth;
    }
    else if (strName == u"height")
    {
        value = m_nHeight;
    }
    else if (strName == u"autoPlay")
    {
        value = m_bAutoPlay;
    }
    else if (strName == u"automaticScript")
    {
        value = m_bAutomaticScript;
    }
    else
    {
        return CSymbolObj::GetProperty(strName, value, bFlag);
    }
    return true;
}

bool CExternalObj::SetProperty(const QString& strName, const CKVValue& value, bool bFlag)
{
    if (strName != u"url" && strName != u"autoPlay" && strName != u"automaticScript")
    {
        return CSymbolObj::SetProperty(strName, value, bFlag);
    }
    CKVValue current;
    if (GetProperty(strName, current, bFlag) && current.LooseEquals(value))
    {
        return true;
    }
    if (strName == u"url")
    {
        SetUrl(value.ToString());
    }
    else if (strName == u"autoPlay")
    {
        m_bAutoPlay = value.ToBoolean();
    }
    else
    {
        m_bAutomaticScript = value.ToBoolean();
    }
    if (CMovieDocument* pDocument = GetDocObj())
    {
        pDocument->UpdatePanels();
        pDocument->SetModified(true);
    }
    return true;
}
