#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

// The state the SWF writer keeps while an action block is written: the pending Push, the SetTarget
// tracking, the debug-resolve switch and the scope stacks of branches, loops and try blocks.
struct SSwfActionState
{
    // ---- Action flags, cleared at the end of every block ----
    bool bPushOpen = false;          // a Push is open and further values may be appended to it
    bool bTargetPending = false;     // a wanted target still has to be written before the next action
    bool bPushTargetPending = false; // push a wanted-target entry once the pending target is written
    bool bDebugResolveOn = false;    // the action stream has suspended _global.__resolve
    bool bTargetSet = false;         // a SetTarget other than to the own timeline is in effect
    int nDebugResolveDepth = 0;

    // Offset of the 16-bit length field of the last action started.
    uint32_t nLengthFieldPos = 0;
    // The open Push: where the first of its run of Pushes starts (a long one is split into several), and
    // the type byte of its last value.
    uint32_t nPushRunStart = 0;
    uint32_t nPushValueStart = 0;

    // ---- SetTarget tracking ----
    // The target of the last SetTarget of this block: empty = the own timeline, "?" = from the stack.
    QString strCurrentTarget;
    // The targets wanted by the statements being compiled; "?" means the value on the action stack.
    std::vector<QString> aWantedTargets;
    int nWantedLevel = 0;
    std::vector<bool> aSavedTargetSet; // one per open function body

    // A variable without target named aAliasNames[i] stands for the path aAliasPaths[i].
    std::vector<QString> aAliasNames;
    std::vector<QString> aAliasPaths;

    // ---- Scopes: offsets of forward branch offset fields waiting to be resolved ----
    std::optional<std::vector<uint32_t>> branchList; // none when no branch scope is open
    std::vector<std::optional<std::vector<uint32_t>>> aBranchStack;
    std::optional<std::vector<uint32_t>> breakList; // none when no loop is open
    std::vector<std::optional<std::vector<uint32_t>>> aBreakStack;
    int64_t nLoopStart = -1;
    std::vector<int64_t> aLoopStartStack;
    struct SLoopSave
    {
        std::optional<std::vector<uint32_t>> breakList;
        int64_t nLoopStart = -1;
    };
    std::vector<SLoopSave> aLoopSaves; // around function and with bodies
    std::vector<std::vector<uint32_t>> aTryExitLists;

    void ClearFlags()
    {
        bPushOpen = bTargetPending = bPushTargetPending = bDebugResolveOn = bTargetSet = false;
        nDebugResolveDepth = 0;
    }
};
