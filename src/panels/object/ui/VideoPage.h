#pragma once

#include "panels/object/ui/MediaStreamPage.h"

class QCheckBox;
class CVideoObj;

// Control ids of the video page.
enum : int
{
    IDD_VIDEO_PAGE = 5157,
    IDC_VIDEO_STREAMING = 2898,
};

// The Object panel's page for an embedded video: what it shows, its link to a library video, whether
// it streams, importing another file into it, reloading it and its media's encoding settings
// ("Details..."), which the movie's export encodes it with.
class CVideoPage : public CMediaStreamPage
{
    Q_OBJECT
public:
    CVideoPage();
    CSubDlg* CreateSameClass() const override { return new CVideoPage; }
    bool IsValidTarget(const CBrivoObj* pObject) const override;
    void UpdateFromObject() override;
    void DoDataExchange(bool bSave) override;
    void CopyFrom(const CSubDlg* pOther) override;
    void CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const override;

    CVideoObj* GetVideo() const;
    QCheckBox* GetStreamingBox() const { return m_pStreaming; }
    // The first of the video, sound and image filters that lists the file's extension; every file
    // for one no filter lists.
    static QString ImportFilterFor(const QString& strPath);

protected:
    void BuildPage(QVBoxLayout* pBody) override;
    int GetPickerKind() const override;
    QSize GetPickerItemSize() const override { return QSize(39, 39); }
    QString DescribeStream() const override;
    QString GetImportFilter(const QString& strCurrentPath) const override
    {
        return ImportFilterFor(strCurrentPath);
    }
    int GetImportStateId() const override;
    // What was encoded from the media goes, so that the next export encodes it again.
    void OnMediaChanged(CMediaStreamObj* pStream) override;
    void ApplyToStream(CMediaStreamObj* pStream) override;
    bool IsStreamModified() const override;

private:
    bool m_bStreaming = true;
    QCheckBox* m_pStreaming = nullptr;
};
