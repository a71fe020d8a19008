#include "app/ui/FtpPlugin.h"

#include <dlfcn.h>

#include "app/ui/StringIds.h"
#include "foundation/MessageService.h"

namespace
{
// The entry points a plug-in must export, all of them.
constexpr const char* kEntryPoints[] = {"FTP_AddFileToUpload", "FTP_LaunchConnectionDialog",
                                        "FTP_StillUploading", "FTP_StopUpload", "FTP_AddSubDirFilesToUpload"};
// The product number the connection dialog is told.
constexpr int kProductNumber = 27;

using LaunchFn = int (*)(int, int);
using QueryFn = int (*)();
} // namespace

CFtpPlugin& CFtpPlugin::Get()
{
    static CFtpPlugin s_plugin;
    if (!s_plugin.m_bTried)
    {
        s_plugin.m_bTried = true;
        s_plugin.Load(DefaultLibraryName());
    }
    return s_plugin;
}

CFtpPlugin::~CFtpPlugin()
{
    Unload();
}

bool CFtpPlugin::Load(const QString& strLibrary)
{
    Unload();
    m_bTried = true;
    void* pLibrary = dlopen(strLibrary.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!pLibrary)
    {
        return false;
    }
    for (const char* pszName : kEntryPoints)
    {
        if (!dlsym(pLibrary, pszName))
        {
            dlclose(pLibrary); // all five or none
            return false;
        }
    }
    m_pLibrary = pLibrary;
    return true;
}

void CFtpPlugin::Unload()
{
    if (m_pLibrary)
    {
        dlclose(m_pLibrary);
        m_pLibrary = nullptr;
    }
}

void* CFtpPlugin::Find(const char* pszName) const
{
    return m_pLibrary ? dlsym(m_pLibrary, pszName) : nullptr;
}

bool CFtpPlugin::LaunchConnectionDialog(int nValue)
{
    auto pfn = reinterpret_cast<LaunchFn>(Find("FTP_LaunchConnectionDialog"));
    if (!pfn)
    {
        return false;
    }
    pfn(nValue, kProductNumber);
    return true;
}

int CFtpPlugin::IsUploading()
{
    auto pfn = reinterpret_cast<QueryFn>(Find("FTP_StillUploading"));
    return pfn ? pfn() : 0;
}

bool CFtpPlugin::StopUpload()
{
    auto pfn = reinterpret_cast<QueryFn>(Find("FTP_StopUpload"));
    return pfn && pfn() == 0;
}

void RunFtpCommand()
{
    CFtpPlugin& plugin = CFtpPlugin::Get();
    if (!plugin.IsBound())
    {
        BzMessageBox(IDS_FTP_NOT_INSTALLED, MB_OK | MB_ICONINFORMATION);
        return;
    }
    plugin.LaunchConnectionDialog(0);
}
