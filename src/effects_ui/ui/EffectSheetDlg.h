#pragma once

#include <memory>
#include <typeindex>

#include <QMenu>

#include "effects_ui/EffectPageValues.h"
#include "effects_ui/ui/EffectPage.h"
#include "effects_ui/ui/EffectPresetMenu.h"
#include "panels/base/ui/TextPropPage.h"

class CFlatButton;
class CMenuButton;
class CXPropertySheetModeless;
class Divider;
class QFileSystemWatcher;
class QLineEdit;
class QTimer;

// The docked "Effect" panel. It shows the first selected effect of the object the user works on: a
// header with the effect's name and duration and its commands, and a sheet of settings pages of
// that effect. An edit applies to the shown effect and to every other selected effect of the same
// object (only the values the user changed), as one undo step, and keeps the stage up to date.
class CEffectSheetDlg : public CTextPropPage, public IEffectPageHost
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5060
    };
    explicit CEffectSheetDlg(QWidget* pParent = nullptr);
    ~CEffectSheetDlg() override;

    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    QString GetTitle() const override;
    bool IsApplicable() const override { return m_pEffect != nullptr; }

    // ---- Following the selection ----
    void SetEffect(CEffectObj* pEffect);
    void FollowSelection();
    void UpdateFromSelection() override;
    CEffectObj* GetShownEffect() const override { return m_pEffect; }
    CBrivoDoc* GetHostDocument() const override;
    bool IsReady() const override { return m_bReady; }

    // ---- Pages ----
    // Adds one page of the class unless the sheet has it or the object cannot use it.
    template <class TPage>
    void AddPageOfClass()
    {
        if (AcceptsPageClass(typeid(TPage)))
        {
            AddPage(new TPage);
        }
    }
    void RemovePageOfClass(std::type_index cls);
    void RequestResetPages() override;
    CXPropertySheetModeless* GetSheet() const { return m_pSheet; }
    CEffectPage* GetActiveEffectPage() const;
    // Removes every page and adds those the shown effect has now, keeping the active page's class.
    void ResetPages();

    // ---- Applying ----
    void ApplyChanges() override;
    void StorePage(CEffectPage* pPage) override;
    void LoadPage(CEffectPage* pPage) override;
    void RefreshAfterChange(CEffectObj* pEffect) override;
    // The panel's own cycle, for edits of its header: the header or the active page goes into the
    // selected effects, and a changed effect is shown again.
    void ApplyToSelection() override;
    // Applies at once unless the pages are being rebuilt.
    void ApplyNow();
    // The idle update: Play while the stage can play the effect, Stop in its place while the effect or
    // the selected frames play, and a stage refresh that waited for the mouse buttons to be let go.
    bool WantsButtonCmdUI() const override { return true; }
    void UpdateButtonCmdUI() override;

    // ---- Header ----
    const SEffectHeaderValues& GetHeader() const { return m_header; }
    QLineEdit* GetNameEdit() const { return m_pName; }
    QLineEdit* GetDurationEdit() const { return m_pDuration; }
    CFlatButton* GetPlayButton() const { return m_pPlay; }
    CFlatButton* GetStopButton() const { return m_pStop; }
    bool DoDataExchange(bool bSave);
    void OnMoreOptions(bool bMore);
    void OnAuthorToggled();
    void OnPlay();
    void OnStop();
    // The load menu's command: a default effect of a kind or a preset file takes the shown effect's
    // place as one step.
    void OnLoad(int nCommand);
    // Saves the shown effect as a preset file of its type's folder.
    void OnSave();
    // Fills the load menu for the shown effect's object.
    void RebuildLoadMenu();
    CMenuButton* GetLoadButton() const { return m_pLoad; }
    QMenu* GetLoadMenu() const;

    // The process-wide "Options" value "ShowMoreTabs".
    static bool ShowsMoreTabs();

private:
    void BuildControls();
    // Watches the shown effect's preset folder (or, while it does not exist, the effects folder), so
    // that presets written or removed elsewhere show in the load menu.
    void WatchPresetFolder();
    void OnPresetFolderChanged();
    // The pages of the shown effect (EffectSheetPages.cpp): its custom pages, its own pages, then the
    // standard ones.
    void AddSettingsPages();
    void AddOwnPages(CEffectObj& effect);
    void AddStandardPages(CEffectObj& effect);
    bool AcceptsPageClass(std::type_index cls) const;
    void AddPage(CEffectPage* pPage);
    void RemoveAllPages();
    void UpdateLayout();
    // Play or Stop as the movie plays; false without an effect or a movie.
    bool UpdatePlayButtons();
    std::vector<CEffectObj*> SelectedEffectsInListOrder() const;

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pDuration = nullptr;
    CMenuButton* m_pLoad = nullptr;
    CFlatButton* m_pSave = nullptr;
    CFlatButton* m_pPlay = nullptr;
    CFlatButton* m_pStop = nullptr;
    CFlatButton* m_pMore = nullptr;
    CFlatButton* m_pFewer = nullptr;
    CFlatButton* m_pContinue = nullptr;
    CFlatButton* m_pReset = nullptr;
    CFlatButton* m_pAuthor = nullptr;
    Divider* m_pUpperDivider = nullptr;
    Divider* m_pLowerDivider = nullptr;
    CXPropertySheetModeless* m_pSheet = nullptr;
    std::unique_ptr<QMenu> m_pLoadMenu;
    QFileSystemWatcher* m_pPresetWatch = nullptr;
    QTimer* m_pPresetRescan = nullptr; // coalesces a burst of folder changes into one rescan
    CEffectPresetMenu m_presets;

    SEffectHeaderValues m_header;
    CEffectObj* m_pEffect = nullptr; // not owned
    QString m_strClassName;
    bool m_bPagesReady = false;
    bool m_bReady = true;
    bool m_bViewsNeedRefresh = false;
    bool m_bReloading = false;
};
