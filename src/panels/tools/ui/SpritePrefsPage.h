#pragma once

#include <functional>

#include "ui/framework/sheets/XPropertyPage.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// "Editing": how the selection tool selects, what double-clicking and closing a movie clip do, whether
// drawing tools stay selected, web-safe colours, the change log, the undo buffer, component authoring and
// the automatic saving of movies. Each option keeps its own value; the page reads them when it opens and
// writes every one on OK or Apply.
class CSpritePrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5140,
        IDC_LOG_CHANGES = 1124,
        IDC_TOOLS_STAY = 1435,
        IDC_AUTO_REVERT = 1436,
        IDC_SELECT_BY_BOX = 1561,
        IDC_SELECT_INSIDE = 1562,
        IDC_SELECT_WITHIN = 1563,
        IDC_SELECT_OVERLAPPING = 1564,
        IDC_ALLOW_COMPONENT_AUTHORING = 1567,
        IDC_UNDO_SIZE = 1980,
        IDC_RESET_CLIP = 2186,
        IDC_EDIT_IN_PLACE = 2545,
        IDC_OPEN_CLIP = 2546,
        IDC_WEB_SAFE = 2770,
        IDC_AUTO_SAVE_MINUTES = 2869,
        IDC_AUTO_SAVE_SPIN = 2870,
        IDC_AUTO_SAVE = 2912
    };
    // The minutes automatic saving offers, and what it shows while it is off.
    static constexpr int kMinMinutes = 1;
    static constexpr int kMaxMinutes = 999;
    static constexpr int kMinutesWhenOff = 30;

    explicit CSpritePrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;

    // What the program does when component authoring was switched off: its two authoring panels close.
    static void SetComponentAuthoringOffHandler(std::function<void()> fn);

    QCheckBox* GetAutoSaveBox() const { return m_pAutoSave; }
    QSpinBox* GetAutoSaveMinutes() const { return m_pMinutes; }
    QLineEdit* GetUndoSizeEdit() const { return m_pUndoSize; }

private:
    // One row of the page: its label and a pair of choices.
    void AddChoicePair(QGridLayout* pGrid, int nRow, int nPair, unsigned nLabel, unsigned nFirst,
                       int nFirstId, unsigned nSecond, int nSecondId);
    QCheckBox* AddCheck(QGridLayout* pGrid, int nRow, unsigned nLabel, unsigned nText, int nId);
    void OnLogClicked();

    struct SValues
    {
        int nSelectByBox = 0;
        int nSelectWithin = 0;
        int nOpenClip = 0;
        bool bResetClip = true;
        int nAutoRevert = 1;
        bool bWebSafe = false;
        bool bLogChanges = false;
        int nUndoMegabytes = 0;
        bool bComponentAuthoring = false;
        bool bAutoSave = false;
        int nMinutes = kMinutesWhenOff;
    };
    SValues m_values;
    QRadioButton* m_aPairs[4][2] = {};
    QCheckBox* m_pResetClip = nullptr;
    QCheckBox* m_pWebSafe = nullptr;
    QCheckBox* m_pLog = nullptr;
    QLineEdit* m_pUndoSize = nullptr;
    QCheckBox* m_pComponents = nullptr;
    QCheckBox* m_pAutoSave = nullptr;
    QSpinBox* m_pMinutes = nullptr;
};
