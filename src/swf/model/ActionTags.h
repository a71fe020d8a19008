#pragma once

#include <QString>

#include "swf/model/ActionRecords.h"
#include "swf/model/Character.h"

// The DoAction tag (code 12): a frame's actions, read into raw records. The sprite reader moves the
// records into their frame; generated movies write their actions through the writer's action
// emitters, so the tag itself writes nothing.
class CDoAction : public CCharacter
{
    DECLARE_SERIAL(CDoAction)
public:
    static constexpr int kSchema = 1;

    CDoAction()
        : CCharacter(TAG_CODE)
    {
    }
    explicit CDoAction(uint16_t nCode, CChild* pParent = nullptr)
        : CCharacter(nCode, pParent)
    {
    }

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void PrepareForSwf(CSwf& swf) override;

    // Reads records up to the End action; false, with the records read so far and the reason in
    // GetReadError, for a damaged block.
    bool ReadActions(CSwfArchive& ar);
    // The same within the nLength bytes of a tag body, which must hold the End action.
    bool ReadActionsWithin(CSwfArchive& ar, uint32_t nLength);
    void ClearActions() { m_actions.RemoveAll(); }
    CActionRecords& GetActions() { return m_actions; }
    const CActionRecords& GetActions() const { return m_actions; }
    // Why the last read failed; empty after a good read.
    const QString& GetReadError() const { return m_strReadError; }

private:
    static constexpr uint16_t TAG_CODE = 12;
    CActionRecords m_actions;
    QString m_strReadError; // not stored
};

// The DoInitAction tag (code 59): the initialisation actions of one sprite, run once before its first
// frame. The sprite id is -1 until read.
class CDoInitAction : public CDoAction
{
    DECLARE_SERIAL(CDoInitAction)
public:
    static constexpr int kSchema = 1;

    CDoInitAction()
        : CDoAction(TAG_CODE)
    {
    }
    explicit CDoInitAction(CChild* pParent)
        : CDoAction(TAG_CODE, pParent)
    {
    }

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    bool ReadFromSwf(CSwfArchive& ar) override;

    int32_t GetSpriteId() const { return m_nSpriteId; }
    void SetSpriteId(int32_t n) { m_nSpriteId = n; }

private:
    static constexpr uint16_t TAG_CODE = 59;
    int32_t m_nSpriteId = -1;
};

// Gives the tag factory its classes for codes 12 and 59; the SWF reader calls it once before reading.
void RegisterActionTagClasses();
