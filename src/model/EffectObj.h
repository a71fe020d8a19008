#pragma once

#include <memory>
#include <vector>

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "model/BrivoObj.h"
#include "model/EffectStates.h"
#include "swf/model/ColorTransform.h"

class CEffectObj;
class CSwf;

// The look a video object has at one frame: the colour laid under its transparent pixels
// (0x00BBGGRR; 0x01000000 and above: none), contrast, brightness and saturation (fractions, -1..1),
// hue shift (degrees) and resolution (pixelation: 1 the full picture, 0 one block).
struct SEffectVideoValues
{
    enum
    {
        CONTRAST,
        BRIGHTNESS,
        SATURATION,
        HUE,
        RESOLUTION,
        VALUE_COUNT
    };
    uint32_t crBackground = 0x01000000;
    double adValues[VALUE_COUNT] = {0, 0, 0, 0, 1};

    // The same background and every other value within 1e-10.
    bool SameLook(const SEffectVideoValues& other) const;
};
class CSymbolObj;

// What an effect needs to know of its object when it starts: the placement and colour the object
// has then (the end of the effect before it, or its own), its own colour transform, its reference
// point (twips, in its own coordinates) and whether the effect before left it visible.
struct SEffectContext
{
    CMatrix3 m_matrix;
    CColorTransform m_color;
    CColorTransform m_ownColor;
    CDoublePoint m_ptReference;
    bool m_bPreviousVisible = false;
    bool m_bHasTarget = false;
    // The object is a vector shape with a bitmap fill: full opacity is 255/256 there.
    bool m_bBitmapFilled = false;
    // The neighbours in the object's effect list, for an automatic motion path that bends through
    // their keyframes, and the placement in force before the previous effect started.
    const CEffectObj* m_pPrevious = nullptr;
    const CEffectObj* m_pNext = nullptr;
    CMatrix3 m_previousStartMatrix;
    // The object's own placement and the stage in its parent's coordinates (twips), for effects that
    // enter or leave the stage; the object itself for what is measured only when asked (its bounds).
    CMatrix3 m_ownMatrix;
    CDoubleRect m_rcStage;
    CSymbolObj* m_pTarget = nullptr;
};

// Base of every effect: a change of a placed object over a range of frames of its timeline. The
// effect starts at a frame and lasts a number of frames; its start and end states say per channel
// (position, scale, angles, alpha, colour) whether the value is kept, set or changed relative to
// where the object is when the effect starts, each channel with its own easing. The motion path of
// the object's reference point is straight, or bent by one or two control points. Audio and video
// levels travel with the effect for sound and video objects; custom properties carry expressions.
// The effect classes of the effects subsystem derive their states from their own settings.
//
// The record: the node record, a schema byte (24 today; every older one is read), then the fields
// (EffectObjRecord.cpp).
class CEffectObj : public CBrivoObj
{
    DECLARE_SERIAL(CEffectObj)
public:
    static constexpr int kSchema = 24;
    // Type and display names (string ids) of an effect that names none of its own.
    static constexpr int kUnknownTypeId = 7446;

    CEffectObj();
    explicit CEffectObj(CBrivoObj* pOwner);
    ~CEffectObj() override;
    // Effects come from the small-object pool: an imported movie makes several for each object it
    // places, a hundred thousand and more at once, and gives them back together when it closes.
    static void* operator new(size_t nBytes);
    static void operator delete(void* p, size_t nBytes) noexcept;

    void Serialize(CArchive& ar) override;
    void Reset(bool bReleaseScriptObjects) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    bool IsEffect() const override { return true; }
    QString GetTypeName() const override { return QStringLiteral("effect"); }
    // Makes this effect a copy of another's timing, states, easing, media levels and custom rows.
    void CopyEffectFrom(const CEffectObj& source);

    // ---- Type table ----
    virtual int GetTypeNameId() const { return kUnknownTypeId; }
    virtual int GetDisplayNameId() const { return kUnknownTypeId; }

