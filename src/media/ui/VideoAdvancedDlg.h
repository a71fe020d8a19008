#pragma once

#include "ui/framework/dialogs/XDialog.h"

class QCheckBox;

// Template and control ids of the advanced H.263 settings.
enum : int
{
    IDD_VIDEO_ADVANCED = 5158,
    IDC_VIDEO_ADVANCED_EXHAUSTIVE = 2349,
};

// "Advanced H.263 Compression Settings": whether the H.263 encoder searches the motion of each block
// exhaustively over a wide window (slower, smaller for moving pictures) rather than near where it was.
// The flag is set before the dialog runs and read after OK.
class CVideoAdvancedDlg : public CXDialog
{
    Q_OBJECT
public:
    explicit CVideoAdvancedDlg(QWidget* pParent = nullptr);
    void SetExhaustiveSearch(int n) { m_nExhaustive = n; }
    int GetExhaustiveSearch() const { return m_nExhaustive; }
    QCheckBox* GetExhaustiveBox() const { return m_pExhaustive; }

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void accept() override;

private:
    int m_nExhaustive = 0;
    QCheckBox* m_pExhaustive = nullptr;
};

class CMediaCore;

// Opens the dialog on a media character's exhaustive search (its deep motion setting, which the H.263
// encoder takes as its wide motion search); OK with a changed value stores it in the character.
// Answers whether the value changed.
bool EditAdvancedH263Settings(CMediaCore& core, QWidget* pParent);
