// CSwf: action framing, constant pools, the deferred frame code, sprite init code and ShowFrame.
#include <algorithm>
#include <cstring>

#include "swf/writer/Swf.h"

// ---- Actions ----

int CSwf::BeginAction(uint8_t nCode)
{
    if (!m_bActive)
    {
        return 0;
    }
    const int n = FlushPendingActions();
    // The code and, for a code with a length, the zero length EndAction patches, written after one
    // alignment and one reservation: a long script's compile begins over half a million actions, and
    // the separate byte writers repeated both checks for each.
    FlushBits();
    CSwfBuffer& buf = *m_pCur;
    buf.Reserve(3);
    uint8_t* p = buf.m_pData + buf.m_nLength;
    p[0] = nCode;
    ++buf.m_nLength;
    m_act.nLengthFieldPos = buf.m_nLength;
    if (nCode >= ACTION_HAS_LENGTH)
    {
        p[1] = 0;
        p[2] = 0;
        buf.m_nLength += 2;
    }
    return n + 1;
}

void CSwf::EndAction()
{
    if (!m_bActive)
    {
        return;
    }
    FlushBits();
    const uint32_t nField = m_act.nLengthFieldPos;
    if (nField == 0 || nField > m_pCur->GetLength() || (m_pCur->m_pData[nField - 1] & 0x80) == 0)
    {
        return;
    }
    const uint32_t nLength = m_pCur->GetLength() - nField - 2;
    if (nLength > 0xFFFF)
    {
        m_bActionOverflow = true;
    }
    PatchU16At(nField, nLength);
}

int CSwf::FlushWaitingActions()
{
    int n = 0;
    if (m_act.bPushOpen)
    {
        m_act.bPushOpen = false;
        SplitOverlongPush();
        EndAction();
    }
    // The debug handler's __resolve hook is suspended while debug-resolve code runs. The pending target
    // waits until these actions are written.
    const bool bTargetPending = m_act.bTargetPending;
    m_act.bTargetPending = false;
    if (m_act.nDebugResolveDepth > 0 && !m_act.bDebugResolveOn)
    {
        m_act.bDebugResolveOn = true;
        if (m_nVersion > 5)
        {
            n += EmitDeleteMember(QStringLiteral("_global"), QStringLiteral("__resolve"));
            n += EmitPop();
        }
    }
    else if (m_act.nDebugResolveDepth == 0 && m_act.bDebugResolveOn)
    {
        m_act.bDebugResolveOn = false;
        if (m_nVersion > 5)
        {
            // _global.__resolve = _global.__debugResolve
            n += BeginStoreMember(QStringLiteral("_global"), QStringLiteral("__resolve"));
            n += EmitGetMemberOrVariable(QStringLiteral("_global"), QStringLiteral("__debugResolve"));
            n += EmitSetMemberOrVariable(QStringLiteral("_global"), QStringLiteral("__resolve"));
        }
    }
    if (bTargetPending)
    {
        if (IsWantedTargetUnknown())
        {
            n += EmitSetTarget2();
        }
        else if (IsCurrentTargetUnknown() || m_act.strCurrentTarget != GetWantedTarget())
        {
            n += EmitSetTarget(GetWantedTarget());
        }
        if (m_act.bPushTargetPending)
        {
            PushWantedTarget();
            m_act.bPushTargetPending = false;
        }
    }
    return n;
}

int CSwf::CloseActionBlock()
{
    if (!m_bActive)
    {
        return 0;
    }
    int n = FlushPendingActions();
    m_act.bTargetPending = false;
    m_act.bPushOpen = false;
    m_act.bDebugResolveOn = false;
    m_act.nDebugResolveDepth = 0;
    m_act.bPushTargetPending = false;
    // A SetTarget2 left its target value on the stack; take each one off again.
    while (m_act.nWantedLevel > 0)
    {
        --m_act.nWantedLevel;
        if (WantedAt(m_act.nWantedLevel) == QLatin1String("?"))
        {
            n += EmitPop();
        }
    }
    return n;
}

void CSwf::ResetActionFlags()
{
    m_act.ClearFlags();
    ResetTargetStack();
}

