#pragma once

// The shared steps of the document's per-object commands: the container they act on, the
// selected objects in it, and the announcement in its "for" or "within" form.

#include <functional>
#include <vector>

#include <QString>

class CBrivoObj;
class CDocObj;
class CSymbolObj;

namespace doccmd
{
// The deepest selected symbol below the active timeline container; null when there is none.
CSymbolObj* ContainerOfActiveTimeline(CDocObj* pDoc);
// The deepest selected symbol below the movie's first selected child (the current scene).
CSymbolObj* ContainerOfFirstSelectedChild(CDocObj* pDoc);
// The container's selection in selection-list order (the object selected last first), each entry
// mapped to its nearest symbol; entries that map to none are left out.
std::vector<CSymbolObj*> SelectedSymbols(CBrivoObj* pContainer);

// The container a structural command acts on, after the common guards (read-only children with
// bRespectLocks, a button, an empty selection); null when the command does nothing.
CSymbolObj* GuardedContainer(CSymbolObj* pContainer, bool bRespectLocks);
// Some selected object that can be used (with bRespectLocks, its children are writable) passes.
bool AnyUsable(CSymbolObj* pContainer, bool bRespectLocks, const std::function<bool(CSymbolObj*)>& fnTest);

// The standard per-object command: the container (null: nothing), with bRespectLocks nothing
// when its children are read-only, and objects with locked properties skipped. fnApplies says
// whether the command changes an object; when none does, nothing is announced. With bAnnounce one
// announcement: on the container with strWithin and its name (kind 0) when several entries are
// selected, else on the object with strFor and its name (kind 4). Each applicable object is
// invalidated, changed by fnChange and invalidated again. Answers how many objects changed. With
// bChangesChildren (the change moves what a container holds) one object that holds children is
// announced whole, children and all (kind 0), so that Undo puts its content back too.
int RunPerObjectCommand(CSymbolObj* pContainer, bool bAnnounce, bool bRespectLocks, unsigned nForId,
                        unsigned nWithinId, const std::function<bool(CSymbolObj*)>& fnApplies,
                        const std::function<void(CSymbolObj*)>& fnChange, bool bChangesChildren = false);

// Shows the object as selected in the views: unless it is already, it becomes the only selection along
// its selection path; the stage redraws it.
void ShowSelected(CBrivoObj* pObject);

// Announces strPrefix + the object's instance name on the object.
void AnnounceOn(CBrivoObj* pObject, unsigned nPrefixId, int nKind);
} // namespace doccmd
