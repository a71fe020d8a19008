#include "SpriteObj.h"

#include "authoring/runtime/KVValue.h"
#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "model/MediaCore.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"
#include "model/StringIds.h"

IMPLEMENT_SERIAL(CSpriteObj, CSceneObj, VERSIONABLE_SCHEMA | CSpriteObj::kSchema)

namespace
{
const QString kSprite = QStringLiteral("Sprite");
const QString kSoundtrack = QStringLiteral("Soundtrack");
const char* const kSoundKeys[CSpriteObj::SOUND_COUNT] = {
    "SampleRateIndex", "ChannelsIndex", "BytesPerSampleIndex", "Compression",
    "BitsADPCM",       "UseLAME",       "UseParentForSettings"};
const int kSoundDefaults[CSpriteObj::SOUND_COUNT] = {5, 3, 3, 2, 5, 1, 1};

int32_t ReadInt(CArchive& ar)
{
    int32_t n = 0;
    ar >> n;
    return n;
}
} // namespace

// ---- Life ----

CSpriteObj::CSpriteObj()
{
    ResetContents(true, true);
}

CSpriteObj::CSpriteObj(CBrivoObj* pParent, int nExpanded)
    : CSceneObj(pParent)
{
    ResetContents(nExpanded != 0, true);
}

CSpriteObj::CSpriteObj(const CSpriteObj& source, CBrivoObj* pParent)
    : CSceneObj(pParent)
{
    ResetContents(true, true);
    CopySceneFrom(source, true);
    m_bCheckerboardBackground = source.m_bCheckerboardBackground;
    m_bMasked = source.m_bMasked;
    m_bShowAsIconWhenEditing = source.m_bShowAsIconWhenEditing;
    m_bShowFirstFrameWhenClosing = source.m_bShowFirstFrameWhenClosing;
    m_bIsOpen = source.m_bIsOpen;
    for (int i = 0; i < SOUND_COUNT; ++i)
    {
        m_anSound[i] = source.m_anSound[i];
    }
    m_nMp3Format = source.m_nMp3Format;
    m_contentMatrix = source.m_contentMatrix;
}

CSpriteObj::~CSpriteObj()
{
    for (CBrivoObj* p : m_aDroppedObjects)
    {
        if (p && !p->GetParent())
        {
            CBrivoObj::DeleteObject(p);
        }
    }
}

void CSpriteObj::Reset(bool bReleaseScriptObjects)
{
    CSceneObj::Reset(bReleaseScriptObjects);
    ResetContents(IsExpanded(), true);
}

void CSpriteObj::ResetContents(bool bExpanded, bool bNotify)
{
    m_pWarnedMaskText = nullptr;
    m_bStageBoundsBusy = m_bBoundsBusy = m_bDefinitionBusy = false;
    ResetScene();
    StoreExpanded(bExpanded);
    m_contentMatrix.SetIdentity();
    m_contentMatrix.SetCoefficients(1, 0, 0, 0, 1, 0, 0, 0, 0);
    m_bCheckerboardBackground = true;
    m_bMasked = m_bShowAsIconWhenEditing = m_bShowFirstFrameWhenClosing = m_bIsOpen = false;
    StoreTargetable(true);
    m_bStopAtEnd = false;
    m_clrBackground = CColor(255, 255, 255, 255);
    for (int i = 0; i < SOUND_COUNT; ++i)
    {
        m_anSound[i] = kSoundDefaults[i];
    }
    m_nMp3Format = -1;
    m_nMp3ByteRate = 0;
    m_strMp3Driver.clear();
    m_nMp3Flags = -1;
    if (!bNotify)
    {
        return;
    }
    m_bCheckerboardBackground = Profile::GetInt(kSprite, QStringLiteral("ShowCheckerboardBgnd"), 1) != 0;
    m_bStopAtEnd = Profile::GetInt(kSprite, QStringLiteral("Loop"), 1) == 0;
    m_clrBackground = CColor(uint8_t(Profile::GetInt(kSprite, QStringLiteral("Background_R"), 255)),
                             uint8_t(Profile::GetInt(kSprite, QStringLiteral("Background_G"), 255)),
                             uint8_t(Profile::GetInt(kSprite, QStringLiteral("Background_B"), 255)), 255);
    if (!HasLibraryItemName())
    {
        for (int i = 0; i < SOUND_COUNT; ++i)
        {
            m_anSound[i] = Profile::GetInt(kSoundtrack, QLatin1String(kSoundKeys[i]), kSoundDefaults[i]);
        }
        m_nMp3ByteRate = Profile::GetInt(kSoundtrack, QStringLiteral("MP3ByteRate"), 0);
        m_nMp3Flags = Profile::GetInt(kSoundtrack, QStringLiteral("MP3Flags"), -1);
        m_strMp3Driver = Profile::GetString(kSoundtrack, QStringLiteral("MP3DriverName"));
    }
}

