// FLV video: our H.263 decoder and encoder beside FFmpeg's flv1 decoder and encoder, on one thread, in
// the same run. The stream is 30 seconds of 640 x 480 at 25 frames a second (a textured background
// that drifts and a square that crosses it), made by FFmpeg's flv1 encoder at 800 kbit/s with a key
// frame every 10 seconds.
//   decode ours   - FlvFrameDecoder from the tag bodies to Y, Cb and Cr planes
//   decode ffmpeg - libavcodec's flv decoder from the same bodies to its planes
//   encode ours   - FlvFrameEncoder (codec 2, default quality 80) from 32-bit pictures, 2 seconds
//   encode ours sse2 - the same with the AVX2 kernels turned off (the same bytes)
//   encode ffmpeg - libavcodec's flv1 encoder from the 4:2:0 planes our encoder converts those
//                   pictures to (the same conversion done here), at the mean quantiser ours chose
//                   (set on every frame: the encoder takes a fixed quantiser from the frame, not from
//                   its context)
//   encode ffmpeg at our PSNR - the same at the quantiser whose luma PSNR is nearest ours: the same
//                   quality, within what one quantiser step changes
// The encoders' bytes, quantisers and luma PSNR (FFmpeg's decoder against the 4:2:0 input) are
// counters. On a loaded machine run with --benchmark_enable_random_interleaving=true and repetitions,
// so that ours and FFmpeg's runs alternate.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "media/video/CpuFeatures.h"
#include "media/video/FlvFrameDecoder.h"
#include "media/video/FlvFrameEncoder.h"

#ifdef BZ_HAVE_FFMPEG
extern "C"
{
#include <libavcodec/avcodec.h>
}

namespace
{
constexpr int kWidth = 640, kHeight = 480, kRate = 25, kSeconds = 30, kEncodeFrames = 50;

struct SScene
{
    std::vector<uint8_t> aY, aCb, aCr; // 4:2:0
};

SScene ScenePicture(int nFrame)
{
    SScene s;
    s.aY.resize(size_t(kWidth) * kHeight);
    s.aCb.resize(size_t(kWidth / 2) * (kHeight / 2));
    s.aCr.resize(s.aCb.size());
    const double dx = nFrame * 1.5, dy = nFrame * 0.75;
    const int nSide = 96, sx = (nFrame * 6) % (kWidth - nSide), sy = 150 + (nFrame * 2) % 97;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const double u = x - dx, v = y - dy;
            int l = int(110 + 60 * std::sin(u * 0.05) * std::cos(v * 0.04) + 25 * std::sin((u + v) * 0.13));
            if (x >= sx && x < sx + nSide && y >= sy && y < sy + nSide)
            {
                l = 220 - ((x - sx) ^ (y - sy)) % 48;
            }
            s.aY[size_t(y) * kWidth + size_t(x)] = uint8_t(std::clamp(l, 0, 255));
        }
    }
    for (int y = 0; y < kHeight / 2; ++y)
    {
        for (int x = 0; x < kWidth / 2; ++x)
        {
            s.aCb[size_t(y) * (kWidth / 2) + size_t(x)] = uint8_t(128 + 40 * std::sin((2 * x - dx) * 0.02));
            s.aCr[size_t(y) * (kWidth / 2) + size_t(x)] = uint8_t(128 + 40 * std::cos((2 * y - dy) * 0.03));
        }
    }
    return s;
}

