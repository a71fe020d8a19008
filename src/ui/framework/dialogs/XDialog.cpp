#include "ui/framework/dialogs/XDialog.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QWindow>

#include "ui/framework/dialogs/AutoToolTips.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/XResizable.h"
#include "ui/framework/docking/PanelBase.h"
#include "ui/framework/frame/VisualLook.h"

namespace
{
const char* const kShadedProperty = "bzReadOnlyShade";

// The read-only state of a plain edit of the dialog: a line edit of its own (not the one inside a spin
// box or a combo box) or a plain multi-line edit; false for any other control. Edits with colours of their
// own, such as the script edit boxes, are left to themselves.
bool IsPlainEdit(const QWidget* p, bool& bReadOnly)
{
    if (const auto* pLine = qobject_cast<const QLineEdit*>(p))
    {
        const QWidget* pParent = p->parentWidget();
        if (qobject_cast<const QAbstractSpinBox*>(pParent) || qobject_cast<const QComboBox*>(pParent))
        {
            return false;
        }
        bReadOnly = pLine->isReadOnly();
        return true;
    }
    if (p->metaObject() == &QPlainTextEdit::staticMetaObject)
    {
        bReadOnly = static_cast<const QPlainTextEdit*>(p)->isReadOnly();
        return true;
    }
    if (p->metaObject() == &QTextEdit::staticMetaObject)
    {
        bReadOnly = static_cast<const QTextEdit*>(p)->isReadOnly();
        return true;
    }
    return false;
}

// Halfway between an edit's and a button's colours of the palette.
QColor ReadOnlyEditColour(const QPalette& palette)
{
    const QColor clrEdit = palette.color(QPalette::Active, QPalette::Base);
    const QColor clrFace = palette.color(QPalette::Active, QPalette::Button);
    return QColor((clrEdit.red() + clrFace.red()) >> 1, (clrEdit.green() + clrFace.green()) >> 1,
                  (clrEdit.blue() + clrFace.blue()) >> 1);
}

void ShadeReadOnlyEdit(QWidget* pEdit)
{
    bool bReadOnly = false;
    if (!IsPlainEdit(pEdit, bReadOnly))
    {
        return;
    }
    const bool bShade = bReadOnly && visuallook::GetApplicationLook() == visuallook::kProgramLook;
    if (bShade == pEdit->property(kShadedProperty).toBool())
    {
        return;
    }
    // Otherwise the edit has its window's colours.
    const QPalette inherited =
        pEdit->parentWidget() ? pEdit->parentWidget()->palette() : QApplication::palette();
    const QColor clr =
        bShade ? ReadOnlyEditColour(inherited) : inherited.color(QPalette::Active, QPalette::Base);
    QPalette pal = pEdit->palette();
    pal.setColor(QPalette::Active, QPalette::Base, clr);
    pal.setColor(QPalette::Inactive, QPalette::Base, clr);
    pEdit->setPalette(pal);
    pEdit->setProperty(kShadedProperty, bShade);
}

// Shades the edits it watches again when they become read-only or editable.
class CReadOnlyShade : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override
    {
        if (e->type() == QEvent::ReadOnlyChange && pObj->isWidgetType())
        {
            ShadeReadOnlyEdit(static_cast<QWidget*>(pObj));
        }
        return QObject::eventFilter(pObj, e);
    }
};
} // namespace

CXDialog::CXDialog(int nTemplateId, QWidget* pParent)
    : QDialog(pParent)
    , m_nTemplateId(nTemplateId)
    , m_pAnchorWnd(pParent)
    , m_pResizable(new CXResizable(this))
    , m_pToolTips(new CXAutoToolTips(this))
{
    setProperty("bzTemplateId", nTemplateId);
    // Set before the window first shows: changing a window's flags hides it again.
    setWindowFlag(Qt::WindowContextHelpButtonHint, CXAutoToolTips::IsContextHelpEnabled());
}

