#include "app/ui/ImportOptionChooser.h"

#include <QApplication>

#include "app/ui/ImportOptionDlgs.h"
#include "document/import/ImportOptions.h"

namespace
{
class CImportOptionsDialogChooser : public IImportOptionsChooser
{
public:
    bool ChooseAnimationOptions(SAnimationImportOptions& o) override
    {
        CImportSwfDlg dlg(o.nSource == IMPORT_SOURCE_GIF, o.nSource == IMPORT_SOURCE_SWF,
                          QApplication::activeWindow(), o.bToLibrary, o.bOpening);
        dlg.m_nItemCount = o.nItemCount;
        dlg.m_aItemNames = o.aItemNames;
        dlg.m_strSummary = o.strSummary;
        dlg.m_nImportAs = o.nImportAs;
        dlg.m_bIncludeBackground = o.bIncludeBackground;
        dlg.m_bImportScripts = o.bImportScripts;
        dlg.m_bTextAsShape = o.bTextAsShape;
        dlg.m_bMasked = o.bMasked;
        dlg.m_nFrameContent = o.nFrameContent;
        if (dlg.exec() != QDialog::Accepted)
        {
            return false;
        }
        o.nImportAs = dlg.m_nImportAs;
        o.bIncludeBackground = dlg.m_bIncludeBackground;
        o.bImportScripts = dlg.m_bImportScripts;
        o.bTextAsShape = dlg.m_bTextAsShape;
        o.bMasked = dlg.m_bMasked;
        o.nFrameContent = dlg.m_nFrameContent;
        o.aSelected = dlg.m_aSelected;
        return true;
    }

    bool ChooseMetafileOptions(SMetafileImportOptions& o) override
    {
        CImportEmfDlg dlg(o.bShowNewScene, QApplication::activeWindow());
        dlg.m_bMergeAsOneShape = o.bMergeAsOneShape;
        dlg.m_bTextAsShape = o.bTextAsShape;
        dlg.m_bNewScene = o.bNewScene && o.bShowNewScene;
        if (dlg.exec() != QDialog::Accepted)
        {
            return false;
        }
        o.bMergeAsOneShape = dlg.m_bMergeAsOneShape;
        o.bTextAsShape = dlg.m_bTextAsShape;
        o.bNewScene = dlg.m_bNewScene && o.bShowNewScene;
        return true;
    }
};
} // namespace

IImportOptionsChooser* ImportOptionsDialogChooser()
{
    static CImportOptionsDialogChooser s_chooser;
    return &s_chooser;
}
