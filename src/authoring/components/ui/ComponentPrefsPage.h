#pragma once

#include <functional>

#include "app/files/FileLocation.h"
#include "ui/framework/sheets/XPropertyPage.h"

class CFolderChoice;

// "Components": the folder the components panel lists, the per-user default one or one the user chose.
// Only values that differ from the stored ones are written, and a change makes the components panel list
// the new folder at once.
class CComponentPrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5938,
        IDC_DEFAULT_FOLDER = 3071,
        IDC_SPECIFY_FOLDER = 3072,
        IDC_FOLDER = 3073,
        IDC_BROWSE = 3074
    };
    explicit CComponentPrefsPage(QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;

    // What the program does once the folder changed: the components panel reads it again.
    static void SetFolderChangedHandler(std::function<void()> fn);

    CFolderChoice* GetFolderChoice() const { return m_pChoice; }

private:
    ComponentsLocation m_location;
    CFolderChoice* m_pChoice;
};
