#include "swf/model/ActionRecords.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "swf/StringIds.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"

IMPLEMENT_SERIAL(CActionRecords, CObject, VERSIONABLE_SCHEMA | CActionRecords::kSchema)

// ---- Records ----

CActionRecord CActionRecord::FrameLabel(const QString& strLabel, bool bAnchor)
{
    CActionRecord record;
    record.code = ACTION_FRAME_LABEL_RECORD;
    record.data.reserve(2 * strLabel.size() + 3);
    for (QChar c : strLabel)
    {
        record.data.append(char(c.unicode() & 0xFF));
        record.data.append(char(c.unicode() >> 8));
    }
    record.data.append(2, '\0');
    record.data.append(char(bAnchor ? 1 : 0));
    return record;
}

bool CActionRecord::GetFrameLabel(QString& strLabel, bool& bAnchor) const
{
    if (code != ACTION_FRAME_LABEL_RECORD)
    {
        return false;
    }
    strLabel.clear();
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 0;
    for (; i + 1 < n; i += 2)
    {
        const char16_t c = char16_t(p[i] | (p[i + 1] << 8));
        if (c == 0)
        {
            break;
        }
        strLabel.append(QChar(c));
    }
    if (i + 1 >= n)
    {
        return false; // no terminator
    }
    bAnchor = i + 2 < n && p[i + 2] != 0;
    return true;
}

// ---- The block ----

void CActionRecords::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    ExchangeSchemaByte(ar, kSchema);
    // Each record: the code, then its payload in the count form and the bytes.
    if (ar.IsStoring())
    {
        ar.WriteCount(m_aRecords.size());
        for (const CActionRecord& record : m_aRecords)
        {
            ar << record.code;
            ar.WriteCount(uint64_t(record.data.size()));
            ar.Write(record.data.constData(), uint64_t(record.data.size()));
        }
        return;
    }
    m_aRecords.clear();
    const uint64_t nCount = ar.ReadCount(2); // a code byte and a count of at least one byte each
    m_aRecords.reserve(size_t(nCount));
    for (uint64_t i = 0; i < nCount; ++i)
    {
        CActionRecord record;
        ar >> record.code;
        const uint64_t nLength = ar.ReadCount(1);
        record.data.resize(qsizetype(nLength));
        ar.ReadExact(record.data.data(), nLength);
        m_aRecords.push_back(std::move(record));
    }
}

int CActionRecords::CountImportable() const
{
    int n = 0;
    for (const CActionRecord& record : m_aRecords)
    {
        n += IsImportableAction(record.code) ? 1 : 0;
    }
    return n;
}

bool IsImportableAction(uint8_t nCode)
{
    switch (nCode)
    {
    case ACTION_NEXT_FRAME:
    case ACTION_PREVIOUS_FRAME:
    case ACTION_PLAY:
    case ACTION_STOP:
    case ACTION_STOP_SOUNDS:
    case ACTION_ADD:
    case ACTION_SUBTRACT:
    case ACTION_MULTIPLY:
    case ACTION_DIVIDE:
    case ACTION_EQUALS:
    case ACTION_LESS:
    case ACTION_AND:
    case ACTION_OR:
    case ACTION_NOT:
    case ACTION_STRING_EQUALS:
    case ACTION_POP:
    case ACTION_TO_INTEGER:
    case ACTION_GET_VARIABLE:
    case ACTION_SET_VARIABLE:
    case ACTION_STRING_ADD:
    case ACTION_GET_PROPERTY:
    case ACTION_SET_PROPERTY:
    case ACTION_START_DRAG:
    case ACTION_END_DRAG:
    case ACTION_STRING_LESS:
    case ACTION_MODULO:
    case ACTION_ADD2:
    case ACTION_LESS2:
    case ACTION_EQUALS2:
    case ACTION_TO_NUMBER:
    case ACTION_TO_STRING:
    case ACTION_GET_MEMBER:
    case ACTION_SET_MEMBER:
    case ACTION_INCREMENT:
    case ACTION_DECREMENT:
    case ACTION_GREATER:
    case ACTION_STRING_GREATER:
    case ACTION_GOTO_FRAME:
    case ACTION_GET_URL:
    case ACTION_CONSTANT_POOL:
    case ACTION_WAIT_FOR_FRAME:
    case ACTION_GO_TO_LABEL:
    case ACTION_WAIT_FOR_FRAME2:
    case ACTION_PUSH:
    case ACTION_GOTO_FRAME2:
    case ACTION_FRAME_LABEL_RECORD:
        return true;
    default:
        return false;
    }
}

