#pragma once

#include <vector>

class CBrivoDoc;

// Mix-in of every window that follows the open movie documents: each live object of such a class
// stands on one global list from construction to destruction (newest first), and the notifiers
// below walk it.
class DocumentActivityObserver
{
public:
    DocumentActivityObserver();
    virtual ~DocumentActivityObserver();
    DocumentActivityObserver(const DocumentActivityObserver&) = delete;
    DocumentActivityObserver& operator=(const DocumentActivityObserver&) = delete;

    virtual void OnDocumentClose(CBrivoDoc*) { OnDocumentsChanged(); }
    virtual void OnDocumentsChanged() {}
    // The same documents stay open, but their names or saved state changed (Save As, Save All): what
    // shows them is refreshed as for a change of the open documents.
    virtual void OnDocumentNamesChanged() { OnDocumentsChanged(); }
    virtual void OnAuthorPanelChanged() {}
    virtual void OnPanelModeChanged() {}
    // The main frame's wizard mode started or ended.
    virtual void OnWizardModeChanged() {}
    virtual void OnBeforeUndoRedo(CBrivoDoc*) {}
    virtual void OnAfterUndoRedo(CBrivoDoc*) {}
    virtual void OnDocumentActivated(CBrivoDoc*) {}
    virtual void OnModifiedChanged(CBrivoDoc*, bool) {}
    // Observers that answer true are notified before and after all the others.
    virtual bool IsNotifiedFirst() const { return false; }

private:
    template <typename FnCall>
    friend void NotifyObservers(bool bCheckSuspension, FnCall&& fnCall);
    DocumentActivityObserver* m_pNext = nullptr;
};

void NotifyDocumentClose(CBrivoDoc* pDoc);
void NotifyDocumentsChanged();
void NotifyDocumentNamesChanged();
void NotifyAuthorPanelChanged();
void NotifyPanelModeChanged();
void NotifyWizardModeChanged();
void NotifyBeforeUndoRedo(CBrivoDoc* pDoc);
void NotifyAfterUndoRedo(CBrivoDoc* pDoc);
void NotifyDocumentActivated(CBrivoDoc* pDoc);
void NotifyModifiedChanged(CBrivoDoc* pDoc, bool bModified);

// The open documents, as the application lists them, with their modified state: what a suspension
// compares at its end. The application installs it; without one the list is empty.
struct SOpenDocument
{
    CBrivoDoc* pDoc;
    bool bModified;
    bool operator==(const SOpenDocument&) const = default;
};
using PFN_OPEN_DOCUMENTS = std::vector<SOpenDocument> (*)();
void SetOpenDocumentsProvider(PFN_OPEN_DOCUMENTS pfn);
// The application's own batch operations hold notifications back directly.
void SetDocumentActivitySuspended(bool bSuspended);
bool IsDocumentActivitySuspended();
// While the application defers activation, NotifyDocumentsChanged does nothing.
void SetDocumentActivationDeferred(bool bDeferred);

// Holds back the notifications while a batch of documents is opened or closed, and sends one
// OnDocumentsChanged at the end of the outermost scope when the open documents changed.
class DocumentActivitySuspender
{
public:
    DocumentActivitySuspender();
    ~DocumentActivitySuspender();
    DocumentActivitySuspender(const DocumentActivitySuspender&) = delete;
    DocumentActivitySuspender& operator=(const DocumentActivitySuspender&) = delete;

private:
    std::vector<SOpenDocument> m_aRecorded;
};