void CSwf::EnterDebugResolve()
{
    if (m_bActive)
    {
        ++m_act.nDebugResolveDepth;
    }
}

void CSwf::LeaveDebugResolve()
{
    if (m_bActive && m_act.nDebugResolveDepth > 0)
    {
        --m_act.nDebugResolveDepth;
    }
}

// ---- Constant pools ----

int CSwf::BeginConstantPoolBlock(int nKey)
{
    ConstantPoolBlock(nKey);
    return nKey;
}

CSwf::SConstantPool& CSwf::ConstantPoolBlock(int nKey)
{
    if (m_pCurrentPool != nullptr && nKey == m_nCurrentPoolKey)
    {
        return *m_pCurrentPool;
    }
    auto itPool = m_pools.find(nKey);
    if (itPool == m_pools.end())
    {
        itPool = m_pools.emplace(nKey, SConstantPool()).first;
        FlushBits();
        // A Push that is already open belongs to the block: the pool goes in front of it.
        itPool->second.nStart =
            m_act.bPushOpen && m_act.nLengthFieldPos > 0 ? m_act.nPushRunStart : m_pCur->GetLength();
    }
    m_nCurrentPoolKey = nKey;
    m_pCurrentPool = &itPool->second;
    return itPool->second;
}

int CSwf::AddToConstantPool(const QString& str, int nKey)
{
    if (!m_bActive)
    {
        return -1;
    }
    SConstantPool& pool = ConstantPoolBlock(nKey);
    SConstantPool::SRecentText* pSlot = pool.RecentSlot(str);
    if (pSlot != nullptr && pSlot->str.constData() == str.constData() && pSlot->str.size() == str.size())
    {
        return pSlot->nIndex;
    }
    const auto it = pool.index.constFind(str);
    if (it != pool.index.constEnd())
    {
        if (pSlot != nullptr)
        {
            *pSlot = {str, it.value()};
        }
        return it.value();
    }
    // The pool is one action: past its length field, or its 16-bit count, further texts are pushed as
    // they are (a second pool would replace this one for the code already written).
    const uint32_t nSize = uint32_t(EncodeString(str).size()) + 1;
    if (pool.aStrings.size() >= kMaxActionLength || pool.nBytes + nSize > kMaxActionLength)
    {
        return -1;
    }
    pool.nBytes += nSize;
    const int nIndex = int(pool.aStrings.size());
    pool.aStrings.push_back(str);
    pool.index.insert(str, nIndex);
    if (pSlot != nullptr)
    {
        *pSlot = {str, nIndex};
    }
    return nIndex;
}

CSwf::SConstantPool::SRecentText* CSwf::SConstantPool::RecentSlot(const QString& str)
{
    // A text without storage of its own (empty, or raw data over someone else's characters) has no
    // address the slot could keep alive.
    if (!str.data_ptr().isMutable())
    {
        return nullptr;
    }
    constexpr int kRecentBits = 10;
    if (aRecent.empty())
    {
        aRecent.resize(size_t(1) << kRecentBits);
    }
    constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ULL; // Fibonacci hashing spreads the addresses
    const uint64_t nAddress = uint64_t(reinterpret_cast<uintptr_t>(str.constData())) >> 3;
    return &aRecent[size_t((nAddress * kGolden) >> (64 - kRecentBits))];
}

void CSwf::WriteConstantPool(int nKey)
{
    const auto it = m_pools.find(nKey);
    if (!m_bActive || m_nVersion < 5 || it == m_pools.end() || it->second.aStrings.empty())
    {
        return;
    }
    const SConstantPool& pool = it->second;
    const uint32_t nPoolAt = GetBytePosition();
    BeginAction(ACTION_CONSTANT_POOL);
    WriteU16(uint32_t(pool.aStrings.size()));
    for (const QString& str : pool.aStrings)
    {
        WriteString(str);
    }
    EndAction();
    // The pool is written last but must come first: rotate it in front of the block's code. Branch
    // offsets inside the block are relative and stay valid.
    const uint32_t nEnd = m_pCur->GetLength();
    const uint32_t nStart = std::min(pool.nStart, nPoolAt);
    if (nStart < nPoolAt)
    {
        // The pool's bytes aside, the code moved up behind where they go, then the pool in front:
        // one move of the code instead of a rotation, which costs several instructions per byte of
        // a block that for a long script runs to megabytes.
        uint8_t* p = m_pCur->m_pData;
        const std::vector<uint8_t> poolBytes(p + nPoolAt, p + nEnd);
        std::memmove(p + nStart + poolBytes.size(), p + nStart, nPoolAt - nStart);
        std::memcpy(p + nStart, poolBytes.data(), poolBytes.size());
    }
}

