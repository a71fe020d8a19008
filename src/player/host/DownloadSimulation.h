#pragma once

#include <QString>

// The simulated download of the movie that plays on the stage, as the Debug panel sets it: the line
// speed the movie is handed over at, whether the user paused it, the progress shown, and whether the
// script trace is wanted in the output. The Debug panel installs itself; without it the neutral answers
// below hold (no speed limit, running, no script trace).
class IDownloadSimulation
{
public:
    // kilobits per second when no speed is chosen: the whole movie goes in the first step
    static constexpr double kNoSpeedLimit = 171798691840.0;

    virtual ~IDownloadSimulation() = default;
    virtual double GetDownloadSpeed() { return kNoSpeedLimit; }
    virtual bool IsDownloadRunning() { return true; }
    // fraction handed over x 1000
    virtual void SetDownloadProgress(float) {}
    virtual void BeginDownload() {}
    virtual void EndDownload() {}
    virtual bool IsScriptTraceOn() { return false; }
};

// The installed simulation (the neutral one when none is installed).
IDownloadSimulation& DownloadSimulation();
// Installs one (null: the neutral one) and returns the one installed before.
IDownloadSimulation* SetDownloadSimulation(IDownloadSimulation* pSimulation);

// The progress window's text while the movie is handed over at a speed in kilobits per second: kbit/s
// below 1024 (one decimal below 100, none from there), Mbit/s with two decimals from 1024.
QString SimulatedSpeedText(double dKbps);
