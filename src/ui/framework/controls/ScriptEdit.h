#pragma once

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>

#include "document/CommandIds.h"

class CBrivoObj;
class QMenu;
class QTimer;

// Edit commands the script edit boxes know.
enum : int
{
    ID_SCRIPTEDIT_CLEAR = 57632,
    ID_SCRIPTEDIT_COPY = 57634,
    ID_SCRIPTEDIT_CUT = 57635,
    ID_SCRIPTEDIT_PASTE = 57637,
    ID_SCRIPTEDIT_SELECT_ALL = 57642,
    ID_SCRIPTEDIT_UNDO = ID_EDIT_UNDO,
    ID_SCRIPTEDIT_REDO = ID_EDIT_REDO,
    ID_SCRIPTEDIT_DESELECT_ALL = 33051,
    ID_SCRIPTEDIT_PASTE_SCRIPT = 33646
};

// An edit box that can hand its context menu to its owner, moves the caret on a right click and knows
// Ctrl+A (select all) and Ctrl+Shift+A (collapse the selection to its end). Single-line unless made
// multi-line: Enter then goes to the dialog.
class CXEditWithContextHandler : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CXEditWithContextHandler(QWidget* pParent = nullptr);

    void SetMultiLine(bool b);
    bool IsMultiLine() const { return m_bMultiLine; }
    void SetContextMenuToOwner(bool b) { m_bContextMenuToOwner = b; }
    bool GetContextMenuToOwner() const { return m_bContextMenuToOwner; }

    QString GetWindowText() const { return toPlainText(); }
    void SetWindowText(const QString& str);
    QSize sizeHint() const override;

Q_SIGNALS:
    // The context menu handed to the owner, at the screen point.
    void ContextMenuToOwner(QPoint ptScreen);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void insertFromMimeData(const QMimeData* pSource) override;

private:
    bool m_bContextMenuToOwner = false;
    bool m_bMultiLine = false;
};

// The script edit box: a fixed-pitch script font, automatic indentation, a word-break rule for script,
// Undo and Redo handed to the owner, remembered selection, a context menu that inserts operators and
// functions, and checking of the text with the script checker.
class CXNoColourEditForScript : public CXEditWithContextHandler
{
    Q_OBJECT
public:
    explicit CXNoColourEditForScript(QWidget* pParent = nullptr);

    void SetScriptMode(bool b);
    bool GetScriptMode() const { return m_bScriptMode; }
    void CheckAsExpressionOrStatements();
    void CheckAsExpression();
    void CheckAsStatements();
    bool IsAcceptingExpression() const { return m_bAcceptExpression; }
    bool IsAcceptingStatements() const { return m_bAcceptStatements; }

    // Set by owners directly.
    bool m_bCheckAsScriptBody = false;
    bool m_bCheckingEnabled = true;
    CBrivoObj* m_pCheckingContext = nullptr; // not owned; no check runs without it
    bool m_bNoSelectionMemory = true;

    void GetSelChars(int& nStart, int& nEnd) const;
    void SetSelChars(int nStart, int nEnd, bool bNoScroll = false);
    void PostSelChars(int nStart, int nEnd);
    void ShowContextMenu(QPoint ptScreen);
    // Runs an edit command of the context menu.
    void DoEditCommand(int nId);

    virtual int GetContextMenuId() const { return 9137; }
    virtual void OnCaretMoved() {}
    // The check the timer runs: the text through the script checker; the error goes to the status bar.
    void CheckText();
    bool HasLastCheckFailed() const { return m_bLastCheckFailed; }
    bool IsCheckPending() const;

    // The width of one indentation step of the script editor (4 unless the program sets another).
    static int GetIndentWidth();
    static void SetIndentWidth(int n);
    // Builds the context menu of the id (9137 or 9138): edit commands and the insert submenus.
    static QMenu* CreateContextMenu(int nMenuId, QWidget* pParent);

Q_SIGNALS:
    // Commands handed to the parent (Undo, Redo) as its command would reach it.
    void ParentCommand(int nId);
    // Tab in a statement page: the page applies its values and updates.
    void ApplyAndUpdate();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    bool focusNextPrevChild(bool bNext) override;
    void ApplyEdit(const QString& strText, int nSelStart, int nSelEnd);
    virtual void UpdateColours() {}
    // Starts the check timer when the text or context changed since the last check.
    void ScheduleCheck();

    bool m_bScriptMode = true;
    bool m_bAcceptExpression = true;
    bool m_bAcceptStatements = false;
    bool m_bShownAsFailed = false;
    int m_nRememberedStart = -1;
    int m_nRememberedEnd = -1;
    int m_nRememberedFirstLine = -1;
    QString m_strLastCheckText;
    CBrivoObj* m_pLastCheckContext = nullptr;
    bool m_bLastCheckFailed = false;

private:
    void SetCheckMode(bool bExpression, bool bStatements);
    void ApplyFont();
    QTimer* m_pCheckTimer;
};

// The script edit box that shows the check's result as its text colour: red after a failed check, blue
// otherwise; gray when read-only.
class CXEditForScript : public CXNoColourEditForScript
{
    Q_OBJECT
public:
    explicit CXEditForScript(QWidget* pParent = nullptr);
    static QColor FailedColour() { return QColor(255, 79, 79); }
    static QColor PassedColour() { return QColor(79, 79, 255); }

protected:
    void UpdateColours() override;
    void paintEvent(QPaintEvent* pEvent) override;
};

// A pop-up edit box over another control: Enter, Tab or leaving it accepts the value into the result
// string, Esc cancels; either way it closes and deletes itself.
class CXEditPopup : public CXEditForScript
{
    Q_OBJECT
public:
    // The owner's pointer is set to the box and cleared when the box goes.
    CXEditPopup(CXEditPopup** ppOwner, int nId, QString* pResult);
    ~CXEditPopup() override;

    void CreateOver(QWidget* pControl, QWidget* pParent);
    void FitWidth();
    void Finish(QWidget* pNewFocus);
    int GetContextMenuId() const override { return 9138; }
    bool IsCancelled() const { return m_bCancelled; }

Q_SIGNALS:
    // The value was accepted: the control id given at construction.
    void EditPopupFinished(int nId);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    bool event(QEvent* pEvent) override;

private:
    int m_nId;
    bool m_bCancelled = false;
    QString* m_pResult;
    CXEditPopup** m_ppOwner;
    static bool s_bFinishing;
};

// A combo box whose edit part checks script text at once and colours it like the script edit box.
class CXComboBoxForScript : public QComboBox
{
    Q_OBJECT
public:
    explicit CXComboBoxForScript(QWidget* pParent = nullptr);

    void SetScriptMode(bool b);
    bool GetScriptMode() const { return m_bScriptMode; }
    void SetContextMenuToOwner(bool b) { m_bContextMenuToOwner = b; }
    bool m_bCheckingEnabled = false;
    bool m_bAcceptStatements = false;
    bool m_bCheckAsScriptBody = false;
    bool HasLastCheckFailed() const { return m_bLastCheckFailed; }
    // Checks the text now and colours it.
    void CheckAndColour();

Q_SIGNALS:
    void ContextMenuToOwner(QPoint ptScreen);

protected:
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    void ApplyFont();
    bool m_bScriptMode = false;
    bool m_bLastCheckFailed = false;
    bool m_bContextMenuToOwner = false;
    QFont m_fontDialog;
};

// The script font: 10-point "Courier New", or the system's fixed font when that is missing.
QFont GetScriptEditFont();
