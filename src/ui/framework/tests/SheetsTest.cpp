#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/sheets/XPropertySheet.h"

namespace
{
// A page with an edit, a check box and a nested page; its data are refused while the edit is empty.
class CEditPage : public CXPropertyPage
{
public:
    explicit CEditPage(const QString& strTitle = QStringLiteral("&General"))
        : CXPropertyPage(4300)
    {
        SetTitle(strTitle);
        auto* pLayout = new QVBoxLayout(this);
        m_pEdit = new QLineEdit(QStringLiteral("text"), this);
        SetControlId(m_pEdit, 1600);
        m_pCheck = new QCheckBox(QStringLiteral("Loop"), this);
        SetControlId(m_pCheck, 1601);
        m_pNested = new CXPropertyPage(0, this);
        m_pNestedEdit = new QLineEdit(m_pNested);
        SetControlId(m_pNestedEdit, 1602);
        pLayout->addWidget(m_pEdit);
        pLayout->addWidget(m_pCheck);
        pLayout->addWidget(m_pNested);
    }
    bool WantsEnabled() const override { return m_bWantsEnabled; }
    bool DoDataExchange(bool bSave) override
    {
        CXPropertyPage::DoDataExchange(bSave);
        return !bSave || !m_pEdit->text().isEmpty();
    }
    bool OnApply() override
    {
        ++m_nApplied;
        return true;
    }

    bool m_bWantsEnabled = true;
    int m_nApplied = 0;
    QLineEdit* m_pEdit;
    QCheckBox* m_pCheck;
    CXPropertyPage* m_pNested;
    QLineEdit* m_pNestedEdit;
};

class CSoundPage : public CEditPage
{
public:
    CSoundPage()
        : CEditPage(QStringLiteral("&Sound"))
    {
    }
};

class CMixPage : public CEditPage
{
public:
    CMixPage()
        : CEditPage(QStringLiteral("&mixer"))
    {
    }
};

QString PlaceboText(CXPropertySheet& sheet)
{
    const QLabel* pLabel = sheet.GetPlacebo()->findChild<QLabel*>();
    return pLabel ? pLabel->text() : QString();
}
} // namespace

TEST(CXPropertyPage, ThePlaceboTakesItsDefaultTemplateAndSaysNothingToView)
{
    QWidget host;
    CXPropertyPagePlacebo placebo;
    ASSERT_TRUE(placebo.Create(0, &host));
    EXPECT_EQ(placebo.GetTemplateId(), 5901);
    EXPECT_EQ(placebo.parentWidget(), &host);
    EXPECT_TRUE(placebo.IsInitialized());
    EXPECT_EQ(placebo.GetTitle(), QStringLiteral("Property Page"));
    ASSERT_NE(placebo.findChild<QLabel*>(), nullptr);
    EXPECT_EQ(placebo.findChild<QLabel*>()->text(), QStringLiteral("Nothing to view"));
    placebo.setParent(nullptr);
}

TEST(CXPropertyPage, DisablingReachesEveryControlAndNestedPageButNotThePageWindow)
{
    CEditPage page;
    page.show();
    page.SetEnabledState(false);
    EXPECT_TRUE(page.isEnabled());
    EXPECT_FALSE(page.m_pEdit->isEnabled());
    EXPECT_FALSE(page.m_pCheck->isEnabled());
    EXPECT_FALSE(page.m_pNestedEdit->isEnabled());
    EXPECT_FALSE(page.m_pNested->IsEnabledState());
    // A control enabled by the page's own code stays off while the page is disabled.
    page.EnableDlgControl(1601, true);
    EXPECT_FALSE(page.m_pCheck->isEnabled());

    // Every data exchange asks the page again whether it wants to be enabled.
    page.SetEnabledState(true);
    page.m_bWantsEnabled = false;
    page.UpdateData(false);
    EXPECT_FALSE(page.m_pEdit->isEnabled());
    page.m_bWantsEnabled = true;
    page.UpdateData(false);
    EXPECT_TRUE(page.m_pEdit->isEnabled());
    EXPECT_TRUE(page.m_pNestedEdit->isEnabled());
}

