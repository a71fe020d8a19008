#include "ui/framework/about/AboutDlg.h"

#include <algorithm>

#include <QApplication>
#include <QColor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimerEvent>

#include "foundation/StringTable.h"
#include "ui/framework/about/HyperLink.h"
#include "ui/framework/about/StringIds.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
// The product number the maker's pages know the program by.
constexpr int kProductNumber = 27;
} // namespace

// ---- CXAboutDlg ----

CXAboutDlg::CXAboutDlg(int nTemplateId, QWidget* pParent)
    : CXDialog(nTemplateId, pParent)
    , m_pCompany(new CHyperLink(this))
    , m_pAboutLink(new CHyperLink(this, QStringLiteral("Credits:")))
{
    setWindowTitle(LoadResString(IDS_ABOUT_BOX_TITLE));
    auto* pLayout = new QGridLayout(this);
    auto* pPicture = new QLabel(this);
    SetControlId(pPicture, 201);
    const QIcon icon = QApplication::windowIcon().isNull() ? GetProgramIcon() : QApplication::windowIcon();
    pPicture->setPixmap(icon.pixmap(96, 96));
    pPicture->setFixedSize(100, 100);
    // The picture at the left; the texts and links beside it, one row each from the top.
    int nRow = 0;
    for (int nId :
         {ID_PRODUCT, ID_VERSION, ID_BUILD_DATE, ID_RESOURCE_VERSION, ID_RESOURCE_DATE, ID_COPYRIGHT})
    {
        AddStatic(nId, nRow++);
    }
    SetControlId(m_pCompany, ID_COMPANY);
    m_pCompany->SetAutoSize(false);
    pLayout->addWidget(m_pCompany, nRow++, 1);
    SetControlId(m_pAboutLink, ID_ABOUT_LINK);
    m_pAboutLink->SetAutoSize(false);
    pLayout->addWidget(m_pAboutLink, nRow++, 1);
    QLabel* pCredits = AddStatic(ID_CREDITS, nRow++);
    pCredits->setWordWrap(true);
    pLayout->addWidget(pPicture, 0, 0, nRow, 1, Qt::AlignTop);
    pLayout->setRowStretch(nRow, 1); // the texts stay together at the top
    auto* pClose = new QPushButton(QStringLiteral("Close"), this);
    SetControlId(pClose, IDC_OK);
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);
    pLayout->addWidget(pClose, nRow + 1, 0, Qt::AlignLeft | Qt::AlignBottom);
}

QLabel* CXAboutDlg::AddStatic(int nId, int nRow)
{
    auto* pStatic = new QLabel(this);
    SetControlId(pStatic, nId);
    pStatic->setTextInteractionFlags(Qt::TextSelectableByMouse);
    static_cast<QGridLayout*>(layout())->addWidget(pStatic, nRow, 1);
    return pStatic;
}

QString CXAboutDlg::GetText(int nId) const
{
    auto* pLabel = qobject_cast<QLabel*>(FindControl(this, nId));
    return pLabel ? pLabel->text() : QString();
}

QString CXAboutDlg::GetHomePageAddress()
{
    return GetHelpCommandAddress(ID_HELP_HOME_PAGE, false);
}

QString CXAboutDlg::GetAboutPageAddress()
{
    return QStringLiteral("https://www.brivozanth.example/about.asp");
}

void CXAboutDlg::DoDataExchange(bool bSave)
{
    CXDialog::DoDataExchange(bSave);
    const std::pair<int, QString*> aTexts[] = {
        {ID_PRODUCT, &m_strProduct},      {ID_COMPANY, &m_strCompany},
        {ID_COPYRIGHT, &m_strCopyright},  {ID_RESOURCE_VERSION, &m_strResourceVersion},
        {ID_BUILD_DATE, &m_strBuildDate}, {ID_RESOURCE_DATE, &m_strResourceDate},
        {ID_CREDITS, &m_strCredits},      {ID_VERSION, &m_strVersion}};
    for (const auto& [nId, pText] : aTexts)
    {
        auto* pLabel = qobject_cast<QLabel*>(FindControl(this, nId));
        if (!pLabel)
        {
            continue;
        }
        if (bSave)
        {
            *pText = pLabel->text();
        }
        else
        {
            pLabel->setText(*pText);
        }
    }
}

bool CXAboutDlg::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CModuleVersionInfo version;
    version.Load();
    m_strProduct = version.GetProductName();
    setWindowTitle(windowTitle() + u' ' + m_strProduct);
    m_strProduct += QStringLiteral(" (UNICODE)");
    m_strVersion = FormatResString(IDS_ABOUT_VERSION, {QStringLiteral("3.0")});
    m_strProduct += u' ';
    m_strCompany = version.GetCompanyName();
    m_strCopyright = version.GetLegalCopyright();
    m_strBuildDate = LoadResString(IDS_BUILD_DATE) + version.GetProductVersion();
    m_strCredits = LoadResString(IDS_ABOUT_CREDITS).left(255);
    // The interface texts are the program's own, so their language is the program's.
    const QString strLanguage = version.GetLanguageCode();
    m_strProduct += strLanguage.isEmpty() ? LoadResString(IDS_UI_LANGUAGE) : strLanguage;
    CXDialog::OnInitDialog();
    DoDataExchange(false);
    m_pCompany->SetURL(GetHomePageAddress());
    m_pAboutLink->SetURL(GetAboutPageAddress());
    adjustSize();
    CentreOverOwner();
    return true;
}

