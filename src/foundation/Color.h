#pragma once

#include <cstdint>

#include "Object.h"

class QString;

// A colour value: 8-bit blue, green, red and alpha (in that order in memory, the layout of a 32-bit
// DIB pixel 0xAARRGGBB) with a cache of hue, saturation and value that the colour panels edit, so that
// a hue survives while the colour passes through grey or black. A negative value switches the cache
// off: the bytes then change without touching it, and panels show the colour as undefined.
class CColor : public CObject
{
    DECLARE_SERIAL(CColor)
public:
    static constexpr uint8_t kSchema = 3;

    uint8_t m_nBlue = 0;
    uint8_t m_nGreen = 0;
    uint8_t m_nRed = 0;
    uint8_t m_nAlpha = 255;
    double m_dHue = 0.0;        // degrees in [0, 360)
    double m_dSaturation = 0.0; // 0..1
    double m_dValue = 0.0;      // 0..1; negative: the cache is off

    CColor() = default; // opaque black
    CColor(const CColor& other);
    CColor(uint8_t nRed, uint8_t nGreen, uint8_t nBlue, uint8_t nAlpha);
    // A Windows colour reference: red in the low byte, then green, then blue.
    CColor(uint32_t nColorRef, uint8_t nAlpha);
    CColor& operator=(const CColor& other);
    bool operator==(const CColor& other) const;
    bool operator!=(const CColor& other) const { return !(*this == other); }

    uint32_t GetColorRef() const { return m_nRed | (m_nGreen << 8) | (uint32_t(m_nBlue) << 16); }
    // 0xAARRGGBB.
    uint32_t GetArgb() const
    {
        return (uint32_t(m_nAlpha) << 24) | (m_nRed << 16) | (m_nGreen << 8) | m_nBlue;
    }
    bool IsHsvOff() const { return m_dValue < 0.0; }

    void SetRgb(uint8_t nRed, uint8_t nGreen, uint8_t nBlue);
    void SetRgba(uint8_t nRed, uint8_t nGreen, uint8_t nBlue, uint8_t nAlpha);
    void SetColorRef(uint32_t nColorRef);
    void SetColorRefAndAlpha(uint32_t nColorRef, uint8_t nAlpha);
    // Four bytes in memory order blue, green, red, alpha.
    void SetFromBgra(const uint8_t* pBgra);
    void SetHsv(double dHue, double dSaturation, double dValue);
    void UpdateHsv();
    void UpdateRgbFromHsv();
    QString ToHexString() const; // "AARRGGBB" in upper case

    void Serialize(CArchive& ar) override;
};

// Channels 0..255 to hue (degrees), saturation and value (0..1).
void RgbToHsv(double dRed, double dGreen, double dBlue, double& dHue, double& dSaturation, double& dValue);
// Hue, saturation and value to channels 0..255 (not rounded).
void HsvToRgb(double dHue, double dSaturation, double dValue, double& dRed, double& dGreen, double& dBlue);
