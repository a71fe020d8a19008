#pragma once

#include <vector>

#include "document/DocumentActivityObserver.h"
#include "ui/framework/frame/XStatusBar.h"

class CBrivoApp;
class CBrivoDoc;

// The status bar's strip of movie tabs: one tab per open movie that is shown (oldest first), its text
// the movie's title (marked "*" while modified), its tooltip the file. Clicking a tab makes that movie
// the active one; right-clicking opens the movie menu. It follows the movies as a document observer
// notified before all the others.
class DocumentSelectorTabCtrl : public CXDocumentTabs, public DocumentActivityObserver
{
    Q_OBJECT
public:
    DocumentSelectorTabCtrl(CXStatusBar* pOwner, CBrivoApp* pApp);

    // The tab text of a movie: its title without a ".bzm" ending (any letter case), "*" appended while
    // it is modified.
    static QString GetTabLabel(const CBrivoDoc* pDoc);
    // The movie of a tab; null for none.
    CBrivoDoc* GetTabDocument(int nIndex) const;
    int FindTab(const CBrivoDoc* pDoc) const;
    // The tab of the movie whose object the Author Component panel edits, while component authoring is
    // allowed: it is drawn in the "Component Authoring" colour. -1 for none.
    int GetAuthoringTab() const;

    // ---- Document observer ----
    void OnDocumentsChanged() override;
    void OnAuthorPanelChanged() override { update(); }
    void OnDocumentActivated(CBrivoDoc* pDoc) override;
    void OnModifiedChanged(CBrivoDoc* pDoc, bool bModified) override;
    bool IsNotifiedFirst() const override { return true; }

    // The movie menu of the tab at a point of the strip; the chosen command goes to the main window.
    void ShowTabMenu(const QPoint& pt);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void OnTabActivated(int nIndex);

    CBrivoApp* m_pApp;
    // The movies of the tabs, in tab order.
    std::vector<CBrivoDoc*> m_aDocs;
    // Set while the strip changes its own tabs: the tab changes it makes are not the user's.
    bool m_bUpdating = false;
};
