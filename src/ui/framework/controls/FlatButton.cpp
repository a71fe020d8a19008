#include "ui/framework/controls/FlatButton.h"

#include <map>

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>

#include "ui/framework/controls/XStyle.h"

// ---- CFlatButton ----

CFlatButton::CFlatButton(QWidget* pParent, const QString& strCaption)
    : TXFlat<QWidget>(pParent)
{
    setWindowTitle(strCaption);
}

void CFlatButton::SetWindowText(const QString& str)
{
    setWindowTitle(str);
    update();
}

void CFlatButton::SetDefault(bool b)
{
    if (m_bDefault != b)
    {
        m_bDefault = b;
        update();
    }
}

unsigned CFlatButton::GetItemState() const
{
    unsigned n = 0;
    if (HasFlag(PRESSED))
    {
        n |= ODS_SELECTED;
    }
    if (GetCheck() > 0)
    {
        n |= ODS_CHECKED;
    }
    if (!isEnabled())
    {
        n |= ODS_DISABLED;
    }
    if (hasFocus())
    {
        n |= ODS_FOCUS;
    }
    if (m_bDefault)
    {
        n |= ODS_DEFAULT;
    }
    return n;
}

unsigned CFlatButton::GetButtonState() const
{
    unsigned n = GetCheck() > 0 ? BST_CHECKED : 0;
    if (hasFocus())
    {
        n |= BST_FOCUS;
    }
    if (HasFlag(PRESSED))
    {
        n |= BST_PUSHED;
    }
    return n;
}

QSize CFlatButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const int h = std::max(fm.height() + 10, 23);
    int w = fm.horizontalAdvance(windowTitle()) + 16;
    if ((IsCheckMode() || IsRadioMode()) && HasFlag(CHECK_GLYPH))
    {
        w += 17;
    }
    // An icon beside a caption takes a square of the button's height and a small gap before the text.
    if (GetIconId() != 0 && !windowTitle().isEmpty())
    {
        w += h + 3;
    }
    return QSize(std::max(w, 24), h);
}

void CFlatButton::PostNotify(int nCode)
{
    // Posted, as the command reaches the parent after the click's own handling; a control deleted
    // meanwhile sends nothing.
    QMetaObject::invokeMethod(
        this, [this, nCode] { Q_EMIT Command(GetDlgCtrlID(this), nCode); }, Qt::QueuedConnection);
}

void CFlatButton::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter on a focused push button clicks that button, not the dialog's default one; check boxes,
    // radio buttons and drop-down buttons leave Enter to the dialog.
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    if (bEnter && !IsCheckMode() && !IsRadioMode() && !HasFlag(COMBO_MODE) && !HasFlag(DROPDOWN_BUTTON))
    {
        if (HasFlag(NOTIFY_PARENT) && parentWidget())
        {
            PostNotify(BN_CLICKED);
        }
        return;
    }
    const QString strKey = pEvent->text();
    if (strKey.size() != 1)
    {
        QWidget::keyPressEvent(pEvent);
        return;
    }
    switch (strKey[0].unicode())
    {
    case u' ':
        if (IsCheckMode())
        {
            SetCheck(GetCheck() > 0 ? 0 : 1);
        }
        else if (IsRadioMode())
        {
            SetCheck(1);
        }
        break;
    case u'+':
    case u'=':
        SetCheck(1);
        break;
    case u'-':
    case u'_':
        SetCheck(0);
        break;
    default:
        QWidget::keyPressEvent(pEvent);
        return;
    }
    // The release step acts only while a press is held or for controls that select on release.
    OnLButtonUp(QPoint());
}

void CFlatButton::focusInEvent(QFocusEvent* pEvent)
{
    QWidget::focusInEvent(pEvent);
    update();
}

void CFlatButton::focusOutEvent(QFocusEvent* pEvent)
{
    QWidget::focusOutEvent(pEvent);
    update();
}

