#include "AppScriptObject.h"

#include <array>
#include <unordered_map>

#include <QDir>
#include <QFileInfo>

#include "app/BrivoDoc.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVNativeMethodTable.h"
#include "document/DocObj.h"
#include "foundation/CachedOptions.h"
#include "foundation/LastUsedFolders.h"
#include "foundation/MessageService.h"
#include "foundation/Numeric.h"
#include "foundation/ServiceSlot.h"
#include "model/ModelServices.h"

namespace
{
using Args = std::vector<CKVValue>;

IAppScriptHost s_defaultHost;
CServiceSlot<IAppScriptHost> s_host(&s_defaultHost);
std::array<bool, 6> s_abWizardButtons = {true, true, true, true, true, true};

CKVValue MovieObject(CBrivoDoc* pDoc)
{
    CDocObj* pMovie = pDoc ? pDoc->GetDocObj() : nullptr;
    return pMovie ? CKVValue(pMovie->GetScriptObject()) : CKVValue();
}

CBrivoDoc* FindOpenByPath(const QString& strPath)
{
    for (CBrivoDoc* pDoc : AppScriptHost().GetOpenDocuments())
    {
        // Paths compare exactly: another letter case names another file here.
        if (!strPath.isEmpty() && pDoc->GetPathName() == strPath)
        {
            return pDoc;
        }
    }
    return nullptr;
}

QString ArgText(const Args& a, size_t i)
{
    return i < a.size() ? a[i].ToString() : QString();
}

// ---- Movies ----

CKVValue OpenPaths(const Args& a)
{
    if (a.empty())
    {
        AppScriptHost().RunFileOpen();
        return MovieObject(AppScriptHost().GetActiveDocument());
    }
    CBrivoDoc* pLast = nullptr;
    auto open = [&](const QString& strPath)
    {
        if (CBrivoDoc* pDoc = AppScriptHost().OpenOrActivate(strPath))
        {
            pLast = pDoc;
        }
    };
    for (const CKVValue& arg : a)
    {
        if (arg.IsArray())
        {
            auto* pArray = static_cast<CKVArray*>(arg.GetObjectPointer());
            for (int i = 0; i < pArray->GetLength(); ++i)
            {
                open(pArray->GetElement(i).ToString());
            }
        }
        else
        {
            open(arg.ToString());
        }
    }
    return MovieObject(pLast);
}

CKVValue MethodOpen(CKVScope*, Args& a)
{
    return OpenPaths(a);
}

CKVValue MethodMovie(CKVScope*, Args& a)
{
    return a.size() == 1 ? OpenPaths(a) : CKVValue();
}

CKVValue MethodIsOpen(CKVScope*, Args& a)
{
    return CKVValue(!a.empty() && FindOpenByPath(a[0].ToString()) != nullptr);
}

CKVValue MethodClose(CKVScope*, Args& a)
{
    if (CBrivoDoc* pDoc = a.empty() ? nullptr : FindOpenByPath(a[0].ToString()))
    {
        AppScriptHost().CloseDocument(pDoc);
    }
    return CKVValue();
}

// Queuing files for upload needs the FTP plug-in's queue, which this program does not have: the
// methods answer false so that a script can tell.
CKVValue MethodEnqueueForFtp(CKVScope*, Args&)
{
    return CKVValue(false);
}

CKVValue MethodShowFtpDialog(CKVScope*, Args&)
{
    return CKVValue(AppScriptHost().LaunchFtpDialog());
}

CKVValue MethodEnableButton(CKVScope*, Args& a)
{
    const int nIndex = a.empty() ? 0 : a[0].ToInteger();
    const bool bEnabled = a.size() < 2 || a[1].ToBoolean();
    if (nIndex >= 0 && nIndex < static_cast<int>(s_abWizardButtons.size()))
    {
        s_abWizardButtons[static_cast<size_t>(nIndex)] = bEnabled;
    }
    return CKVValue();
}

// ---- Progress and messages ----

// startProgress(title, show): with show, the window appears at the first report; without, only once
// the work turns out to be long.
CKVValue MethodStartProgress(CKVScope*, Args& a)
{
    IProgressWindow& progress = AppScriptHost().GetProgressWindow();
    if (a.size() >= 2 && a[1].ToBoolean())
    {
        progress.OpenShown(ArgText(a, 0));
    }
    else
    {
        progress.Open(ArgText(a, 0));
    }
    return CKVValue();
}

CKVValue MethodSetProgress(CKVScope*, Args& a)
{
    IProgressWindow& progress = AppScriptHost().GetProgressWindow();
    const double dValue = a.empty() ? 0.0 : a[0].ToNumber();
    double dMaximum = a.size() < 2 ? 100.0 : a[1].ToNumber();
    if (IsWithinTolerance(dMaximum, 1e-10))
    {
        dMaximum = 100.0;
    }
    if (!progress.IsOpen())
    {
        progress.Open(QString());
    }
    return CKVValue(progress.Update(ArgText(a, 2), dValue / dMaximum));
}

CKVValue MethodEndProgress(CKVScope*, Args&)
{
    AppScriptHost().GetProgressWindow().Close();
    return CKVValue();
}

CKVValue MethodMessageBox(CKVScope*, Args& a)
{
    static const std::pair<const char*, unsigned> kButtons[] = {
        {"ABORTRETRYIGNORE", MB_ABORTRETRYIGNORE}, {"OK", MB_OK},       {"OKCANCEL", MB_OKCANCEL},
        {"RETRYCANCEL", MB_RETRYCANCEL},           {"YESNO", MB_YESNO}, {"YESNOCANCEL", MB_YESNOCANCEL},
    };
    const QString strButtons = ArgText(a, 1);
    unsigned nType = MB_OK;
    for (const auto& [pszWord, nButtons] : kButtons)
    {
        if (strButtons.compare(QLatin1String(pszWord), Qt::CaseInsensitive) == 0)
        {
            nType = nButtons;
        }
    }
    switch (BzMessageBox(ArgText(a, 0), nType))
    {
    case IDCANCEL:
        return CKVValue(u"CANCEL");
    case IDABORT:
        return CKVValue(u"ABORT");
    case IDRETRY:
        return CKVValue(u"RETRY");
    case IDIGNORE:
        return CKVValue(u"IGNORE");
    case IDYES:
        return CKVValue(u"YES");
    case IDNO:
        return CKVValue(u"NO");
    default:
        return CKVValue(u"OK");
    }
}

const SKVNativeMethod kAppMethods[] = {
    {u"open", MethodOpen},
    {u"movie", MethodMovie},
    {u"isOpen", MethodIsOpen},
    {u"close", MethodClose},
    {u"enqueueFileForFTP", MethodEnqueueForFtp},
    {u"enqueueASCIIFileForFTP", MethodEnqueueForFtp},
    {u"enqueueFileForFTPRecursive", MethodEnqueueForFtp},
    {u"enqueueASCIIFileForFTPRecursive", MethodEnqueueForFtp},
    {u"showFTPDialog", MethodShowFtpDialog},
    {u"enableButton", MethodEnableButton},
    {u"startProgress", MethodStartProgress},
    {u"setProgress", MethodSetProgress},
    {u"endProgress", MethodEndProgress},
    {u"messageBox", MethodMessageBox},
};

bool FindAppMethod(const QString& strName, CKVValue& value)
{
    static CKVNativeMethodTable s_table(kAppMethods);
    return s_table.Find(strName, value);
}

// ---- The working folder ----

constexpr int kCustomFolder = 3;

const std::pair<int, const char*> kFolderModes[] = {
    {0, "BZM"}, {1, "SWF"}, {2, "PUBLISH"}, {4, "EXE"}, {5, "FLV"}, {6, "AVI"}, {7, "GIF"}, {8, "PNG"},
};

int WorkingFolderKind()
{
    return GetOption(OPT_TMP_MODE);
}

QString WorkingFolderModeText(int nKind)
{
    for (const auto& [n, pszWord] : kFolderModes)
    {
        if (n == nKind)
        {
            return QString::fromLatin1(pszWord);
        }
    }
    return QStringLiteral("CUSTOM");
}

int WorkingFolderKindOf(const QString& strMode)
{
    for (const auto& [n, pszWord] : kFolderModes)
    {
        if (strMode.compare(QLatin1String(pszWord), Qt::CaseInsensitive) == 0)
        {
            return n;
        }
    }
    return kCustomFolder;
}

// The remembered folder of the working-folder kind (the custom folder for kind 3), with its trailing
// separator; a folder that no longer exists counts as none.
QString WorkingFolder()
{
    const QString strFolder = GetLastUsedFolder(WorkingFolderKind(), false);
    return (!strFolder.isEmpty() && QFileInfo(strFolder).isDir()) ? strFolder : QString();
}

// ---- Properties ----

enum eAppProperty
{
    apActiveMovie,
    apMovies,
    apNamedMovies,
    apWizardPanelVisible,
    apAllowManualEditing,
    apWorkingFolder,
    apWorkingFolderMode,
};

bool FindAppProperty(const QString& strName, eAppProperty& nProperty)
{
    static const std::unordered_map<QString, eAppProperty> kProperties = {
        {QStringLiteral("activeDoc"), apActiveMovie},
        {QStringLiteral("activeMovie"), apActiveMovie},
        {QStringLiteral("elements"), apMovies},
        {QStringLiteral("children"), apMovies},
        {QStringLiteral("movies"), apMovies},
        {QStringLiteral("namedChildren"), apNamedMovies},
        {QStringLiteral("namedMovie"), apNamedMovies},
        {QStringLiteral("wizardPanelVisible"), apWizardPanelVisible},
        {QStringLiteral("allowManualEditing"), apAllowManualEditing},
        {QStringLiteral("workingFolder"), apWorkingFolder},
        {QStringLiteral("workingFolderMode"), apWorkingFolderMode},
    };
    const auto it = kProperties.find(strName);
    if (it == kProperties.end())
    {
        return false;
    }
    nProperty = it->second;
    return true;
}
} // namespace

