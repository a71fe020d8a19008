#pragma once

#include <memory>

#include "ui/framework/dialogs/XDialog.h"

class QComboBox;
class QLineEdit;
class CFillStyleCtrl;
class CGradient;

// "Gradient Details": a library gradient's stops in a gradient bar and its type, edited on the dialog's
// own copy; after OK the caller copies the result where it belongs, so Cancel leaves the movie alone.
class GradientPropertiesDialog : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD_GRADIENT_DETAILS = 5907,
        IDC_GRADIENT_NAME = 2042,
        IDC_GRADIENT_BAR = 1696,
        IDC_GRADIENT_TYPE = 2860,
    };

    GradientPropertiesDialog(const CGradient* pGradient, QWidget* pParent = nullptr);
    ~GradientPropertiesDialog() override;

    // The library item's name, shown read-only.
    void SetName(const QString& strName);
    const CGradient* GetGradient() const { return m_pGradient.get(); }
    CFillStyleCtrl* GetBar() const { return m_pBar; }
    QComboBox* GetTypeChooser() const { return m_pType; }

private:
    std::unique_ptr<CGradient> m_pGradient;
    QLineEdit* m_pName = nullptr;
    CFillStyleCtrl* m_pBar = nullptr;
    QComboBox* m_pType = nullptr;
};
