// Every effect kind's own pages in the Effect panel, driven offscreen on a movie with a rectangle
// and a text: each control the user can reach is set and applied as the user does it, and the
// effect's setting changes in one undo step that Undo takes back.
#include <cmath>
#include <set>
#include <typeindex>

#include "EffectPagesFixture.h"
#include "SyntheticMouse.h"
#include "document/undo/StateList.h"
#include "effects/EffectSettings.h"
#include "effects/RepeatFramesEffect.h"
#include "effects_ui/EffectPageValues.h"
#include "foundation/Color.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/DropdownPickers.h"
#include "ui/framework/menus/MenuButton.h"

namespace
{
// The 3-D kinds have the most settings: a suite of their own runs beside the others.
class EffectPages3dTest : public EffectPagesTest
{
};

// The effect's setting a field shows, as the effect holds it now.
bool ReadSetting(CEffectObj& effect, const char* pszName, double& d)
{
    const EffectSettingTable scripted = GetEffectSettings(effect);
    const EffectSettingTable pageOnly = GetEffectPageSettings(effect);
    const QString strName = QLatin1String(pszName);
    const SEffectSetting* p = FindEffectSetting(scripted, strName);
    p = p ? p : FindEffectSetting(pageOnly, strName);
    if (p)
    {
        d = p->Get();
    }
    return p != nullptr;
}

// The control the user works to give a field a value, and whether the user can reach it now.
QWidget* UserControl(const CEffectSettingsPage& page, const F::SField& f, double dValue)
{
    const int nId = f.nKind == F::FIELD_CHOICE ? f.aButtons[size_t(dValue)] : f.nControlId;
    QWidget* p = FindControl(&page, nId);
    return p && p->isVisibleTo(&page) && p->isEnabled() ? p : nullptr;
}

// Another value of a field than it has: a different number, the other flag, the next choice.
double OtherValue(const F::SField& f, double d)
{
    switch (f.nKind)
    {
    case F::FIELD_FLAG:
        return d != 0 ? 0 : 1;
    case F::FIELD_CHOICE:
        return std::fmod(d + 1, double(f.aButtons.size()));
    case F::FIELD_MENU:
        return std::fmod(d + 1, double(f.aItems.size()));
    case F::FIELD_COLOR:
        return double(uint32_t(d) ^ 0x405060u);
    case F::FIELD_CHAR:
        return d == 'x' ? 'y' : 'x';
    case F::FIELD_NUMBER:
        return d + 7.5;
    case F::FIELD_WHOLE:
        return d + 7;
    }
    return d;
}

// What the user does to give the control that value and let the page apply it.
void Enter(QWidget* pControl, const F::SField& f, double dValue)
{
    const int nId = GetControlId(pControl);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl))
    {
        pEdit->setFocus();
        pEdit->setText(QString::number(dValue, 'g', 15));
        QTest::keyClick(pEdit, Qt::Key_Return);
    }
    else if (auto* pColor = qobject_cast<XColorButton*>(pControl))
    {
        pColor->SetColor(CColor(uint32_t(dValue), 255));
        Q_EMIT pColor->Command(nId, BN_CLICKED);
    }
    else if (auto* pChar = qobject_cast<CCursorCharButton*>(pControl))
    {
        pChar->SetChar(int(dValue));
        Q_EMIT pChar->Command(nId, CBN_SELENDOK);
    }
    else if (auto* pMenu = qobject_cast<CMenuButton*>(pControl); pMenu && f.nKind == F::FIELD_MENU)
    {
        pMenu->SelectByPosition(int(dValue));
        Q_EMIT pMenu->Command(nId, CBN_SELENDOK);
    }
    else
    {
        bztest::ClickOn(pControl, pControl->rect().center());
    }
    QCoreApplication::processEvents();
}

// Every effect kind: the command that adds it, the object it goes on, the pages it shows and how many
// settings the user can reach on a new effect on the pages not walked for a kind before it.
struct SKindCase
{
    const char* pszName;
    int nCommand;
    const char* pszObject;
    QStringList aPages;
    int nReachable;
    // Makes the new effect one whose every setting can change freely.
    void (*pfnPrepare)(CEffectObj&) = nullptr;
};

