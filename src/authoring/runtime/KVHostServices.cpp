#include "KVHostServices.h"

#include "foundation/ServiceSlot.h"

namespace
{
QString& PendingTrace()
{
    static QString s_strPending;
    return s_strPending;
}

class CFallbackHostServices : public IKVHostServices
{
public:
    void DebugTrace(const QString& strLine) override { PendingTrace() += strLine + u'\n'; }
    KVObjectHandle GetAppScriptObject() override { return KVObjectHandle(); }
    void ShellOpen(const QString&, const QString&) override {}
    void ShellEdit(const QString&) override {}
    void ShellExplore(const QString&) override {}
    void OpenInPlayer(const QString&, int) override {}
    void OpenInBrowser(const QString&) override {}
    bool MakeThumbnail(const QString&, const QString&, int, int) override { return false; }
};

CFallbackHostServices s_fallback;
CServiceSlot<IKVHostServices> s_services(&s_fallback);
} // namespace

IKVHostServices* SetKVHostServices(IKVHostServices* pServices)
{
    return s_services.Install(pServices);
}

IKVHostServices& GetKVHostServices()
{
    return *s_services;
}

QString TakePendingKVTrace()
{
    QString str;
    str.swap(PendingTrace());
    return str;
}