void CFlatButton::changeEvent(QEvent* pEvent)
{
    QWidget::changeEvent(pEvent);
    if (pEvent->type() == QEvent::WindowTitleChange)
    {
        // The caption is painted by the button itself, so nothing else tells assistive tools (and the
        // real-window tests, which find controls as they do) what the button says.
        QString strName = windowTitle();
        strName.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        setAccessibleName(strName.replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
    if (pEvent->type() == QEvent::EnabledChange || pEvent->type() == QEvent::WindowTitleChange)
    {
        update();
    }
}

CCheckboxButton::CCheckboxButton(QWidget* pParent, const QString& strCaption)
    : CFlatButton(pParent, strCaption)
{
    SetCheckboxMode(true);
    SetFlat(false);
    SetCheckGlyph(true);
    SetCaptionLeft(true);
    SetToggle(true);
}

CRadioboxButton::CRadioboxButton(QWidget* pParent, const QString& strCaption)
    : CFlatButton(pParent, strCaption)
{
    SetRadioMode(true);
    SetFlat(false);
    SetCheckGlyph(true);
    SetCaptionLeft(true);
    SetToggle(true);
}

// ---- CFlatStatic ----

CFlatStatic::CFlatStatic(QWidget* pParent, const QString& strCaption)
    : TXFlat<QFrame>(pParent)
{
    SetFlat(false);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(strCaption);
}

void CFlatStatic::SetWindowText(const QString& str)
{
    setWindowTitle(str);
    update();
}

void CFlatStatic::SetSunken(bool b)
{
    if (b == m_bSunken)
    {
        return;
    }
    m_bSunken = b;
    if (b)
    {
        m_bRaised = false;
    }
    update();
}

void CFlatStatic::SetRaised(bool b)
{
    if (b == m_bRaised)
    {
        return;
    }
    m_bRaised = b;
    if (b)
    {
        m_bSunken = false;
    }
    update();
}

void CFlatStatic::SetFramed(bool b)
{
    if (b != m_bFramed)
    {
        m_bFramed = b;
        update();
    }
}

void CFlatStatic::SetLine(bool b)
{
    if (b != m_bLine)
    {
        m_bLine = b;
        update();
    }
}

namespace
{
// Two one-pixel lines: an etched edge is shadow over highlight, a bump highlight over shadow.
void DrawLineEdge(QPainter& dc, const QRect& rc, bool bVertical, bool bEtched)
{
    const QColor clrFirst = GetSysColor(bEtched ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    const QColor clrSecond = GetSysColor(bEtched ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    if (bVertical)
    {
        dc.fillRect(QRect(rc.left(), rc.top(), 1, rc.height()), clrFirst);
        dc.fillRect(QRect(rc.left() + 1, rc.top(), 1, rc.height()), clrSecond);
    }
    else
    {
        dc.fillRect(QRect(rc.left(), rc.top(), rc.width(), 1), clrFirst);
        dc.fillRect(QRect(rc.left(), rc.top() + 1, rc.width(), 1), clrSecond);
    }
}

void DrawRectEdge(QPainter& dc, QRect& rc, bool bSunken)
{
    const QColor clrTopLeft = GetSysColor(bSunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    const QColor clrBottomRight = GetSysColor(bSunken ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    for (int i = 0; i < 2; ++i)
    {
        const QRect r = Deflated(rc, i);
        dc.fillRect(QRect(r.left(), r.top(), r.width(), 1), clrTopLeft);
        dc.fillRect(QRect(r.left(), r.top(), 1, r.height()), clrTopLeft);
        dc.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), clrBottomRight);
        dc.fillRect(QRect(r.right(), r.top(), 1, r.height()), clrBottomRight);
    }
    rc = Deflated(rc, 2);
}
} // namespace

void CFlatStatic::DrawContent(QPainter& dc, QRect& rc, unsigned nState)
{
    if (m_bLine && (m_bSunken || m_bRaised))
    {
        const QRect rcAll = rect();
        if (rcAll.height() > rcAll.width())
        {
            DrawLineEdge(dc, QRect((rcAll.left() + RightOf(rcAll)) / 2 - 1, rcAll.top(), 2, rcAll.height()),
                         true, m_bSunken);
        }
        else
        {
            DrawLineEdge(dc, QRect(rcAll.left(), (rcAll.top() + BottomOf(rcAll)) / 2 - 1, rcAll.width(), 2),
                         false, m_bSunken);
        }
        return;
    }
    nState = isEnabled() ? (nState & ~ODS_DISABLED) : (nState | ODS_DISABLED);
    CXFlat::DrawContent(dc, rc, nState);
}

void CFlatStatic::DrawFrame(QPainter& dc, QRect& rc, unsigned nState)
{
    if (m_bLine || !m_bFramed)
    {
        return;
    }
    if (m_bSunken || m_bRaised)
    {
        DrawRectEdge(dc, rc, m_bSunken);
        return;
    }
    if (nState & ODS_CHECKED)
    {
        dc.save();
        dc.setPen(GetSysColor(COLOR_BTNTEXT));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(rc.adjusted(0, 0, -1, -1));
        dc.restore();
    }
    rc = Deflated(rc, 1);
}

// ---- Divider ----

Divider::Divider(QWidget* pParent)
    : QWidget(pParent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    const bool bHorizontal = IsHorizontal();
    const QRect rc = bHorizontal ? QRect(0, 0, width(), 2) : QRect(0, 0, 2, height());
    dc.fillRect(rc, GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.setPen(GetSysColor(COLOR_BTNSHADOW));
    // One pixel short of the client edge.
    if (bHorizontal)
    {
        dc.drawLine(0, 0, width() - 2, 0);
    }
    else
    {
        dc.drawLine(0, 0, 0, height() - 2);
    }
}

// ---- Data exchange ----

void DDX_FlatButtonIcon(CFlatButton& button, int nIconId)
{
    if (nIconId != 0)
    {
        button.SetIconId(nIconId);
    }
    button.SetCheckGlyph(false);
}

void DDX_FlatButtonIconNotFlat(CFlatButton& button, int nIconId)
{
    button.SetFlat(false);
    DDX_FlatButtonIcon(button, nIconId);
}

void DDX_FlatButtonIconCentred(CFlatButton& button, int nIconId)
{
    DDX_FlatButtonIcon(button, nIconId);
    button.SetCaptionLeft(false);
}

void DDX_FlatButtonCentred(CFlatButton& button, int nIconId)
{
    DDX_FlatButtonIconNotFlat(button, nIconId);
    button.SetCaptionLeft(false);
}

namespace
{
void BindCheckbox(CFlatButton& button, int nIconId, bool bFlat)
{
    if (nIconId > 0)
    {
        button.SetIconId(nIconId);
        button.SetFlat(bFlat);
        button.SetCheckGlyph(false);
        button.SetCaptionLeft(true);
    }
    else
    {
        button.SetIconId(0);
        button.SetCheckGlyph(nIconId < 0);
        button.SetCaptionLeft(nIconId < 0);
    }
}
} // namespace

void DDX_CheckboxButtonControl(CFlatButton& button, int nIconId)
{
    BindCheckbox(button, nIconId, true);
}

void DDX_CheckboxButtonIcon(bool bSave, CFlatButton& button, int nIconId, int& nCheck, bool bFlat)
{
    BindCheckbox(button, nIconId, bFlat);
    if (bSave)
    {
        nCheck = button.GetCheck();
    }
    else
    {
        button.SetCheck(nCheck);
    }
}

void DDX_CheckboxButton(bool bSave, CFlatButton& button, int& nCheck)
{
    DDX_CheckboxButtonIcon(bSave, button, -1, nCheck, true);
}

void DDX_FlatStatic(CFlatStatic& stat, int nIconId)
{
    if (nIconId != 0)
    {
        stat.SetIconId(nIconId);
    }
    stat.SetLine(false);
}

void DDX_FlatStaticIcon(CFlatStatic& stat)
{
    DDX_FlatStatic(stat, GetDlgCtrlID(&stat));
}

void DDX_RadioGroup(bool bSave, CFlatButton& button, CFlatButton* pLeader, int& nSelection)
{
    button.JoinRadioGroup(pLeader ? pLeader : &button);
    if (bSave)
    {
        nSelection = button.GetGroupSelection();
    }
    else
    {
        button.SelectValueInGroup(nSelection);
    }
}

void DDX_ComboFromMenu(bool bSave, QComboBox& combo, const QMenu* pMenu, int& nSelection)
{
    if (bSave)
    {
        nSelection = combo.currentIndex();
        return;
    }
    if (pMenu)
    {
        // Plain commands with text only: separators and sub-menus contribute nothing.
        std::map<int, QString> aItems;
        for (const QAction* pAction : pMenu->actions())
        {
            const int nId = pAction->data().toInt();
            if (pAction->isSeparator() || pAction->menu() || nId == 0 || pAction->text().isEmpty())
            {
                continue;
            }
            aItems.emplace(nId, pAction->text().left(1024));
        }
        if (int(aItems.size()) != combo.count())
        {
            combo.clear();
            for (const auto& [nId, strText] : aItems)
            {
                combo.addItem(strText, nId);
            }
        }
    }
    if (nSelection != combo.currentIndex())
    {
        combo.setCurrentIndex(nSelection);
    }
}

void SubclassGrayFramesAsFlatStatics(QWidget* pDialog)
{
    const QList<QFrame*> aFrames = pDialog->findChildren<QFrame*>();
    for (QFrame* pFrame : aFrames)
    {
        if (pFrame->metaObject() != &QFrame::staticMetaObject ||
            (pFrame->frameShape() != QFrame::HLine && pFrame->frameShape() != QFrame::VLine))
        {
            continue;
        }
        auto* pStatic = new CFlatStatic(pFrame->parentWidget());
        pStatic->SetSunken(true);
        pStatic->SetLine(true);
        pStatic->setGeometry(pFrame->geometry());
        pStatic->setSizePolicy(pFrame->sizePolicy());
        pStatic->setMinimumSize(pFrame->minimumSize());
        SetDlgCtrlID(pStatic, GetDlgCtrlID(pFrame));
        QLayout* pLayout = pFrame->parentWidget() ? pFrame->parentWidget()->layout() : nullptr;
        // The layout hands back the frame's old item, which is ours to delete.
        QLayoutItem* pOld =
            pLayout ? pLayout->replaceWidget(pFrame, pStatic, Qt::FindChildrenRecursively) : nullptr;
        if (pOld)
        {
            delete pOld;
        }
        else
        {
            pStatic->show();
        }
        pFrame->hide();
        pFrame->deleteLater();
    }
}
