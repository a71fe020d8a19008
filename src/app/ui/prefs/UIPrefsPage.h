#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ui/framework/sheets/XPropertyPage.h"

class CColorMenuButton;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;

// "Appearance": the colours of the panel backgrounds, the selection handles and the timeline waveforms,
// and a few display options of the stage and panels. Each option belongs to the code that uses it; the
// page edits copies and writes them back on OK or Apply, when the panels show the change at once.
class CUIPrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5156,
        IDC_BACKGROUND = 1164,
        IDC_WAVE_SELECTED = 1167,
        IDC_WAVE_BACKGROUND = 1169,
        IDC_WAVE_FOREGROUND = 1230,
        IDC_HIGHLIGHT = 1821,
        IDC_KEY_FRAME = 1917,
        IDC_AUTHORING = 1945,
        IDC_THUMBNAILS = 2362,
        IDC_STARTUP_MENU = 2782,
        IDC_SPECIAL_HANDLE = 2830,
        IDC_DISABLED = 2831,
        IDC_OPEN_100 = 3208,
        IDC_BOUNDING_BOXES = 3239,
        IDC_OUTLINES = 3240,
        IDC_OUTLINES_DRAGGING = 3241,
        IDC_HIGH_QUALITY = 3242,
        IDC_ADJUST_ZOOM = 3248,
        IDC_AUTHORING_LABEL = 3304,
        IDC_RESET = 33281
    };
    explicit CUIPrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;
    // "Reset to Default Colors": the nine colours, not the check boxes.
    void ResetColours();

    CColorMenuButton* GetColourButton(int nId) const;
    QCheckBox* GetCheckBox(int nId) const;

private:
    // A colour of the page: its button and the value it edits (a colour reference).
    struct SColour
    {
        int nId;
        CColorMenuButton* pButton;
        uint32_t nValue;
    };
    struct SCheck
    {
        int nId;
        QCheckBox* pBox;
        bool bValue;
    };
    CColorMenuButton* AddColour(int nId, QWidget* pParent);
    // A group box of colours, each with its label (colour id, text id).
    QGroupBox* AddColourGroup(unsigned nTitle, const std::vector<std::pair<int, unsigned>>& aColours);
    // The check boxes in their labelled rows.
    QGridLayout* AddCheckRows();
    QCheckBox* AddCheck(int nId, unsigned nText);
    SColour& Colour(int nId);
    SCheck& Check(int nId);

    std::vector<SColour> m_aColours;
    std::vector<SCheck> m_aChecks;
    QLabel* m_pAuthoringLabel = nullptr;
};