bool CSpriteObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const CSpriteObj* p = DynamicDowncast<CSpriteObj>(pOther);
    if (!p || !CSceneObj::IsEqual(pOther) || m_bMasked != p->m_bMasked ||
        m_bShowAsIconWhenEditing != p->m_bShowAsIconWhenEditing ||
        m_bShowFirstFrameWhenClosing != p->m_bShowFirstFrameWhenClosing || m_bIsOpen != p->m_bIsOpen ||
        m_bCheckerboardBackground != p->m_bCheckerboardBackground || m_nMp3Format != p->m_nMp3Format)
    {
        return false;
    }
    for (int i = 0; i < SOUND_COUNT; ++i)
    {
        if (m_anSound[i] != p->m_anSound[i])
        {
            return false;
        }
    }
    return true;
}

// ---- Record ----

void CSpriteObj::Serialize(CArchive& ar)
{
    CMovieDocument* pDoc = GetDocObjFromArchive(ar);
    if (!pDoc)
    {
        pDoc = GetDocObj();
    }
    CSceneObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsLoading())
    {
        LoadSpriteRecord(ar, v, pDoc);
        return;
    }
    ar << int32_t(pDoc && pDoc->GetContentList() ? 1 : 0);
    m_contentMatrix.Serialize(ar);
    ar << int32_t(m_bCheckerboardBackground) << int32_t(m_bMasked) << int32_t(m_bShowAsIconWhenEditing)
       << int32_t(m_bShowFirstFrameWhenClosing) << int32_t(m_bIsOpen);
    if (IsLibraryInstance())
    {
        return;
    }
    for (int i = 0; i < SOUND_USE_PARENT; ++i)
    {
        ar << int32_t(m_anSound[i]);
    }
    ar << int32_t(m_nMp3Format < 0 ? 0 : m_nMp3ByteRate) << (m_nMp3Format < 0 ? QString() : m_strMp3Driver)
       << int32_t(m_nMp3Format < 0 ? -1 : m_nMp3Flags);
    ar << int32_t(m_anSound[SOUND_USE_PARENT]);
}

