#pragma once

#include <QRect>

#include "ui/framework/dialogs/XDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Edits the position of a guide line; "Across all scenes" is remembered between uses.
class CEditGuideDlg : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5918,
        IDC_POSITION = 2933,
        IDC_ACROSS_SCENES = 2927
    };
    CEditGuideDlg(QWidget* pParent, bool bOfferAcrossScenes, bool bExisting, bool bHorizontal,
                  bool bAtPointer);
    ~CEditGuideDlg() override;

    double GetPosition() const { return m_dPosition; }
    void SetPosition(double d) { m_dPosition = d; }
    bool IsAcrossScenes() const { return m_bAcrossScenes; }

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    // Reads the controls; false (and nothing changed) when the position is not a number.
    bool ReadControls();
    // Rounds the position to two decimals and shows the data.
    void UpdateControls();
    // Where the dialog opens next to the pointer: centred on it for an existing guide, else its
    // top-right corner 40 pixels right of and above it; kept 20 pixels from the desktop's sides and 50
    // from its top and bottom.
    static QRect PlaceAtPointer(QRect rcDialog, QPoint ptPointer, bool bExisting, const QRect& rcDesktop);

    QLineEdit* GetPositionEdit() const { return m_pPosition; }
    QCheckBox* GetAcrossScenesCheck() const { return m_pAcross; }

    void accept() override;

private:
    double m_dPosition = 0;
    bool m_bAcrossScenes = false;
    bool m_bOfferAcrossScenes;
    bool m_bExisting;
    bool m_bHorizontal;
    bool m_bAtPointer;
    QLineEdit* m_pPosition;
    QCheckBox* m_pAcross;
};

// Asks how to delete library content that is still linked: delete everything linked to it (0) or turn
// the links into copies first (1).
class CDelImageDlg : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5056,
        IDC_DELETE_LINKED = 2155,
        IDC_CONVERT_LINKS = 2154
    };
    explicit CDelImageDlg(QWidget* pParent = nullptr);
    int GetChoice() const { return m_nChoice; }
    void SetChoice(int n) { m_nChoice = n; }
    void DoDataExchange(bool bSave) override;
    bool OnInitDialog() override;
    void accept() override;

private:
    int m_nChoice = 0;
    QRadioButton* m_pDelete;
    QRadioButton* m_pConvert;
};

// Asks for a frame number of the current scene ("Goto frame (1 to N):"); without a scene the prompt is
// empty and the dialog cannot be confirmed. The range is not checked here: the caller goes to
// frame number - 1 of the scene.
class GotoFrameDialog : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5948,
        IDC_PROMPT = 3147,
        IDC_FRAME = 1766
    };
    // Takes the prompt and frame from the active movie's current scene.
    explicit GotoFrameDialog(QWidget* pParent = nullptr);
    // nFrameCount 0: no scene; nCurrentFrame 0-based.
    void Prepare(int nFrameCount, int nCurrentFrame);

    const QString& GetPrompt() const { return m_strPrompt; }
    int GetFrameNumber() const { return m_nFrame; }
    void DoDataExchange(bool bSave) override;
    bool OnInitDialog() override;
    void accept() override;

    QLineEdit* GetFrameEdit() const { return m_pFrame; }

private:
    QString m_strPrompt;
    int m_nFrame = 1;
    QLabel* m_pPrompt;
    QLineEdit* m_pFrame;
};
