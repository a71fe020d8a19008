#include "panels/dialogs/ui/ImportVideoPreview.h"

#include "media/MediaObj.h"
#include "media/ui/MovView.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "player/core/PlayerInterfaces.h"
#include "player/preview/MediaPreview.h"
#include "player/ui/PreviewControl.h"

CImportVideoPreview::CImportVideoPreview(CInsertVideoDlg* pDialog, CPicture* pPicture, CMOVView* pFlvPlayer)
    : m_pDialog(pDialog)
    , m_pPicture(pPicture)
    , m_pFlvPlayer(pFlvPlayer)
{
}

bool CImportVideoPreview::IsFlv() const
{
    const CMediaObj* pSource = m_pDialog->GetSource();
    return pSource && pSource->HasFlvTags() && !m_pDialog->GetFlvPath().isEmpty();
}

void CImportVideoPreview::ShowSource(bool bFirstFrameOnly)
{
    if (IsFlv())
    {
        if (m_fnAudioOut)
        {
            m_pFlvPlayer->SetAudioOut(m_fnAudioOut());
        }
        m_pFlvPlayer->Close();
        m_pFlvPlayer->Open(m_pDialog->GetFlvPath());
        return;
    }
    m_pPicture->SetMedia(m_pDialog->GetSource(), false, bFirstFrameOnly);
    if (m_fnAudioOut && m_pPicture->GetMediaPreview())
    {
        m_pPicture->GetMediaPreview()->SetAudioOut(m_fnAudioOut());
    }
}

void CImportVideoPreview::Hold()
{
    ShowSource(true);
    if (IsFlv())
    {
        m_pFlvPlayer->Stop();
    }
    m_bStarted = m_bPlaying = false;
}

bool CImportVideoPreview::Toggle()
{
    const bool bFlv = IsFlv();
    if (m_bPlaying)
    {
        if (bFlv)
        {
            m_pFlvPlayer->Pause();
        }
        else
        {
            m_pPicture->PauseMedia();
        }
        m_bPlaying = false;
        return false;
    }
    if (!m_bStarted)
    {
        ShowSource(false);
        m_bStarted = true;
    }
    if (bFlv)
    {
        m_pFlvPlayer->Play();
    }
    else
    {
        m_pPicture->PlayMedia();
        m_pPicture->update();
    }
    m_bPlaying = true;
    return true;
}

void CImportVideoPreview::Rewind()
{
    if (IsFlv())
    {
        m_pFlvPlayer->Stop();
    }
    else
    {
        m_pPicture->PauseMedia();
        m_pPicture->SetMediaPosition(0);
    }
    m_bPlaying = false;
}

int64_t CImportVideoPreview::GetPosition() const
{
    return IsFlv() ? m_pFlvPlayer->GetPosition() : m_pPicture->GetMediaPosition();
}
