#pragma once

#include <QString>

// The optional FTP upload plug-in, a shared library loaded at run time. It is used only when it
// exports all five entry points; no plug-in comes with the program, so the FTP commands say that none
// is installed.
class CFtpPlugin
{
public:
    // The library looked for through the system's library search.
    static QString DefaultLibraryName() { return QStringLiteral("libBrivoFTP.so"); }

    // The program's plug-in, bound on first use.
    static CFtpPlugin& Get();

    CFtpPlugin() = default;
    ~CFtpPlugin();
    CFtpPlugin(const CFtpPlugin&) = delete;
    CFtpPlugin& operator=(const CFtpPlugin&) = delete;

    // Loads a library and binds it when it has all five entry points; answers whether it is bound.
    bool Load(const QString& strLibrary);
    void Unload();
    bool IsBound() const { return m_pLibrary != nullptr; }

    // Each does nothing and answers false or 0 without a bound plug-in.
    bool LaunchConnectionDialog(int nValue);
    int IsUploading();
    bool StopUpload();

private:
    void* Find(const char* pszName) const;

    void* m_pLibrary = nullptr;
    bool m_bTried = false;
};

// The command of the main window's FTP item.
enum : int
{
    ID_FTP_UPLOAD = 33668
};

// The main window's FTP command: the plug-in's connection dialog, or the message that no plug-in is
// installed.
void RunFtpCommand();
