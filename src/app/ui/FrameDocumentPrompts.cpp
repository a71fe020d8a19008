// What the documents' commands ask of the main frame: files to open, the properties and script panels.
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>

#include "app/ui/BrivoFrame.h"
#include "document/CommandIds.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
// The properties panel's show command.
constexpr int kPropertiesPanel = 33374;
} // namespace

QStringList CBrivoFrame::ChooseFilesToOpen(const QString& strTitle, const QString& strFilter,
                                           const QString& strStart, bool bMultiple)
{
    const QFileInfo start(strStart);
    CFileDialogEx dialog(true, QString(), strStart.isEmpty() ? QString() : start.fileName(),
                         CFileDialogEx::ConvertFilter(strFilter), this, 0,
                         strStart.isEmpty() ? QString() : start.absolutePath());
    dialog.SetTitle(strTitle);
    dialog.SetMultiSelect(bMultiple);
    if (dialog.DoModal() != QDialog::Accepted)
    {
        return {};
    }
    return dialog.GetPathNames();
}

void CBrivoFrame::ShowScriptPanel(CBrivoDoc* /*pDoc*/)
{
    PostCommand(ID_SHOW_SCRIPT_PANEL);
}

void CBrivoFrame::ShowPropertiesPanel(CBrivoDoc* /*pDoc*/, bool bFocus)
{
    ShowPanel(kPropertiesPanel);
    if (bFocus)
    {
        if (QDockWidget* pPanel = GetPanel(kPropertiesPanel))
        {
            pPanel->setFocus();
        }
    }
}
