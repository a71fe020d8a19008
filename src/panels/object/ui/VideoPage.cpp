#include "panels/object/ui/VideoPage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/VideoObj.h"
#include "media/cache/MediaCache.h"
#include "model/MediaCore.h"
#include "panels/object/StringIds.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"

CVideoPage::CVideoPage()
    : CMediaStreamPage(IDD_VIDEO_PAGE)
{
}

bool CVideoPage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsVideo();
}

CVideoObj* CVideoPage::GetVideo() const
{
    return DynamicDowncast<CVideoObj>(GetStream());
}

int CVideoPage::GetPickerKind() const
{
    return CLibraryPicker::KIND_VIDEO;
}

int CVideoPage::GetImportStateId() const
{
    return FILE_STATE_VIDEO;
}

void CVideoPage::BuildPage(QVBoxLayout* pBody)
{
    CMediaStreamPage::BuildPage(pBody);
    m_pStreaming = new QCheckBox(LoadResString(IDS_VIDEO_STREAMING), this);
    SetControlId(m_pStreaming, IDC_VIDEO_STREAMING);
    // Above the library grid, which takes the rest of the panel's height.
    pBody->insertWidget(pBody->indexOf(GetPicker()), m_pStreaming);
}

QString CVideoPage::ImportFilterFor(const QString& strPath)
{
    const QString strExtension = QFileInfo(strPath).suffix().toLower();
    if (!strExtension.isEmpty())
    {
        // "*.mp3" followed by a blank or the end of its list.
        const QRegularExpression listed(
            QStringLiteral("\\*\\.%1[ )]").arg(QRegularExpression::escape(strExtension)));
        for (unsigned nId : {IDS_VIDEO_PAGE_FILTER, IDS_SOUND_FILTER, IDS_VIDEO_PAGE_IMAGE_FILTER})
        {
            const QString strFilter = LoadResString(nId);
            if (strFilter.contains(listed))
            {
                return strFilter;
            }
        }
    }
    return LoadResString(IDS_VIDEO_PAGE_ANY_FILTER);
}

QString CVideoPage::DescribeStream() const
{
    const CVideoObj* pVideo = GetVideo();
    const CMediaCore* pCore = pVideo ? pVideo->GetMediaCore() : nullptr;
    QString str = pVideo ? pVideo->GetMediaName() : QString();
    const CMediaObj* pSource = pCore ? pCore->GetMediaObj() : nullptr;
    if (str.isEmpty() && pSource)
    {
        str = QFileInfo(pSource->GetFilePath()).fileName();
    }
    if (pCore && pSource)
    {
        const CDoublePoint size = pVideo->GetVideoFrameSize();
        str += QStringLiteral("\r\n") + LoadResString(IDS_VIDEO_PAGE_DESCRIPTION)
                                            .arg(int(size.x))
                                            .arg(int(size.y))
                                            .arg(pSource->m_dVideoDuration, 0, 'f', 2);
    }
    return str;
}

void CVideoPage::UpdateFromObject()
{
    CMediaStreamPage::UpdateFromObject();
    if (const CVideoObj* p = GetVideo())
    {
        m_bStreaming = p->IsStreaming();
    }
}

void CVideoPage::DoDataExchange(bool bSave)
{
    CMediaStreamPage::DoDataExchange(bSave);
    if (!m_pStreaming)
    {
        return;
    }
    if (bSave)
    {
        m_bStreaming = m_pStreaming->isChecked();
        return;
    }
    m_pStreaming->setChecked(m_bStreaming);
    const CVideoObj* p = GetVideo();
    EnableChild(m_pStreaming, CanEdit() && p && !p->ArePropertiesLocked());
    LockControls();
}

bool CVideoPage::IsStreamModified() const
{
    const CVideoObj* p = GetVideo();
    return p && m_bStreaming != p->IsStreaming();
}

void CVideoPage::ApplyToStream(CMediaStreamObj* pStream)
{
    if (auto* p = DynamicDowncast<CVideoObj>(pStream))
    {
        p->SetStreaming(m_bStreaming);
    }
}

void CVideoPage::CopyFrom(const CSubDlg* pOther)
{
    CMediaStreamPage::CopyFrom(pOther);
    if (const auto* p = qobject_cast<const CVideoPage*>(pOther))
    {
        m_bStreaming = p->m_bStreaming;
    }
}

void CVideoPage::OnMediaChanged(CMediaStreamObj* pStream)
{
    CDocObj* pDoc = GetDocObj();
    MediaCache* pCache = pDoc ? pDoc->GetMediaCache() : nullptr;
    if (!pCache || !pStream)
    {
        return;
    }
    // The movie's sound is mixed with the video's, so every stream sound goes too.
    pCache->RemoveSoundEntries();
    pCache->RemoveEntries(MediaCacheObj::KIND_VIDEO, pStream->GetMediaCore());
}

void CVideoPage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    CMediaStreamPage::CollectControlsByKey(a, strKey);
    if (strKey.compare(QLatin1String("Streaming"), Qt::CaseInsensitive) == 0 ||
        strKey.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
    {
        if (std::find(a.begin(), a.end(), m_pStreaming) == a.end())
        {
            a.push_back(m_pStreaming);
        }
    }
}
