// Play mode of the stage window: the whole movie runs over the client area, through the Flash player
// stand-in or, where it is missing, our own player.
#include <cmath>
#include <utility>

#include <QScrollBar>
#include <QTimer>

#include "app/BrivoDoc.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "foundation/ScopedFlag.h"
#include "player/host/ui/ShockwaveFlash.h"
#include "stage/ui/StagePlayer.h"
#include "stage/ui/StagePlayerFlash.h"
#include "stage/ui/ViewWnd.h"
#include "swf/writer/Swf.h"

bool CViewWnd::StartPlay(const QByteArray& swf, const QString& strMovieFolder)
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
    // The movie covers the whole client area and does not scroll: the bars have nothing to offer until
    // Stop gives the edit view's ranges back.
    ClearScrollBars();
    DeletePlayers();
    if (StartFlashPlayer(swf, strMovieFolder))
    {
        return true;
    }
    m_pPlayer = new CStagePlayer(
        viewport(), [this](const QString& strText, bool bError) { Q_EMIT debugOutput(strText, bError); },
        [this](int nFrame) { FollowPlayHead(nFrame); });
    // A movie its scripts stopped ends the preview, once the step that stopped it has ended.
    m_pPlayer->SetStopFn(
        [this, pPlayer = m_pPlayer]
        {
            QTimer::singleShot(0, this,
                               [this, pPlayer]
                               {
                                   if (m_pPlayer == pPlayer)
                                   {
                                       StopPlay();
                                   }
                               });
        });
    // Before the message that the movie stops, play mode ends; the movie's last picture stays until then.
    m_pPlayer->SetLeavePlayFn(
        [this, pPlayer = m_pPlayer]
        {
            if (m_pPlayer == pPlayer)
            {
                SetPlayMode(false);
            }
        });
    SetPlayMode(true);
    PositionPlayer();
    CStagePlayer* pPlayer = m_pPlayer;
    if (!pPlayer->Play(swf))
    {
        if (m_pPlayer == pPlayer)
        {
            StopPlay();
        }
        return false;
    }
    // A script of the first frame may have stopped at its message, and the preview ended (or another
    // began) while the message waited for its answer.
    if (m_pPlayer != pPlayer)
    {
        return false;
    }
    m_pPlayer->show();
    if (isVisible())
    {
        m_pPlayer->setFocus();
    }
    return true;
}

// The stand-in, when it can play here; a missing one is reported once, and our player plays instead.
bool CViewWnd::StartFlashPlayer(const QByteArray& swf, const QString& strMovieFolder)
{
    QString strWhatToInstall;
    const CShockwaveFlash::EAvailability nAvailability = CShockwaveFlash::Availability(&strWhatToInstall);
    if (nAvailability == CShockwaveFlash::FLASH_MISSING && !m_bOcxMissingReported)
    {
        m_bOcxMissingReported = true;
        Q_EMIT flashPlayerMissing(strWhatToInstall);
    }
    if (nAvailability != CShockwaveFlash::FLASH_AVAILABLE)
    {
        return false;
    }
    m_pFlashPlayer = new CStageFlashPlayer(
        viewport(), [this](const QString& strText, bool bError) { Q_EMIT debugOutput(strText, bError); },
        [this](int nFrame) { FollowPlayHead(nFrame); });
    // Cancelling the download's progress window stops the preview, once the step that saw it has ended.
    m_pFlashPlayer->SetStopFn([this] { QTimer::singleShot(0, this, [this] { StopPlay(); }); });
    SetPlayMode(true);
    PositionPlayer();
    // The movie's menu, quality and window mode, from its publish settings (defaults where it has none).
    SFlashPlaySettings settings;
    if (CBrivoDoc* pDoc = GetDocument())
    {
        const CDocObj* pDocObj = pDoc->GetDocObj();
        auto text = [pDocObj](const QString& strName)
        {
            const CKVValue v = pDocObj->GetHtmlParameter(strName);
            return v.IsUndefined() ? QString() : v.ToString();
        };
        const CKVValue menu = pDocObj->GetHtmlParameter(QStringLiteral("menu"));
        settings.bMenu = menu.IsUndefined() || menu.ToBoolean();
        settings.strQuality = text(QStringLiteral("quality"));
        settings.strWMode = text(QStringLiteral("wmode"));
    }
    if (!m_pFlashPlayer->Play(swf, strMovieFolder, settings))
    {
        delete m_pFlashPlayer;
        m_pFlashPlayer = nullptr;
        SetPlayMode(false);
        return false;
    }
    m_pFlashPlayer->show();
    if (isVisible())
    {
        m_pFlashPlayer->GetControl()->setFocus();
    }
    return true;
}

