#pragma once

#include <list>
#include <vector>

#include "foundation/DoublePoint.h"

class CShapeRecord;

// The points of shape outlines that a movie document has selected for editing. A record knows the
// selection that holds it, so that deleting the record takes it out.
class CPointSelection
{
public:
    using List = std::list<CShapeRecord*>;

    CPointSelection() = default;
    ~CPointSelection();
    CPointSelection(const CPointSelection&) = delete;
    CPointSelection& operator=(const CPointSelection&) = delete;

    void Select(CShapeRecord* pRecord);
    void Deselect(CShapeRecord* pRecord);
    void SelectOnly(CShapeRecord* pRecord);
    void Clear();
    const List& GetRecords() const { return m_aRecords; }
    bool IsEmpty() const { return m_aRecords.empty(); }

private:
    List m_aRecords; // not owned
};

// What shape records ask of the editor: its point-drag mode and the selection tool's current record
// (the selected points are their movie's). The stage installs one; without it records behave as in a
// document that nobody edits.
class IShapeEditHost
{
public:
    virtual ~IShapeEditHost() = default;
    // A drag that moves only the selected points (rather than whole shapes).
    virtual bool IsPointDragMode() = 0;
    virtual bool IsSelectionToolActive() = 0;
    virtual CShapeRecord* GetCurrentRecord() = 0;
    // Makes the record the selection tool's current one (when its shape is in the edited symbol).
    virtual void SetCurrentRecord(CShapeRecord* pRecord) = 0;
    // A record is being destroyed: the tools drop every reference to it.
    virtual void OnRecordDestroyed(CShapeRecord* pRecord) = 0;
    // After a record list was loaded: the selection tool recomputes its handle rectangle.
    virtual void RefreshCurrentHandle() = 0;
};

void SetShapeEditHost(IShapeEditHost* pHost);
IShapeEditHost* GetShapeEditHost();

// The control points that the selection tool drags, in three parallel arrays, with a read cursor:
// drawing and bounds measuring rewind it to the last entry and take an entry whenever it names the
// record and control point at hand. A cursor of -2 turns every bounds cache off during the drag.
class CDraggedPointList
{
public:
    static constexpr int kCachesOff = -2;

    void Clear();
    void Add(const CShapeRecord* pRecord, int nPointIndex, const CDoublePoint& position);
    void Rewind() { m_nCursor = int(m_aRecords.size()) - 1; }
    void DisableCaches() { m_nCursor = kCachesOff; }
    bool AreCachesDisabled() const { return m_nCursor == kCachesOff; }
    int GetCursor() const { return m_nCursor; }
    void SetCursor(int n) { m_nCursor = n; }
    // When the entry under the cursor names the record and point, gives its position and moves back.
    bool Take(const CShapeRecord* pRecord, int nPointIndex, CDoublePoint& position);

private:
    std::vector<const CShapeRecord*> m_aRecords;
    std::vector<int> m_aPointIndexes;
    std::vector<CDoublePoint> m_aPositions;
    int m_nCursor = -1;
};

// The selection tool's list; process-wide, like the tool.
CDraggedPointList& GetDraggedPointList();
