#pragma once

#include <cstdint>

#include <QString>

// What the program knows of the operating system it runs on, in the shape of the Windows version
// record its callers ask about. Here the record describes a current NT-family workstation (version
// 10.0), so the predicates answer as they would on a present-day system: no legacy code paths, no
// workarounds for particular old releases.
struct WindowsVersionInfo
{
    enum Platform : uint32_t
    {
        PLATFORM_UNKNOWN = 0,
        PLATFORM_WIN32S = 1,
        PLATFORM_WIN9X = 2,
        PLATFORM_NT = 3,
        PLATFORM_CE = 4
    };
    enum ProductType : uint32_t
    {
        PRODUCT_WORKSTATION = 0,
        PRODUCT_SERVER = 1,
        PRODUCT_DOMAIN_CONTROLLER = 2
    };

    uint32_t m_nPlatform = PLATFORM_UNKNOWN;
    uint32_t m_nMajor = 0;
    uint32_t m_nMinor = 0;
    uint32_t m_nBuild = 0;
    uint32_t m_nProductType = PRODUCT_WORKSTATION;
    // The version an application sees; kept equal to the running one.
    uint32_t m_nReportedMajor = 0;
    uint32_t m_nReportedMinor = 0;
    uint32_t m_nReportedBuild = 0;
    QString m_strServicePack; // here: the kernel release, at most 127 characters
    uint32_t m_nServicePackMajor = 0;
    uint32_t m_nServicePackMinor = 0;
    uint32_t m_nSuiteFlags = 0;
    uint32_t m_nEditionFlags = 0;
    uint32_t m_nProcessorArchitecture = 0; // 0 x86, 5 ARM, 9 x64, 12 ARM64, 0xFFFF unknown
};

// Clears the record and fills it; true when the system could be queried.
bool GetWindowsVersionInfo(WindowsVersionInfo& info);

bool IsWindowsNT4(const WindowsVersionInfo& info);
bool IsWindows2000(const WindowsVersionInfo& info);
bool IsWindowsXPOrLater(const WindowsVersionInfo& info);
bool IsWindowsVista(const WindowsVersionInfo& info);
bool IsWindows6Workstation(const WindowsVersionInfo& info);
bool IsWindows3x(const WindowsVersionInfo& info);
bool IsWindowsNT4OrEarlier(const WindowsVersionInfo& info);
