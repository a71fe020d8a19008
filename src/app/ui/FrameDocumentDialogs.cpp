#include "app/ui/FrameDocumentDialogs.h"

#include <memory>

#include "app/BrivoDoc.h"
#include "app/DocumentDialogs.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/ExportSettingsSheet.h"
#include "model/symbol/SymbolObj.h"
#include "panels/dialogs/ui/MoviePropertiesDialog.h"
#include "panels/dialogs/ui/ObjAttributeDlg.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "ui/framework/dialogs/SmallDialogs.h"
#include "ui/framework/docking/DockingDialogBar.h"

namespace
{
// The show command of the Timeline panel.
constexpr int kTimelinePanel = 33377;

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

    void ShowTimelineFrame(CBrivoDoc* pDoc, int nFrame, int nReferenceFrame) override
    {
        XDockingDialogBar* pPanel = m_frame.GetPanel(kTimelinePanel);
        auto* pTimeline = pPanel ? pPanel->findChild<CTimelineCtrl*>() : nullptr;
        if (pTimeline && pDoc == m_frame.GetActiveBrivoDoc())
        {
            pTimeline->EnsureFrameRangeVisible(nFrame, -1, nReferenceFrame);
        }
    }

private:
    CBrivoFrame& m_frame;
};

std::unique_ptr<CFrameDocumentDialogs> s_pDialogs;
IDocumentDialogs* s_pPrevious = nullptr;
} // namespace

void InstallFrameDocumentDialogs(CBrivoFrame* pFrame)
{
    if (s_pDialogs)
    {
        SetDocumentDialogs(s_pPrevious);
        s_pDialogs.reset();
    }
    if (pFrame)
    {
        s_pDialogs = std::make_unique<CFrameDocumentDialogs>(*pFrame);
        s_pPrevious = SetDocumentDialogs(s_pDialogs.get());
    }
}
