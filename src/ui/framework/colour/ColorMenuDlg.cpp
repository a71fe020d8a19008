#include "ui/framework/colour/ColorMenuDlg.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

#include "foundation/StringTable.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/colour/NamedColours.h"
#include "ui/framework/colour/Palette.h"
#include "ui/framework/colour/RecentColours.h"
#include "ui/framework/colour/StringIds.h"
#include "ui/framework/controls/MemDC.h"
#include "ui/framework/controls/XStyle.h"
#include "ui/framework/dialogs/XDialog.h"

uint32_t ParseHexColour(const QString& strText)
{
    const QString str = strText.toUpper().trimmed().left(6);
    uint32_t nValue = 0;
    int nDigits = 0;
    for (const QChar c : str)
    {
        const int d = c.isDigit()                ? c.unicode() - u'0'
                      : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                                 : -1;
        if (d < 0)
        {
            break;
        }
        nValue = nValue * 16 + uint32_t(d);
        ++nDigits;
    }
    // Red, green and blue from the high to the low digits of the text.
    const uint32_t r = (nValue >> 16) & 0xFF, g = (nValue >> 8) & 0xFF, b = nValue & 0xFF;
    return r | (g << 8) | (b << 16);
}

int ParseAlphaPercent(const QString& strText)
{
    QString str = strText.trimmed();
    if (str.endsWith(u'%'))
    {
        str.chop(1);
    }
    return std::clamp(str.trimmed().toInt(), 0, 100);
}

QValidator::State CHexCodeValidator::validate(QString& str, int& nPos) const
{
    QString strDigits;
    int nDigitsBeforeCaret = 0;
    for (int i = 0; i < str.size(); ++i)
    {
        const QChar c = str[i].toUpper();
        if (c == u'#' || c.isSpace())
        {
            continue;
        }
        if (!c.isDigit() && (c < u'A' || c > u'F'))
        {
            return Invalid;
        }
        strDigits += c;
        nDigitsBeforeCaret += i < nPos ? 1 : 0;
    }
    if (strDigits.size() > 6)
    {
        return Invalid;
    }
    str = strDigits;
    nPos = nDigitsBeforeCaret;
    return Acceptable;
}

