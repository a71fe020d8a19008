#include "app/ui/FrameDocumentDialogs.h"

#include <memory>

#include "app/BrivoDoc.h"
#include "app/BrivoDocCommands.h"
#include "app/DocumentDialogs.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/DocumentCommandDialogs.h"
#include "app/ui/ExportSettingsSheet.h"
#include "app/ui/ImportOptionChooser.h"
#include "app/ui/LibraryConflictDlgs.h"
#include "app/ui/LinkToSymbolDlg.h"
#include "authoring/components/ui/AuthorComponentPanel.h"
#include "document/CommandIds.h"
#include "document/commands/AddToLibrary.h"
#include "document/commands/LibraryLinks.h"
#include "document/commands/MotionPathApply.h"
#include "document/import/ImportOptions.h"
#include "document/import/MediaInsert.h"
#include "document/import/MovieInsert.h"
#include "document/import/PasteInstance.h"
#include "effects/EffectPresets.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/dialogs/ui/EffectPromptDlgs.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "panels/dialogs/ui/MoviePropertiesDialog.h"
#include "panels/dialogs/ui/ObjAttributeDlg.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "ui/framework/dialogs/SmallDialogs.h"
#include "ui/framework/docking/DockingDialogBar.h"

namespace
{
// The show command of the Timeline panel.

class CFrameDocumentDialogs : public IDocumentDialogs
{
public:
    explicit CFrameDocumentDialogs(CBrivoFrame& frame)
        : m_frame(frame)
    {
    }

    void EditObjectAttributes(CBrivoDoc*, CBrivoObj* pObject) override
    {
        if (auto* pSymbol = DynamicDowncast<CSymbolObj>(pObject))
        {
            CObjAttributeDlg dlg(pSymbol, &m_frame);
            dlg.exec();
        }
    }

    void AuthorObject(CBrivoDoc*, CBrivoObj* pObject) override { ShowComponentAuthoring(pObject); }

    void RunMovieProperties(CBrivoDoc* pDoc) override
    {
        if (!pDoc)
        {
            return;
        }
        MoviePropertiesDialog dlg(pDoc->GetDocObj(), &m_frame);
        dlg.SetExportSettingsOpener(
            [this, pDoc](CDocObj*)
            {
                CExportSettingsSheet sheet(pDoc, &m_frame);
                sheet.exec();
            });
        dlg.exec();
    }

    bool ChooseGotoFrame(int nFrameCount, int nCurrentFrame, int& nFrame) override
    {
        GotoFrameDialog dlg(&m_frame);
        dlg.Prepare(nFrameCount, nCurrentFrame);
        if (dlg.exec() != QDialog::Accepted)
        {
            return false;
        }
        nFrame = dlg.GetFrameNumber();
        return true;
    }

    bool ChooseVideoConversion(CMediaCore& core, QString& strOutput, double& dFrameRate) override
    {
        return ::ChooseVideoConversion(core, strOutput, dFrameRate, &m_frame);
    }

    void ShowTimelineFrame(CBrivoDoc* pDoc, int nFrame, int nReferenceFrame) override
    {
        XDockingDialogBar* pPanel = m_frame.GetPanel(ID_VIEW_TIMELINE_PANEL);
        auto* pTimeline = pPanel ? pPanel->findChild<CTimelineCtrl*>() : nullptr;
        if (pTimeline && pDoc == m_frame.GetActiveBrivoDoc())
        {
            pTimeline->EnsureFrameRangeVisible(nFrame, -1, nReferenceFrame);
        }
    }

private:
    CBrivoFrame& m_frame;
};

// The stage window's side of the guide commands: the point its context menu opened at and the guide
// under it.
class CFrameGuideView : public CGuideDialogs
{
public:
    explicit CFrameGuideView(CBrivoFrame& frame)
        : m_frame(frame)
    {
    }
    bool HasView(CBrivoDoc* pDoc) override { return View(pDoc) != nullptr; }
    bool GetContextPoint(CBrivoDoc* pDoc, CDoublePoint& ptTwips) override
    {
        if (!View(pDoc) || !s_bHasPoint)
        {
            return false;
        }
        ptTwips = s_ptStage;
        return true;
    }
    int GetCurrentGuide(CBrivoDoc* pDoc, bool& bGlobal) override
    {
        CViewWnd* pView = View(pDoc);
        return pView && s_bHasPoint ? pView->GuideHitTest(s_ptClient, bGlobal) : -1;
    }

