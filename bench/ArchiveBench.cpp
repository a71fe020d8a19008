// Archive throughput: the archive is on every save, load, undo snapshot and copy. Each benchmark
// stores or loads N small records through a memory archive:
//   records  - a few integers, a double and a short string, through Serialize
//   objects  - the same records in the object form (class records, back-references, creation by name)
//   values   - a CColor and a CMatrix3 per item, the commonest value records of a movie
// A load reads the memory file's bytes in place, so copying the stored bytes into a new memory file
// is left out of its time. The goal: reading takes at most twice as long as writing; the report after
// the table gives each read-to-write ratio.
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include "GrowthReport.h"
#include "foundation/Archive.h"
#include "foundation/Color.h"
#include "foundation/Matrix3.h"

namespace
{
class CBenchRecord : public CObject
{
    DECLARE_SERIAL(CBenchRecord)
public:
    int32_t m_nA = 0;
    int32_t m_nB = 0;
    uint16_t m_nC = 0;
    uint8_t m_nFlags = 0;
    double m_dValue = 0.0;
    QString m_strName;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            ar << m_nA << m_nB << m_nC << m_nFlags << m_dValue << m_strName;
        }
        else
        {
            ar >> m_nA >> m_nB >> m_nC >> m_nFlags >> m_dValue >> m_strName;
        }
    }
};
IMPLEMENT_SERIAL(CBenchRecord, CObject, VERSIONABLE_SCHEMA | 1)

std::vector<CBenchRecord> MakeRecords(int n)
{
    std::vector<CBenchRecord> a(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        a[i].m_nA = i;
        a[i].m_nB = -i;
        a[i].m_nC = uint16_t(i);
        a[i].m_nFlags = uint8_t(i & 7);
        a[i].m_dValue = i * 0.5;
        a[i].m_strName = QStringLiteral("Shape %1").arg(i % 100);
    }
    return a;
}

template <typename Fn>
std::vector<uint8_t> Store(Fn&& fn)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    return file.Detach();
}

// The memory file a load reads: a copy of the stored bytes, made outside the timed part, since a
// memory file owns its bytes.
std::unique_ptr<CMemFile> UntimedCopy(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    state.PauseTiming();
    auto pFile = std::make_unique<CMemFile>(bytes);
    state.ResumeTiming();
    return pFile;
}

void BM_WriteRecords(benchmark::State& state)
{
    auto records = MakeRecords(int(state.range(0)));
    size_t nBytes = 0;
    for (auto _ : state)
    {
        const auto bytes = Store(
            [&](CArchive& ar)
            {
                for (auto& r : records)
                {
                    r.Serialize(ar);
                }
            });
        nBytes = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations() * nBytes));
}

void BM_ReadRecords(benchmark::State& state)
{
    auto records = MakeRecords(int(state.range(0)));
    const auto bytes = Store(
        [&](CArchive& ar)
        {
            for (auto& r : records)
            {
                r.Serialize(ar);
            }
        });
    std::vector<CBenchRecord> loaded(records.size());
    for (auto _ : state)
    {
        const auto pFile = UntimedCopy(state, bytes);
        CArchive ar(pFile.get(), CArchive::load);
        for (auto& r : loaded)
        {
            r.Serialize(ar);
        }
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}

void BM_WriteObjects(benchmark::State& state)
{
    auto records = MakeRecords(int(state.range(0)));
    for (auto _ : state)
    {
        const auto bytes = Store(
            [&](CArchive& ar)
            {
                for (auto& r : records)
                {
                    ar.WriteObject(&r);
                }
            });
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadObjects(benchmark::State& state)
{
    auto records = MakeRecords(int(state.range(0)));
    const auto bytes = Store(
        [&](CArchive& ar)
        {
            for (auto& r : records)
            {
                ar.WriteObject(&r);
            }
        });
    std::vector<CObject*> loaded(records.size());
    for (auto _ : state)
    {
        const auto pFile = UntimedCopy(state, bytes);
        {
            CArchive ar(pFile.get(), CArchive::load);
            for (auto& p : loaded)
            {
                p = ar.ReadObject(RUNTIME_CLASS(CBenchRecord));
            }
        }
        for (CObject* p : loaded)
        {
            delete p;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteValues(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<CColor> colors(static_cast<size_t>(n), CColor(10, 20, 30, 255));
    std::vector<CMatrix3> matrices(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        matrices[i].SetComponents(i, -i, 1.5, 2.0, i % 360, i % 360 + 90);
    }
    for (auto _ : state)
    {
        const auto bytes = Store(
            [&](CArchive& ar)
            {
                for (int i = 0; i < n; ++i)
                {
                    colors[i].Serialize(ar);
                    matrices[i].Serialize(ar);
                }
            });
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ReadValues(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<CColor> colors(static_cast<size_t>(n), CColor(10, 20, 30, 255));
    std::vector<CMatrix3> matrices(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        matrices[i].SetComponents(i, -i, 1.5, 2.0, i % 360, i % 360 + 90);
    }
    const auto bytes = Store(
        [&](CArchive& ar)
        {
            for (int i = 0; i < n; ++i)
            {
                colors[i].Serialize(ar);
                matrices[i].Serialize(ar);
            }
        });
    for (auto _ : state)
    {
        const auto pFile = UntimedCopy(state, bytes);
        CArchive ar(pFile.get(), CArchive::load);
        for (int i = 0; i < n; ++i)
        {
            colors[i].Serialize(ar);
            matrices[i].Serialize(ar);
        }
        benchmark::DoNotOptimize(colors.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
} // namespace

BENCHMARK(BM_WriteRecords)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecords)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteObjects)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjects)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteValues)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadValues)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchgrowth::RunWithGrowthReport({{"BM_ReadRecords", "BM_WriteRecords"},
                                      {"BM_ReadObjects", "BM_WriteObjects"},
                                      {"BM_ReadValues", "BM_WriteValues"}});
    benchmark::Shutdown();
    return 0;
}
