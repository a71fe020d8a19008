// What a device-font text tells the author the player will not show of its transforms: the lines of the
// warning for rotation, skew, stretch and alpha, the containers that count, the export log of an
// exported movie, the box shown when a movie opens, and the switch on the Warnings page.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/SwitchableMessage.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfServices.h"
#include "text/TextObj.h"

namespace
{
constexpr unsigned kDeviceFontKey = 6031;

CMatrix3 Linear(double a, double b, double c, double d)
{
    return CMatrix3(a, b, 0, c, d, 0, 0, 0, 1);
}

CMatrix3 Rotated(double dDegrees)
{
    const double r = dDegrees * std::numbers::pi / 180.0;
    return Linear(std::cos(r), std::sin(r), -std::sin(r), std::cos(r));
}

CColorTransform HalfAlpha()
{
    CColorTransform c;
    c.m_nAlphaMul = 128;
    return c;
}

void SwitchOffDeviceFontWarning()
{
    Profile::WriteInt(QStringLiteral("SuppressWarning"), QString::number(kDeviceFontKey), 1);
}

// A scene holding a sprite holding a group holding the text "Title", each placed without a transform.
struct SNestedText
{
    SNestedText()
    {
        m_doc.GetDocObj()->EditSettings().m_nSwfVersion = 6;
        pScene = new CSceneObj;
        pScene->SetNameRaw(QStringLiteral("Scene"));
        m_doc.GetDocObj()->AddChildTail(pScene);
        pSprite = new CSpriteObj(pScene, 0);
        pSprite->SetNameRaw(QStringLiteral("Clip"));
        pScene->AddChildTail(pSprite);
        pGroup = new CSymbolObj(pSprite);
        pSprite->AddChildTail(pGroup);
        pText = new CTextObj(QStringLiteral("Title"), pGroup);
        pText->SetNameRaw(QStringLiteral("Title"));
        pGroup->AddChildTail(pText);
        pText->SetUseDeviceFont(true);
        pText->RefreshLayout();
    }
    CDocObj& Doc() { return *m_doc.GetDocObj(); }
    QString Name() const { return pText->GetTargetPath(); }

    CBrivoDoc m_doc;
    CSceneObj* pScene = nullptr;
    CSpriteObj* pSprite = nullptr;
    CSymbolObj* pGroup = nullptr;
    CTextObj* pText = nullptr;
};

// The lines the export log receives while a movie is written.
class CExportLog
{
public:
    CExportLog()
    {
        m_previous = GetSwfServices();
        SSwfServices services = m_previous;
        services.pfnReportScriptMessage = [](const QString& str) { s_aLines.push_back(str); };
        SetSwfServices(services);
        s_aLines.clear();
    }
    ~CExportLog() { SetSwfServices(m_previous); }
    static std::vector<QString> s_aLines;

private:
    SSwfServices m_previous;
};
std::vector<QString> CExportLog::s_aLines;

QByteArray Export(CDocObj& doc)
{
    SSwfOptions options;
    options.pDocument = &doc;
    options.strOutputPath = QStringLiteral("/nonexistent/movie.swf"); // written in memory only
    CSwf swf(options);
    return swf.GetResult() ? swf.GetFileBytes(false) : QByteArray();
}

// The warnings that can be switched off that were asked for.
class CSwitchableBoxes : public ISwitchableMessages
{
public:
    CSwitchableBoxes()
        : m_pPrevious(SetSwitchableMessages(this))
    {
    }
    ~CSwitchableBoxes() override { SetSwitchableMessages(m_pPrevious); }
    int ShowSwitchableMessage(unsigned nKey, const QString& strText, unsigned nType) override
    {
        m_aAsked.push_back({nKey, strText, nType});
        return IDOK;
    }
    struct SAsked
    {
        unsigned nKey;
        QString strText;
        unsigned nType;
    };
    std::vector<SAsked> m_aAsked;

private:
    ISwitchableMessages* m_pPrevious;
};
} // namespace

