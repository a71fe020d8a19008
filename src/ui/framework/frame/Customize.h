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
class QPushButton;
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

// ---- The user's own toolbars ----
// Up to ten, with the control ids 59442 to 59451 and the show commands 33397 to 33406 (id - 59442 +
// 33397). Each starts empty; its buttons are customised like any other toolbar's.
enum : int
{
    ID_FIRST_USER_TOOLBAR = 59442,
    ID_FIRST_USER_TOOLBAR_COMMAND = 33397,
    USER_TOOLBAR_COUNT = 10
};
// The control id of a user toolbar, 0 for any other toolbar.
int GetUserToolbarId(const QToolBar* pBar);
// The frame's user toolbars by control id.
QList<QToolBar*> GetUserToolbars(const CXMainFrame* pFrame);
// The user toolbar whose show command (33397 to 33406) this is, or null.
QToolBar* FindUserToolbarByCommand(const CXMainFrame* pFrame, int nCommand);
// Why a name cannot name a toolbar of the frame (empty, or the title of another toolbar than pExcept,
// in any letter case); empty when it can.
QString CheckToolbarName(const CXMainFrame* pFrame, const QString& strName,
                         const QToolBar* pExcept = nullptr);
// A new empty user toolbar with the first free id, docked at the top and hidden; null when all ten ids
// are used. Its show command is its toggle-view action.
QToolBar* CreateUserToolbar(CXMainFrame* pFrame, const QString& strName);
// The proposed name of the next new toolbar: "Custom n" with the first n no toolbar has.
QString NextUserToolbarName(const CXMainFrame* pFrame);
// Removes a user toolbar from the frame and its entries from the profile.
void DeleteUserToolbar(QToolBar* pBar);

// The customised toolbars and keys in the profile section "Customization": "ToolBar<name>" lists a
// toolbar's buttons, "Keys" the shortcuts the user changed ("id=keys;...", empty keys for none),
// "UserToolbars" the ids of the user's own toolbars and "UserToolbar<id>" the name of each.
void SaveCustomization(CXMainFrame* pFrame, const std::map<int, QKeySequence>& aChangedKeys);
// Applies what the profile holds, remembering each toolbar's built-in buttons first; the user's own
// toolbars are made first (once: a frame that has them keeps them).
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
    // New, Rename and Delete of the user's own toolbars. A refused name or a full set of toolbars is
    // said in a message box and changes nothing. A new toolbar is made at once (its buttons can then be
    // chosen) and shown by OK; Cancel removes it again. Renames and deletes wait for OK.
    QToolBar* NewToolbar(const QString& strName);
    bool RenameToolbar(QToolBar* pBar, const QString& strName);
    bool DeleteToolbar(QToolBar* pBar);
    // The name the sheet shows for a toolbar (a rename not yet applied included).
    QString GetEditedName(QToolBar* pBar) const;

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
    void reject() override;

private:
    QWidget* CreateCommandsPage();
    QWidget* CreateToolbarsPage();
    QWidget* CreateKeyboardPage();
    void FillButtonList();
    QAction* FindAction(int nId) const;
    // Asks for a name (proposing strName) and returns it; empty when cancelled.
    QString AskToolbarName(const QString& strName);
    bool IsNameFree(const QString& strName, const QToolBar* pExcept) const;
    void UpdateToolbarButtons();

    CXMainFrame* m_pFrame;
    QList<SCommandCategory> m_aCategories;
    QList<QToolBar*> m_aBars;
    std::map<QToolBar*, QList<int>> m_aButtons;
    std::map<QToolBar*, bool> m_aShown;
    std::map<int, QKeySequence> m_aKeys;   // changed in this sheet
    std::map<QToolBar*, QString> m_aNames; // renamed in this sheet
    QList<QToolBar*> m_aCreated;           // made in this sheet
    QList<QToolBar*> m_aDeleted;           // to go on OK
    QPushButton* m_pRename = nullptr;
    QPushButton* m_pDelete = nullptr;
    QToolBar* m_pSelectedBar = nullptr;
    QListWidget* m_pBarList = nullptr;
    QListWidget* m_pButtonList = nullptr;
    QListWidget* m_pCommandList = nullptr;
    QComboBox* m_pBarCombo = nullptr;
    QComboBox* m_pCategory = nullptr;
    QListWidget* m_pKeyCommands = nullptr;
    QKeySequenceEdit* m_pKeyEdit = nullptr;
};
