#include "TreeNotices.h"

#include "model/ModelServices.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "panels/trees/ui/ObjectTree.h"

namespace
{
class CTreeNotices : public IOutlineTrees
{
public:
    void OnNodeSelected(CBrivoObj* p) override
    {
        CBrivoTree::OnNodeSelected(p, false);
        NoteSelectionChanged();
    }
    void OnNodeDeselected(CBrivoObj* p) override
    {
        CBrivoTree::OnNodeSelected(p, true);
        NoteSelectionChanged();
    }
    void OnNodeDetached(CBrivoObj* p) override { CBrivoTree::OnNodeRemoved(p); }
    void OnExpandStateChanged(CBrivoObj* p) override { CBrivoTree::OnObjectExpandedChanged(p); }
    void RebuildNode(CBrivoObj* p) override { CBrivoTree::OnChildrenChanged(p); }
    void UpdateObjectInAllTrees(CBrivoObj* p) override
    {
        CBrivoTree::UpdateObjectInAllTrees(p);
        // The Timeline's name column labels its rows as the trees do.
        CTimelineCtrl::UpdateObjectInAllTimelines(p);
    }
    void InvalidateAllTrees() override { CXTree::InvalidateAllTrees(); }
    void InvalidateAllTreesExceptOutline() override { CXTree::InvalidateAllTreesExceptOutline(); }
    void BeginUpdateAllTrees() override { CXTree::BeginUpdateAllTrees(); }
    void EndUpdateAllTrees() override { CXTree::EndUpdateAllTrees(); }
};
} // namespace

void InstallTreeNotices()
{
    static CTreeNotices s_notices;
    if (&OutlineTrees() != &s_notices)
    {
        SetOutlineTrees(&s_notices);
    }
}
