#pragma once

#include <functional>
#include <memory>

#include <QFont>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

// The control id a window reports with its commands (the dialog item id of its template).
void SetDlgCtrlID(QWidget* pWnd, int nId);
int GetDlgCtrlID(const QWidget* pWnd);

// Mix-in that gives a window the owner-drawn button look of every button in the program's dialogs and
// panels: flat or raised push button, check box or radio button with its glyph, toggle, drop-down button
// with a side arrow or a corner mark, or a combo box's drop-down button, each with an optional icon and a
// caption. It tracks hover, press and focus, keeps a check state and a radio group (a ring of members),
// and reports completed clicks to its window's parent.
class CXFlat
{
public:
    enum EFlag : unsigned
    {
        FLAT = 1u << 0,
        CHECKBOX_MODE = 1u << 1,
        RADIO_MODE = 1u << 2,
        TOGGLE_LOOK = 1u << 3,
        COMBO_MODE = 1u << 4,
        CHECK_GLYPH = 1u << 5,
        CAPTION_LEFT = 1u << 6,
        DROPDOWN_BUTTON = 1u << 7,
        DROP_ARROW = 1u << 8,
        DROPDOWN_SHOWN = 1u << 9,
        WRAP_CAPTION = 1u << 10,
        ELLIPSIS_CAPTION = 1u << 11,
        PRESSED = 1u << 12,
        NOTIFY_PARENT = 1u << 13,
        SELECT_ON_RELEASE = 1u << 14,
        HOT = 1u << 15,
        DROPDOWN_OPEN = 1u << 16,
        FOCUS_ON_CLICK = 1u << 17,
        FOCUS_RECT = 1u << 18,
        CHECK_UNLOCKED = 1u << 19,
        NO_PREFIX = 1u << 20,
        AUTO_CHECK = 1u << 21,
        SCALE_ICON = 1u << 22,
        NO_FEEDBACK = 1u << 23,
        // The focus rectangle shows on a control without a caption too (the icon choices of a pop-up
        // picker, where the arrow keys move the focus from one to the next).
        FOCUS_RECT_ICON = 1u << 24
    };
    static constexpr unsigned DEFAULT_FLAGS = FLAT | CAPTION_LEFT | WRAP_CAPTION | ELLIPSIS_CAPTION |
                                              NOTIFY_PARENT | FOCUS_ON_CLICK | FOCUS_RECT | CHECK_UNLOCKED |
                                              AUTO_CHECK | SCALE_ICON;

    explicit CXFlat(QWidget* pOwner);
    virtual ~CXFlat();
    CXFlat(const CXFlat&) = delete;
    CXFlat& operator=(const CXFlat&) = delete;

    // ---- Caption font ----
    virtual void SetLogFont(const QFont& font);
    // No font drops the stored one, so that the window's own font applies again.
    virtual void SetFont(const QFont* pFont);
    const QFont* GetLogFont() const { return m_pFont.get(); }

    // ---- Flags ----
    bool HasFlag(EFlag f) const { return (m_nFlags & f) != 0; }
    unsigned GetFlags() const { return m_nFlags; }
    void SetFlat(bool b) { SetFlag(FLAT, b, true); }
    void SetCheckboxMode(bool b) { SetModeFlag(CHECKBOX_MODE, b); }
    void SetRadioMode(bool b) { SetModeFlag(RADIO_MODE, b); }
    void SetToggle(bool b) { SetFlag(TOGGLE_LOOK, b, true); }
    void SetComboMode(bool b) { SetModeFlag(COMBO_MODE, b); }
    void SetCheckGlyph(bool b) { SetFlag(CHECK_GLYPH, b, true); }
    void SetCaptionLeft(bool b) { SetFlag(CAPTION_LEFT, b, true); }
    void SetDropdown(bool b) { SetFlag(DROPDOWN_BUTTON, b, true); }
    void SetDropArrow(bool b) { SetFlag(DROP_ARROW, b, true); }
    void SetWrapCaption(bool b) { SetFlag(WRAP_CAPTION, b, true); }
    void SetEllipsisCaption(bool b) { SetFlag(ELLIPSIS_CAPTION, b, true); }
    void SetHot(bool b) { SetFlag(HOT, b, true); }
    void SetPressed(bool b) { SetFlag(PRESSED, b, true); }
    void SetNotifyParent(bool b) { SetFlag(NOTIFY_PARENT, b, false); }
    void SetSelectOnRelease(bool b) { SetFlag(SELECT_ON_RELEASE, b, false); }
    void SetFocusOnClick(bool b);
    void SetScaleIcon(bool b) { SetFlag(SCALE_ICON, b, false); }
    void SetNoFeedback(bool b) { SetFlag(NO_FEEDBACK, b, true); }
    void SetNoPrefix(bool b) { SetFlag(NO_PREFIX, b, true); }
    void SetAutoCheck(bool b) { SetFlag(AUTO_CHECK, b, false); }
    void SetFocusRect(bool b) { SetFlag(FOCUS_RECT, b, true); }
    void SetFocusRectWithoutCaption(bool b) { SetFlag(FOCUS_RECT_ICON, b, true); }
    void SetCheckUnlocked(bool b) { SetFlag(CHECK_UNLOCKED, b, false); }
    bool IsCheckMode() const { return HasFlag(CHECKBOX_MODE); }
    bool IsRadioMode() const { return HasFlag(RADIO_MODE); }

