// The hosted page base: its own apply cycle, the prototype's state, stand-alone and modal use.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "PageHostTestSupport.h"
#include "PanelTestSupport.h"
#include "panels/base/ui/ColourQuestion.h"

using namespace bztest_panels;

namespace
{
// A page with one value, counting its applies and loads.
class CValuePage : public CSubDlg
{
public:
    explicit CValuePage(bool bStandalone = false)
        : m_bStandalone(bStandalone)
    {
    }
    CSubDlg* CreateSameClass() const override { return new CValuePage(m_bStandalone); }
    bool IsStandalone() const override { return m_bStandalone; }
    bool OnInitDialog() override
    {
        if (!m_pEdit)
        {
            auto* pLayout = new QVBoxLayout(this);
            m_pEdit = new QLineEdit(this);
            m_pNotes = new QPlainTextEdit(this);
            pLayout->addWidget(m_pEdit);
            pLayout->addWidget(m_pNotes);
        }
        return CSubDlg::OnInitDialog();
    }
    void DoDataExchange(bool bSave) override
    {
        CSubDlg::DoDataExchange(bSave);
        if (!m_pEdit)
        {
            return;
        }
        if (bSave)
        {
            m_strValue = m_pEdit->text();
        }
        else
        {
            m_pEdit->setText(m_strValue);
        }
    }
    void LoadFromObject() override
    {
        ++m_nLoads;
        CSubDlg::LoadFromObject();
    }
    bool Apply(bool bUndo) override
    {
        const bool bSame = CSubDlg::Apply(bUndo);
        ++m_nApplies;
        m_bLastApplyWrote = bSame;
        return bSame;
    }
    void CopyFrom(const CSubDlg* pOther) override
    {
        m_strValue = static_cast<const CValuePage*>(pOther)->m_strValue;
    }

    bool m_bStandalone;
    QLineEdit* m_pEdit = nullptr;
    QPlainTextEdit* m_pNotes = nullptr;
    QString m_strValue;
    int m_nApplies = 0;
    int m_nLoads = 0;
    bool m_bLastApplyWrote = false;
};
} // namespace

TEST(CSubDlg, EnterAppliesAndReloadsThePageOnly)
{
    SPanelMovie movie;
    CPageHostPanel panel;
    CValuePage prototype;
    auto* pPage = static_cast<CValuePage*>(panel.ShowPage(&prototype));
    pPage->m_nLoads = 0;
    QTest::keyClick(pPage->m_pEdit, Qt::Key_Return);
    EXPECT_EQ(pPage->m_nApplies, 1);
    EXPECT_EQ(pPage->m_nLoads, 1);
    EXPECT_EQ(panel.m_nApplies, 0);
    // A multi-line edit takes the line break.
    QTest::keyClick(pPage->m_pNotes, Qt::Key_Return);
    EXPECT_EQ(pPage->m_nApplies, 1);
    EXPECT_EQ(pPage->m_pNotes->toPlainText(), QStringLiteral("\n"));
}

TEST(CSubDlg, APageWritesNothingWhenItsObjectChangedSinceTheLoad)
{
    SPanelMovie movie;
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"));
    CSymbolObj* b = movie.AddRectangle(QStringLiteral("b"));
    movie.Select({a});
    CPageHostPanel panel;
    CValuePage prototype;
    auto* pPage = static_cast<CValuePage*>(panel.ShowPage(&prototype));
    EXPECT_EQ(pPage->GetLoadedObject(), a);
    EXPECT_TRUE(pPage->Apply(true));
    movie.pScene->DeselectAll(false);
    movie.pScene->AddToSelection(b, false);
    EXPECT_FALSE(pPage->Apply(true));
}

TEST(CSubDlg, ThePrototypeKeepsThePageStateAcrossSwaps)
{
    SPanelMovie movie;
    CPageHostPanel panel;
    CValuePage prototype;
    prototype.m_strValue = QStringLiteral("kept");
    auto* pPage = static_cast<CValuePage*>(panel.ShowPage(&prototype));
    EXPECT_EQ(pPage->m_pEdit->text(), QStringLiteral("kept"));
    pPage->m_pEdit->setText(QStringLiteral("typed"));
    QTest::keyClick(pPage->m_pEdit, Qt::Key_Return);
    EXPECT_EQ(prototype.m_strValue, QStringLiteral("typed"));
    delete pPage;
    auto* pNext = static_cast<CValuePage*>(panel.ShowPage(&prototype));
    EXPECT_EQ(pNext->m_pEdit->text(), QStringLiteral("typed"));
}

TEST(CSubDlg, AStandalonePageLoadsWhenShownIgnoresTheApplyEventAndAppliesOnOk)
{
    SPanelMovie movie;
    CValuePage page(true);
    page.m_strValue = QStringLiteral("shown");
    page.show();
    EXPECT_EQ(page.m_nLoads, 1);
    EXPECT_EQ(page.m_pEdit->text(), QStringLiteral("shown"));
    page.SendApplyMessage();
    EXPECT_EQ(page.m_nApplies, 0);
    page.accept();
    EXPECT_EQ(page.m_nApplies, 1);
    EXPECT_EQ(page.result(), QDialog::Accepted);
}

TEST(CSubDlg, InAModalHostEnterAndEscapeApplyAndCloseTheHost)
{
    struct SCase
    {
        Qt::Key key;
        int nResult;
    };
    for (const SCase& c :
         {SCase{Qt::Key_Return, QDialog::Accepted}, SCase{Qt::Key_Escape, QDialog::Rejected}})
    {
        SPanelMovie movie;
        CModalPageHost host(movie.pDoc, nullptr, QString());
        CValuePage prototype;
        auto* pPage = static_cast<CValuePage*>(host.ShowPage(&prototype));
        host.show();
        host.setResult(-1);
        QTest::keyClick(pPage->m_pEdit, c.key);
        EXPECT_EQ(pPage->m_nApplies, 1);
        EXPECT_EQ(host.result(), c.nResult);
    }
}

// ---- The colour question ----

TEST(ColourQuestion, AskedFromAColourControlThePickerOpensAtItOtherwiseCentred)
{
    QWidget window;
    window.resize(700, 500);
    QPushButton swatch(&window);
    swatch.setGeometry(20, 30, 60, 20);
    window.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(10, 10));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect rcSwatch(swatch.mapToGlobal(QPoint(0, 0)), swatch.size());
    for (const bool bAtSwatch : {true, false})
    {
        SCOPED_TRACE(bAtSwatch ? "at the swatch" : "centred");
        QRect rc;
        QTimer::singleShot(0, &window,
                           [&rc]
                           {
                               QWidget* pDlg = QApplication::activeModalWidget();
                               ASSERT_NE(pDlg, nullptr);
                               rc = pDlg->frameGeometry();
                               pDlg->close();
                           });
        EXPECT_FALSE(
            colourquestion::Ask(CColor(1, 2, 3, 255), &window, false, bAtSwatch ? &swatch : nullptr));
        EXPECT_EQ(rc.topLeft() == QPoint(rcSwatch.left(), rcSwatch.bottom() + 1), bAtSwatch);
    }
}
