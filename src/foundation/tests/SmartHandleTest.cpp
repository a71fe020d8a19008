#include "foundation/SmartHandle.h"

#include <utility>

#include <gtest/gtest.h>

namespace
{
// Each test uses its own held type, so every table starts fresh.
template <int N>
struct SHeld
{
    static int s_nDestroyed;
    ~SHeld() { ++s_nDestroyed; }
};
template <int N>
int SHeld<N>::s_nDestroyed = 0;

// A held type with its own destroy operation that releases another handle of the same type.
struct SChained
{
    static int s_nDestroyed;
    CSmartHandle<SChained> m_next;
    void DeleteFromHandle()
    {
        ++s_nDestroyed;
        delete this;
    }
};
int SChained::s_nDestroyed = 0;
} // namespace

TEST(CSmartHandle, FreedIndexIsReusedLastInFirstOut)
{
    using H = CSmartHandle<SHeld<1>>;
    const uint32_t n1 = H::Add(new SHeld<1>, true);
    EXPECT_EQ(1u, n1);
    H::Release(n1);
    EXPECT_EQ(1, SHeld<1>::s_nDestroyed);
    EXPECT_EQ(1u, H::Add(new SHeld<1>, true));

    for (int i = 2; i <= 5; ++i)
    {
        EXPECT_EQ(uint32_t(i), H::Add(new SHeld<1>, true));
    }
    H::Release(3);
    H::Release(5);
    EXPECT_EQ(5u, H::Add(new SHeld<1>, true));
    EXPECT_EQ(3u, H::Add(new SHeld<1>, true));
    EXPECT_EQ(0u, H::Add(nullptr, true));
    for (uint32_t i = 1; i <= 5; ++i)
    {
        H::Release(i);
    }
}

// Once every object has gone, the entries are handed out again from the first up, whatever order the
// objects went in; a freed entry is still taken before a fresh one, and no entry is handed out twice.
TEST(CSmartHandle, AnEmptiedTableStartsAgainFromItsFirstEntry)
{
    using H = CSmartHandle<SHeld<13>>;
    for (int i = 1; i <= 5; ++i)
    {
        EXPECT_EQ(uint32_t(i), H::Add(new SHeld<13>, true));
    }
    for (uint32_t n : {3u, 1u, 5u, 2u, 4u})
    {
        H::Release(n);
    }
    EXPECT_EQ(5, SHeld<13>::s_nDestroyed);
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(uint32_t(i), H::Add(new SHeld<13>, true));
    }
    H::Release(2);
    EXPECT_EQ(2u, H::Add(new SHeld<13>, true)); // the freed entry first
    EXPECT_EQ(4u, H::Add(new SHeld<13>, true));
    EXPECT_EQ(5u, H::Add(new SHeld<13>, true));
    EXPECT_EQ(6u, H::Add(new SHeld<13>, true)); // past the old end: the table grows
    EXPECT_EQ(7u, H::Add(new SHeld<13>, true));
    for (uint32_t n = 1; n <= 7; ++n)
    {
        EXPECT_NE(nullptr, H::Get(n));
        EXPECT_EQ(1, H::GetRefCount(n));
    }
    EXPECT_EQ(nullptr, H::Get(8));
    for (uint32_t n = 1; n <= 7; ++n)
    {
        H::Release(n);
    }
    EXPECT_EQ(13, SHeld<13>::s_nDestroyed);
}

TEST(CSmartHandle, FindAfterDestructionAnswersZero)
{
    using H = CSmartHandle<SHeld<2>>;
    auto* p = new SHeld<2>;
    const uint32_t n = H::Add(p, true);
    EXPECT_EQ(n, H::Find(p, false));
    EXPECT_EQ(1, H::GetRefCount(n));
    EXPECT_EQ(n, H::Find(p, true));
    EXPECT_EQ(2, H::GetRefCount(n));
    H::Release(n);
    H::Release(n);
    EXPECT_EQ(1, SHeld<2>::s_nDestroyed);
    EXPECT_EQ(0u, H::Find(p, false)); // the pointer is only compared, not used
}

TEST(CSmartHandle, WeakCopyHoldsNoReference)
{
    using H = CSmartHandle<SHeld<3>>;
    {
        H strong(new SHeld<3>);
        const uint32_t n = strong.GetIndex();
        {
            H weak(strong, true);
            EXPECT_TRUE(weak.IsWeak());
            EXPECT_EQ(strong.Get(), weak.Get());
            EXPECT_EQ(1, H::GetRefCount(n));
        }
        EXPECT_EQ(0, SHeld<3>::s_nDestroyed);
        H copy(strong);
        EXPECT_EQ(2, H::GetRefCount(n));
    }
    EXPECT_EQ(1, SHeld<3>::s_nDestroyed);
}

