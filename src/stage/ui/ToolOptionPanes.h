#pragma once

#include "panels/base/ui/SubDlg.h"

class QCheckBox;
class QLineEdit;

// The option pane of a stage tool, shown by the Tools panel under "Options" while the tool is current.
// It edits document settings the tool reads: loaded from the document, written back on Enter, on
// leaving an edit box and on clicks.
class CToolSubDlg : public CSubDlg
{
    Q_OBJECT
public:
    explicit CToolSubDlg(int nTemplateId = 0, QWidget* pParent = nullptr);

    void LoadFromObject() override;
    // Whether the host's current tool is one this pane serves.
    virtual bool IsApplicable() const { return false; }
    virtual void LoadFromDocument() {}
};

// The pencil's (and the knife's) pane: the stroke smoothing level and whether the smoothing dialog
// opens after each stroke.
class CToolPencilDlg : public CToolSubDlg
{
    Q_OBJECT
public:
    explicit CToolPencilDlg(QWidget* pParent = nullptr);

    CSubDlg* CreateSameClass() const override { return new CToolPencilDlg; }
    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    bool IsApplicable() const override;
    void LoadFromDocument() override;
    // Writes each value that differs from the document's and marks the document modified; answers
    // whether anything was written.
    bool Apply(bool bUndo) override;

    int GetSmoothing() const { return m_nSmoothing; }
    bool GetAdjustAfter() const { return m_bAdjustAfter; }

private:
    int m_nSmoothing = 50;
    bool m_bAdjustAfter = false;
    QLineEdit* m_pSmoothing = nullptr;
    QCheckBox* m_pAfter = nullptr;
};

// The motion-path tool's pane: the speed (pixels per frame) that sets the length in frames of each
// segment the tool adds.
class CToolKeyframeDlg : public CToolSubDlg
{
    Q_OBJECT
public:
    explicit CToolKeyframeDlg(QWidget* pParent = nullptr);

    CSubDlg* CreateSameClass() const override { return new CToolKeyframeDlg; }
    void DoDataExchange(bool bSave) override;
    bool IsApplicable() const override;
    void LoadFromDocument() override;
    // Writes a changed speed and marks the document modified; answers whether it wrote.
    bool Apply(bool bUndo) override;

    double GetSpeed() const { return m_dSpeed; }

private:
    double m_dSpeed = 0.0;
    QLineEdit* m_pSpeed = nullptr;
};
