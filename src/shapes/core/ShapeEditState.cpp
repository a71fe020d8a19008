#include "shapes/core/ShapeEditState.h"

#include <algorithm>

#include "shapes/core/ShapeRecord.h"

// ---- Point selection ----

CPointSelection::~CPointSelection()
{
    Clear();
}

void CPointSelection::Select(CShapeRecord* pRecord)
{
    if (!pRecord || pRecord->GetSelection() == this)
    {
        return;
    }
    pRecord->RemoveFromSelection();
    m_aRecords.push_back(pRecord);
    pRecord->SetSelection(this, std::prev(m_aRecords.end()));
}

void CPointSelection::Deselect(CShapeRecord* pRecord)
{
    if (!pRecord || pRecord->GetSelection() != this)
    {
        return;
    }
    m_aRecords.erase(pRecord->GetSelectionNode());
    pRecord->SetSelection(nullptr, List::iterator());
}

void CPointSelection::SelectOnly(CShapeRecord* pRecord)
{
    Clear();
    Select(pRecord);
}

void CPointSelection::Clear()
{
    while (!m_aRecords.empty())
    {
        Deselect(m_aRecords.front());
    }
}

// ---- Editor host ----

namespace
{
IShapeEditHost* s_pHost = nullptr;
}

void SetShapeEditHost(IShapeEditHost* pHost)
{
    s_pHost = pHost;
}

IShapeEditHost* GetShapeEditHost()
{
    return s_pHost;
}

// ---- Dragged control points ----

void CDraggedPointList::Clear()
{
    m_aRecords.clear();
    m_aPointIndexes.clear();
    m_aPositions.clear();
    m_nCursor = -1;
}

void CDraggedPointList::Add(const CShapeRecord* pRecord, int nPointIndex, const CDoublePoint& position)
{
    m_aRecords.push_back(pRecord);
    m_aPointIndexes.push_back(nPointIndex);
    m_aPositions.push_back(position);
}

bool CDraggedPointList::Take(const CShapeRecord* pRecord, int nPointIndex, CDoublePoint& position)
{
    if (m_nCursor < 0 || m_nCursor >= int(m_aRecords.size()))
    {
        return false;
    }
    const size_t i = size_t(m_nCursor);
    if (m_aRecords[i] != pRecord || m_aPointIndexes[i] != nPointIndex)
    {
        return false;
    }
    position = m_aPositions[i];
    --m_nCursor;
    return true;
}

CDraggedPointList& GetDraggedPointList()
{
    static CDraggedPointList s_list;
    return s_list;
}
