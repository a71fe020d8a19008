// The docked panel base: which user actions apply, the apply-in-progress flag, the reload by the frame.
#include <stdexcept>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "panels/base/ui/ApplyTriggers.h"

using namespace bztest_panels;

namespace
{
// A panel that counts its applies and reloads.
class CCountingPanel : public CTextPropPage
{
public:
    void OnInitDialog() override
    {
        auto* pLayout = new QVBoxLayout(GetDialog());
        m_pEdit = new QLineEdit(GetDialog());
        m_pMultiLine = new QPlainTextEdit(GetDialog());
        m_pButton = new QPushButton(QStringLiteral("Go"), GetDialog());
        m_pOwnButton = new QPushButton(QStringLiteral("Own"), GetDialog());
        CApplyTriggers::SetOwnHandler(m_pOwnButton);
        for (QWidget* p : {static_cast<QWidget*>(m_pEdit), static_cast<QWidget*>(m_pMultiLine),
                           static_cast<QWidget*>(m_pButton), static_cast<QWidget*>(m_pOwnButton)})
        {
            pLayout->addWidget(p);
        }
    }
    void ApplyToSelection() override
    {
        ++m_nApplies;
        if (m_fnDuringApply)
        {
            m_fnDuringApply();
        }
    }
    void UpdateFromSelection() override
    {
        CReloadGuard guard(this);
        if (!guard.Entered())
        {
            return;
        }
        ++m_nReloads;
        if (m_fnDuringReload)
        {
            m_fnDuringReload();
        }
    }
    bool UpdatesWhileDragging() const override { return m_bLive; }

