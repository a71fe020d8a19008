#include "foundation/WindowsVersion.h"

#include <QSysInfo>

namespace
{
uint32_t ArchitectureCode(const QString& strArchitecture)
{
    if (strArchitecture == QLatin1String("x86_64"))
    {
        return 9;
    }
    if (strArchitecture == QLatin1String("i386"))
    {
        return 0;
    }
    if (strArchitecture == QLatin1String("arm64"))
    {
        return 12;
    }
    if (strArchitecture.startsWith(QLatin1String("arm")))
    {
        return 5;
    }
    return 0xFFFF;
}
} // namespace

bool GetWindowsVersionInfo(WindowsVersionInfo& info)
{
    info = WindowsVersionInfo();
    info.m_nPlatform = WindowsVersionInfo::PLATFORM_NT;
    info.m_nMajor = info.m_nReportedMajor = 10;
    info.m_nMinor = info.m_nReportedMinor = 0;
    info.m_nProductType = WindowsVersionInfo::PRODUCT_WORKSTATION;
    info.m_strServicePack = QSysInfo::kernelVersion().left(127);
    info.m_nProcessorArchitecture = ArchitectureCode(QSysInfo::currentCpuArchitecture());
    return true;
}

bool IsWindowsNT4(const WindowsVersionInfo& info)
{
    return info.m_nPlatform == WindowsVersionInfo::PLATFORM_NT && info.m_nMajor == 4;
}

bool IsWindows2000(const WindowsVersionInfo& info)
{
    return info.m_nPlatform == WindowsVersionInfo::PLATFORM_NT && info.m_nMajor == 5 && info.m_nMinor == 0;
}

bool IsWindowsXPOrLater(const WindowsVersionInfo& info)
{
    return info.m_nPlatform == WindowsVersionInfo::PLATFORM_NT &&
           (info.m_nMajor > 5 || (info.m_nMajor == 5 && info.m_nMinor > 0));
}

bool IsWindowsVista(const WindowsVersionInfo& info)
{
    return IsWindows6Workstation(info) && info.m_nMinor == 0;
}

bool IsWindows6Workstation(const WindowsVersionInfo& info)
{
    return info.m_nPlatform == WindowsVersionInfo::PLATFORM_NT &&
           info.m_nProductType == WindowsVersionInfo::PRODUCT_WORKSTATION && info.m_nMajor == 6;
}

bool IsWindows3x(const WindowsVersionInfo& info)
{
    return info.m_nPlatform == WindowsVersionInfo::PLATFORM_WIN32S;
}

bool IsWindowsNT4OrEarlier(const WindowsVersionInfo& info)
{
    return info.m_nPlatform == WindowsVersionInfo::PLATFORM_NT && info.m_nMajor <= 4;
}