    // ---- Labels ----
    // The kind's name ("Fade In"); an effect of a sound or video object says instead what it does to
    // the volume ("Fade out", "Jump to 50%:20%").
    virtual QString GetDisplayLabel() const;
    // The effect's own name, or its display label while it has none.
    QString GetLabel() const;
    // The label, the kind when the name is another, and the frames it covers (counted from 1):
    // "Intro; Type: Fade In; Duration: 10 from 1 to 10", or "Place; Frame: 5" for one frame.
    QString GetListLabel() const;

    // ---- Script properties: "startFrame", "endFrame", "duration", "resetAtStart",
    // "continueFromPrevious", "smoothMotionPathAtKeyframe", "motionPathTypeAtKeyframe",
    // "motionPathType", "orientToPath", "orientOverride" and the read-only "complex" ----
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag) override;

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
    // The object is still shown after the effect ends: not removed, and its end alpha above 0.
    virtual bool LeavesVisible() const;
    // The object carrying the effect is written as its children while the effect runs.
    virtual bool NeedsFlattening(const CBrivoObj* /*pSymbol*/) const { return false; }
    // The effect plays a sound of its own, or asks its object's children to refresh their placements
    // before it starts; either keeps the end of the effect before it from being baked into a sprite.
    virtual bool PlaysSound() const { return false; }
    virtual bool NeedsPreparation() const { return false; }
    // Place, Move, Remove and the effects that play a sound have no settings page of their own: the
    // standard pages are their settings. Every other effect has a page of its own, and shows the
    // standard pages only as extras.
    bool StandardPagesAreExtra() const;
    // The effect changes the object's appearance (not only its placement).
    virtual bool ChangesAppearance() const { return false; }
    virtual bool HasMovement() const;
    virtual bool IsStartOver() const { return false; }
    // The effect animates the letters of a text one by one.
    virtual bool IsTextEffect() const { return false; }
    // The effect starts from a state of its own rather than from where the effect before left off.
    bool IsKeyedStart() const { return !m_bContinueFromPrevious; }
    void SetKeyedStart(bool b) { m_bContinueFromPrevious = !b; }

    // ---- Depths the effect needs around the object in a generated movie ----
    virtual int GetLeadingDepthCount(CSwf*) const { return 0; }
    virtual int GetFollowingDepthCount(CSwf*) const { return 0; }
    virtual int GetTrailingDepthCount(CSwf*) const { return 0; }

    // ---- States ----
    // The end state is held apart only while it differs from the start state (a Place effect gives
    // both the same values); StartState and EndState hold it apart first, so that what is changed
    // through one of them leaves the other as it was.
    const SEffectState& GetStartState() const { return m_start; }
    const SEffectState& GetEndState() const { return m_pEnd ? *m_pEnd : m_start; }
    // Ask for the lines a walk over many objects' effects reads (the first line, the start state,
    // the end state's pointer), then, once those have come, for a separate end state: requests only.
    void PrefetchStates() const;
    void PrefetchEndState() const;
    SEffectState& StartState()
    {
        SeparateEnd();
        return m_start;
    }
    SEffectState& EndState() { return SeparateEnd(); }
    // Both states set to the same placement and colour, as SetStartMatrix, SetEndMatrix,
    // SetStartColorTransform and SetEndColorTransform with the same values set them.
    void SetPlacement(const CMatrix3& m, const CColorTransform& c);
    // Both states emptied.
    void ClearStates();
    // The easing, none while the block is not made; Easing() makes it.
    const SEffectEasing& GetEasing() const;
    SEffectEasing& Easing();
    // The states this effect evaluates with on an object in the given situation: the stored ones,
    // which the effect classes complete from their own settings (a fade fixes the alpha channel).
    virtual void SetupStates(const SEffectContext& ctx, SEffectState& start, SEffectState& end) const;

    // ---- Placement at a frame offset from the start (0 .. frame count) ----
    // On an object placed at ctx when the effect starts; offsets at or past the count give the end.
    CMatrix3 GetMatrixAt(int nOffset, const SEffectContext& ctx) const;
    CColorTransform GetColorTransformAt(int nOffset, const SEffectContext& ctx) const;
    // The same for every offset at once: the states resolved against ctx and the motion path built once.
    // GetMatrixAt(n, ctx) is GetPlacementTrack(ctx).At(min(n, count - 1)) with a count of at least 1,
    // GetColorTransformAt(n, ctx) is GetColorTrack(ctx).At(n).
    CEffectPlacementTrack GetPlacementTrack(const SEffectContext& ctx) const;
    // GetPlacementTrack(ctx) made in track, in place of what it held, reusing its buffers (a writer
    // walking frame after frame refills one track per object rather than making three buffers for each).
    void FillPlacementTrack(const SEffectContext& ctx, CEffectPlacementTrack& track) const;
    SEffectColorTrack GetColorTrack(const SEffectContext& ctx) const;
    int GetPlacementFrameCount() const { return m_nFrameCount > 1 ? m_nFrameCount : 1; }
    // The same on an object at the identity placement and neutral colour.
    CMatrix3 GetMatrixAt(int nOffset) const;
    CColorTransform GetColorTransformAt(int nOffset) const;
    // The placements the states give an object at the identity placement: absolute channels take
    // their values, the others stay neutral.
    CMatrix3 GetStartMatrix() const;
    CMatrix3 GetEndMatrix() const;
    void SetStartMatrix(const CMatrix3& m);
    // Answers whether the effect lasts a single frame.
    bool SetEndMatrix(const CMatrix3& m);
    // The end state taken from the placement an edit gives the object at the effect's key frame (an
    // edit in frame preview, a keyframe inserted into a movement): the position kept to a twip, the
    // scales and angles to two decimals, set only when one of them differs from what the end state
    // holds. An effect that starts where it is placed (single-frame, continuing or frame-mapping)
    // drops a start placement of its own. pPrevious is the effect before this one in its list, or
    // null. Answers whether the edit is also the object's own placement: the base answers whether the
    // effect lasts a single frame.
    virtual bool GetKeyMatrix(const CMatrix3& m, CEffectObj* pPrevious);
    CColorTransform GetStartColorTransform() const;
    CColorTransform GetEndColorTransform() const;
    void SetStartColorTransform(const CColorTransform& c);
    bool SetEndColorTransform(const CColorTransform& c);
    bool HasOwnStartPlacement() const { return !m_start.IsEmpty(); }
    void DropOwnStartPlacement();
    // The translations of the start and end matrices, found without building them.
    CDoublePoint GetStartPosition() const;
    CDoublePoint GetEndPosition() const;
    void SetStartPosition(const CDoublePoint& pt, bool bUpdate);
    void SetEndPosition(const CDoublePoint& pt, bool bUpdate);
    // Both, as SetEndPosition(ptEnd, false) and SetStartPosition(ptStart, false) set them: states held
    // once stay so when both move to the same place.
    void SetStartAndEndPosition(const CDoublePoint& ptStart, const CDoublePoint& ptEnd);
    // Where the effect places the object at an offset (both points; the second is the tangent end).
    virtual void GetMotionPosition(int nOffset, CDoublePoint& pt1, CDoublePoint& pt2) const;
    virtual CDoublePoint GetMotionEndPoint() const { return GetEndPosition(); }

    // ---- Motion path: -1 automatic, 0 straight, 1 one control point, 2 two control points ----
    int GetKeyCount() const { return m_nMotionPathType; }
    void SetKeyCount(int n) { m_nMotionPathType = n; }
    // The first control point, relative to the path's start (twips).
    CDoublePoint GetFirstKeyPoint() const { return m_ptStartControl; }
    void SetFirstKeyPoint(const CDoublePoint& pt) { m_ptStartControl = pt; }
    // The last control point: the second one on a two-point path, else the first.
    CDoublePoint GetLastKeyPoint() const { return m_nMotionPathType > 1 ? m_ptEndControl : m_ptStartControl; }
    void SetLastKeyPoint(const CDoublePoint& pt) { m_ptEndControl = pt; }
    // 0 none, 1 smooth, 2 symmetrical joins with the neighbouring effects at keyframes.
    int GetSmoothing() const { return m_nKeyframeSmoothing; }
    void SetSmoothing(int n) { m_nKeyframeSmoothing = n; }
    virtual void NormalizeMotionPath() {}
    // The path of the reference point from its place under the start states to its place under the
    // end states (EffectMotionPath.cpp): 2, 3 or 4 Bezier control points, twips. Explicit paths
    // use the stored controls; the automatic path bends through the neighbours' keyframes when
    // smoothing asks for it. pT0 and pT1 receive the start and end tangents.
    CDoublePointArray BuildMotionPath(const SEffectContext& ctx, const SEffectTransformStates& states,
                                      CDoublePoint* pT0 = nullptr, CDoublePoint* pT1 = nullptr) const;
    // The same path in place of what path held, in its buffer.
    void BuildMotionPathInto(CDoublePointArray& path, const SEffectContext& ctx,
                             const SEffectTransformStates& states, CDoublePoint* pT0 = nullptr,
                             CDoublePoint* pT1 = nullptr) const;
    // Converts the stored controls to a straight path (0), one control (1) or two (2), using the
    // end points of the path built last; any other type changes nothing.
    void SetMotionPathKind(int nType);
    // 0 none, 1 smooth, 2 symmetrical: the handles at the keyframe between this effect and pNext are
    // made collinear (both effects get two controls first); without a next effect the mode becomes 0.
    int SetSmoothAtKeyframe(int nMode, CEffectObj* pNext);
    // A dragged keyframe point (twips): the components to set become absolute (all of them, or with
    // bOnlyAbsolute only those that already are) and are kept to a twip.
    void SetEndPositionFromPoint(const CDoublePoint& pt, bool bOnlyAbsolute);
    void SetStartPositionFromPoint(const CDoublePoint& pt, bool bOnlyAbsolute);
    // What lies under a point of the view (view maps twips to pixels), within dTolerance pixels: 0 an
    // end point (t 1) or the start point (t 0), 1 or 2 a control handle, -2 the curve (t its
    // parameter), -1 nothing. nKind 1 also tests the start point, 2 tests the handles before the
    // end point, 3 skips the handles.
    int HitTestMotionPath(const CDoublePoint& ptMouse, const CMatrix3& view, double& t, double dTolerance,
                          int nKind) const;
    // The path as the last build left it (twips): its start, its control points (the stored ones, or
    // those an automatic path derived) and its end, as the stage draws it.
    CDoublePointArray GetBuiltSegment() const;
    CDoublePoint GetMotionStart() const { return m_ptMotionStart; }
    CDoublePoint GetMotionEnd() const { return m_ptMotionEnd; }
    // A single-frame effect has only its end state; a frame-mapping one replays frames instead.
    bool IsSingleFrame() const { return m_nFrameCount <= 1 && !IsDurationEditable(); }
    virtual bool IsFrameMapping() const { return false; }
    // The object's frame that a frame-mapping effect shows at an offset into it; -1 for other effects.
    virtual int MapFrame(int /*nOffset*/) const { return -1; }
    int GetSavedKeyCount() const { return Rare().nSavedPathType; }
    void SaveKeys();
    void RestoreSavedKeys();

    // ---- Flags ----
    bool IsResetAtStart() const { return m_bResetAtStart; }
    void SetResetAtStart(bool b) { m_bResetAtStart = b; }
    bool IsContinueFromPrevious() const { return m_bContinueFromPrevious; }
    // Continuing from the effect before makes a start state of the effect's own meaningless.
    void SetContinueFromPrevious(bool b);
    bool IsOrientToPath() const { return m_bOrientToPath; }
    void SetOrientToPath(bool b) { m_bOrientToPath = b; }
    // Oriented objects turn by the tangent's whole turn from the start instead of blending the ends.
    bool IsOrientOverride() const { return m_bOrientOverride; }
    void SetOrientOverride(bool b) { m_bOrientOverride = b; }
    int GetTransformPageOptions() const { return m_nTransformPageOptions; }
    void SetTransformPageOptions(int n) { m_nTransformPageOptions = n; }

    // ---- Audio levels: left and right at the start, left and right at the end (1 full, 0 silent) ----
    double GetAudioLevel(int i) const { return Media().adAudio[i]; }
    void SetAudioLevel(int i, double d) { EditMedia().adAudio[i] = d; }
    // The levels an effect runs between, from stored levels (four, in the order above) and the levels
    // in force before it: a start below 0 takes the level before; an end of -1 the start's level and
    // any other end below 0 (-2 as stored) the level before the effect.
    static void ResolveAudioLevels(const double aStored[4], const double aBefore[2], double aStart[2],
                                   double aEnd[2]);
    void ResolveAudioLevels(const double aBefore[2], double aStart[2], double aEnd[2]) const
    {
        ResolveAudioLevels(Media().adAudio, aBefore, aStart, aEnd);
    }
    // The sound starts again from its beginning at the effect's start frame (the audio option).
    bool IsAudioRestart() const { return Media().nAudioOption != 0; }
    void SetAudioRestart(bool b) { EditMedia().nAudioOption = b ? 1 : 0; }

    // ---- Video settings (the effects of a video object) ----
    // A start and an end set, each a background colour (set when below 0x01000000) and the values of
    // SEffectVideoValues in its order (set when at least -1, -1, -1, -180 and 0); nine ints: 0 the
    // restart flag, 1 the start-as-keyframe flag, the others the encoder settings the page keeps.
    double GetVideoValue(bool bEnd, int i) const
    {
        return (bEnd ? Media().adVideoEnd : Media().adVideoStart)[i];
    }
    void SetVideoValue(bool bEnd, int i, double d)
    {
        SMediaSettings& media = EditMedia();
        (bEnd ? media.adVideoEnd : media.adVideoStart)[i] = d;
    }
    bool IsVideoValueSet(bool bEnd, int i) const;
    void ClearVideoValue(bool bEnd, int i);
    uint32_t GetVideoColor(bool bEnd) const
    {
        return bEnd ? Media().nVideoColorEnd : Media().nVideoColorStart;
    }
    void SetVideoColor(bool bEnd, uint32_t cr)
    {
        SMediaSettings& media = EditMedia();
        (bEnd ? media.nVideoColorEnd : media.nVideoColorStart) = cr;
    }
    int GetVideoInt(int i) const { return Media().anVideoInt[i]; }
    void SetVideoInt(int i, int n) { EditMedia().anVideoInt[i] = n; }
    // The video starts again from its beginning at the effect's start frame.
    bool IsVideoRestart() const { return Media().anVideoInt[0] != 0; }
    // The picture of the effect's start frame is a key frame.
    bool IsVideoStartKeyframe() const { return Media().anVideoInt[1] != 0; }
    // The H.263 encoder searches the motion of each block exhaustively, over a wide window, in the
    // video the effect is on (the advanced H.263 settings of the effect's Video page).
    bool IsVideoExhaustiveSearch() const { return Media().anVideoInt[kVideoExhaustiveSearch] != 0; }
    void SetVideoExhaustiveSearch(bool b) { EditMedia().anVideoInt[kVideoExhaustiveSearch] = b ? 1 : 0; }
    // The restart flag, a background colour or any colour or resolution value is set.
    bool HasVideoSettings() const;
    // The look at an offset into the effect (0 .. frame count; at or past the last frame the end):
    // from its start set to its end set along the video easing. A value the start set leaves open is
    // the one in force before the effect, one the end set leaves open the start's.
    SEffectVideoValues GetVideoValuesAt(int nOffset, const SEffectVideoValues& before) const;
    SEffectVideoValues GetEndVideoValues(const SEffectVideoValues& before) const;

    // ---- Custom properties and their expressions ----
    struct SCustomRow
    {
        QString m_strName;
        QString m_strLabel;
        int32_t m_nKind = 0;
        int32_t m_nMinimum = 0;
        int32_t m_nMaximum = 0;
        QString m_strValue; // an expression, "1"/"0" for a check box, a decimal colour
        bool operator==(const SCustomRow&) const = default;
    };
    std::vector<SCustomRow>& CustomRows() { return EditRare().aCustom; }
    // Rows past the last one that holds anything are dropped.
    void TrimCustomRows();
    bool IsCustomPageShown() const { return m_bCustomPageFlag; }
    void SetCustomPageShown(bool b) { m_bCustomPageFlag = b; }
    // Set by every save of the settings pages that changed something.
    bool AreSettingsChanged() const { return m_bSettingsChanged; }
    void SetSettingsChanged(bool b) { m_bSettingsChanged = b; }
    const std::vector<SCustomRow>& GetCustomRows() const { return Rare().aCustom; }
    // Property name and expression text, in the order they were set.
    using ExpressionTable = std::vector<std::pair<QString, QString>>;
    const ExpressionTable& GetExpressions() const { return Rare().aExpressions; }
    void SetExpression(const QString& strName, const QString& strText);
    QString GetExpression(const QString& strName) const;

    // ---- Writing a generated movie ----
    // An effect that writes the frames it covers itself (the per-letter effects place every letter of
    // a text) does so here and answers true; m and c are what the object's other effects and its own
    // placement give it at that frame. The base writes nothing and leaves the frame to the object.
    virtual bool WriteOwnFrame(CSymbolObj& /*target*/, CSwf* /*pSwf*/, int /*nOffset*/, const CMatrix3& /*m*/,
                               const CColorTransform& /*c*/) const
    {
        return false;
    }
    // The object leaves the display list (its lifetime or its scene ends): what the effect placed in
    // its stead goes with it.
    virtual void RemoveOwnPlacements(CSwf* /*pSwf*/) const {}

    // ---- Hooks the owner calls ----
    // After the effect was read with its owner.
    virtual void OnLoadedWithOwner() {}
    // Old forms of an effect brought to the current one.
    virtual void ConvertToCurrentForm() {}
    // After the effect's timing changed.
    virtual void RefreshTiming() {}
    // Once the whole movie has been read (its texts with their letters too): settings that old
    // records gave in frames of the letters' timeline become what the effect keeps now.
    virtual void ConvertLegacyPeriods() {}