void CSpriteObj::LoadSpriteRecord(CArchive& ar, unsigned v, CMovieDocument* pDoc)
{
    if (v >= 12)
    {
        ReadInt(ar);
    }
    if (v >= 2)
    {
        m_contentMatrix.Serialize(ar);
    }
    m_bCheckerboardBackground = v >= 3 ? ReadInt(ar) != 0 : false;
    if (v >= 4)
    {
        if (v < 8)
        {
            m_bStopAtEnd = ReadInt(ar) == 0;
        }
        m_bMasked = ReadInt(ar) != 0;
    }
    else
    {
        m_bStopAtEnd = false;
        m_bMasked = false;
    }
    m_bShowAsIconWhenEditing = v >= 5 ? ReadInt(ar) != 0 : false;
    m_bShowFirstFrameWhenClosing = v >= 6 ? ReadInt(ar) != 0 : false;
    if (v >= 7 && v <= 13)
    {
        ReadInt(ar);
    }
    if (v >= 10)
    {
        m_bIsOpen = ReadInt(ar) != 0;
        // Opening a movie file leaves every clip closed; a pasted or restored clip keeps its state.
        if (pDoc && pDoc->IsSerializing())
        {
            m_bIsOpen = false;
        }
    }
    else
    {
        m_bIsOpen = IsExpanded();
    }
    StoreTargetable(true);
    if (v >= 13 && v <= 14)
    {
        // The text of the old mask warning: read and dropped, freed with the clip unless the tree
        // took it.
        m_aDroppedObjects.push_back(ar.ReadObjectOf<CBrivoObj>());
    }
    m_pWarnedMaskText = nullptr;
    if (IsLibraryInstance())
    {
        CBrivoObj::SetLibraryItemName(GetLibraryItemName());
        return;
    }
    m_nMp3Format = -1;
    if (v >= 16)
    {
        for (int i = 0; i < SOUND_USE_PARENT; ++i)
        {
            m_anSound[i] = ReadInt(ar);
        }
    }
    if (v == 17)
    {
        m_nMp3Format = ReadInt(ar);
    }
    if (v >= 18)
    {
        m_nMp3ByteRate = ReadInt(ar);
        m_strMp3Driver = ar.ReadString();
        m_nMp3Flags = ReadInt(ar);
    }
    if (v >= 16)
    {
        m_anSound[SOUND_USE_PARENT] = ReadInt(ar);
    }
}

// ---- Names and kinds ----

QString CSpriteObj::GetDisplayName() const
{
    return LoadResString(IsLibraryInstance() ? IDS_INSTANCE : IDS_MOVIE_CLIP);
}

QString CSpriteObj::GetTypeName() const
{
    return IsLibraryInstance() ? QStringLiteral("instance") : QStringLiteral("movie clip");
}

void CSpriteObj::SetName(const QString& strName)
{
    // A clip without a name stays without one (a movie file read back keeps it unnamed).
    CSceneObj::SetName(MakeValidInstanceNameOrEmpty(strName));
}

void CSpriteObj::BumpContainerRevision()
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = GetChildren().GetNext(pos);
        if (p->IsSprite())
        {
            p->BumpContainerRevision();
        }
    }
    BumpRevision();
}

void CSpriteObj::SetHoldFlag(bool b)
{
    if (b != m_bHold)
    {
        m_bHold = b;
        PlaceInfo().m_nCharacterId = 0;
    }
}

// ---- Library instances ----

CSimpleSymbolObj* CSpriteObj::GetLibraryMaster()
{
    if (CSymbolObj* p = GetMasterOverride())
    {
        return p;
    }
    return IsLibraryInstance() ? DynamicDowncast<CSimpleSymbolObj>(GetLibraryItem()) : nullptr;
}

const CSpriteObj* CSpriteObj::Effective() const
{
    if (IsLibraryInstance())
    {
        if (const CSpriteObj* p =
                DynamicDowncast<CSpriteObj>(const_cast<CSpriteObj*>(this)->GetLibraryItem()))
        {
            return p;
        }
    }
    return this;
}

CSpriteObj* CSpriteObj::Effective()
{
    return const_cast<CSpriteObj*>(static_cast<const CSpriteObj*>(this)->Effective());
}

bool CSpriteObj::IsDefined()
{
    CSpriteObj* p = Effective();
    return p != this ? p->IsDefined() : PlaceInfo().m_nDefinitionMark > 0;
}

CDoublePoint CSpriteObj::GetPlacementOffset()
{
    CSpriteObj* p = Effective();
    return p != this ? p->GetPlacementOffset() : CDoublePoint(0, 0);
}

bool CSpriteObj::IsMaskSource() const
{
    const CSpriteObj* p = Effective();
    if (!p->m_bMasked || !p->HasChildren())
    {
        return false;
    }
    const CSimpleSymbolObj* pBottom = DynamicDowncast<CSimpleSymbolObj>(p->GetChildren().GetTail());
    return pBottom && pBottom->IsMaskSource();
}

