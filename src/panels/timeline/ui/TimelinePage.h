#pragma once

#include <memory>

#include "panels/base/ui/TextPropPage.h"

class CBrivoObj;
class CFlatButton;
class CMenuButton;
class CTimelineCtrl;
class QMenu;

// The docked Timeline panel: the timeline control beside three buttons. Add offers the statements of
// the open container's frame script or the effects for the selected object; Delete deletes the selected
// object, effect, event or scene; Width switches between captioned and small icon-only buttons. The
// panel's caption menu carries the timeline's view options.
class CTimelinePage : public CTextPropPage
{
    Q_OBJECT
public:
    // Control ids of the panel's dialog.
    enum : int
    {
        IDC_ADD = 1044,
        IDC_DELETE = 1412,
        IDC_WIDTH = 2661,
        IDC_TIMELINE = 2659
    };
    // The height of the panel's dialog as designed (89 dialog units), in pixels: the movie's row and six
    // rows of objects below the ruler. The default layout gives the panel this height where there is room.
    static constexpr int kDesignHeight = 142;
    // What each button shows: its icon id, caption and tooltip string ids.
    struct SButtonState
    {
        int nIcon = 0;
        unsigned nCaption = 0;
        unsigned nTip = 0;
        bool bEnabled = false;
    };

    explicit CTimelinePage(QWidget* pParent = nullptr);
    ~CTimelinePage() override;

    void OnInitDialog() override;
    QString GetTitle() const override;
    void ActivatePage() override;
    bool IsApplicable() const override;
    void UpdateFromSelection() override;
    void ApplyToSelection() override {}
    bool WantsButtonCmdUI() const override { return true; }
    virtual CTimelineCtrl* GetTimelineCtrl() const { return m_pTimeline; }

    // Rebuilds the add menu (when asked) and the buttons' icons, captions and states.
    void UpdateButtons(CBrivoObj* pContainer, bool bRebuildMenu);
    void OnDelete();
    void OnToggleSmallButtons();
    void OnForwardCommand(int nId);
    // The caption menu's view options (Narrow to Show Frame Labels): run by the main frame when the panel
    // has one (it owns the commands), else on the panel's own timeline; the marks are the timeline's.
    void OnViewOption(int nId);
    bool IsViewOptionChecked(int nId) const;
    // The panel's caption menu with the timeline's view options appended.
    void AppendViewOptions(QMenu* pMenu);
    void ArrangeControls();

    const SButtonState& GetAddState() const { return m_add; }
    const SButtonState& GetDeleteState() const { return m_delete; }
    bool IsDeleteObjectMode() const { return m_bDeleteObjectMode; }
    bool HasSmallButtons() const { return m_bSmallButtons; }
    QString GetButtonCaption(int nId) const;
    QString GetButtonToolTip(int nId) const;
    QMenu* GetAddMenu() const { return m_pAddMenu.get(); }
    QWidget* GetButton(int nId) const;

protected:
    bool eventFilter(QObject* pObject, QEvent* e) override;
    // The docking panel's layout of the controls is the panel's own: the timeline fills the area right of
    // the buttons, which the panel's scaling of its children would not keep.
    void RepositionChildren() override { ArrangeControls(); }
    // The panel menu with the timeline's view options after it.
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void ApplyButtonLooks();
    void InstallCommandSink();

    CMenuButton* m_pAdd = nullptr;
    CFlatButton* m_pDelete = nullptr;
    CFlatButton* m_pWidth = nullptr;
    CTimelineCtrl* m_pTimeline = nullptr;
    std::unique_ptr<QMenu> m_pAddMenu;
    // What the Add button is handed: a menu button opens the first sub-menu of its menu, the add menu.
    std::unique_ptr<QMenu> m_pAddButtonMenu;
    bool m_bSmallButtons = false;
    bool m_bSmallAtLastLayout = false;
    bool m_bDeleteObjectMode = true;
    SButtonState m_add;
    SButtonState m_delete;
    SButtonState m_width;
};
