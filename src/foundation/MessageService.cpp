#include "MessageService.h"

#include <cstdio>

#include "ServiceSlot.h"
#include "StringTable.h"

namespace
{
// Writes each message to standard error and answers the default button.
class CLoggingMessageService : public IMessageService
{
public:
    int ShowMessage(const QString& strText, unsigned nType, unsigned) override
    {
        std::fprintf(stderr, "%s\n", strText.toLocal8Bit().constData());
        return DefaultMessageAnswer(nType);
    }
};

CLoggingMessageService s_logging;
CServiceSlot<IMessageService> s_service(&s_logging);
} // namespace

int DefaultMessageAnswer(unsigned nType)
{
    int buttons[3] = {IDOK, IDOK, IDOK};
    switch (nType & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        buttons[0] = IDOK;
        buttons[1] = IDCANCEL;
        break;
    case MB_ABORTRETRYIGNORE:
        buttons[0] = IDABORT;
        buttons[1] = IDRETRY;
        buttons[2] = IDIGNORE;
        break;
    case MB_YESNOCANCEL:
        buttons[0] = IDYES;
        buttons[1] = IDNO;
        buttons[2] = IDCANCEL;
        break;
    case MB_YESNO:
        buttons[0] = IDYES;
        buttons[1] = IDNO;
        break;
    case MB_RETRYCANCEL:
        buttons[0] = IDRETRY;
        buttons[1] = IDCANCEL;
        break;
    default:
        break;
    }
    int index = (nType & MB_DEFBUTTON3) ? 2 : (nType & MB_DEFBUTTON2) ? 1 : 0;
    return buttons[index];
}

IMessageService* SetMessageService(IMessageService* pService)
{
    return s_service.Install(pService);
}

IMessageService* GetMessageService()
{
    return s_service.Get();
}

int BzMessageBox(const QString& strText, unsigned nType, unsigned nHelpId)
{
    return s_service->ShowMessage(strText, nType, nHelpId);
}

int BzMessageBox(unsigned nStringId, unsigned nType, unsigned nHelpId)
{
    return BzMessageBox(LoadResString(nStringId), nType, nHelpId);
}

int BzTitledMessageBox(const QString& strText, const QString& strTitle, unsigned nType)
{
    return s_service->ShowTitledMessage(strText, strTitle, nType);
}