protected:
    // After a script changed a setting: the object is drawn anew and the movie is changed.
    void OnScriptChanged();
    // The record's parts (EffectObjRecord.cpp).
    void StoreBody(CArchive& ar) const;
    void LoadBody(CArchive& ar, int nSchema);
    void LoadOldLayout(CArchive& ar, int nSchema);
    void LoadMedia(CArchive& ar, int nSchema);
    void FinishLoading(int nSchema);

    int m_nStartFrame = 0;
    int m_nFrameCount = 0;
    int m_nTransformPageOptions = 0;
    int m_nKeyframeSmoothing = 1;
    int m_nMotionPathType = -1;
    // The control count of the automatic path built last (-1 = not built yet); beside the other
    // numbers, where it fills what would be padding before the control points.
    mutable int m_nAutoControlCount = -1;
    bool m_bResetAtStart = false;
    bool m_bOrientToPath = false;
    bool m_bOrientOverride = false;
    bool m_bContinueFromPrevious = true;
    bool m_bSettingsChanged = false;
    bool m_bCustomPageFlag = false;
    CDoublePoint m_ptStartControl; // twips, relative to the path's start
    CDoublePoint m_ptEndControl;   // twips, relative to the path's end

private:
    // The end state in a block of its own, made when it comes to differ from the start state (bit
    // for bit) and given up when it is the same again: the Place and Remove effects an imported movie
    // makes for each object it places keep one state, 112 bytes less in each.
    SEffectState& SeparateEnd();
    void ShareEndIfSame();
    // The end state to be this one: shared with the start state when it is the same.
    void SetEndState(const SEffectState& end);
    SEffectState m_start;
    std::unique_ptr<SEffectState> m_pEnd; // null: the end state is the start state

