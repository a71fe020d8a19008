#pragma once

#include "panels/object/ui/FieldSymbolPage.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

// Control ids of the scene, button, group and movie clip pages.
enum : int
{
    IDC_SCENE_MOVIE_PROPERTIES = 2023,
    IDC_SCENE_TINT_LABEL = 3321,
    IDC_SCENE_ON_CLICK_LABEL = 3323,
    IDC_SCENE_LINK_GROUP = 2975,
    IDC_SCENE_OVERLAP_LABEL = 2334,
    IDC_SCENE_OVERLAP_FRAMES = 2333,
    IDC_SCENE_URL_LABEL = 2341,
    IDC_SCENE_TARGET_FRAME_LABEL = 2338,
    IDC_SCENE_USE_AS_ANCHOR = 2327,
    IDC_SCENE_USE_AS_BACKGROUND = 2328,
    IDC_SCENE_ON_CLICK = 2329,
    IDC_SCENE_LABEL_SCENE = 2331,
    IDC_SCENE_TINT = 2330,
    IDC_SCENE_OVERLAP = 2332,
    IDC_SCENE_STOP_AT_END = 2335,
    IDC_SCENE_TARGET_FRAME = 2336,
    IDC_SCENE_TARGET_FRAME_MENU = 2337,
    IDC_SCENE_URL = 2339,
    IDC_TRACK_AS_MENU = 2680,
    IDC_BUTTON_BOUNDING_BOX = 1125,
    IDC_BUTTON_DOWN_STATE = 1794,
    IDC_BUTTON_HIT_STATE = 1795,
    IDC_BUTTON_OVER_STATE = 1796,
    IDC_BUTTON_SHOW_ALL_STATES = 2368,
    IDC_SPRITE_CHECKERBOARD = 1172,
    IDC_SPRITE_SINGLE_COLOR = 1173,
    IDC_SPRITE_BACKGROUND = 2536,
    IDC_SPRITE_CLOSE = 2537,
    IDC_SPRITE_BACKGROUND_COLOR = 2538,
    IDC_SPRITE_DISPLAY = 2539,
    IDC_SPRITE_DISPLAY_LABEL = 2540,
    IDC_SPRITE_DISPLAY_SUFFIX = 2541,
    IDC_SPRITE_EDIT_IN_PLACE = 2542,
    IDC_SPRITE_MASK = 2543,
    IDC_SPRITE_OPEN_IN_LAYOUT = 2544,
    IDC_SPRITE_STOP_AT_END = 2547,
};

// Scenes: background, stop at the end, the scene label and anchor, the overlap with the next scene and
// what a click on the scene does (nothing, the next scene, or a link with its target frame).
class CScenePage : public CFieldSymbolPage
{
public:
    CScenePage();
    CSubDlg* CreateSameClass() const override { return new CScenePage; }
    bool IsValidTarget(const CBrivoObj* pObject) const override;
    bool HasTargetOption() const override { return false; }

    // The click action a scene has: 1 the next scene, 2 a link, 0 nothing.
    static int ClickActionOf(const CBrivoObj* pScene);
    // The same as the page counts it: a scene without a link goes to one while the page shows the
    // link chosen.
    int ShownClickActionOf(const CBrivoObj* pScene) const;
    // The target frame menu: the entry's name becomes the target frame, and the page applies.
    void ChooseTargetFrame(const QString& strFrame);
    // "Movie Properties...": applies the page, then the main window opens the movie's properties.
    void OpenMovieProperties();
    void CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const override;

protected:
    void BuildPage(QVBoxLayout* pBody) override;
    void ApplyToTarget(CBrivoObj* pFirst, CBrivoObj* pTarget) override;
    void UpdateOwnControls(bool bLocked) override;

private:
    QLabel* m_pOverlapFrames = nullptr;
    QGroupBox* m_pLinkGroup = nullptr;
    QWidget* m_pUrlLabel = nullptr;
    QWidget* m_pFrameLabel = nullptr;
    QToolButton* m_pTargetMenu = nullptr;
    QPushButton* m_pMovieProperties = nullptr;
};

// Buttons: track as menu, which states are drawn separately, the hit area and the editing view.
class CButtonPage : public CFieldSymbolPage
{
public:
    CButtonPage();
    CSubDlg* CreateSameClass() const override { return new CButtonPage; }
    bool IsValidTarget(const CBrivoObj* pObject) const override;

protected:
    void UpdateOwnControls(bool bLocked) override;
};

// Groups: track as menu (while the group handles mouse events).
class CGroupPage : public CFieldSymbolPage
{
public:
    CGroupPage();
    CSubDlg* CreateSameClass() const override { return new CGroupPage; }
    bool IsValidTarget(const CBrivoObj* pObject) const override;
    bool CanEdit() const override;

protected:
    void UpdateOwnControls(bool bLocked) override;
};

// Movie clips: stop at the end, the bottom object as mask, the display when closed, the background
// when opened, track as menu, and the commands that open, expand and close the clip.
class CSpritePage : public CFieldSymbolPage
{
public:
    CSpritePage();
    CSubDlg* CreateSameClass() const override { return new CSpritePage; }
    bool IsValidTarget(const CBrivoObj* pObject) const override;
    void CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const override;

    // The command of the Close button: closing the symbol editor, a clip opened in the layout, or
    // collapsing a clip expanded in place.
    int GetCloseCommand() const;

protected:
    void BuildPage(QVBoxLayout* pBody) override;
    void UpdateOwnControls(bool bLocked) override;

private:
    void RunClipCommand(int nId, bool bReload);

    QPushButton* m_pEditInPlace = nullptr;
    QPushButton* m_pOpenInLayout = nullptr;
    QPushButton* m_pClose = nullptr;
};
