#pragma once

#include <vector>

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "model/BrivoObj.h"
#include "swf/model/ColorTransform.h"

class CSwf;

// Base of every effect: a change of a placed object over a range of frames of its timeline. The
// effect starts at a frame, lasts a number of frames, and carries the object's placement (matrix and
// colour transform) at its start and at its end; a symbol evaluates its placement at a frame through
// its effects in list order. The effect classes refine the kind tests and the interpolation.
//
// The record: the node record, a schema byte, the start frame, the frame count, the start and end
// matrices and colour transforms, whether the effect carries its own start placement, and the motion
// keys (count, then the points).
class CEffectObj : public CBrivoObj
{
    DECLARE_SERIAL(CEffectObj)
public:
    static constexpr int kSchema = 1;

    CEffectObj();
    explicit CEffectObj(CBrivoObj* pOwner);
    ~CEffectObj() override;

    void Serialize(CArchive& ar) override;
    void Reset(bool bReleaseScriptObjects) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    bool IsEffect() const override { return true; }
    QString GetTypeName() const override { return QStringLiteral("effect"); }
    // Makes this effect a copy of another's timing, placements and keys.
    void CopyEffectFrom(const CEffectObj& source);

    // ---- Timing (frames count from 0) ----
    int GetStartFrame() const { return m_nStartFrame; }
    void SetStartFrame(int nFrame) { m_nStartFrame = nFrame; }
    int GetFrameCount() const { return m_nFrameCount; }
    void SetFrameCount(int nCount) { m_nFrameCount = nCount < 0 ? 0 : nCount; }
    int GetLastFrame() const { return m_nStartFrame + m_nFrameCount - 1; }
    int GetEndFrame() const { return m_nStartFrame + m_nFrameCount; }
    virtual bool IsDurationEditable() const { return true; }
    virtual int GetEditableFrame() const { return GetLastFrame(); }

    // ---- Kinds ----
    virtual bool IsShow() const { return false; }
    virtual bool IsHide() const { return false; }
    // Only the hide effect removes the object from its first frame on.
    virtual bool HidesAtStart() const { return IsHide(); }
    virtual bool RemovesObject() const { return IsHide(); }
    virtual bool PlacesObject() const { return IsShow(); }
    // The object is still shown after the effect ends.
    virtual bool LeavesVisible() const { return !IsHide(); }
    // The object carrying the effect is written as its children while the effect runs.
    virtual bool NeedsFlattening(const CBrivoObj* /*pSymbol*/) const { return false; }
    // The effect plays a sound of its own, or asks its object's children to refresh their placements
    // before it starts; either keeps the end of the effect before it from being baked into a sprite.
    virtual bool PlaysSound() const { return false; }
    virtual bool NeedsPreparation() const { return false; }
    // The effect changes the object's appearance (not only its placement).
    virtual bool ChangesAppearance() const { return false; }
    virtual bool HasMovement() const;
    virtual bool IsStartOver() const { return false; }
    bool IsKeyedStart() const { return m_bKeyedStart; }
    void SetKeyedStart(bool b) { m_bKeyedStart = b; }

    // ---- Depths the effect needs around the object in a generated movie ----
    virtual int GetLeadingDepthCount(CSwf*) const { return 0; }
    virtual int GetFollowingDepthCount(CSwf*) const { return 0; }
    virtual int GetTrailingDepthCount(CSwf*) const { return 0; }

    // ---- Placement at a frame offset from the start (0 .. frame count) ----
    virtual CMatrix3 GetMatrixAt(int nOffset) const;
    virtual CColorTransform GetColorTransformAt(int nOffset) const;
    const CMatrix3& GetStartMatrix() const { return m_startMatrix; }
    const CMatrix3& GetEndMatrix() const { return m_endMatrix; }
    void SetStartMatrix(const CMatrix3& m) { m_startMatrix = m, m_bOwnStart = true; }
    // Answers whether the effect lasts a single frame.
    bool SetEndMatrix(const CMatrix3& m);
    const CColorTransform& GetStartColorTransform() const { return m_startColor; }
    const CColorTransform& GetEndColorTransform() const { return m_endColor; }
    void SetStartColorTransform(const CColorTransform& c) { m_startColor = c, m_bOwnStart = true; }
    bool SetEndColorTransform(const CColorTransform& c);
    bool HasOwnStartPlacement() const { return m_bOwnStart; }
    void DropOwnStartPlacement() { m_bOwnStart = false; }
    // The translations of the start and end matrices.
    CDoublePoint GetStartPosition() const { return m_startMatrix.GetTranslation(); }
    CDoublePoint GetEndPosition() const { return m_endMatrix.GetTranslation(); }
    void SetStartPosition(const CDoublePoint& pt, bool bUpdate);
    void SetEndPosition(const CDoublePoint& pt, bool bUpdate);
    // Where the effect places the object at an offset (both points; the second is the tangent end).
    virtual void GetMotionPosition(int nOffset, CDoublePoint& pt1, CDoublePoint& pt2) const;
    virtual CDoublePoint GetMotionEndPoint() const { return GetEndPosition(); }

