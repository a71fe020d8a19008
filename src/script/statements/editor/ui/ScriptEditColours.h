#pragma once

#include <cstdint>

#include <QColor>

// The editor settings keep colours red in the low byte (0x00BBGGRR).
inline QColor ToQColor(uint32_t nColorRef)
{
    return QColor(int(nColorRef & 0xFF), int((nColorRef >> 8) & 0xFF), int((nColorRef >> 16) & 0xFF));
}
