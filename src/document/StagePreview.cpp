// The Control menu's previews: what each play command plays, generating that movie and playing it in
// the stage window, and stopping it again.
#include <algorithm>
#include <cmath>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "document/DocObj.h"
#include "document/DocumentServices.h"
#include "document/MovieFolders.h"
#include "document/MovieSwf.h"
#include "document/StringIds.h"
#include "foundation/Folders.h"
#include "foundation/ServiceSlot.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"
#include "swf/writer/Swf.h"

namespace
{
IStagePreview s_silentPreview;
CServiceSlot<IStagePreview> s_preview(&s_silentPreview);

// The zoom a preview plays at, at most: 1000 per cent.
constexpr double kMaxPlayZoom = 10.0;

// The open timeline container of the current symbol; null for none and for the symbol editor.
CBrivoObj* OpenTimelineOf(CDocObj& doc)
{
    CBrivoObj* pCurrent = doc.GetCurrentSymbol();
    CBrivoObj* pContainer = pCurrent ? pCurrent->FindOpenTimelineContainer() : nullptr;
    return pContainer && !pContainer->IsSymbolEditor() ? pContainer : nullptr;
}

// Shows the wait cursor while it lives, when there is a display.
class CWaitCursorScope
{
public:
    CWaitCursorScope()
        : m_bShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_bShown)
        {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    ~CWaitCursorScope()
    {
        if (m_bShown)
        {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    bool m_bShown;
};
} // namespace

IStagePreview* SetStagePreview(IStagePreview* p)
{
    return s_preview.Install(p);
}

IStagePreview& StagePreview()
{
    return *s_preview;
}

// ---- Choosing what to play ----

void CDocObj::PreviewMovie()
{
    if (m_bDirectEditing)
    {
        return;
    }
    m_nPreviewKind = kPreviewMovie;
    m_nPreviewFirstFrame = m_nPreviewLastFrame = -1;
    Preview(nullptr, -1, -1);
}

void CDocObj::PreviewOpenTimeline()
{
    CBrivoObj* pContainer = OpenTimelineOf(*this);
    if (!pContainer)
    {
        return;
    }
    m_nPreviewKind = kPreviewTimeline;
    m_nPreviewFirstFrame = m_nPreviewLastFrame = -1;
    Preview(pContainer, 0, std::max(TimelineFrameCount(pContainer) - 1, 0));
}

void CDocObj::PreviewEffect()
{
    CSymbolObj* pCurrent = AsSymbol(GetCurrentSymbol());
    CBrivoObj* pScene = pCurrent ? pCurrent->GetParent() : nullptr;
    if (!pScene || !pScene->IsTimelineContainer() || !pScene->IsScene() || pScene->IsSymbolEditor())
    {
        return;
    }
    // Effects of an object inside a movie clip are played by Play Timeline or Play Frames instead.
    int nFirst = -1;
    int nLast = -1;
    CEffectList& effects = pCurrent->GetEffectList();
    for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = effects.GetChildren().GetNext(pos);
        auto* pEffect = DynamicDowncast<CEffectObj>(p);
        if (!pEffect || !effects.IsChildSelected(p))
        {
            continue;
        }
        nFirst = nFirst < 0 ? pEffect->GetStartFrame() : std::min(nFirst, pEffect->GetStartFrame());
        nLast = std::max(nLast, pEffect->GetEndFrame());
    }
    if (nFirst < 0)
    {
        PreviewOpenTimeline();
        return;
    }
    m_nPreviewKind = kPreviewEffect;
    m_nPreviewFirstFrame = m_nPreviewLastFrame = -1;
    Preview(pScene, nFirst, nLast);
}

void CDocObj::PreviewFrames(bool bUseStoredRange)
{
    CBrivoObj* pContainer = OpenTimelineOf(*this);
    if (!pContainer)
    {
        return;
    }
    int nFirst = TimelineSelectionStart(pContainer);
    int nLast = TimelineSelectionEnd(pContainer);
    if (nFirst > nLast)
    {
        std::swap(nFirst, nLast);
    }
    if (nFirst < 0)
    {
        if (bUseStoredRange)
        {
            nFirst = m_nPreviewFirstFrame;
            nLast = m_nPreviewLastFrame;
        }
        else
        {
            nFirst = nLast = TimelineCurrentFrame(pContainer);
        }
    }
    if (nFirst < 0)
    {
        PreviewEffect();
        return;
    }
    m_nPreviewKind = kPreviewFrames;
    m_nPreviewFirstFrame = nFirst;
    m_nPreviewLastFrame = nLast;
    Preview(pContainer, nFirst, nLast);
}

void CDocObj::RepeatLastPreview()
{
    if (!m_bRepeatPreviewEnabled)
    {
        return;
    }
    switch (m_nPreviewKind)
    {
    case kPreviewMovie:
        PreviewMovie();
        break;
    case kPreviewTimeline:
        PreviewOpenTimeline();
        break;
    case kPreviewEffect:
        PreviewEffect();
        break;
    case kPreviewFrames:
        PreviewFrames(true);
        break;
    default:
        break;
    }
}

// ---- Playing and stopping ----

QString CDocObj::GetPreviewBaseFolder() const
{
    // The working folder kind the user chose ("TmpMode"), resolved as the movie's folders are.
    return GetBaseFolder(*this, -1, true);
}

bool CDocObj::Preview(CBrivoObj* pObject, int nFirstFrame, int nLastFrame)
{
    IStagePreview& stage = StagePreview();
    // Playing at a very large zoom is slow: above 1000 per cent it is reduced first.
    if (std::lround(stage.GetStageZoom(this) * 100.0) > std::lround(kMaxPlayZoom * 100.0))
    {
        stage.SetStageZoom(this, kMaxPlayZoom);
        stage.WarnZoomReduced(IDS_PLAY_ZOOM_TITLE, LoadResString(IDS_PLAY_ZOOM_REDUCED));
    }
    StopStagePreview();
    SwfState().aFrameLabelNames.clear();
    CWaitCursorScope wait;

    CBrivoObj* pTimeline = pObject ? pObject->FindActiveTimelineContainer() : nullptr;
    QByteArray swf;
    if (stage.IsStageReady(this))
    {
        SetPreviewLock(true);
        SSwfOptions options;
        options.pDocument = this;
        options.strBaseFolder = GetPreviewBaseFolder();
        options.aExportFlags[0] = uint8_t(GetSettings().m_nRemoveOffStageObjects != 0);
        options.aExportFlags[1] = uint8_t(GetSettings().m_nMaskOffStageObjects != 0);
        options.aExportFlags[3] = 1;
        options.pFirstScene = pTimeline;
        options.pLastScene = pObject;
        options.nFirstFrame = nFirstFrame;
        options.nLastFrame = nLastFrame;
        CSwf writer(options);
        SetPreviewLock(false);
        if (writer.GetResult())
        {
            swf = writer.GetFileBytes(false);
        }
    }
    bool bPlaying = false;
    if (!swf.isEmpty())
    {
        const bool bFocus = m_nPreviewKind == kPreviewMovie || m_nPreviewKind == kPreviewTimeline;
        m_bPlaying = true;
        m_bStartingPlay = true;
        bPlaying = stage.PlayInStage(this, swf, bFocus);
        m_bStartingPlay = false;
    }
    if (!bPlaying)
    {
        m_bPlaying = false;
        stage.OnPreviewFailed(this);
        return false;
    }
    stage.ShowDebugOutput();
    return true;
}

void CDocObj::SetPreviewFile(const QString& strPath, const QString& strFolder)
{
    m_strPreviewFile = strPath;
    m_strPreviewFileFolder = strFolder;
}

void CDocObj::StopStagePreview()
{
    IStagePreview& stage = StagePreview();
    // Not playing any more before the stage is told, which reports the end of its play back.
    m_bPlaying = false;
    if (stage.IsStagePlaying(this))
    {
        stage.StopStagePlay(this);
    }
    if (!m_strPreviewFile.isEmpty())
    {
        // Only a file the preview wrote into a temporary folder is ours to delete: the program's own (where
        // a file left by a run that crashed is emptied away later) or the system's.
        const QString strFolder = QDir::cleanPath(m_strPreviewFileFolder);
        if ((strFolder == QDir::cleanPath(ProgramTempFolder()) ||
             strFolder == QDir::cleanPath(QDir::tempPath())) &&
            QDir::cleanPath(QFileInfo(m_strPreviewFile).absolutePath()) == strFolder)
        {
            QFile::remove(m_strPreviewFile);
        }
        m_strPreviewFile.clear();
        m_strPreviewFileFolder.clear();
    }
    m_bPlaying = false;
}