    // ---- Icon ----
    // Icons come by id from the program's icon source; 0 is no icon.
    void SetIconId(int nId);
    int GetIconId() const { return m_nIconId; }
    using IconLoader = std::function<QIcon(int nId)>;
    static void SetIconLoader(IconLoader fn);
    // The icon of an id from the program's icon source; null when it cannot be loaded.
    static QIcon LoadIconById(int nId);

    // ---- Check state and radio group ----
    void SetCheck(int nValue);
    int GetCheck() const { return m_nCheck; }
    void JoinRadioGroup(CXFlat* pLeader);
    void SetGroupValue(int nValue);
    int GetGroupValue() const { return m_nGroupValue; }
    int GetGroupSelection() const;
    void SelectInGroup(int nValue);
    // Checks the member of the value alone, whichever member the call is made on: SelectInGroup
    // leaves the member it is called on as it was, so the call goes to the member of the value.
    void SelectValueInGroup(int nValue);
    CXFlat* GetNextInGroup() const { return m_pNext; }

    // ---- Mouse ----
    void OnMouseMove(const QPoint& pt);
    void OnMouseLeave();
    void OnLButtonDown(const QPoint& pt);
    void OnLButtonUp(const QPoint& pt);

    // ---- Drawing ----
    // Paints the control off-screen and copies it to the painter in one piece.
    void DrawItem(QPainter* pDC, const QRect& rc, unsigned nState);
    virtual void Draw(QPainter* pDC, QRect rc, unsigned nState);
    virtual void DrawFrame(QPainter& dc, QRect& rcContent, unsigned nState);
    virtual void DrawContent(QPainter& dc, QRect& rcContent, unsigned nState);
    virtual void DrawOverlay(QPainter& dc, const QRect& rcContent, unsigned nState);
    virtual void DrawIcon(QPainter& dc, QRect& rcContent, unsigned nState, bool bHasCaption);
    virtual void DrawCaption(QPainter& dc, QRect& rcContent, unsigned nState);
    virtual void DrawText(QPainter& dc, QRect& rcContent, unsigned nState, const QString& strText);

    QWidget* GetOwner() const { return m_pOwner; }

protected:
    // The window's caption as the control shows it.
    virtual QString GetWindowText() const;
    // Opens the pop-up of a drop-down button and returns when it has closed.
    virtual void OpenDropdown() {}
    // Tells the parent that the control was clicked (code 0, a button click); posted, so that it arrives
    // after the click's own handling.
    virtual void PostNotify(int nCode) = 0;
    void SetFlag(EFlag f, bool b, bool bRepaint);
    void Invalidate();

private:
    void SetModeFlag(EFlag f, bool b);
    void SetCheckRaw(int nValue);
    const QIcon& GetIcon(int nSize);

    QWidget* m_pOwner; // not owned
    std::unique_ptr<QFont> m_pFont;
    QIcon m_icon;
    bool m_bIconLoaded = false;
    int m_nIconId = 0;
    int m_nGroupValue = 0;
    int m_nCheck = 0;
    unsigned m_nFlags = DEFAULT_FLAGS;
    CXFlat* m_pNext; // the radio ring; a control on its own points to itself
    CXFlat* m_pPrev;
};

// A window class with one CXFlat part: the mouse reaches the part before the window's own handling, and a
// window deleted by its click handler is not touched afterwards.
template <class Base>
class TXFlat : public Base, public CXFlat
{
public:
    explicit TXFlat(QWidget* pParent = nullptr)
        : Base(pParent)
        , CXFlat(this)
    {
        this->setMouseTracking(true);
        this->setAttribute(Qt::WA_Hover);
    }

protected:
    // The owner-draw state of the window as it is now.
    virtual unsigned GetItemState() const
    {
        unsigned n = 0;
        if (!this->isEnabled())
        {
            n |= 0x0004;
        }
        return n;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter dc(this);
        DrawItem(&dc, this->rect(), GetItemState());
    }
    void mouseMoveEvent(QMouseEvent* pEvent) override
    {
        const QPoint pt = pEvent->position().toPoint();
        // The window holds the mouse while a button is down; leaving it then counts as leaving.
        if (!this->rect().contains(pt))
        {
            OnMouseLeave();
            return;
        }
        OnMouseMove(pt);
    }
    void mousePressEvent(QMouseEvent* pEvent) override
    {
        if (pEvent->button() != Qt::LeftButton)
        {
            Base::mousePressEvent(pEvent);
            return;
        }
        QPointer<QWidget> pAlive(this);
        OnLButtonDown(pEvent->position().toPoint());
        if (pAlive)
        {
            pEvent->accept();
        }
    }
    void mouseReleaseEvent(QMouseEvent* pEvent) override
    {
        if (pEvent->button() != Qt::LeftButton)
        {
            Base::mouseReleaseEvent(pEvent);
            return;
        }
        OnLButtonUp(pEvent->position().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override
    {
        // A fast second click counts as a click of its own.
        if (pEvent->button() != Qt::LeftButton)
        {
            return;
        }
        QPointer<QWidget> pAlive(this);
        OnLButtonDown(pEvent->position().toPoint());
        if (pAlive)
        {
            OnLButtonUp(pEvent->position().toPoint());
        }
    }
    void leaveEvent(QEvent*) override { OnMouseLeave(); }
};
