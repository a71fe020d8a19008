#pragma once

// The media character core: one sound or video character, shared through a MediaHandle by the audio
// and video objects that play it and by the library item that holds it. The media subsystem gives it
// its source, streams and SWF definition; until then it is the class the handle table destroys, so
// that the table runs its destructor rather than deleting a type it has only seen declared.
class CMediaCore
{
public:
    CMediaCore() = default;
    virtual ~CMediaCore() = default;
    CMediaCore(const CMediaCore&) = delete;
    CMediaCore& operator=(const CMediaCore&) = delete;

    // The handle table's end of life: through the virtual destructor, so a derived core ends whole.
    void DestroyShared() { delete this; }
};
