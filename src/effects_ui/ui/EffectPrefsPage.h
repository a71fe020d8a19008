#pragma once

#include "ui/framework/sheets/XPropertyPage.h"

class CFolderChoice;
class QCheckBox;

// "Effects": whether the Effect panel opens for an inserted effect, whether custom effects may be authored,
// and the folder of the effect presets. OK and Apply store all three, rescan the presets and give the
// Effect panel's load menu the new folder's presets.
class CEffectPrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5072,
        IDC_ALLOW_AUTHORING = 1062,
        IDC_DEFAULT_FOLDER = 1581,
        IDC_SPECIFY_FOLDER = 1583,
        IDC_FOLDER = 1582,
        IDC_BROWSE = 1580,
        IDC_SHOW_SETTINGS = 2360
    };
    explicit CEffectPrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;

    QCheckBox* GetShowSettingsBox() const { return m_pShowSettings; }
    QCheckBox* GetAllowAuthoringBox() const { return m_pAllowAuthoring; }
    CFolderChoice* GetFolderChoice() const { return m_pChoice; }

private:
    bool m_bShowSettings = false;
    bool m_bAllowAuthoring = false;
    QCheckBox* m_pShowSettings;
    QCheckBox* m_pAllowAuthoring;
    CFolderChoice* m_pChoice;
};
