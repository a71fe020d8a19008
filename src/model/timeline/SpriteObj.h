#pragma once

#include "SceneObj.h"

// A movie clip: a timeline container placed as an object inside a scene or another clip, with its own
// frames. It may be a library item or an instance of one; an instance shows and exports the item's
// contents and answers most options from the item. It adds the mask option, how it shows while
// edited or closed, its open state, a contents matrix used while it is opened and closed, and the
// soundtrack settings used when it is exported on its own.
class CSpriteObj : public CSceneObj
{
    DECLARE_SERIAL(CSpriteObj)
public:
    static constexpr int kSchema = 18;

    CSpriteObj();
    // bExpanded: the expanded state the clip starts with.
    CSpriteObj(CBrivoObj* pParent, int nExpanded);
    CSpriteObj(const CSpriteObj& source, CBrivoObj* pParent);
    ~CSpriteObj() override;

    // ---- Life, copy and record ----
    void Serialize(CArchive& ar) override;
    void Reset(bool bReleaseScriptObjects) override;
    void ResetContents(bool bExpanded, bool bNotify);
    bool IsEqual(const CBrivoObj* pOther) const override;

    // ---- Kind ----
    bool IsScene() const override { return false; }
    bool IsSprite() const override { return true; }
    bool IsTimelineActive() const override { return IsExpanded(); }
    bool AcceptsActiveTimeline() const override { return IsExpanded(); }
    bool NeedsInstanceScript() const override { return true; }
    bool IsTargetable() const override { return GetTargetable(); }
    void SetTargetable(bool b) override { CSymbolObj::SetTargetable(b); }
    bool CanInsertEffect(int nCommand) override { return CSymbolObj::CanInsertEffect(nCommand); }
    bool CanHaveEffects() override { return CSymbolObj::CanHaveEffects(); }
    void AddEffectForCommand(int nCommand, bool bKeep) override
    {
        CSymbolObj::AddEffectForCommand(nCommand, bKeep);
    }
    bool IsLibraryInstance() const { return HasLibraryItemName(); }
    bool AllowsEvents() const override { return !IsLibraryInstance(); }
    bool AllowsMouseEvents() const override { return !IsLibraryInstance(); }
    bool AllowsSelfMouseEvents() const override { return !IsLibraryInstance(); }
    bool AllowsEnterFrameAndLoadEvents() const override { return !IsLibraryInstance(); }
    bool AllowsFunctions() const override { return !IsLibraryInstance(); }
    bool AllowsClasses() const override { return !IsLibraryInstance(); }
    bool AllowsFrameEvents() const override { return !IsLibraryInstance(); }
    bool OriginFollowsReference() const override { return !IsLibraryInstance(); }
    QString GetDisplayName() const override;
    QString GetTypeName() const override;
    int GetStateIconIndex() const override { return 659; }
    int GetImageIndex() const override { return 7; }
    int GetContextMenuId() const override { return 9108; }
    void SetName(const QString& strName) override;
    QString GetLoadLabelName() const override { return CSymbolObj::GetLoadLabelName(); }
    void BumpContainerRevision() override;
    int GetRevision() const override { return CBrivoObj::GetRevision(); }
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag) override;
    void OnExpandedChanged() override;

    // ---- Placement answers ----
    CSimpleSymbolObj* GetLibraryMaster() override;
    bool IsDefined() override;
    bool IsAnonymous() override { return false; }
    bool IsExportInstance(CSwf*) override { return false; }
    // The movie clip's DefineSprite with all its frames (SpriteObjSwf.cpp).
    bool WriteDefinition(CSwf* pSwf, int nOwnCharacter, int nFrame) override;
    CDoublePoint GetPlacementOffset() override;
    bool IsMaskSource() const override;
    bool IsMaskTarget() const override;
    CDoubleRect ComputeBounds(int nMode, bool bExtra) override;
    CDoubleRect GetStageBounds(int nMode, bool bControlPoints, bool bLive) override;
    void NotifyMovieWriter(CSwf* pSwf) override;
    void SetHoldFlag(bool b) override;

    // ---- Options ----
    bool IsCheckerboardBackground() const { return m_bCheckerboardBackground; }
    void SetCheckerboardBackground(bool b);
    bool IsMasked() const { return Effective()->m_bMasked; }
    void SetMasked(bool b);
    bool IsShowAsIconWhenEditing() const { return Effective()->m_bShowAsIconWhenEditing; }
    void SetShowAsIconWhenEditing(bool b);
    bool IsShowFirstFrameWhenClosing() const { return Effective()->m_bShowFirstFrameWhenClosing; }
    void SetShowFirstFrameWhenClosing(bool b);
    bool IsStopAtEnd() const { return Effective()->m_bStopAtEnd; }
    void SetStopAtEnd(bool b);
    bool IsOpen() const { return m_bIsOpen; }
    void SetOpen(bool b) override;
    bool UsesMask();
    bool CanMask();
    const CMatrix3& GetContentMatrix() const { return m_contentMatrix; }
    void SetBackgroundColor(const CColor& c) override;
    void OpenSprite();
    void CloseSprite();
    // Edit in Place shows the contents on the stage of the timeline around the clip; Open in Layout
    // makes the clip's own timeline the one edited; closing does away with either.
    void ExpandForEditing() override;
    void OpenForEditing() override { OpenSprite(); }
    void CloseForEditing() override { CloseSprite(); }

    // ---- Soundtrack settings ----
    int GetSampleRateFor(int nIndex, bool bOverlapTest) const;
    int GetSampleRate() const;
    int GetChannelsFor(int nIndex) const;
    int GetChannels() const;
    bool IsEightBitSound() const;
    int GetSoundCompression() const;
    int GetAdpcmBits() const;
    int GetUseLame() const;
    int GetMp3Format() const;
    int GetSoundSetting(int i) const { return m_anSound[i]; }
    void SetSoundSetting(int i, int n) { m_anSound[i] = n; }

    // Indexes of the soundtrack settings, in record order.
    enum
    {
        SOUND_RATE = 0,
        SOUND_CHANNELS,
        SOUND_BYTES,
        SOUND_COMPRESSION,
        SOUND_ADPCM,
        SOUND_LAME,
        SOUND_USE_PARENT,
        SOUND_COUNT
    };

private:
    void WriteChildFrames(CSwf* pSwf, int nFrame, CSymbolObj* pMask);
    const CSpriteObj* Effective() const;
    CSpriteObj* Effective();
    // The clip whose soundtrack setting answers: the movie answers for clips inside one.
    const CSpriteObj* SoundSource() const;
    void LoadSpriteRecord(CArchive& ar, unsigned v, CMovieDocument* pDoc);

    bool m_bCheckerboardBackground = true;
    bool m_bMasked = false;
    bool m_bShowAsIconWhenEditing = false;
    bool m_bShowFirstFrameWhenClosing = false;
    bool m_bIsOpen = false;
    int m_anSound[SOUND_COUNT] = {5, 3, 3, 2, 5, 1, 1};
    int m_nMp3Format = -1;
    int m_nMp3ByteRate = 0;
    QString m_strMp3Driver;
    int m_nMp3Flags = -1;
    CMatrix3 m_contentMatrix;
    CBrivoObj* m_pWarnedMaskText = nullptr; // not owned
    bool m_bStageBoundsBusy = false;
    bool m_bBoundsBusy = false;
    bool m_bDefinitionBusy = false;
    bool m_bHold = false;
    std::vector<CBrivoObj*> m_aDroppedObjects; // owned unless the tree took them
};
