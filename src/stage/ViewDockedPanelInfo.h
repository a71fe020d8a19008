#pragma once

#include <cstdint>
#include <vector>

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

// The list of a view's docked panels as layouts hold it: a 4-byte count, then that many records.
std::vector<uint8_t> WriteDockedPanelList(const std::vector<ViewDockedPanelInfo>& aPanels);
// Reads such a list; false (and an empty list) for damaged bytes, so that a bad layout docks nothing.
bool ReadDockedPanelList(const std::vector<uint8_t>& bytes, std::vector<ViewDockedPanelInfo>& aPanels);