    // ---- Motion keys ----
    int GetKeyCount() const { return m_nKeyCount; }
    void SetKeyCount(int n) { m_nKeyCount = n; }
    std::vector<CDoublePoint>& KeyPoints() { return m_aKeyPoints; }
    CDoublePoint GetFirstKeyPoint() const
    {
        return m_aKeyPoints.empty() ? CDoublePoint(0, 0) : m_aKeyPoints[0];
    }
    void SetFirstKeyPoint(const CDoublePoint& pt);
    CDoublePoint GetLastKeyPoint() const
    {
        return m_aKeyPoints.empty() ? CDoublePoint(0, 0) : m_aKeyPoints.back();
    }
    int GetSmoothing() const { return m_nSmoothing; }
    void SetSmoothing(int n) { m_nSmoothing = n; }
    virtual void NormalizeMotionPath() {}
    int GetSavedKeyCount() const { return m_nSavedKeyCount; }
    void SaveKeys() { m_nSavedKeyCount = m_nKeyCount, m_aSavedKeyPoints = m_aKeyPoints; }
    void RestoreSavedKeys() { m_nKeyCount = m_nSavedKeyCount, m_aKeyPoints = m_aSavedKeyPoints; }

    // ---- Hooks the owner calls ----
    // After the effect was read with its owner.
    virtual void OnLoadedWithOwner() {}
    // Old forms of an effect brought to the current one.
    virtual void ConvertToCurrentForm() {}
    // After the effect's timing changed.
    virtual void RefreshTiming() {}

protected:
    int m_nStartFrame = 0;
    int m_nFrameCount = 1;
    CMatrix3 m_startMatrix;
    CMatrix3 m_endMatrix;
    CColorTransform m_startColor;
    CColorTransform m_endColor;
    bool m_bOwnStart = true;
    bool m_bKeyedStart = false;
    int m_nKeyCount = 0;
    std::vector<CDoublePoint> m_aKeyPoints;
    int m_nSmoothing = 0;
    int m_nSavedKeyCount = -1;
    std::vector<CDoublePoint> m_aSavedKeyPoints;
};

// Shows the object from its start frame on, at its start placement ("Place").
class CEffectShow : public CEffectObj
{
    DECLARE_SERIAL(CEffectShow)
public:
    CEffectShow() = default;
    explicit CEffectShow(CBrivoObj* pOwner)
        : CEffectObj(pOwner)
    {
    }
    bool IsShow() const override { return true; }
    bool IsDurationEditable() const override { return false; }
    QString GetDisplayName() const override { return QStringLiteral("Place"); }
};

// Removes the object from its start frame on ("Remove").
class CEffectHide : public CEffectObj
{
    DECLARE_SERIAL(CEffectHide)
public:
    CEffectHide() = default;
    explicit CEffectHide(CBrivoObj* pOwner)
        : CEffectObj(pOwner)
    {
    }
    bool IsHide() const override { return true; }
    bool IsDurationEditable() const override { return false; }
    QString GetDisplayName() const override { return QStringLiteral("Remove"); }
};

// Moves the object along a path from its start to its end placement ("Move").
class CEffectTransform : public CEffectObj
{
    DECLARE_SERIAL(CEffectTransform)
public:
    CEffectTransform() = default;
    explicit CEffectTransform(CBrivoObj* pOwner)
        : CEffectObj(pOwner)
    {
    }
    QString GetDisplayName() const override { return QStringLiteral("Move"); }
};

// Creates the effect for an Effect menu command; the effects subsystem installs the full table.
// Without one, only Place (35021), Remove (35014) and Move (35045) are known; other ids give null.
using PFN_EFFECT_FACTORY = CEffectObj* (*)(int nCommand, CBrivoObj* pOwner);
PFN_EFFECT_FACTORY SetEffectFactory(PFN_EFFECT_FACTORY pfn);
CEffectObj* CreateEffectForCommand(int nCommand, CBrivoObj* pOwner);
