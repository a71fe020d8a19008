#pragma once

#include <QObject>

#include "document/DocumentServices.h"

class CBrivoFrame;
class CBrivoTool;

// The main frame's stage window as the movies' previews and play commands use it: it plays the
// generated movie, keeps the stage tools aside while it plays and brings them back on Stop. A child of
// the frame; it installs itself while it lives.
class CStagePreviewHost : public QObject, public IStagePreview
{
    Q_OBJECT
public:
    explicit CStagePreviewHost(CBrivoFrame* pFrame);
    ~CStagePreviewHost() override;

    bool IsStageReady(CDocObj* pDoc) override;
    double GetStageZoom(CDocObj* pDoc) override;
    void SetStageZoom(CDocObj* pDoc, double dZoom) override;
    void WarnZoomReduced(unsigned nWarningKey, const QString& strText) override;
    bool PlayInStage(CDocObj* pDoc, const QByteArray& swf, bool bFocus) override;
    bool IsStagePlaying(CDocObj* pDoc) override;
    void StopStagePlay(CDocObj* pDoc) override;
    void ShowDebugOutput() override;
    void ClearDebugOutput() override;
    void SuspendTools(bool bRemember) override;
    void RestoreTools() override;
    void RedrawStageNow(CDocObj* pDoc) override;
    void ReloadPlacementPanels() override;

private:
    // The stage window, when it shows this movie.
    class CViewWnd* StageOf(CDocObj* pDoc) const;
    void ShowPlayHead(int nFrame);

    CBrivoFrame* m_pFrame;
    IStagePreview* m_pPrevious = nullptr;
    CBrivoTool* m_pPreviousTool = nullptr;
};