TEST(CSmartHandle, AssigningTheSameEntryKeepsTheObject)
{
    using H = CSmartHandle<SHeld<4>>;
    H a(new SHeld<4>);
    H b(a);
    const uint32_t n = a.GetIndex();
    a = b;
    const H& self = a; // assigning a handle to itself keeps its count
    a = self;
    EXPECT_EQ(2, H::GetRefCount(n));
    b.Attach(a.Get());
    EXPECT_EQ(2, H::GetRefCount(n));
    EXPECT_EQ(0, SHeld<4>::s_nDestroyed);
    b.Reset();
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(1, H::GetRefCount(n));
    H c;
    c = a;
    a.Reset();
    EXPECT_EQ(0, SHeld<4>::s_nDestroyed);
    c.Reset();
    EXPECT_EQ(1, SHeld<4>::s_nDestroyed);
}

TEST(CSmartHandle, WeakHandleAssignmentAndAttachAddNoReference)
{
    using H = CSmartHandle<SHeld<5>>;
    H strong(new SHeld<5>);
    H weak(H(), true);
    weak = strong;
    EXPECT_TRUE(weak.IsWeak());
    EXPECT_EQ(1, H::GetRefCount(strong.GetIndex()));
    auto* p = new SHeld<5>;
    weak.Attach(p); // registered uncounted: only a strong handle may end its life
    EXPECT_EQ(0, H::GetRefCount(weak.GetIndex()));
    weak.Reset();
    EXPECT_EQ(0, SHeld<5>::s_nDestroyed);
    {
        H owner(p);
        EXPECT_EQ(1, H::GetRefCount(owner.GetIndex()));
    }
    EXPECT_EQ(1, SHeld<5>::s_nDestroyed);
}

TEST(CSmartHandle, UncountedObjectLivesUntilACountedReferenceGoes)
{
    using H = CSmartHandle<SHeld<6>>;
    auto* p = new SHeld<6>;
    const uint32_t n = H::Add(p, false);
    EXPECT_EQ(0, H::GetRefCount(n));
    {
        H weak(H(), true);
        weak.Attach(p);
        H weakCopy(weak, true);
        EXPECT_EQ(n, weakCopy.GetIndex());
    }
    EXPECT_EQ(p, H::Get(n));
    EXPECT_EQ(0, SHeld<6>::s_nDestroyed);
    {
        H strong(p);
        EXPECT_EQ(1, H::GetRefCount(n));
    }
    EXPECT_EQ(1, SHeld<6>::s_nDestroyed);
}

TEST(CSmartHandle, GetOutsideTheTableAnswersNullAndEntryAccessThrows)
{
    using H = CSmartHandle<SHeld<7>>;
    H h(new SHeld<7>);
    EXPECT_EQ(nullptr, H::Get(0));
    EXPECT_EQ(nullptr, H::Get(-1));
    EXPECT_EQ(nullptr, H::Get(2)); // table size: entry 0 and entry 1
    EXPECT_NE(nullptr, H::Get(1));
    EXPECT_THROW(H::AddRef(2), CInvalidArgException);
    EXPECT_THROW(H::Release(99), CInvalidArgException);
}

TEST(CSmartHandle, DestroyMayReleaseHandlesOfTheSameTable)
{
    using H = CSmartHandle<SChained>;
    auto* pFirst = new SChained;
    pFirst->m_next = H(new SChained);
    {
        H h(pFirst);
    }
    EXPECT_EQ(2, SChained::s_nDestroyed);
    EXPECT_EQ(nullptr, H::Get(1));
    EXPECT_EQ(nullptr, H::Get(2));
}

TEST(CDerivedSmartHandle, AnswersTheDerivedClassOrNull)
{
    struct SBase
    {
        virtual ~SBase() = default;
    };
    struct SDerived : SBase
    {
    };
    CDerivedSmartHandle<SDerived, SBase> h(new SDerived);
    EXPECT_NE(nullptr, h.Get());
    CDerivedSmartHandle<SDerived, SBase> other;
    other.Attach(new SBase);
    EXPECT_EQ(nullptr, other.Get());
}

TEST(CSmartHandle, MovingHandsTheReferenceOverAndLeavesTheSourceNull)
{
    using H = CSmartHandle<SHeld<20>>;
    H a(new SHeld<20>);
    const uint32_t n = a.GetIndex();
    H b(std::move(a));
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(n, b.GetIndex());
    EXPECT_EQ(1, H::GetRefCount(n));
    // Strong to strong: the target's old object goes, the reference moves without a copy.
    H c(new SHeld<20>);
    c = std::move(b);
    EXPECT_EQ(1, SHeld<20>::s_nDestroyed);
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(1, H::GetRefCount(n));
    H& self = c;
    c = std::move(self);
    EXPECT_EQ(1, H::GetRefCount(n));
    // A moved weak handle stays as it was; what it makes holds a reference of its own.
    H weak(c, true);
    H fromWeak(std::move(weak));
    EXPECT_FALSE(fromWeak.IsWeak());
    EXPECT_EQ(n, weak.GetIndex());
    EXPECT_EQ(2, H::GetRefCount(n));
    // Moving into a weak handle keeps it weak and leaves the source holding its reference.
    H weak2(H(), true);
    weak2 = std::move(fromWeak);
    EXPECT_TRUE(weak2.IsWeak());
    EXPECT_EQ(n, fromWeak.GetIndex());
    EXPECT_EQ(2, H::GetRefCount(n));
    c.Reset();
    fromWeak.Reset();
    EXPECT_EQ(2, SHeld<20>::s_nDestroyed);
}

