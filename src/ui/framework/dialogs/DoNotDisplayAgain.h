#pragma once

#include <utility>
#include <vector>

#include <QDialog>
#include <QString>

class CXAutoToolTips;
class QCheckBox;
class QLabel;
class QPushButton;

// Warnings the user can switch off, keyed by the string id of their short title; the state of each
// lives in the profile section "SuppressWarning" under the key in decimal.
enum : int
{
    MSGSTATE_NEVER = 0,    // never recorded
    MSGSTATE_OFF = 1,      // not shown; the negative answer is assumed
    MSGSTATE_SHOWN = 2,    // shown, and listed on the Warnings page
    MSGSTATE_POSITIVE = 3, // not shown; OK or Yes is assumed
    MSGSTATE_NEGATIVE = 4  // not shown; Cancel or No is assumed
};

int GetMessageState(unsigned nKey);
void SetMessageState(unsigned nKey, int nState);
bool IsMessageEnabled(unsigned nKey);
// Records a key as shown when it was never recorded, so that the Warnings page lists it.
void RegisterMessage(unsigned nKey);
void EnableMessage(unsigned nKey, bool bEnable);
// Every recorded key (its name in the section) with whether it is hidden now.
std::vector<std::pair<QString, bool>> ListMessageStates();
bool IsStartupScreenEnabled();
void SetStartupScreenEnabled(bool bEnable);

// A message box with a "Do not display this warning again" check box.
class DoNotDisplayAgainDlg : public QDialog
{
    Q_OBJECT
public:
    enum EStyle
    {
        OK_ONLY = 0,
        OK_CANCEL = 1,
        YES_NO = 2
    };
    enum : int
    {
        IDD = 5913,
        IDC_TEXT = 2878,
        IDC_CHECK = 2877
    };
    DoNotDisplayAgainDlg(unsigned nKey, const QString& strMessage, QWidget* pParent = nullptr,
                         int nStyle = OK_ONLY);

    // The answer (IDOK, IDCANCEL, IDYES or IDNO): remembered answers come back without showing.
    int DoModal();
    int GetPositiveAnswer() const;
    int GetNegativeAnswer() const;

    QCheckBox* GetCheckBox() const { return m_pCheck; }
    QLabel* GetTextControl() const { return m_pText; }
    QPushButton* GetButton(int nId) const;
    CXAutoToolTips* GetToolTips() const { return m_pToolTips; }

private:
    void Answer(int nResult);

    unsigned m_nKey;
    QString m_strMessage;
    int m_nStyle;
    int m_nState;
    CXAutoToolTips* m_pToolTips = nullptr;
    QLabel* m_pText = nullptr;
    QCheckBox* m_pCheck = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pYes = nullptr;
    QPushButton* m_pNo = nullptr;
    int m_nAnswer = 0;
};