std::vector<uint8_t> SceneBgra(int nFrame)
{
    const SScene s = ScenePicture(nFrame);
    std::vector<uint8_t> a(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const double l = (s.aY[size_t(y) * kWidth + size_t(x)] - 16) * 255.0 / 219;
            const double cb = s.aCb[size_t(y / 2) * (kWidth / 2) + size_t(x / 2)] - 128.0;
            const double cr = s.aCr[size_t(y / 2) * (kWidth / 2) + size_t(x / 2)] - 128.0;
            uint8_t* q = a.data() + (size_t(y) * kWidth + size_t(x)) * 4;
            q[0] = uint8_t(std::clamp(l + 2.018 * cb, 0.0, 255.0));
            q[1] = uint8_t(std::clamp(l - 0.391 * cb - 0.813 * cr, 0.0, 255.0));
            q[2] = uint8_t(std::clamp(l + 1.596 * cr, 0.0, 255.0));
            q[3] = 255;
        }
    }
    return a;
}

// The encoder's colour conversion: components mapped to 16-235, then luma and the chroma of every
// pixel in 16 fractional bits, chroma averaged over 2 x 2 pixels.
SScene ConvertedScene(const std::vector<uint8_t>& aBgra)
{
    SScene s;
    s.aY.resize(size_t(kWidth) * kHeight);
    s.aCb.resize(size_t(kWidth / 2) * (kHeight / 2));
    s.aCr.resize(s.aCb.size());
    std::vector<int> aCb(s.aY.size()), aCr(s.aY.size());
    for (size_t i = 0; i < s.aY.size(); ++i)
    {
        auto studio = [&](int c) { return 16 + 219 * aBgra[4 * i + size_t(c)] / 255; };
        const int b = studio(0), g = studio(1), r = studio(2);
        s.aY[i] = uint8_t((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
        aCb[i] = (32768 * b - 21709 * g - 11059 * r + 8421376) >> 16;
        aCr[i] = (32768 * r - 27439 * g - 5329 * b + 8421376) >> 16;
    }
    for (int y = 0; y < kHeight / 2; ++y)
    {
        for (int x = 0; x < kWidth / 2; ++x)
        {
            const size_t i = size_t(2 * y) * kWidth + size_t(2 * x), o = size_t(y) * (kWidth / 2) + size_t(x);
            s.aCb[o] = uint8_t((aCb[i] + aCb[i + 1] + aCb[i + kWidth] + aCb[i + kWidth + 1] + 2) >> 2);
            s.aCr[o] = uint8_t((aCr[i] + aCr[i + 1] + aCr[i + kWidth] + aCr[i + kWidth + 1] + 2) >> 2);
        }
    }
    return s;
}

AVCodecContext* OpenEncoder(int nQscale, int nBitRate)
{
    const AVCodec* pCodec = avcodec_find_encoder(AV_CODEC_ID_FLV1);
    AVCodecContext* c = avcodec_alloc_context3(pCodec);
    c->width = kWidth;
    c->height = kHeight;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, kRate};
    c->thread_count = 1;
    c->gop_size = kRate * 10;
    if (nQscale > 0)
    {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * nQscale;
    }
    else
    {
        c->bit_rate = nBitRate;
    }
    if (avcodec_open2(c, pCodec, nullptr) < 0)
    {
        avcodec_free_context(&c);
    }
    return c;
}

// Encodes frames with FFmpeg; calls onPacket with each packet's bytes.
template <typename F>
void FfmpegEncode(AVCodecContext* c, const std::vector<SScene>* pScenes, int nFrames, F onPacket)
{
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = kWidth;
    f->height = kHeight;
    av_frame_get_buffer(f, 0);
    AVPacket* p = av_packet_alloc();
    auto drain = [&]
    {
        while (avcodec_receive_packet(c, p) == 0)
        {
            onPacket(p->data, size_t(p->size));
            av_packet_unref(p);
        }
    };
    for (int i = 0; i < nFrames; ++i)
    {
        av_frame_make_writable(f);
        const SScene s = pScenes ? SScene() : ScenePicture(i);
        const SScene& scene = pScenes ? (*pScenes)[size_t(i)] : s;
        for (int y = 0; y < kHeight; ++y)
        {
            std::memcpy(f->data[0] + y * f->linesize[0], &scene.aY[size_t(y) * kWidth], kWidth);
        }
        for (int y = 0; y < kHeight / 2; ++y)
        {
            std::memcpy(f->data[1] + y * f->linesize[1], &scene.aCb[size_t(y) * (kWidth / 2)], kWidth / 2);
            std::memcpy(f->data[2] + y * f->linesize[2], &scene.aCr[size_t(y) * (kWidth / 2)], kWidth / 2);
        }
        f->pts = i;
        f->quality = c->global_quality; // 0 without a fixed quantiser
        avcodec_send_frame(c, f);
        drain();
    }
    avcodec_send_frame(c, nullptr);
    drain();
    av_packet_free(&p);
    av_frame_free(&f);
}

const std::vector<std::vector<uint8_t>>& Stream()
{
    static const std::vector<std::vector<uint8_t>> s_packets = []
    {
        std::vector<std::vector<uint8_t>> a;
        AVCodecContext* c = OpenEncoder(0, 800000);
        if (c)
        {
            FfmpegEncode(c, nullptr, kRate * kSeconds,
                         [&](const uint8_t* p, size_t n) { a.emplace_back(p, p + n); });
        }
        avcodec_free_context(&c);
        return a;
    }();
    return s_packets;
}

void BM_VideoDecode_Ours(benchmark::State& state)
{
    const auto& aPackets = Stream();
    for (auto _ : state)
    {
        FlvFrameDecoder decoder;
        for (const auto& a : aPackets)
        {
            if (!decoder.DecodeH263(a.data(), a.size(), false))
            {
                state.SkipWithError("decoding failed");
            }
        }
        benchmark::DoNotOptimize(decoder.GetY());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(aPackets.size()));
}
BENCHMARK(BM_VideoDecode_Ours)->Unit(benchmark::kMillisecond);

void BM_VideoDecode_Ffmpeg(benchmark::State& state)
{
    const auto& aPackets = Stream();
    const AVCodec* pCodec = avcodec_find_decoder(AV_CODEC_ID_FLV1);
    AVPacket* p = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    for (auto _ : state)
    {
        AVCodecContext* c = avcodec_alloc_context3(pCodec);
        c->thread_count = 1;
        avcodec_open2(c, pCodec, nullptr);
        for (const auto& a : aPackets)
        {
            av_new_packet(p, int(a.size()));
            std::memcpy(p->data, a.data(), a.size());
            avcodec_send_packet(c, p);
            av_packet_unref(p);
            while (avcodec_receive_frame(c, f) == 0)
            {
                av_frame_unref(f);
            }
        }
        avcodec_free_context(&c);
    }
    av_frame_free(&f);
    av_packet_free(&p);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(aPackets.size()));
}
BENCHMARK(BM_VideoDecode_Ffmpeg)->Unit(benchmark::kMillisecond);

