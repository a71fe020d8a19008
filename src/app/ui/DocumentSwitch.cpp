// The open-movie list of the application and the switching between movies: activation with its
// most-recently-used stamps, and Ctrl+Tab walking the movies in the order of their last use.
#include "app/ui/DocumentSwitch.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>

#include "app/BrivoDoc.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoDocTemplate.h"
#include "app/ui/BrivoFrame.h"
#include "document/DocumentActivityObserver.h"
#include "foundation/LastUsedFolders.h"

namespace
{
// The focused window when it lies inside a docked or floating panel (the stage's focus is not kept).
QWidget* FocusInPanel()
{
    QWidget* pFocus = QApplication::focusWidget();
    for (QWidget* p = pFocus; p; p = p->parentWidget())
    {
        if (qobject_cast<QDockWidget*>(p))
        {
            return pFocus;
        }
    }
    return nullptr;
}

void RestoreFocus(QWidget* pWidget)
{
    if (pWidget && pWidget->isVisible())
    {
        pWidget->setFocus();
    }
}

class CDocumentSwitchKeys : public QObject
{
public:
    explicit CDocumentSwitchKeys(CBrivoApp* pApp)
        : QObject(pApp)
        , m_pApp(pApp)
    {
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        return m_pApp->PreTranslateDocumentSwitch(pWatched, pEvent);
    }

private:
    CBrivoApp* m_pApp;
};
} // namespace

void InstallDocumentSwitchKeys(CBrivoApp* pApp)
{
    if (QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(new CDocumentSwitchKeys(pApp));
    }
}

std::vector<CBrivoDoc*> CBrivoApp::GetOpenDocuments(int nOrder, bool bIncludeHidden) const
{
    std::vector<CBrivoDoc*> aDocs;
    for (int i = 0; i < m_template.GetDocumentCount(); ++i)
    {
        CBrivoDoc* pDoc = m_template.GetDocument(i);
        if (bIncludeHidden || !pDoc->IsHidden())
        {
            aDocs.push_back(pDoc);
        }
    }
    // Stable: equal keys keep the list's order.
    switch (nOrder)
    {
    case DOC_ORDER_CREATION:
        std::stable_sort(aDocs.begin(), aDocs.end(),
                         [](const CBrivoDoc* a, const CBrivoDoc* b)
                         { return a->GetCreationTime() < b->GetCreationTime(); });
        break;
    case DOC_ORDER_ACTIVATION:
        std::stable_sort(aDocs.begin(), aDocs.end(),
                         [](const CBrivoDoc* a, const CBrivoDoc* b)
                         { return a->GetActivationTime() > b->GetActivationTime(); });
        break;
    case DOC_ORDER_TITLE:
        std::stable_sort(aDocs.begin(), aDocs.end(),
                         [](const CBrivoDoc* a, const CBrivoDoc* b)
                         { return a->GetTitle().compare(b->GetTitle(), Qt::CaseInsensitive) < 0; });
        break;
    default:
        break;
    }
    return aDocs;
}

void CBrivoApp::SetBatchOpen(bool bOn)
{
    m_bBatchOpen = bOn;
    SetDocumentActivationDeferred(bOn);
    if (bOn)
    {
        return;
    }
    CBrivoDoc* pPending = std::exchange(m_pPendingActivation, nullptr);
    const std::vector<CBrivoDoc*> aOpen = GetOpenDocuments(DOC_ORDER_OPENED, true);
    CBrivoFrame* pFrame = GetMainFrame();
    if (!pPending || !pFrame || std::find(aOpen.begin(), aOpen.end(), pPending) == aOpen.end())
    {
        return;
    }
    NotifyDocumentsChanged();
    pFrame->ActivateDocument(pPending, true);
    pFrame->OnDocumentOpened(pPending);
}

bool CBrivoApp::ActivateDocument(CBrivoDoc* pDoc, bool bStamp)
{
    CBrivoFrame* pFrame = GetMainFrame();
    if (!pFrame || !pDoc || !pFrame->GetActiveBrivoDoc())
    {
        return false;
    }
    const bool bStampBefore = m_bStampActivation;
    m_bStampActivation = bStamp;
    if (pDoc != pFrame->GetActiveBrivoDoc())
    {
        // Watched: the control may go with the switch (the Effect panel builds the pages of the other
        // movie's effect afresh).
        const QPointer<QWidget> pFocus = FocusInPanel();
        pFrame->ActivateDocument(pDoc, true);
        RestoreFocus(pFocus);
    }
    else
    {
        OnDocumentActivated(pDoc, true);
    }
    m_bStampActivation = bStampBefore;
    return true;
}

void CBrivoApp::OnDocumentActivated(CBrivoDoc* pDoc, bool bSetFolder)
{
    if (!pDoc)
    {
        return;
    }
    pDoc->SetFirstShown();
    if (m_bStampActivation && !m_bSwitchingDocuments)
    {
        pDoc->StampActivation();
    }
    if (bSetFolder && !pDoc->GetPathName().isEmpty())
    {
        QDir::setCurrent(QFileInfo(pDoc->GetPathName()).absolutePath());
        SetLastUsedFolder(FILE_KIND_MOVIE, pDoc->GetPathName());
    }
}

