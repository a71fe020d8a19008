#pragma once

#include <map>

#include "foundation/Matrix3.h"
#include "ui/framework/dialogs/XDialog.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class CBitsCore;
class CShapeCore;

// The "Fill Transform" dialog: the matrix of a gradient or image fill as position, rotation, skew,
// scale and size, with "Fit to shape" and "Reset Transform". It never changes the movie: its caller
// loads it from the fill's matrix, shows it (or runs one of the two commands without showing it) and
// takes the matrix back. With the lock on, a scale or size typed on one axis follows on the other.
class CFillOptionsDlg : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD_FILL_OPTIONS = 5096,
        IDC_FILL_LOCK = 1283,
        IDC_FILL_ROTATION = 1508,
        IDC_FILL_SCALE_X = 1509,
        IDC_FILL_SKEW = 1510,
        IDC_FILL_SCALE_Y = 1511,
        IDC_FILL_FIT = 1700,
        IDC_FILL_RESET = 2184,
        IDC_FILL_HEIGHT = 2131,
        IDC_FILL_WIDTH = 2132,
        IDC_FILL_X = 2133,
        IDC_FILL_Y = 2134,
    };
    // The values the dialog shows: pixels, degrees and per cent.
    struct SFields
    {
        double x = 0;
        double y = 0;
        double rotation = 0;
        double skew = 0;
        double scaleX = 100;
        double scaleY = 100;
        double width = 0;
        double height = 0;
        bool bKeepProportions = false;
        double sizeRatio = 1;
        double scaleRatio = 1;
    };

    // The shape whose fill is edited (for "Fit to shape"; may be null).
    explicit CFillOptionsDlg(CShapeCore* pShape, QWidget* pParent = nullptr);

    // An image fill's bitmap; without one the fill is a gradient.
    void SetBitmap(const CBitsCore* pBits);
    void LoadFromMatrix(const CMatrix3& matrix);
    CMatrix3 GetMatrix() const;
    void FitToShape();
    void ResetTransform();
    void EnableFit(bool bEnable);
    void EnableReset(bool bEnable);

    const SFields& GetFields() const { return m_fields; }
    bool IsChanged() const { return m_bChanged; }
    QLineEdit* GetEdit(int nId) const;
    QToolButton* GetLockButton() const { return m_pLock; }

    void DoDataExchange(bool bSave) override;

private:
    // The fill's own size, in pixels at 100 %: the bitmap's pixels or the gradient square.
    double NaturalWidth() const;
    double NaturalHeight() const;
    void ComputeSizes();
    void TakeRatios();
    void ShowFields();
    void OnEdited(int nId);
    void OnLock();
    void UpdateLockEnabled();
    QLineEdit* AddEdit(int nId);

    CShapeCore* m_pShape;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    SFields m_fields;
    bool m_bChanged = false;
    bool m_bGuard = false;
    std::map<int, QLineEdit*> m_aEdits;
    QToolButton* m_pLock = nullptr;
    QPushButton* m_pFit = nullptr;
    QPushButton* m_pReset = nullptr;
};
