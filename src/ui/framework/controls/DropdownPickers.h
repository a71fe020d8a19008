#pragma once

#include <memory>
#include <vector>

#include <QFont>

#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/XDialog.h"
#include "ui/framework/docking/TimerBase.h"
#include "ui/framework/menus/MenuButton.h"

class CRadioboxButton;

// The base of the small picker dialogs that drop down from a flat button: it opens under the button,
// closes on a click outside (which still reaches the window clicked), and takes a press on the opening
// button followed by a release over a choice as a pick. A command from a control with id 16 or above
// takes the dialog's data and ends it with OK.
class DropdownButtonDlg : public CXDialog
{
    Q_OBJECT
public:
    DropdownButtonDlg(int nTemplateId, QWidget* pParent);
    bool OnInitDialog() override;
    bool IsArmed() const { return m_bArmed; }

protected:
    // A control's command; the base takes the data and ends with OK for ids of 16 and above.
    virtual void OnChildCommand(int nId);
    // The arrows move between the choices; Enter picks the choice that has the focus.
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    // The choice buttons shown, top to bottom and left to right.
    std::vector<CRadioboxButton*> ShownChoices() const;
    bool m_bArmed = false;
};

// The text of a character of the Western ANSI code page (empty for the few codes it leaves out).
QString AnsiCharText(int nChar);

// The drop-down button of a chooser: its face reaches one pixel further up and left than a plain
// button's, with the drop-down arrow in its bottom-right corner.
class CChooserButton : public CFlatButton
{
    Q_OBJECT
public:
    explicit CChooserButton(QWidget* pParent = nullptr);
    void DrawContent(QPainter& dc, QRect& rc, unsigned nState) override;
};

// ---- Text alignment ----

// The alignment values and their choices: control id, horizontal icon, vertical icon.
struct SJustifyChoice
{
    int nId;
    int nIcon;
    int nVerticalIcon;
};
extern const SJustifyChoice g_aJustifyChoices[6];

class CJustifyDlg : public DropdownButtonDlg
{
    Q_OBJECT
public:
    enum
    {
        IDD = 5114
    };
    CJustifyDlg(bool bVertical, bool bAllChoices, QWidget* pParent);
    void SetValue(int n) { m_nValue = n; }
    int GetValue() const { return m_nValue; }
    void DoDataExchange(bool bSave) override;
    bool OnInitDialog() override;
    CRadioboxButton* GetChoice(int nValue) const;

protected:
    void OnChildCommand(int nId) override;

private:
    int m_nValue = 0;
    bool m_bVertical;
    bool m_bAllChoices;
    CRadioboxButton* m_aButtons[6];
};

// The flat button that shows a text alignment and drops down its choices.
class CJustifyButton : public CChooserButton
{
    Q_OBJECT
public:
    explicit CJustifyButton(QWidget* pParent = nullptr);
    void SetSelection(int n);
    int GetSelection() const { return m_nValue; }
    void SetVertical(bool b);
    void SetAllChoices(bool b) { m_bAllChoices = b; }

protected:
    void OpenDropdown() override;

private:
    void UpdateIcon();
    int m_nValue = 0;
    bool m_bVertical = false;
    bool m_bAllChoices = false;
};

// ---- Library fill link ----

class LibFillDlg : public DropdownButtonDlg
{
    Q_OBJECT
public:
    enum
    {
        IDD = 5939,
        ID_BREAK_LINK = 3180,
        ID_MAKE_LINK = 3181
    };
    LibFillDlg(int nSelected, QWidget* pParent);
    int GetChosen() const { return m_nChosen; }

protected:
    void OnChildCommand(int nId) override;

private:
    int m_nChosen = 0;
};

// Shows whether a fill is linked to the library: 0 no library fill, 1 a copy, 2 linked; drops down the
// choice between breaking and making the link.
class LibFillButton : public CFlatButton
{
    Q_OBJECT
public:
    explicit LibFillButton(QWidget* pParent = nullptr);
    void SetState(int n);
    int GetState() const { return m_nState; }
    void DrawContent(QPainter& dc, QRect& rc, unsigned nState) override;

protected:
    void OpenDropdown() override;

private:
    int m_nState = 0;
};
void DDX_LibFillButton(bool bSave, LibFillButton& button, int& nState);

// ---- Character ----

// The grid of characters 32 to 255, 16 columns by 14 rows, with a magnified preview of the character
// under the pointer.
class CCharChooserButton : public CFlatButton, public XTimerBase
{
    Q_OBJECT
public:
    enum
    {
        COLUMNS = 16,
        ROWS = 14
    };
    explicit CCharChooserButton(QWidget* pParent = nullptr);
    void SetCellSize(int nWidth, int nHeight);
    void SetCharFont(const QFont* pFont);
    QFont GetGridFont() const { return m_fontDesc; }
    void SetInitialChar(int n) { m_nInitial = n; }
    void SetChosenChar(int n) { m_nChosen = n; }
    int GetChosenChar() const { return m_nChosen; }
    int GetHotChar() const { return m_nHot; }
    // The cell at a point (column, row), or (-1, -1); bLenient takes the half cell past the last column
    // and row as the last ones.
    QPoint CellAt(QPoint pt, bool bLenient) const;
    QRect CellRect(int nColumn, int nRow) const;
    QRect MagnifierRect() const;
    void PickAt(QPoint pt);
    void UpdateHover(QPoint pt);
    bool OnTimer() override;
    void Draw(QPainter* pDC, QRect rc, unsigned nState) override;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    void DrawCell(QPainter& dc, int nChar, const QRect& rc, bool bHot);
    void DrawMagnifier(QPainter& dc, int nChar);

    int m_nCellWidth = 18;
    int m_nCellHeight = 22;
    QFont m_fontDesc;
    int m_nHot = -1;
    int m_nInitial = -1;
    QPoint m_ptHot{-1, -1};
    QPoint m_ptPressed{-1, -1};
    int m_nChosen = -1;
};

class CCharChooserDlg : public DropdownButtonDlg
{
    Q_OBJECT
public:
    enum
    {
        IDD = 5047,
        ID_GRID = 1268
    };
    explicit CCharChooserDlg(QWidget* pParent);
    CCharChooserButton* GetGrid() const { return m_pGrid; }

protected:
    void OnChildCommand(int nId) override;

private:
    CCharChooserButton* m_pGrid;
};

// The button that shows a character and drops down the character grid; a pick is announced to the
// parent as its command (CBN_SELENDOK when the button shows its selection).
class CCursorCharButton : public CMenuButton
{
    Q_OBJECT
public:
    explicit CCursorCharButton(QWidget* pParent = nullptr);
    ~CCursorCharButton() override;
    void SetChar(int n);
    int GetChar() const { return m_nChar; }
    void SetCharFont(const QFont* pFont);
    const QFont* GetCharFont() const { return m_pFont.get(); }
    // The caption of a character: its ANSI code page form, a lone "&" doubled so that it shows.
    static QString CaptionOf(int nChar);

protected:
    void OpenDropdown() override;

private:
    void UpdateCaption();
    int m_nChar = 0;
    std::unique_ptr<QFont> m_pFont;
};

// A flat static that draws a bracket open to the left, linking the controls beside it.
class DrawLinkStatic : public CFlatStatic
{
    Q_OBJECT
public:
    explicit DrawLinkStatic(QWidget* pParent = nullptr);
    void DrawContent(QPainter& dc, QRect& rc, unsigned nState) override;
};
