// The main frame's status bar: the prompt of the command under the pointer, the pointer position (or
// the script editor's caret), the stage's zoom and the size of the last exported movie.
#include <QApplication>
#include <QLabel>

#include "app/ui/BrivoFrame.h"
#include "app/ui/DocumentSelectorTabCtrl.h"
#include "app/ui/StringIds.h"
#include "foundation/StringTable.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/ui/ScriptEditCtrl.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/frame/XStatusBar.h"

namespace
{
enum EPane : int
{
    kPositionPane = 0,
    kZoomPane = 1,
    kSizePane = 2,
};
// The bar's index of the position pane: after the tab strip's pane and the message pane.
constexpr int kFirstBarPane = 2;
} // namespace

void CBrivoFrame::CreateStatusBar()
{
    // The indicator panes after the message pane, each as wide as its sizing text.
    CXStatusBar* pBar = GetStatusBar();
    pBar->SetIndicators({{CXStatusBar::ID_PANE_POINTER, QStringLiteral("x=9999.9 y=9999.9")},
                         {0, QStringLiteral("99999%")},
                         {CXStatusBar::ID_PANE_SIZE, QStringLiteral("XXXXXXB")}});
    m_pPositionPane = pBar->GetPane(kFirstBarPane + kPositionPane);
    m_pZoomPane = pBar->GetPane(kFirstBarPane + kZoomPane);
    m_pSizePane = pBar->GetPane(kFirstBarPane + kSizePane);
    // The tabs of the open movies at the bar's left end.
    pBar->CreateDocumentTabs(new DocumentSelectorTabCtrl(pBar, m_pApp));
    // The caret of the script editor that has the keyboard focus shows in the position pane.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* pNow) { FollowScriptEditor(pNow); });
    UpdateStatusPanes();
}

void CBrivoFrame::FollowScriptEditor(QWidget* pFocus)
{
    // The focus is on the editor or on its viewport.
    auto* pEditor = qobject_cast<ScriptEditCtrl*>(pFocus);
    if (!pEditor && pFocus)
    {
        pEditor = qobject_cast<ScriptEditCtrl*>(pFocus->parentWidget());
    }
    if (!pEditor || pEditor == m_pCaretEditor)
    {
        return;
    }
    if (m_pCaretEditor)
    {
        disconnect(m_pCaretEditor, nullptr, this, nullptr);
    }
    m_pCaretEditor = pEditor;
    connect(pEditor, &QsciScintilla::cursorPositionChanged, this,
            [this, pEditor](int nLine, int nIndex)
            { SetCaretPosition(nIndex, nLine, pEditor->overwriteMode()); });
    int nLine = 0, nIndex = 0;
    pEditor->getCursorPosition(&nLine, &nIndex);
    SetCaretPosition(nIndex, nLine, pEditor->overwriteMode());
}

QString CBrivoFrame::FormatCaretPosition(int nColumn, int nRow, bool bOverwrite, bool bSimplified)
{
    const QString strRow = LoadResString(IDS_STATUS_ROW) + QLatin1Char(' ') + QString::number(nRow + 1);
    if (bSimplified)
    {
        return strRow;
    }
    return LoadResString(IDS_STATUS_COL) + QLatin1Char(' ') + QString::number(nColumn + 1) +
           QStringLiteral(", ") + strRow + QLatin1Char(' ') +
           LoadResString(bOverwrite ? IDS_STATUS_OVR : IDS_STATUS_INS);
}

void CBrivoFrame::SetCaretPosition(int nColumn, int nRow, bool bOverwrite)
{
    m_caret = {nColumn, nRow, bOverwrite};
    UpdateStatusPanes();
}

QString CBrivoFrame::FormatMovieSize(int nBytes)
{
    if (nBytes >= 10 * 1024 * 1024)
    {
        return FormatResString(IDS_SIZE_MEGABYTES, {QString::number(nBytes / 1024.0 / 1024.0, 'f', 1)});
    }
    if (nBytes >= 10 * 1024)
    {
        return FormatResString(IDS_SIZE_KILOBYTES, {QString::number(nBytes / 1024.0, 'f', 1)});
    }
    if (nBytes < 0)
    {
        return LoadResString(IDS_UNKNOWN_SIZE);
    }
    return FormatResString(IDS_SIZE_BYTES, {QString::number(nBytes)});
}

QString CBrivoFrame::FormatZoom(double dZoom)
{
    return FormatResString(IDS_ZOOM_PERCENT, {QString::number(qRound(dZoom * 100.0))});
}

void CBrivoFrame::SetMovieSize(int nBytes)
{
    m_nMovieSize = nBytes;
    UpdateStatusPanes();
}

void CBrivoFrame::SetPointerPosition(double x, double y)
{
    // The pointer takes the pane back from the caret until the caret moves again.
    m_caret = SCaret();
    m_shownCaret = SCaret{-1, -1, false};
    // The bar sizes the pane to its text and lays its panes out again.
    GetStatusBar()->SetPaneTextFitted(
        kFirstBarPane + kPositionPane,
        FormatResString(IDS_POINTER_POSITION, {QString::number(x, 'f', 1), QString::number(y, 'f', 1)}));
}

void CBrivoFrame::UpdateStatusPanes()
{
    // Only a change is shown, so the idle update costs nothing while nothing changes.
    if (m_nMovieSize != m_nShownMovieSize)
    {
        m_nShownMovieSize = m_nMovieSize;
        GetStatusBar()->SetPaneTextFitted(kFirstBarPane + kSizePane, FormatMovieSize(m_nMovieSize));
    }
    // Insert toggles the editor's overwrite mode without moving the caret.
    auto* pEditor = qobject_cast<ScriptEditCtrl*>(m_pCaretEditor.data());
    if (pEditor && m_caret.nRow >= 0)
    {
        m_caret.bOverwrite = pEditor->overwriteMode();
    }
    if (m_caret.nColumn >= -1 && m_caret.nRow >= 0 && !(m_caret == m_shownCaret))
    {
        m_shownCaret = m_caret;
        GetStatusBar()->SetPaneTextFitted(kFirstBarPane + kPositionPane,
                                          FormatCaretPosition(m_caret.nColumn, m_caret.nRow,
                                                              m_caret.bOverwrite,
                                                              ScriptEditorSettings::Shared().bSimplified));
    }
    CViewWnd* pStage = GetViewWnd();
    const QString strZoom = pStage && HasScene() ? FormatZoom(pStage->GetZoom()) : QString();
    if (m_pZoomPane->text() != strZoom)
    {
        GetStatusBar()->SetPaneText(kFirstBarPane + kZoomPane, strZoom);
    }
}

QString CBrivoFrame::GetStatusPaneText(int nPane) const
{
    switch (nPane)
    {
    case kPositionPane:
        return m_pPositionPane->text();
    case kZoomPane:
        return m_pZoomPane->text();
    case kSizePane:
        return m_pSizePane->text();
    default:
        return {};
    }
}
