#pragma once

#include <memory>
#include <vector>

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"

class CBrivoObj;
class CDocObj;
class CSymbolObj;

// "Transform as Group": while several objects are selected the selection tool moves, scales and
// turns them as one. The state holds a temporary group that spans the selection (never one of its
// container's children: only its parent pointer names the container), the group's own matrix and
// every member's placement matrix when the group was built, and the members' size bases.
class GroupTransformState
{
public:
    static GroupTransformState& Get();

    // The option "Options"\"TransformAsGroup" (on until the profile says otherwise).
    bool IsTransformAsGroup();
    // Dissolves the group before the value changes.
    void SetTransformAsGroup(bool bValue);
    // The option is on and, with a document, it allows a group transform of its selection.
    bool IsInEffect(CDocObj* pDoc);
    // Builds the group over the selection of the document's deepest selected symbol when that has
    // more than one selected child; the group, or null when it has nothing in it.
    CSymbolObj* BeginGroupTransform(CDocObj* pDoc);
    void EndGroupTransform(bool bRefresh);
    // The group while it spans a selection, else null.
    CSymbolObj* GetGroup() const;
    bool IsGroup(const CBrivoObj* p) const;

    const std::vector<CSymbolObj*>& GetMembers() const { return m_aMembers; }
    // The group's matrix when it was built, then each member's.
    const std::vector<CMatrix3>& GetSavedMatrices() const { return m_aSavedMatrices; }
    const std::vector<CDoublePoint>& GetSizeBases() const { return m_aSizeBases; }
    // Each member takes the group's change from its built matrix to newGroup.
    void ApplyGroupMatrix(const CMatrix3& newGroup);

    // Frees the group at exit.
    void ReleaseGroup();

private:
    GroupTransformState();
    ~GroupTransformState();

    bool m_bTransformAsGroup = true;
    bool m_bOptionRead = false;
    std::unique_ptr<CSymbolObj> m_pGroup;
    std::vector<CSymbolObj*> m_aMembers;
    std::vector<CMatrix3> m_aSavedMatrices;
    std::vector<CDoublePoint> m_aSizeBases;
};
