#pragma once

#include <QRect>

class QDockWidget;
class QWidget;

// Keeps every live instance of T in one global, most-recent-first list: constructing links the
// instance at the head, destroying unlinks it wherever it is.
template <class T>
class Observer
{
public:
    Observer()
        : m_pNextObserver(s_pHead)
    {
        s_pHead = this;
    }
    virtual ~Observer()
    {
        for (Observer** pp = &s_pHead; *pp; pp = &(*pp)->m_pNextObserver)
        {
            if (*pp == this)
            {
                *pp = m_pNextObserver;
                break;
            }
        }
    }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    // The list is walked only between the constructions and destructions of its members.
    static T* GetFirst() { return static_cast<T*>(s_pHead); }
    T* GetNext() const { return static_cast<T*>(m_pNextObserver); }

private:
    Observer* m_pNextObserver;
    static inline Observer* s_pHead = nullptr;
};

// What every docking window shares: its place in the registry of docking windows, the gripper's hot
// area, and the temporary disabling of docking while it is dragged by an empty part of its caption.
class XDockingCommonBase : public Observer<XDockingCommonBase>
{
public:
    XDockingCommonBase();
    ~XDockingCommonBase() override = default;

    // The docking window as a window.
    virtual QWidget* GetWindow() = 0;
    // Whether the window floats (panels: not docked in the main frame; floating frames: always).
    virtual bool IsFloatingWindow() const = 0;
    virtual void RefreshGripperTips() {}
    // The point (screen coordinates) lies in the area whose press starts a gripper drag.
    virtual bool HitsGripper(QPoint ptScreen);
    // Saves the docking sides the window accepts and accepts none; RestoreDocking gives them back
    // (all four sides when nothing was saved). Both do nothing while docking changes are suppressed.
    virtual void DisableDocking();
    virtual void RestoreDocking();

    void SetHotArea(const QRect& rc) { m_rcHotArea = rc; }
    const QRect& GetHotArea() const { return m_rcHotArea; }
    bool IsDockingDisabled() const { return m_nSavedAlignment != -1; }
    // The drag in progress began on the gripper (it counts down the gripper hints when it ends).
    bool m_bDragFromGripper = false;

    // ---- Gripper hints ----
    // The hints are shown at once for the first drags after they were switched on.
    static bool ImmediateGripperTips();
    // On: the counter becomes 5; off: 0; the switchable message follows, every window refreshes.
    static void SetImmediateGripperTips(bool bOn);
    // One completed gripper drag: counts down, and switches the hints off at 0.
    static void CountDownGripperTips();
    static int GetGripperTipCount();
    // The tooltip delay of grippers and titles: 100 ms while immediate, else twice the double-click time.
    static int GetGripperTipDelay();
    // The counter is read once from the profile; tests read it again.
    static void ForgetGripperTipCount();

    // While the program rearranges its panels, DisableDocking and RestoreDocking do nothing.
    static void SuppressDockingChanges(bool bSuppress);

private:
    QDockWidget* DockWidget();
    QRect m_rcHotArea; // window coordinates
    int m_nSavedAlignment = -1;
};
