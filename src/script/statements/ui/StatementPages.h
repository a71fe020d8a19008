#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "script/statements/ui/ActionSubDlg.h"

class CBrivoObj;
class CEventComment;
class CEventObj;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
struct CRuntimeClass;

// The statement kinds with one piece of script text (case value, switch value, if and while
// conditions, random chance, with object, return and throw values, trace message): one page each,
// a label and a box bound to that one field.
struct SOneExpressionKind
{
    const char* pszPageClass;        // the page's class name
    const CRuntimeClass* pStatement; // the statement kind it edits
    unsigned nLabel;                 // the text before the box
    unsigned nAfter;                 // the text after it (0 for none)
    std::function<QString(CActionObj*)> fnGet;
    std::function<void(CActionObj*, const QString&)> fnSet;
    bool bPlainText = false; // shown as typed (the with page); others show one line
};

class CActionOneExpressionDlg : public CActionSubDlg
{
    Q_OBJECT
public:
    CActionOneExpressionDlg(const SOneExpressionKind& kind, IScriptAssistantHost* pHost, QWidget* pParent);

    bool CanEdit() const override;
    void LoadFields() override;
    bool Apply(int nFlags) override;
    CActionScriptBox* GetEdit() const { return m_pEdit; }

    // How a script text shows in a one-line box: carriage returns and line feeds removed, tabs as spaces.
    static QString ToOneLine(const QString& strText);

private:
    const SOneExpressionKind& m_kind;
    CActionScriptBox* m_pEdit = nullptr;
};

// The page of statements and events without settings: it takes part in the page protocol only.
class CActionNoOptionsDlg : public CActionSubDlg
{
    Q_OBJECT
public:
    using CActionSubDlg::CActionSubDlg;
};

// The comment page: the comment's form, inline (/* */, over several lines) or at the end of a line
// (//), and its text. Switching the form carries the text over: a comment over several lines that
// goes to the end-of-line form gets "//" before each of its lines, so it stays a comment.
class CActionCommentDlg : public CActionSubDlg
{
    Q_OBJECT
public:
    CActionCommentDlg(IScriptAssistantHost* pHost, QWidget* pParent);
    bool CanEdit() const override;
    void LoadFields() override;
    bool Apply(int nFlags) override;

    QPlainTextEdit* GetBlockEdit() const { return m_pBlockEdit; }
    QLineEdit* GetLineEdit() const { return m_pLineEdit; }
    QRadioButton* GetFormButton(bool bBlock) const { return bBlock ? m_pBlockForm : m_pLineForm; }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    // Reads the boxes into the texts; a box still showing its text as loaded keeps the text.
    void ReadControls();
    void ShowControls();
    void OnForm(bool bBlock);
    CEventComment* GetEditedComment() const;

    QRadioButton* m_pBlockForm = nullptr;
    QRadioButton* m_pLineForm = nullptr;
    QWidget* m_pBlockRow = nullptr;
    QWidget* m_pLineRow = nullptr;
    QPlainTextEdit* m_pBlockEdit = nullptr;
    QLineEdit* m_pLineEdit = nullptr;
    QString m_strBlock;     // the text of the inline form
    QString m_strLine;      // the text of the end-of-line form
    QString m_strLineShown; // the end-of-line text as its box shows it
    bool m_bBlock = true;
};

// The assignment page: the clip it acts on (from the list of the clips the script can reach by name),
// the variable or property (typed, or chosen from the property menu), the operator (from its menu)
// and the expression, which "..." edits over several lines in the expression dialog. The operators
// that only count up or down take no expression: its box is then disabled.
class CActionAssignDlg : public CActionSubDlg
{
    Q_OBJECT
public:
    CActionAssignDlg(IScriptAssistantHost* pHost, QWidget* pParent);
    bool CanEdit() const override;
    void LoadFields() override;
    bool Apply(int nFlags) override;
    // Opens the expression dialog on the value; what it confirms becomes the value.
    class ExpressionEditDialog* OpenExpressionDialog();
    // What the property and operator menus do: the name, or the operator, is set and applied at once.
    void ChooseProperty(const QString& strProperty);
    void ChooseOperator(int nCode);

    CXComboBoxForScript* GetTargetBox() const { return m_pTarget; }
    CActionScriptBox* GetNameBox() const { return m_pVariable; }
    CActionScriptBox* GetExpressionBox() const { return m_pValue; }
    QToolButton* GetPropertyButton() const { return m_pProperty; }
    QToolButton* GetOperatorButton() const { return m_pOperator; }

    // The operator menu lists the codes in order, without the older files' "=" (code 6), which shows
    // as "%=".
    static int OperatorMenuPosition(int nCode) { return nCode >= 6 ? nCode - 1 : nCode; }
    static int OperatorForMenuPosition(int nPosition) { return nPosition >= 6 ? nPosition + 1 : nPosition; }
    static bool TakesExpression(int nCode) { return nCode != 7 && nCode != 8 && nCode != 15 && nCode != 16; }

private:
    void ShowOperator();
    // The property menu: the text properties too when the statement acts on a dynamic or input text.
    void BuildPropertyMenu(bool bText);

    CXComboBoxForScript* m_pTarget = nullptr;
    CActionScriptBox* m_pVariable = nullptr;
    QToolButton* m_pProperty = nullptr;
    QToolButton* m_pOperator = nullptr;
    CActionScriptBox* m_pValue = nullptr;
    class QLabel* m_pValueLabel = nullptr;
    int m_nOperator = 0;
    bool m_bTextMenu = false;
    bool m_bHasMenu = false;
};

// The clips a statement's target can name from a script: "" and "this", every named instance below
// the script's timeline by its dotted path, those above it through "_parent" levels, and "_root" with
// the named instances of the background scene the current scene is shown over. Sorted, as the target
// box lists them; bNonSprites lists named buttons and text fields besides movie clips.
QStringList CollectTargetPaths(CBrivoObj* pStart, bool bNonSprites);
// Where the target list of a statement starts: the symbol whose script holds the statement, taken up
// to the timeline its event runs in (pEvent: the event the statement stands in, or null).
CBrivoObj* TargetListStart(CBrivoObj* pObject, const CEventObj* pEvent);

// The page map of the Script Assistant: the statement's run-time class name gives the class name of
// its page and makes it. Classes without a page give an empty name and null.
QString GetAssistantPageClass(const QString& strStatementClass);
CActionSubDlg* CreateAssistantPage(const QString& strStatementClass, IScriptAssistantHost* pHost,
                                   QWidget* pParent);
