#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

// ---- Owner-draw item state ----
// The state every flat control passes through its drawing steps, with the values the controls have always
// combined and stored (a pressed, focused button is ODS_SELECTED | ODS_FOCUS).
enum : unsigned
{
    ODS_SELECTED = 0x0001,
    ODS_DISABLED = 0x0004,
    ODS_CHECKED = 0x0008,
    ODS_FOCUS = 0x0010,
    ODS_DEFAULT = 0x0020
};

// ---- System colours ----
// The colour slots the controls draw with, answered from the application palette so that Qt's themes apply.
enum ESysColor
{
    COLOR_WINDOW,
    COLOR_WINDOWFRAME,
    COLOR_BTNFACE,
    COLOR_BTNSHADOW,
    COLOR_BTNHIGHLIGHT,
    COLOR_BTNTEXT,
    COLOR_GRAYTEXT,
    COLOR_HIGHLIGHT,
    COLOR_HIGHLIGHTTEXT,
    COLOR_WINDOWTEXT,
    COLOR_INACTIVECAPTION,
    COLOR_GRADIENTINACTIVECAPTION,
    COLOR_CAPTIONTEXT
};
QColor GetSysColor(ESysColor nColor);

// ---- Frame-control look without a theme ----
// The classic look a style falls back to: the kind of frame control and its state bits.
enum : unsigned
{
    DFC_BUTTON = 4,
    DFC_SCROLL = 3,
    DFCS_BUTTONCHECK = 0x0000,
    DFCS_BUTTONRADIO = 0x0004,
    DFCS_BUTTONPUSH = 0x0010,
    DFCS_BUTTON3STATE = 0x0008,
    DFCS_SCROLLDOWN = 0x0001,
    DFCS_INACTIVE = 0x0100,
    DFCS_PUSHED = 0x0200,
    DFCS_CHECKED = 0x0400,
    DFCS_HOT = 0x1000,
    DFCS_ADJUSTRECT = 0x2000
};

// Draws one part of one control class in a state, through Qt's style when themes are active (the look
// follows the desktop) and with hand-drawn classic frames when they are not. A style lives for one
// drawing call.
class CXStyle
{
public:
    enum EClass
    {
        STYLE_BUTTON,
        STYLE_TOOLBAR,
        STYLE_COMBOBOX,
        STYLE_EDIT
    };
    enum : int
    {
        E_FAIL = -1
    };

    CXStyle(QWidget* pOwner, EClass nClass);
    virtual ~CXStyle() = default;
    CXStyle(const CXStyle&) = delete;
    CXStyle& operator=(const CXStyle&) = delete;

    // Draws the part in the state over the rectangle and leaves the part's content rectangle in it.
    virtual void DrawBackground(QPainter* pDC, int nState, QRect* pRect);
    // Classic drawing of a part; pContent (may be null) receives the content rectangle.
    virtual void DrawFallback(QPainter* pDC, int nPart, int nState, QRect* pRect, QRect* pContent);
    // The frame-control type and state of a part and state; may draw or deflate by itself. E_FAIL for a
    // part the class does not draw, else 0.
    virtual int GetFrameControl(QPainter* pDC, int nPart, int nState, QRect* pRect, unsigned* pType,
                                unsigned* pFrameState);
    virtual bool IsThemed() const { return m_bThemed; }
    virtual int GetPartId() const = 0;

    // Themes on or off for the whole process (on by default); off selects the classic drawing.
    static void SetThemesActive(bool bActive);
    static bool IsThemeActive();

protected:
    // Draws through Qt's style: the theme's own drawing of the part and state.
    virtual void DrawThemed(QPainter* pDC, int nState, QRect* pRect) = 0;
    QWidget* m_pOwner; // not owned; may be null
    EClass m_nClass;
    bool m_bThemed;
};

class CXButtonStyle : public CXStyle
{
public:
    explicit CXButtonStyle(QWidget* pOwner)
        : CXStyle(pOwner, STYLE_BUTTON)
    {
    }
    int GetFrameControl(QPainter* pDC, int nPart, int nState, QRect* pRect, unsigned* pType,
                        unsigned* pFrameState) override;

protected:
    void DrawThemed(QPainter* pDC, int nState, QRect* pRect) override;
};

class CXPushButtonStyle : public CXButtonStyle
{
public:
    using CXButtonStyle::CXButtonStyle;
    int GetPartId() const override { return 1; }
};

class CXDropdownButtonStyle : public CXPushButtonStyle
{
public:
    using CXPushButtonStyle::CXPushButtonStyle;
};

class CXCheckboxStyle : public CXButtonStyle
{
public:
    using CXButtonStyle::CXButtonStyle;
    int GetPartId() const override { return 3; }
};

class CXRadioboxStyle : public CXButtonStyle
{
public:
    using CXButtonStyle::CXButtonStyle;
    int GetPartId() const override { return 2; }
};

