#include "player/host/DownloadSimulation.h"

#include "foundation/StringTable.h"
#include "player/StringIds.h"

namespace
{
IDownloadSimulation* s_pInstalled = nullptr;
constexpr double kKilo = 1024.0;
constexpr double kOneDecimalBelow = 100.0;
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

QString SimulatedSpeedText(double dKbps)
{
    const bool bMega = dKbps >= kKilo;
    const int nDecimals = bMega ? 2 : (dKbps < kOneDecimalBelow ? 1 : 0);
    const QString strValue = QString::number(bMega ? dKbps / kKilo : dKbps, 'f', nDecimals);
    return FormatResString(IDS_FLASH_SIMULATED_SPEED,
                           {strValue, bMega ? QStringLiteral("M") : QStringLiteral("k")});
}
