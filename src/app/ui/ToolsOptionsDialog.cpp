#include "app/ui/ToolsOptionsDialog.h"

#include <QPushButton>

#include "app/prefs/ui/PasswordManagerPage.h"
#include "app/ui/BrivoApp.h"
#include "app/ui/BrivoFrame.h"
#include "app/ui/LayoutsPrefsPage.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/ScriptPrefsPages.h"

CToolsOptionsDialog::CToolsOptionsDialog(const QString& strFirstPage, QWidget* pParent)
    : CPropertySheetWithTree(IDS_PREFERENCES_CAPTION, pParent)
{
    setObjectName(QStringLiteral("CToolsOptionsDialog"));
    SetTreeLook();
    m_aPages.push_back(std::make_unique<CScriptEditorPrefsPage>());
    m_aPages.push_back(std::make_unique<ScriptPrefsPage>());
    m_aPages.push_back(std::make_unique<CLayoutsPrefsPage>());
    m_aPages.push_back(std::make_unique<CPasswordManagerPage>());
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
// The script editors open the sheet at their page through this.
const bool g_bInstalled = []
{
    SetScriptEditorPreferencesOpener([](QWidget* pParent)
                                     { RunPreferences(pParent, QStringLiteral("CScriptEditorPrefsPage")); });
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
