// Device-font text is drawn by the player with the system's fonts: upright, unskewed, at one scale for
// both axes and opaque, whatever its transforms say. The checks here tell the author, when a movie is
// exported and when it opens, which transforms of such a text the player will not show.
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "foundation/SwitchableMessage.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfServices.h"
#include "text/StringIds.h"
#include "text/TextObj.h"

namespace
{
// Angles, and scales from 1, closer than this count as none.
constexpr double kTolerance = 1e-10;

double AngleOf(double x, double y)
{
    return std::atan2(y, x) * 180.0 / std::numbers::pi;
}

// Into (-180, 180].
double Turned(double dDegrees)
{
    double d = std::fmod(dDegrees, 360.0);
    if (d > 180.0)
    {
        d -= 360.0;
    }
    else if (d <= -180.0)
    {
        d += 360.0;
    }
    return d;
}

// What a matrix does to the x and y axes: the rotation of the x axis, the skew (the angle between the
// axes less 90 degrees), and the scale of each axis. A mirrored matrix gets a negative scale on the
// axis whose flip leaves the smaller rotation.
struct SAxisChange
{
    double dRotation = 0;
    double dSkew = 0;
    double dScaleX = 1;
    double dScaleY = 1;
};

SAxisChange AxisChangeOf(double ax, double ay, double bx, double by, double dScaleX, double dScaleY)
{
    SAxisChange change;
    change.dRotation = Turned(AngleOf(ax, ay));
    change.dSkew = Turned(AngleOf(bx, by) - AngleOf(ax, ay) - 90.0);
    change.dScaleX = dScaleX;
    change.dScaleY = dScaleY;
    return change;
}

SAxisChange AxisChangeOf(const CMatrix3& m)
{
    const double ax = m(0, 0), ay = m(0, 1), bx = m(1, 0), by = m(1, 1);
    const double sx = std::hypot(ax, ay), sy = std::hypot(bx, by);
    if (ax * by - ay * bx >= 0)
    {
        return AxisChangeOf(ax, ay, bx, by, sx, sy);
    }
    const SAxisChange flippedY = AxisChangeOf(ax, ay, -bx, -by, sx, -sy);
    const SAxisChange flippedX = AxisChangeOf(-ax, -ay, bx, by, -sx, sy);
    return std::fabs(flippedX.dRotation) < std::fabs(flippedY.dRotation) ? flippedX : flippedY;
}

QByteArray Utf8Format(unsigned nId)
{
    return LoadResString(nId).toUtf8();
}

// The line for the first matrix that rotates, skews or stretches; empty when none does.
QString MatrixWarning(const QByteArray& name, const std::vector<CMatrix3>& aMatrices)
{
    for (const CMatrix3& m : aMatrices)
    {
        const SAxisChange c = AxisChangeOf(m);
        const bool bRotated = std::fabs(c.dRotation) > kTolerance;
        const bool bSkewed = std::fabs(c.dSkew) > kTolerance;
        if (bRotated && bSkewed)
        {
            return QString::asprintf(Utf8Format(IDS_DEVICE_FONT_ROTATED_SKEWED).constData(), name.constData(),
                                     c.dRotation, c.dSkew);
        }
        if (bRotated)
        {
            return QString::asprintf(Utf8Format(IDS_DEVICE_FONT_ROTATED).constData(), name.constData(),
                                     c.dRotation);
        }
        if (bSkewed)
        {
            return QString::asprintf(Utf8Format(IDS_DEVICE_FONT_SKEWED).constData(), name.constData(),
                                     c.dSkew);
        }
        if (std::fabs(c.dScaleX - 1.0) > kTolerance || std::fabs(c.dScaleY - 1.0) > kTolerance)
        {
            return QString::asprintf(Utf8Format(IDS_DEVICE_FONT_STRETCHED).constData(), name.constData(),
                                     c.dScaleX * 100.0, c.dScaleY * 100.0);
        }
    }
    return QString();
}
} // namespace

QString CTextObj::DeviceFontWarnings(const CMatrix3* pMatrix, const CColorTransform* pColor)
{
    if (!UsesDeviceFonts() || !IsSwitchableMessageOn(IDS_DEVICE_FONT_TRANSFORM_TITLE))
    {
        return QString();
    }
    std::vector<CMatrix3> aMatrices{pMatrix ? *pMatrix : GetLocalMatrix()};
    bool bTinted = !(pColor ? *pColor : GetColorTransform()).IsIdentity();
    // A placement already holds the containers flattened into it, up to the enclosing clip.
    bool bWithinPlacement = pMatrix != nullptr;
    for (CBrivoObj* p = GetParent(); p; p = p->GetParent())
    {
        if (bWithinPlacement && !p->IsSprite())
        {
            continue;
        }
        bWithinPlacement = false;
        if (auto* pContainer = dynamic_cast<CSimpleSymbolObj*>(p))
        {
            aMatrices.push_back(pContainer->GetLocalMatrix());
            bTinted = bTinted || !pContainer->GetColorTransform().IsIdentity();
        }
    }
    const QByteArray name = GetTargetPath().toUtf8();
    QStringList aLines;
    const QString strMatrix = MatrixWarning(name, aMatrices);
    if (!strMatrix.isEmpty())
    {
        aLines.push_back(strMatrix);
    }
    if (bTinted)
    {
        aLines.push_back(QString::asprintf(Utf8Format(IDS_DEVICE_FONT_ALPHA).constData(), name.constData()));
    }
    return aLines.join(u'\n');
}

void CTextObj::Place(CSwf* pSwf, int nCharacterId, const CMatrix3* pMatrix, const CColorTransform* pColor,
                     int nDepth, bool bMove)
{
    if (pSwf && pSwf->GetMode() == 0 && UsesDeviceFonts())
    {
        // A move may leave out the terms that did not change; the placement written holds them all.
        CPlaceInfo& info = PlaceInfo();
        const QString strWarning = DeviceFontWarnings(&info.m_aMatrix[CPlaceInfo::PAIR_WRITTEN],
                                                      &info.m_aColorTransform[CPlaceInfo::PAIR_WRITTEN]);
        if (!strWarning.isEmpty() && GetSwfServices().pfnReportScriptMessage)
        {
            GetSwfServices().pfnReportScriptMessage(strWarning);
        }
    }
    CSymbolObj::Place(pSwf, nCharacterId, pMatrix, pColor, nDepth, bMove);
}

void CTextObj::CheckDeviceFontTexts(CBrivoObj* pRoot)
{
    if (!pRoot)
    {
        return;
    }
    if (auto* pText = dynamic_cast<CTextObj*>(pRoot))
    {
        const QString strWarning = pText->DeviceFontWarnings(nullptr, nullptr);
        if (!strWarning.isEmpty())
        {
            BzSwitchableMessageBox(IDS_DEVICE_FONT_TRANSFORM_TITLE, strWarning, MB_OK | MB_ICONWARNING);
        }
    }
    const CObjectList& children = pRoot->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos != nullptr;)
    {
        CheckDeviceFontTexts(children.GetNext(pos));
    }
}