bool IsImportableClipEvent(uint32_t nFlags)
{
    return (nFlags & 0x104) == 0;
}

// ---- Reading ----

namespace
{
// A cursor over one record's payload; every step checks what remains.
class CPayload
{
public:
    explicit CPayload(const QByteArray& data)
        : m_p(reinterpret_cast<const uint8_t*>(data.constData()))
        , m_n(size_t(data.size()))
    {
    }
    bool Skip(size_t n)
    {
        if (n > m_n - m_i)
        {
            return false;
        }
        m_i += n;
        return true;
    }
    bool U8(uint8_t& v)
    {
        if (m_i >= m_n)
        {
            return false;
        }
        v = m_p[m_i++];
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (m_n - m_i < 2)
        {
            return false;
        }
        v = uint16_t(m_p[m_i] | (m_p[m_i + 1] << 8));
        m_i += 2;
        return true;
    }
    // Steps over a zero-terminated string.
    bool String()
    {
        while (m_i < m_n)
        {
            if (m_p[m_i++] == 0)
            {
                return true;
            }
        }
        return false;
    }
    bool AtEnd() const { return m_i >= m_n; }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_i = 0;
};

// The operand bytes an action needs at the least; 0 for codes without fixed operands.
size_t MinimumPayload(uint8_t nCode)
{
    switch (nCode)
    {
    case ACTION_GOTO_FRAME:
    case ACTION_JUMP:
    case ACTION_IF:
    case ACTION_WITH:
    case ACTION_CONSTANT_POOL:
        return 2;
    case ACTION_WAIT_FOR_FRAME:
        return 3;
    case ACTION_WAIT_FOR_FRAME2:
    case ACTION_GOTO_FRAME2:
    case ACTION_GET_URL2:
    case ACTION_STORE_REGISTER:
        return 1;
    case ACTION_TRY:
        return 7;
    default:
        return 0;
    }
}

bool CheckPush(const QByteArray& data)
{
    CPayload in(data);
    while (!in.AtEnd())
    {
        uint8_t nType = 0;
        in.U8(nType);
        static constexpr int kSizes[] = {-1, 4, 0, 0, 1, 1, 8, 4, 1, 2}; // -1: a string
        if (nType >= sizeof(kSizes) / sizeof(kSizes[0]))
        {
            continue; // unknown types carry no value
        }
        if (kSizes[nType] < 0 ? !in.String() : !in.Skip(size_t(kSizes[nType])))
        {
            return false;
        }
    }
    return true;
}

// The strings a constant pool holds, or -1 when its count is missing.
int CountPoolStrings(const QByteArray& data, uint16_t& nAnnounced)
{
    CPayload in(data);
    if (!in.U16(nAnnounced))
    {
        return -1;
    }
    int n = 0;
    while (n < nAnnounced && in.String())
    {
        ++n;
    }
    return n;
}

// The bytes after the record that belong to it (a function, with or try body); -1 when its
// operands are cut short.
int64_t BodySize(const CActionRecord& record)
{
    CPayload in(record.data);
    uint16_t nCount = 0;
    uint16_t nSize = 0;
    switch (record.code)
    {
    case ACTION_DEFINE_FUNCTION:
        if (!in.String() || !in.U16(nCount))
        {
            return -1;
        }
        for (int i = 0; i < nCount; ++i)
        {
            if (!in.String())
            {
                return -1;
            }
        }
        return in.U16(nSize) ? nSize : -1;
    case ACTION_DEFINE_FUNCTION2:
    {
        uint8_t nRegisters = 0;
        uint16_t nFlags = 0;
        if (!in.String() || !in.U16(nCount) || !in.U8(nRegisters) || !in.U16(nFlags))
        {
            return -1;
        }
        for (int i = 0; i < nCount; ++i)
        {
            uint8_t nRegister = 0;
            if (!in.U8(nRegister) || !in.String())
            {
                return -1;
            }
        }
        return in.U16(nSize) ? nSize : -1;
    }
    case ACTION_WITH:
        return in.U16(nSize) ? nSize : -1;
    case ACTION_TRY:
    {
        uint8_t nFlags = 0;
        uint16_t anSizes[3] = {};
        if (!in.U8(nFlags) || !in.U16(anSizes[0]) || !in.U16(anSizes[1]) || !in.U16(anSizes[2]))
        {
            return -1;
        }
        return int64_t(anSizes[0]) + anSizes[1] + anSizes[2];
    }
    default:
        return 0;
    }
}

QString Number(int64_t n)
{
    return QString::number(n);
}

// Checks one record's operands against its own payload and the block around it. nEnd is the offset
// after the record, nBlockEnd the offset after the End action.
bool CheckRecord(const CActionRecord& record, int64_t nStart, int64_t nEnd, int64_t nBlockEnd,
                 QString* pError)
{
    auto fail = [pError](unsigned nId, const QStringList& args)
    {
        if (pError != nullptr)
        {
            *pError = FormatResString(nId, args);
        }
        return false;
    };
    if (size_t(record.data.size()) < MinimumPayload(record.code))
    {
        return fail(IDS_SWF_ACTION_TOO_SHORT,
                    {Number(nStart), QStringLiteral("%1").arg(record.code, 2, 16, QLatin1Char('0'))});
    }
    if (record.code == ACTION_JUMP || record.code == ACTION_IF)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(record.data.constData());
        const int64_t nTarget = nEnd + int16_t(p[0] | (p[1] << 8));
        if (nTarget < 0 || nTarget > nBlockEnd)
        {
            return fail(IDS_SWF_ACTION_BRANCH_OUTSIDE, {Number(nStart), Number(nTarget), Number(nBlockEnd)});
        }
    }
    else if (record.code == ACTION_PUSH && !CheckPush(record.data))
    {
        return fail(IDS_SWF_ACTION_VALUE_PAST_END, {Number(nStart)});
    }
    else if (record.code == ACTION_CONSTANT_POOL)
    {
        uint16_t nAnnounced = 0;
        const int nHeld = CountPoolStrings(record.data, nAnnounced);
        if (nHeld != nAnnounced)
        {
            return fail(IDS_SWF_ACTION_POOL_PAST_END, {Number(nStart), Number(nAnnounced), Number(nHeld)});
        }
    }
    const int64_t nBody = BodySize(record);
    if (nBody < 0)
    {
        return fail(IDS_SWF_ACTION_VALUE_PAST_END, {Number(nStart)});
    }
    // A body ends at the block's End action at the latest: that byte ends the whole block.
    if (nEnd + nBody > nBlockEnd - 1)
    {
        return fail(IDS_SWF_ACTION_BODY_OUTSIDE, {Number(nStart), Number(nEnd + nBody - (nBlockEnd - 1))});
    }
    return true;
}
} // namespace

