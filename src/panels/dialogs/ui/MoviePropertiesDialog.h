#pragma once

#include <functional>

#include "document/DocumentActivityObserver.h"
#include "ui/framework/dialogs/XDialog.h"

class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QToolButton;
class CColorMenuButton;
class CDocObj;

// The modal "Movie Properties" dialog: background colour, stage size (with its aspect lock), frame rate
// and whether playback stops at the end of the movie, written to the active movie on OK as one undo
// step. It follows the active document while open.
class MoviePropertiesDialog : public CXDialog, public DocumentActivityObserver
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5120,
        IDC_BACKGROUND = 1749,
        IDC_WIDTH = 1756,
        IDC_HEIGHT = 1752,
        IDC_LINK = 717,
        IDC_LOCK = 1968,
        IDC_FRAME_RATE = 1754,
        IDC_STOP_AT_END = 1755,
        IDC_EXPORT_SETTINGS = 1654,
        IDI_LOCK = 718
    };
    // The movie of pDoc, or the active one when null.
    explicit MoviePropertiesDialog(CDocObj* pDoc = nullptr, QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void accept() override;
    void OnDocumentActivated(CBrivoDoc* pDoc) override;

    // What the export settings button opens (the program's export settings of the whole movie).
    void SetExportSettingsOpener(std::function<void(CDocObj*)> fn) { m_fnExportSettings = std::move(fn); }

    QDoubleSpinBox* GetWidthEdit() const { return m_pWidth; }
    QDoubleSpinBox* GetHeightEdit() const { return m_pHeight; }
    QDoubleSpinBox* GetFrameRateEdit() const { return m_pFrameRate; }
    QToolButton* GetLockButton() const { return m_pLock; }
    QCheckBox* GetStopAtEndCheck() const { return m_pStopAtEnd; }
    CColorMenuButton* GetBackgroundButton() const { return m_pBackground; }

private:
    void Build();
    void Load(CDocObj* pDoc);
    void OnLock();
    // A text change of the width (bWidth) or height edit while locked: the other side follows.
    void OnSizeEdited(bool bWidth);
    // Leaving the width (bWidth) or height edit.
    void OnSizeLeft(bool bWidth);
    // While locked, the side other than the width (bWidth) or height is set from it by the ratio.
    void FollowLockedSide(bool bWidth);
    // An up-down step of one of the three edits.
    void OnStep(QDoubleSpinBox* pEdit, int nSteps);
    void UpdateLockControls();

    CDocObj* m_pDoc = nullptr;
    uint32_t m_nBackground = 0xFFFFFF; // 0x00BBGGRR
    double m_dWidth = 0;
    double m_dHeight = 0;
    double m_dAspect = 1;
    bool m_bLock = false;
    double m_dFrameRate = 0;
    bool m_bStopAtEnd = false;
    bool m_bReentry = false;
    std::function<void(CDocObj*)> m_fnExportSettings;

    CColorMenuButton* m_pBackground;
    QDoubleSpinBox* m_pWidth;
    QDoubleSpinBox* m_pHeight;
    QFrame* m_pLink;
    QToolButton* m_pLock;
    QDoubleSpinBox* m_pFrameRate;
    QCheckBox* m_pStopAtEnd;
};
