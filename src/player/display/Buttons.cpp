// Buttons: their state shows the records flagged for it, and the mouse moves them through the
// transitions of the SWF button condition word, queueing their actions.
#include <algorithm>

#include "player/core/Player.h"
#include "player/display/ButtonRecords.h"
#include "player/display/DisplayList.h"
#include "player/sound/SoundMix.h"
#include "player/stream/Clip.h"
#include "swf/model/SwfCodes.h"

namespace
{
// Record flags shown in each state: none, up, over, down, over (down outside).
constexpr uint8_t kStateFlags[5] = {0, 1, 2, 4, 2};

enum : int
{
    TRANS_IDLE_TO_OVER_UP = 0,
    TRANS_OVER_UP_TO_IDLE = 1,
    TRANS_OVER_UP_TO_OVER_DOWN = 2,
    TRANS_OVER_DOWN_TO_OVER_UP = 3,
    TRANS_OVER_DOWN_TO_OUT_DOWN = 4,
    TRANS_OUT_DOWN_TO_OVER_DOWN = 5,
    TRANS_OUT_DOWN_TO_IDLE = 6,
    TRANS_IDLE_TO_OVER_DOWN = 7,
    TRANS_OVER_DOWN_TO_IDLE = 8
};

} // namespace

void SDisplayList::SetButtonState(SDisplayObject* obj, uint8_t nState)
{
    if (obj->CharType() != CHAR_BUTTON || obj->m_nButtonState == nState || nState > BSTATE_DOWN_OUT)
    {
        return;
    }
    ButtonRecords(obj, obj->m_nButtonState, nState);
    obj->m_nButtonState = nState;
}

void SDisplayList::ButtonRecords(SDisplayObject* obj, uint8_t nOld, uint8_t nNew)
{
    const SCharacter& ch = *obj->m_pChar;
    if (!ch.HasData())
    {
        return;
    }
    bool bButton2 = ch.m_nTagCode == TAG_DEFINE_BUTTON2;
    uint8_t nOldFlags = kStateFlags[std::min<uint8_t>(nOld, 4)];
    uint8_t nNewFlags = kStateFlags[std::min<uint8_t>(nNew, 4)];
    SClip* pDict = ch.m_pClip;
    // Pass 1 removes the records that go, pass 2 places the ones that come.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        STagReader r = ButtonRecordReader(ch);
        // DefineButton keeps its colour transforms in DefineButtonCxform, one per record.
        STagReader cxr;
        if (!bButton2 && ch.m_nCxformPos >= 0)
        {
            cxr.InitByteStream(ch.m_pBuffer, ch.m_nCxformPos, ch.m_nCxformEnd);
        }
        SDisplayButtonRecord rec;
        while (ReadButtonRecord(r, bButton2, &rec))
        {
            if (!bButton2 && ch.m_nCxformPos >= 0)
            {
                rec.cx = cxr.ReadColorTransform(false);
            }
            bool bWasShown = (rec.nFlags & nOldFlags) != 0;
            bool bShown = (rec.nFlags & nNewFlags) != 0;
            uint16_t nDepth = uint16_t(rec.nLayer + obj->m_nDepth);
            if (nPass == 0 && bWasShown && !bShown)
            {
                RemoveObject(obj, nDepth);
            }
            else if (nPass == 1 && bShown && !bWasShown)
            {
                SCharacter* pChar = pDict ? pDict->FindCharacter(rec.nId) : nullptr;
                if (!pChar || pChar == obj->m_pChar)
                {
                    continue;
                }
                SPlaceInfo info;
                info.m_nFlags = PLACE_CHARACTER | PLACE_MATRIX | PLACE_CXFORM;
                info.m_pChar = pChar;
                info.m_nDepth = nDepth;
                info.m_place.m_mat = rec.mat;
                info.m_place.m_cxform = rec.cx;
                PlaceObject(obj, info);
            }
        }
    }
}

void SDisplayList::DoButtonAction(SDisplayObject* obj, int nTransition)
{
    const SCharacter& ch = *obj->m_pChar;
    if (!ch.HasData())
    {
        return;
    }
    if (ch.m_nTagCode == TAG_DEFINE_BUTTON2)
    {
        ForEachConditionAction(ch,
                               [&](uint16_t nCondition, const uint8_t* pActions, int32_t nLength)
                               {
                                   if (nCondition & (1u << nTransition))
                                   {
                                       m_actions.Push(pActions, nLength, obj->m_pClip, obj, 0);
                                   }
                                   return true;
                               });
    }
    else if (nTransition == TRANS_OVER_DOWN_TO_OVER_UP)
    {
        STagReader r = ButtonRecordReader(ch);
        SDisplayButtonRecord rec;
        while (ReadButtonRecord(r, false, &rec))
        {
        }
        m_actions.Push(ch.m_pBuffer + r.m_nPos, ch.m_nDataEnd - r.m_nPos, obj->m_pClip, obj, 0);
    }
    PlayButtonSound(obj, nTransition);
}