void CSwf::DropConstantPool(int nKey)
{
    m_pools.erase(nKey);
    m_pCurrentPool = nullptr;
    m_nCurrentPoolKey = kMainPoolKey;
}

void CSwf::EndActionBlock()
{
    if (!m_bActive)
    {
        return;
    }
    WriteU8(0);
    ResetActionFlags();
}

void CSwf::FinishMainActionBlock()
{
    if (!m_bActive)
    {
        return;
    }
    BeginConstantPoolBlock(kMainPoolKey);
    CloseActionBlock();
    WriteConstantPool(kMainPoolKey);
    EndActionBlock();
    DropConstantPool(kMainPoolKey);
}

// ---- Deferred frame code (segment 7) ----

void CSwf::BeginDeferredSegment()
{
    if (!m_bActive || m_deferredSave.nSegment >= 0)
    {
        return;
    }
    m_deferredSave = {m_nCurrentSegment, m_nCurrentFrameKey};
    SelectSegment(kDeferredSegment);
    BeginConstantPoolBlock(kDeferredPoolKey);
}

void CSwf::RestoreSegment()
{
    if (!m_bActive || m_deferredSave.nSegment < 0)
    {
        return;
    }
    SelectSegment(m_deferredSave.nSegment, m_deferredSave.nFrameKey);
    SetCurrentFrameKey(m_deferredSave.nFrameKey);
    m_deferredSave = {};
}

void CSwf::FlushDeferredCode()
{
    // Not while deferred code is being collected: the frame's code is not complete yet.
    if (!m_bActive || m_deferredSave.nSegment >= 0)
    {
        return;
    }
    CSwfBuffer& deferred = m_aSegments[kDeferredSegment];
    if (deferred.GetLength() != 0)
    {
        BeginDeferredSegment();
        CloseActionBlock();
        WriteConstantPool(kDeferredPoolKey);
        EndActionBlock();
        RestoreSegment();
        BeginTag(TAG_DO_ACTION);
        WriteBytes(deferred.m_pData, deferred.GetLength());
        EndTag();
        deferred.DiscardFrom(0);
    }
    DropConstantPool(kDeferredPoolKey);
}

void CSwf::PushDeferredCode()
{
    // A sprite's frames flush their own deferred code; the enclosing frame's code and pool wait.
    m_aSegments[kDeferredSegment].PushContent();
    const auto it = m_pools.find(kDeferredPoolKey);
    m_aSavedDeferredPools.push_back(it == m_pools.end() ? std::nullopt
                                                        : std::optional<SConstantPool>(it->second));
    m_pools.erase(kDeferredPoolKey);
    m_pCurrentPool = nullptr;
}

void CSwf::PopDeferredCode()
{
    m_aSegments[kDeferredSegment].PopContent();
    if (!m_aSavedDeferredPools.empty())
    {
        m_pools.erase(kDeferredPoolKey);
        m_pCurrentPool = nullptr;
        if (m_aSavedDeferredPools.back())
        {
            m_pools[kDeferredPoolKey] = *m_aSavedDeferredPools.back();
        }
        m_aSavedDeferredPools.pop_back();
    }
}

// ---- Sprite init code ----

