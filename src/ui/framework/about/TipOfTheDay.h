#pragma once

#include <QFile>

#include "ui/framework/dialogs/XDialog.h"

class CFlatButton;
class QCheckBox;
class QLabel;

// "Tip of the Day": one tip at a time from the plain-text tips file beside the program, carrying on
// where the user stopped last time (the place is kept in the profile section "~Tip" and starts again
// at the first tip when the file changes).
class CXTipOfTheDayDialog : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5905,
        IDC_TITLE = 4900,
        IDC_NEXT_TIP = 4901,
        IDC_STARTUP = 4902,
        IDC_TIP = 4903,
        // The command that opens the dialog.
        ID_TIP_OF_THE_DAY = 7919
    };
    explicit CXTipOfTheDayDialog(QWidget* pParent = nullptr, const QString& strTipsFile = GetTipsFilePath());
    ~CXTipOfTheDayDialog() override;

    // The program's tips file: its profile name with ".tip", in the program's folder.
    static QString GetTipsFilePath();
    // A line is a tip when it starts with a character above the space that is not ";".
    static bool IsTipLine(const QString& strLine);

    const QString& GetTip() const { return m_strTip; }
    bool IsShownAtStartup() const { return m_bStartup; }
    // Shows the next tip (the first one again after the last).
    void NextTip();

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void accept() override;

    CFlatButton* GetNextButton() const { return m_pNext; }
    QCheckBox* GetStartupCheck() const { return m_pStartup; }
    QLabel* GetTipLabel() const { return m_pTip; }

private:
    bool ReadNextTip();

    QFile m_file;
    QString m_strTip;
    bool m_bStartup = true;
    QLabel* m_pTitle;
    QLabel* m_pTip;
    CFlatButton* m_pNext;
    QCheckBox* m_pStartup;
};