class CXToolbarStyle : public CXStyle
{
public:
    explicit CXToolbarStyle(QWidget* pOwner)
        : CXStyle(pOwner, STYLE_TOOLBAR)
    {
    }
    int GetFrameControl(QPainter* pDC, int nPart, int nState, QRect* pRect, unsigned* pType,
                        unsigned* pFrameState) override;

protected:
    void DrawThemed(QPainter* pDC, int nState, QRect* pRect) override;
};

class CXToolbarButtonStyle : public CXToolbarStyle
{
public:
    using CXToolbarStyle::CXToolbarStyle;
    int GetPartId() const override { return 1; }
};

class CXToolbarDropdownButtonStyle : public CXToolbarStyle
{
public:
    using CXToolbarStyle::CXToolbarStyle;
    int GetPartId() const override { return 2; }
};

class CXComboboxStyle : public CXStyle
{
public:
    explicit CXComboboxStyle(QWidget* pOwner)
        : CXStyle(pOwner, STYLE_COMBOBOX)
    {
    }
    int GetFrameControl(QPainter* pDC, int nPart, int nState, QRect* pRect, unsigned* pType,
                        unsigned* pFrameState) override;

protected:
    void DrawThemed(QPainter* pDC, int nState, QRect* pRect) override;
};

class CXComboboxDropdownButtonStyle : public CXComboboxStyle
{
public:
    using CXComboboxStyle::CXComboboxStyle;
    int GetPartId() const override { return 1; }
};

class CXEditStyle : public CXStyle
{
public:
    explicit CXEditStyle(QWidget* pOwner)
        : CXStyle(pOwner, STYLE_EDIT)
    {
    }
    int GetFrameControl(QPainter* pDC, int nPart, int nState, QRect* pRect, unsigned* pType,
                        unsigned* pFrameState) override;

protected:
    void DrawThemed(QPainter* pDC, int nState, QRect* pRect) override;
};

class CXEditTextStyle : public CXEditStyle
{
public:
    using CXEditStyle::CXEditStyle;
    int GetPartId() const override { return 1; }
};

class LibraryPickerStyle : public CXEditTextStyle
{
public:
    using CXEditTextStyle::CXEditTextStyle;
};

// ---- Looks: a control's owner-draw state and flags turned into a style and its state ----
struct SLook
{
    bool bPushStyle = false; // CXPushButtonStyle (push states) rather than the toolbar style
    int nState = 1;
};
SLook GetButtonLook(unsigned nState, bool bFlat, bool bHot, bool bToggle);
int GetComboLookState(unsigned nState, bool bHot);
SLook GetSplitLook(unsigned nState, bool bFlat, bool bHot);
int GetGlyphLookState(unsigned nState, bool bHot);
// The 13 x 13 glyph box at the left edge of a check box or radio button.
QRect GetGlyphRect(const QRect& rc);

void DrawButtonLook(QWidget* pOwner, QPainter* pDC, QRect* pRect, unsigned nState, bool bFlat, bool bHot,
                    bool bToggle);
void DrawComboLook(QWidget* pOwner, QPainter* pDC, QRect* pRect, unsigned nState, bool bHot);
void DrawSplitLook(QWidget* pOwner, QPainter* pDC, QRect* pRect, unsigned nState, bool bFlat, bool bHot);
void DrawCheckGlyph(QWidget* pOwner, QPainter* pDC, QRect* pRect, unsigned nState, bool bHot);
void DrawRadioGlyph(QWidget* pOwner, QPainter* pDC, QRect* pRect, unsigned nState, bool bHot);

// ---- Drawing helpers ----
// Solid triangles, one pixel per step, in the gray text colour when the state has ODS_DISABLED.
void DrawArrowDown(QPainter* pDC, const QRect& rc, unsigned nState);
void DrawArrowLeft(QPainter* pDC, const QRect& rc, unsigned nState);
void DrawArrowRight(QPainter* pDC, const QRect& rc, unsigned nState);
// The corner mark of a narrow drop-down button; an invalid colour takes the text colour of the state.
void DrawDropCorner(QWidget* pOwner, QPainter* pDC, const QRect& rc, unsigned nState, QColor clr = {});
// A colour with its transparency (alpha 0-255): the colour mixed over white inside a border of the opaque
// colour, crossed by a hatch of the colour mixed over gray 192.
void DrawColorSwatch(QPainter* pDC, const QRect& rc, QColor clr, int nAlpha, bool bFillOpaque);
// The vertical scroll bar width that the split look's arrow strip takes.
int GetScrollBarWidth();

// Rectangle helpers in the sense the controls use them: right and bottom are exclusive.
inline QRect RectLTRB(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}
inline int RightOf(const QRect& rc)
{
    return rc.x() + rc.width();
}
inline int BottomOf(const QRect& rc)
{
    return rc.y() + rc.height();
}
inline QRect Deflated(const QRect& rc, int n)
{
    return rc.adjusted(n, n, -n, -n);
}
