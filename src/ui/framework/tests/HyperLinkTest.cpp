#include "ui/framework/about/HyperLink.h"

#include <QEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "foundation/MessageService.h"

namespace
{
// Records the addresses opened and answers with a fixed result.
class FakeOpener
{
public:
    explicit FakeOpener(bool bResult)
    {
        CHyperLink::SetOpener(
            [this, bResult](const QString& str)
            {
                m_aOpened << str;
                return bResult;
            });
    }
    ~FakeOpener() { CHyperLink::SetOpener(nullptr); }
    QStringList m_aOpened;
};

class CSilent : public IMessageService
{
public:
    CSilent()
        : m_pOld(SetMessageService(this))
    {
    }
    ~CSilent() override { SetMessageService(m_pOld); }
    int ShowMessage(const QString&, unsigned, unsigned) override
    {
        ++m_nShown;
        return IDOK;
    }
    IMessageService* m_pOld;
    int m_nShown = 0;
};
} // namespace

TEST(CHyperLink, OpensItsTextAndTurnsVisited)
{
    QWidget parent;
    auto* pLink = new CHyperLink(&parent, QStringLiteral("https://example.org/"));
    parent.show();
    EXPECT_EQ(pLink->GetTextColour(), QColor(0, 0, 255));
    QEnterEvent enterEvent(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(pLink, &enterEvent);
    EXPECT_EQ(pLink->GetTextColour(), QColor(255, 0, 0));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pLink, &leave);
    EXPECT_EQ(pLink->GetTextColour(), QColor(0, 0, 255));

    FakeOpener opener(true);
    QTest::mouseClick(pLink, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(opener.m_aOpened, QStringList{QStringLiteral("https://example.org/")});
    EXPECT_TRUE(pLink->IsVisited());
    EXPECT_EQ(pLink->GetTextColour(), QColor(255, 0, 255));
}

TEST(CHyperLink, FailedOpenStaysUnvisitedAndCommandsGoToTheParent)
{
    QWidget parent;
    auto* pLink = new CHyperLink(&parent, QStringLiteral("Home"));
    pLink->SetURL(QStringLiteral("https://example.org/home"));
    parent.show();
    FakeOpener opener(false);
    CSilent silent;
    QTest::mouseClick(pLink, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(pLink->IsVisited());
    EXPECT_EQ(silent.m_nShown, 1);

    pLink->SetCommandId(57664);
    QSignalSpy spy(pLink, &CHyperLink::Command);
    QTest::mouseClick(pLink, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 57664);
    EXPECT_EQ(opener.m_aOpened.size(), 1);
}

TEST(CHyperLink, CentredLinkStaysCentredWhenSized)
{
    QWidget parent;
    auto* pLink = new CHyperLink(&parent, QStringLiteral("x"));
    pLink->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    pLink->setGeometry(100, 100, 200, 40);
    const QPoint ptCentre = pLink->geometry().center();
    pLink->PositionWindow();
    EXPECT_LT(pLink->width(), 200);
    EXPECT_LE(std::abs(pLink->geometry().center().x() - ptCentre.x()), 1);
    EXPECT_LE(std::abs(pLink->geometry().center().y() - ptCentre.y()), 1);
}

TEST(CHtmlCtrl, AppAndUrlLinksRunWithoutNavigating)
{
    EXPECT_EQ(SplitAppUrl(QStringLiteral("app:Open&url:http://x")),
              (QStringList{QStringLiteral("app:Open"), QStringLiteral("url:http://x")}));
    EXPECT_EQ(SplitAppUrl(QStringLiteral("page.html")), QStringList{QStringLiteral("page.html")});
    CHtmlCtrl html;
    html.SetCommandTable({{QStringLiteral("Open"), 57601}, {QStringLiteral("New"), 57600}});
    html.SetHtml(QStringLiteral("<a href=\"app:Open&url:http://x\">open</a>"));
    FakeOpener opener(true);
    QSignalSpy spy(&html, &CHtmlCtrl::Command);
    EXPECT_TRUE(html.OnBeforeNavigate(QStringLiteral("app:Open&url:http://x")));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 57601);
    EXPECT_EQ(opener.m_aOpened, QStringList{QStringLiteral("http://x")});
    EXPECT_FALSE(html.OnBeforeNavigate(QStringLiteral("page.html")));
}

TEST(CHotButton, ImageFollowsTheState)
{
    QPixmap a(8, 8), b(8, 8), c(8, 8);
    a.fill(Qt::red);
    b.fill(Qt::green);
    c.fill(Qt::blue);
    CHotButton button;
    button.SetImages(QIcon(a), QIcon(b), QIcon(c));
    EXPECT_EQ(button.GetStateImage().pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::red));
    button.SetHot(true);
    EXPECT_EQ(button.GetStateImage().pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::green));
    button.SetPressed(true);
    EXPECT_EQ(button.GetStateImage().pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::blue));

    // By ids: 750 normal, 751 pressed, 752 hot, as the layouts page binds its button.
    CXFlat::SetIconLoader(
        [](int nId)
        {
            QPixmap pix(8, 8);
            pix.fill(nId == 750 ? Qt::red : nId == 751 ? Qt::blue : Qt::green);
            return QIcon(pix);
        });
    CHotButton bound;
    bound.SetCheckGlyph(true);
    DDX_HotButton(bound, 750, 751, 752);
    EXPECT_FALSE(bound.HasFlag(CXFlat::CHECK_GLYPH));
    bound.SetHot(true);
    EXPECT_EQ(bound.GetStateImage().pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::green));
    bound.SetPressed(true);
    EXPECT_EQ(bound.GetStateImage().pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::blue));
    CXFlat::SetIconLoader(nullptr);
}