// The first transform that the player cannot show gives the line; mirrors are stretches, and a colour
// transform adds its own line.
TEST(TextDeviceFont, EachTransformTheFontCannotShowHasItsLine)
{
    struct SCase
    {
        const char* pszName;
        CMatrix3 text;
        CMatrix3 group;
        CColorTransform color;
        const char* pszExpected; // %1 stands for the text's path
    };
    CMatrix3 skewed;
    skewed.SetScalesAndAngles(1, 1, 0, 100);
    CMatrix3 both;
    both.SetScalesAndAngles(1, 1, 30, 140);
    const SCase aCases[] = {
        {"none", CMatrix3(), CMatrix3(), CColorTransform(), ""},
        {"rotation", Rotated(30), CMatrix3(), CColorTransform(),
         "%1 can't be shown because it is rotated by 30.00°"},
        {"negative rotation", Rotated(-45), CMatrix3(), CColorTransform(),
         "%1 can't be shown because it is rotated by -45.00°"},
        {"skew", skewed, CMatrix3(), CColorTransform(), "%1 can't be shown because it is skewed by 10.00°"},
        {"rotation and skew", both, CMatrix3(), CColorTransform(),
         "%1 can't be shown because it is rotated by 30.00° and skewed by 20.00°"},
        {"stretch", Linear(2, 0, 0, 1), CMatrix3(), CColorTransform(),
         "%1 stretched by (200.00%,100.00%) is shown as uniform scale"},
        {"uniform scale", Linear(1.5, 0, 0, 1.5), CMatrix3(), CColorTransform(),
         "%1 stretched by (150.00%,150.00%) is shown as uniform scale"},
        {"mirrored across", Linear(-1, 0, 0, 1), CMatrix3(), CColorTransform(),
         "%1 stretched by (-100.00%,100.00%) is shown as uniform scale"},
        {"mirrored upside down", Linear(1, 0, 0, -1), CMatrix3(), CColorTransform(),
         "%1 stretched by (100.00%,-100.00%) is shown as uniform scale"},
        {"rotation before stretch", Linear(2, 0, 0, 1).Multiplied(Rotated(90)), CMatrix3(), CColorTransform(),
         "%1 can't be shown because it is rotated by 90.00°"},
        {"alpha", CMatrix3(), CMatrix3(), HalfAlpha(), "%1 with alpha is shown as 100% opaque"},
        {"rotation and alpha", Rotated(30), CMatrix3(), HalfAlpha(),
         "%1 can't be shown because it is rotated by 30.00°\n%1 with alpha is shown as 100% opaque"},
        {"a container's rotation", CMatrix3(), Rotated(15), CColorTransform(),
         "%1 can't be shown because it is rotated by 15.00°"},
        {"the text's own matrix comes first", Linear(1, 0, 0, 3), Rotated(15), CColorTransform(),
         "%1 stretched by (100.00%,300.00%) is shown as uniform scale"},
    };
    const CProfileScope profile;
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SNestedText m;
        m.pText->SetLocalMatrix(c.text);
        m.pText->SetColorTransform(c.color);
        m.pGroup->SetLocalMatrix(c.group);
        EXPECT_EQ(m.pText->DeviceFontWarnings(nullptr, nullptr),
                  QString::fromUtf8(c.pszExpected).replace(QStringLiteral("%1"), m.Name()));
    }
}

// Only text the player draws with its own fonts is told about, and only while the warning is switched
// on: an HTML text or a device-font alias is such text, an embedded-outline text is not.
TEST(TextDeviceFont, OnlyDeviceTextWhileTheWarningIsOn)
{
    const CProfileScope profile;
    SNestedText m;
    m.pText->SetLocalMatrix(Rotated(30));
    EXPECT_FALSE(m.pText->DeviceFontWarnings(nullptr, nullptr).isEmpty());
    m.pText->SetUseDeviceFont(false);
    EXPECT_TRUE(m.pText->DeviceFontWarnings(nullptr, nullptr).isEmpty()) << "embedded outlines rotate";
    m.pText->SetRenderAsHtml(true);
    EXPECT_FALSE(m.pText->DeviceFontWarnings(nullptr, nullptr).isEmpty()) << "HTML text uses device fonts";
    m.pText->SetRenderAsHtml(false);
    m.pText->SetUseDeviceFont(true);
    SwitchOffDeviceFontWarning();
    EXPECT_TRUE(m.pText->DeviceFontWarnings(nullptr, nullptr).isEmpty());
}

