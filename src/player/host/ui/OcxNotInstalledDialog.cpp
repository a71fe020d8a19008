#include "player/host/ui/OcxNotInstalledDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "player/StringIds.h"

namespace
{
// The link's colour: red 0x4F, green 0x4F, blue 0xFF.
const QColor kLinkColour(0x4F, 0x4F, 0xFF);
constexpr int kTextWidth = 420;
} // namespace

OCXNotInstalledDialog::OCXNotInstalledDialog(const QString& strWhatToInstall, QWidget* pParent)
    : QDialog(pParent)
{
    setObjectName(QStringLiteral("OCXNotInstalledDialog"));
    setWindowTitle(LoadResString(IDS_FLASH_NOT_INSTALLED_TITLE));
    auto* pColumn = new QVBoxLayout(this);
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
