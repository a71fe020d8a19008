// The scene's data: defaults, copy, comparison and its record in the movie file.
#include "SceneObj.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "foundation/TextUtil.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/MovieDocument.h"
#include "model/StringIds.h"
#include "swf/model/Character.h"

IMPLEMENT_SERIAL(CSceneObj, CSymbolObj, VERSIONABLE_SCHEMA | CSceneObj::kSchema)

// ---- Timeline queries the symbols use ----

int TimelineFrameCount(CBrivoObj* pContainer)
{
    CSceneObj* p = DynamicDowncast<CSceneObj>(pContainer);
    return p ? p->GetFrameCount() : 0;
}

int TimelineCurrentFrame(CBrivoObj* pContainer)
{
    CSceneObj* p = DynamicDowncast<CSceneObj>(pContainer);
    return p ? p->GetCurrentFrame() : -1;
}

void SetTimelineCurrentFrame(CBrivoObj* pContainer, int nFrame)
{
    if (CSceneObj* p = DynamicDowncast<CSceneObj>(pContainer))
    {
        p->SetCurrentFrame(nFrame, false);
    }
}

void SetTimelineCurrentFrameNotify(CBrivoObj* pContainer, int nFrame)
{
    if (CSceneObj* p = DynamicDowncast<CSceneObj>(pContainer))
    {
        p->SetCurrentFrame(nFrame, true);
    }
}

int TimelineSelectionStart(CBrivoObj* pContainer)
{
    CSceneObj* p = DynamicDowncast<CSceneObj>(pContainer);
    return p ? p->GetFrameSelectionStart() : -1;
}

int TimelineSelectionEnd(CBrivoObj* pContainer)
{
    CSceneObj* p = DynamicDowncast<CSceneObj>(pContainer);
    return p ? p->GetFrameSelectionEnd() : -1;
}

// ---- Life ----

CSceneObj::CSceneObj()
{
    ResetScene();
}

CSceneObj::CSceneObj(CBrivoObj* pParent)
    : CSymbolObj(pParent)
{
    ResetScene();
}

CSceneObj::CSceneObj(const CSceneObj& source, CBrivoObj* pParent)
    : CSymbolObj(pParent)
{
    ResetScene();
    CopySceneFrom(source, true);
}

CSceneObj::~CSceneObj()
{
    if (!AreContentsDeleted())
    {
        DeleteContents();
    }
    DeleteBackgroundShape();
    RemoveAllGuides(false);
}

void CSceneObj::DeleteBackgroundShape()
{
    delete m_pBackgroundShape;
    m_pBackgroundShape = nullptr;
}

void CSceneObj::DeleteContents()
{
    if (AreContentsDeleted())
    {
        return;
    }
    CSymbolObj::DeleteContents();
    DeleteBackgroundShape();
    RemoveAllGuides(false);
}

void CSceneObj::Reset(bool bReleaseScriptObjects)
{
    CSymbolObj::Reset(bReleaseScriptObjects);
    ResetScene();
}

void CSceneObj::ResetScene()
{
    m_nSwfFrame = m_nFrameSelectionStart = m_nFrameSelectionEnd = -1;
    m_nFirstFrame = m_nMarkedChildIndex = m_nTimelineDepth = m_nBackgroundDepth = m_nFinalDepth = 0;
    m_nCurrentFrame = 0;
    DeleteBackgroundShape();
    m_bBackgroundPlaced = m_bStageMaskPlaced = false;
    m_clrBackground = CColor(0, 0, 0, 0);
    m_adReductions[0] = m_adReductions[1] = m_adReductions[2] = 0;
    m_nFontSharing = 3;
    m_nTextDefinedAs = 2;
    m_strClickLinkUrl.clear();
    m_strClickLinkFrame.clear();
    m_bClickAdvance = m_bStopAtEnd = m_bLabelScene = m_bAnchor = m_bBackground = false;
    m_nOverlap = 0;
    m_nPendingFrame = -2;
}

void CSceneObj::CopySceneFrom(const CSceneObj& source, bool bWithScript)
{
    if (&source == this)
    {
        return;
    }
    CopyFrom(source, bWithScript);
    DeleteBackgroundShape();
    m_nFirstFrame = source.m_nFirstFrame;
    m_nMarkedChildIndex = source.m_nMarkedChildIndex;
    m_nTimelineDepth = source.m_nTimelineDepth;
    m_nBackgroundDepth = source.m_nBackgroundDepth;
    m_nFinalDepth = source.m_nFinalDepth;
    m_nCurrentFrame = source.m_nCurrentFrame;
    m_nSwfFrame = source.m_nSwfFrame;
    m_bBackgroundPlaced = source.m_bBackgroundPlaced;
    m_bStageMaskPlaced = source.m_bStageMaskPlaced;
    m_clrBackground = source.m_clrBackground;
    m_nFontSharing = source.m_nFontSharing;
    m_nTextDefinedAs = source.m_nTextDefinedAs;
    for (int i = 0; i < 3; ++i)
    {
        m_adReductions[i] = source.m_adReductions[i];
    }
    m_strClickLinkUrl = source.m_strClickLinkUrl;
    m_strClickLinkFrame = source.m_strClickLinkFrame;
    m_bClickAdvance = source.m_bClickAdvance;
    m_bStopAtEnd = source.m_bStopAtEnd;
    m_bLabelScene = source.m_bLabelScene;
    m_bAnchor = source.m_bAnchor;
    m_nOverlap = source.m_nOverlap;
    m_bBackground = source.m_bBackground;
    m_nFrameSelectionStart = m_nFrameSelectionEnd = -1;
}

