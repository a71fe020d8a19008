#include "panels/object/ui/SoundPage.h"

#include <QFileInfo>

#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/MediaCore.h"
#include "panels/object/StringIds.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/dialogs/FileDialogEx.h"

CSoundPage::CSoundPage()
    : CMediaStreamPage(IDD_SOUND_PAGE)
{
}

bool CSoundPage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsAudio();
}

CAudioObj* CSoundPage::GetSound() const
{
    return DynamicDowncast<CAudioObj>(GetStream());
}

int CSoundPage::GetPickerKind() const
{
    return CLibraryPicker::KIND_SOUND;
}

QString CSoundPage::GetImportFilter(const QString&) const
{
    return LoadResString(IDS_SOUND_FILTER);
}

int CSoundPage::GetImportStateId() const
{
    return FILE_STATE_SOUND;
}

QString CSoundPage::DescribeMedia(const CAudioObj* pSound)
{
    const CMediaCore* pCore = pSound ? pSound->GetMediaCore() : nullptr;
    if (!pCore)
    {
        return QString();
    }
    QString str = pSound->GetMediaName();
    const CMediaObj* pMedia = pCore->GetMediaObj();
    if (str.isEmpty() && pMedia)
    {
        str = QFileInfo(pMedia->GetFilePath()).fileName();
    }
    if (pCore->HasAudio())
    {
        str += QStringLiteral("\r\n") + LoadResString(IDS_SOUND_DESCRIPTION)
                                            .arg(pCore->GetSampleRate(false))
                                            .arg(pCore->GetChannels(false))
                                            .arg(pCore->GetAudioDuration(), 0, 'f', 2);
    }
    return str;
}
