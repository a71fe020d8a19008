#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/DoublePoint.h"
#include "ui/framework/dialogs/XDialog.h"

class QLineEdit;

// The modal "Adjust Smoothing" dialog the pencil and knife tools open after a stroke: the smoothing
// amount, with Apply showing the smoothed stroke on the stage before OK takes it.
class CSmoothDlg : public CXDialog
{
    Q_OBJECT
public:
    // Receives the smoothed stroke (twips; flag 1 marks points on the curve) to show on the stage, or
    // empty arrays to take the preview away.
    using PreviewSink = std::function<void(const std::vector<CDoublePoint>&, const std::vector<uint8_t>&)>;

    CSmoothDlg(int nAmount, std::vector<CDoublePoint> aStroke, std::vector<uint8_t> aCorners,
               PreviewSink fnPreview = {}, QWidget* pParent = nullptr);
    ~CSmoothDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void accept() override;
    void reject() override;

    // Reads the amount and smooths the stroke again, showing the result.
    void Apply();

    int GetAmount() const { return m_nAmount; }
    const std::vector<CDoublePoint>& GetOutPoints() const { return m_aOut; }
    const std::vector<uint8_t>& GetOutFlags() const { return m_aOutFlags; }
    QLineEdit* GetAmountEdit() const { return m_pAmount; }

private:
    void Recompute();
    void ClearPreview();

    int m_nAmount;
    std::vector<CDoublePoint> m_aStroke;
    std::vector<uint8_t> m_aCorners;
    PreviewSink m_fnPreview;
    std::vector<CDoublePoint> m_aOut;
    std::vector<uint8_t> m_aOutFlags;
    QLineEdit* m_pAmount = nullptr;
};
