#include "KVRunLimits.h"

#include "KVArray.h"
#include "KVValue.h"
#include "authoring/StringIds.h"
#include "foundation/StringTable.h"

namespace
{
// Each whole 4 KiB of data made counts as one unit of work more, so that a loop of few rounds that
// copies large texts each round still ends soon.
constexpr int64_t kBytesPerWorkUnit = 4096;
// What one array element holds besides its value's text: the property record, its index name and the
// value itself.
constexpr int64_t kBytesPerElement = 96;

enum EStop
{
    STOP_NONE,
    STOP_WORK,
    STOP_MEMORY,
    STOP_DEPTH,
};

struct SRunState
{
    SKVRunLimits limits;
    int nDepth = 0;
    int nNesting = 0; // the runtime's own recursion, in or out of a run
    int64_t nWork = 0;
    int64_t nBytes = 0;
    int64_t nBytesCounted = 0; // the bytes already counted as work
    EStop eStop = STOP_NONE;
};

// The runtime runs on the interface thread only.
SRunState& State()
{
    static SRunState s_state;
    return s_state;
}

SKVRunLimits& NextLimits()
{
    static SKVRunLimits s_limits;
    return s_limits;
}

bool Stop(EStop eWhy)
{
    SRunState& s = State();
    if (s.eStop == STOP_NONE)
    {
        s.eStop = eWhy;
    }
    return false;
}
} // namespace

SKVRunLimits SetKVRunLimits(const SKVRunLimits& limits)
{
    const SKVRunLimits previous = NextLimits();
    NextLimits() = limits;
    return previous;
}

CKVRun::CKVRun()
{
    SRunState& s = State();
    if (s.nDepth == 0)
    {
        const int nNesting = s.nNesting;
        s = SRunState();
        s.limits = NextLimits();
        s.nNesting = nNesting;
    }
    ++s.nDepth;
    if (s.nDepth > s.limits.nMaxDepth)
    {
        Stop(STOP_DEPTH);
    }
    m_bMayRun = s.eStop == STOP_NONE;
}

CKVRun::~CKVRun()
{
    --State().nDepth;
}

bool ChargeKVWork(int64_t nUnits)
{
    SRunState& s = State();
    if (s.nDepth == 0)
    {
        return true;
    }
    if (s.eStop != STOP_NONE)
    {
        return false;
    }
    s.nWork += nUnits;
    return s.nWork <= s.limits.nMaxWork || Stop(STOP_WORK);
}

bool ChargeKVBytes(int64_t nBytes)
{
    SRunState& s = State();
    if (s.nDepth == 0)
    {
        return true;
    }
    if (s.eStop != STOP_NONE)
    {
        return false;
    }
    s.nBytes += nBytes;
    if (s.nBytes > s.limits.nMaxBytes)
    {
        return Stop(STOP_MEMORY);
    }
    const int64_t nUnits = (s.nBytes - s.nBytesCounted) / kBytesPerWorkUnit;
    s.nBytesCounted += nUnits * kBytesPerWorkUnit;
    return nUnits == 0 || ChargeKVWork(nUnits);
}

bool ChargeKVValue(const CKVValue& value)
{
    if (State().nDepth == 0)
    {
        return true;
    }
    if (value.IsString())
    {
        return ChargeKVBytes(int64_t(value.ToString().size()) * int64_t(sizeof(QChar)));
    }
    if (value.IsArray())
    {
        const auto* pArray = static_cast<const CKVArray*>(value.GetObjectPointer());
        return ChargeKVBytes(int64_t(pArray->GetLength()) * kBytesPerElement);
    }
    return !IsKVRunStopped();
}

bool RefuseKVGrowth()
{
    if (State().nDepth > 0)
    {
        Stop(STOP_MEMORY);
    }
    return false;
}

CKVNesting::CKVNesting()
{
    SRunState& s = State();
    // Outside a run the limits are those the next run takes.
    const int nMax = s.nDepth > 0 ? s.limits.nMaxDepth : NextLimits().nMaxDepth;
    if (++s.nNesting > nMax)
    {
        m_bEntered = false;
        if (s.nDepth > 0)
        {
            Stop(STOP_DEPTH);
        }
    }
}

CKVNesting::~CKVNesting()
{
    --State().nNesting;
}

bool IsKVRunStopped()
{
    const SRunState& s = State();
    return s.nDepth > 0 && s.eStop != STOP_NONE;
}

QString GetKVRunStopMessage()
{
    const SRunState& s = State();
    switch (s.nDepth > 0 ? s.eStop : STOP_NONE)
    {
    case STOP_WORK:
        return FormatResString(IDS_KV_WORK_LIMIT, {QString::number(s.limits.nMaxWork)});
    case STOP_MEMORY:
        return FormatResString(IDS_KV_MEMORY_LIMIT, {QString::number(s.limits.nMaxBytes >> 20)});
    case STOP_DEPTH:
        return FormatResString(IDS_KV_DEPTH_LIMIT, {QString::number(s.limits.nMaxDepth)});
    case STOP_NONE:
        break;
    }
    return QString();
}
