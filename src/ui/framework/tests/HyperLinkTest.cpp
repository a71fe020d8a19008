#include "ui/framework/about/HyperLink.h"

#include <vector>

#include <QEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "RecordingShell.h"
#include "foundation/MessageService.h"

namespace
{
// Records the messages shown.
class CSilent : public IMessageService
{
public:
    CSilent()
        : m_pOld(SetMessageService(this))
    {
    }
    ~CSilent() override { SetMessageService(m_pOld); }
    int ShowMessage(const QString& strText, unsigned nType, unsigned) override
    {
        m_aShown << strText;
        m_aTypes.push_back(nType);
        return IDOK;
    }
    IMessageService* m_pOld;
    QStringList m_aShown;
    std::vector<unsigned> m_aTypes;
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

    bztest::CRecordingShell shell;
    QTest::mouseClick(pLink, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(shell.m_aOpened, QStringList{QStringLiteral("https://example.org/")});
    EXPECT_TRUE(pLink->IsVisited());
    EXPECT_EQ(pLink->GetTextColour(), QColor(255, 0, 255));
}

TEST(CHyperLink, FailedOpenStaysUnvisitedAndCommandsGoToTheParent)
{
    QWidget parent;
    auto* pLink = new CHyperLink(&parent, QStringLiteral("Home"));
    pLink->SetURL(QStringLiteral("https://example.org/home"));
    parent.show();
    bztest::CRecordingShell shell;
    shell.m_nResult = bztest::CRecordingShell::kFileNotFound;
    CSilent silent;
    QTest::mouseClick(pLink, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(pLink->IsVisited());
    EXPECT_EQ(pLink->GetTextColour(), QColor(0, 0, 255));
    // The shell's own reason, as a warning.
    EXPECT_EQ(silent.m_aShown,
              QStringList{QStringLiteral("Unable to open\n\nThe specified file was not found.  ")});
    ASSERT_EQ(silent.m_aTypes.size(), 1u);
    EXPECT_EQ(silent.m_aTypes[0], unsigned(MB_OK | MB_ICONWARNING));

    pLink->SetCommandId(57664);
    QSignalSpy spy(pLink, &CHyperLink::Command);
    QTest::mouseClick(pLink, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 57664);
    EXPECT_EQ(shell.m_aOpened.size(), 1);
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
    bztest::CRecordingShell shell;
    CSilent silent;
    QSignalSpy spy(&html, &CHtmlCtrl::Command);
    EXPECT_TRUE(html.OnBeforeNavigate(QStringLiteral("app:Open&url:http://x")));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 57601);
    EXPECT_EQ(shell.m_aOpened, QStringList{QStringLiteral("http://x")});
    EXPECT_TRUE(silent.m_aShown.isEmpty());
    EXPECT_FALSE(html.OnBeforeNavigate(QStringLiteral("page.html")));
    // A link clicked in the page takes the same road.
    Q_EMIT html.anchorClicked(QUrl(QStringLiteral("app:New&url:https://example.org/a b")));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 57600);
    EXPECT_EQ(shell.m_aOpened.value(1), QStringLiteral("https://example.org/a b"));

    // An address the desktop cannot open is reported, and the page still does not navigate.
    shell.m_nResult = 31;
    EXPECT_TRUE(html.OnBeforeNavigate(QStringLiteral("url:http://y")));
    EXPECT_EQ(
        silent.m_aShown,
        QStringList{QStringLiteral(
            "Unable to open\n\nThere is no application associated with the given filename extension.  ")});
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
