#pragma once

#include <vector>

#include "foundation/SmartHandle.h"

class CBitsObj;

// The images of one movie that identical images share: an image loaded or imported into the movie that
// equals one already registered becomes that one. The movie owns its registry, so two open movies never
// share an image: renaming or changing an image of one movie leaves the other movie's as it was.
class CImageRegistry
{
public:
    CImageRegistry();
    // The images still registered leave it (a handle of an undo state or the clipboard may outlive it).
    ~CImageRegistry();
    CImageRegistry(const CImageRegistry&) = delete;
    CImageRegistry& operator=(const CImageRegistry&) = delete;

    // A counted handle to the image when registered here, else to an identical registered one, else to
    // the image after registering it.
    CSmartHandle<CBitsObj> Share(CBitsObj* pImage);
    void Remove(CBitsObj* pImage);
    const std::vector<CBitsObj*>& GetImages() const { return m_aImages; }

    // Every registry alive, for the recovery after running out of memory, which frees every movie's
    // image caches.
    static const std::vector<CImageRegistry*>& GetAll();

private:
    std::vector<CBitsObj*> m_aImages;
};
