// The modal Object form: the page of named objects, Enter and Escape, locked controls, placement.
#include "panels/object/ui/ObjectPageModal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/object/ui/NoSymbolPage.h"
#include "panels/object/ui/ShapePage.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;

TEST(CObjectPageModal, EditsTheNamedObjectAndEnterAppliesAndCloses)
{
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    movie.AddRectangle(QStringLiteral("b"));
    CObjectPageModal form(movie.pDoc, QStringLiteral(" a ; missing"));
    form.show();
    EXPECT_EQ(CObjectPageModal::GetOpenForm(), &form);
    auto* pPage = dynamic_cast<CShapePage*>(form.GetCurrentPage());
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pPage->GetNameEdit()->text(), QStringLiteral("a"));
    pPage->GetNameEdit()->setText(QStringLiteral("apple"));
    form.setResult(-1);
    QTest::keyClick(pPage->GetNameEdit(), Qt::Key_Return);
    EXPECT_EQ(a->GetName(), QStringLiteral("apple"));
    // Named objects are no document selection: the step is the object's own.
    EXPECT_EQ(movie.UndoText(), QStringLiteral("Changes to a"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(CObjectPageModal, EscapeAppliesTooAndClosesWithCancel)
{
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    CObjectPageModal form(movie.pDoc, QStringLiteral("a"));
    form.show();
    auto* pPage = dynamic_cast<CSymbolPage*>(form.GetCurrentPage());
    ASSERT_NE(pPage, nullptr);
    pPage->GetNameEdit()->setText(QStringLiteral("typed"));
    form.setResult(-1);
    QTest::keyClick(pPage->GetNameEdit(), Qt::Key_Escape);
    EXPECT_EQ(a->GetName(), QStringLiteral("typed"));
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(CObjectPageModal, TheCloseButtonAndAClickOutsideApplyWhatWasTyped)
{
    // The form ends without the edit losing the focus first: what was typed is applied all the same.
    const struct
    {
        bool bCloseButton;
        int nResult;
    } cases[] = {{true, QDialog::Accepted}, {false, QDialog::Rejected}};
    for (const auto& c : cases)
    {
        SPanelMovie movie;
        auto* pGroup = new CSymbolObj;
        pGroup->SetNameRaw(QStringLiteral("g"));
        movie.pScene->AddChildTail(pGroup);
        CObjectPageModal form(movie.pDoc, QStringLiteral("g"));
        form.show();
        auto* pPage = form.GetCurrentPage();
        ASSERT_NE(pPage, nullptr);
        pPage->GetNameEdit()->setText(QStringLiteral("typed"));
        form.setResult(-1);
        if (c.bCloseButton)
        {
            auto* pClose = qobject_cast<QPushButton*>(FindControl(&form, IDC_OK));
            ASSERT_NE(pClose, nullptr);
            EXPECT_EQ(pClose->text(), QStringLiteral("Close"));
            pClose->click();
        }
        else
        {
            form.CloseForm(QDialog::Rejected);
        }
        EXPECT_EQ(pGroup->GetName(), QStringLiteral("typed")) << c.bCloseButton;
        EXPECT_EQ(movie.UndoText(), QStringLiteral("Changes to g"));
        EXPECT_EQ(form.result(), c.nResult);
    }
}

TEST(CObjectPageModal, NamesThatFindNothingEditNothingAndALockedTextLeavesOnlyTheName)
{
    SPanelMovie movie;
    {
        CObjectPageModal form(movie.pDoc, QStringLiteral("nothing;"));
        form.show();
        EXPECT_EQ(form.GetCurrentSymbol(), nullptr);
        EXPECT_NE(dynamic_cast<CNoSymbolPage*>(form.GetCurrentPage()), nullptr);
    }
    EXPECT_EQ(CObjectPageModal::GetOpenForm(), nullptr);
    movie.AddRectangle(QStringLiteral("a"));
    CObjectPageModal form(movie.pDoc, QStringLiteral("a"), std::nullopt, QStringLiteral("-all+symbolname"));
    form.show();
    auto* pPage = dynamic_cast<CShapePage*>(form.GetCurrentPage());
    ASSERT_NE(pPage, nullptr);
    EXPECT_TRUE(pPage->GetNameEdit()->isEnabled());
    EXPECT_FALSE(FindControl(pPage, IDC_SHAPE_FILL_COLOR)->isEnabled());
}

TEST(CObjectPageModal, AFormNearAnEdgeStaysInsideTheWorkArea)
{
    const QRect rcWork(0, 0, 1000, 800);
    const QSize sz(300, 200);
    struct SCase
    {
        QPoint pt;
        QPoint expected;
    };
    const SCase aCases[] = {
        {{100, 100}, {100, 100}}, {{900, 100}, {700, 100}}, {{-50, 100}, {0, 100}},
        {{100, 700}, {100, 600}}, {{100, -20}, {100, 0}},
    };
    for (const SCase& c : aCases)
    {
        EXPECT_EQ(CObjectPageModal::KeepInside(c.pt, sz, rcWork), c.expected);
    }
}
