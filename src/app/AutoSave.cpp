#include "app/AutoSave.h"

#include <chrono>

#include <QFileInfo>

#include "app/BrivoDoc.h"
#include "foundation/CachedOptions.h"
#include "foundation/FileWrite.h"

namespace
{
constexpr int64_t kMsPerMinute = 60 * 1000;

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

CAutoSaver::CAutoSaver(DocumentsFn fnDocuments, ClockFn fnClock)
    : m_fnDocuments(std::move(fnDocuments))
{
    SetClock(std::move(fnClock));
}

void CAutoSaver::SetClock(ClockFn fnClock)
{
    m_fnClock = fnClock ? std::move(fnClock) : ClockFn(&SteadyMs);
}

bool CAutoSaver::CanSaveUnasked(CBrivoDoc& doc)
{
    const QString strPath = doc.GetPathName();
    return doc.IsModified() && !strPath.isEmpty() &&
           QFileInfo(strPath).suffix().compare(QLatin1String("bzk"), Qt::CaseInsensitive) != 0 &&
           GetWriteTarget(strPath) == TARGET_FILE;
}

std::vector<CBrivoDoc*> CAutoSaver::Check()
{
    const int64_t nInterval = int64_t(GetOption(OPT_AUTO_SAVE_MINUTES)) * kMsPerMinute;
    const int64_t nNow = m_fnClock();
    std::map<CBrivoDoc*, int64_t> changedSince;
    std::vector<CBrivoDoc*> aSaved;
    for (CBrivoDoc* pDoc : m_fnDocuments())
    {
        if (nInterval <= 0 || !CanSaveUnasked(*pDoc))
        {
            continue;
        }
        const auto it = m_changedSince.find(pDoc);
        const int64_t nSince = it == m_changedSince.end() ? nNow : it->second;
        // A save that fails is tried again after another interval, not on every look.
        if (nNow - nSince >= nInterval)
        {
            if (pDoc->SaveDocument(pDoc->GetPathName()))
            {
                aSaved.push_back(pDoc);
                continue;
            }
            changedSince[pDoc] = nNow;
            continue;
        }
        changedSince[pDoc] = nSince;
    }
    // Movies closed, saved or unchanged since the last look are forgotten.
    m_changedSince = std::move(changedSince);
    return aSaved;
}