// The mean quantiser ours chose for its quality and the luma PSNR it reached, which FFmpeg's runs
// then code with and reach.
int g_nOurMeanQuantizer = 8;
double g_dOurPsnr = 0;

// The quantiser of a picture header with 16-bit size fields: after 17 + 5 + 8 + 3 + 32 + 2 + 1 bits.
int QuantizerOf(const uint8_t* p)
{
    const uint32_t v = (uint32_t(p[8]) << 8) | p[9];
    return int((v >> (16 - 4 - 5)) & 31);
}

const std::vector<std::vector<uint8_t>>& EncodePictures()
{
    static const std::vector<std::vector<uint8_t>> s_a = []
    {
        std::vector<std::vector<uint8_t>> a;
        for (int i = 0; i < kEncodeFrames; ++i)
        {
            a.push_back(SceneBgra(i));
        }
        return a;
    }();
    return s_a;
}

// The planes both encoders code: ours converts the pictures to them itself.
const std::vector<SScene>& EncodeScenes()
{
    static const std::vector<SScene> s_a = []
    {
        std::vector<SScene> a;
        for (const auto& aBgra : EncodePictures())
        {
            a.push_back(ConvertedScene(aBgra));
        }
        return a;
    }();
    return s_a;
}

// Mean luma PSNR of the packets as FFmpeg's flv decoder gives them, against the encoders' input.
double MeanPsnr(const std::vector<std::vector<uint8_t>>& aPackets)
{
    const auto& aScenes = EncodeScenes();
    const AVCodec* pCodec = avcodec_find_decoder(AV_CODEC_ID_FLV1);
    AVCodecContext* c = avcodec_alloc_context3(pCodec);
    c->thread_count = 1;
    avcodec_open2(c, pCodec, nullptr);
    AVPacket* p = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    double dSum = 0;
    size_t nFrames = 0;
    auto measure = [&]
    {
        while (avcodec_receive_frame(c, f) == 0)
        {
            if (nFrames < aScenes.size())
            {
                double dSse = 0;
                for (int y = 0; y < kHeight; ++y)
                {
                    for (int x = 0; x < kWidth; ++x)
                    {
                        const double d = f->data[0][y * f->linesize[0] + x] -
                                         aScenes[nFrames].aY[size_t(y) * kWidth + size_t(x)];
                        dSse += d * d;
                    }
                }
                dSum += dSse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * kWidth * kHeight / dSse);
            }
            ++nFrames;
            av_frame_unref(f);
        }
    };
    for (const auto& a : aPackets)
    {
        av_new_packet(p, int(a.size()));
        std::memcpy(p->data, a.data(), a.size());
        avcodec_send_packet(c, p);
        av_packet_unref(p);
        measure();
    }
    avcodec_send_packet(c, nullptr);
    measure();
    av_frame_free(&f);
    av_packet_free(&p);
    avcodec_free_context(&c);
    return nFrames ? dSum / double(nFrames) : 0;
}

