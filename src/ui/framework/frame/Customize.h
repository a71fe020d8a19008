#pragma once

#include <map>

#include <QDialog>
#include <QKeySequence>
#include <QList>

class QAction;
class QComboBox;
class QKeySequenceEdit;
class QListWidget;
class QMenuBar;
class QTableWidget;
class QToolBar;
class CXMainFrame;

// The commands the keyboard map and the customisation leave out: the window list's "Switch to this movie"
// entries and the ranges of commands made while the program runs; the customisation also the Modify
// menu's placeholder.
bool IsDynamicCommand(int nId, bool bCustomizing);

// The commands of the menus, by top-level menu (its title without "&"), each once, in menu order.
struct SCommandCategory
{
    QString strName;
    QList<QAction*> aCommands;
};
QList<SCommandCategory> GetMenuCommands(const QMenuBar* pBar, bool bCustomizing);

// A command's text as a list shows it: without "&" and without the "..." of a dialog command.
QString GetCommandDisplayText(const QAction* pAction);

// The buttons of a toolbar as command ids (0 for a separator), and the toolbar made of such a list.
QList<int> GetToolbarButtons(const QToolBar* pBar);
void SetToolbarButtons(CXMainFrame* pFrame, QToolBar* pBar, const QList<int>& aButtons);
// The buttons the toolbar had before any customisation (remembered at the first load).
QList<int> GetDefaultToolbarButtons(const QToolBar* pBar);

// The customised toolbars and keys in the profile section "Customization": "ToolBar<name>" lists a
// toolbar's buttons, "Keys" the shortcuts the user changed ("id=keys;...", empty keys for none).
void SaveCustomization(CXMainFrame* pFrame, const std::map<int, QKeySequence>& aChangedKeys);
// Applies what the profile holds, remembering each toolbar's built-in buttons first.
void LoadCustomization(CXMainFrame* pFrame);
// The shortcuts changed by the user so far, as the profile holds them.
std::map<int, QKeySequence> GetCustomizedKeys();

// The keyboard map: every command of a menu with its keys and its prompt.
class XKeyMapDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_CATEGORY = 16601
    };
    explicit XKeyMapDlg(CXMainFrame* pFrame);
    void SelectCategory(int nIndex);
    QComboBox* GetCategoryBox() const { return m_pCategory; }
    QTableWidget* GetTable() const { return m_pTable; }

private:
    QList<SCommandCategory> m_aCategories;
    QComboBox* m_pCategory;
    QTableWidget* m_pTable;
};

// The customisation of the toolbars (which show, and their buttons) and of the keyboard shortcuts.
// OK applies the changes to the frame and keeps them in the profile; Cancel leaves everything as it was.
class XToolbarCustomize : public QDialog
{
    Q_OBJECT
public:
    enum EPage : int
    {
        PAGE_COMMANDS,
        PAGE_TOOLBARS,
        PAGE_KEYBOARD
    };
    explicit XToolbarCustomize(CXMainFrame* pFrame);

    // ---- Toolbars page ----
    // The toolbars the page lists (the hidden toolbar is not among them).
    QList<QToolBar*> GetListedToolbars() const { return m_aBars; }
    void SetToolbarShown(QToolBar* pBar, bool bShow);

    // ---- Commands page ----
    void SelectToolbar(QToolBar* pBar);
    QList<int> GetEditedButtons(QToolBar* pBar) const;
    // Adds the command after the selected button (at the end when none is selected).
    void AddButton(int nId);
    void AddSeparator();
    void RemoveSelectedButton();
    void MoveSelectedButton(int nBy);
    void SelectButton(int nRow);
    void ResetToolbar();

    // ---- Keyboard page ----
    // Assigns keys to a command (taking them from any other command that had them); empty removes.
    void AssignKeys(int nId, const QKeySequence& keys);
    QKeySequence GetEditedKeys(int nId) const;

    void accept() override;

private:
    QWidget* CreateCommandsPage();
    QWidget* CreateToolbarsPage();
    QWidget* CreateKeyboardPage();
    void FillButtonList();
    QAction* FindAction(int nId) const;

    CXMainFrame* m_pFrame;
    QList<SCommandCategory> m_aCategories;
    QList<QToolBar*> m_aBars;
    std::map<QToolBar*, QList<int>> m_aButtons;
    std::map<QToolBar*, bool> m_aShown;
    std::map<int, QKeySequence> m_aKeys; // changed in this sheet
    QToolBar* m_pSelectedBar = nullptr;
    QListWidget* m_pBarList = nullptr;
    QListWidget* m_pButtonList = nullptr;
    QListWidget* m_pCommandList = nullptr;
    QComboBox* m_pBarCombo = nullptr;
    QComboBox* m_pCategory = nullptr;
    QListWidget* m_pKeyCommands = nullptr;
    QKeySequenceEdit* m_pKeyEdit = nullptr;
};
