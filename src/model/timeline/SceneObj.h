#pragma once

#include <vector>

#include "foundation/Color.h"
#include "model/GuideLine.h"
#include "model/SwfTimeline.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/FrameSchedule.h"

class CCharacter;

// A scene: the timeline container of the movie. Its children are the objects placed on its timeline;
// it adds the current and first frame, the click behaviour (advance to the next scene or open a link),
// its frame-label and named-anchor switches, a background colour, export quality reductions and text
// export defaults its objects inherit, its own guide lines, and what the SWF export notes about it.
// Movie clips and the symbol editor derive from it.
//
// SceneObj.cpp holds the data, copy and record; SceneTimeline.cpp the timeline editing, labels,
// splitting and merging; SceneProperties.cpp the script properties, background and guides;
// SceneObjSwf.cpp its frames in a generated movie.
class CSceneObj : public CSymbolObj, public ISwfTimeline
{
    DECLARE_SERIAL(CSceneObj)
public:
    static constexpr int kSchema = 21;

    CSceneObj();
    explicit CSceneObj(CBrivoObj* pParent);
    CSceneObj(const CSceneObj& source, CBrivoObj* pParent);
    ~CSceneObj() override;

    // ---- Life, copy and record ----
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    void Reset(bool bReleaseScriptObjects) override;
    void ResetScene();
    void CopySceneFrom(const CSceneObj& source, bool bWithScript);
    bool IsEqual(const CBrivoObj* pOther) const override;

    // ---- Movie output (SceneObjSwf.cpp) ----
    // Writes the timeline's frames: nStart is a frame of the main timeline (only that frame is written,
    // without its ShowFrame) or -1 for all frames; objects are placed from nFirstDepth. nRangeStart and
    // nRangeEnd limit the frames whose scripts run (-1: open). False when cancelled or stopped by an error.
    bool WriteTimeline(CSwf* pSwf, CBrivoObj* pTarget, int nStart, bool bOmitLastShowFrame, int nFirstDepth,
                       int nBackgroundDepth, bool bForceStop, int nRangeStart, int nRangeEnd, bool bCompile);
    // Removes the objects the timeline placed, when the scene ends.
    void WriteTimelineRemoval(CSwf* pSwf);
    // During a generation, the frame count taken when it compiled the scene's scripts (CompileScript).
    int GetSwfFrameCount() override;
    bool IsBackgroundScene() const override { return m_bBackground; }
    int GetStartFrame() const override { return m_nSwfFrame; }
    void SetStartFrame(int nFrame) override { m_nSwfFrame = nFrame; }
    int GetNextFreeDepth() const override { return m_nFinalDepth; }
    void SetCurrentFrame(int nFrame) override { SetCurrentFrame(nFrame, false); }
    uint32_t GetBackgroundColor() const override;
    bool CompileScript(CSwf& swf, bool bFull) override;
    void ResetSwfExportState() override { ClearExportPass(); }
    void MarkSwfExportState() override { NotifyMovieWriter(nullptr); }
    void CollectClassEvents(std::vector<ISwfClassEvent*>& aClasses) override
    {
        CollectSymbolClassEvents(aClasses);
    }
    bool WriteFrames(CSwf& swf, CBrivoObj* pStart, int nFrame, int nFirstDepth, int nSceneCount,
                     bool bStopAtEnd, int nFirst, int nLast) override;
    void WriteRemoveAll(CSwf& swf) override { WriteTimelineRemoval(&swf); }

