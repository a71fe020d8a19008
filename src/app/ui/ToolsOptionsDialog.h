#pragma once

#include <memory>
#include <vector>

#include "ui/framework/sheets/PropertySheetWithTree.h"

// "Preferences": the program's settings pages, listed in a navigation tree. The sheet keeps no settings
// of its own; each page reads and writes its own. It opens at the page of the class named (the first
// page when none), and OK or Apply refresh every panel of the main window so that changes show at once.
class CToolsOptionsDialog : public CPropertySheetWithTree
{
    Q_OBJECT
public:
    // strFirstPage: the class name of the page to show first (empty: the first page).
    explicit CToolsOptionsDialog(const QString& strFirstPage = QString(), QWidget* pParent = nullptr);
    ~CToolsOptionsDialog() override;

    void accept() override;
    // What the sheet does after OK and Apply: the main window's panels show the new settings.
    static void RefreshMainFramePanels();

private:
    std::vector<std::unique_ptr<CXPropertyPage>> m_aPages;
};

// The preferences command: the sheet, run modally at the named page.
int RunPreferences(QWidget* pParent, const QString& strFirstPage = QString());

// Gives the main window its "Preferences..." command (Edit and Tools menus).
class CBrivoFrame;
void BindPreferencesCommand(CBrivoFrame& frame);
