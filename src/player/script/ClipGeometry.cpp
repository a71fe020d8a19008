// The movie clip methods that measure and map: hitTest, getBounds, localToGlobal and globalToLocal.
// Lengths are twips inside the player and pixels (twips / 20) in scripts.
#include <cstdio>

#include <strings.h>

#include "foundation/Numeric.h"
#include "player/core/Player.h"
#include "player/script/ActionDispatch.h"
#include "player/script/ObjectInstance.h"
#include "player/script/ScriptMessages.h"
#include "player/stream/Clip.h"

namespace
{
bool NameIs(const std::string& s, const char* p)
{
    return strcasecmp(s.c_str(), p) == 0;
}

std::string PixelText(double dTwips)
{
    char aText[32];
    std::snprintf(aText, sizeof aText, "%.10g", dTwips / 20.0);
    return aText;
}

// The object's placements up to the root, then the stage's camera: its coordinates on the device.
SMatrix DeviceMatrix(const SDisplayObject* o, const SDisplayList& display)
{
    return SMatrix::Concat(o->GlobalMatrix(), display.m_camera.m_mat);
}
} // namespace

bool CActionDispatch::ClipGeometryMethod(SCall& call)
{
    SClip* pClip = call.pCallClip;
    SDisplayObject* o = pClip->m_pObject;
    const int nArgs = int(call.aArgs.size());
    const std::string& name = call.strName;
    if (!o || m_nVersion < 5)
    {
        return false;
    }
    // The display object a type-0 argument names: an object of the display list, or a path from the
    // call clip. Reported when there is none.
    auto otherObject = [&](const SValue& a) -> SDisplayObject*
    {
        SDisplayObject* pFound = nullptr;
        if (a.t == VALUE_STRING)
        {
            SObjectInstance* pOther = SObjectInstance::FromRef(a.s);
            pFound = pOther && pOther->m_pDisplayObject ? pOther->m_pDisplayObject
                                                        : m_player.FindTarget(o, a.s.c_str(), false);
        }
        if (!pFound)
        {
            ReportTargetError(&m_player, pClip, Place(),
                              ValueToDisplayText(a.s, a.t, m_bUtf8, false).c_str());
        }
        return pFound;
    };
    if (NameIs(name, "hitTest") && nArgs >= 1 && nArgs <= 3)
    {
        const SDisplayList& display = m_player.m_display;
        const SRect rcOwn = o->GetBounds(DeviceMatrix(o, display));
        if (nArgs == 1 && call.aArgs[0].t == VALUE_STRING)
        {
            SDisplayObject* pOther = otherObject(call.aArgs[0]);
            if (!pOther)
            {
                call.result = {"0", VALUE_NUMBER};
            }
            else
            {
                const SRect rcOther = pOther->GetBounds(DeviceMatrix(pOther, display));
                call.result = {!rcOwn.IsEmpty() && rcOwn.Overlaps(rcOther) ? "1" : "", VALUE_BOOLEAN};
            }
            return true;
        }
        // A point on the stage, in pixels; a single argument that names no object has no y to read.
        double x = 0, y = 0;
        const bool bRadix = m_nVersion >= 6;
        if (nArgs < 2 || !TextToNumber(call.aArgs[0].s.c_str(), &x, bRadix) ||
            !TextToNumber(call.aArgs[1].s.c_str(), &y, bRadix))
        {
            call.result = {"0", VALUE_NUMBER};
            return true;
        }
        const bool bShape = nArgs == 3 && TextIsTrue(call.aArgs[2].s.c_str());
        const SPoint pt = display.m_camera.m_mat.TransformPoint({RoundToInt(x * 20), RoundToInt(y * 20)});
        bool bHit = false;
        if (bShape)
        {
            // The object's own placement is applied by the search itself.
            STransform parent;
            parent.m_mat = o->m_pParent ? DeviceMatrix(o->m_pParent, display) : display.m_camera.m_mat;
            bHit = o->DrawsAt(parent, pt);
        }
        else
        {
            bHit = !rcOwn.IsEmpty() && rcOwn.Contains(pt);
        }
        call.result = {bHit ? "1" : "", VALUE_BOOLEAN};
        return true;
    }
    if (NameIs(name, "getBounds"))
    {
        SDisplayObject* pSpace = o;
        if (nArgs >= 1)
        {
            pSpace = otherObject(call.aArgs[0]);
            if (!pSpace)
            {
                call.result = {"0", VALUE_NUMBER};
                return true;
            }
        }
        SRect rc = o->GetBounds(SMatrix());
        if (!rc.IsEmpty() && pSpace != o)
        {
            rc = SMatrix::Concat(o->GlobalMatrix(), pSpace->GlobalMatrix().Inverted()).TransformRect(rc);
        }
        auto* pNew = new SObjectInstance;
        pNew->SetHomeClip(m_list.pClip ? m_list.pClip : Target());
        auto member = [&](const char* pKey, int32_t v)
        {
            const std::string s = PixelText(rc.IsEmpty() ? 134217727 : v);
            pNew->SetMember(QString::fromLatin1(pKey), QString::fromLatin1(s.c_str()), VALUE_NUMBER);
        };
        member("xMin", rc.xmin);
        member("xMax", rc.xmax);
        member("yMin", rc.ymin);
        member("yMax", rc.ymax);
        call.result = {SObjectInstance::MakeRef(pNew), VALUE_STRING};
        return true;
    }
    const bool bToGlobal = NameIs(name, "localToGlobal");
    if ((bToGlobal || NameIs(name, "globalToLocal")) && nArgs == 1 && call.aArgs[0].t == VALUE_STRING)
    {
        call.result = {"0", VALUE_NUMBER};
        SObjectInstance* pPoint = SObjectInstance::FromRef(call.aArgs[0].s);
        std::string strX, strY;
        int nTypeX = 0, nTypeY = 0;
        double x = 0, y = 0;
        const bool bRadix = m_nVersion >= 6;
        if (!pPoint || !pPoint->GetMemberByNarrowName("x", m_bUtf8, &strX, &nTypeX) ||
            !pPoint->GetMemberByNarrowName("y", m_bUtf8, &strY, &nTypeY) ||
            !TextToNumber(strX.c_str(), &x, bRadix) || !TextToNumber(strY.c_str(), &y, bRadix))
        {
            return true;
        }
        const SPoint p{RoundToInt(x * 20), RoundToInt(y * 20)};
        const SPoint q = bToGlobal ? o->LocalToGlobal(p) : o->GlobalToLocal(p);
        pPoint->SetMemberByNarrowNames("x", PixelText(q.x).c_str(), m_bUtf8, nTypeX);
        pPoint->SetMemberByNarrowNames("y", PixelText(q.y).c_str(), m_bUtf8, nTypeY);
        return true;
    }
    return false;
}
