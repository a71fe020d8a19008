#include "stage/EditFrameSource.h"

#include <algorithm>
#include <cmath>

#include "document/DocObj.h"
#include "document/DocumentOwner.h"
#include "foundation/ServiceSlot.h"
#include "model/MovieSettings.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfMovieSource.h"

namespace
{
CDocumentFrameSource s_document;
CServiceSlot<IEditFrameSource> s_source(&s_document);

// The writer's view of a movie that has only its stage.
class CStageOnlyMovie : public ISwfMovieSource
{
public:
    explicit CStageOnlyMovie(const CMovieSettings& settings)
        : m_settings(settings)
    {
    }
    bool IsReadyForDisplay() const override { return true; }
    int GetSwfVersion() const override { return std::clamp(m_settings.m_nSwfVersion, 4, 10); }
    bool IsRotateShrinkFixOn() const override { return false; }
    bool GetTraceSetting() const override { return false; }
    int GetFrameCount(CBrivoObj*) const override { return 1; }
    void PrepareForSwf(bool) override {}
    bool WriteMovieBody(CSwf& swf, bool, CBrivoObj*, CBrivoObj*, int, int) override
    {
        // Frame rectangle (twips), rate as 8.8 fixed point, one frame, the background, the frame.
        swf.WriteRect(0, 0, int32_t(std::lround(GetStageWidth() * 20)),
                      int32_t(std::lround(GetStageHeight() * 20)));
        swf.WriteU16(uint32_t(std::lround(std::clamp(GetFrameRate(), 0.01, 120.0) * 256)) & 0xFFFF);
        swf.WriteU16(1);
        swf.MarkBodyStart();
        swf.WriteSetBackgroundColor(m_settings.m_clrBackground.GetArgb() | 0xFF000000u);
        swf.ShowFrame();
        swf.WriteEndTag();
        return true;
    }
    bool WantsGlobalMouseSupport() const override { return false; }
    bool WantsGlobalMathSupport() const override { return false; }
    void BumpContainerRevision() override {}
    double GetStageWidth() const override { return std::clamp(m_settings.m_stageSize.x, 1.0, 2880.0); }
    double GetStageHeight() const override { return std::clamp(m_settings.m_stageSize.y, 1.0, 2880.0); }
    double GetFrameRate() const override { return m_settings.m_dFrameRate; }
    QString GetSceneName(int) const override { return QString(); }

private:
    const CMovieSettings& m_settings;
};
} // namespace

IEditFrameSource* SetEditFrameSource(IEditFrameSource* pSource)
{
    return s_source.Install(pSource);
}

IEditFrameSource& EditFrameSource()
{
    return *s_source;
}

QByteArray CStageOnlyFrameSource::WriteEditFrameSwf(IDocumentOwner* pDoc, bool)
{
    if (!pDoc)
    {
        return QByteArray();
    }
    CStageOnlyMovie movie(pDoc->GetDocObj()->GetSettings());
    SSwfOptions options;
    options.pDocument = &movie; // no output path: generated in memory only
    CSwf swf(options);
    if (!swf.GetResult())
    {
        return QByteArray();
    }
    return swf.GetMovieBytes();
}

QByteArray CDocumentFrameSource::WriteEditFrameSwf(IDocumentOwner* pDoc, bool bPreviewFrame)
{
    CDocObj* pDocObj = pDoc ? pDoc->GetDocObj() : nullptr;
    CBrivoObj* pContainer = pDocObj ? pDocObj->GetActiveTimelineContainer() : nullptr;
    if (!pContainer)
    {
        return CStageOnlyFrameSource().WriteEditFrameSwf(pDoc, bPreviewFrame);
    }
    // The update rectangle is not used by the generation: the player clips to what it paints.
    const int aHostValues[4] = {0, 0, 0, 0};
    CSwf swf(pDocObj, pContainer, pDocObj->GetOpenTimelineContainer(), aHostValues,
             bPreviewFrame || pDocObj->IsPreviewFrameActive());
    if (!swf.GetResult())
    {
        return QByteArray();
    }
    return swf.GetMovieBytes();
}
