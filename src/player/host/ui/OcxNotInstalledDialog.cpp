#include "player/host/ui/OcxNotInstalledDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "player/StringIds.h"

namespace
{
// The link's colour: red 0x4F, green 0x4F, blue 0xFF.
const QColor kLinkColour(0x4F, 0x4F, 0xFF);
constexpr int kTextWidth = 420;
// The picture beside the texts: 95 x 95, a player's screen with a play sign.
constexpr int kPictureSize = 95;

QPixmap PlayerPicture()
{
    QPixmap pixmap(kPictureSize, kPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF screen(4.5, 10.5, 86, 64);
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, QColor(0x3A, 0x4F, 0x9E));
    glass.setColorAt(1, QColor(0x12, 0x1A, 0x3C));
    p.setPen(QPen(QColor(0x20, 0x20, 0x28), 3));
    p.setBrush(glass);
    p.drawRoundedRect(screen, 8, 8);
    // The stand below the screen.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x50, 0x5A));
    p.drawRect(QRectF(40, 75, 15, 8));
    p.drawRoundedRect(QRectF(24, 83, 47, 7), 3, 3);
    // The play sign in the middle of the screen.
    QPainterPath play;
    play.moveTo(38, 27);
    play.lineTo(64, 42.5);
    play.lineTo(38, 58);
    play.closeSubpath();
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 0xE6));
    p.drawPath(play);
    return pixmap;
}
} // namespace

OCXNotInstalledDialog::OCXNotInstalledDialog(const QString& strWhatToInstall, QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(QStringLiteral("OCXNotInstalledDialog"));
    setWindowTitle(LoadResString(IDS_FLASH_NOT_INSTALLED_TITLE));
    auto* pRow = new QHBoxLayout(this);
    auto* pPicture = new QLabel(this);
    pPicture->setObjectName(QStringLiteral("Picture"));
    pPicture->setPixmap(PlayerPicture());
    pPicture->setFixedSize(kPictureSize, kPictureSize);
    pRow->addWidget(pPicture, 0, Qt::AlignTop);
    auto* pColumn = new QVBoxLayout;
    pRow->addLayout(pColumn, 1);
    auto* pText = new QLabel(FormatResString(IDS_FLASH_NOT_INSTALLED_TEXT, {strWhatToInstall}), this);
    pText->setObjectName(QStringLiteral("Text"));
    pText->setWordWrap(true);
    pText->setMinimumWidth(kTextWidth);
    pText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pLink = new QLabel(LoadResString(IDS_FLASH_NOT_INSTALLED_LINK), this);
    m_pLink->setObjectName(QStringLiteral("Link"));
    m_pLink->setAlignment(Qt::AlignHCenter);
    QFont font = m_pLink->font();
    font.setUnderline(true);
    m_pLink->setFont(font);
    QPalette palette = m_pLink->palette();
    palette.setColor(QPalette::WindowText, kLinkColour);
    m_pLink->setPalette(palette);
    m_pLink->setCursor(Qt::PointingHandCursor);
    m_pLink->installEventFilter(this);
    auto* pNote = new QLabel(LoadResString(IDS_FLASH_NOT_INSTALLED_NOTE), this);
    pNote->setObjectName(QStringLiteral("Note"));
    pNote->setAlignment(Qt::AlignHCenter);
    pNote->setWordWrap(true);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK closes the notice; only the link counts as taking it up.
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::reject);
    pColumn->addWidget(pText);
    pColumn->addWidget(m_pLink);
    pColumn->addWidget(pNote);
    pColumn->addWidget(pButtons);
}

// A press on the link and a release on it end the dialog; a release elsewhere does not.
bool OCXNotInstalledDialog::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == m_pLink &&
        (pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseButtonRelease))
    {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        const bool bOnLink = m_pLink->rect().contains(pMouse->position().toPoint());
        if (pEvent->type() == QEvent::MouseButtonPress)
        {
            m_bPressedOnLink = bOnLink;
        }
        else if (m_bPressedOnLink)
        {
            m_bPressedOnLink = false;
            if (bOnLink)
            {
                accept();
            }
        }
        return true;
    }
    return QDialog::eventFilter(pObject, pEvent);
}
