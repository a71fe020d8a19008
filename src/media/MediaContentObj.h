#pragma once

#include <QString>

#include "model/BrivoObj.h"
#include "model/CharacterContentObj.h"
#include "model/MediaCore.h"

// A library item holding one imported sound or video file as a media character. Audio and video
// objects that name the item play its character; its linkage attributes are the character's.
//
// The record: the content record, a schema byte (2), a 32-bit 0, then the media character as an object
// record. Schema 1 held the sound settings and the media source itself.
class CMediaContentObj : public CCharacterContentObj
{
    DECLARE_SERIAL(CMediaContentObj)

public:
    static constexpr uint8_t kSchema = 2;
    static constexpr int kVideoStateIcon = 696, kSoundStateIcon = 516;
    static constexpr int kVideoImage = 4, kSoundImage = 5, kEmptyImage = 18;

    CMediaContentObj();
    ~CMediaContentObj() override;

    void Serialize(CArchive& ar) override;
    void Reset(bool bReleaseScriptObjects) override;
    void DeleteContents() override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    void SetParent(CBrivoObj* pParent) override;
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    QString GetInstanceName() const override;
    int GetStateIconIndex() const override;
    int GetImageIndex() const override;
    bool UsesMedia(const MediaHandle& h) const override;
    MediaHandle GetMediaHandle() const override { return m_hMediaCore; }
    // The video its media character shares with every user of the character.
    void CollectMediaUsers(MediaCache& cache) override;
    void CollectMediaUsers2(MediaCache& cache) override;

    QString GetFileName() const override;
    void SetFileName(const QString& strPath) override;
    // Reads the file into the media character and names an unnamed item after it (unique in its
    // library). False when the file cannot be used: GetLastError() then gives the id of the reason, and
    // the item keeps its name, file and media.
    bool LoadFromFile(const QString& strPath, int nUnused1, int nUnused2) override;
    unsigned GetLastError() const { return m_nLastError; }
    // Takes an existing media character (shared) and its file, naming an unnamed item after the file.
    void SetMediaCore(const MediaHandle& h);
    CMediaCore* GetMediaCore() const { return m_hMediaCore.Get(); }

protected:
    CHasAssetAttributes* GetLinkedCharacter() const override;

private:
    void AttachMediaCore(CMediaCore* pCore);
    void NameAfterFile(const QString& strPath);

    MediaHandle m_hMediaCore;
    unsigned m_nLastError = 0;
};