    // ---- Kind ----
    bool IsScene() const override { return true; }
    bool IsTimelineContainer() const override { return true; }
    bool IsTimelineActive() const override { return true; }
    bool NeedsInstanceScript() const override { return false; }
    bool IsTargetable() const override { return false; }
    bool IsFlattenable(CSwf*) override { return false; }
    bool HasOwnFrameWriter(CSwf*) override { return false; }
    bool HasDrawableContent() override { return true; }
    bool AcceptsActiveTimeline() const override { return true; }
    bool CanOpenTimeline() const override { return true; }
    bool HasTimeline() const override { return true; }
    bool CanInsertEffect(int) override { return false; }
    bool CanHaveEffects() override { return false; }
    void AddEffectForCommand(int, bool) override {}
    bool OriginFollowsReference() const override { return false; }
    int GetRevision() const override;
    void BumpContainerRevision() override;
    void SetName(const QString& strName) override;
    QString GetDisplayName() const override;
    QString GetTypeName() const override { return QStringLiteral("scene"); }
    QString GetOutlineText(int nDepth) const override;
    int GetStateIconIndex() const override { return m_bBackground ? 528 : 649; }
    int GetImageIndex() const override { return 6; }
    int GetContextMenuId() const override { return 9095; }
    void Invalidate() override;
    void MoveBy(const CDoublePoint& offset) override;
    void SetTargetable(bool) override { CSymbolObj::SetTargetable(false); }
    void PrepareForPass(CSwf* pSwf, bool bFlag) override;
    QString GetLoadLabelName() const override;
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag) override;

    // ---- Frames (SceneTimeline.cpp) ----
    int GetUsedFrameCount();
    int GetFrameCount();
    int GetCurrentFrame() const override { return m_nCurrentFrame; }
    void SetCurrentFrame(int nFrame, bool bNotify);
    void RefreshAfterFrameChange(bool bForce);
    int GetFirstFrame() const { return m_nFirstFrame; }
    void SetFirstFrame(int n) { m_nFirstFrame = n; }
    int GetFrameSelectionStart() const { return m_nFrameSelectionStart; }
    int GetFrameSelectionEnd() const { return m_nFrameSelectionEnd; }
    void SetFrameSelection(int nStart, int nEnd)
    {
        m_nFrameSelectionStart = nStart, m_nFrameSelectionEnd = nEnd;
    }
    void InsertFrames(int nCount);
    void DeleteFrames(int nCount);
    int FindFrameLabel(const QString& strLabel, bool& bUnique);
    int FindLabelInMovie(const QString& strLabel, bool& bUnique);
    bool GetFramesWithFirstMarker(std::vector<int>& aFrames);
    bool GetFramesWithSecondMarker(std::vector<int>& aFrames);
    void MarkFrameScriptsDirty();
    int GetSwfFrame() const { return m_nSwfFrame; }
    void SetSwfFrame(int n) { m_nSwfFrame = n; }
    bool CanEditAtCurrentFrame() override;
    bool IsBeforeSelectedEffects();
    int SplitIntoSmallerScenes(bool bDryRun);
    void AppendScene(CSceneObj* pOther, int nFrameOffset);
    bool TakeContentsFrom(CSymbolObj* pSymbol);
    CBrivoObj* HitTestFromSelection(const CDoublePoint& ptPixels);
    // A child at or before the marked index was removed.
    void OnChildRemovedAtIndex(int nIndex);
    int GetMarkedChildIndex() const { return m_nMarkedChildIndex; }
    void SetMarkedChildIndex(int n) { m_nMarkedChildIndex = n; }

    // ---- Click behaviour ----
    bool HasClickAction() const;
    bool NeedsButtonWrapperPlacement(CSwf* pSwf) override;
    QString GetClickLinkUrl() const { return m_strClickLinkUrl; }
    void SetClickLinkUrl(const QString& s) { m_strClickLinkUrl = s; }
    QString GetClickLinkFrame() const { return m_strClickLinkFrame; }
    void SetClickLinkFrame(const QString& s) { m_strClickLinkFrame = s; }
    bool GetClickAdvance() const { return m_bClickAdvance; }
    void SetClickAdvance(bool b) { m_bClickAdvance = b; }
    bool GetStopAtEndField() const { return m_bStopAtEnd; }
    void SetStopAtEndField(bool b) { m_bStopAtEnd = b; }
    bool GetLabelScene() const { return m_bLabelScene; }
    void SetLabelScene(bool b) { m_bLabelScene = b; }
    bool GetAnchor() const { return m_bAnchor; }
    void SetAnchor(bool b) { m_bAnchor = b; }
    int GetOverlap() const override { return m_nOverlap; }
    void SetOverlap(int n) { m_nOverlap = n; }

    // ---- Background, text defaults and guides (SceneProperties.cpp) ----
    bool IsBackground() const { return m_bBackground; }
    void SetBackground(bool b);
    virtual CColor GetBackgroundColor(bool bBlend) const;
    virtual void SetBackgroundColor(const CColor& c);
    int GetEffectiveFontSharing() const;
    int GetEffectiveTextDefinition(bool bHasTextEffects) const;
    int GetFontSharing() const { return m_nFontSharing; }
    void SetFontSharing(int n) { m_nFontSharing = n; }
    int GetTextDefinedAs() const { return m_nTextDefinedAs; }
    void SetTextDefinedAs(int n) { m_nTextDefinedAs = n; }
    double GetReduction(int i) const { return m_adReductions[i % 3]; }
    void SetReduction(int i, double d) { m_adReductions[i % 3] = d; }
    int GetGuideCount() const { return int(m_aGuides.size()); }
    CGuideLine* GetGuide(int i) const
    {
        return (i >= 0 && i < GetGuideCount()) ? m_aGuides[size_t(i)] : nullptr;
    }
    CGuideLine* AddGuide(bool bVertical, double dPosition, bool bAnnounce);
    void AppendGuide(CGuideLine* pGuide) { m_aGuides.push_back(pGuide); }
    void RemoveGuide(int i, bool bAnnounce);
    void RemoveAllGuides(bool bAnnounce);
    void AddGuideCopy(bool bVertical, double dPosition) override
    {
        AppendGuide(new CGuideLine(bVertical, dPosition));
    }
    bool HasExternalChild() const;
    virtual bool GetTimelineProperty(const QString& strName, CKVValue& value);
    virtual bool SetTimelineProperty(const QString& strName, const CKVValue& value);

