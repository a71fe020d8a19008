#pragma once

#include <functional>

#include <QString>

#include "script/statements/ui/ActionSubDlg.h"

class QLabel;
class QLineEdit;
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
    QLineEdit* GetEdit() const { return m_pEdit; }

    // How a script text shows in a one-line box: carriage returns and line feeds removed, tabs as spaces.
    static QString ToOneLine(const QString& strText);

private:
    const SOneExpressionKind& m_kind;
    QLineEdit* m_pEdit = nullptr;
};

// The page of statements and events without settings: it takes part in the page protocol only.
class CActionNoOptionsDlg : public CActionSubDlg
{
    Q_OBJECT
public:
    using CActionSubDlg::CActionSubDlg;
};

// The comment page: the comment's text.
class CActionCommentDlg : public CActionSubDlg
{
    Q_OBJECT
public:
    CActionCommentDlg(IScriptAssistantHost* pHost, QWidget* pParent);
    bool CanEdit() const override;
    void LoadFields() override;
    bool Apply(int nFlags) override;

private:
    QLineEdit* m_pEdit = nullptr;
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
    QLineEdit* m_pVariable = nullptr;
    QLineEdit* m_pValue = nullptr;
};

// The page map of the Script Assistant: the statement's run-time class name gives the class name of
// its page and makes it. Classes without a page give an empty name and null.
QString GetAssistantPageClass(const QString& strStatementClass);
CActionSubDlg* CreateAssistantPage(const QString& strStatementClass, IScriptAssistantHost* pHost,
                                   QWidget* pParent);