IAppScriptHost* SetAppScriptHost(IAppScriptHost* pHost)
{
    return s_host.Install(pHost);
}

IAppScriptHost& AppScriptHost()
{
    return *s_host;
}

bool IsWizardButtonEnabled(int nIndex)
{
    return nIndex >= 0 && nIndex < static_cast<int>(s_abWizardButtons.size()) &&
           s_abWizardButtons[static_cast<size_t>(nIndex)];
}

CKVBrivoAppObject::CKVBrivoAppObject(CKVGlobal* pGlobal)
    : CKVObjectBase(pGlobal)
{
}

bool CKVBrivoAppObject::GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly)
{
    eAppProperty nProperty;
    if (!FindAppProperty(strName, nProperty))
    {
        return FindAppMethod(strName, value) || CKVObjectBase::GetProperty(strName, value, bOwnOnly);
    }
    IAppScriptHost& host = AppScriptHost();
    switch (nProperty)
    {
    case apActiveMovie:
        value = MovieObject(host.GetActiveDocument());
        if (value.IsUndefined())
        {
            value = CKVValue(KVObjectHandle());
        }
        break;
    case apMovies:
    {
        KVObjectHandle array = MakeKVArray();
        for (CBrivoDoc* pDoc : host.GetOpenDocuments())
        {
            if (pDoc->GetDocObj())
            {
                static_cast<CKVArray*>(array.Get())->Append(MovieObject(pDoc));
            }
        }
        value = CKVValue(array);
        break;
    }
    case apNamedMovies:
    {
        KVObjectHandle named = MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance()));
        for (CBrivoDoc* pDoc : host.GetOpenDocuments())
        {
            if (!pDoc->GetTitle().isEmpty() && pDoc->GetDocObj())
            {
                named.Get()->SetProperty(pDoc->GetTitle(), MovieObject(pDoc), false);
            }
        }
        value = CKVValue(named);
        break;
    }
    case apWizardPanelVisible:
        if (host.HasMainFrame())
        {
            value = CKVValue(host.IsWizardPanelVisible());
        }
        break;
    case apAllowManualEditing:
        value = CKVValue(!host.IsEditingLocked());
        break;
    case apWorkingFolder:
        value = CKVValue(WorkingFolder());
        break;
    case apWorkingFolderMode:
        value = CKVValue(WorkingFolderModeText(WorkingFolderKind()));
        break;
    }
    return true;
}

