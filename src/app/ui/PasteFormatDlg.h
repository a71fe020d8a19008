#pragma once

#include <vector>

#include <QDialog>

class QListWidget;

// Paste Special: the standard formats the clipboard offers, one to choose. The result is the chosen
// format number, -1 when none is chosen.
class CPasteSpecialDlg : public QDialog
{
    Q_OBJECT
public:
    CPasteSpecialDlg(const std::vector<int>& aFormats, QWidget* pParent = nullptr);

    int GetResult() const { return m_nResult; }
    QListWidget* GetList() const { return m_pList; }

    // Shows the dialog over the main window: the chosen format, -1 when cancelled.
    static int Choose(const std::vector<int>& aFormats);

    void accept() override;

private:
    QListWidget* m_pList = nullptr;
    int m_nResult = -1;
};