// A range of frames well before the effect: none of its lengths reaches into the effect itself.
void RepeatEarlyFrames(CEffectObj& e)
{
    e.SetStartFrame(30);
    static_cast<CEffectRepeatFrames&>(e).SetRepeat(0, 2, 1);
}
// Each kind shows its own pages with their titles. On every page each setting the user can reach
// is given another value through its control: the effect takes it in one undo step named after the
// effect, the page shows it again after its reload, and Undo gives the old value back.
void WalkKinds(EffectPagesTest& t, std::initializer_list<SKindCase> aKinds)
{
    // A page that several kinds share (Cascade, Camera, Transforms) edits the same settings of each:
    // it is walked on the first kind that shows it.
    std::set<std::type_index> walked;
    for (const SKindCase& c : aKinds)
    {
        SCOPED_TRACE(c.pszName);
        const QString strObject = QLatin1String(c.pszObject);
        ASSERT_NE(t.AddEffect(strObject, c.nCommand, c.pfnPrepare), nullptr);
        EXPECT_EQ(t.PageTitles(), c.aPages);
        const std::vector<uint8_t> before = bztest::SavedMovieBytes(t.m_doc);
        int nTested = 0;
        for (size_t nPage = 0; nPage < t.Pages().size(); ++nPage)
        {
            auto* pFirst = dynamic_cast<F*>(t.Pages()[nPage]);
            const bool bNew = pFirst && walked.insert(typeid(*pFirst)).second;
            const size_t nFields = bNew ? pFirst->GetFields().size() : 0;
            for (size_t i = 0; i < nFields; ++i)
            {
                // Undo rebuilt the pages: look this one up again.
                auto* pPage = dynamic_cast<F*>(t.Pages()[nPage]);
                ASSERT_NE(pPage, nullptr);
                t.m_pPanel->GetSheet()->SetActivePage(pPage);
                const F::SField f = pPage->GetFields()[i];
                double dOld = 0;
                if (!f.pszSetting || !ReadSetting(*t.FirstEffect(strObject), f.pszSetting, dOld))
                {
                    continue;
                }
                const double dNew = OtherValue(f, dOld);
                QWidget* pControl = UserControl(*pPage, f, dNew);
                if (!pControl)
                {
                    continue;
                }
                SCOPED_TRACE(f.pszSetting);
                const QString strStep =
                    QStringLiteral("Change effect settings for ") + GetEffectLabel(*t.FirstEffect(strObject));
                t.m_doc.GetUndoStore()->Clear();
                Enter(pControl, f, dNew);
                double dNow = 0;
                ASSERT_TRUE(ReadSetting(*t.FirstEffect(strObject), f.pszSetting, dNow));
                EXPECT_NEAR(dNow, dNew, 1e-9);
                EXPECT_EQ(t.Steps(), 1);
                EXPECT_EQ(t.LastStep(), strStep);
                EXPECT_NEAR(pPage->GetFieldValue(f.nControlId), dNew, 1e-9) << "the reload shows it";
                t.m_doc.Undo();
                t.Show(strObject);
                ASSERT_TRUE(ReadSetting(*t.FirstEffect(strObject), f.pszSetting, dNow));
                EXPECT_EQ(dNow, dOld) << "Undo gives the old value back";
                ++nTested;
            }
        }
        EXPECT_EQ(nTested, c.nReachable);
        EXPECT_TRUE(bztest::BytesEqual(before, bztest::SavedMovieBytes(t.m_doc)));
        // The next kind starts on an object without effects.
        t.Object(strObject)->DeleteAllEffects();
    }
}
} // namespace

TEST_F(EffectPagesTest, WholeObjectKindsSetEachReachableSettingInOneUndoStep)
{
    WalkKinds(*this, {{"Fade In", 35008, "R", {"Fade"}, 1},
                      {"Zoom Out", 35047, "R", {"Zoom"}, 1},
                      {"Slide In From Left", 35025, "R", {"Slide"}, 2},
                      {"Blur", 35004, "R", {"Blur"}, 8},
                      {"Repeat Frames", 35018, "R", {"Repeat Frames"}, 3, RepeatEarlyFrames},
                      {"Typewriter", 35043, "T", {"Typewriter"}, 6},
                      // The standard pages of these are their settings; they have none of their own.
                      {"Move", 35045, "R", {"Motion", "Easing"}, 0},
                      {"Place", 35021, "R", {"Start at"}, 0},
                      {"Remove", 35014, "R", {}, 0}});
}

TEST_F(EffectPagesTest, LetterKindsSetEachReachableSettingInOneUndoStep)
{
    WalkKinds(*this, {{"Transform", 35020, "T", {"Transforms", "Cascade"}, 24},
                      {"Alternate", 35003, "T", {"Alternate", "Transforms", "Cascade"}, 9},
                      {"Squeeze", 35040, "T", {"Squeeze", "Transforms", "Cascade"}, 1},
                      {"Snake", 35038, "T", {"Snake", "Transforms", "Cascade"}, 20},
                      {"Wave", 35044, "T", {"Wave", "Cascade"}, 23},
                      {"Revert", 35019, "T", {"Cascade"}, 0}});
}

TEST_F(EffectPages3dTest, ThreeDimensionalKindsSetEachReachableSettingInOneUndoStep)
{
    WalkKinds(*this, {{"3D Spin", 35001, "T", {"3D Spin", "Camera", "Cascade"}, 48},
                      {"3D Wave", 35002, "T", {"3D Wave", "Camera", "Cascade"}, 25},
                      {"Vortex", 35005, "T", {"Vortex", "Camera", "Cascade"}, 22},
                      {"Explode", 35007, "T", {"Explode", "Camera", "Cascade"}, 20}});
}
