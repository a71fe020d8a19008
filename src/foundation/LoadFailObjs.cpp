#include "LoadFailObjs.h"

#include <algorithm>
#include <exception>

#include "Archive.h"
#include "Exceptions.h"
#include "MessageService.h"
#include "StringTable.h"
#include "foundation/StringIds.h"

namespace
{
bool s_bNewerFileShown = false;
bool s_bNewerPasteShown = false;
PFN_SERIAL_DOCUMENT s_pfnSerialDocument = nullptr;

std::vector<SFailedLoadHandler>& Handlers()
{
    static std::vector<SFailedLoadHandler> handlers;
    return handlers;
}

const SFailedLoadHandler* FindHandler(CObject* p)
{
    for (const auto& h : Handlers())
    {
        if (h.pfnClaims(p))
        {
            return &h;
        }
    }
    return nullptr;
}

QString& RunningBuildName()
{
    static QString s;
    return s;
}

QString& CurrentFileCreatorName()
{
    static QString s;
    return s;
}
} // namespace

std::vector<CObject*>& LoadingObjectStack()
{
    static std::vector<CObject*> stack;
    return stack;
}

bool IsStillBeingLoaded(const CObject* pObject)
{
    const auto& stack = LoadingObjectStack();
    return pObject && std::find(stack.begin(), stack.end(), pObject) != stack.end();
}

CLoadFailObjs::CLoadFailObjs(CArchive& ar, CObject* pObject)
{
    if (ar.IsStoring() || !pObject)
    {
        return;
    }
    auto& stack = LoadingObjectStack();
    if (stack.empty() || stack.back() != pObject)
    {
        stack.push_back(pObject);
        m_pPushed = pObject;
        m_nUncaughtAtStart = std::uncaught_exceptions();
    }
}

CLoadFailObjs::~CLoadFailObjs()
{
    if (!m_pPushed)
    {
        return;
    }
    auto& stack = LoadingObjectStack();
    if (std::uncaught_exceptions() > m_nUncaughtAtStart)
    {
        // Unwinding: the entry stays for DeleteFailedLoadObjects. An object of no family that the clean-up
        // frees (a value read into a local or a member) is cleared now instead: the clean-up would leave it
        // alone anyway, and a local is gone before the clean-up runs.
        if (m_pPushed && !FindHandler(m_pPushed))
        {
            auto it = std::find(stack.rbegin(), stack.rend(), m_pPushed);
            if (it != stack.rend())
            {
                *it = nullptr;
            }
        }
        return;
    }
    if (m_pPushed && !stack.empty() && (stack.back() == m_pPushed || stack.back() == nullptr))
    {
        stack.pop_back();
    }
    m_pPushed = nullptr;
}

void CLoadFailObjs::ForgetObject(CObject* pObject)
{
    if (!pObject)
    {
        return;
    }
    auto& stack = LoadingObjectStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    {
        if (*it == pObject)
        {
            *it = nullptr;
        }
    }
}

void DeleteFailedLoadObjects(int nFrom)
{
    auto& stack = LoadingObjectStack();
    nFrom = std::max(nFrom, 0);
    for (int i = static_cast<int>(stack.size()) - 1; i >= nFrom; --i)
    {
        if (static_cast<size_t>(i) >= stack.size())
        {
            continue; // a disposal shortened the stack
        }
        CObject* p = stack[static_cast<size_t>(i)];
        if (p)
        {
            if (const SFailedLoadHandler* h = FindHandler(p))
            {
                h->pfnDispose(p);
            }
        }
        if (static_cast<size_t>(i) < stack.size())
        {
            stack.erase(stack.begin() + i);
        }
    }
}

unsigned CheckSchemaVersion(CArchive& ar, uint8_t nStored, int nMaximum)
{
    if (static_cast<int>(nStored) <= nMaximum)
    {
        return nStored;
    }
    ISerialDocument* pDoc = GetSerialDocument(ar);
    if (pDoc && pDoc->IsPasteInProgress())
    {
        ShowNewerPasteWarning();
    }
    else if (pDoc && pDoc->AreVersionWarningsOn())
    {
        QString path = ar.GetFile() ? ar.GetFile()->GetFilePath() : QString();
        ShowNewerFileWarning(path, pDoc->GetCreatorBuildName());
    }
    throw CUserException();
}

void ShowNewerFileWarning(const QString& strFilePath, const QString& strCreatorBuildName)
{
    if (s_bNewerFileShown)
    {
        return;
    }
    s_bNewerFileShown = true;
    QString creator =
        IsBuildName(strCreatorBuildName) ? strCreatorBuildName : LoadResString(IDS_UNKNOWN_BUILD);
    QString text = FormatResString(IDS_NEWER_FILE, {strFilePath, creator, GetRunningBuildName()});
    BzMessageBox(text, MB_OK, 0);
}

void ShowNewerPasteWarning()
{
    if (s_bNewerPasteShown)
    {
        return;
    }
    s_bNewerPasteShown = true;
    BzMessageBox(LoadResString(IDS_NEWER_PASTE), MB_OK, 0);
}

void ResetNewerFileWarning()
{
    s_bNewerFileShown = false;
}

void ResetNewerPasteWarning()
{
    s_bNewerPasteShown = false;
}

QString BuildDatePart(const QString& strName)
{
    const qsizetype nOpen = strName.indexOf(u'(');
    const qsizetype nClose = nOpen > 0 ? strName.indexOf(u')', nOpen + 1) : -1;
    if (nOpen > 0 && nClose > nOpen)
    {
        return strName.mid(nOpen + 1, nClose - nOpen - 1);
    }
    return strName.mid(10, 10);
}

bool IsBuildName(const QString& strName)
{
    constexpr qsizetype kMaxLength = 64; // the longest names builds wrote are about 30 characters
    if (strName.size() > kMaxLength || !strName.startsWith(QLatin1String("Brivo")))
    {
        return false;
    }
    for (const QChar c : strName)
    {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
        {
            return false;
        }
    }
    const QString strDate = BuildDatePart(strName).trimmed();
    return !strDate.isEmpty() && strDate.front().isDigit() &&
           std::all_of(strDate.begin(), strDate.end(), [](QChar c) { return c.isDigit() || c == u'.'; });
}

const QString& GetRunningBuildName()
{
    return RunningBuildName();
}

void SetRunningBuildName(const QString& str)
{
    RunningBuildName() = str;
}

const QString& GetCurrentFileCreatorName()
{
    return CurrentFileCreatorName();
}

void SetCurrentFileCreatorName(const QString& str)
{
    CurrentFileCreatorName() = str;
}

void SetSerialDocumentResolver(PFN_SERIAL_DOCUMENT pfn)
{
    s_pfnSerialDocument = pfn;
}

ISerialDocument* GetSerialDocument(CArchive& ar)
{
    return s_pfnSerialDocument ? s_pfnSerialDocument(ar) : nullptr;
}

void RegisterFailedLoadHandler(const SFailedLoadHandler& handler)
{
    Handlers().push_back(handler);
}

bool IsLeftForFailedLoadCleanup(CObject* pObject)
{
    if (!FindHandler(pObject))
    {
        return false;
    }
    const auto& stack = LoadingObjectStack();
    return std::find(stack.begin(), stack.end(), pObject) != stack.end();
}

uint8_t ExchangeSchemaByte(CArchive& ar, uint8_t nCurrent)
{
    uint8_t nVersion = nCurrent;
    if (ar.IsStoring())
    {
        ar << nVersion;
    }
    else
    {
        ar >> nVersion;
    }
    CheckSchemaVersion(ar, nVersion, nCurrent);
    return nVersion;
}