void CSwf::BeginSpriteInitSegment(uint16_t nSpriteId)
{
    if (!m_bActive || m_deferredSave.nSegment >= 0)
    {
        return;
    }
    m_deferredSave = {m_nCurrentSegment, m_nCurrentFrameKey};
    CSwfBuffer& deferred = m_aSegments[kDeferredSegment];
    auto [it, bAdded] = m_spriteCode.try_emplace(nSpriteId);
    SSpriteCode& code = it->second;
    if (bAdded)
    {
        code.nAddedOrder = ++m_nSpriteCodeOrder;
    }
    if (!code.pDeferredSave)
    {
        code.pDeferredSave = std::make_unique<CSwfBuffer>();
        code.pDeferredSave->Reset(false, false, std::max<uint32_t>(deferred.GetLength(), 16));
    }
    code.pDeferredSave->Append(deferred);
    if (!code.pInitCode)
    {
        code.pInitCode = std::make_unique<CSwfBuffer>();
        code.pInitCode->Reset(false, false, 16);
    }
    deferred.Append(*code.pInitCode);
    SelectSegment(kDeferredSegment);
    BeginConstantPoolBlock(nSpriteId);
}

void CSwf::EndSpriteInitSegment(uint16_t nSpriteId)
{
    if (!m_bActive || m_deferredSave.nSegment < 0)
    {
        return;
    }
    SelectSegment(m_deferredSave.nSegment, m_deferredSave.nFrameKey);
    SetCurrentFrameKey(m_deferredSave.nFrameKey);
    m_deferredSave = {};
    SSpriteCode& code = m_spriteCode[nSpriteId];
    if (!code.pInitCode)
    {
        code.pInitCode = std::make_unique<CSwfBuffer>();
    }
    CSwfBuffer& deferred = m_aSegments[kDeferredSegment];
    code.pInitCode->Append(deferred);
    if (code.pDeferredSave)
    {
        deferred.Append(*code.pDeferredSave);
    }
}

void CSwf::EmitDoInitActionFor(uint16_t nSpriteId)
{
    if (!m_bActive)
    {
        return;
    }
    const auto it = m_spriteCode.find(nSpriteId);
    if (it != m_spriteCode.end() && it->second.pInitCode && it->second.pDeferredSave &&
        it->second.pInitCode->GetLength() != 0)
    {
        BeginSpriteInitSegment(nSpriteId);
        CloseActionBlock();
        WriteConstantPool(nSpriteId);
        EndActionBlock();
        EndSpriteInitSegment(nSpriteId);
        const CSwfBuffer& init = *it->second.pInitCode;
        BeginTag(TAG_DO_INIT_ACTION);
        WriteU16(nSpriteId);
        WriteBytes(init.GetDataOrNull(), init.GetLength());
        EndTag();
        FindIdenticalDoInitAction();
    }
    if (it != m_spriteCode.end())
    {
        m_spriteCode.erase(it);
    }
    DropConstantPool(nSpriteId);
}

void CSwf::FlushSpriteInitCode()
{
    if (!m_bActive)
    {
        return;
    }
    // The order of the original id map: buckets by (id / 16) mod 17, the newest entry of a bucket first.
    std::vector<std::pair<uint16_t, uint64_t>> aOrder;
    for (const auto& [nId, code] : m_spriteCode)
    {
        if (code.pInitCode && code.pInitCode->GetLength() != 0)
        {
            aOrder.emplace_back(nId, code.nAddedOrder);
        }
    }
    std::sort(aOrder.begin(), aOrder.end(),
              [](const auto& a, const auto& b)
              {
                  const int nBucketA = (a.first / 16) % 17;
                  const int nBucketB = (b.first / 16) % 17;
                  return nBucketA != nBucketB ? nBucketA < nBucketB : a.second > b.second;
              });
    for (const auto& entry : aOrder)
    {
        EmitDoInitActionFor(entry.first);
    }
    m_spriteCode.clear();
}

// ---- Frames ----

void CSwf::ShowFrame()
{
    if (!m_bActive)
    {
        return;
    }
    FlushSpriteInitCode();
    FlushDeferredCode();
    BeginTag(TAG_SHOW_FRAME);
    EndTag();
    if (m_nSpriteDepth == 0)
    {
        MarkFrameStart();
        ++m_nFrameCounter;
    }
    ResetActionFlags();
}
