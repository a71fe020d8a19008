#pragma once

#include "foundation/CachedOptions.h"
#include "ui/framework/sheets/XPropertyPage.h"

class CComboboxButton;
class QCheckBox;

// "Export": whether saving a movie also exports its SWF file (always, after asking, never), whether the
// export settings sheet shows before an export, and whether an exported HTML page is then opened for
// editing (always, after asking, never).
class CExportPrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5098,
        IDC_ON_SAVE = 1655,
        IDC_SHOW_SETTINGS = 2873,
        IDC_ON_EXPORT = 3171
    };
    // The three choices of each menu.
    enum EChoice : int
    {
        CHOICE_ALWAYS = 0,
        CHOICE_PROMPT = 1,
        CHOICE_NEVER = 2
    };
    explicit CExportPrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;

    // A choice read from its pair of options (do it, ask about it), and written back into them.
    static int ReadChoice(EOption nDo, EOption nAsk);
    static void WriteChoice(int nChoice, EOption nDo, EOption nAsk);

    CComboboxButton* GetOnSaveButton() const { return m_pOnSave; }
    CComboboxButton* GetOnExportButton() const { return m_pOnExport; }
    QCheckBox* GetShowSettingsBox() const { return m_pShowSettings; }

private:
    int m_nOnSave = CHOICE_ALWAYS;
    bool m_bShowSettings = true;
    int m_nOnExport = CHOICE_ALWAYS;
    CComboboxButton* m_pOnSave;
    QCheckBox* m_pShowSettings;
    CComboboxButton* m_pOnExport;
};
