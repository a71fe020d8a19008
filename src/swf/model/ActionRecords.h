#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "foundation/Object.h"

class CArchive;
class CSwfArchive;

// One SWF action as it stands in the file: the code and the payload bytes after the 16-bit length
// (empty for codes below 0x80; the length itself is not kept). The code 0xFF is our own: a frame label
// met among a timeline's actions, kept in its place so that it becomes a label statement there.
struct CActionRecord
{
    uint8_t code = 0;
    QByteArray data;

    bool operator==(const CActionRecord& o) const { return code == o.code && data == o.data; }
    bool operator!=(const CActionRecord& o) const { return !(*this == o); }

    // The frame-label record: the label as UTF-16 characters, a 16-bit zero, then 1 for a named
    // anchor or 0 (2 x length + 3 bytes).
    static CActionRecord FrameLabel(const QString& strLabel, bool bAnchor);
    // The label and anchor flag of a frame-label record; false when the payload is not one.
    bool GetFrameLabel(QString& strLabel, bool& bAnchor) const;
};

// The actions of one block (a frame, a sprite's initialisation, a button condition, a clip event) in
// file order, the End action left out.
class CActionRecords : public CObject
{
    DECLARE_SERIAL(CActionRecords)
public:
    static constexpr int kSchema = 1;

    void Serialize(CArchive& ar) override;

    // How many records the import brings over (IsImportableAction).
    int CountImportable() const;

    std::vector<CActionRecord>& Records() { return m_aRecords; }
    const std::vector<CActionRecord>& Records() const { return m_aRecords; }
    int GetSize() const { return int(m_aRecords.size()); }
    const CActionRecord& operator[](int i) const { return m_aRecords[size_t(i)]; }
    void Add(CActionRecord record) { m_aRecords.push_back(std::move(record)); }
    void RemoveAll() { m_aRecords.clear(); }
    bool operator==(const CActionRecords& o) const { return m_aRecords == o.m_aRecords; }

private:
    std::vector<CActionRecord> m_aRecords;
};

// Whether an imported action, or a clip event with these event flags, is brought over: the actions
// the script statements can express (the stack, arithmetic, comparisons, variables and properties,
// frame and URL actions) and the frame-label record. Clip events with the flag 0x4 or 0x100 set are not.
bool IsImportableAction(uint8_t nCode);
bool IsImportableClipEvent(uint32_t nFlags);

// ---- Reading ----

// Reads the records of one action block from the archive's position up to and including its End
// action. Every length is checked against the bytes that remain: a record cut short, a length past
// the end, a missing End action, a branch or a function, with or try body that reaches outside the
// block, a push value or a constant pool that runs past its record all make it answer false with
// the records read so far and, when pError is given, a message naming the offset (from the start of
// the block). The archive stays after the last byte read.
bool ReadActionRecords(CSwfArchive& ar, CActionRecords& records, QString* pError = nullptr);
// The same over a byte span: the body of a DoAction tag (or a button condition's actions).
bool ReadActionRecords(const uint8_t* pData, size_t nSize, CActionRecords& records,
                       QString* pError = nullptr);

// Writes the records and an End action: the bytes ReadActionRecords reads back.
QByteArray WriteActionRecords(const CActionRecords& records);

// How many records of an imported action block the import brings over (IsImportableAction) and how
// many it leaves out; a damaged tail counts as one record left out.
struct SActionCounts
{
    uint32_t nImportable = 0;
    uint32_t nRefused = 0;
};
SActionCounts CountImportableActions(const CActionRecords& records);
// The same for action bytes kept as read (button conditions and clip events).
SActionCounts CountImportableActions(const QByteArray& actionBytes);

// The action bytes of a button condition or clip event as they stand in the file, up to and including
// the End action (End appended when the limit comes first), at most nLimit bytes. False when a record
// runs past the limit or the input: a record of code 0x80 or above carries a 16-bit length and that
// many data bytes.
bool ReadActionRecordBytes(CSwfArchive& ar, QByteArray& actionBytes, uint32_t nLimit);
