#pragma once

#include "model/EffectObj.h"

// Replays a range of the object's own earlier frames, the effects animating them included, a
// number of times ("Repeat Frames"). Its duration follows from the range and the count. The range
// grows to whole effects of the object and never reaches into this effect itself.
class CEffectRepeatFrames : public CEffectObj
{
    DECLARE_SERIAL(CEffectRepeatFrames)
public:
    CEffectRepeatFrames();
    explicit CEffectRepeatFrames(CBrivoObj* pOwner);
    void Serialize(CArchive& ar) override;
    void Reset(bool bReleaseScriptObjects) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    int GetTypeNameId() const override { return 8019; }
    int GetDisplayNameId() const override { return 7179; }
    QString GetDisplayName() const override;
    bool IsDurationEditable() const override { return false; }
    bool IsFrameMapping() const override { return true; }
    bool LeavesVisible() const override;
    int MapFrame(int nOffset) const override;
    void OnLoadedWithOwner() override { RefreshTiming(); }
    // Normalises the range against the object's effects and sets the frame count from it.
    void RefreshTiming() override;

    // A negative first frame counts back from the effect's start.
    void SetRepeat(int nFirst, int nLength, int nCount);
    // After the settings page stored a change: the range as it applies becomes the stored one (a
    // first frame stored counting back stays so), so that the page, the frame count and the frames
    // replayed agree.
    void StoreNormalizedRange();
    int GetRepeatFirst() const { return m_nRepeatFirst; }
    int GetRepeatLength() const { return m_nRepeatLength; }
    int GetRepeatCount() const { return m_nRepeatCount; }

    // The range as it applies now: first frame, length, count, and the frame count they give.
    struct SRange
    {
        int m_nFirst;
        int m_nLength;
        int m_nCount;
        int m_nFrames;
    };
    SRange Normalize() const;

protected:
    int m_nRepeatFirst = -2;
    int m_nRepeatLength = 2;
    int m_nRepeatCount = 1;
};
