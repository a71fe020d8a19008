#pragma once

#include <cstdint>

#include <QByteArray>

#include "swf/model/ActionRecords.h"
#include "swf/model/Tag.h"

class CSwfArchive;

// Action bytes of an imported SWF: frame actions (DoAction), init actions (DoInitAction), the actions
// of clip events and of button conditions. The import keeps each list as the raw bytes of its action
// records, End action included; the action record reader turns them into records when a placed
// character is converted, so every place that meets actions goes through the functions here.

// How many records of a list the conversion can take over and how many it must leave out.
struct SActionCounts
{
    uint32_t nImportable = 0;
    uint32_t nRefused = 0;
};

// Counts the records of an action list (up to its End action or the end of the bytes). This is where
// the action records' own import rules attach; until a record kind is refused by them, every
// well-formed record counts as importable and a record cut off by the end of the bytes as refused.
SActionCounts CountImportedActions(const QByteArray& actionBytes);

// Reads action records up to and including the End action into the bytes (End appended when the
// limit comes first), at most nLimit bytes. False when a record runs past the limit or the input:
// a record of code 0x80 or above carries a 16-bit length and that many data bytes.
bool ReadActionRecordBytes(CSwfArchive& ar, QByteArray& actionBytes, uint32_t nLimit);

// DoAction (12) and DoInitAction (59) as read from an imported SWF: the sprite id of an init action
// and the bytes of the action records.
class CImportedActionTag : public CTag
{
    DECLARE_DYNCREATE(CImportedActionTag)
public:
    explicit CImportedActionTag(uint16_t nCode = 12)
        : CTag(nCode)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    uint16_t GetSpriteId() const { return m_nSpriteId; }
    const QByteArray& GetActionBytes() const { return m_actionBytes; }

private:
    uint16_t m_nSpriteId = 0; // DoInitAction only
    QByteArray m_actionBytes;
};
