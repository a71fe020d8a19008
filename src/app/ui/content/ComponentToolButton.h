#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QTimer>

class CComponentTool;
class CPicture;
class QAbstractButton;

// What the component tool's button adds to a tool button: a press chooses the tool and, held for half
// the double-click time (at once when no component is chosen yet), opens the menu of the components
// used lately; a right press opens that menu at once. While the menu is open, the highlighted
// component's picture (its ".swf", else its ".png" beside it) shows in a small window beside the button.
class CComponentToolButton : public QObject
{
    Q_OBJECT
public:
    // The button's parent owns this object; fnChooseTool makes the component tool the frame's tool.
    CComponentToolButton(QAbstractButton* pButton, CComponentTool* pTool, std::function<void()> fnChooseTool);
    ~CComponentToolButton() override;

    void ShowMenu();
    // The picture that stands for a recent component: its ".swf", else its ".png"; empty when neither.
    static QString PreviewFileOf(const QString& strComponent);
    // The button's tooltip: the tool's name and key, the component it places when one is chosen, and
    // the hint that a held press opens the menu.
    static QString ToolTipOf(const QString& strComponent);
    CPicture* GetPreview() const { return m_pPreview.get(); }
    bool IsHoldPending() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnHold();
    void UpdateToolTip();
    void ShowPreview(int nId);

    QPointer<QAbstractButton> m_pButton;
    CComponentTool* m_pTool;
    std::function<void()> m_fnChooseTool;
    QTimer m_timer;
    bool m_bMenuQueued = false;
    std::unique_ptr<CPicture> m_pPreview;
};
