#include "app/ui/ToolsOptionsDialog.h"

#include <QPushButton>

#include "app/prefs/ui/PasswordManagerPage.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/LayoutsPrefsPage.h"
#include "app/ui/prefs/BrowserPrefsPage.h"
#include "app/ui/prefs/ExportPrefsPage.h"
#include "app/ui/prefs/HiddenMessagesDialog.h"
#include "app/ui/prefs/PlayerPrefsPage.h"
#include "app/ui/prefs/TemplatePrefsPage.h"
#include "app/ui/prefs/UIPrefsPage.h"
#include "app/ui/prefs/UpdatePrefsPage.h"
#include "authoring/components/ui/ComponentPrefsPage.h"
#include "document/CommandIds.h"
#include "document/ui/DocumentPrefsPage.h"
#include "effects_ui/ui/EffectPrefsPage.h"
#include "panels/tools/ui/SpritePrefsPage.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/ScriptPrefsPages.h"
#include "ui/framework/docking/DockingDialogBar.h"

namespace
{
template <class TPage>
std::unique_ptr<CXPropertyPage> Make()
{
    return std::make_unique<TPage>();
}

// The pages in the order the navigation tree lists them. A page of another part of the program joins the
// sheet with one line here, at its place.
using PageFactory = std::unique_ptr<CXPropertyPage> (*)();
constexpr PageFactory kPages[] = {
    &Make<CUIPrefsPage>,         &Make<CSpritePrefsPage>,       &Make<CTemplatePrefsPage>,
    &Make<CComponentPrefsPage>,  &Make<CExportPrefsPage>,       &Make<CEffectPrefsPage>,
    &Make<CPlayerPrefsPage>,     &Make<CScriptEditorPrefsPage>, &Make<ScriptPrefsPage>,
    &Make<HiddenMessagesDialog>, &Make<CPasswordManagerPage>,   &Make<CLayoutsPrefsPage>,
    &Make<BrowserPrefsPage>,     &Make<CUpdatePrefsPage>,       &Make<DocumentPrefsPage>,
};
} // namespace

CToolsOptionsDialog::CToolsOptionsDialog(const QString& strFirstPage, QWidget* pParent)
    : CPropertySheetWithTree(IDS_PREFERENCES_CAPTION, pParent)
{
    setObjectName(QStringLiteral("CToolsOptionsDialog"));
    SetTreeLook();
    for (PageFactory pfnMake : kPages)
    {
        m_aPages.push_back(pfnMake());
    }
    int nFirst = 0;
    for (size_t i = 0; i < m_aPages.size(); ++i)
    {
        AddPage(m_aPages[i].get());
        if (!strFirstPage.isEmpty() && m_aPages[i]->inherits(strFirstPage.toLatin1().constData()))
        {
            nFirst = int(i);
        }
    }
    if (nFirst != 0)
    {
        SetActivePage(nFirst);
    }
    if (QPushButton* pApply = GetButton(IDC_APPLY))
    {
        connect(pApply, &QPushButton::clicked, this, [] { RefreshMainFramePanels(); });
    }
}

CToolsOptionsDialog::~CToolsOptionsDialog()
{
    // The pages go before the sheet, last made first.
    while (!m_aPages.empty())
    {
        RemovePage(m_aPages.back().get());
        m_aPages.pop_back();
    }
}

void CToolsOptionsDialog::accept()
{
    CPropertySheetWithTree::accept();
    if (result() == QDialog::Accepted)
    {
        RefreshMainFramePanels();
    }
}

void CToolsOptionsDialog::RefreshMainFramePanels()
{
    // Changed settings show at once in the panels of the main window.
    CBrivoApp* pApp = CBrivoApp::Get();
    CBrivoFrame* pFrame = pApp ? pApp->GetMainFrame() : nullptr;
    if (pFrame && pFrame->GetActiveBrivoDoc())
    {
        pFrame->RefreshAllPanels(pFrame->GetActiveBrivoDoc());
    }
}

int RunPreferences(QWidget* pParent, const QString& strFirstPage)
{
    CToolsOptionsDialog sheet(strFirstPage, pParent);
    return sheet.exec();
}

namespace
{
CBrivoFrame* MainFrame()
{
    CBrivoApp* pApp = CBrivoApp::Get();
    return pApp ? pApp->GetMainFrame() : nullptr;
}

// What the pages of the lower layers ask of the main window: the script editors open the sheet at their
// page; a new components folder is listed at once; the two authoring panels close when component
// authoring is switched off.
const bool g_bInstalled = []
{
    SetScriptEditorPreferencesOpener([](QWidget* pParent)
                                     { RunPreferences(pParent, QStringLiteral("CScriptEditorPrefsPage")); });
    CComponentPrefsPage::SetFolderChangedHandler(
        []
        {
            if (CBrivoFrame* pFrame = MainFrame())
            {
                pFrame->ReloadComponentsTrees();
            }
        });
    CSpritePrefsPage::SetComponentAuthoringOffHandler(
        []
        {
            constexpr int kAuthoringPanels[] = {ID_VIEW_AUTHOR_COMPONENT_PANEL, ID_VIEW_AUTHOR_WIZARD_PANEL};
            CBrivoFrame* pFrame = MainFrame();
            for (int nPanel : kAuthoringPanels)
            {
                if (XDockingDialogBar* pBar = pFrame ? pFrame->GetPanel(nPanel) : nullptr)
                {
                    pBar->hide();
                }
            }
        });
    return true;
}();
} // namespace

void BindPreferencesCommand(CBrivoFrame& frame)
{
    constexpr int kPreferencesCommand = 33096;
    frame.BindCommand(
        kPreferencesCommand, [&frame] { RunPreferences(&frame); },
        [] { return CBrivoFrame::SCommandState{true}; });
    // Window > Layouts > Edit Layouts: the sheet at its Layouts page.
    constexpr int kEditLayoutsCommand = 33213;
    frame.BindCommand(
        kEditLayoutsCommand, [&frame] { RunPreferences(&frame, QStringLiteral("CLayoutsPrefsPage")); },
        [] { return CBrivoFrame::SCommandState{true}; });
}