CXDialog::~CXDialog() = default;

void CXDialog::ShowDlgControl(int nId, bool bShow)
{
    ShowChild(FindControl(this, nId), bShow);
}

void CXDialog::ShowChild(QWidget* pWnd, bool bShow)
{
    ShowChildControl(pWnd, bShow);
}

void CXDialog::EnableDlgControl(int nId, bool bEnable)
{
    EnableChild(FindControl(this, nId), bEnable);
}

void CXDialog::EnableChild(QWidget* pWnd, bool bEnable)
{
    if (pWnd)
    {
        pWnd->setEnabled(bEnable && IsEnabledState());
    }
}

void CXDialog::SetEnabledState(bool bEnabled)
{
    if (!m_bInitialized)
    {
        return;
    }
    ApplyWindowEnabledState(this, this, m_bEnabled, bEnabled,
                            [this](QWidget* p, bool b) { EnableChild(p, b); });
}

void CXDialog::UpdateEnabledState()
{
    if (IsInitialized())
    {
        SetEnabledState(WantsEnabled());
    }
}

void CXDialog::DoDataExchange(bool bSave)
{
    Q_UNUSED(bSave);
    if (IsInitialized())
    {
        UpdateEnabledState();
    }
}

bool CXDialog::OnInitDialog()
{
    if (m_bInitialized)
    {
        return true;
    }
    m_pResizable->OnInitDialog();
    m_bInitialized = true;
    WatchReadOnlyEdits();
    // OK is the default button; without one, Cancel is.
    auto* pOK = qobject_cast<QPushButton*>(FindControl(this, IDC_OK));
    auto* pCancel = qobject_cast<QPushButton*>(FindControl(this, IDC_CANCEL));
    if (pOK)
    {
        pOK->setDefault(true);
    }
    else if (pCancel)
    {
        pCancel->setDefault(true);
    }
    if (m_bPlaceUnderAnchorWindow || m_bPlaceUnderAnchorRect)
    {
        QRect rcAnchor = m_rcAnchor;
        if (m_bPlaceUnderAnchorWindow)
        {
            rcAnchor =
                m_pAnchorWnd ? QRect(m_pAnchorWnd->mapToGlobal(QPoint(0, 0)), m_pAnchorWnd->size()) : QRect();
        }
        if (!rcAnchor.isNull())
        {
            QRect rcDesktop;
            for (QScreen* pScreen : QGuiApplication::screens())
            {
                rcDesktop = rcDesktop.united(pScreen->availableGeometry());
            }
            const QRect rcPrimary = QGuiApplication::primaryScreen()
                                        ? QGuiApplication::primaryScreen()->availableGeometry()
                                        : rcDesktop;
            const QMargins frame = FrameMarginsToExpect();
            const QPoint ptClient =
                PlaceClientUnder(size(), frame, rcAnchor, rcDesktop, rcPrimary, QCursor::pos());
            // move() takes the frame's corner as far as Qt knows the frame, which may be not at all yet.
            move(ptClient - (geometry().topLeft() - pos()));
        }
    }
    return true;
}

QMargins CXDialog::FrameMarginsToExpect() const
{
    const auto marginsOf = [](const QWidget* p)
    { return p && p->windowHandle() ? p->windowHandle()->frameMargins() : QMargins(); };
    QMargins frame = marginsOf(this);
    if (frame.isNull())
    {
        // Not framed yet: the window manager gives it the frame the window it opens from has.
        const QWidget* pFrom = m_pAnchorWnd ? m_pAnchorWnd.data() : parentWidget();
        frame = marginsOf(pFrom ? pFrom->window() : QApplication::activeWindow());
    }
    return frame;
}

