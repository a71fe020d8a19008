#include "player/core/Player.h"

#include <algorithm>

#include <QElapsedTimer>

#include "player/display/EditText.h"
#include "player/sound/SoundMix.h"

bool SPlayer::s_bRunActions = true;

namespace
{
uint32_t SystemMilliseconds()
{
    static QElapsedTimer timer = []
    {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return uint32_t(timer.elapsed()) & 0x7FFFFFFFu;
}
} // namespace

SPlayer::SPlayer(IPlayerClock* pClock)
    : m_pClock(pClock)
{
    m_root.m_pPlayer = this;
    m_display.m_pPlayer = this;
    m_display.AddClip(&m_root);
    m_display.SetBitmap(&m_bitmap);
    s_bRunActions = true;
    m_nStartTime = GetTime();
    m_pOwnRunner.reset(CreateActionInterpreter(*this));
    m_pActions = m_pOwnRunner.get();
}

SPlayer::~SPlayer()
{
    // Tearing the levels down tells the runners about every object that goes; a borrowed runner may be
    // gone already (it is often a local declared after the player), so only our own hears of it.
    m_pActions = nullptr;
    RemoveAllLevels();
    m_root.Reset();
    m_display.RemoveClipReferences(&m_root);
    m_root.m_pDisplay = nullptr;
    m_aStack.clear();
    m_pOwnRunner.reset(); // deletes the script objects of this player
    // Every clip has stopped its sounds above; the mixer's thread and device go last.
    if (m_pSoundMix)
    {
        m_pSoundMix->Shutdown();
    }
    m_pSoundMix.reset();
    // The root clip is destroyed after this body, when the player's host part is gone already.
    m_root.m_pPlayer = nullptr;
}

// ---- Sound ----

void SPlayer::SetAudioOut(IAudioOut* p)
{
    if (m_pSoundMix)
    {
        m_pSoundMix->Shutdown();
    }
    m_pSoundMix.reset();
    m_pAudioOut = p ? p : &m_silent;
}

CSoundMix* SPlayer::GetSoundMix()
{
    if (!m_pSoundMix)
    {
        m_pSoundMix = std::make_unique<CSoundMix>(m_pAudioOut, m_pClock);
    }
    return m_pSoundMix.get();
}

void SPlayer::StopSounds(const SClip* pClip)
{
    if (m_pSoundMix)
    {
        m_pSoundMix->RemoveOwner(pClip);
    }
}

uint32_t SPlayer::GetTime()
{
    return (m_pClock ? m_pClock->GetTime() : SystemMilliseconds()) & 0x7FFFFFFFu;
}

// ---- Frames ----

void SPlayer::FrameTick(bool bPolling)
{
    if (!m_bStarted || m_nActionsDepth > 0)
    {
        return;
    }
    uint32_t now = GetTime();
    int32_t nDelay = std::max(m_root.m_nFrameDelay, 1);
    // A clip whose soundtrack a sound card plays sets the pace: the timeline goes as many frames as the
    // card has played blocks, waiting for a late sound and skipping frames to catch up with it.
    SClip* pSync = FindSoundSyncClip();
    int32_t nSteps = 1;
    if (pSync)
    {
        nSteps = pSync->m_pStreamChannel->GetStreamFrame(now) - pSync->m_nCurFrame;
        if (nSteps <= 0)
        {
            return;
        }
    }
    // The frame timer fires ten times a frame; a tick works only when the next frame is at most a
    // twentieth of the delay away.
    else if (bPolling && int32_t(now + uint32_t(nDelay / 20) - m_nNextFrameTime) < 0)
    {
        return;
    }
    m_nNextFrameTime = now + uint32_t(nDelay);
    for (int32_t nStep = 0; nStep < nSteps; ++nStep)
    {
        // Stepping a clip can create and delete other clips; those deleted meanwhile are nulled out.
        m_aStepping.clear();
        for (SClip* p = m_display.m_pClipList; p; p = p->m_pNextClip)
        {
            m_aStepping.push_back(p);
        }
        m_display.m_pStepping = &m_aStepping;
        for (size_t i = 0; i < m_aStepping.size(); ++i)
        {
            SClip* p = m_aStepping[i];
            // Another clip whose own soundtrack is behind waits for it.
            const SSoundChannel* pChannel = p ? p->m_pStreamChannel : nullptr;
            if (!p || (p != pSync && pSync && pChannel && pChannel->m_pMixer && !pChannel->m_bRemove &&
                       pChannel->GetStreamFrame(now) < p->m_nCurFrame && !p->m_bStreamEnded))
            {
                continue;
            }
            p->StepFrame(1, false);
        }
        m_display.m_pStepping = nullptr;
        DoActions();
    }
    if (!m_bPanning && m_nLastMouseState >= 0)
    {
        HitTest(m_ptLastMouse, m_nLastMouseState == 1, false);
    }
    UpdateScreen();
    if (m_bAutoQuality)
    {
        int32_t nElapsed = int32_t(GetTime() - now);
        if (nElapsed > nDelay)
        {
            ++m_nSlowTicks;
        }
        else if (nElapsed < nDelay / 4)
        {
            ++m_nFastTicks;
        }
        ++m_nTicks;
        if (m_nTicks > 4 && m_nTicksSinceChange > 10)
        {
            bool bSwitch = m_bHighQuality ? m_nSlowTicks * 3 > m_nTicks : m_nFastTicks * 3 > m_nTicks;
            if (bSwitch)
            {
                m_bHighQuality = !m_bHighQuality;
                m_nTicksSinceChange = 0;
                UpdateView(2);
            }
        }
        ++m_nTicksSinceChange;
    }
}

SClip* SPlayer::FindSoundSyncClip() const
{
    // The silent device plays nothing and keeps no time: tests and renders without a display step their
    // frames by their own clock.
    if (m_pAudioOut == &m_silent)
    {
        return nullptr;
    }
    for (SClip* p = m_display.m_pClipList; p; p = p->m_pNextClip)
    {
        const SSoundChannel* pChannel = p->m_pStreamChannel;
        if (pChannel && pChannel->m_pMixer && !pChannel->m_bRemove && !pChannel->m_bStalled)
        {
            return p;
        }
    }
    return nullptr;
}

void SPlayer::DoActions()
{
    if (!m_bStarted)
    {
        return;
    }
    SActionQueue& q = m_display.m_actions;
    if (m_bAbort)
    {
        q.Clear();
        return;
    }
    if (m_nActionsDepth > 0)
    {
        return;
    }
    ++m_nActionsDepth;
    if (m_pActions && s_bRunActions)
    {
        if (!q.IsEmpty())
        {
            m_pActions->RunQueue(*this);
        }
    }
    else
    {
        q.Clear();
    }
    --m_nActionsDepth;
    std::vector<int> aLevels;
    aLevels.swap(m_aLevelsToRemove);
    for (int nLevel : aLevels)
    {
        RemoveLevel(nLevel);
    }
    // Scripts may have set the variables that fields show.
    RefreshBoundTexts(*this, &m_display.m_root);
}

void SPlayer::UpdateView(int nMode)
{
    SRect rcClient = GetClientRect();
    m_display.m_bAnimation = m_root.m_nFrameCount >= 2 && !m_bBestQuality;
    SRect rcSource = m_rcView;
    if (rcSource.IsEmpty() || (m_nScaleMode & 15) == 3)
    {
        rcSource = m_root.m_rcFrame;
    }
    SRect rcWindow = rcClient;
    if (m_bHighQuality && !rcWindow.IsEmpty())
    {
        rcWindow = SRect::Make(rcWindow.xmin * 4, rcWindow.xmax * 4, rcWindow.ymin * 4, rcWindow.ymax * 4);
    }
    m_display.SetCamera(rcSource, rcWindow, m_bHighQuality, m_nScaleMode);
    if (nMode == 1)
    {
        UpdateScreen();
    }
    else if (nMode == 2)
    {
        InvalidateAll();
    }
}

void SPlayer::UpdateScreen()
{
    SRect rc = m_display.GetDirtyBounds();
    rc.Union(m_display.m_rcScreenUpdate);
    if (!rc.IsEmpty())
    {
        Blit();
    }
    m_display.m_rcScreenUpdate.SetEmpty();
}

void SPlayer::InvalidateAll()
{
    SRect rc = m_display.GetDirtyBounds();
    rc.Union(m_display.m_rcScreenUpdate);
    if (!rc.IsEmpty())
    {
        InvalidateWindow(rc);
    }
    m_display.m_rcScreenUpdate.SetEmpty();
}

void SPlayer::StartPlaying()
{
    int nInterval = std::max(m_root.m_nFrameDelay / 10, 1);
    if (!m_bTimersRunning && StartTimers(nInterval, 400))
    {
        m_bTimersRunning = true;
        m_nNextFrameTime = GetTime();
    }
}

void SPlayer::StopPlaying()
{
    if (!m_bTimersRunning)
    {
        return;
    }
    StopTimers();
    m_bTimersRunning = false;
}

// ---- Levels ----

SClip* SPlayer::GetLevel(int nLevel, bool bKeep)
{
    if (nLevel == 0 && m_root.Buffer() && !bKeep)
    {
        ResetPlayer();
    }
    uint16_t nNumber = uint16_t(nLevel);
    SClip* pClip = nullptr;
    for (SClip* p = &m_root; p; p = p->m_pNextLevel)
    {
        if (p->m_nLevel == nNumber)
        {
            pClip = p;
            break;
        }
    }
    if (!pClip)
    {
        pClip = new (std::nothrow) SClip;
        if (!pClip)
        {
            return nullptr;
        }
        pClip->m_pNextLevel = m_root.m_pNextLevel;
        m_root.m_pNextLevel = pClip;
        pClip->m_pPlayer = this;
        pClip->m_nLevel = nNumber;
        m_display.AddClip(pClip);
    }
    else if (!bKeep && (pClip->Buffer() || nLevel != 0))
    {
        pClip->Reset();
    }
    return pClip;
}

void SPlayer::RemoveLevel(int nLevel)
{
    if (nLevel == 0)
    {
        ResetPlayer();
        return;
    }
    for (SClip* p = &m_root; p->m_pNextLevel; p = p->m_pNextLevel)
    {
        if (p->m_pNextLevel->m_nLevel == uint16_t(nLevel))
        {
            SClip* pGone = p->m_pNextLevel;
            p->m_pNextLevel = pGone->m_pNextLevel;
            delete pGone;
            return;
        }
    }
}

void SPlayer::RemoveLevelAfterActions(int nLevel)
{
    if (m_nActionsDepth > 0)
    {
        m_aLevelsToRemove.push_back(nLevel);
    }
    else
    {
        RemoveLevel(nLevel);
    }
}

void SPlayer::RemoveAllLevels()
{
    while (SClip* p = m_root.m_pNextLevel)
    {
        m_root.m_pNextLevel = p->m_pNextLevel;
        delete p;
    }
    m_root.Reset();
}

void SPlayer::ResetPlayer()
{
    StopPlaying();
    RemoveAllLevels();
    m_bStarted = false;
    m_pDragged = nullptr;
    m_bDragging = false;
    m_pFocusedText = nullptr;
    m_pFollowedSprite = nullptr;
    m_scriptMessages.aUnsupported.clear(); // a new movie hears again what it uses that is missing here
    UpdateView(2);
}

// ---- Mouse ----

SMatrix SPlayer::DeviceMatrix() const
{
    SMatrix m = m_display.m_camera.m_mat;
    if (m_display.m_bAntiAlias)
    {
        m = SMatrix::Concat(m, SMatrix::Scale(0x4000, 0x4000));
    }
    return m;
}

void SPlayer::TrackMouse(SPoint pt)
{
    SMatrix device = DeviceMatrix();
    m_ptMouse = device.Inverted().TransformPoint(pt);
    if (!m_pDragged)
    {
        return;
    }
    SMatrix m = device;
    for (SDisplayObject* p = m_pDragged->m_pParent; p && p->m_pParent; p = p->m_pParent)
    {
        m = SMatrix::Concat(p->m_place.m_mat, m);
    }
    SPoint q = pt;
    if (!m_pDragged->m_bLockCentre)
    {
        q = {q.x - m_ptDragOffset.x, q.y - m_ptDragOffset.y};
    }
    q = m.Inverted().TransformPoint(q);
    const SRect& c = m_pDragged->m_rcDragConstraint;
    if (!c.IsEmpty())
    {
        q = {std::clamp(q.x, c.xmin, std::max(c.xmin, c.xmax)),
             std::clamp(q.y, c.ymin, std::max(c.ymin, c.ymax))};
    }
    m_pDragged->m_place.m_mat.tx = q.x;
    m_pDragged->m_place.m_mat.ty = q.y;
    m_pDragged->Modify();
    UpdateDropTarget();
}

// The drop target is the object under the mouse while the dragged one is hidden, named by the path of
// instance names from its level.
void SPlayer::UpdateDropTarget()
{
    if (!m_pDragged)
    {
        return;
    }
    bool bVisible = m_pDragged->m_bVisible;
    m_pDragged->m_bVisible = false;
    SDisplayObject* pHit = m_display.HitTestObject(m_ptLastMouse);
    m_pDragged->m_bVisible = bVisible;
    std::string strPath;
    for (SDisplayObject* p = pHit; p && p->m_pParent && p->m_pParent->m_pParent; p = p->m_pParent)
    {
        strPath = "/" + p->m_strName + strPath;
    }
    m_pDragged->m_strDropTarget = strPath;
}

void SPlayer::ForgetClip(SClip* pClip)
{
    if (m_pOwnRunner)
    {
        m_pOwnRunner->ForgetClip(pClip);
    }
    if (m_pActions && m_pActions != m_pOwnRunner.get())
    {
        m_pActions->ForgetClip(pClip);
    }
}

bool SPlayer::IsTextSelecting() const
{
    return m_pFocusedText && m_pFocusedText->m_pEditText && m_pFocusedText->m_pEditText->m_bSelecting;
}

void SPlayer::SetTextFocus(SDisplayObject* pObject)
{
    if (pObject == m_pFocusedText)
    {
        return;
    }
    if (m_pFocusedText)
    {
        m_pFocusedText->m_pEditText->ResetSelection();
        m_pFocusedText->Modify();
    }
    m_pFocusedText = pObject && pObject->m_pEditText ? pObject : nullptr;
    m_bCaretVisible = m_pFocusedText != nullptr;
    if (m_pFocusedText)
    {
        m_pFocusedText->Modify();
    }
}

void SPlayer::ToggleCaret()
{
    if (!m_pFocusedText)
    {
        return;
    }
    m_bCaretVisible = !m_bCaretVisible;
    m_pFocusedText->Modify();
}

void SPlayer::ForgetObject(SDisplayObject* pObject)
{
    if (m_pOwnRunner)
    {
        m_pOwnRunner->ForgetObject(pObject);
    }
    if (m_pActions && m_pActions != m_pOwnRunner.get())
    {
        m_pActions->ForgetObject(pObject);
    }
    if (m_pFocusedText == pObject)
    {
        m_pFocusedText = nullptr;
    }
    if (m_pFocus == pObject)
    {
        m_pFocus = nullptr;
    }
    if (m_pSavedFocus == pObject)
    {
        m_pSavedFocus = nullptr;
    }
    std::replace(m_aFocusable.begin(), m_aFocusable.end(), pObject, static_cast<SDisplayObject*>(nullptr));
    if (m_pDragged == pObject)
    {
        m_pDragged = nullptr;
        m_bDragging = false;
    }
    if (m_pFollowedSprite == pObject)
    {
        m_pFollowedSprite = nullptr;
    }
}