protected:
    // Only eased effects have an easing, so it too sits in a block made on first use: 64 bytes less
    // in each of the show effects an imported movie makes frame after frame.
    std::unique_ptr<SEffectEasing> m_pEasing; // null: no easing
    // Audio levels and video settings. Only the effects of sound and video objects set them, so they
    // sit in a block of their own, made on the first change: a movie imported with 20,000 objects has
    // over 100,000 show effects, each of which carried 160 bytes of unset levels.
    struct SMediaSettings
    {
        double adAudio[4] = {-1.0, -1.0, -1.0, -1.0};
        int32_t nAudioOption = 0;
        // Five values per state, unset below the least set ones (-1, -1, -1, -180 and 0), a colour
        // each, nine ints.
        double adVideoStart[5] = {-2.0, -2.0, -2.0, -181.0, -1.0};
        double adVideoEnd[5] = {-2.0, -2.0, -2.0, -181.0, -1.0};
        uint32_t nVideoColorStart = 0xFFFFFFFF;
        uint32_t nVideoColorEnd = 0xFFFFFFFF;
        int32_t anVideoInt[9] = {0, 0, 0, -1, -1, -1, -1, 0, 0};
        bool operator==(const SMediaSettings&) const = default;
    };
    // The block, or the unset levels and settings when there is none.
    const SMediaSettings& Media() const;
    SMediaSettings& EditMedia();
    // Keeps the block only when it holds something other than the unset levels and settings.
    void SetMedia(const SMediaSettings& media);
    static constexpr int kVideoExhaustiveSearch = 8; // the video int of the flag
    std::unique_ptr<SMediaSettings> m_pMedia;        // null: nothing set
    // Custom rows, expressions and the motion path saved while one is edited. Only effects with a
    // custom page, scripted values or an edited path have them, so they too sit in a block made on
    // first use: 80 bytes less in each of the hundred thousand effects of a large imported movie.
    struct SRareSettings
    {
        std::vector<SCustomRow> aCustom;
        ExpressionTable aExpressions;
        int nSavedPathType = -1; // -1: no path saved
        CDoublePoint ptSavedStartControl;
        CDoublePoint ptSavedEndControl;
    };
    // The block, or an empty one when there is none.
    const SRareSettings& Rare() const;
    SRareSettings& EditRare();
    // Empties the custom rows and expressions, keeping a saved path.
    void ClearCustomAndExpressions();
    std::unique_ptr<SRareSettings> m_pRare; // null: none of them set
    // The last built path's end points and, for the automatic path, its derived controls (the end
    // control pointing from the end point towards the curve).
    mutable CDoublePoint m_ptMotionStart;
    mutable CDoublePoint m_ptMotionEnd;
    mutable CDoublePoint m_ptAutoStartControl;
    mutable CDoublePoint m_ptAutoEndControl;
};