bool CKVBrivoAppObject::SetProperty(const QString& strName, const CKVValue& value, bool bOnlyIfPresent)
{
    CKVValue current;
    if (GetProperty(strName, current, false) && current.LooseEquals(value))
    {
        return true;
    }
    eAppProperty nProperty;
    if (!FindAppProperty(strName, nProperty))
    {
        return CKVObjectBase::SetProperty(strName, value, bOnlyIfPresent);
    }
    IAppScriptHost& host = AppScriptHost();
    switch (nProperty)
    {
    case apWizardPanelVisible:
        if (host.HasMainFrame() && (value.ToBoolean() || host.IsWizardPanelVisible()))
        {
            host.ShowWizardPanel(value.ToBoolean());
        }
        break;
    case apAllowManualEditing:
        if (host.HasMainFrame())
        {
            host.SetEditingLocked(!value.ToBoolean());
        }
        break;
    case apWorkingFolder:
        SetStringOption(OPT_TMP_FOLDER, value.ToString());
        break;
    case apWorkingFolderMode:
        SetOption(OPT_TMP_MODE, WorkingFolderKindOf(value.ToString()));
        break;
    default:
        break; // read-only
    }
    return true;
}

KVObjectHandle GetAppScriptObjectHandle()
{
    static KVObjectHandle s_object;
    if (!s_object.Get())
    {
        s_object = MakeKVObject(new CKVBrivoAppObject(CKVGlobal::GetInstance()));
    }
    return s_object;
}