void SDisplayList::PlayButtonSound(SDisplayObject* obj, int nTransition)
{
    // DefineButtonSound holds four entries: over-up to idle, idle to over-up, over-up to over-down and
    // over-down to over-up; the other transitions sound like the nearest of them or not at all.
    int nEntry = -1;
    switch (nTransition)
    {
    case TRANS_IDLE_TO_OVER_UP:
    case TRANS_IDLE_TO_OVER_DOWN:
        nEntry = 1;
        break;
    case TRANS_OVER_UP_TO_IDLE:
    case TRANS_OUT_DOWN_TO_IDLE:
    case TRANS_OVER_DOWN_TO_IDLE:
        nEntry = 0;
        break;
    case TRANS_OVER_UP_TO_OVER_DOWN:
        nEntry = 2;
        break;
    case TRANS_OVER_DOWN_TO_OVER_UP:
        nEntry = 3;
        break;
    default:
        return;
    }
    const SCharacter& ch = *obj->m_pChar;
    if (ch.m_nSoundPos < 0 || !m_pPlayer || !obj->m_pClip)
    {
        return;
    }
    STagReader r;
    r.InitByteStream(ch.m_pBuffer, ch.m_nSoundPos, ch.m_nSoundEnd);
    for (int i = 0; i < nEntry; ++i)
    {
        // A zero id has no sound info after it.
        if (r.ReadU16() != 0)
        {
            r.ReadSoundInfo(nullptr);
        }
    }
    const uint16_t nId = r.ReadU16();
    if (nId == 0)
    {
        return;
    }
    SSoundInfo info;
    r.ReadSoundInfo(&info);
    const SCharacter* pSound = obj->m_pClip->m_pLevelRoot->FindCharacter(nId);
    if (!pSound || pSound->m_nType != CHAR_SOUND)
    {
        return;
    }
    auto* pChannel = new SSoundChannel;
    pChannel->AddRef();
    pChannel->m_sound = pSound->m_sound;
    pChannel->m_pOwner = this;
    pChannel->SetSoundInfo(info);
    m_pPlayer->GetSoundMix()->AddChannel(pChannel);
    pChannel->Release();
}

void SDisplayList::SetTrackedButton(SDisplayObject* obj, int nTransition)
{
    uint8_t nState;
    switch (nTransition)
    {
    case TRANS_IDLE_TO_OVER_UP:
    case TRANS_OVER_DOWN_TO_OVER_UP:
        nState = BSTATE_OVER;
        break;
    case TRANS_OVER_UP_TO_OVER_DOWN:
    case TRANS_OUT_DOWN_TO_OVER_DOWN:
    case TRANS_IDLE_TO_OVER_DOWN:
        nState = BSTATE_DOWN;
        break;
    case TRANS_OVER_DOWN_TO_OUT_DOWN:
        nState = BSTATE_DOWN_OUT;
        break;
    default:
        nState = BSTATE_IDLE;
        break;
    }
    SetButtonState(obj, nState);
    DoButtonAction(obj, nTransition);
    m_nTrackState = nState;
    if (nState == BSTATE_IDLE)
    {
        m_pTrackedButton = nullptr;
        m_pTrackParent = nullptr;
        m_pTrackChar = nullptr;
        m_nTrackDepth = m_nTrackRatio = 0;
    }
    else
    {
        m_pTrackedButton = obj;
        m_pTrackParent = obj->m_pParent;
        m_pTrackChar = obj->m_pChar;
        m_nTrackDepth = obj->m_nDepth;
        m_nTrackRatio = obj->m_nRatio;
    }
}

bool SDisplayList::TrackButton(SDisplayObject* pHit, bool bDown)
{
    if (pHit && pHit->CharType() != CHAR_BUTTON)
    {
        pHit = nullptr;
    }
    if (!m_pTrackedButton && m_nTrackState != BSTATE_IDLE)
    {
        m_nTrackState = BSTATE_IDLE;
        m_pTrackParent = nullptr;
        m_pTrackChar = nullptr;
    }
    SDisplayObject* pTracked = m_pTrackedButton;
    bool bMenu = pTracked && (pTracked->m_pChar->m_nButtonFlags & 1);
    int nTransition = -1;
    SDisplayObject* pTarget = pTracked;
    switch (m_nTrackState)
    {
    case BSTATE_IDLE:
        if (!pHit)
        {
            return false;
        }
        pTarget = pHit;
        if (!bDown)
        {
            nTransition = TRANS_IDLE_TO_OVER_UP;
        }
        else if (pHit->m_pChar->m_nButtonFlags & 1)
        {
            nTransition = TRANS_IDLE_TO_OVER_DOWN;
        }
        else
        {
            return false;
        }
        break;
    case BSTATE_OVER:
        if (pHit != pTracked)
        {
            nTransition = TRANS_OVER_UP_TO_IDLE;
        }
        else if (bDown)
        {
            nTransition = TRANS_OVER_UP_TO_OVER_DOWN;
        }
        else
        {
            return false;
        }
        break;
    case BSTATE_DOWN:
        if (pHit != pTracked)
        {
            nTransition = bMenu ? TRANS_OVER_DOWN_TO_IDLE : TRANS_OVER_DOWN_TO_OUT_DOWN;
        }
        else if (!bDown)
        {
            nTransition = TRANS_OVER_DOWN_TO_OVER_UP;
        }
        else
        {
            return false;
        }
        break;
    case BSTATE_DOWN_OUT:
        if (pHit == pTracked)
        {
            nTransition = TRANS_OUT_DOWN_TO_OVER_DOWN;
        }
        else if (!bDown)
        {
            nTransition = TRANS_OUT_DOWN_TO_IDLE;
        }
        else
        {
            return false;
        }
        break;
    default:
        return false;
    }
    if (!pTarget)
    {
        return false;
    }
    SetTrackedButton(pTarget, nTransition);
    // Leaving one button for another enters the second at once.
    if (!m_pTrackedButton && pHit && pHit != pTarget)
    {
        TrackButton(pHit, bDown);
    }
    return true;
}