// The placements effects' states give, for a walk over many effects: the scales and angles of the
// state asked last and the linear part they make are kept, because the effects of one object mostly
// share them and making it again takes a cosine and a sine per axis (recentring an imported object
// re-maps each of its effects' states). Each matrix is the one GetStartMatrix or GetEndMatrix gives,
// bit for bit: only the translation is set anew when the scales and angles are the same bits.
class CEffectStatePlacements
{
public:
    const CMatrix3& StartOf(const CEffectObj& effect) { return Of(effect.GetStartState()); }
    const CMatrix3& EndOf(const CEffectObj& effect) { return Of(effect.GetEndState()); }
    // The point through the start (end) placement, unrounded, the same bits as the matrix gives
    // (x times the first row plus y times the second, then the translation). The point's image under
    // the linear part is kept with the part, so that a walk mapping one point through many states
    // only adds each state's position.
    CDoublePoint MapThroughStartOf(const CEffectObj& effect, const CDoublePoint& pt)
    {
        return MapThrough(effect.GetStartState(), pt);
    }
    CDoublePoint MapThroughEndOf(const CEffectObj& effect, const CDoublePoint& pt)
    {
        return MapThrough(effect.GetEndState(), pt);
    }

private:
    const CMatrix3& Of(const SEffectState& s);
    CDoublePoint MapThrough(const SEffectState& s, const CDoublePoint& pt);
    bool SameLinearPart(const SEffectState& s) const;
    void KeepLinearPartOf(const SEffectState& s);