bool CSpriteObj::IsMaskTarget() const
{
    const CSpriteObj* p = Effective();
    if (!p->m_bMasked || !p->HasChildren())
    {
        return false;
    }
    const CSimpleSymbolObj* pBottom = DynamicDowncast<CSimpleSymbolObj>(p->GetChildren().GetTail());
    return pBottom && pBottom->IsMaskTarget();
}

void CSpriteObj::NotifyMovieWriter(CSwf* pSwf)
{
    if (IsLibraryInstance())
    {
        if (CSymbolObj* p = AsSymbol(GetLibraryItem()))
        {
            p->SetExportPass(1);
        }
        return;
    }
    CSymbolObj::NotifyMovieWriter(pSwf);
}

// ---- Bounds ----

CDoubleRect CSpriteObj::ComputeBounds(int nMode, bool bExtra)
{
    if (IsLibraryInstance())
    {
        // The item may be a shape or a group as well as a clip (Add to Library as a link wraps the
        // object in a clip); the instance covers the item's box either way, as it draws the item.
        CSimpleSymbolObj* pItem = DynamicDowncast<CSimpleSymbolObj>(GetLibraryItem());
        if (!pItem || m_bBoundsBusy)
        {
            return CDoubleRect();
        }
        const CScopedFlag busy(m_bBoundsBusy);
        return pItem->ComputeBounds(nMode, bExtra);
    }
    if (IsLeaf())
    {
        return CSymbolObj::ComputeBounds(nMode, bExtra);
    }
    const int nSaved = m_nCurrentFrame;
    m_nCurrentFrame = -1;
    CDoubleRect rc;
    if (!m_bStageBoundsBusy && UsesMask())
    {
        CSymbolObj* pBottom = AsSymbol(GetChildren().GetTail());
        rc = pBottom ? pBottom->GetBoundsInParent(nMode, bExtra) : CDoubleRect();
    }
    else
    {
        rc = CSymbolObj::ComputeBounds(nMode, bExtra);
    }
    m_nCurrentFrame = nSaved;
    return rc;
}

CDoubleRect CSpriteObj::GetStageBounds(int nMode, bool bControlPoints, bool bLive)
{
    const bool bSaved = m_bStageBoundsBusy;
    m_bStageBoundsBusy = true;
    const CDoubleRect rc = CSceneObj::GetStageBounds(nMode, bControlPoints, bLive);
    m_bStageBoundsBusy = bSaved;
    return rc;
}

// ---- Options ----

void CSpriteObj::SetCheckerboardBackground(bool b)
{
    if (b != m_bCheckerboardBackground)
    {
        m_bCheckerboardBackground = b;
        Profile::WriteInt(kSprite, QStringLiteral("ShowCheckerboardBgnd"), b ? 1 : 0);
    }
}

void CSpriteObj::SetStopAtEnd(bool b)
{
    CSpriteObj* p = Effective();
    if (p->m_bStopAtEnd != b)
    {
        p->m_bStopAtEnd = b;
        p->PlaceInfo().m_nCharacterId = 0;
    }
    Profile::WriteInt(kSprite, QStringLiteral("StopAtEnd"), b ? 1 : 0);
}

void CSpriteObj::SetMasked(bool b)
{
    CSpriteObj* p = Effective();
    if (p->m_bMasked != b)
    {
        p->m_bMasked = b;
        PlaceInfo().m_nCharacterId = 0;
        m_pWarnedMaskText = nullptr;
    }
}

void CSpriteObj::SetShowAsIconWhenEditing(bool b)
{
    CSpriteObj* p = Effective();
    if (p->m_bShowAsIconWhenEditing != b)
    {
        p->m_bShowAsIconWhenEditing = b;
        PlaceInfo().m_nCharacterId = 0;
    }
}

void CSpriteObj::SetShowFirstFrameWhenClosing(bool b)
{
    CSpriteObj* p = Effective();
    if (p->m_bShowFirstFrameWhenClosing != b)
    {
        p->m_bShowFirstFrameWhenClosing = b;
        PlaceInfo().m_nCharacterId = 0;
    }
}