TEST(CXPropertySheet, ThePlaceboStandsInWheneverTheSheetHasNoRealPage)
{
    CXPropertySheet sheet(QStringLiteral("Settings"));
    ASSERT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetPage(0), sheet.GetPlacebo());
    EXPECT_FALSE(sheet.HasRealPages());
    EXPECT_EQ(PlaceboText(sheet), QStringLiteral("Nothing to view"));

    sheet.AddPageOfClass<CEditPage>();
    ASSERT_EQ(sheet.GetPageCount(), 1);
    EXPECT_TRUE(sheet.HasRealPages());
    EXPECT_FALSE(sheet.IsPage(sheet.GetPlacebo()));
    EXPECT_EQ(sheet.GetActivePageClass(), std::type_index(typeid(CEditPage)));
    // A second page of a class already present is not made.
    EXPECT_EQ(sheet.CreatePage<CEditPage>(), nullptr);
    sheet.AddPageOfClass<CEditPage>();
    EXPECT_EQ(sheet.GetPageCount(), 1);
    sheet.AddPageOfClass<CSoundPage>();
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_NE(sheet.FindPage(typeid(CSoundPage)), nullptr);

    sheet.RemovePagesOfClass(typeid(CEditPage));
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_FALSE(sheet.HasPageClass(typeid(CEditPage)));
    sheet.RemoveAllPages();
    ASSERT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetActivePage(), sheet.GetPlacebo());
    EXPECT_FALSE(sheet.HasRealPages());
    // A class removed can be added again.
    sheet.AddPageOfClass<CEditPage>();
    EXPECT_TRUE(sheet.HasPageClass(typeid(CEditPage)));
    EXPECT_TRUE(sheet.HasRealPages());
}

TEST(CXPropertySheet, TheCaptionIsTheActivePagesTitle)
{
    CXPropertySheet sheet(QStringLiteral("Settings"));
    sheet.AddPageOfClass<CEditPage>();
    sheet.AddPageOfClass<CSoundPage>();
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("&General"));
    ASSERT_TRUE(sheet.ActivatePageOfClass(typeid(CSoundPage)));
    EXPECT_EQ(sheet.GetTitle(), QStringLiteral("&Sound"));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("&Sound"));
    EXPECT_EQ(sheet.GetCaption(), QStringLiteral("Settings"));
}

TEST(CXPropertySheet, ASingleTabHidesWhenAskedAndThePageFillsTheTabArea)
{
    CXPropertySheet sheet(QStringLiteral("Settings"));
    sheet.AddPageOfClass<CEditPage>();
    sheet.AddPageOfClass<CSoundPage>();
    sheet.SetHideSingleTab(true);
    sheet.resize(400, 300);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_TRUE(sheet.GetTabControl()->isVisible());
    EXPECT_NE(sheet.GetPageRect(), sheet.GetTabRect());

    sheet.RemovePagesOfClass(typeid(CSoundPage));
    QApplication::processEvents();
    EXPECT_FALSE(sheet.GetTabControl()->isVisible());
    EXPECT_EQ(sheet.GetPageRect(), sheet.GetTabRect());
    const CXPropertyPage* pPage = sheet.GetActivePage();
    const QRect rcPage(pPage->mapTo(&sheet, QPoint(0, 0)), pPage->size());
    EXPECT_EQ(rcPage, sheet.GetTabRect());

    sheet.SetHideSingleTab(false);
    EXPECT_TRUE(sheet.GetTabControl()->isVisible());
}