bool ReadActionRecords(CSwfArchive& ar, CActionRecords& records, QString* pError)
{
    records.RemoveAll();
    const int64_t nBlockStart = ar.GetPosition();
    std::vector<int64_t> aStarts; // offset of each record from the block's start
    auto fail = [&](unsigned nId, const QStringList& args)
    {
        if (pError != nullptr)
        {
            *pError = FormatResString(nId, args);
        }
        return false;
    };
    for (;;)
    {
        const int64_t nStart = int64_t(ar.GetPosition()) - nBlockStart;
        CActionRecord record;
        if (!ar.ReadU8(&record.code))
        {
            return fail(IDS_SWF_ACTIONS_NO_END, {Number(nStart)});
        }
        if (record.code == ACTION_END)
        {
            break;
        }
        if (record.code >= ACTION_HAS_LENGTH)
        {
            uint16_t nLength = 0;
            if (!ar.ReadU16(&nLength))
            {
                return fail(IDS_SWF_ACTIONS_CUT_SHORT, {Number(nStart)});
            }
            if (!ar.HasBytes(nLength))
            {
                return fail(IDS_SWF_ACTION_LENGTH_PAST_END,
                            {Number(nStart), Number(nLength), Number(int64_t(ar.GetRemaining()))});
            }
            record.data.resize(nLength);
            ar.ReadBytes(record.data.data(), nLength);
        }
        aStarts.push_back(nStart);
        records.Add(std::move(record));
    }
    const int64_t nBlockEnd = int64_t(ar.GetPosition()) - nBlockStart;
    for (int i = 0; i < records.GetSize(); ++i)
    {
        const int64_t nEnd = i + 1 < records.GetSize() ? aStarts[size_t(i) + 1] : nBlockEnd - 1;
        if (!CheckRecord(records[i], aStarts[size_t(i)], nEnd, nBlockEnd, pError))
        {
            return false;
        }
    }
    return true;
}