void CSpriteObj::SetOpen(bool b)
{
    if (b != m_bIsOpen)
    {
        PlaceInfo().m_nCharacterId = 0;
        m_bIsOpen = b;
    }
}

bool CSpriteObj::UsesMask()
{
    return IsMasked() && CanMask();
}

bool CSpriteObj::CanMask()
{
    CBrivoObj* pBottom = HasChildren() ? GetChildren().GetTail() : nullptr;
    // Device-font text cannot clip in the player: such a bottom object is no mask.
    const CSymbolObj* pText = AsSymbol(pBottom);
    if (pText && pText->IsText() && pText->IsDeviceFontTextField())
    {
        CMovieDocument* pDoc = GetDocObj();
        if (m_pWarnedMaskText != pBottom && pDoc && pDoc->IsLiveDocument())
        {
            BzMessageBox(FormatResString(IDS_DEVICE_FONT_MASK, {GetPathName()}), MB_OK | MB_ICONWARNING);
        }
        m_pWarnedMaskText = pBottom;
        return false;
    }
    m_pWarnedMaskText = nullptr;
    return true;
}

void CSpriteObj::SetBackgroundColor(const CColor& c)
{
    const bool bChanged = !(c == GetBackgroundColor(false));
    CSceneObj::SetBackgroundColor(c);
    if (bChanged)
    {
        Profile::WriteInt(kSprite, QStringLiteral("Background_R"), c.m_nRed);
        Profile::WriteInt(kSprite, QStringLiteral("Background_G"), c.m_nGreen);
        Profile::WriteInt(kSprite, QStringLiteral("Background_B"), c.m_nBlue);
    }
}

// ---- Opening and closing ----

void CSpriteObj::OnExpandedChanged()
{
    CSceneObj::OnExpandedChanged();
    if (IsExpanded())
    {
        const bool bWanted =
            IsInSymbolEditor() ||
            Profile::GetInt(QStringLiteral("Options"), QStringLiteral("OpenSpriteOnDoubleClick"), 0) != 0;
        if (m_bIsOpen != bWanted)
        {
            AnnounceChange(QStringLiteral("Open Sprite"), false, 0);
            SetOpen(bWanted);
        }
        return;
    }
    if (m_bIsOpen)
    {
        AnnounceChange(QStringLiteral("Close Sprite"), false, 0);
        SetOpen(false);
    }
    if (GetResetFrameOnCollapseSprite())
    {
        SetCurrentFrame(-1, false);
    }
    const CDoublePoint old = m_referencePoint;
    OnTransformChanged();
    const CDoublePoint scales = m_contentMatrix.GetScales();
    m_contentMatrix.Translate((m_referencePoint - old) * scales);
    Invalidate();
}

void CSpriteObj::OpenSprite()
{
    if (CSpriteObj* p = Effective(); p != this)
    {
        p->OpenSprite();
        return;
    }
    SetExpanded(true, false);
    SetOpen(true);
}

void CSpriteObj::ExpandForEditing()
{
    SetOpen(false);
    CSceneObj::ExpandForEditing();
}

void CSpriteObj::CloseSprite()
{
    SetOpen(false);
    if (CSpriteObj* p = Effective(); p != this)
    {
        p->CloseSprite();
        return;
    }
    SetExpanded(false, false);
}

// ---- Soundtrack settings ----

const CSpriteObj* CSpriteObj::SoundSource() const
{
    if (!m_anSound[SOUND_USE_PARENT])
    {
        return this;
    }
    for (const CBrivoObj* p = GetParent(); p; p = p->GetParent())
    {
        if (const CSpriteObj* s = DynamicDowncast<CSpriteObj>(p))
        {
            if (!s->m_anSound[SOUND_USE_PARENT])
            {
                return s;
            }
        }
    }
    return this;
}

