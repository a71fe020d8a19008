// Play mode of the stage window: the whole movie runs in our player over the client area.
#include <cmath>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "stage/ui/StagePlayer.h"
#include "stage/ui/ViewWnd.h"
#include "swf/writer/Swf.h"

bool CViewWnd::StartPlay(const QByteArray& swf)
{
    if (swf.isEmpty())
    {
        StopPlay();
        return false;
    }
    if (!GetViewMatrix())
    {
        return false;
    }
    delete m_pPlayer;
    m_pPlayer = new CStagePlayer(viewport(), [this](const QString& strText, bool bError)
                                 { Q_EMIT debugOutput(strText, bError); });
    SetPlayMode(true);
    PositionPlayer();
    if (!m_pPlayer->Play(swf))
    {
        StopPlay();
        return false;
    }
    m_pPlayer->show();
    m_pPlayer->setFocus();
    return true;
}

bool CViewWnd::PlayDocument()
{
    CBrivoDoc* pDoc = GetDocument();
    if (!pDoc)
    {
        return false;
    }
    SSwfOptions options;
    options.pDocument = pDoc->GetDocObj();
    CSwf swf(options);
    if (!swf.GetResult())
    {
        return false;
    }
    return StartPlay(swf.GetFileBytes(false));
}

void CViewWnd::StopPlay()
{
    if (m_pPlayer)
    {
        m_pPlayer->hide();
        m_pPlayer->deleteLater();
        m_pPlayer = nullptr;
    }
    if (IsPlaying())
    {
        SetPlayMode(false);
        UpdateScrollBars(true);
        InvalidateAll();
        setFocus();
    }
}

void CViewWnd::SetPlayMode(bool bOn)
{
    if (bOn == IsPlaying())
    {
        return;
    }
    if (bOn)
    {
        m_nFlags |= 2;
    }
    else
    {
        SetScrollUpdatesLive(true);
        m_nFlags &= ~2u;
    }
    Q_EMIT playModeChanged(bOn);
}

// The player covers the client area and shows the model area the edit view showed.
void CViewWnd::PositionPlayer()
{
    CMatrix3* m = GetViewMatrix();
    if (!m_pPlayer || !m)
    {
        return;
    }
    const QRect rc = viewport()->rect();
    m_pPlayer->setGeometry(rc);
    const CDoublePoint a = m->InverseTransformPoint(CDoublePoint(0, 0));
    const CDoublePoint b = m->InverseTransformPoint(CDoublePoint(rc.width() * 20.0, rc.height() * 20.0));
    const int x0 = int(std::lround(std::min(a.x, b.x))), y0 = int(std::lround(std::min(a.y, b.y)));
    const int x1 = int(std::lround(std::max(a.x, b.x))), y1 = int(std::lround(std::max(a.y, b.y)));
    m_pPlayer->SetViewRect(QRect(QPoint(x0, y0), QPoint(x1, y1)));
}
