#pragma once

#include <memory>

struct SEffectPlacementCache;

// While one of these is open on a thread, the effects evaluated on that thread keep what they work
// out once per effect and starting situation and does not change from frame to frame (their states,
// the motion path and its tangents), and answer later frames from it. A movie generation opens one
// around writing the body: the document does not change meanwhile. With none open every placement
// is worked out afresh. Scopes nest; the outermost one holds the results. A scope opened with bKeep
// false keeps nothing, nor do the scopes opened inside it (to compare against the fresh results).
class CEffectPlacementScope
{
public:
    explicit CEffectPlacementScope(bool bKeep = true);
    ~CEffectPlacementScope();
    CEffectPlacementScope(const CEffectPlacementScope&) = delete;
    CEffectPlacementScope& operator=(const CEffectPlacementScope&) = delete;

    // Answers whether a scope is open on this thread.
    static bool IsOpen();

private:
    std::unique_ptr<SEffectPlacementCache> m_pCache;
    bool m_bSuppressing = false;
};