    static inline QPoint s_ptClient;
    static inline CDoublePoint s_ptStage; // twips, as the view showed it when the menu opened
    static inline bool s_bHasPoint = false;

private:
    CViewWnd* View(CBrivoDoc* pDoc) const
    {
        return pDoc && pDoc == m_frame.GetActiveBrivoDoc() ? m_frame.GetViewWnd() : nullptr;
    }
    CBrivoFrame& m_frame;
};

// Convert to Motion Path over the frame.
bool ChooseMotionPathOptions(CBrivoFrame& frame, SMotionPathApplyOptions& o)
{
    SMotionPathOptions shown;
    shown.bReverse = o.bReverse;
    shown.bEaseStart = o.bEaseStart;
    shown.bEaseEnd = o.bEaseEnd;
    shown.bOrientToPath = o.bOrientToPath;
    shown.bOverrideAngle = o.bOverrideAngle;
    shown.bRemovePathShape = o.bRemovePathShape;
    shown.dVelocity = o.dVelocity;
    shown.dAcceleration = o.dAcceleration;
    CAddMotionPathDlg dlg(shown, &frame);
    if (dlg.exec() != QDialog::Accepted)
    {
        return false;
    }
    const SMotionPathOptions& c = dlg.GetOptions();
    o = {c.bReverse,      c.dVelocity,     c.bEaseStart,     c.bEaseEnd,
         c.dAcceleration, c.bOrientToPath, c.bOverrideAngle, c.bRemovePathShape};
    return true;
}

// The type of an old effect preset whose type name is unknown; empty when cancelled.
QString ChooseEffectType()
{
    CPromptForEffectTypeDlg dlg;
    return dlg.exec() == QDialog::Accepted ? dlg.GetTypeName() : QString();
}

std::unique_ptr<CFrameDocumentDialogs> s_pDialogs;
std::unique_ptr<CFrameGuideView> s_pGuideView;
IDocumentDialogs* s_pPrevious = nullptr;
} // namespace

void InstallFrameDocumentDialogs(CBrivoFrame* pFrame)
{
    if (s_pDialogs)
    {
        SetDocumentDialogs(s_pPrevious);
        s_pDialogs.reset();
        SetGuideCommandView(nullptr);
        s_pGuideView.reset();
        SetPasteInstanceChooser(nullptr);
        SetContentConflictResolver(nullptr);
        SetAddToLibraryChooser(nullptr);
        SetImportOptionsChooser(nullptr);
        SetVideoInsertChooser({});
        SetLinkSymbolChooser(nullptr);
        SetMotionPathOptionsChooser(nullptr);
        SetEffectTypeChooser(nullptr);
        doccommands::SetPanelEditCommitter(nullptr);
    }
    CFrameGuideView::s_bHasPoint = false;
    if (pFrame)
    {
        s_pDialogs = std::make_unique<CFrameDocumentDialogs>(*pFrame);
        s_pPrevious = SetDocumentDialogs(s_pDialogs.get());
        s_pGuideView = std::make_unique<CFrameGuideView>(*pFrame);
        SetGuideCommandView(s_pGuideView.get());
        SetPasteInstanceChooser(PasteInstanceDialogChooser());
        SetContentConflictResolver(ContentConflictDialogResolver());
        SetAddToLibraryChooser(AddToLibraryDialogChooser());
        SetImportOptionsChooser(ImportOptionsDialogChooser());
        SetVideoInsertChooser([pFrame](CMediaCore& core, bool bToLibrary, SVideoInsertChoice& choice)
                              { return ChooseVideoImport(core, bToLibrary, choice, pFrame); });
        SetLinkSymbolChooser(LinkSymbolDialogChooser());
        SetMotionPathOptionsChooser([pFrame](SMotionPathApplyOptions& o)
                                    { return ChooseMotionPathOptions(*pFrame, o); });
        SetEffectTypeChooser(&ChooseEffectType);
        // A command that changes the movie first takes what every panel still holds.
        doccommands::SetPanelEditCommitter(
            [](CBrivoDoc&)
            {
                const std::vector<CTextPropPage*> aPanels = CTextPropPage::GetAllPanels();
                for (CTextPropPage* p : aPanels)
                {
                    p->CommitPendingEdit();
                }
            });
    }
}

CDoublePoint RememberStageContextPoint(CViewWnd* pView, const QPoint& ptClient)
{
    const CDoublePoint ptTwips(ptClient.x() * 20.0, ptClient.y() * 20.0);
    CMatrix3* m = pView ? pView->GetViewMatrix() : nullptr;
    CFrameGuideView::s_bHasPoint = m != nullptr;
    if (!m)
    {
        return ptTwips;
    }
    CFrameGuideView::s_ptClient = ptClient;
    CFrameGuideView::s_ptStage = m->InverseTransformPoint(ptTwips);
    return CFrameGuideView::s_ptStage;
}

CBrivoObj* CBrivoFrame::GetAuthoredComponent()
{
    return CAuthorComponentPanel::FindAuthoredComponent();
}

void CBrivoFrame::OnAuthorPanelChanged()
{
    if (CViewWnd* pStage = GetViewWnd())
    {
        pStage->viewport()->update();
    }
}