bool CSceneObj::IsEqual(const CBrivoObj* pOther) const
{
    if (pOther == this)
    {
        return true;
    }
    const CSceneObj* p = DynamicDowncast<CSceneObj>(pOther);
    return p && CSymbolObj::IsEqual(pOther) && m_strClickLinkUrl == p->m_strClickLinkUrl &&
           m_strClickLinkFrame == p->m_strClickLinkFrame && m_bClickAdvance == p->m_bClickAdvance &&
           m_bStopAtEnd == p->m_bStopAtEnd && m_bLabelScene == p->m_bLabelScene &&
           m_bAnchor == p->m_bAnchor && m_nOverlap == p->m_nOverlap && m_bBackground == p->m_bBackground &&
           m_nFontSharing == p->m_nFontSharing && m_nTextDefinedAs == p->m_nTextDefinedAs &&
           m_adReductions[0] == p->m_adReductions[0] && m_adReductions[1] == p->m_adReductions[1] &&
           m_adReductions[2] == p->m_adReductions[2] && m_clrBackground == p->m_clrBackground;
}

// ---- Record ----

void CSceneObj::Serialize(CArchive& ar)
{
    CSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsLoading())
    {
        LoadRecord(ar, v);
        return;
    }
    ar << int32_t(m_nFirstFrame) << int32_t(m_nCurrentFrame) << m_strClickLinkUrl << m_strClickLinkFrame
       << int32_t(m_nMarkedChildIndex) << int32_t(m_nFontSharing) << int32_t(m_nTextDefinedAs);
    // The background flag stands before the label flags in every file since version 11.
    ar << int32_t(m_bClickAdvance) << int32_t(m_bStopAtEnd) << int32_t(m_bBackground)
       << int32_t(m_bLabelScene) << int32_t(m_bAnchor);
    ar << m_adReductions[0] << m_adReductions[1] << m_adReductions[2] << int32_t(m_nOverlap);
    m_clrBackground.Serialize(ar);
    ar << int32_t(m_aGuides.size());
    for (CGuideLine* p : m_aGuides)
    {
        p->Serialize(ar);
    }
}

namespace
{
int32_t ReadInt(CArchive& ar)
{
    int32_t n = 0;
    ar >> n;
    return n;
}
} // namespace

void CSceneObj::LoadRecord(CArchive& ar, unsigned v)
{
    if (!IsSprite())
    {
        m_effectList.DeleteAllChildren();
    }
    if (v >= 1)
    {
        m_nFirstFrame = ReadInt(ar);
        m_nCurrentFrame = ReadInt(ar);
        if (v < 7)
        {
            ReadInt(ar);
        }
        m_strClickLinkUrl = ar.ReadString();
        m_strClickLinkFrame = ar.ReadString();
    }
    if (v >= 2)
    {
        m_nMarkedChildIndex = ReadInt(ar);
    }
    if (v >= 3 && v <= 15 && ReadInt(ar) != 0 && (!IsSprite() || IsExpanded()))
    {
        ar.SetOldPreviewFrameMarker(1);
    }
    if (v >= 4)
    {
        m_nFontSharing = ReadInt(ar);
    }
    if (v < 6)
    {
        m_nTextDefinedAs = 2;
    }
    else
    {
        m_nTextDefinedAs = ReadInt(ar);
        if (v < 14)
        {
            m_nTextDefinedAs = m_nTextDefinedAs == 0 ? 0 : m_nTextDefinedAs == 4 ? 2 : 1;
        }
    }
    m_bClickAdvance = v >= 9 ? ReadInt(ar) != 0 : false;
    m_bStopAtEnd = v >= 9 ? ReadInt(ar) != 0 : false;
    m_bBackground = v >= 10 ? ReadInt(ar) != 0 : false;
    m_bLabelScene = v >= 11 ? ReadInt(ar) != 0 : false;
    m_bAnchor = v >= 11 ? ReadInt(ar) != 0 : false;
    if (v >= 13 && v <= 14)
    {
        uint8_t n = 0;
        ar >> n;
        SetTrackAsMenu(n != 0);
    }
    else if (v < 13)
    {
        SetTrackAsMenu(false);
    }
    for (double& d : m_adReductions)
    {
        d = 0;
        if (v >= 14)
        {
            ar >> d;
        }
    }
    m_nOverlap = v >= 18 ? ReadInt(ar) : 0;
    if (v >= 5)
    {
        m_clrBackground.Serialize(ar);
    }
    if (v >= 8 && v <= 14)
    {
        LoadOldEventList(ar);
    }
    if (v >= 12 && v <= 14)
    {
        LoadOldEventList(ar);
    }
    if (v <= 14)
    {
        for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
        {
            if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
            {
                for (POSITION e = p->GetEffectList().GetChildren().GetHeadPosition(); e;)
                {
                    p->GetEffectList().GetNextItem(e)->ConvertToCurrentForm();
                }
            }
        }
    }
    if (v >= 17)
    {
        RemoveAllGuides(false);
        const int32_t nCount = ReadInt(ar);
        if (nCount < 0 || uint64_t(nCount) * 12 > ar.GetRemaining())
        {
            throw CArchiveException(CArchiveException::endOfFile, QStringLiteral("Bad guide count"));
        }
        for (int32_t i = 0; i < nCount; ++i)
        {
            auto* p = new CGuideLine(true, -1.0);
            m_aGuides.push_back(p);
            p->Serialize(ar);
        }
    }
    if (v == 19 && !HasLibraryItemName())
    {
        for (int i = 0, n = IsSprite() ? 7 : 6; i < n; ++i)
        {
            ReadInt(ar);
        }
    }
}

