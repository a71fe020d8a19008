// Every command the application document handles by id, run on small movies wherever it is enabled:
// it records one undo step or none; Undo gives back the saved movie of before byte for byte and Redo
// the one of after; a command that records no step leaves the saved movie as it was.
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <vector>

#include "CommandTestSupport.h"
#include "TestSupport.h"
#include "TextCommandSupport.h"
#include "model/EffectObj.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
// Commands not run here: they play the stage, launch the player or a browser, or ask for files to
// import or for a search; they change no movie by themselves, and their own tests drive them
// (PlaybackCommands, TestLaunchCommands, ImportCommands, FindInMovie and FindReplace).
const std::set<int> kDrivenElsewhere = {
    33268, 33270, 33271, 33272, 33273, 33274, 33275, 33276, 33277, 33390, 33566, // playback
    33100, 33101, 33102,                                                         // test launch
    33015, 33041, 57636, 57641,                                                  // find and replace
    33179, 33180, 33181, 33182, 33183, 33184, 33455, 33530, 33532, 33534, 33535, 33537, 33539, // import
};

// Commands that change the movie file without an undo step, as they are meant to: the editing aids of
// the layout (hide, lock, outlines, all button states), expanding or opening a clip for editing, and
// the grid, snap and guide switches.
const std::set<int> kNoStepByDesign = {
    33050, 33054, 33063, // collapse, edit in place, open in layout
    33055, 33058, 33071, 33072, 33075, 33427, 33436, 33437, 33438, 33439, 33440, 33469, 33470, // aids
    33383, 33384, 33385, 33386, 33432, 33433, 33434, 33435, // grid and snap switches
    33165, 33166, 33167, 33441, 33442, 33443,               // guide switches
};

// The undo texts the commands record: a text ending in a blank is followed by a name.
std::map<int, std::vector<QString>> UndoTexts()
{
    std::map<int, std::vector<QString>> m;
    const auto add = [&m](std::initializer_list<int> aIds, std::initializer_list<const char*> aTexts)
    {
        for (int nId : aIds)
        {
            for (const char* psz : aTexts)
            {
                m[nId].push_back(QString::fromLatin1(psz));
            }
        }
    };
    add({33056}, {"Hide all except for "});
    add({33059}, {"Lock all except for "});
    add({33105, 33106, 33107, 33108, 33109, 33110, 33112, 33113, 33114},
        {"Set align point for ", "Set align point within "});
    add({33150, 33151, 33152, 33153, 33154, 33155, 33156, 33157, 33158},
        {"Set rotation point for ", "Set rotation point within "});
    add({33121}, {"Split each into pieces within "});
    add({33122}, {"Group selection as button within "});
    add({33123}, {"Group selection as group within "});
    add({33124}, {"Group selection as shape within "});
    add({33125}, {"Group selection as moveiclip within "});
    add({33126}, {"Group each as button within "});
    add({33128}, {"Split each into shapes within "});
    add({33129}, {"Group each as moveiclip within "});
    add({33130}, {"Ungroup selection within "});
    add({33145}, {"Send forward"});
    add({33146}, {"Send to Front"});
    add({33147}, {"Send Backward"});
    add({33148}, {"Send to Back"});
    for (int nId = 33218; nId <= 33245; ++nId)
    {
        add({nId}, {"Set align within "});
    }
    add({33248, 33249, 33250, 33251, 33252, 33253, 33254, 33256, 33257, 33258},
        {"Rotate ", "Rotate within "});
    add({33255, 33718, 33720}, {"Reset transform for ", "Reset transform within "});
    add({33690, 57635}, {"Delete scene", "Delete within "});
    add({33727}, {"Add motion path to selection of "});
    add({33729, 33730, 33731, 33732, 33733}, {"Shape Operation"});
    add({35016}, {"OnEffectMotionPathSmooth for "});
    add({35015}, {"OnEffectMotionPathSharp for "});
    add({35009}, {"OnEffectMotionPathSymmetrical for "});
    add({35011}, {"OnEffectMotionPathLinear for "});
    add({35012}, {"OnEffectMotionPathQuadratic for "});
    add({35013}, {"OnEffectMotionPathCubic for "});
    return m;
}

bool IsTheText(const QString& strRecorded, const std::vector<QString>& aTexts)
{
    for (const QString& str : aTexts)
    {
        if (str.endsWith(u' ') ? strRecorded.startsWith(str) && strRecorded.size() > str.size()
                               : strRecorded == str)
        {
            return true;
        }
    }
    return false;
}

// The ids the application document knows.
std::vector<int> KnownCommands(CBrivoDoc& app)
{
    std::vector<int> a;
    for (int nId = 1; nId < 65536; ++nId)
    {
        if (app.UpdateMenuCommand(nId).bKnown && !kDrivenElsewhere.count(nId))
        {
            a.push_back(nId);
        }
    }
    return a;
}

// A small movie in one of the states commands act on.
struct SFixture
{
    const char* pszName;
    std::function<void(SCommandMovie&)> fnSetUp;
};

