#pragma once

#include <memory>

#include <QString>

// Message box styles and answers, as model code asks for them.
enum : unsigned
{
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_TYPEMASK = 0x0F,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200
};

enum : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7
};

// How model code tells the user something. The program shows message boxes; headless runs and tests
// log the text and answer with the default button.
class IMessageService
{
public:
    virtual ~IMessageService() = default;
    virtual int ShowMessage(const QString& strText, unsigned nType, unsigned nHelpId) = 0;
    // A message box with a title of its own instead of the program's name.
    virtual int ShowTitledMessage(const QString& strText, const QString& /*strTitle*/, unsigned nType)
    {
        return ShowMessage(strText, nType, 0);
    }
};

// Installs the service (null restores the logging one); answers the previous service, null when that
// was the logging one, so installing the answer again restores it.
IMessageService* SetMessageService(IMessageService* pService);
IMessageService* GetMessageService();

int BzMessageBox(const QString& strText, unsigned nType = MB_OK, unsigned nHelpId = 0);
int BzMessageBox(unsigned nStringId, unsigned nType = MB_OK, unsigned nHelpId = 0);
int BzTitledMessageBox(const QString& strText, const QString& strTitle, unsigned nType = MB_OK);

// The answer of a message box that nobody can see: its default button.
int DefaultMessageAnswer(unsigned nType);
