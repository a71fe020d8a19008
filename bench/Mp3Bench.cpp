// MP3 decoding: our Layer III decoder beside FFmpeg's floating-point MP3 decoder on the same file, in the
// same run. The file is 3 minutes of stereo 44.1 kHz at 128 kbit/s, made by LAME from a fixed signal
// (tones, a sweep and bursts of noise, so that short blocks and every code table take part).
//   ours   - Mp3Decoder from the bytes to 16-bit samples, the way the player's decompressor uses it
//   ffmpeg - libavcodec's mp3float decoder with its MPEG audio parser, to planar float samples
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "media/mp3/Mp3Decoder.h"

#if defined(BZ_HAVE_LAME) && defined(BZ_HAVE_FFMPEG)
#include <lame/lame.h>
extern "C"
{
#include <libavcodec/avcodec.h>
}

namespace
{
constexpr int kRate = 44100;
constexpr int kSeconds = 180;

const std::vector<uint8_t>& Mp3File()
{
    static const std::vector<uint8_t> s_file = []
    {
        const int nFrames = kRate * kSeconds;
        std::vector<short> aLeft(nFrames), aRight(nFrames);
        std::mt19937 random(20261214);
        std::uniform_int_distribution<int> noise(-6000, 6000);
        for (int i = 0; i < nFrames; ++i)
        {
            const double t = double(i) / kRate;
            const double dSweep = 3000.0 * std::sin(2 * M_PI * (50.0 + 40.0 * std::fmod(t, 10.0)) * t);
            const int nBurst = (i % (kRate / 4)) < kRate / 50 ? noise(random) : 0;
            aLeft[i] = static_cast<short>(9000.0 * std::sin(2 * M_PI * 220.0 * t) + dSweep + nBurst);
            aRight[i] = static_cast<short>(9000.0 * std::sin(2 * M_PI * 330.0 * t) - dSweep + nBurst / 2);
        }
        lame_global_flags* gf = lame_init();
        lame_set_in_samplerate(gf, kRate);
        lame_set_out_samplerate(gf, kRate);
        lame_set_num_channels(gf, 2);
        lame_set_brate(gf, 128);
        lame_set_quality(gf, 7);
        lame_set_bWriteVbrTag(gf, 0);
        std::vector<uint8_t> aOut(size_t(nFrames) * 5 / 4 + 7200);
        int n = 0;
        if (lame_init_params(gf) >= 0)
        {
            n = std::max(0, lame_encode_buffer(gf, aLeft.data(), aRight.data(), nFrames, aOut.data(),
                                               static_cast<int>(aOut.size())));
            n += std::max(0, lame_encode_flush(gf, aOut.data() + n, static_cast<int>(aOut.size()) - n));
        }
        lame_close(gf);
        aOut.resize(size_t(n));
        return aOut;
    }();
    return s_file;
}

void BM_Mp3Decode_Ours(benchmark::State& state)
{
    const std::vector<uint8_t>& aFile = Mp3File();
    std::vector<int16_t> aPcm(1152 * 2);
    int64_t nSamples = 0;
    for (auto _ : state)
    {
        Mp3Decoder decoder;
        size_t nFed = 0;
        for (;;)
        {
            int nCount = 0;
            const uint32_t nStatus = decoder.Decode(aPcm.data(), static_cast<int>(aPcm.size()), &nCount);
            if (nStatus == MP3_W_END_OF_STREAM)
            {
                break;
            }
            if (nStatus == MP3_W_NEED_SYNC_DATA || nStatus == MP3_W_NEED_FRAME_DATA)
            {
                if (nFed == aFile.size())
                {
                    decoder.SetEndOfStream();
                }
                else
                {
                    nFed += decoder.Fill(aFile.data() + nFed, static_cast<int>(aFile.size() - nFed));
                }
            }
            nSamples += nCount;
            benchmark::DoNotOptimize(aPcm.data());
        }
    }
    state.SetItemsProcessed(nSamples / 2);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(aFile.size()));
}
BENCHMARK(BM_Mp3Decode_Ours)->Unit(benchmark::kMillisecond);

void BM_Mp3Decode_Ffmpeg(benchmark::State& state)
{
    const std::vector<uint8_t>& aFile = Mp3File();
    const AVCodec* pCodec = avcodec_find_decoder_by_name("mp3float");
    if (!pCodec)
    {
        state.SkipWithError("FFmpeg has no mp3float decoder");
        return;
    }
    int64_t nSamples = 0;
    std::vector<uint8_t> aPadded(aFile.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::copy(aFile.begin(), aFile.end(), aPadded.begin());
    for (auto _ : state)
    {
        AVCodecContext* pContext = avcodec_alloc_context3(pCodec);
        AVCodecParserContext* pParser = av_parser_init(AV_CODEC_ID_MP3);
        avcodec_open2(pContext, pCodec, nullptr);
        AVPacket* pPacket = av_packet_alloc();
        AVFrame* pFrame = av_frame_alloc();
        auto Drain = [&]
        {
            while (avcodec_receive_frame(pContext, pFrame) == 0)
            {
                nSamples += pFrame->nb_samples;
                benchmark::DoNotOptimize(pFrame->data[0]);
            }
        };
        const uint8_t* p = aPadded.data();
        int nLeft = static_cast<int>(aFile.size());
        while (nLeft > 0)
        {
            const int nUsed = av_parser_parse2(pParser, pContext, &pPacket->data, &pPacket->size, p, nLeft,
                                               AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            p += nUsed;
            nLeft -= nUsed;
            if (pPacket->size > 0 && avcodec_send_packet(pContext, pPacket) == 0)
            {
                Drain();
            }
        }
        av_parser_parse2(pParser, pContext, &pPacket->data, &pPacket->size, nullptr, 0, AV_NOPTS_VALUE,
                         AV_NOPTS_VALUE, 0);
        if (pPacket->size > 0 && avcodec_send_packet(pContext, pPacket) == 0)
        {
            Drain();
        }
        avcodec_send_packet(pContext, nullptr);
        Drain();
        av_frame_free(&pFrame);
        av_packet_free(&pPacket);
        av_parser_close(pParser);
        avcodec_free_context(&pContext);
    }
    state.SetItemsProcessed(nSamples);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(aFile.size()));
}
BENCHMARK(BM_Mp3Decode_Ffmpeg)->Unit(benchmark::kMillisecond);
} // namespace
#endif

BENCHMARK_MAIN();
