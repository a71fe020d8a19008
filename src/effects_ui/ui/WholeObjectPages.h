#pragma once

#include "effects_ui/ui/EffectSettingsPage.h"

// The pages of the effects that change an object as a whole. None of their settings is driven by
// expressions.

// "Fade": in or out.
class CEffectFadeDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5071
    };
    explicit CEffectFadeDlg(QWidget* pParent = nullptr);
};

// "Zoom": in or out.
class CEffectZoomDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5084
    };
    explicit CEffectZoomDlg(QWidget* pParent = nullptr);
};

// "Slide": in from, or out to, an edge or a corner of the stage.
class CEffectSlideDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5075
    };
    explicit CEffectSlideDlg(QWidget* pParent = nullptr);

protected:
    void UpdateControls() override;

private:
    // The position group says where the object comes from or goes to.
    void UpdatePositionCaption();
};

// "Blur": the kind of blur and its direction, how many copies spread how far, and its easing.
class CEffectBlurDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5065
    };
    explicit CEffectBlurDlg(QWidget* pParent = nullptr);

protected:
    void OnStore() override;
    void UpdateControls() override;

private:
    // The directions the chosen kind of blur has; a direction it lacks becomes its first.
    void FillDirectionMenu();
    void KeepDirectionInMode();
};

// "Repeat Frames": which frames are replayed, and how often.
class CEffectRepeatFramesDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5073
    };
    explicit CEffectRepeatFramesDlg(QWidget* pParent = nullptr);
};