TEST(CSmartHandle, ReservingRoomKeepsEveryEntryAndItsIndex)
{
    using H = CSmartHandle<SHeld<40>>;
    SHeld<40>* apHeld[3] = {new SHeld<40>, new SHeld<40>, new SHeld<40>};
    uint32_t anIndex[3];
    for (int i = 0; i < 3; ++i)
    {
        anIndex[i] = H::Add(apHeld[i], true);
    }
    H::Release(anIndex[1]); // a free entry, reused first after the reservation too
    H::Reserve(100000);
    H::Reserve(10); // less than is already there: nothing changes
    EXPECT_EQ(H::Get(anIndex[0]), apHeld[0]);
    EXPECT_EQ(H::Get(anIndex[2]), apHeld[2]);
    EXPECT_EQ(H::GetRefCount(anIndex[2]), 1);
    EXPECT_EQ(H::Add(new SHeld<40>, true), anIndex[1]);
    EXPECT_EQ(H::Add(new SHeld<40>, true), anIndex[2] + 1);
    for (uint32_t n = 1; n <= anIndex[2] + 1; ++n)
    {
        H::Release(n);
    }
    EXPECT_EQ(SHeld<40>::s_nDestroyed, 5);
}

TEST(CSmartHandle, AddOrFindRegistersOnceAndCountsOnlyWhenAsked)
{
    using H = CSmartHandle<SHeld<41>>;
    auto* pFirst = new SHeld<41>;
    auto* pSecond = new SHeld<41>;
    // Each step: the object, counted or not, the index answered and the first object's count after it.
    const struct
    {
        const char* name;
        SHeld<41>* p;
        bool bCounted;
        uint32_t nIndex;
        int32_t nFirstCount;
    } kSteps[] = {
        {"null", nullptr, true, 0, 0},
        {"new, counted", pFirst, true, 1, 1},
        {"found, counted", pFirst, true, 1, 2},
        {"found, not counted", pFirst, false, 1, 2},
        {"another, not counted", pSecond, false, 2, 2},
        {"the other found, counted", pSecond, true, 2, 2},
    };
    for (const auto& step : kSteps)
    {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(H::AddOrFind(step.p, step.bCounted), step.nIndex);
        EXPECT_EQ(H::GetRefCount(1), step.nFirstCount);
    }
    EXPECT_EQ(H::GetRefCount(2), 1);
    H::Release(2);
    H::Release(1);
    EXPECT_EQ(SHeld<41>::s_nDestroyed, 1);
    H::Release(1);
    EXPECT_EQ(SHeld<41>::s_nDestroyed, 2);
}

namespace
{
// A copyable held type that keeps its own entry index.
struct SIndexed
{
    static int s_nDestroyed;
    int nValue = 0;
    CHandleIndex m_nHandleIndex;
    ~SIndexed() { ++s_nDestroyed; }
};
int SIndexed::s_nDestroyed = 0;
} // namespace

TEST(CSmartHandle, CopiesOfAnObjectWithItsOwnIndexAreNeverTakenForIt)
{
    using H = CSmartHandle<SIndexed>;
    H first(new SIndexed{1});
    H second(new SIndexed{2});
    ASSERT_NE(first.GetIndex(), second.GetIndex());

    // A copy starts unregistered and gets an entry of its own.
    H copy(new SIndexed(*first.Get()));
    EXPECT_NE(copy.GetIndex(), first.GetIndex());
    EXPECT_EQ(H::GetRefCount(first.GetIndex()), 1);

    // Assigning one registered object's contents to another leaves each in its own entry.
    *second.Get() = *first.Get();
    EXPECT_EQ(second.Get()->nValue, 1);
    EXPECT_EQ(H::Find(second.Get(), false), second.GetIndex());
    H again(second.Get());
    EXPECT_EQ(again.GetIndex(), second.GetIndex());
    EXPECT_EQ(H::GetRefCount(second.GetIndex()), 2);
    EXPECT_EQ(H::GetRefCount(first.GetIndex()), 1);

    again.Reset();
    second.Reset();
    EXPECT_EQ(SIndexed::s_nDestroyed, 1);
    copy.Reset();
    first.Reset();
    EXPECT_EQ(SIndexed::s_nDestroyed, 3);
}