std::vector<std::vector<uint8_t>> FfmpegPackets(int nQuantizer)
{
    std::vector<std::vector<uint8_t>> a;
    AVCodecContext* c = OpenEncoder(nQuantizer, 0);
    if (c)
    {
        FfmpegEncode(c, &EncodeScenes(), kEncodeFrames,
                     [&](const uint8_t* p, size_t n) { a.emplace_back(p, p + n); });
    }
    avcodec_free_context(&c);
    return a;
}

// Our encoder over the pictures: the packets and the sum of their quantisers.
int OurEncode(std::vector<std::vector<uint8_t>>& aPackets)
{
    FlvFrameEncoder encoder;
    encoder.Open(2, kWidth, kHeight, kEncodeFrames, -kRate * 10, 1.0 / kRate, 80, 0, 0, 0);
    aPackets.clear();
    int nQuantSum = 0;
    for (const auto& a : EncodePictures())
    {
        if (!encoder.EncodePicture(a.data(), false))
        {
            return -1;
        }
        const SharedByteArray& out = encoder.GetOutput();
        aPackets.emplace_back(out.GetData(), out.GetData() + out.GetSize());
        nQuantSum += QuantizerOf(out.GetData());
    }
    return nQuantSum;
}

// Sets our mean quantiser and PSNR from one run, for FFmpeg's runs when ours has not run before them
// (repetitions may be interleaved).
void MeasureOurs()
{
    if (g_dOurPsnr > 0)
    {
        return;
    }
    std::vector<std::vector<uint8_t>> aPackets;
    const int nQuantSum = OurEncode(aPackets);
    g_nOurMeanQuantizer = std::max(1, int(std::lround(double(nQuantSum) / kEncodeFrames)));
    g_dOurPsnr = MeanPsnr(aPackets);
}

