// A scene's background, text export defaults, guides and script properties.
#include "SceneObj.h"
#include "authoring/runtime/KVValue.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"
#include "model/MovieSettings.h"

namespace
{
CColor ColorOfArgb(uint32_t n)
{
    return CColor(uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), uint8_t(n >> 24));
}
} // namespace

// ---- Background ----

void CSceneObj::SetBackground(bool b)
{
    if (b == m_bBackground)
    {
        return;
    }
    m_bBackground = b;
    if (b)
    {
        m_bStopAtEnd = false;
        m_bClickAdvance = false;
        m_nOverlap = 0;
    }
    OutlineTrees().InvalidateAllTrees();
}

CColor CSceneObj::GetBackgroundColor(bool bBlend) const
{
    const CMovieDocument* pDoc = GetDocObj();
    if (!bBlend || !pDoc)
    {
        return m_clrBackground;
    }
    const double a = m_clrBackground.m_nAlpha / 255.0;
    const CColor& m = pDoc->GetSettings().m_clrBackground;
    auto mix = [a](uint8_t nMovie, uint8_t nScene)
    { return uint8_t(RoundToInt(nMovie * (1 - a) + nScene * a)); };
    return CColor(mix(m.m_nRed, m_clrBackground.m_nRed), mix(m.m_nGreen, m_clrBackground.m_nGreen),
                  mix(m.m_nBlue, m_clrBackground.m_nBlue), 255);
}

void CSceneObj::SetBackgroundColor(const CColor& c)
{
    if (!(c == GetBackgroundColor(false)))
    {
        m_clrBackground = c;
    }
}

// ---- Text defaults ----

int CSceneObj::GetEffectiveFontSharing() const
{
    if (m_nFontSharing != 3)
    {
        return m_nFontSharing;
    }
    const CMovieDocument* pDoc = GetDocObj();
    return pDoc ? pDoc->GetSettings().m_nShareFonts : 2;
}

int CSceneObj::GetEffectiveTextDefinition(bool bHasTextEffects) const
{
    const CMovieDocument* pDoc = GetDocObj();
    if (!pDoc)
    {
        return bHasTextEffects ? 1 : 0;
    }
    if (m_nTextDefinedAs == 2 || (m_nTextDefinedAs == 0 && bHasTextEffects))
    {
        return pDoc->GetSettings().m_nTextDefinedAs;
    }
    return m_nTextDefinedAs;
}

// ---- Guides ----

CGuideLine* CSceneObj::AddGuide(bool bVertical, double dPosition, bool bAnnounce)
{
    if (bAnnounce)
    {
        AnnounceChange(QStringLiteral("Add guideline to ") + GetInstanceName(), false, 0);
    }
    auto* p = new CGuideLine(bVertical, dPosition);
    m_aGuides.push_back(p);
    return p;
}

void CSceneObj::RemoveGuide(int i, bool bAnnounce)
{
    if (i < 0 || i >= GetGuideCount())
    {
        return;
    }
    if (bAnnounce)
    {
        AnnounceChange(QStringLiteral("Remove guideline from ") + GetInstanceName(), false, 0);
    }
    delete m_aGuides[size_t(i)];
    m_aGuides.erase(m_aGuides.begin() + i);
}

void CSceneObj::RemoveAllGuides(bool bAnnounce)
{
    if (bAnnounce)
    {
        AnnounceChange(QStringLiteral("Remove all guidelines from ") + GetInstanceName(), false, 0);
    }
    for (CGuideLine* p : m_aGuides)
    {
        delete p;
    }
    m_aGuides.clear();
}

bool CSceneObj::HasExternalChild() const
{
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (GetChildren().GetNext(pos)->IsExternal())
        {
            return true;
        }
    }
    return false;
}

// ---- Script properties ----

bool CSceneObj::GetProperty(const QString& s, CKVValue& value, bool bFlag)
{
    if (s == u"clickLinkUrl")
    {
        value = CKVValue(m_strClickLinkUrl);
    }
    else if (s == u"clickLinkFrame")
    {
        value = CKVValue(m_strClickLinkFrame);
    }
    else if (s == u"clickAdvance" || s == u"labelScene" || s == u"anchor" || s == u"background")
    {
        value = CKVValue(s == u"clickAdvance" ? m_bClickAdvance
                         : s == u"labelScene" ? m_bLabelScene
                         : s == u"anchor"     ? m_bAnchor
                                              : m_bBackground);
    }
    else if (s == u"overlap")
    {
        value = CKVValue(m_nOverlap);
    }
    else if (s == u"backgroundColor")
    {
        value = CKVValue(int(GetBackgroundColor(false).GetArgb()));
    }
    else if (!GetTimelineProperty(s, value))
    {
        return CSymbolObj::GetProperty(s, value, bFlag);
    }
    return true;
}

bool CSceneObj::GetTimelineProperty(const QString& s, CKVValue& value)
{
    if (s == u"currentFrame")
    {
        value = CKVValue(m_nCurrentFrame);
    }
    else if (s == u"firstFrame")
    {
        value = CKVValue(m_nFirstFrame);
    }
    else if (s == u"totalFrames")
    {
        value = CKVValue(GetFrameCount());
    }
    else if (s == u"swfFrame")
    {
        value = CKVValue(GetSwfFrame());
    }
    else if (s == u"finalDepth")
    {
        value = CKVValue(m_nFinalDepth);
    }
    else if (s == u"stopAtEnd")
    {
        value = CKVValue(m_bStopAtEnd);
    }
    else
    {
        return false;
    }
    return true;
}

bool CSceneObj::SetProperty(const QString& s, const CKVValue& value, bool bFlag)
{
    CKVValue current;
    if (GetProperty(s, current, false) && current.LooseEquals(value))
    {
        return true;
    }
    if (s == u"clickLinkUrl")
    {
        m_strClickLinkUrl = value.ToString();
    }
    else if (s == u"clickLinkFrame")
    {
        m_strClickLinkFrame = value.ToString();
    }
    else if (s == u"clickAdvance")
    {
        m_bClickAdvance = value.ToBoolean();
    }
    else if (s == u"labelScene")
    {
        m_bLabelScene = value.ToBoolean();
    }
    else if (s == u"anchor")
    {
        m_bAnchor = value.ToBoolean();
    }
    else if (s == u"background")
    {
        SetBackground(value.ToBoolean());
        Invalidate();
    }
    else if (s == u"overlap")
    {
        m_nOverlap = value.ToInteger();
        Invalidate();
    }
    else if (s == u"backgroundColor")
    {
        SetBackgroundColor(ColorOfArgb(uint32_t(value.ToInteger())));
        Invalidate();
    }
    else if (!SetTimelineProperty(s, value))
    {
        return CSymbolObj::SetProperty(s, value, bFlag);
    }
    AfterPropertyChange();
    return true;
}

bool CSceneObj::SetTimelineProperty(const QString& s, const CKVValue& value)
{
    if (s == u"currentFrame")
    {
        SetCurrentFrame(value.ToInteger(), true);
        Invalidate();
    }
    else if (s == u"firstFrame")
    {
        m_nFirstFrame = value.ToInteger();
        Invalidate();
    }
    else if (s == u"stopAtEnd")
    {
        m_bStopAtEnd = value.ToBoolean();
    }
    else
    {
        return false;
    }
    return true;
}

void CSceneObj::AfterPropertyChange()
{
    if (CMovieDocument* pDoc = GetDocObj())
    {
        pDoc->UpdatePanels();
        pDoc->SetModified(true);
    }
}
