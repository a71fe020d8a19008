#pragma once

#include <cstdint>

#include <QByteArray>

// Hands the bytes of a movie to a consumer in blocks, at a rate that simulates a download: the Flash
// player stand-in receives the movie the stage window plays through it block by block, one block per
// 200 ms step, as from a line of the chosen speed. Without streaming everything left goes at once.
class SWFStreamer
{
public:
    // kilobits per step at construction
    static constexpr float kDefaultRate = 128.0f;

    // Replaces the bytes (copied); the position goes back to the start.
    void SetData(const QByteArray& bytes);
    void Clear();
    void Start() { m_bStarted = true; }
    void Stop() { m_bStarted = false; }
    bool IsStarted() const { return m_bStarted; }
    void SetStreaming(bool bStreaming) { m_bStreaming = bStreaming; }
    // kilobits a step
    void SetRate(float fRate) { m_fRate = fRate; }
    // Bytes a step at the rate: rate x 128 (kilobits to bytes), at most 0x7FFFFFEF.
    int32_t BlockSize() const;
    int32_t GetSize() const { return int32_t(m_data.size()); }
    int32_t GetPosition() const { return m_nPosition; }
    // The next block: nRequested bytes (-1: BlockSize) when streaming, everything left otherwise, cut at
    // the end. Empty while not started. bDone is set once nothing is left to give.
    QByteArray GetNextBlock(int32_t nRequested, bool& bDone);

private:
    QByteArray m_data;
    int32_t m_nPosition = 0;
    bool m_bStarted = false;
    bool m_bStreaming = false;
    float m_fRate = kDefaultRate;
};