void CXAboutDlg::CentreOverOwner()
{
    QWidget* pOwner = parentWidget() ? parentWidget()->window() : nullptr;
    const bool bOverOwner = pOwner && pOwner->isVisible() && !pOwner->isMinimized();
    QScreen* pScreen = bOverOwner ? pOwner->screen() : screen();
    if (!pScreen)
    {
        pScreen = QGuiApplication::primaryScreen();
    }
    const QRect rcWork = pScreen ? pScreen->availableGeometry() : QRect();
    const QPoint ptCentre = bOverOwner ? pOwner->frameGeometry().center() : rcWork.center();
    QRect rc(QPoint(), frameGeometry().size());
    rc.moveCenter(ptCentre);
    if (!rcWork.isEmpty())
    {
        // Within the work area; a box larger than it keeps its top left corner visible.
        rc.moveLeft(std::max(std::min(rc.left(), rcWork.right() + 1 - rc.width()), rcWork.left()));
        rc.moveTop(std::max(std::min(rc.top(), rcWork.bottom() + 1 - rc.height()), rcWork.top()));
    }
    move(rc.topLeft());
}

QIcon GetProgramIcon()
{
    // The desktop icon's drawing on a 64 x 64 grid: a blue tile holding a white picture of a landscape
    // (orange hills, a red sun) above a progress bar.
    const auto draw = [](int nSize)
    {
        QPixmap pixmap(nSize, nSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.scale(nSize / 64.0, nSize / 64.0);
        painter.setBrush(QColor(0x2f, 0x5f, 0x9f));
        painter.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(10, 14, 44, 32), 3, 3);
        painter.setBrush(QColor(0xf0, 0xa0, 0x30));
        const QPointF aHills[] = {{16, 40}, {28, 22}, {36, 34}, {42, 27}, {50, 40}};
        painter.drawPolygon(aHills, 5);
        painter.setBrush(QColor(0xe0, 0x40, 0x40));
        painter.drawEllipse(QPointF(44, 21), 4, 4);
        painter.setBrush(QColor(0x9f, 0xc0, 0xef));
        painter.drawRoundedRect(QRectF(10, 50, 44, 4), 2, 2);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(10, 50, 18, 4), 2, 2);
        return pixmap;
    };
    QIcon icon;
    for (int nSize : {16, 24, 32, 48, 64, 96, 128, 256})
    {
        icon.addPixmap(draw(nSize));
    }
    return icon;
}

// ---- CXSplashDialog ----

CXSplashDialog::CXSplashDialog(const QPixmap& picture, QWidget* pParent)
    : QDialog(pParent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    auto* pLayout = new QGridLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pPicture = new QLabel(this);
    pPicture->setPixmap(picture);
    pLayout->addWidget(pPicture);
}

bool CXSplashDialog::MainWindowExists() const
{
    if (m_fnMainWindow)
    {
        return m_fnMainWindow();
    }
    for (QWidget* p : QApplication::topLevelWidgets())
    {
        if (p != this && p->isVisible() && p->windowType() == Qt::Window)
        {
            return true;
        }
    }
    return false;
}

void CXSplashDialog::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    if (QScreen* pScreen = screen())
    {
        move(pScreen->availableGeometry().center() - rect().center());
    }
    if (!m_nTimer)
    {
        m_nTimer = startTimer(std::max(m_nMinimumTime, 0));
    }
}

void CXSplashDialog::timerEvent(QTimerEvent* pEvent)
{
    if (pEvent->timerId() != m_nTimer)
    {
        QDialog::timerEvent(pEvent);
        return;
    }
    killTimer(m_nTimer);
    m_nTimer = 0;
    if (MainWindowExists())
    {
        close();
        return;
    }
    m_nTimer = startTimer(100);
}

// ---- Help menu ----

QString GetHelpCommandAddress(int nCommand, bool bPreReleases)
{
    const QString strProduct = QString::number(kProductNumber);
    switch (nCommand)
    {
    case ID_HELP_ABOUT_PLAYER:
        return LoadResString(IDS_URL_ABOUT_PLAYER);
    case ID_HELP_HOME_PAGE:
        return FormatResString(IDS_URL_HOME, {LoadResString(IDS_URL_AFFILIATE), strProduct});
    case ID_HELP_SUPPORT_FORUM:
        return FormatResString(IDS_URL_FORUM, {LoadResString(IDS_URL_AFFILIATE), strProduct});
    case ID_HELP_USER_ACCOUNT:
        return FormatResString(IDS_URL_ACCOUNT, {LoadResString(IDS_URL_LANGUAGE_ID)});
    case ID_HELP_CHECK_UPDATE:
    case ID_HELP_CHECK_UPDATE2:
        return FormatResString(IDS_URL_UPDATE,
                               {GetProgramProductVersion(), LoadResString(IDS_UI_LANGUAGE), strProduct,
                                QString(), bPreReleases ? QStringLiteral("1") : QStringLiteral("0")});
    default:
        return QString();
    }
}

bool RunHelpCommand(int nCommand, bool bPreReleases)
{
    if (nCommand == ID_HELP_TUTORIALS)
    {
        CXAutoToolTips::ShowHelp(0x10000 + nCommand);
        return true;
    }
    const QString strAddress = GetHelpCommandAddress(nCommand, bPreReleases);
    if (strAddress.isEmpty())
    {
        return false;
    }
    const int nResult = OpenFile(strAddress);
    if ((nCommand == ID_HELP_CHECK_UPDATE || nCommand == ID_HELP_CHECK_UPDATE2) && !IsShellSuccess(nResult))
    {
        ReportShellError(nResult);
    }
    return true;
}
