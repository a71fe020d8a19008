#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QWidget>

class CBitsCore;
class CImagePropertiesDialog;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

// A page of "Image Details": shows the first working copy's settings and applies its values to every
// working copy of the sheet. A typed value or a click on a spin arrow applies at once; a slider shows
// its value while dragged and applies when released.
class ImagePropertiesBaseDlg : public QWidget
{
    Q_OBJECT
public:
    explicit ImagePropertiesBaseDlg(CImagePropertiesDialog* pSheet);

    virtual QString GetTitle() const = 0;
    // Towards the controls (false) or from them, applying (true).
    void UpdateData(bool bSave);

protected:
    virtual void Load(CBitsCore* pFirst) = 0;
    // Reads the controls into the page's values; false when they are not to be applied.
    virtual bool Read() { return true; }
    // Whether the page's values are the first working copy's.
    virtual bool Equals(const CBitsCore& first) const = 0;
    virtual void ApplyTo(CBitsCore& bits) const = 0;
    // Applies the values to every working copy in one update, then tells the sheet.
    void Apply();

    // A row: label, number box and (with a tick step) slider, bound to *pValue.
    void AddValueRow(QGridLayout* pGrid, int nRow, const QString& strLabel, int nEditId, int nSliderId,
                     int nMin, int nMax, int nStep, int* pValue);
    void LoadValueRows();
    void SetRowsEnabled(bool bEnabled);
    CImagePropertiesDialog* Sheet() const { return m_pSheet; }
    bool IsLoading() const { return m_bLoading; }

private:
    struct SValueRow
    {
        QWidget* pLabel;
        QSpinBox* pSpin;
        QSlider* pSlider;
        int* pValue;
    };
    CImagePropertiesDialog* m_pSheet;
    std::vector<SValueRow> m_aRows;
    bool m_bLoading = false;
    bool m_bTracking = false; // a slider is being dragged: nothing is applied
};

// "Export": the compression mode, quality, smoothing, tiling, transparent colour and resolution.
class ImagePropertiesExportDlg : public ImagePropertiesBaseDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5105,
        IDC_PRELOAD = 2139,
        IDC_COMPRESSION = 1828,
        IDC_TILED = 2934,
        IDC_SMOOTHING = 1065,
        IDC_QUALITY = 1501,
        IDC_QUALITY_SLIDER = 2392,
        IDC_IGNORE_OVERRIDES = 2077,
        IDC_HAS_TRANSPARENT = 2686,
        IDC_TRANSPARENT_COLOR = 2687,
        IDC_TOLERANCE = 2672,
        IDC_RESOLUTION = 1502,
        IDC_RESOLUTION_SLIDER = 2393,
        IDC_IMPORTED = 1876,
        IDC_EXPORTED = 2844
    };
    explicit ImagePropertiesExportDlg(CImagePropertiesDialog* pSheet);
    QString GetTitle() const override;

    // The compression menu's command for the bitmap's mode; 0 when none matches.
    static int GetExportModeCommand(const CBitsCore& bits);
    // Applies one row of the compression table to the bitmap.
    static void SetExportMode(int nCommand, CBitsCore& bits);

protected:
    void Load(CBitsCore* pFirst) override;
    bool Read() override;
    bool Equals(const CBitsCore& first) const override;
    void ApplyTo(CBitsCore& bits) const override;

private:
    void ChooseColor();
    QComboBox* m_pPreload;
    QComboBox* m_pCompression;
    QCheckBox* m_pTiled;
    QCheckBox* m_pSmoothing;
    QCheckBox* m_pIgnoreOverrides;
    QCheckBox* m_pHasTransparent;
    QPushButton* m_pColor;
    QSpinBox* m_pTolerance;
    QWidget* m_pColorLabel;
    QWidget* m_pToleranceLabel;
    QLineEdit* m_pImported;
    QLineEdit* m_pExported;
    int m_nCommand = 0;
    int m_nPreload = 4; // the menu's position: the bitmap's preload mode
    bool m_bTiled = false, m_bSmoothing = false, m_bIgnoreOverrides = false, m_bHasTransparent = false;
    int m_nQuality = 100, m_nResolution = 100, m_nTolerance = 0;
    uint32_t m_clrTransparent = 0; // a Windows colour value, red in the low byte
};

// "Appearance": brightness, contrast, midtone, hue, saturation and lightness.
class ImagePropertiesAppearanceDlg : public ImagePropertiesBaseDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5102
    };
    explicit ImagePropertiesAppearanceDlg(CImagePropertiesDialog* pSheet);
    QString GetTitle() const override;

protected:
    void Load(CBitsCore* pFirst) override;
    bool Equals(const CBitsCore& first) const override;
    void ApplyTo(CBitsCore& bits) const override;

private:
    int m_nBrightness = 0, m_nContrast = 0, m_nMidtone = 0, m_nHue = 0, m_nSaturation = 0, m_nLightness = 0;
};

// "Effects": one filter effect and its blend.
class ImagePropertiesEffectsDlg : public ImagePropertiesBaseDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5104,
        IDC_FIRST_EFFECT = 1570, // radio buttons 1570..1579, effects 0..9
        IDC_BLEND = 1461,
        IDC_BLEND_SLIDER = 2384
    };
    explicit ImagePropertiesEffectsDlg(CImagePropertiesDialog* pSheet);
    QString GetTitle() const override;

protected:
    void Load(CBitsCore* pFirst) override;
    bool Read() override;
    bool Equals(const CBitsCore& first) const override;
    void ApplyTo(CBitsCore& bits) const override;

private:
    std::vector<QRadioButton*> m_aEffects;
    int m_nEffect = 0;
    int m_nBlend = 100;
};

// "Crop": the pixels removed at each side; at least one pixel stays.
class ImagePropertiesCropDlg : public ImagePropertiesBaseDlg
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5103,
        IDC_LEFT = 1452,
        IDC_TOP = 1453,
        IDC_RIGHT = 1454,
        IDC_BOTTOM = 1455,
        IDC_IMPORTED = 1876
    };
    explicit ImagePropertiesCropDlg(CImagePropertiesDialog* pSheet);
    QString GetTitle() const override;
    // Leaving a margin's box: an invalid crop puts the first working copy's margins back and warns.
    void OnMarginEditDone();

protected:
    void Load(CBitsCore* pFirst) override;
    bool Read() override;
    bool Equals(const CBitsCore& first) const override;
    void ApplyTo(CBitsCore& bits) const override;
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    bool IsValidCrop() const;
    QSpinBox* m_aMargins[4] = {};
    QLineEdit* m_pImported;
    int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;
    int m_nWidth = 0, m_nHeight = 0; // the first working copy's decoded size
};