protected:
    void ShiftGuides(const CDoublePoint& offset) override;
    // After one of the scene's script properties changed: panels and modified flag.
    void AfterPropertyChange();

    int m_nFontSharing = 3;
    int m_nTextDefinedAs = 2;
    CColor m_clrBackground;
    QString m_strClickLinkUrl;
    QString m_strClickLinkFrame;
    bool m_bClickAdvance = false;
    bool m_bStopAtEnd = false;
    bool m_bLabelScene = false;
    bool m_bAnchor = false;
    bool m_bBackground = false;
    double m_adReductions[3] = {0, 0, 0}; // image resolution, shape quality, image quality
    int m_nOverlap = 0;
    int m_nFirstFrame = 0;
    int m_nCurrentFrame = 0;
    int m_nMarkedChildIndex = 0;
    int m_nSwfFrame = -1;
    int m_nTimelineDepth = 0;
    int m_nBackgroundDepth = 0;
    int m_nFinalDepth = 0;
    bool m_bBackgroundPlaced = false;
    bool m_bStageMaskPlaced = false;
    int m_nFrameSelectionStart = -1;
    int m_nFrameSelectionEnd = -1;
    CCharacter* m_pBackgroundShape = nullptr; // owned
    std::vector<CGuideLine*> m_aGuides;       // owned
    int m_nPendingFrame = -2;
    int m_nSwfFrameCount = 0;         // of the generation under way
    uint64_t m_nSwfFrameCountKey = 0; // the generation key it was counted under by CompileScript
    CFrameSchedule m_exportSchedule;  // of the generation under way; its children by frame
    CMatrix3 m_savedMatrix;
    CColorTransform m_savedColorTransform;

    // One frame of the timeline: its scripts, the placements of its objects, the late scripts.
    bool WriteTimelineFrame(CSwf* pSwf, int i, int nStart, bool bStop, int nRangeStart, int nRangeEnd);
    void WriteSceneLabel(CSwf* pSwf);

private:
    void LoadRecord(CArchive& ar, unsigned v);
    void LoadOldEventList(CArchive& ar);
    void DeleteBackgroundShape();
};