    bool m_bKept = false;
    SEffectState m_kept; // the scale and angle fields of the state asked last
    CMatrix3 m_matrix;
    bool m_bImageKept = false;
    CDoublePoint m_ptImageOf; // the point last mapped, and its image under the linear part
    CDoublePoint m_ptImage;
};

// The small effect classes below add a schema byte of their own (1) after the effect record.

// Shows the object from its start frame on, at its start placement ("Place").
class CEffectShow : public CEffectObj
{
    DECLARE_SERIAL(CEffectShow)
public:
    CEffectShow();
    explicit CEffectShow(CBrivoObj* pOwner);
    void Serialize(CArchive& ar) override;
    bool IsShow() const override { return true; }
    bool IsDurationEditable() const override { return false; }
    bool LeavesVisible() const override { return true; }
    int GetTypeNameId() const override { return 8022; }
    int GetDisplayNameId() const override { return 7183; }
    QString GetDisplayName() const override { return QStringLiteral("Place"); }
};

// Removes the object from its start frame on ("Remove"); it always lasts one frame.
class CEffectHide : public CEffectObj
{
    DECLARE_SERIAL(CEffectHide)
public:
    CEffectHide();
    explicit CEffectHide(CBrivoObj* pOwner);
    void Serialize(CArchive& ar) override;
    bool IsHide() const override { return true; }
    bool IsDurationEditable() const override { return false; }
    int GetTypeNameId() const override { return 8018; }
    int GetDisplayNameId() const override { return 7178; }
    QString GetDisplayName() const override { return QStringLiteral("Remove"); }
};

// Moves the object along a path from its start to its end placement ("Move").
class CEffectTransform : public CEffectObj
{
    DECLARE_SERIAL(CEffectTransform)
public:
    CEffectTransform();
    explicit CEffectTransform(CBrivoObj* pOwner);
    void Serialize(CArchive& ar) override;
    int GetTypeNameId() const override { return 8026; }
    int GetDisplayNameId() const override { return 7186; }
    QString GetDisplayName() const override { return QStringLiteral("Move"); }
};

// Creates the effect for an Effect menu command; the effects subsystem installs the full table.
// Without one, only Place (35021), Remove (35014) and Move (35045) are known; other ids give null.
using PFN_EFFECT_FACTORY = CEffectObj* (*)(int nCommand, CBrivoObj* pOwner);
PFN_EFFECT_FACTORY SetEffectFactory(PFN_EFFECT_FACTORY pfn);
CEffectObj* CreateEffectForCommand(int nCommand, CBrivoObj* pOwner);
