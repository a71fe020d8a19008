#pragma once

#include <QDialog>

#include "script/statements/editor/ui/ScriptEditCtrl.h"

class CSymbolObj;
class QTimer;

// The script editor of the expression dialog: coloured, several lines, no line numbers or margin.
class ExpressionEditCtrl : public ScriptEditCtrl
{
    Q_OBJECT
public:
    using ScriptEditCtrl::ScriptEditCtrl;
    bool CanShowLineNumbers() const override { return false; }
    bool CanShowMargin() const override { return false; }
    // The expression is edited as text also with simplified scripting: the read-only statement view
    // and its statement keys belong to the object's script, not to this editor.
    bool IsSimplified() const override { return false; }
};

// A small pop-up editor for one expression of a statement page, placed over the page's box. Escape,
// Tab, a click outside it and the focus going elsewhere confirm the expression; with simplified scripting an
// expression that would put an error into the object's script is refused (Retry keeps the dialog open for
// correction, Cancel drops the change). Its size is remembered ("ScriptPanel": "ExpW", "ExpH").
class ExpressionEditDialog : public QDialog
{
    Q_OBJECT
public:
    // rcAnchor: the rectangle to cover, in global coordinates; pTestObject: the symbol whose script the
    // check uses (may be null).
    ExpressionEditDialog(const QString& strText, const QRect& rcAnchor, CSymbolObj* pTestObject,
                         QWidget* pParent);

    QString GetText() const;
    ExpressionEditCtrl* GetEditor() const { return m_pEditor; }

    enum ECheck
    {
        CHECK_OK,
        CHECK_STAY,
        CHECK_CANCEL
    };
    // What leaving the dialog now gives (asks the user when the expression would be refused).
    ECheck CheckExpression();
    // Leaves as the check says: accepted, cancelled, or still open.
    void Leave();

    void accept() override;
    // The timer's look at the focus: the dialog leaves when the focus went elsewhere after it had it.
    void OnTimer();
    // A click outside the dialog: it leaves as the check says; true when the click is to be dropped
    // (the dialog stays open).
    bool ClickOutside();

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    CSymbolObj* m_pTestObject;
    ExpressionEditCtrl* m_pEditor = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bChecking = false;
    bool m_bHadFocus = false;
};