namespace
{
QStringList AlphaItems()
{
    return {QStringLiteral("0%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
            QStringLiteral("100%")};
}
} // namespace

CColorMenuDlg::CColorMenuDlg(QWidget* pOwner, bool bAlphaEnabled, bool bUseNamedColours)
    : QDialog(pOwner, Qt::Popup)
    , m_bAlphaEnabled(bAlphaEnabled)
    , m_bUseNamedColours(bUseNamedColours)
    , m_pSwatch(new XColorButton(this))
    , m_pHashLabel(new QLabel(LoadResString(IDS_COLOURMENU_HASH), this))
    , m_pHex(new QLineEdit(this))
    , m_pAlphaLabel(new QLabel(LoadResString(IDS_COLOURMENU_ALPHA), this))
    , m_pAlpha(new QComboBox(this))
    , m_pPercentLabel(new QLabel(LoadResString(IDS_COLOURMENU_PERCENT), this))
    , m_pEyeDropper(new CFlatButton(this, LoadResString(IDS_COLOURMENU_EYE_DROPPER)))
    , m_pMore(new CFlatButton(this, LoadResString(IDS_COLOURMENU_MORE)))
    , m_pPalette(new CColorPaletteButton(this))
    , m_pStrip(new MRUColorPaletteButton(this))
{
    SetDlgCtrlID(m_pSwatch, ID_SWATCH);
    SetDlgCtrlID(m_pHex, ID_HEX);
    SetDlgCtrlID(m_pAlpha, ID_ALPHA);
    SetDlgCtrlID(m_pEyeDropper, ID_EYE_DROPPER);
    SetDlgCtrlID(m_pMore, ID_MORE_COLORS);
    SetDlgCtrlID(m_pPalette, ID_PALETTE);
    SetDlgCtrlID(m_pStrip, ID_RECENT);
    m_pPalette->setWindowTitle(LoadResString(IDS_COLOURMENU_PALETTE));
    m_pStrip->setWindowTitle(LoadResString(IDS_COLOURMENU_PALETTE));
    m_pHashLabel->setBuddy(m_pHex);
    m_pAlphaLabel->setBuddy(m_pAlpha);
    m_pHex->setToolTip(LoadResString(IDS_TIP_HEX_COLOUR));
    m_pAlpha->setToolTip(LoadResString(IDS_TIP_ALPHA));
    m_pPalette->setToolTip(LoadResString(IDS_TIP_PALETTE));
    m_pStrip->setToolTip(LoadResString(IDS_TIP_RECENT_COLOURS));
    m_pMore->setToolTip(LoadResString(IDS_TIP_MORE_COLOURS));
    m_pEyeDropper->setToolTip(LoadResString(IDS_TIP_EYE_DROPPER));
    m_pAlpha->setEditable(true);
    m_pAlpha->addItems(AlphaItems());
    m_pHex->setValidator(new CHexCodeValidator(m_pHex));
    m_pHex->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pHex->installEventFilter(this);
    m_pAlpha->lineEdit()->installEventFilter(this);
    m_pAlpha->view()->window()->installEventFilter(this);
    m_pAlpha->setInsertPolicy(QComboBox::NoInsert);

    m_pSwatch->SetNoFeedback(true);
    m_pPalette->SetUseNamedColours(false);
    m_pStrip->SetUseNamedColours(bUseNamedColours);
    m_pEyeDropper->SetFlat(true);
    m_pEyeDropper->SetCheckboxMode(true);
    m_pEyeDropper->SetAutoCheck(false);
    LayOut();
    m_pSwatch->SetLinkedHexEdit(m_pHex);
    m_pSwatch->SetLinkedRgbEdits(nullptr, nullptr, nullptr, nullptr, m_pAlpha);
    m_pPalette->SetLinkedButton(m_pSwatch);
    m_pStrip->SetLinkedButton(m_pSwatch);
    m_pPalette->SetPartner(m_pStrip);
    m_pStrip->SetPartner(m_pPalette);
    m_pAlphaLabel->setVisible(bAlphaEnabled);
    m_pAlpha->setVisible(bAlphaEnabled);
    m_pPercentLabel->setVisible(bAlphaEnabled);
    SetUseCssPalette(false);

    connect(m_pPalette, &CFlatButton::Command, this, [this] { OnPaletteClick(false); });
    connect(m_pStrip, &CFlatButton::Command, this, [this] { OnPaletteClick(true); });
    connect(m_pSwatch, &CFlatButton::Command, this,
            [this]
            {
                TakeSwatch();
                AddRecentColour(m_nColorRef, MulDiv(m_nAlphaPercent, 255, 100));
                accept();
            });
    connect(m_pMore, &CFlatButton::Command, this, [this] { done(ID_MORE_COLORS); });
    connect(m_pEyeDropper, &CFlatButton::Command, this, [this] { SetEyeDropper(!m_bEyeDropper); });
    connect(m_pHex, &QLineEdit::textEdited, this, [this] { OnHexOrAlphaEdited(); });
    connect(m_pAlpha, &QComboBox::editTextChanged, this,
            [this]
            {
                if (m_pAlpha->hasFocus())
                {
                    OnHexOrAlphaEdited();
                }
            });
    connect(m_pAlpha, &QComboBox::activated, this,
            [this](int nIndex)
            {
                m_nAlphaPercent = ParseAlphaPercent(m_pAlpha->itemText(nIndex));
                ApplyFields();
                // A choice from the dropped list ends the menu with it.
                if (m_bAlphaListDropped)
                {
                    AddRecentColour(m_nColorRef, MulDiv(m_nAlphaPercent, 255, 100));
                    accept();
                }
            });
}

void CColorMenuDlg::LayOut()
{
    m_pSwatch->setGeometry(4, 4, 44, 24);
    m_pHashLabel->setGeometry(54, 4, 12, 24);
    m_pHex->setGeometry(66, 4, 64, 24);
    m_pAlphaLabel->setGeometry(136, 4, 44, 24);
    m_pAlpha->setGeometry(180, 4, 60, 24);
    m_pPercentLabel->setGeometry(242, 4, 12, 24);
    m_pEyeDropper->setGeometry(4, 32, 110, 24);
    m_pMore->setGeometry(118, 32, 122, 24);
    m_pPalette->setGeometry(4, 60, 250, 150);
    m_pStrip->setGeometry(4, 214, 250, 44);
    resize(258, 262);
    // A drop-down opens below the button that dropped it, kept on the desktop.
    if (QWidget* pOwner = parentWidget())
    {
        QRect rcDesktop;
        for (QScreen* pScreen : QGuiApplication::screens())
        {
            rcDesktop = rcDesktop.united(pScreen->availableGeometry());
        }
        const QRect rcPrimary = QGuiApplication::primaryScreen()
                                    ? QGuiApplication::primaryScreen()->availableGeometry()
                                    : rcDesktop;
        const QRect rcOwner(pOwner->mapToGlobal(QPoint(0, 0)), pOwner->size());
        move(CXDialog::PlaceUnder(geometry(), rcOwner, rcDesktop, rcPrimary, QCursor::pos()).topLeft());
    }

    // The palette takes whole square cells; the dialog grows with it, towards the left or the top where
    // the desktop ends, and the controls follow.
    const QSize sizeOld = m_pPalette->size();
    const QSize sizeNew = GetWholeCellSize(sizeOld, false);
    const int dx = sizeNew.width() - sizeOld.width(), dy = sizeNew.height() - sizeOld.height();
    m_pPalette->resize(sizeNew);
    QRect rcWork;
    GetMonitorWorkArea(&rcWork);
    QRect rc = geometry();
    if (!rcWork.isEmpty())
    {
        if (RightOf(rc) + dx > RightOf(rcWork))
        {
            rc.translate(-dx, 0);
        }
        if (BottomOf(rc) + dy > BottomOf(rcWork))
        {
            rc.translate(0, -dy);
        }
    }
    rc.setSize(rc.size() + QSize(dx, dy));
    setGeometry(rc);
    for (QWidget* p : {static_cast<QWidget*>(m_pHex), static_cast<QWidget*>(m_pHashLabel)})
    {
        p->move(p->pos() + QPoint(dx / 2, 0));
    }
    for (QWidget* p : {static_cast<QWidget*>(m_pAlphaLabel), static_cast<QWidget*>(m_pAlpha),
                       static_cast<QWidget*>(m_pPercentLabel), static_cast<QWidget*>(m_pEyeDropper),
                       static_cast<QWidget*>(m_pMore)})
    {
        p->move(p->pos() + QPoint(dx, 0));
    }
    const int s = (sizeNew.height() - 2) / 12;
    m_pStrip->setGeometry(m_pStrip->x(), m_pStrip->y() + dy, m_pStrip->width() + dx, m_pStrip->height());
    m_pStrip->SetCellSize(s, s);
    const int nNarrow = s > 0 ? (sizeNew.width() - 1 - GetScrollBarWidth()) % s : 0;
    m_pStrip->resize(m_pStrip->width() - nNarrow, m_pStrip->height());
}

void CColorMenuDlg::SetColor(uint32_t nColorRef, int nAlpha)
{
    if (!m_bAlphaEnabled)
    {
        nAlpha = 255;
    }
    m_nColorRef = SnapToWebSafe(nColorRef);
    m_nAlphaPercent = MulDiv(nAlpha, 100, 255);
    m_pSwatch->SetColorRef(m_nColorRef, nAlpha);
    m_pPalette->SetColour(m_nColorRef, true);
    m_pStrip->SetColourAlpha(m_nColorRef, nAlpha, true);
}

void CColorMenuDlg::TakeSwatch()
{
    const CColor clr = m_pSwatch->GetColor();
    m_nColorRef = clr.GetColorRef();
    m_nAlphaPercent = m_bAlphaEnabled ? MulDiv(clr.m_nAlpha, 100, 255) : 100;
}

void CColorMenuDlg::OnPaletteClick(bool bStrip)
{
    if (bStrip && m_pStrip->ReleasedOverEmptyArea())
    {
        reject();
        return;
    }
    TakeSwatch();
    // Shift keeps the menu open for another try.
    const CColorPaletteButton* pFrom = bStrip ? m_pStrip : m_pPalette;
    if (pFrom->GetClickModifiers() & Qt::ShiftModifier)
    {
        return;
    }
    AddRecentColour(m_nColorRef, MulDiv(m_nAlphaPercent, 255, 100));
    accept();
}

bool CColorMenuDlg::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == m_pAlpha->view()->window())
    {
        // The list's choice comes after the list has closed, so the closing is noted once that is over.
        if (pEvent->type() == QEvent::Show)
        {
            m_bAlphaListDropped = true;
        }
        else if (pEvent->type() == QEvent::Hide)
        {
            QMetaObject::invokeMethod(
                this, [this] { m_bAlphaListDropped = false; }, Qt::QueuedConnection);
        }
        return QDialog::eventFilter(pObject, pEvent);
    }
    if (pEvent->type() == QEvent::KeyPress)
    {
        // Enter in the hex edit or the alpha box ends the menu with the colour typed.
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if ((nKey == Qt::Key_Return || nKey == Qt::Key_Enter) && !m_bEyeDropper)
        {
            AddRecentColour(m_nColorRef, MulDiv(m_nAlphaPercent, 255, 100));
            accept();
            return true;
        }
    }
    if (pEvent->type() == QEvent::FocusIn)
    {
        // The hex edit or the alpha box takes the focus with all its text selected, so that typing
        // replaces it; posted, as a click's own handling would place the caret after the focus came.
        if (auto* pEdit = qobject_cast<QLineEdit*>(pObject))
        {
            QMetaObject::invokeMethod(
                pEdit, [pEdit] { pEdit->selectAll(); }, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(pObject, pEvent);
}

void CColorMenuDlg::OnHexOrAlphaEdited()
{
    m_nColorRef = ParseHexColour(m_pHex->text());
    m_nAlphaPercent = m_bAlphaEnabled ? ParseAlphaPercent(m_pAlpha->currentText()) : 100;
    // The swatch writes its hex code back whole; what the user is typing there stays as typed.
    const bool bTyping = m_pHex->hasFocus();
    const QString strTyped = m_pHex->text();
    const int nCaret = m_pHex->cursorPosition();
    ApplyFields();
    if (bTyping)
    {
        // Also when the code written back is the one typed: it comes back selected whole, and the
        // next key would replace it.
        if (m_pHex->text() != strTyped)
        {
            m_pHex->setText(strTyped);
        }
        m_pHex->setCursorPosition(nCaret);
    }
}

void CColorMenuDlg::ApplyFields()
{
    const int nAlpha = MulDiv(m_nAlphaPercent, 255, 100);
    m_pSwatch->SetColorRef(m_nColorRef, nAlpha);
    m_pStrip->SetColourAlpha(m_nColorRef, nAlpha, false);
    m_pPalette->SetColour(m_nColorRef, false);
    m_pPalette->update();
}

void CColorMenuDlg::SetEyeDropper(bool bOn)
{
    if (bOn == m_bEyeDropper)
    {
        return;
    }
    m_bEyeDropper = bOn;
    m_pEyeDropper->SetCheck(bOn ? 1 : 0);
    if (bOn)
    {
        grabMouse(Qt::CrossCursor);
    }
    else
    {
        releaseMouse();
        m_pEyeDropper->SetPressed(false);
        setFocus();
    }
}

void CColorMenuDlg::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bEyeDropper)
    {
        QDialog::mouseMoveEvent(pEvent);
        return;
    }
    // The screen pixel under the cursor, keeping the swatch's alpha.
    const QPoint ptGlobal = pEvent->globalPosition().toPoint();
    if (QScreen* pScreen = QGuiApplication::screenAt(ptGlobal))
    {
        const QImage img = pScreen
                               ->grabWindow(0, ptGlobal.x() - pScreen->geometry().x(),
                                            ptGlobal.y() - pScreen->geometry().y(), 1, 1)
                               .toImage();
        if (!img.isNull())
        {
            const QColor clr = img.pixelColor(0, 0);
            m_pSwatch->SetColorRef(uint32_t(clr.red() | (clr.green() << 8) | (clr.blue() << 16)),
                                   m_pSwatch->GetColor().m_nAlpha);
        }
    }
}

void CColorMenuDlg::mousePressEvent(QMouseEvent* pEvent)
{
    if (!m_bEyeDropper && !rect().contains(pEvent->position().toPoint()))
    {
        reject(); // a click outside the menu
        return;
    }
    QWidget* pChild = childAt(pEvent->position().toPoint());
    if (!m_bEyeDropper && (!pChild || qobject_cast<QLabel*>(pChild)))
    {
        reject(); // a click on the menu's background
        return;
    }
    QDialog::mousePressEvent(pEvent);
}

void CColorMenuDlg::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (!m_bEyeDropper)
    {
        QDialog::mouseReleaseEvent(pEvent);
        return;
    }
    SetEyeDropper(false);
    if (!m_pEyeDropper->geometry().contains(pEvent->position().toPoint()))
    {
        TakeSwatch();
        AddRecentColour(m_nColorRef, MulDiv(m_nAlphaPercent, 255, 100));
        accept();
    }
}
