#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct SDisplayObject;

// The depth and name tables of one long child list, kept beside the list so that placing, finding and
// removing a child and looking one up by name do not walk the whole list: a movie that makes thousands
// of clips on one timeline paid with the square of their number (24,000 clips took a minute). A list
// gets its index when a walk over it passes kIndexedLength children; from then on every change of the
// list goes through the display list's link operations, which keep the index, or drops it.
class SChildIndex
{
public:
    static constexpr int kIndexedLength = 32;

    // Indexes the parent's children as they stand.
    explicit SChildIndex(SDisplayObject* pParent);

    // The link (the parent's first-child pointer or a child's next pointer) that points at the first
    // child of depth nDepth or deeper: where a new child of that depth goes, in front of the others.
    SDisplayObject** LinkBefore(uint16_t nDepth);
    // The first child of the depth, null when there is none.
    SDisplayObject* FirstAtDepth(uint16_t nDepth) const;
    // The children whose names equal strName when letter case is ignored, in list order.
    std::vector<SDisplayObject*> Named(const std::string& strName) const;

    // The list changed: a child was linked in front of the others of its depth, a child was unlinked
    // (its next pointer still the one it had), a child's name changed.
    void Added(SDisplayObject* pChild);
    void Removed(SDisplayObject* pChild);
    void Renamed(SDisplayObject* pChild, const std::string& strOld);

private:
    static std::string Folded(const std::string& strName);
    void ForgetName(SDisplayObject* pChild, const std::string& strName);

    SDisplayObject* m_pParent;
    std::map<uint16_t, SDisplayObject*> m_firstAtDepth;
    std::unordered_map<std::string, std::vector<SDisplayObject*>> m_named;
};
