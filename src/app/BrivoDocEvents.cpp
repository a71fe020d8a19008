// The event scripts a movie runs when it becomes a document's, before the user saves it and before it
// is closed, and the check of its device-font texts when it opens.
#include <set>

#include "BrivoDoc.h"
#include "document/DocObj.h"
#include "document/MovieFolders.h"
#include "text/TextObj.h"

namespace
{
bool s_bLoadInProgress = false;
// The movies whose Before Save script runs now.
std::set<const CBrivoDoc*> s_savingNow;
} // namespace

CLoadInProgressScope::CLoadInProgressScope()
    : m_bWas(s_bLoadInProgress)
{
    s_bLoadInProgress = true;
}

CLoadInProgressScope::~CLoadInProgressScope()
{
    s_bLoadInProgress = m_bWas;
}

bool CBrivoDoc::IsLoadInProgress()
{
    return s_bLoadInProgress;
}

void CBrivoDoc::ResetAfterClose()
{
    if (!m_pDocObj)
    {
        return;
    }
    CTextObj::CheckDeviceFontTexts(m_pDocObj);
    if (IsLoadInProgress())
    {
        return;
    }
    m_pDocObj->RunAfterOpenEvent();
    // The parameter changes that the movie it replaced queued in it are applied once, now that it is
    // open; the movie without the queue differs from its file.
    if (m_pDocObj && ApplyQueuedParameterChanges(*m_pDocObj) > 0)
    {
        SetModifiedFlag(true);
    }
}

void CBrivoDoc::RunBeforeCloseEvent()
{
    if (!m_pDocObj)
    {
        return;
    }
    if (m_pDocObj->IsPlaying())
    {
        StopPlaying();
    }
    if (!IsLoadInProgress())
    {
        m_pDocObj->RunBeforeCloseEvent();
    }
}

void CBrivoDoc::RunBeforeSaveEvent()
{
    if (!m_pDocObj || IsLoadInProgress() || !s_savingNow.insert(this).second)
    {
        return;
    }
    m_pDocObj->RunBeforeSaveEvent();
    s_savingNow.erase(this);
}
