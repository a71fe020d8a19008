#include "app/ui/GenerationProgressWindow.h"

#include "ui/framework/progress/ProgressDlg.h"

CGenerationProgressWindow::~CGenerationProgressWindow()
{
    Close();
}

void CGenerationProgressWindow::Open(const QString& strTitle, int)
{
    ProgressOpen(strTitle, true, false, false);
    m_bOpen = true;
}

bool CGenerationProgressWindow::Report(double dFraction)
{
    if (!m_bOpen)
    {
        return false;
    }
    // The export runs inside one call: input for the rest of the program waits, so that the movie is not
    // changed or closed under it.
    if (!ProgressUpdateExclusive(nullptr, dFraction))
    {
        m_bOpen = false; // cancelled; the window is closed already
    }
    return m_bOpen;
}

void CGenerationProgressWindow::Close()
{
    if (m_bOpen)
    {
        m_bOpen = false;
        ProgressClose();
    }
}
