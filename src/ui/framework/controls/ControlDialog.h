#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>

class QLineEdit;
class QPlainTextEdit;

// Clicks (presses and releases) the button at the window's point once the events already queued are
// handled: a pop-up that closed on a click outside passes that click on this way, after it is gone.
void PostClickTo(QWidget* pTarget, const QPoint& ptLocal, Qt::MouseButton nButton);

// A borderless pop-up that hosts one editing control exactly over a field of another window: Escape
// cancels; Enter, Tab or a click elsewhere accepts, and a click on another control of the owner reaches
// that control after the pop-up is gone.
class ControlDialog : public QDialog
{
    Q_OBJECT
public:
    ControlDialog(const QRect& rcScreen, QWidget* pParent, QWidget* pFontSource, bool bPassClicksOn,
                  bool bThinBorder);
    ~ControlDialog() override;

    bool WasAcceptedWithEnter() const { return m_bEnter; }
    QWidget* GetEditor() const { return m_pEditor; }
    // Builds the editor and places the pop-up; false without an editor.
    bool Initialise();

protected:
    virtual QWidget* CreateEditor() { return nullptr; }
    virtual void LayoutEditor();
    // True when the subclass handled a click outside itself.
    virtual bool OnClickOutside(QWidget* pTarget, const QPoint& ptScreen, bool bLeft) { return false; }
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

    QRect m_rcPosition; // screen
    QPointer<QWidget> m_pFontSource;
    bool m_bPassClicksOn;
    bool m_bEnter = false;
    bool m_bThinBorder;
    QWidget* m_pEditor = nullptr; // child

private:
    void HandleClick(QMouseEvent* pEvent);
    // A click to replay on its target after the pop-up is gone.
    QPointer<QWidget> m_pDeferredTarget;
    QPoint m_ptDeferred; // target's coordinates
    Qt::MouseButton m_nDeferredButton = Qt::NoButton;
};

// The single-line in-place edit box (and, with bMultiline, the multi-line one).
class EditboxDialog : public ControlDialog
{
    Q_OBJECT
public:
    enum EAlign
    {
        ALIGN_LEFT,
        ALIGN_CENTRE,
        ALIGN_RIGHT
    };
    EditboxDialog(const QString& strText, const QRect& rcScreen, QWidget* pParent,
                  QWidget* pFontSource = nullptr, bool bPassClicksOn = true, bool bCaretAtEnd = false,
                  bool bThinBorder = false, bool bMultiline = false);
    QString GetText() const { return m_strText; }
    void SetAlignment(int nAlign);
    QLineEdit* GetLineEdit() const;
    void accept() override;

protected:
    QWidget* CreateEditor() override;
    void LayoutEditor() override;

private:
    QString m_strText;
    bool m_bCaretAtEnd;
    bool m_bMultiline;
};