TEST(CXPropertySheet, NestedRedrawSuspensionsRepaintOnlyWhenTheOutermostEnds)
{
    CXPropertySheet sheet(QStringLiteral("Settings"));
    sheet.show();
    {
        CXPropertySheet::CRedrawScope outer(&sheet);
        EXPECT_FALSE(sheet.updatesEnabled());
        {
            CXPropertySheet::CRedrawScope inner(&sheet);
            sheet.AddPageOfClass<CEditPage>(); // suspends and resumes once more inside
            EXPECT_EQ(sheet.GetRedrawDepth(), 2);
        }
        EXPECT_EQ(sheet.GetRedrawDepth(), 1);
        EXPECT_FALSE(sheet.updatesEnabled());
    }
    EXPECT_EQ(sheet.GetRedrawDepth(), 0);
    EXPECT_TRUE(sheet.updatesEnabled());
}

TEST(CXPropertySheet, AltAndALetterActivatesTheTabWithThatUpperCaseMnemonic)
{
    CXPropertySheet sheet(QStringLiteral("Settings"));
    sheet.AddPageOfClass<CEditPage>();
    sheet.AddPageOfClass<CSoundPage>();
    sheet.AddPageOfClass<CMixPage>();
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    auto* pFirst = static_cast<CEditPage*>(sheet.GetPage(0));
    pFirst->m_pEdit->setFocus();

    QTest::keyClick(pFirst->m_pEdit, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // "&mixer" holds a lower-case mnemonic: Alt+M finds no tab.
    QTest::keyClick(sheet.GetActivePage(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    QTest::keyClick(sheet.GetActivePage(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
}

TEST(CXPropertySheet, APageWithInvalidDataKeepsItsTabAndOkAppliesEveryPage)
{
    CXPropertySheet sheet(QStringLiteral("Settings"));
    sheet.AddPageOfClass<CEditPage>();
    sheet.AddPageOfClass<CSoundPage>();
    sheet.show();
    auto* pFirst = static_cast<CEditPage*>(sheet.GetPage(0));
    auto* pSecond = static_cast<CEditPage*>(sheet.GetPage(1));
    pFirst->m_pEdit->clear();
    // A click on the second tab is refused while the first page's data are not valid.
    QTest::mouseClick(sheet.GetTabControl(), Qt::LeftButton, {}, sheet.GetTabControl()->tabRect(1).center());
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.GetTabWidget()->currentIndex(), 0);
    EXPECT_FALSE(sheet.ValidateActivePage());
    QTest::mouseClick(sheet.GetButton(IDC_OK), Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible());

    pFirst->m_pEdit->setText(QStringLiteral("ok"));
    QTest::mouseClick(sheet.GetTabControl(), Qt::LeftButton, {}, sheet.GetTabControl()->tabRect(1).center());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    QTest::mouseClick(sheet.GetButton(CPropertySheetWithTree::IDC_APPLY), Qt::LeftButton);
    EXPECT_EQ(pFirst->m_nApplied, 1);
    EXPECT_EQ(pSecond->m_nApplied, 1);
    QTest::mouseClick(sheet.GetButton(IDC_OK), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(pFirst->m_nApplied, 2);
}

TEST(CPropertySheetWithTree, TheTreeLookListsThePagesAndHeadsThemWithTheirTitles)
{
    CXPropertySheet sheet(QStringLiteral("Preferences"));
    sheet.AddPageOfClass<CEditPage>();
    sheet.AddPageOfClass<CSoundPage>();
    sheet.SetTreeLook();
    sheet.resize(520, 360);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QTreeWidget* pTree = sheet.GetTree();
    EXPECT_TRUE(pTree->isVisible());
    EXPECT_EQ(pTree->width(), CPropertySheetWithTree::kTreeWidth);
    EXPECT_FALSE(sheet.GetTabControl()->isVisible());
    EXPECT_TRUE(sheet.GetHeader()->isVisible());
    EXPECT_EQ(sheet.GetHeader()->height(), sheet.GetHeaderHeight());
    ASSERT_EQ(pTree->topLevelItemCount(), 2);
    EXPECT_EQ(pTree->topLevelItem(1)->text(0), QStringLiteral("Sound"));

    const QRect rcItem = pTree->visualItemRect(pTree->topLevelItem(1));
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, {}, rcItem.center());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // The header band shows the active page's title.
    const QImage image = sheet.GetHeader()->grab().toImage();
    EXPECT_NE(image.pixel(image.width() - 2, image.height() / 2),
              sheet.palette().color(QPalette::Window).rgb());
    // The tab look has no header.
    CXPropertySheet tabs(QStringLiteral("Tabs"));
    EXPECT_FALSE(tabs.GetHeader()->isVisibleTo(&tabs));
    EXPECT_FALSE(tabs.GetTree()->isVisibleTo(&tabs));
}

TEST(CPropertySheetWithTree, WithoutContextHelpTheSheetHasNoWhatsThisButton)
{
    for (const bool bHelp : {false, true})
    {
        CXAutoToolTips::EnableContextHelp(bHelp);
        CXPropertySheet sheet(QStringLiteral("Settings"));
        sheet.show();
        EXPECT_EQ(bool(sheet.windowFlags() & Qt::WindowContextHelpButtonHint), bHelp);
    }
    CXAutoToolTips::EnableContextHelp(true);
}

TEST(CXPropertySheetModeless, FillsItsPanelWithoutButtonsAndPassesTabClicksOn)
{
    QWidget panel;
    panel.resize(300, 200);
    auto* pSheet = new CXPropertySheetModeless(&panel);
    pSheet->AddPageOfClass<CEditPage>();
    pSheet->AddPageOfClass<CSoundPage>();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(pSheet->geometry(), panel.rect());
    EXPECT_FALSE(pSheet->GetButtonRow()->isVisible());
    EXPECT_EQ(pSheet->GetTabRect(), pSheet->rect());
    panel.resize(360, 260);
    EXPECT_EQ(pSheet->geometry(), panel.rect());

    QSignalSpy doubleClicks(pSheet, &CXPropertySheetModeless::TabDoubleClicked);
    QTest::mouseDClick(pSheet->GetTabControl(), Qt::LeftButton, {},
                       pSheet->GetTabControl()->tabRect(1).center());
    ASSERT_EQ(doubleClicks.size(), 1);
    EXPECT_EQ(doubleClicks[0][1].toInt(), 1);

    bool bAsked = false;
    QObject::connect(pSheet, &CXPropertySheetModeless::TabBeginDrag,
                     [&bAsked](Qt::KeyboardModifiers, int nTab, bool* pbHandled)
                     {
                         bAsked = nTab == 0;
                         *pbHandled = true;
                     });
    QTabBar* pTabs = pSheet->GetTabControl();
    const QPoint pt = pTabs->tabRect(0).center();
    SendMouse(pTabs, QEvent::MouseButtonPress, pt);
    SendMouse(pTabs, QEvent::MouseMove, pt + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(pTabs, QEvent::MouseButtonRelease, pt + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(bAsked);
}

TEST(CPropertySheetWithTree, TheTreeKeysMoveBetweenPagesAndARefusingPageKeepsItsItem)
{
    CXPropertySheet sheet(QStringLiteral("Preferences"));
    sheet.AddPageOfClass<CEditPage>();
    sheet.AddPageOfClass<CSoundPage>();
    sheet.AddPageOfClass<CMixPage>();
    sheet.SetTreeLook();
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QTreeWidget* pTree = sheet.GetTree();
    pTree->setFocus();
    auto* pFirst = static_cast<CEditPage*>(sheet.GetPage(0));
    pFirst->m_pEdit->clear();
    for (int i = 0; i < 2; ++i)
    {
        QTest::keyClick(pTree, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(pTree->currentItem(), pTree->topLevelItem(0));
        EXPECT_TRUE(pTree->topLevelItem(0)->isSelected());
    }
    pFirst->m_pEdit->setText(QStringLiteral("ok"));
    QTest::keyClick(pTree, Qt::Key_End);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    QTest::keyClick(pTree, Qt::Key_Up);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(pTree->currentItem(), pTree->topLevelItem(1));
    EXPECT_EQ(sheet.GetActivePage()->isVisible(), true);
}
