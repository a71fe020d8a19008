#pragma once

#include <functional>
#include <vector>

#include "ui/framework/sheets/XPropertyPage.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Browsers": the browser "Test in Browser" opens the exported page in: the system's default, one of the
// browsers installed (up to five, the system's default first), or any other program the user picks.
class BrowserPrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5952,
        IDC_FIRST_BROWSER = 3162, // to 3166
        IDC_OTHER = 3167,
        IDC_BROWSE = 3168,
        IDC_CUSTOM_PATH = 3169,
        IDC_SHOW_DIALOG = 3202,
        IDC_USE_SYSTEM_DEFAULT = 3203
    };
    static constexpr int kListed = 5;
    static constexpr int kOther = kListed;

    explicit BrowserPrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;
    void Browse();

    // The program prompt of "Browse..." (starting folder): the program chosen, empty when cancelled.
    using ProgramPrompt = std::function<QString(const QString& strStartFolder)>;
    static void SetProgramPrompt(ProgramPrompt fn);

    QCheckBox* GetUseSystemDefaultBox() const { return m_pUseDefault; }
    QCheckBox* GetShowDialogBox() const { return m_pShowDialog; }
    QRadioButton* GetChoiceButton(int nIndex) const { return m_aChoices[nIndex]; }
    QLineEdit* GetCustomPathEdit() const { return m_pCustomPath; }
    int GetChoice() const { return m_nChoice; }

private:
    void OnChoiceClicked();

    int m_nChoice = -1;
    QString m_strCustomPath;
    QString m_strCustomName;
    bool m_bShowDialog = false;
    bool m_bUseDefault = true;
    std::vector<QString> m_aListedNames; // the browser of each radio button
    QCheckBox* m_pUseDefault;
    QButtonGroup* m_pChoiceGroup;
    QRadioButton* m_aChoices[kListed + 1];
    QLineEdit* m_pCustomPath;
    QPushButton* m_pBrowse;
    QCheckBox* m_pShowDialog;
};