CBrivoDoc* CBrivoApp::FindOpenDocumentByPath(const QString& strPath) const
{
    if (strPath.isEmpty())
    {
        return nullptr;
    }
    const QString strFull = BrivoDocTemplate::NormalisePath(strPath);
    for (CBrivoDoc* pDoc : GetOpenDocuments(DOC_ORDER_OPENED, true))
    {
        if (pDoc->GetPathName() == strFull)
        {
            return pDoc;
        }
    }
    return nullptr;
}

CBrivoDoc* CBrivoApp::FindOpenDocument(const QString& strPathIn) const
{
    const QString strPath = BrivoDocTemplate::NormalisePath(strPathIn);
    if (strPath.isEmpty())
    {
        return nullptr;
    }
    CBrivoDoc* pOpen = m_template.FindOpenDocument(strPath);
    // A movie's name without its extension names it too.
    if (!pOpen && QFileInfo(strPath).suffix().compare(QLatin1String("bzm"), Qt::CaseInsensitive) != 0)
    {
        pOpen = m_template.FindOpenDocument(strPath + QStringLiteral(".bzm"));
    }
    return pOpen;
}

CBrivoDoc* CBrivoApp::OpenOrActivate(const QString& strPath)
{
    if (CBrivoDoc* pOpen = FindOpenDocument(strPath))
    {
        return pOpen;
    }
    CBrivoFrame* pFrame = GetMainFrame();
    CBrivoDoc* pActive = pFrame ? pFrame->GetActiveBrivoDoc() : nullptr;
    CBrivoDoc* pDoc = OpenDocumentFile(strPath);
    if (pActive && pFrame && pFrame->GetActiveBrivoDoc() != pActive)
    {
        ActivateDocument(pActive, false); // the movie opens in the background
    }
    return pDoc;
}

bool CBrivoApp::PreTranslateDocumentSwitch(QObject* pTarget, QEvent* pEvent)
{
    if ((pEvent->type() != QEvent::KeyPress && pEvent->type() != QEvent::KeyRelease) ||
        !pTarget->isWidgetType())
    {
        return false;
    }
    auto* pKey = static_cast<QKeyEvent*>(pEvent);
    const Qt::KeyboardModifiers mods = pKey->modifiers();
    const bool bTab = pKey->key() == Qt::Key_Tab || pKey->key() == Qt::Key_Backtab;
    const bool bCtrlTab = bTab && (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
    if (pEvent->type() == QEvent::KeyPress && bCtrlTab)
    {
        // Inside a dialog Ctrl+Tab belongs to the dialog: a modal one, and a modeless one such as the
        // toolbar customisation sheet, whose pages it turns.
        if (QApplication::activeModalWidget() ||
            qobject_cast<QDialog*>(static_cast<QWidget*>(pTarget)->window()))
        {
            return false;
        }
        if (!m_bSwitchingDocuments)
        {
            m_pFocusBeforeSwitch = FocusInPanel();
        }
        CBrivoFrame* pFrame = GetMainFrame();
        CBrivoDoc* pActive = pFrame ? pFrame->GetActiveBrivoDoc() : nullptr;
        const std::vector<CBrivoDoc*> aDocs = GetOpenDocuments(DOC_ORDER_ACTIVATION);
        if (!pActive || aDocs.size() < 2)
        {
            return false;
        }
        const auto it = std::find(aDocs.begin(), aDocs.end(), pActive);
        const bool bBack = (mods & Qt::ShiftModifier) || pKey->key() == Qt::Key_Backtab;
        size_t nNext = 0;
        if (bBack)
        {
            nNext = (it == aDocs.end() || it == aDocs.begin()) ? aDocs.size() - 1
                                                               : size_t(it - aDocs.begin()) - 1;
        }
        else
        {
            nNext = (it == aDocs.end() || it + 1 == aDocs.end()) ? 0 : size_t(it - aDocs.begin()) + 1;
        }
        m_bSwitchingDocuments = true;
        ActivateDocument(aDocs[nNext], false);
        return true;
    }
    if (pEvent->type() == QEvent::KeyRelease && pKey->key() == Qt::Key_Control && m_bSwitchingDocuments)
    {
        // Releasing Ctrl makes the chosen movie the most recently used one.
        m_bSwitchingDocuments = false;
        if (CBrivoFrame* pFrame = GetMainFrame(); pFrame && pFrame->GetActiveBrivoDoc())
        {
            pFrame->GetActiveBrivoDoc()->StampActivation();
        }
        RestoreFocus(m_pFocusBeforeSwitch);
        m_pFocusBeforeSwitch.clear();
        return true;
    }
    if (pEvent->type() == QEvent::KeyRelease && bCtrlTab && m_bSwitchingDocuments)
    {
        RestoreFocus(m_pFocusBeforeSwitch);
        return true;
    }
    return false;
}
