// Which placed objects carry their origin along with their reference point: audio, video and external
// media keep their picture centred on the origin, so moving the reference point moves nothing; a
// picture and a soundtrack follow it as a group does.
#include <memory>

#include <gtest/gtest.h>

#include "AnchorChecks.h"
#include "media/ExternalObj.h"
#include "media/LegacySound.h"
#include "media/MediaStreamObj.h"
#include "media/VideoObj.h"
#include "model/letters/PictureObj.h"

TEST(MediaOrigin, MediaObjectsKeepTheirOriginWhenTheReferencePointMoves)
{
    const struct
    {
        const char* pszName;
        std::unique_ptr<CSymbolObj> pObject;
        bool bFollows;
    } kCases[] = {
        {"video", std::make_unique<CVideoObj>(), false},
        {"audio", std::make_unique<CAudioObj>(), false},
        {"external media", std::make_unique<CExternalObj>(), false},
        {"picture", std::make_unique<CPictureObj>(), true},
        {"soundtrack", std::make_unique<CSoundtrackObj>(), true},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CSymbolObj& obj = *c.pObject;
        EXPECT_EQ(obj.OriginFollowsReference(), c.bFollows);
        CMatrix3 m;
        m.SetTranslation(CDoublePoint(5000, 3000));
        obj.SetMatrix(m);
        obj.SetReferenceAnchor(10, false);
        obj.SetReferencePosition(CDoublePoint(100, -60), false);
        const CDoublePoint t = obj.GetMatrix().GetTranslation();
        if (c.bFollows)
        {
            EXPECT_NE(t, CDoublePoint(5000, 3000));
        }
        else
        {
            EXPECT_EQ(t, CDoublePoint(5000, 3000));
        }
    }

    // The external object's box: every anchor names a point of it and moves nothing.
    CExternalObj external;
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(5000, 3000));
    external.SetMatrix(m);
    bztest::ExpectAnchorsNameBoxPointsAndMoveNothing(external);
}