    QLineEdit* m_pEdit = nullptr;
    QPlainTextEdit* m_pMultiLine = nullptr;
    QPushButton* m_pButton = nullptr;
    QPushButton* m_pOwnButton = nullptr;
    int m_nApplies = 0;
    int m_nReloads = 0;
    bool m_bLive = false;
    std::function<void()> m_fnDuringApply;
    std::function<void()> m_fnDuringReload;
};

struct SPanelFixture
{
    SPanelMovie movie;
    CCountingPanel panel;
    SPanelFixture()
    {
        panel.InitPanel();
        panel.setFloating(true);
        panel.show();
        panel.m_nApplies = panel.m_nReloads = 0;
    }
};

void SendFocusOut(QWidget* p, Qt::FocusReason reason)
{
    QFocusEvent e(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(p, &e);
}
} // namespace

TEST(CTextPropPage, EnterAppliesOnlyWithoutModifiersAndNotInAMultiLineEdit)
{
    struct SCase
    {
        const char* pszName;
        bool bMultiLine;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int nApplies;
    };
    const SCase aCases[] = {
        {"Return in a line edit", false, Qt::Key_Return, Qt::NoModifier, 1},
        {"keypad Enter", false, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Shift+Return", false, Qt::Key_Return, Qt::ShiftModifier, 0},
        {"Control+Return", false, Qt::Key_Return, Qt::ControlModifier, 0},
        {"Alt+Return", false, Qt::Key_Return, Qt::AltModifier, 0},
        {"Return in a multi-line edit", true, Qt::Key_Return, Qt::NoModifier, 0},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SPanelFixture f;
        QWidget* pTarget = c.bMultiLine ? static_cast<QWidget*>(f.panel.m_pMultiLine) : f.panel.m_pEdit;
        QTest::keyClick(pTarget, c.key, c.mods);
        EXPECT_EQ(f.panel.m_nApplies, c.nApplies);
        EXPECT_EQ(f.panel.m_nReloads, c.nApplies);
        if (c.bMultiLine)
        {
            EXPECT_EQ(f.panel.m_pMultiLine->toPlainText(), QStringLiteral("\n")); // the line break went in
        }
    }
}

TEST(CTextPropPage, LeavingAnEditAppliesOnceButOpeningADropDownDoesNot)
{
    SPanelFixture f;
    SendFocusOut(f.panel.m_pEdit, Qt::TabFocusReason);
    EXPECT_EQ(f.panel.m_nApplies, 1);
    EXPECT_EQ(f.panel.m_nReloads, 1);
    SendFocusOut(f.panel.m_pEdit, Qt::PopupFocusReason);
    EXPECT_EQ(f.panel.m_nApplies, 1);
    // A multi-line edit applies when it is left as well.
    SendFocusOut(f.panel.m_pMultiLine, Qt::MouseFocusReason);
    EXPECT_EQ(f.panel.m_nApplies, 2);
}

// A floating panel's window losing the activation means the user went on to the main window (a click
// on the stage that selects another object): a field typed in is applied first. A docked panel's field
// keeps its edit when a dialog or another program comes up, and a multi-line edit keeps it in both.
TEST(CTextPropPage, AFloatingPanelsFieldAppliesWhenItsWindowIsLeft)
{
    for (const bool bDocked : {false, true})
    {
        SCOPED_TRACE(bDocked ? "docked" : "floating");
        QMainWindow main;
        SPanelFixture f;
        if (bDocked)
        {
            main.addDockWidget(Qt::LeftDockWidgetArea, &f.panel);
            f.panel.setFloating(false);
            ASSERT_FALSE(f.panel.IsFloatingWindow());
        }
        SendFocusOut(f.panel.m_pEdit, Qt::ActiveWindowFocusReason);
        EXPECT_EQ(f.panel.m_nApplies, bDocked ? 0 : 1);
        SendFocusOut(f.panel.m_pMultiLine, Qt::ActiveWindowFocusReason);
        EXPECT_EQ(f.panel.m_nApplies, bDocked ? 0 : 1);
    }
}

TEST(CTextPropPage, AButtonClickAppliesUnlessThePanelHandlesTheButtonItself)
{
    SPanelFixture f;
    QTest::mouseClick(f.panel.m_pButton, Qt::LeftButton);
    EXPECT_EQ(f.panel.m_nApplies, 1);
    QTest::mouseClick(f.panel.m_pOwnButton, Qt::LeftButton);
    EXPECT_EQ(f.panel.m_nApplies, 1);
}

TEST(CTextPropPage, AnApplyWhileAnotherRunsDoesNothingAndTheFlagIsRestored)
{
    SPanelFixture f;
    CCountingPanel other;
    other.InitPanel();
    // The first apply's own side effects (a focus change, another panel's apply) are ignored.
    f.panel.m_fnDuringApply = [&]
    {
        EXPECT_TRUE(CApplyInProgressScope::IsApplyInProgress(f.movie.pDoc));
        SendFocusOut(f.panel.m_pEdit, Qt::OtherFocusReason);
        other.SendApplyMessage();
    };
    f.panel.SendApplyMessage();
    EXPECT_EQ(f.panel.m_nApplies, 1);
    EXPECT_EQ(other.m_nApplies, 0);
    EXPECT_FALSE(CApplyInProgressScope::IsApplyInProgress(f.movie.pDoc));
    // An apply that fails leaves the flag as it found it.
    f.panel.m_fnDuringApply = [] { throw std::runtime_error("failed"); };
    EXPECT_THROW(f.panel.ApplyAndRefresh(), std::runtime_error);
    EXPECT_FALSE(CApplyInProgressScope::IsApplyInProgress(f.movie.pDoc));
    f.panel.m_fnDuringApply = nullptr;
    other.SendApplyMessage();
    EXPECT_EQ(other.m_nApplies, 1);
}

TEST(CTextPropPage, WithoutAMovieNothingAppliesAndThePanelIsNotApplicable)
{
    SPanelFixture f;
    CXGetDocument::SetActiveDocumentSource(nullptr);
    EXPECT_FALSE(f.panel.IsApplicable());
    QTest::keyClick(f.panel.m_pEdit, Qt::Key_Return);
    EXPECT_EQ(f.panel.m_nApplies, 0);
    f.panel.UpdateEnabledState();
    EXPECT_FALSE(f.panel.m_pEdit->isEnabled());
    CXGetDocument::SetActiveDocumentSource([&f] { return &f.movie.app; });
    EXPECT_TRUE(f.panel.IsApplicable());
}

TEST(UpdatePanels, ASelectionChangeReloadsTheShownPanelsOnce)
{
    SPanelFixture f;
    CCountingPanel hidden;
    hidden.InitPanel();
    CSymbolObj* a = f.movie.AddRectangle(QStringLiteral("a"));
    CSymbolObj* b = f.movie.AddRectangle(QStringLiteral("b"));
    f.movie.Select({a});
    EXPECT_EQ(f.panel.m_nReloads, 1);
    EXPECT_EQ(hidden.m_nReloads, 0); // reloads when it is shown
    // Nested batches reload once, at the end of the outermost.
    {
        CDocUpdateScope outer(f.movie.pDoc);
        f.movie.Select({b});
        EXPECT_EQ(f.panel.m_nReloads, 1);
    }
    EXPECT_EQ(f.panel.m_nReloads, 2);
    // A batch that changes nothing reloads nothing.
    {
        CDocUpdateScope scope(f.movie.pDoc);
    }
    EXPECT_EQ(f.panel.m_nReloads, 2);
    hidden.setFloating(true);
    hidden.show();
    EXPECT_EQ(hidden.m_nReloads, 1);
}

TEST(UpdatePanels, ALiveDragReloadsOnlyThePanelsThatFollowIt)
{
    SPanelFixture f;
    CCountingPanel live;
    live.m_bLive = true;
    live.InitPanel();
    live.setFloating(true);
    live.show();
    live.m_nReloads = 0;
    UpdatePanels(true);
    EXPECT_EQ(f.panel.m_nReloads, 0);
    EXPECT_EQ(live.m_nReloads, 1);
    UpdatePanels(false);
    EXPECT_EQ(f.panel.m_nReloads, 1);
    EXPECT_EQ(live.m_nReloads, 2);
    // A reload that asks for another reload does not recurse.
    f.panel.m_fnDuringReload = [] { UpdatePanels(false); };
    UpdatePanels(false);
    EXPECT_EQ(f.panel.m_nReloads, 2);
    EXPECT_EQ(live.m_nReloads, 3);
}

TEST(CTextPropPageBase, CollectsTheSelectedSymbolsInSelectionOrder)
{
    SPanelFixture f;
    CSymbolObj* a = f.movie.AddRectangle(QStringLiteral("a"));
    CSymbolObj* b = f.movie.AddRectangle(QStringLiteral("b"));
    CSymbolObj* c = f.movie.AddRectangle(QStringLiteral("c"));
    f.movie.Select({a, c, b});
    std::vector<CBrivoObj*> aSelected;
    bool bFromDocument = false;
    f.panel.CollectSelectedSymbols(aSelected, false, bFromDocument);
    EXPECT_TRUE(bFromDocument);
    ASSERT_EQ(aSelected.size(), 3u);
    // The current symbol is the head of the selection list: the last one selected.
    EXPECT_EQ(f.panel.GetCurrentSymbol(), aSelected.front());
    EXPECT_EQ(f.panel.GetCurrentScene(), f.movie.pScene);
    EXPECT_EQ(f.panel.GetOptionsTool(), nullptr);
}

TEST(CTextPropPage, FindsAPanelByItsExactClassName)
{
    SPanelFixture f;
    EXPECT_EQ(CTextPropPage::FindPanelByClassName(QStringLiteral("CTextPropPage")), &f.panel);
    EXPECT_EQ(CTextPropPage::FindPanelByClassName(QStringLiteral("CTextProp")), nullptr);
}