void BM_VideoEncode_Ours(benchmark::State& state)
{
    EncodePictures(); // made once, outside the timing
    std::vector<std::vector<uint8_t>> aPackets;
    int nQuantSum = 0;
    for (auto _ : state)
    {
        if ((nQuantSum = OurEncode(aPackets)) < 0)
        {
            state.SkipWithError("encoding failed");
        }
    }
    size_t nBytes = 0;
    for (const auto& a : aPackets)
    {
        nBytes += a.size();
    }
    g_dOurPsnr = MeanPsnr(aPackets);
    g_nOurMeanQuantizer = std::max(1, int(std::lround(double(nQuantSum) / kEncodeFrames)));
    state.counters["bytes"] = double(nBytes);
    state.counters["quantiser"] = double(nQuantSum) / kEncodeFrames;
    state.counters["psnr"] = g_dOurPsnr;
    state.SetItemsProcessed(int64_t(state.iterations()) * kEncodeFrames);
}
BENCHMARK(BM_VideoEncode_Ours)->Unit(benchmark::kMillisecond);

// Ours with the SSE2 kernels every x86-64 processor has, where the processor also has AVX2: the same
// bytes, the time the wider kernels save.
void BM_VideoEncode_OursSse2(benchmark::State& state)
{
    if (!video::AllowAvx2(false))
    {
        state.SkipWithError("the processor has no AVX2: the encode above already used SSE2");
        return;
    }
    EncodePictures();
    std::vector<std::vector<uint8_t>> aPackets;
    for (auto _ : state)
    {
        if (OurEncode(aPackets) < 0)
        {
            state.SkipWithError("encoding failed");
        }
    }
    video::AllowAvx2(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * kEncodeFrames);
}
BENCHMARK(BM_VideoEncode_OursSse2)->Unit(benchmark::kMillisecond);

void FfmpegEncodeRun(benchmark::State& state, int nQuantizer)
{
    const auto& aScenes = EncodeScenes();
    for (auto _ : state)
    {
        AVCodecContext* c = OpenEncoder(nQuantizer, 0);
        FfmpegEncode(c, &aScenes, kEncodeFrames,
                     [&](const uint8_t*, size_t n) { benchmark::DoNotOptimize(n); });
        avcodec_free_context(&c);
    }
    const auto aPackets = FfmpegPackets(nQuantizer);
    size_t nBytes = 0;
    for (const auto& a : aPackets)
    {
        nBytes += a.size();
    }
    state.counters["bytes"] = double(nBytes);
    state.counters["quantiser"] = nQuantizer;
    state.counters["psnr"] = MeanPsnr(aPackets);
    state.SetItemsProcessed(int64_t(state.iterations()) * kEncodeFrames);
}

void BM_VideoEncode_Ffmpeg(benchmark::State& state)
{
    MeasureOurs();
    FfmpegEncodeRun(state, g_nOurMeanQuantizer);
}
BENCHMARK(BM_VideoEncode_Ffmpeg)->Unit(benchmark::kMillisecond);

void BM_VideoEncode_FfmpegAtOurPsnr(benchmark::State& state)
{
    // The quantiser whose PSNR is nearest ours, among those within 3 of our mean quantiser (FFmpeg's
    // PSNR falls as the quantiser grows): the same quality, within a step of FFmpeg's quantiser.
    MeasureOurs();
    static int s_nQuantizer = 0;
    static double s_dPsnr = 0;
    if (!s_nQuantizer)
    {
        for (int q = std::max(1, g_nOurMeanQuantizer - 3); q <= std::min(31, g_nOurMeanQuantizer + 3); ++q)
        {
            const double d = MeanPsnr(FfmpegPackets(q));
            if (!s_nQuantizer || std::fabs(d - g_dOurPsnr) < std::fabs(s_dPsnr - g_dOurPsnr))
            {
                s_nQuantizer = q;
                s_dPsnr = d;
            }
        }
    }
    const int q = s_nQuantizer;
    FfmpegEncodeRun(state, q);
}
BENCHMARK(BM_VideoEncode_FfmpegAtOurPsnr)->Unit(benchmark::kMillisecond);
} // namespace
#endif

BENCHMARK_MAIN();
