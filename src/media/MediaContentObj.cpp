#include "media/MediaContentObj.h"

#include "authoring/runtime/KVValue.h"
#include "foundation/Archive.h"
#include "foundation/ArchiveRead.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/StringIds.h"
#include "media/cache/MediaCache.h"
#include "model/ItemNaming.h"
#include "model/MediaCore.h"

IMPLEMENT_SERIAL(CMediaContentObj, CContentObj, VERSIONABLE_SCHEMA | CMediaContentObj::kSchema)

CMediaContentObj::CMediaContentObj()
{
    Reset(false);
}

CMediaContentObj::~CMediaContentObj()
{
    if (CMediaCore* pCore = m_hMediaCore.Get())
    {
        pCore->m_pOwnerObj = nullptr;
    }
}

void CMediaContentObj::AttachMediaCore(CMediaCore* pCore)
{
    if (CMediaCore* pOld = m_hMediaCore.Get())
    {
        pOld->m_pOwnerObj = nullptr;
    }
    m_hMediaCore.Attach(pCore);
    if (pCore)
    {
        pCore->m_pOwnerObj = this;
    }
}

void CMediaContentObj::Reset(bool bReleaseScriptObjects)
{
    CContentObj::Reset(bReleaseScriptObjects);
    // A new character takes the user's last sound and video choices from the profile.
    AttachMediaCore(new CMediaCore);
}

void CMediaContentObj::DeleteContents()
{
    CContentObj::DeleteContents();
    if (CMediaCore* pCore = m_hMediaCore.Get())
    {
        pCore->m_pOwnerObj = nullptr;
    }
    m_hMediaCore.Reset();
}

void CMediaContentObj::Serialize(CArchive& ar)
{
    CContentObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    if (ar.IsStoring())
    {
        ar << uint8_t(kSchema) << int32_t(0);
        ar.WriteObject(m_hMediaCore.Get());
        return;
    }
    uint8_t nStored = 0;
    ar >> nStored;
    const unsigned v = CheckSchemaVersion(ar, nStored, kSchema);
    ReadValue<int32_t>(ar);
    if (v >= 2)
    {
        auto* pCore = ar.ReadObjectOf<CMediaCore>();
        AttachMediaCore(pCore ? pCore : new CMediaCore);
        return;
    }
    // The settings were the item's own, with the media source after them.
    auto* pCore = new CMediaCore;
    AttachMediaCore(pCore);
    ReadValue<int32_t>(ar); // the kind of media, told by the source now
    pCore->m_nCompression = ReadValue<int32_t>(ar);
    pCore->m_nBitsADPCM = ReadValue<int32_t>(ar);
    pCore->m_nSampleIndex = ReadValue<int32_t>(ar);
    pCore->m_bSound8Bit = ReadValue<uint8_t>(ar) != 0;
    pCore->m_bMono = ReadValue<uint8_t>(ar) != 0;
    pCore->m_bUseLame = ReadValue<uint8_t>(ar) != 0;
    if (auto* pSource = ar.ReadObjectOf<CMediaObj>())
    {
        pCore->SetMediaObj(pSource);
    }
}

bool CMediaContentObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const auto* pItem = DynamicDowncast<CMediaContentObj>(pOther);
    if (!pItem || !CContentObj::IsEqual(pOther))
    {
        return false;
    }
    const CMediaCore* a = m_hMediaCore.Get();
    const CMediaCore* b = pItem->m_hMediaCore.Get();
    return a == b || (a && b && a->IsEqual(b));
}

void CMediaContentObj::SetParent(CBrivoObj* pParent)
{
    CContentObj::SetParent(pParent);
    if (CMediaCore* pCore = m_hMediaCore.Get())
    {
        pCore->m_pOwnerObj = this;
    }
}

bool CMediaContentObj::GetProperty(const QString& strName, CKVValue& value, bool bFlag)
{
    const CMediaCore* pCore = m_hMediaCore.Get();
    if (strName == u"isSound")
    {
        value = CKVValue(pCore != nullptr && pCore->HasAudio());
    }
    else if (strName == u"isVideo")
    {
        value = CKVValue(pCore != nullptr && pCore->HasVideo());
    }
    else if (strName == u"filename")
    {
        value = CKVValue(GetFileName());
    }
    else
    {
        return CContentObj::GetProperty(strName, value, bFlag);
    }
    return true;
}

QString CMediaContentObj::GetInstanceName() const
{
    return GetName().isEmpty() ? GetFileName() : GetName();
}

int CMediaContentObj::GetStateIconIndex() const
{
    const CMediaCore* pCore = m_hMediaCore.Get();
    return !pCore ? 0 : pCore->HasVideo() ? kVideoStateIcon : pCore->HasAudio() ? kSoundStateIcon : 0;
}

int CMediaContentObj::GetImageIndex() const
{
    const CMediaCore* pCore = m_hMediaCore.Get();
    return !pCore              ? kEmptyImage
           : pCore->HasVideo() ? kVideoImage
           : pCore->HasAudio() ? kSoundImage
                               : kEmptyImage;
}

bool CMediaContentObj::UsesMedia(const MediaHandle& h) const
{
    return h.Get() != nullptr && h.Get() == m_hMediaCore.Get();
}

QString CMediaContentObj::GetFileName() const
{
    const CMediaCore* pCore = m_hMediaCore.Get();
    return pCore && pCore->GetMediaObj() ? pCore->GetMediaObj()->GetFilePath() : QString();
}

void CMediaContentObj::SetFileName(const QString& strPath)
{
    if (CMediaCore* pCore = m_hMediaCore.Get(); pCore && pCore->GetMediaObj())
    {
        pCore->GetMediaObj()->SetFilePath(strPath);
    }
}

bool CMediaContentObj::LoadFromFile(const QString& strPath, int, int)
{
    if (!m_hMediaCore.Get())
    {
        AttachMediaCore(new CMediaCore);
    }
    m_nLastError = OpenMediaFile(*m_hMediaCore.Get(), strPath);
    if (m_nLastError != 0)
    {
        return false;
    }
    SetFileName(strPath);
    NameAfterFile(strPath);
    return true;
}

void CMediaContentObj::SetMediaCore(const MediaHandle& h)
{
    if (CMediaCore* pOld = m_hMediaCore.Get())
    {
        pOld->m_pOwnerObj = nullptr;
    }
    m_hMediaCore = h;
    if (CMediaCore* pCore = m_hMediaCore.Get())
    {
        pCore->m_pOwnerObj = this;
    }
    NameAfterFile(GetFileName());
}

void CMediaContentObj::NameAfterFile(const QString& strPath)
{
    if (GetName().isEmpty() && !strPath.isEmpty())
    {
        SetName(::NameAfterFile(GetParent(), strPath, IDS_MEDIA_NAME_COPY, IDS_MEDIA_NAME_COPY_NUMBER));
    }
}

CHasAssetAttributes* CMediaContentObj::GetLinkedCharacter() const
{
    return m_hMediaCore.Get();
}

void CMediaContentObj::CollectMediaUsers(MediaCache& cache)
{
    if (CMediaCore* pCore = m_hMediaCore.Get())
    {
        cache.RebindMediaCore(pCore);
    }
}

void CMediaContentObj::CollectMediaUsers2(MediaCache& cache)
{
    if (const CMediaCore* pCore = m_hMediaCore.Get())
    {
        cache.MarkValid(UObjectId(true), pCore->m_id, 1);
    }
}
