#pragma once

#include <functional>

#include <QString>

#include "script/statements/ui/ActionSubDlg.h"

class CEventComment;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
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

// The assignment page: the variable and the value given to it; "..." edits the value in the expression
// dialog, over several lines.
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

private:
    CActionScriptBox* m_pVariable = nullptr;
    CActionScriptBox* m_pValue = nullptr;
};

// The page map of the Script Assistant: the statement's run-time class name gives the class name of
// its page and makes it. Classes without a page give an empty name and null.
QString GetAssistantPageClass(const QString& strStatementClass);
CActionSubDlg* CreateAssistantPage(const QString& strStatementClass, IScriptAssistantHost* pHost,
                                   QWidget* pParent);
