#pragma once

#include <QFrame>
#include <QWidget>

#include "ui/framework/controls/XFlat.h"

class QComboBox;
class QMenu;

// Button notification codes a control sends with its command.
enum : int
{
    BN_CLICKED = 0
};

// The push button that every button of the program's dialogs and panels is or derives from.
class CFlatButton : public TXFlat<QWidget>
{
    Q_OBJECT
public:
    explicit CFlatButton(QWidget* pParent = nullptr, const QString& strCaption = {});

    void SetWindowText(const QString& str);
    QString GetWindowText() const override { return windowTitle(); }
    // The default button of its dialog draws the default look.
    void SetDefault(bool b);
    bool IsDefault() const { return m_bDefault; }

    // BM_GETCHECK, BM_SETCHECK and BM_GETSTATE.
    int GetButtonCheck() const { return GetCheck() > 0 ? 1 : 0; }
    void SetButtonCheck(int n) { SetCheck(n != 0 ? 1 : 0); }
    enum : unsigned
    {
        BST_CHECKED = 0x1,
        BST_PUSHED = 0x4,
        BST_FOCUS = 0x8
    };
    unsigned GetButtonState() const;
    unsigned GetItemState() const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The control's command to its parent: its id and the notification code (BN_CLICKED for a click).
    void Command(int nId, int nCode);

protected:
    void PostNotify(int nCode) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    bool m_bDefault = false;
};

// A flat button set up as a check box with its glyph.
class CCheckboxButton : public CFlatButton
{
    Q_OBJECT
public:
    explicit CCheckboxButton(QWidget* pParent = nullptr, const QString& strCaption = {});
};

// A flat button set up as a radio button with its glyph; its group is the radio ring.
class CRadioboxButton : public CFlatButton
{
    Q_OBJECT
public:
    explicit CRadioboxButton(QWidget* pParent = nullptr, const QString& strCaption = {});
};

// An owner-drawn static: icon and caption, or an etched or raised line or frame.
class CFlatStatic : public TXFlat<QFrame>
{
    Q_OBJECT
public:
    explicit CFlatStatic(QWidget* pParent = nullptr, const QString& strCaption = {});

    virtual bool IsSunken() const { return m_bSunken; }
    virtual void SetSunken(bool b);
    virtual bool IsRaised() const { return m_bRaised; }
    virtual void SetRaised(bool b);
    virtual bool IsFramed() const { return m_bFramed; }
    virtual void SetFramed(bool b);
    virtual bool IsLine() const { return m_bLine; }
    virtual void SetLine(bool b);

    void SetWindowText(const QString& str);
    QString GetWindowText() const override { return windowTitle(); }
    void DrawContent(QPainter& dc, QRect& rc, unsigned nState) override;
    void DrawFrame(QPainter& dc, QRect& rc, unsigned nState) override;

protected:
    void PostNotify(int) override {}

private:
    bool m_bSunken = false;
    bool m_bRaised = false;
    bool m_bFramed = false;
    bool m_bLine = false;
};

// A separator line: a shadow line with a highlight line below it (or right of it when upright).
class Divider : public QWidget
{
    Q_OBJECT
public:
    explicit Divider(QWidget* pParent = nullptr);
    // Horizontal when wider than high, decided when the divider is placed.
    bool IsHorizontal() const { return width() > height(); }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};

// ---- Data exchange ----
// bSave: true moves the controls' values into the variables, false the variables into the controls.
void DDX_FlatButtonIcon(CFlatButton& button, int nIconId);
void DDX_FlatButtonIconNotFlat(CFlatButton& button, int nIconId);
void DDX_FlatButtonIconCentred(CFlatButton& button, int nIconId);
void DDX_FlatButtonCentred(CFlatButton& button, int nIconId);
void DDX_CheckboxButtonControl(CFlatButton& button, int nIconId);
void DDX_CheckboxButtonIcon(bool bSave, CFlatButton& button, int nIconId, int& nCheck, bool bFlat);
void DDX_CheckboxButton(bool bSave, CFlatButton& button, int& nCheck);
void DDX_FlatStatic(CFlatStatic& stat, int nIconId);
void DDX_FlatStaticIcon(CFlatStatic& stat);
// Joins the button to the leader's radio ring (a button that leads passes itself) and moves the group's
// selection.
void DDX_RadioGroup(bool bSave, CFlatButton& button, CFlatButton* pLeader, int& nSelection);
// Fills a combo box with the menu's plain commands in ascending id order (each id the item's data) unless it
// holds as many items already, then moves the selection.
void DDX_ComboFromMenu(bool bSave, QComboBox& combo, const QMenu* pMenu, int& nSelection);

// Turns each frame of the dialog that is only a gray line (a QFrame of shape HLine or VLine) into an etched
// flat-static line; the new statics are children of the dialog.
void SubclassGrayFramesAsFlatStatics(QWidget* pDialog);
