#pragma once

#include <QMainWindow>

#include "ui/framework/docking/DockingCommonBase.h"

class XDockingDialogBar;
class CXMainFrame;

// The small floating frame of a panel group: its panels keep their tabs while the group floats, and
// the frame docks them back to their places together. Closing it hides its panels.
class XMultiMiniFrame : public QMainWindow, public XDockingCommonBase
{
    Q_OBJECT
public:
    explicit XMultiMiniFrame(CXMainFrame* pMain);
    ~XMultiMiniFrame() override;

    // Takes the panels in (tabbed together in this order) and shows pActive's tab. A frame left with none
    // of its panels shown hides.
    void AddPanels(const QList<XDockingDialogBar*>& aPanels, XDockingDialogBar* pActive);
    // The panels docked in the frame, in tab order, hidden ones at their places among them.
    QList<XDockingDialogBar*> GetPanels() const;
    XDockingDialogBar* GetActivePanel() const;
    void UpdateTitle();

    QWidget* GetWindow() override { return this; }
    bool IsFloatingWindow() const override { return true; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void childEvent(QChildEvent* e) override;
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    // Hides the frame once none of its panels shows (the kit's frame goes with its last shown bar).
    void HideWhenEmpty();

    CXMainFrame* m_pMain;
};
