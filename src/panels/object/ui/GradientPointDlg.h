#pragma once

#include "foundation/Color.h"
#include "ui/framework/dialogs/XDialog.h"

class QSpinBox;
class CColorMenuButton;

// "Point Details": the colour and the position (0 to 255) of one gradient stop; the gradient bar reads
// both back after OK.
class GradientPointDlg : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD_GRADIENT_POINT = 5912,
        IDC_POINT_COLOR = 2865,
        IDC_POINT_POSITION = 2866,
    };

    GradientPointDlg(const CColor& clr, int nPosition, QWidget* pParent = nullptr);

    CColor GetColor() const;
    int GetPosition() const;
    CColorMenuButton* GetColorButton() const { return m_pColor; }
    QSpinBox* GetPositionEdit() const { return m_pPosition; }

private:
    CColorMenuButton* m_pColor = nullptr;
    QSpinBox* m_pPosition = nullptr;
};
