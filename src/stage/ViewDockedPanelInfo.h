#pragma once

#include <cstdint>

class CArchive;

// One panel docked as a tab in the movie view, as window layouts remember it: the floating rectangle
// the panel returns to, the panel's identity (its dialog template id) and whether its tab was active.
struct ViewDockedPanelInfo
{
    static constexpr int32_t kSchema = 2;

    virtual ~ViewDockedPanelInfo() = default;
    // Schema (4 bytes), the rectangle as 16 raw bytes (left, top, right, bottom), the panel id (4 bytes),
    // and from schema 2 the active flag as one byte. Schema 1 records leave the flag false.
    virtual void Serialize(CArchive& ar);
    bool operator==(const ViewDockedPanelInfo& o) const
    {
        return m_nLeft == o.m_nLeft && m_nTop == o.m_nTop && m_nRight == o.m_nRight &&
               m_nBottom == o.m_nBottom && m_nPanelId == o.m_nPanelId && m_bActive == o.m_bActive;
    }

    int32_t m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;
    int32_t m_nPanelId = 0;
    bool m_bActive = false;
};