bool ReadActionRecords(const uint8_t* pData, size_t nSize, CActionRecords& records, QString* pError)
{
    CSwfArchive ar(pData, nSize);
    return ReadActionRecords(ar, records, pError);
}

QByteArray WriteActionRecords(const CActionRecords& records)
{
    QByteArray out;
    for (const CActionRecord& record : records.Records())
    {
        out.append(char(record.code));
        if (record.code >= ACTION_HAS_LENGTH)
        {
            const auto n = uint16_t(record.data.size());
            out.append(char(n & 0xFF));
            out.append(char(n >> 8));
            out.append(record.data.constData(), n);
        }
    }
    out.append(char(ACTION_END));
    return out;
}

SActionCounts CountImportableActions(const CActionRecords& records)
{
    SActionCounts counts;
    counts.nImportable = uint32_t(records.CountImportable());
    counts.nRefused = uint32_t(records.GetSize()) - counts.nImportable;
    return counts;
}

SActionCounts CountImportableActions(const QByteArray& actionBytes)
{
    CActionRecords records;
    const bool bWhole = ReadActionRecords(reinterpret_cast<const uint8_t*>(actionBytes.constData()),
                                          size_t(actionBytes.size()), records);
    SActionCounts counts = CountImportableActions(records);
    counts.nRefused += bWhole ? 0 : 1;
    return counts;
}

bool ReadActionRecordBytes(CSwfArchive& ar, QByteArray& actionBytes, uint32_t nLimit)
{
    actionBytes.clear();
    uint32_t nUsed = 0;
    while (nUsed < nLimit)
    {
        uint8_t nCode = 0;
        if (!ar.ReadU8(&nCode))
        {
            return false;
        }
        ++nUsed;
        actionBytes.append(char(nCode));
        if (nCode == ACTION_END)
        {
            return true;
        }
        if (nCode < 0x80)
        {
            continue;
        }
        uint16_t nLength = 0;
        if (nLimit - nUsed < 2 || !ar.ReadU16(&nLength) || nLimit - nUsed - 2 < nLength ||
            !ar.HasBytes(nLength))
        {
            return false;
        }
        nUsed += 2 + nLength;
        const qsizetype nAt = actionBytes.size();
        actionBytes.resize(nAt + 2 + nLength);
        actionBytes[nAt] = char(nLength & 0xFF);
        actionBytes[nAt + 1] = char(nLength >> 8);
        if (!ar.ReadBytes(actionBytes.data() + nAt + 2, nLength))
        {
            return false;
        }
    }
    actionBytes.append(char(ACTION_END));
    return true;
}
