#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "document/import/MovieInsert.h"
#include "foundation/DoubleRect.h"
#include "stage/ui/ShapeTool.h"

// The stage tool that places components: it keeps one active component (a component movie file) and a
// short list of the components used lately. A click inserts the active component at its natural size
// with its reference point on the clicked point; a drag inserts it scaled to the dragged rectangle.
// The list and the active component are kept in the settings (section "CompTool").
class QMenu;

class CComponentTool : public CRectTool
{
public:
    explicit CComponentTool(CBrivoFrame* pFrame = nullptr);
    ~CComponentTool() override;

    QString GetToolName() const override;
    bool IsShiftPressed(unsigned nFlags) const override;
    void OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;
    void OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y) override;

    // Shift, or a component that keeps its proportions: a drag keeps the component's proportions.
    bool IsConstrained(unsigned nFlags) const;
    // The dragged corner brought to the component's proportions: x stays, y follows it (whole twips).
    CDoublePoint ConstrainPoint(const CDoublePoint& pt, const CDoublePoint& anchor) const;

    // The menu of the tool's button: the recent components by name (the active one checked), then
    // adding components and taking them off the list.
    void BuildComponentMenu(QMenu& menu);
    // Runs a command of that menu; true when a recent component became the active one.
    bool RunComponentMenuCommand(int nId);
    // The file of a recent-component command; empty for any other command.
    QString GetRecentPath(int nId) const;

    // Makes a file the active component; false (and the file leaves the list) when it is no component.
    bool SelectComponent(const QString& strPath);
    // Takes a path out of the list; the active component goes too when it is that file.
    void ForgetComponent(const QString& strPath);
    // Marks a path as used now: an entry of the list, a new entry, or in place of the oldest one.
    void TouchComponent(const QString& strPath);
    // Once per run: the component that was active last time becomes active again.
    void LoadLastActiveComponent();
    QString GetActiveComponentPath();
    CDocObj* GetActiveComponent() const { return m_pActive.get(); }
    // The list's paths in their order.
    QStringList GetRecentPaths() const;

    static constexpr int kMaxRecent = 9;
    enum : int
    {
        kFirstRecentCommand = 36000, // one command a recent component, in list order
        kAddComponentsCommand = 36010,
        kRemoveAllCommand = 7793,
        kRemoveSelectedCommand = 7794
    };

protected:
    void CreateShape(CViewWnd* w) override;

private:
    struct SRecent
    {
        int64_t nTime;
        QString strPath;
    };
    void Deactivate();
    void WriteList(bool bTerminate) const;

    QString m_strActivePath;
    InsertSourceMovie m_pActive{nullptr, nullptr};
    CDoubleRect m_bounds;
    bool m_bAspectLocked = false;
    std::vector<SRecent> m_aRecent;
    bool m_bLoadLastPending = true;
    // While this tool draws its band, Shift is the component's proportions rather than a square.
    bool m_bOwnConstraint = false;
    bool m_bConstrainedDrag = false;
};
