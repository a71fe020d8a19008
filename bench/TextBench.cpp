// Text throughput: laying out texts and writing them as static text with their fonts, measured beside
// HarfBuzz shaping the same strings with the same font file, the floor any text engine pays.
//   layout_export - 1,000 texts of 100 characters: layout (line breaks, kerning, positions) and the
//                   DefineFont2 and DefineText they write, each iteration into a new movie
//   harfbuzz      - the same 1,000 strings shaped by HarfBuzz with Liberation Sans
#include <random>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>
#include <hb-ft.h>
#include <hb.h>

#include "swf/writer/Swf.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"

namespace
{
constexpr int kTexts = 1000;
constexpr int kLength = 100;

// Words of 2 to 9 letters separated by spaces, from a fixed seed.
const std::vector<QString>& Strings()
{
    static const std::vector<QString> s_strings = []
    {
        std::mt19937 random(20261214);
        std::vector<QString> a;
        for (int i = 0; i < kTexts; ++i)
        {
            QString str;
            while (str.size() < kLength)
            {
                const int nWord = 2 + int(random() % 8);
                for (int k = 0; k < nWord && str.size() < kLength; ++k)
                {
                    str.append(QChar(char16_t((k == 0 && random() % 4 == 0 ? u'A' : u'a') + random() % 26)));
                }
                if (str.size() < kLength)
                {
                    str.append(u' ');
                }
            }
            a.push_back(str);
        }
        return a;
    }();
    return s_strings;
}

void BM_TextLayoutAndExport(benchmark::State& state)
{
    std::vector<std::unique_ptr<CTextObj>> texts;
    for (const QString& str : Strings())
    {
        auto p = std::make_unique<CTextObj>(str);
        p->SetFontSizeInRange(0, kLength, 14);
        p->m_bFixedWidth = true;
        p->m_nBoxWidth = 4000; // 200 pixels: several lines each
        texts.push_back(std::move(p));
    }
    for (auto _ : state)
    {
        CSwf swf;
        swf.SetVersion(8);
        for (auto& p : texts)
        {
            p->GetPlaceInfo().m_nCharacterId = 0;
            p->RefreshLayout();
            p->WriteDefinition(&swf, 0, 0);
        }
        benchmark::DoNotOptimize(swf.GetPosition());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTexts * kLength);
}
BENCHMARK(BM_TextLayoutAndExport)->Name("layout_export")->Unit(benchmark::kMillisecond);

void BM_HarfBuzzShaping(benchmark::State& state)
{
    QString strFile, strFamily;
    int nIndex = 0;
    if (!FindFontFile(QStringLiteral("Liberation Sans"), false, false, &strFile, &nIndex, &strFamily))
    {
        state.SkipWithError("Liberation Sans is not installed");
        return;
    }
    const QByteArray path = strFile.toLocal8Bit();
    hb_blob_t* pBlob = hb_blob_create_from_file(path.constData());
    hb_face_t* pFace = hb_face_create(pBlob, unsigned(nIndex));
    hb_font_t* pFont = hb_font_create(pFace);
    hb_buffer_t* pBuffer = hb_buffer_create();
    for (auto _ : state)
    {
        for (const QString& str : Strings())
        {
            hb_buffer_reset(pBuffer);
            hb_buffer_add_utf16(pBuffer, reinterpret_cast<const uint16_t*>(str.utf16()), int(str.size()), 0,
                                int(str.size()));
            hb_buffer_guess_segment_properties(pBuffer);
            hb_shape(pFont, pBuffer, nullptr, 0);
            benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(pBuffer, nullptr));
        }
    }
    hb_buffer_destroy(pBuffer);
    hb_font_destroy(pFont);
    hb_face_destroy(pFace);
    hb_blob_destroy(pBlob);
    state.SetItemsProcessed(int64_t(state.iterations()) * kTexts * kLength);
}
BENCHMARK(BM_HarfBuzzShaping)->Name("harfbuzz")->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
