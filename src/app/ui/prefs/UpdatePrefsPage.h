#pragma once

#include "ui/framework/sheets/XPropertyPage.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

// "Check for Update": whether the program looks for a newer version by itself, how often, and whether
// pre-release versions are reported; "Check for updates now" runs Help > Check for Update at once.
class CUpdatePrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5955,
        IDC_AUTOMATIC = 3232,
        IDC_EVERY_RUN = 3233,
        IDC_CHECK_NOW = 3234,
        IDC_PRE_RELEASES = 3235,
        IDC_DAILY = 3236,
        IDC_WEEKLY = 3237,
        IDC_MONTHLY = 3238,
        ID_CHECK_FOR_UPDATE = 33176
    };
    static constexpr int kFrequencies = 4;
    static constexpr int kWeekly = 2;

    explicit CUpdatePrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;

    QCheckBox* GetAutomaticBox() const { return m_pAutomatic; }
    QRadioButton* GetFrequencyButton(int n) const { return m_aFrequencies[n]; }
    QCheckBox* GetPreReleasesBox() const { return m_pPreReleases; }
    QPushButton* GetCheckNowButton() const { return m_pCheckNow; }

private:
    bool m_bAutomatic = false;
    int m_nFrequency = 0;
    bool m_bPreReleases = false;
    QCheckBox* m_pAutomatic;
    QRadioButton* m_aFrequencies[kFrequencies];
    QCheckBox* m_pPreReleases;
    QPushButton* m_pCheckNow;
};