QPoint CXDialog::PlaceClientUnder(const QSize& szClient, const QMargins& frame, const QRect& rcAnchor,
                                  const QRect& rcDesktop, const QRect& rcPrimary, QPoint ptCursor)
{
    const QRect rcWindow = PlaceUnder(QRect(QPoint(0, 0), szClient).marginsAdded(frame), rcAnchor, rcDesktop,
                                      rcPrimary, ptCursor);
    return rcWindow.topLeft() + QPoint(frame.left(), frame.top());
}

void CXDialog::WatchReadOnlyEdits()
{
    auto* pShade = new CReadOnlyShade(this);
    for (QWidget* p : findChildren<QWidget*>())
    {
        bool bReadOnly = false;
        if (IsPlainEdit(p, bReadOnly))
        {
            p->installEventFilter(pShade);
            ShadeReadOnlyEdit(p);
        }
    }
}

void CXDialog::showEvent(QShowEvent* e)
{
    OnInitDialog();
    QDialog::showEvent(e);
}

QRect CXDialog::PlaceUnder(QRect rc, const QRect& rcAnchor, const QRect& rcDesktop, const QRect& rcPrimary,
                           QPoint ptCursor)
{
    // Edges as exclusive right and bottom, the way the rules compare them.
    const auto right = [](const QRect& r) { return r.x() + r.width(); };
    const auto bottom = [](const QRect& r) { return r.y() + r.height(); };
    rc.moveTo(rcAnchor.left(), bottom(rcAnchor));
    if (rc.left() < rcPrimary.left() && rcPrimary.left() < right(rc))
    {
        if (ptCursor.x() < rcPrimary.left())
        {
            rc.moveLeft(rcPrimary.left() - rc.width());
        }
        else
        {
            rc.moveLeft(rcPrimary.left());
        }
    }
    if (rc.left() < right(rcPrimary) && right(rcPrimary) < right(rc))
    {
        if (ptCursor.x() < right(rcPrimary))
        {
            rc.moveLeft(right(rcPrimary) - rc.width());
        }
        else
        {
            rc.moveLeft(right(rcPrimary));
        }
    }
    if (right(rc) > right(rcDesktop))
    {
        rc.moveLeft(right(rcAnchor) - rc.width());
    }
    if (bottom(rc) > bottom(rcDesktop))
    {
        rc.moveTop(rcAnchor.top() - rc.height());
    }
    if (rc.left() < rcDesktop.left())
    {
        rc.moveLeft(rcDesktop.left());
    }
    if (right(rc) > right(rcDesktop))
    {
        rc.moveLeft(right(rcDesktop) - rc.width());
    }
    if (rc.top() < rcDesktop.top())
    {
        rc.moveTop(rcDesktop.top());
    }
    if (bottom(rc) > bottom(rcDesktop))
    {
        rc.moveTop(bottom(rcDesktop) - rc.height());
    }
    return rc;
}

void FitWidthToCaption(QWidget* pDialog)
{
    QString strCaption = pDialog->windowTitle();
    const QString strProgram = QGuiApplication::applicationDisplayName();
    if (!strProgram.isEmpty() && strProgram != strCaption)
    {
        strCaption += QStringLiteral(" \u2014 ") + strProgram;
    }
    // The title bar is the window manager's, in its own face; the larger of the dialog's and the
    // system's title face, in bold, with a quarter more for a window manager that draws it larger still.
    QFont font = pDialog->font();
    const QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    if (QFontInfo(titleFont).pixelSize() > QFontInfo(font).pixelSize())
    {
        font = titleFont;
    }
    font.setBold(true);
    const int nText = QFontMetrics(font).horizontalAdvance(strCaption);
    // Room for the window's icon and the title bar's buttons: five of them, and never less than a common
    // title bar needs.
    constexpr int kLeastButtonsRoom = 120;
    const int nButtons = std::max(
        kLeastButtonsRoom, 5 * pDialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pDialog));
    const int nWidth = nText + nText / 4 + nButtons;
    if (pDialog->minimumWidth() < nWidth)
    {
        pDialog->setMinimumWidth(nWidth);
    }
}