void CSceneObj::LoadOldEventList(CArchive& ar)
{
    CEventList list(this);
    list.Serialize(ar);
    while (list.HasChildren())
    {
        CBrivoObj* p = list.GetChildren().GetHead();
        list.DetachChildAt(list.GetChildren().GetHeadPosition(), false);
        list.GetChildren().RemoveHead();
        p->SetParent(nullptr);
        EventList().AddChildTail(p);
    }
}

// ---- Kind answers ----

int CSceneObj::GetRevision() const
{
    const CMovieDocument* pDoc = GetDocObj();
    return pDoc ? pDoc->GetRevision() : 0;
}

void CSceneObj::BumpContainerRevision()
{
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->BumpContainerRevision();
    }
}

void CSceneObj::SetName(const QString& strName)
{
    CSymbolObj::SetName(IsSprite() ? strName : MakeValidSceneName(strName));
}

QString CSceneObj::GetDisplayName() const
{
    return LoadResString(IDS_SCENE);
}

QString CSceneObj::GetOutlineText(int nDepth) const
{
    QString str = CSymbolObj::GetOutlineText(nDepth);
    if (!m_strClickLinkUrl.isEmpty())
    {
        str += QLatin1Char(' ') + m_strClickLinkUrl;
    }
    return str;
}

void CSceneObj::Invalidate()
{
    if (IsBeingDeleted() || IsDeletingContents())
    {
        return;
    }
    CMovieDocument* pDoc = GetDocObj();
    if (pDoc && pDoc->GetOpenTimelineContainer() == this && IsExpanded())
    {
        pDoc->OnModified();
        return;
    }
    CSymbolObj::Invalidate();
}

void CSceneObj::MoveBy(const CDoublePoint& offset)
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos)))
        {
            p->MoveBy(offset);
        }
    }
}

void CSceneObj::PrepareForPass(CSwf* pSwf, bool bFlag)
{
    m_nPendingFrame = -2;
    CSymbolObj::PrepareForPass(pSwf, bFlag);
}

QString CSceneObj::GetLoadLabelName() const
{
    // The scenes share the main timeline: each has a name of its own, the same in every generation of
    // the movie (the scene's place among the document's children).
    int nIndex = 0;
    if (const CBrivoObj* pParent = GetParent())
    {
        for (POSITION pos = pParent->GetChildren().GetHeadPosition(); pos; ++nIndex)
        {
            if (pParent->GetChildren().GetNext(pos) == this)
            {
                break;
            }
        }
    }
    return QStringLiteral("_load%1").arg(nIndex);
}

void CSceneObj::OnChildRemovedAtIndex(int nIndex)
{
    if (m_nMarkedChildIndex >= nIndex)
    {
        m_nMarkedChildIndex = std::max(0, m_nMarkedChildIndex - 1);
    }
}

void CSceneObj::ShiftGuides(const CDoublePoint& offset)
{
    // Guides and the offset are both in twips of this timeline.
    for (CGuideLine* p : m_aGuides)
    {
        p->SetPosition(p->GetPosition() - (p->IsVertical() ? offset.x : offset.y));
    }
}
