#pragma once

#include "panels/object/ui/MediaStreamPage.h"

class CAudioObj;

// Control ids of the sound page.
enum : int
{
    IDD_SOUND_PAGE = 5037,
};

// The Object panel's page for a placed sound: what it plays, importing another sound file into it,
// reloading it, its media's details and its link to a library sound.
class CSoundPage : public CMediaStreamPage
{
    Q_OBJECT
public:
    CSoundPage();
    CSubDlg* CreateSameClass() const override { return new CSoundPage; }
    bool IsValidTarget(const CBrivoObj* pObject) const override;

    CAudioObj* GetSound() const;
    static QString DescribeMedia(const CAudioObj* pSound);

protected:
    int GetPickerKind() const override;
    QSize GetPickerItemSize() const override { return QSize(16, 16); }
    QString DescribeStream() const override { return DescribeMedia(GetSound()); }
    QString GetImportFilter(const QString& strCurrentPath) const override;
    int GetImportStateId() const override;
};
