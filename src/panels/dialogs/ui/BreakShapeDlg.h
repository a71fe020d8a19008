#pragma once

#include <array>

#include "document/commands/PieceSettings.h"
#include "ui/framework/dialogs/XDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The modal "Break into Pieces" dialog: how the selected shapes and texts are broken (a grid, a mesh,
// random triangles or random polygons), whether pieces are triangulated and inflated, and the cascade
// order of the pieces. The labels of the two number fields follow the kind; the seed of the random
// order shows only for that order. OK refuses fewer than four random polygons.
class CBreakShapeDlg : public CXDialog
{
    Q_OBJECT
public:
    static constexpr int kOrderCount = 17;
    static constexpr int kRandomOrder = 16;

    explicit CBreakShapeDlg(const SPieceSettings& settings, QWidget* pParent = nullptr);

    // The pictures of the cascade orders' buttons, by order.
    static const std::array<int, kOrderCount>& GetOrderIconIds();

    const SPieceSettings& GetSettings() const { return m_settings; }

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void accept() override;

private:
    void Build();
    // The labels and fields that depend on the kind, the order and the inflate check.
    void UpdateDependentControls();
    void OnControlChanged();

    SPieceSettings m_settings;
    QComboBox* m_pKind = nullptr;
    QLabel* m_pCountLabel = nullptr;
    QLineEdit* m_pCount = nullptr;
    QLabel* m_pRowsLabel = nullptr;
    QLineEdit* m_pRows = nullptr;
    QRadioButton* m_pAllowAny = nullptr;
    QRadioButton* m_pTriangulate = nullptr;
    QCheckBox* m_pInflate = nullptr;
    QLineEdit* m_pInflateBy = nullptr;
    QButtonGroup* m_pOrder = nullptr;
    QLabel* m_pOrderSeedLabel = nullptr;
    QLineEdit* m_pOrderSeed = nullptr;
    bool m_bExchanging = false;
};
