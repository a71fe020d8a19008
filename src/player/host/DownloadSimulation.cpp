#include "player/host/DownloadSimulation.h"

namespace
{
IDownloadSimulation* s_pInstalled = nullptr;
} // namespace

IDownloadSimulation& DownloadSimulation()
{
    static IDownloadSimulation s_neutral;
    return s_pInstalled ? *s_pInstalled : s_neutral;
}

IDownloadSimulation* SetDownloadSimulation(IDownloadSimulation* pSimulation)
{
    IDownloadSimulation* pPrevious = s_pInstalled;
    s_pInstalled = pSimulation;
    return pPrevious;
}