int CSpriteObj::GetSampleRateFor(int nIndex, bool bOverlapTest) const
{
    static const int kRates[5] = {44100, 5512, 11025, 22050, 44100};
    int n = nIndex >= 1 && nIndex <= 4 ? kRates[nIndex] : (nIndex == 0 ? 44100 : 5512);
    if (bOverlapTest && n == 5512)
    {
        n = 11025;
    }
    return GetSoundCompression() == 2 && n == 5512 ? 11025 : n;
}

int CSpriteObj::GetSampleRate() const
{
    const CMovieDocument* pDoc = GetDocObj();
    const int nIndex = pDoc ? pDoc->GetSettings().m_nSoundSampleRate : SoundSource()->m_anSound[SOUND_RATE];
    return GetSampleRateFor(nIndex, GetSoundCompression() == 2);
}

int CSpriteObj::GetChannelsFor(int nIndex) const
{
    return nIndex == 1 ? 1 : nIndex == 2 ? 2 : (nIndex == 0 ? 2 : 1);
}

int CSpriteObj::GetChannels() const
{
    const CMovieDocument* pDoc = GetDocObj();
    return GetChannelsFor(pDoc ? pDoc->GetSettings().m_nSoundChannels
                               : SoundSource()->m_anSound[SOUND_CHANNELS]);
}

bool CSpriteObj::IsEightBitSound() const
{
    const CMovieDocument* pDoc = GetDocObj();
    const int n = pDoc ? pDoc->GetSettings().m_nSoundOption : SoundSource()->m_anSound[SOUND_BYTES];
    return n == 1;
}

int CSpriteObj::GetSoundCompression() const
{
    const CMovieDocument* pDoc = GetDocObj();
    return pDoc ? pDoc->GetSettings().m_nSoundCompression : SoundSource()->m_anSound[SOUND_COMPRESSION];
}

int CSpriteObj::GetAdpcmBits() const
{
    const CMovieDocument* pDoc = GetDocObj();
    return pDoc ? pDoc->GetSettings().m_nSoundAdpcmBits : SoundSource()->m_anSound[SOUND_ADPCM];
}

int CSpriteObj::GetUseLame() const
{
    const CMovieDocument* pDoc = GetDocObj();
    return pDoc ? pDoc->GetSettings().m_nSoundUseLame : SoundSource()->m_anSound[SOUND_LAME];
}

int CSpriteObj::GetMp3Format() const
{
    const CMovieDocument* pDoc = GetDocObj();
    return pDoc ? pDoc->GetSettings().m_nSoundMp3Format : SoundSource()->m_nMp3Format;
}

// ---- Script properties ----

bool CSpriteObj::GetProperty(const QString& s, CKVValue& value, bool bFlag)
{
    if (s == u"checkerboardBackground")
    {
        value = CKVValue(IsCheckerboardBackground());
    }
    else if (s == u"masked")
    {
        value = CKVValue(IsMasked());
    }
    else if (s == u"showAsIconWhenEditing")
    {
        value = CKVValue(IsShowAsIconWhenEditing());
    }
    else if (s == u"showFirstFrameWhenClosing")
    {
        value = CKVValue(IsShowFirstFrameWhenClosing());
    }
    else if (!GetTimelineProperty(s, value))
    {
        return CSymbolObj::GetProperty(s, value, bFlag);
    }
    return true;
}

bool CSpriteObj::SetProperty(const QString& s, const CKVValue& value, bool bFlag)
{
    CKVValue current;
    if (GetProperty(s, current, false) && current.LooseEquals(value))
    {
        return true;
    }
    const bool b = value.ToBoolean();
    if (s == u"checkerboardBackground")
    {
        SetCheckerboardBackground(b);
    }
    else if (s == u"masked")
    {
        SetMasked(b);
    }
    else if (s == u"showAsIconWhenEditing")
    {
        SetShowAsIconWhenEditing(b);
    }
    else if (s == u"showFirstFrameWhenClosing")
    {
        SetShowFirstFrameWhenClosing(b);
    }
    else if (!SetTimelineProperty(s, value))
    {
        return CSymbolObj::SetProperty(s, value, bFlag);
    }
    Invalidate();
    AfterPropertyChange();
    return true;
}
