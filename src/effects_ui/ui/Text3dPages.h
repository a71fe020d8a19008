#pragma once

#include "effects_ui/ui/EffectSettingsPage.h"

// The own pages of the per-letter effects with a 3-D camera (3D Spin, 3D Wave, Vortex, Explode): how
// the letters spin, wave, swirl or fly apart, and how their scale, alpha and colour change.

// "3D Spin": spin direction and axes, and start, optional middle and end of each spin, the scale,
// alpha and colour. A "Middle" switch shows or hides the middle column.
class CEffect3dSpinDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5061
    };
    explicit CEffect3dSpinDlg(QWidget* pParent = nullptr);

protected:
    void OnStore() override;
    void UpdateControls() override;
};

// "3D Wave": a grid of waves (amplitude, four frequencies and phase) for X, Y, Z, colour and alpha,
// constraints, and the alpha and colour between their extremes.
class CEffect3dWaveDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5062
    };
    explicit CEffect3dWaveDlg(QWidget* pParent = nullptr);

protected:
    void UpdateControls() override;
};

// "Vortex": the swirl's direction, gravitation point, midpoint and rotation, and the start and end
// of scale, alpha and colour.
class CEffectCartwheelDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5066
    };
    explicit CEffectCartwheelDlg(QWidget* pParent = nullptr);

protected:
    void UpdateControls() override;

private:
    // The midpoint's coordinates that its choice leaves open.
    void ShowMidpointFields();
};

// "Explode": the bomb, its spread and randomness, gravity with a named or any direction, the
// letters' rotation, and the start and end of scale, alpha and colour.
class CEffectExplodeDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5070
    };
    explicit CEffectExplodeDlg(QWidget* pParent = nullptr);

protected:
    void OnStore() override;
    void UpdateControls() override;

private:
    int m_nLoadedDirection = 0; // the gravity direction the last load showed
};
