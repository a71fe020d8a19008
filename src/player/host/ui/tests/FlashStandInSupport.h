#pragma once
// The Flash player stand-in's tests run under a virtual X server (scripts/xvfb-test.sh): they play movies
// through Ruffle in a real web view, on the page's step clock, so each frame is one step whatever the
// machine's speed. They skip where Qt WebEngine is not built or Ruffle's files are missing.

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "player/host/DownloadSimulation.h"
#include "player/host/FlashPlayerFiles.h"
#include "player/host/ui/ShockwaveFlash.h"
#include "stage/ui/StagePlayerFlash.h"

namespace flashtest
{
// A download simulation of a chosen speed, that records what the player reports.
struct SFakeDownload : IDownloadSimulation
{
    SFakeDownload() { pPrevious = SetDownloadSimulation(this); }
    ~SFakeDownload() override { SetDownloadSimulation(pPrevious); }
    SFakeDownload(const SFakeDownload&) = delete;
    SFakeDownload& operator=(const SFakeDownload&) = delete;
    double GetDownloadSpeed() override { return dKbps; }
    bool IsDownloadRunning() override { return !bPaused; }
    void SetDownloadProgress(float f) override { fProgress = f; }
    void BeginDownload() override { ++nBegun; }
    void EndDownload() override { ++nEnded; }

    IDownloadSimulation* pPrevious = nullptr;
    double dKbps = kNoSpeedLimit;
    bool bPaused = false;
    float fProgress = 0;
    int nBegun = 0;
    int nEnded = 0;
};

// Each test turns the stand-in on (the shared test main turns it off for the other window tests) and plays
// on step clocks; the page's clock and the download move only when the test moves them.
class FlashStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        flashfiles::SetStandInAllowed(true);
        CStageFlashPlayer::UseStepClocks(true);
        QString strWhy;
        if (CShockwaveFlash::Availability(&strWhy) != CShockwaveFlash::FLASH_AVAILABLE)
        {
            GTEST_SKIP() << "the Flash player stand-in cannot play here: " << strWhy.toStdString();
        }
    }
    void TearDown() override
    {
        CStageFlashPlayer::UseStepClocks(false);
        flashfiles::SetStandInAllowed(false);
    }
};

inline bool WriteFile(const QString& strPath, const QByteArray& data)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
} // namespace flashtest