// A placement holds the containers flattened into it up to the enclosing clip; the clips above are
// examined with their own transforms.
TEST(TextDeviceFont, APlacementStandsForTheContainersInsideItsClip)
{
    const CProfileScope profile;
    SNestedText m;
    m.pGroup->SetLocalMatrix(Rotated(15));
    const CMatrix3 upright;
    const CColorTransform plain;
    EXPECT_TRUE(m.pText->DeviceFontWarnings(&upright, &plain).isEmpty()) << "the group is in the placement";
    m.pSprite->SetLocalMatrix(Rotated(20));
    EXPECT_EQ(m.pText->DeviceFontWarnings(&upright, &plain),
              m.Name() + QString::fromUtf8(" can't be shown because it is rotated by 20.00°"));
    m.pSprite->SetLocalMatrix(CMatrix3());
    m.pSprite->SetColorTransform(HalfAlpha());
    EXPECT_EQ(m.pText->DeviceFontWarnings(&upright, &plain),
              m.Name() + " with alpha is shown as 100% opaque");
}

// Writing the movie tells the export log about the rotated device-font text, and writes the same
// bytes whether it tells or the warning is switched off.
TEST(TextDeviceFont, TheExportLogIsToldAndTheMovieIsTheSame)
{
    const CProfileScope profile;
    SNestedText m;
    m.pText->SetLocalMatrix(Rotated(30));
    m.pText->SetColorTransform(HalfAlpha());
    const CExportLog log;
    const QByteArray told = Export(m.Doc());
    ASSERT_FALSE(told.isEmpty());
    ASSERT_EQ(CExportLog::s_aLines.size(), 1u);
    EXPECT_EQ(CExportLog::s_aLines[0], m.Name() +
                                           QString::fromUtf8(" can't be shown because it is rotated by "
                                                             "30.00°\n") +
                                           m.Name() + " with alpha is shown as 100% opaque");

    SwitchOffDeviceFontWarning();
    CExportLog::s_aLines.clear();
    const QByteArray silent = Export(m.Doc());
    EXPECT_TRUE(CExportLog::s_aLines.empty());
    EXPECT_EQ(silent, told);
}

// A movie that opens shows the warning of each device-font text, at any depth, in the box that can be
// switched off; switched off, nothing is shown.
TEST(TextDeviceFont, AnOpenedMovieShowsTheWarningInTheBoxThatCanBeSwitchedOff)
{
    const CProfileScope profile;
    SNestedText m;
    m.pText->SetLocalMatrix(Linear(2, 0, 0, 1));
    auto* pUpright = new CTextObj(QStringLiteral("Upright"), m.pScene);
    m.pScene->AddChildTail(pUpright);
    pUpright->SetUseDeviceFont(true);
    {
        CSwitchableBoxes boxes;
        m.m_doc.ResetAfterClose();
        ASSERT_EQ(boxes.m_aAsked.size(), 1u) << "the upright text has nothing to tell";
        EXPECT_EQ(boxes.m_aAsked[0].nKey, kDeviceFontKey);
        EXPECT_EQ(boxes.m_aAsked[0].strText,
                  m.Name() + " stretched by (200.00%,100.00%) is shown as uniform scale");
        EXPECT_EQ(boxes.m_aAsked[0].nType & MB_TYPEMASK, unsigned(MB_OK));
    }
    {
        SwitchOffDeviceFontWarning();
        CSwitchableBoxes boxes;
        m.m_doc.ResetAfterClose();
        EXPECT_TRUE(boxes.m_aAsked.empty());
    }
}