CSymbolObj* AddMovingRectangle(SCommandMovie& m, const QString& strName)
{
    CSymbolObj* p = m.AddRectangle(strName, 0, 0, 1000, 400);
    CEffectObj* e = CreateEffectForCommand(35045, &p->GetEffectList());
    e->SetStartFrame(0);
    e->SetFrameCount(10);
    p->AddEffect(e);
    return p;
}

const SFixture kFixtures[] = {
    {"nothing selected",
     [](SCommandMovie& m)
     {
         m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
         m.Select({});
     }},
    {"one shape selected",
     [](SCommandMovie& m)
     {
         m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
         m.Select({m.AddRectangle(N(u"b"), 2000, 1000, 2600, 1400)});
     }},
    {"two shapes selected",
     [](SCommandMovie& m)
     {
         CSymbolObj* a = m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
         CSymbolObj* b = m.AddRectangle(N(u"b"), 500, 200, 1600, 900);
         m.Select({a, b});
     }},
    {"a movie clip selected",
     [](SCommandMovie& m)
     {
         CSymbolObj* p = m.AddRectangle(N(u"inner"), 0, 0, 1000, 400)->ConvertToSprite(true, true);
         ASSERT_NE(p, nullptr);
         p->SetNameRaw(N(u"clip"));
         m.Select({p});
     }},
    {"a text selected",
     [](SCommandMovie& m)
     {
         m.AddRectangle(N(u"a"), 0, 0, 1000, 400);
         m.Select({AddText(m, N(u"words"), N(u"Two words"))});
     }},
    {"a button selected",
     [](SCommandMovie& m)
     {
         CSymbolObj* p = m.AddRectangle(N(u"face"), 0, 0, 1000, 400)->ConvertToButton(true, true);
         ASSERT_NE(p, nullptr);
         p->SetNameRaw(N(u"button"));
         m.Select({p});
     }},
    {"an effect selected",
     [](SCommandMovie& m)
     {
         CSymbolObj* p = AddMovingRectangle(m, N(u"a"));
         m.Select({p});
         p->GetEffectList().SelectOnly(p->GetEffectAt(p->GetEffectList().GetChildren().GetHeadPosition()),
                                       true);
     }},
};
} // namespace

TEST(EveryMenuCommand, KeepsTheUndoContractWhereverItIsEnabled)
{
    bztest::CRecordingMessageService messages;
    messages.m_nAnswer = 0;
    std::vector<int> aIds;
    {
        SCommandMovie m;
        aIds = KnownCommands(m.app);
    }
    ASSERT_GT(aIds.size(), 100u);
    std::map<int, QStringList> recorded; // id -> the undo texts it recorded, per fixture
    std::set<int> enabled;
    const std::map<int, std::vector<QString>> texts = UndoTexts();
    for (const SFixture& f : kFixtures)
    {
        SCOPED_TRACE(f.pszName);
        std::vector<int> aEnabled;
        {
            SCommandMovie m;
            f.fnSetUp(m);
            for (int nId : aIds)
            {
                if (m.app.UpdateMenuCommand(nId).bEnabled)
                {
                    aEnabled.push_back(nId);
                }
            }
        }
        for (int nId : aEnabled)
        {
            SCOPED_TRACE(nId);
            enabled.insert(nId);
            SCommandMovie m;
            f.fnSetUp(m);
            if (nId == 33727)
            {
                // Converting a shape into a motion path shows the effects at the current frame, a view
                // mode that Undo leaves on: here it is on already.
                m.pDoc->EditSettings().m_nPreviewFrame = 1;
            }
            const SCommandRound r = RunCommandRound(m.app, [&] { m.app.RunMenuCommand(nId); });
            if (r.strDescription.isEmpty())
            {
                if (!kNoStepByDesign.count(nId))
                {
                    EXPECT_TRUE(bztest::BytesEqual(r.before, r.after))
                        << "the command changed the movie without an undo step";
                }
                continue;
            }
            recorded[nId].append(QStringLiteral("%1: %2").arg(QLatin1String(f.pszName), r.strDescription));
            if (const auto it = texts.find(nId); it != texts.end())
            {
                EXPECT_TRUE(IsTheText(r.strDescription, it->second)) << r.strDescription.toStdString();
            }
            EXPECT_TRUE(bztest::BytesEqual(r.before, r.undone)) << "after Undo";
            EXPECT_TRUE(bztest::BytesEqual(r.after, r.redone)) << "after Redo";
        }
    }
    // Commands that act only on one kind of object ran on it: the letters of a text, the states of a button.
    for (int nId : {33127, 33072, 33438})
    {
        EXPECT_TRUE(enabled.count(nId)) << nId << " was never enabled";
    }
    // The list for the record of what ran: each id with the steps it recorded.
    if (qEnvironmentVariableIsSet("BZ_LIST_COMMANDS"))
    {
        for (int nId : aIds)
        {
            std::cout << nId << (enabled.count(nId) ? " ran" : " never enabled") << "\t"
                      << recorded[nId].join(QStringLiteral(" | ")).toStdString() << "\n";
        }
    }
}