// The frame the movie shows, on whichever player, becomes the timeline's play head, while play mode lasts:
// a movie that a script's stop took out of play mode shows its frame there no more.
void CViewWnd::FollowPlayHead(int nFrame)
{
    if (IsPlaying() && nFrame != m_nPlayHeadFrame)
    {
        m_nPlayHeadFrame = nFrame;
        Q_EMIT playHeadChanged(nFrame);
    }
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
    return StartPlay(swf.GetFileBytes(false), pDoc->GetDocObj()->GetPreviewBaseFolder());
}

void CViewWnd::DeletePlayers()
{
    if (m_pPlayer)
    {
        std::exchange(m_pPlayer, nullptr)->Discard();
    }
    if (m_pFlashPlayer)
    {
        m_pFlashPlayer->hide();
        m_pFlashPlayer->deleteLater();
        m_pFlashPlayer = nullptr;
    }
}

void CViewWnd::StopPlay()
{
    // A script's stop may have ended play mode before its message, its player still on show.
    const bool bShown = IsPlaying() || m_pPlayer || m_pFlashPlayer;
    DeletePlayers();
    if (bShown)
    {
        SetPlayMode(false);
        UpdateScrollBars(true);
        InvalidateAll();
        // The keys come back to the stage only when it is in front: behind another tab beside it (the
        // Script panel's, say) they stay with what the user sees.
        if (isVisible())
        {
            setFocus();
        }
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
        // Out of play mode first, so that the ranges kept meanwhile reach the bars.
        m_nFlags &= ~2u;
        SetScrollUpdatesLive(true);
        if (m_nPlayHeadFrame >= 0)
        {
            m_nPlayHeadFrame = -1;
            Q_EMIT playHeadChanged(-1);
        }
    }
    Q_EMIT playModeChanged(bOn);
}

void CViewWnd::ClearScrollBars()
{
    const CScopedFlag guard(m_bSettingBars);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
}

// The player covers the client area and shows the model area the edit view showed.
void CViewWnd::PositionPlayer()
{
    CMatrix3* m = GetViewMatrix();
    QWidget* pPlayer = m_pFlashPlayer ? static_cast<QWidget*>(m_pFlashPlayer) : m_pPlayer;
    if (!pPlayer || !m)
    {
        return;
    }
    const QRect rc = viewport()->rect();
    pPlayer->setGeometry(rc);
    const CDoublePoint a = m->InverseTransformPoint(CDoublePoint(0, 0));
    const CDoublePoint b = m->InverseTransformPoint(CDoublePoint(rc.width() * 20.0, rc.height() * 20.0));
    const int x0 = int(std::lround(std::min(a.x, b.x))), y0 = int(std::lround(std::min(a.y, b.y)));
    const int x1 = int(std::lround(std::max(a.x, b.x))), y1 = int(std::lround(std::max(a.y, b.y)));
    const QRect rcView(QPoint(x0, y0), QPoint(x1, y1));
    if (m_pFlashPlayer)
    {
        m_pFlashPlayer->SetViewRect(rcView);
    }
    else
    {
        m_pPlayer->SetViewRect(rcView);
    }
}
