#include "ui/framework/about/HyperLink.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QUrl>

#include "ui/framework/app/ShellUtils.h"

// ---- CHyperLink ----

CHyperLink::CHyperLink(QWidget* pParent, const QString& strText)
    : QLabel(strText, pParent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    ApplyLook();
}

void CHyperLink::SetURL(const QString& strUrl)
{
    m_strUrl = strUrl;
    if (text().isEmpty())
    {
        setText(strUrl);
    }
    PositionWindow();
}

void CHyperLink::SetVisited(bool b)
{
    m_bVisited = b;
    ApplyLook();
}

void CHyperLink::SetUnderline(int nMode)
{
    m_nUnderline = nMode;
    ApplyLook();
}

QColor CHyperLink::GetTextColour() const
{
    return m_bHovering ? m_clrHover : m_bVisited ? m_clrVisited : m_clrLink;
}

void CHyperLink::ApplyLook()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, GetTextColour());
    setPalette(pal);
    QFont f = font();
    f.setUnderline(m_nUnderline == 1 || (m_nUnderline == -1 && m_bHovering));
    setFont(f);
    update();
}

void CHyperLink::PositionWindow()
{
    if (!m_bAdjustToText)
    {
        return;
    }
    const QFontMetrics fm(font());
    const QSize sizeText(fm.horizontalAdvance(text()) + 8, fm.height());
    const QSize sizeFrame = size() - contentsRect().size();
    const QSize sizeNew = sizeText + sizeFrame;
    QRect rc = geometry();
    const Qt::Alignment nAlign = alignment();
    int x = rc.left(), y = rc.top();
    if (nAlign & Qt::AlignHCenter)
    {
        x = rc.left() + (rc.width() - sizeNew.width()) / 2;
    }
    else if (nAlign & Qt::AlignRight)
    {
        x = rc.left() + rc.width() - sizeNew.width();
    }
    if (nAlign & Qt::AlignVCenter)
    {
        y = rc.top() + (rc.height() - sizeNew.height()) / 2;
    }
    setGeometry(QRect(QPoint(x, y), sizeNew));
}

void CHyperLink::showEvent(QShowEvent* pEvent)
{
    QLabel::showEvent(pEvent);
    if (m_strUrl.isEmpty())
    {
        m_strUrl = text(); // a link made with a text and no address opens its text
    }
}

void CHyperLink::enterEvent(QEnterEvent*)
{
    m_bHovering = true;
    ApplyLook();
}

void CHyperLink::leaveEvent(QEvent*)
{
    m_bHovering = false;
    ApplyLook();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
    {
        return;
    }
    m_bHovering = false;
    if (m_nCommandId != 0)
    {
        ApplyLook();
        Q_EMIT Command(m_nCommandId, 0);
        return;
    }
    const QString strUrl = m_strUrl.isEmpty() ? text() : m_strUrl;
    if (strUrl.isEmpty())
    {
        return;
    }
    const int nResult = OpenFile(strUrl);
    if (IsShellSuccess(nResult))
    {
        m_bVisited = true;
        ApplyLook();
        return;
    }
    ApplyLook();
    QApplication::beep();
    ReportShellError(nResult);
}

// ---- CHotButton ----

CHotButton::CHotButton(QWidget* pParent)
    : CFlatButton(pParent)
{
}

void CHotButton::SetImages(const QIcon& normal, const QIcon& hot, const QIcon& pressed)
{
    m_aImages[0] = normal;
    m_aImages[1] = hot;
    m_aImages[2] = pressed;
    update();
}

void CHotButton::SetHotIcons(int nNormalId, int nPressedId, int nHotId)
{
    const int aIds[3] = {nNormalId, nHotId, nPressedId};
    for (int i = 0; i < 3; ++i)
    {
        if (aIds[i] != m_aIconIds[i])
        {
            m_aIconIds[i] = aIds[i];
            m_aImages[i] = QIcon();
        }
    }
    update();
}

const QIcon& CHotButton::GetImage(int nIndex) const
{
    if (m_aImages[nIndex].isNull() && m_aIconIds[nIndex] != 0)
    {
        m_aImages[nIndex] = LoadIconById(m_aIconIds[nIndex]);
    }
    return m_aImages[nIndex];
}

const QIcon& CHotButton::GetStateImage() const
{
    if (HasFlag(PRESSED) && !GetImage(2).isNull())
    {
        return GetImage(2);
    }
    if (HasFlag(HOT) && !GetImage(1).isNull())
    {
        return GetImage(1);
    }
    return GetImage(0);
}

void CHotButton::DrawIcon(QPainter& dc, QRect& rc, unsigned nState, bool bHasCaption)
{
    const QIcon& icon = GetStateImage();
    if (icon.isNull())
    {
        CFlatButton::DrawIcon(dc, rc, nState, bHasCaption);
        return;
    }
    const int c = std::min(rc.width(), rc.height());
    const QRect rcIcon = bHasCaption ? QRect(rc.topLeft(), QSize(c, c))
                                     : QRect((rc.left() + rc.right() + 1 - c) / 2, rc.top(), c, c);
    icon.paint(&dc, rcIcon, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (bHasCaption)
    {
        rc.setLeft(rcIcon.right() + 4);
    }
    else
    {
        rc = QRect(rc.topLeft(), QSize(0, 0));
    }
}

void DDX_HotButton(CHotButton& button, int nNormalId, int nPressedId, int nHotId)
{
    if (nNormalId != 0)
    {
        button.SetHotIcons(nNormalId, nPressedId, nHotId);
    }
    button.SetCheckGlyph(false);
}

// ---- CHtmlCtrl ----

QStringList SplitAppUrl(const QString& strAddress)
{
    qsizetype n = strAddress.indexOf(QStringLiteral("&app:"));
    if (n < 0)
    {
        n = strAddress.indexOf(QStringLiteral("&url:"));
    }
    if (n < 0)
    {
        return {strAddress};
    }
    return {strAddress.left(n), strAddress.mid(n + 1)};
}

CHtmlCtrl::CHtmlCtrl(QWidget* pParent)
    : QTextBrowser(pParent)
{
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { OnBeforeNavigate(url.toString()); });
}

void CHtmlCtrl::SetHtml(const QString& strHtml)
{
    setHtml(strHtml);
}

bool CHtmlCtrl::OnBeforeNavigate(const QString& strAddress)
{
    bool bCancel = false;
    for (const QString& strPart : SplitAppUrl(strAddress))
    {
        if (strPart.startsWith(QStringLiteral("app:")))
        {
            RunCommand(strPart.mid(4));
            bCancel = true;
        }
        else if (strPart.startsWith(QStringLiteral("url:")))
        {
            ReportShellError(OpenFile(strPart.mid(4)));
            bCancel = true;
        }
    }
    return bCancel;
}

void CHtmlCtrl::RunCommand(const QString& strName)
{
    for (const auto& [strCommand, nId] : m_aCommands)
    {
        if (strCommand == strName)
        {
            Q_EMIT Command(nId, 0);
        }
    }
}
