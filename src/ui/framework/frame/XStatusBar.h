#pragma once

#include <QStatusBar>
#include <QTabBar>

class QLabel;
class CXStatusBar;

// The movie tabs at the left end of the status bar; a change of its tabs lets the bar apply the width
// the user chose last.
class CXDocumentTabs : public QTabBar
{
    Q_OBJECT
public:
    CXDocumentTabs(CXStatusBar* pOwner);

protected:
    void tabInserted(int nIndex) override;
    void tabRemoved(int nIndex) override;

private:
    CXStatusBar* m_pOwner;
};

// The main frame's status bar: the document tab strip at its left with a splitter the user drags to
// size it (the width is kept in the profile), the message pane beside it, and the indicator panes.
class CXStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    enum : int
    {
        ID_TABS = 1,
        ID_PANE_MESSAGE = 33187,
        ID_PANE_POINTER = 33185,
        ID_PANE_SIZE = 33188,
        kMinDragWidth = 100,
        kMinMessageWidth = 50,
        kSplitterWidth = 4
    };
    explicit CXStatusBar(QWidget* pParent = nullptr);

    // The indicator panes after the message pane (ids, sizing texts), left to right.
    void SetIndicators(const QList<QPair<int, QString>>& aPanes);
    // Gives the bar its document tabs (once): the strip given (made with this bar as its owner), or a
    // plain one.
    CXDocumentTabs* CreateDocumentTabs(CXDocumentTabs* pTabs = nullptr);
    CXDocumentTabs* GetDocumentTabs() const { return m_pTabs; }

    // Pane 0 is shown in the message pane (1); other panes by index. An indicator pane keeps its
    // width; the fitted form makes it as wide as the text (and enables it when there is text).
    void SetPaneText(int nIndex, const QString& strText);
    void SetPaneTextFitted(int nIndex, const QString& strText);
    QString GetPaneText(int nIndex) const;
    QLabel* GetPane(int nIndex) const;
    // Enabled and checked states of an indicator pane (the pane's command state).
    void SetPaneEnabled(int nIndex, bool bEnabled);
    void SetPaneChecked(int nIndex, bool bChecked);

    // ---- The strip's width ----
    int GetStripWidth() const { return m_nStripWidth; }
    int GetUserWidth() const { return m_nUserWidth; }
    // The x up to which the strip and the message pane may reach.
    int GetRightLimit() const;
    int GetMaxStripWidth() const;
    void LayoutPanes(bool bInitial);
    void SetStripWidth(int nWidth);
    void ApplyPendingWidth();
    // The stored width ("tw"), read and written in the profile: in the bar's own section of the saved
    // layout strWorkspace, or in a section of its own when none is given.
    void LoadState(const QString& strWorkspace = QString());
    void SaveState(const QString& strWorkspace = QString()) const;
    static QString GetProfileSection(const QString& strWorkspace = QString());

    // The splitter's drag, in bar coordinates (the mouse handlers call these).
    QRect GetSplitterRect() const;
    void BeginDrag(int x);
    void DragTo(int x);
    void EndDrag(int x);
    bool IsDragging() const { return m_nDragAnchor != -1 || m_bCaptured; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    CXDocumentTabs* m_pTabs = nullptr;
    QWidget* m_pSpacer; // holds the strip's place in the bar's layout
    QLabel* m_pMessage; // pane 1
    QList<QLabel*> m_aIndicators;
    int m_nDragAnchor = -1;
    int m_nDragMin = 0, m_nDragMax = 0;
    int m_nGrabOffset = 0;
    bool m_bCaptured = false;
    bool m_bLaidOut = false;
    int m_nStripWidth = -1;
    int m_nUserWidth = -1;
    bool m_bWidthPending = false;
};
