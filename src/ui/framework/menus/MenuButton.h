#pragma once

#include <functional>
#include <memory>

#include <QMenu>
#include <QPointer>

#include "ui/framework/controls/FlatButton.h"

// Combo-box notification a menu button sends when the user picked an item.
enum : int
{
    CBN_SELENDOK = 9
};

// A flat drop-down button that opens a pop-up menu under itself: a command button with a menu (each item
// sends its own command) or a combo-box replacement whose caption shows the chosen item.
class CMenuButton : public CFlatButton
{
    Q_OBJECT
public:
    explicit CMenuButton(QWidget* pParent = nullptr);
    ~CMenuButton() override;

    // ---- Menu ----
    // Menus come by id from the program's menu source; 0 is none.
    using MenuLoader = std::function<bool(int nId, QMenu* pInto)>;
    static void SetMenuLoader(MenuLoader fn);
    using MenuHook = void (*)(QMenu*);
    static void SetDefaultMenuHook(MenuHook pfn);
    void SetMenuHook(MenuHook pfn) { m_pfnHook = pfn; }
    void SetMenuId(int nId);
    int GetMenuId() const { return m_nMenuId; }
    // Uses a menu kept by the caller.
    void SetMenu(QMenu* pMenu);
    QMenu* GetMenu() const;
    // The first sub-menu of the menu in use; an own menu without one gets an empty one.
    QMenu* GetPopup();
    void ResetMenu();
    void AddItem(const QString& strText, int nId = 0);
    void AddStringItem(unsigned nStringId);
    int GetItemCount() const;
    QString GetItemText(int nPosition) const;

    // ---- Selection ----
    enum ESelect
    {
        SELECT_ANY = -1,
        SELECT_BY_POSITION = 0,
        SELECT_BY_ID = 1,
        SELECT_BY_TEXT = 2
    };
    bool Select(int nMode, int nPosition, int nCommand, const QString& strText, bool bPendingOnly);
    bool SelectByPosition(int n) { return Select(SELECT_BY_POSITION, n, 0, {}, false); }
    bool SelectById(int nCommand) { return Select(SELECT_BY_ID, -1, nCommand, {}, false); }
    bool SelectByText(const QString& str) { return Select(SELECT_BY_TEXT, -1, 0, str, false); }
    int GetPendingCommand() const { return m_nPendingCommand; }
    QString GetPendingText() const { return m_strPendingText; }
    int GetSelectedCommand() const { return m_nSelectedCommand; }
    QString GetSelectedText() const { return m_strSelectedText; }
    void SetSendMenuCommands(bool b) { SetBit(SEND_COMMANDS, b); }
    void SetShowSelection(bool b) { SetBit(SHOW_SELECTION, b); }
    bool IsShowingSelection() const { return m_nFlags & SHOW_SELECTION; }
    void SetUpdateCommandUI(bool b) { SetBit(UPDATE_CMDUI, b); }
    void SetRemoveDisabled(bool b) { SetBit(REMOVE_DISABLED, b); }

    // ---- The combo-box answers ----
    int GetCurSel() const { return m_nSelectedPosition; }
    int SetCurSel(int n);
    int SelectString(const QString& str);
    int FindStringExact(int nStart, const QString& str) const;
    int GetLBTextLen(int n) const;
    int GetLBText(int n, QString& strOut) const;

    void DrawContent(QPainter& dc, QRect& rc, unsigned nState) override;

protected:
    void OpenDropdown() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    // Where the menu opens: under the button, above it when there is no room below, right-aligned at the
    // screen's edge when it would run off it.
    QPoint GetMenuPoint(QMenu* pPopup, bool* pRightAlign) const;

    enum : unsigned
    {
        RESOLVED = 1,
        SEND_COMMANDS = 2,
        SHOW_SELECTION = 4,
        OWN_MENU = 8,
        UPDATE_CMDUI = 16,
        REMOVE_DISABLED = 32
    };
    void SetBit(unsigned n, bool b) { m_nFlags = b ? (m_nFlags | n) : (m_nFlags & ~n); }

private:
    int m_nMenuId = 0;
    int m_nPendingCommand = 0;
    int m_nPendingPosition = -1;
    QString m_strPendingText;
    int m_nSelectedCommand = 0;
    int m_nSelectedPosition = -1;
    QString m_strSelectedText;
    unsigned m_nFlags = SEND_COMMANDS | OWN_MENU;
    QPointer<QMenu> m_pMenu; // someone else's menu, when given
    std::unique_ptr<QMenu> m_pOwnMenu;
    MenuHook m_pfnHook = nullptr;
};

// The combo-box configuration of the menu button: no commands of its own, shows its selection, raised.
class CComboboxButton : public CMenuButton
{
    Q_OBJECT
public:
    explicit CComboboxButton(bool bNotifyDialog = false, QWidget* pParent = nullptr);

Q_SIGNALS:
    // After the menu closed, picked or not, when the dialog asked to hear of it.
    void ButtonChoiceChanged(CComboboxButton* pButton);

protected:
    void OpenDropdown() override;

private:
    bool m_bNotifyDialog;
};

// ---- Data exchange ----
void DDX_MenuButtonWithIcon(CMenuButton& button, int nMenuId, int nIconId);
void DDX_MenuButton(CMenuButton& button, int nMenuId);
void DDX_ComboboxButton(bool bSave, CMenuButton& button, int nMenuId, int& nPosition, bool bFocusOnClick);
void DDX_ComboboxButtonId(bool bSave, CMenuButton& button, int nMenuId, int& nCommand, bool bFocusOnClick);
