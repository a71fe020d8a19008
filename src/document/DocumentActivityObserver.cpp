#include "DocumentActivityObserver.h"

namespace
{
DocumentActivityObserver* s_pHead = nullptr;
bool s_bSuspended = false;
int s_nSuspendDepth = 0;
bool s_bActivationDeferred = false;
PFN_OPEN_DOCUMENTS s_pfnOpenDocuments = nullptr;

std::vector<SOpenDocument> OpenDocuments()
{
    return s_pfnOpenDocuments ? s_pfnOpenDocuments() : std::vector<SOpenDocument>();
}
} // namespace

DocumentActivityObserver::DocumentActivityObserver()
    : m_pNext(s_pHead)
{
    s_pHead = this;
}

DocumentActivityObserver::~DocumentActivityObserver()
{
    for (DocumentActivityObserver** pp = &s_pHead; *pp; pp = &(*pp)->m_pNext)
    {
        if (*pp == this)
        {
            *pp = m_pNext;
            break;
        }
    }
}

// Three passes: the observers that ask to be first, all others, then the first ones again. The next
// observer is read before one is called, so an observer may go during its own notification.
template <typename FnCall>
void NotifyObservers(bool bCheckSuspension, FnCall&& fnCall)
{
    for (int nPass = 1; nPass <= 3; ++nPass)
    {
        for (DocumentActivityObserver* p = s_pHead; p;)
        {
            if (bCheckSuspension && s_bSuspended)
            {
                return;
            }
            DocumentActivityObserver* pNext = p->m_pNext;
            if (p->IsNotifiedFirst() == (nPass != 2))
            {
                fnCall(p);
            }
            p = pNext;
        }
    }
}

void NotifyDocumentClose(CBrivoDoc* pDoc)
{
    NotifyObservers(false, [pDoc](DocumentActivityObserver* p) { p->OnDocumentClose(pDoc); });
}

void NotifyDocumentsChanged()
{
    if (s_bActivationDeferred)
    {
        return;
    }
    NotifyObservers(true, [](DocumentActivityObserver* p) { p->OnDocumentsChanged(); });
}

void NotifyDocumentNamesChanged()
{
    if (s_bActivationDeferred)
    {
        return;
    }
    NotifyObservers(true, [](DocumentActivityObserver* p) { p->OnDocumentNamesChanged(); });
}

void NotifyAuthorPanelChanged()
{
    NotifyObservers(true, [](DocumentActivityObserver* p) { p->OnAuthorPanelChanged(); });
}

void NotifyPanelModeChanged()
{
    NotifyObservers(false, [](DocumentActivityObserver* p) { p->OnPanelModeChanged(); });
}

void NotifyWizardModeChanged()
{
    NotifyObservers(false, [](DocumentActivityObserver* p) { p->OnWizardModeChanged(); });
}

void NotifyBeforeUndoRedo(CBrivoDoc* pDoc)
{
    NotifyObservers(false, [pDoc](DocumentActivityObserver* p) { p->OnBeforeUndoRedo(pDoc); });
}

void NotifyAfterUndoRedo(CBrivoDoc* pDoc)
{
    NotifyObservers(false, [pDoc](DocumentActivityObserver* p) { p->OnAfterUndoRedo(pDoc); });
}

void NotifyDocumentActivated(CBrivoDoc* pDoc)
{
    NotifyObservers(true, [pDoc](DocumentActivityObserver* p) { p->OnDocumentActivated(pDoc); });
}

void NotifyModifiedChanged(CBrivoDoc* pDoc, bool bModified)
{
    NotifyObservers(true, [pDoc, bModified](DocumentActivityObserver* p)
                    { p->OnModifiedChanged(pDoc, bModified); });
}

void SetOpenDocumentsProvider(PFN_OPEN_DOCUMENTS pfn)
{
    s_pfnOpenDocuments = pfn;
}

void SetDocumentActivitySuspended(bool bSuspended)
{
    s_bSuspended = bSuspended;
}

bool IsDocumentActivitySuspended()
{
    return s_bSuspended;
}

void SetDocumentActivationDeferred(bool bDeferred)
{
    s_bActivationDeferred = bDeferred;
}

DocumentActivitySuspender::DocumentActivitySuspender()
{
    ++s_nSuspendDepth;
    s_bSuspended = true;
    m_aRecorded = OpenDocuments();
}

DocumentActivitySuspender::~DocumentActivitySuspender()
{
    if (--s_nSuspendDepth > 0)
    {
        return;
    }
    s_bSuspended = false;
    if (OpenDocuments() != m_aRecorded)
    {
        NotifyDocumentsChanged();
    }
}
