#pragma once

#include <QToolButton>

#include "foundation/Color.h"
#include "foundation/DoublePoint.h"
#include "panels/base/ui/TextPropPage.h"

class QLineEdit;
class CColorMenuButton;

// The button that chooses whether the grid lines lie above (0) or below (1) the objects: it shows the
// current placement and offers both in a small drop-down menu.
class GridLocationButton : public QToolButton
{
    Q_OBJECT
public:
    explicit GridLocationButton(QWidget* pParent = nullptr);
    int GetValue() const { return m_nValue; }
    void SetValue(int n);
    // Takes a choice as the drop-down does: stores it and tells the panel.
    void Choose(int n);

Q_SIGNALS:
    void Chosen(int nValue);

private:
    int m_nValue = 0;
};

// The docked "Guides" panel: the movie's guide, grid and snap settings. Its toggles run the main
// frame's commands (which change the movie and show their state at the next reload); its spacing,
// tolerance, colours and grid placement are written by the panel as one "Change guides" step.
class CGuidePage : public CTextPropPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5100,
        IDC_GUIDE_COLOR = 1751,
        IDC_GRID_COLOR = 1750,
        IDC_GRID_H = 1788,
        IDC_GRID_V = 1789,
        IDC_TOLERANCE = 1791,
        IDC_TOLERANCE_MENU = 1792,
        IDC_GRID_LOCATION = 3317,
        ID_SHOW_GUIDES = 33166,
        ID_SHOW_RULERS = 33391,
        ID_SNAP_TO_GUIDES = 33167,
        ID_LOCK_GUIDES = 33165,
        ID_CLEAR_GUIDES = 33164,
        ID_SHOW_GRID = 33383,
        ID_SNAP_TO_GRID = 33384,
        ID_SNAP_TO_PIXELS = 33386,
        ID_SNAP_TO_HANDLES = 33385,
    };
    explicit CGuidePage(QWidget* pParent = nullptr);

    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    QString GetTitle() const override;
    void UpdateFromSelection() override;
    void ApplyToSelection() override;

    // A preset of the tolerance menu (1, 3, 6, 12 or 24 pixels): written at once, then applied.
    void OnToleranceMenu(int nPixels);
    QLineEdit* GetEdit(int nId) const;
    QToolButton* GetToggle(int nCommand) const;
    CColorMenuButton* GetColorButton(int nId) const;
    GridLocationButton* GetLocationButton() const { return m_pLocation; }

private:
    void BuildControls();
    void DoDataExchange(bool bSave);

    CDoublePoint m_spacing;
    QString m_strTolerance;
    CColor m_clrGrid;
    CColor m_clrGuide;
    int m_nPlacement = -1;
    bool m_bLoaded = false;
    GridLocationButton* m_pLocation = nullptr;
};
