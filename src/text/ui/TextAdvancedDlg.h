#pragma once

#include <QString>

#include "ui/framework/dialogs/XDialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

// Template and control ids of the character options dialog.
enum : int
{
    IDD_TEXT_ADVANCED = 5144,
    IDC_TEXT_ADVANCED_ALL = 2616,
    IDC_TEXT_ADVANCED_CHARACTERS = 2617,
    IDC_TEXT_ADVANCED_DIGITS = 2618,
    IDC_TEXT_ADVANCED_ONLY = 2619,
    IDC_TEXT_ADVANCED_LOWER = 2620,
    IDC_TEXT_ADVANCED_PUNCTUATION = 2622,
    IDC_TEXT_ADVANCED_THESE = 2623,
    IDC_TEXT_ADVANCED_UPPER = 2624,
};

// "Character Options": which characters of a dynamic or input text have their outlines embedded in
// the movie: all of them, or only the chosen groups (upper case, lower case, digits, punctuation) and
// the characters typed. The groups enable only with "Only these characters:", the edit only when
// "These characters:" is on as well.
class CTextAdvancedDlg : public CXDialog
{
    Q_OBJECT
public:
    // The embedding groups of a text: the bits of each group, and the value of "All characters".
    enum : int
    {
        GROUP_UPPER = 1,
        GROUP_LOWER = 2,
        GROUP_DIGITS = 4,
        GROUP_PUNCTUATION = 8,
        GROUP_THESE = 16,
        GROUPS_ALL = 47,
    };

    explicit CTextAdvancedDlg(QWidget* pParent = nullptr);

    // The dialog's values from a text's groups and characters, and back.
    void SetGroups(int nGroups, const QString& strCharacters);
    int GetGroups() const;
    const QString& GetCharacters() const { return m_strCharacters; }

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void accept() override;

    // The controls, for the page and tests.
    QRadioButton* GetAllChoice() const { return m_pAll; }
    QRadioButton* GetOnlyChoice() const { return m_pOnly; }
    QCheckBox* GetGroupBox(int nGroup) const;
    QLineEdit* GetCharactersEdit() const { return m_pCharacters; }

private:
    void UpdateEnabling();

    bool m_bOnly = false;
    int m_nGroups = 0; // GROUP_* bits while m_bOnly
    QString m_strCharacters;
    QRadioButton* m_pAll = nullptr;
    QRadioButton* m_pOnly = nullptr;
    QCheckBox* m_apGroups[5] = {};
    QLineEdit* m_pCharacters = nullptr;
};
