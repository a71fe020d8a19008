#include "ObjectPropertiesEditor.h"

#include <QMenu>
#include <QWidget>

#include "app/BrivoDoc.h"
#include "foundation/ServiceSlot.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/controls/StringIds.h"
#include "ui/framework/menus/MenuUtil.h"

namespace
{
CServiceSlot<ILibraryItemCommands> s_commands;
} // namespace

ILibraryItemCommands* SetLibraryItemCommands(ILibraryItemCommands* p)
{
    return s_commands.Install(p);
}

void FillLibraryItemMenu(QMenu& menu, bool bLink, bool bLinkEnabled, bool bDetails)
{
    const struct
    {
        int nId;
        unsigned nText;
        bool bShown;
        bool bEnabled;
    } entries[] = {
        {ID_PICKER_LINK_TO_FILL, IDS_PICKER_LINK_TO_FILL, bLink, bLinkEnabled},
        {ID_PICKER_DUPLICATE_FILL, IDS_PICKER_DUPLICATE_FILL, true, true},
        {ID_PICKER_DELETE_FILL, IDS_PICKER_DELETE_FILL, true, true},
        {ID_PICKER_DETAILS, IDS_PICKER_DETAILS, bDetails, true},
    };
    for (const auto& e : entries)
    {
        if (e.bShown)
        {
            AddMenuCommand(&menu, LoadResString(e.nText), e.nId)->setEnabled(e.bEnabled);
        }
    }
}

bool IsMenuCommandEnabled(QMenu& menu, int nId)
{
    int nPosition = -1;
    QMenu* pMenu = FindMenuOfCommand(&menu, nId, &nPosition);
    return pMenu && pMenu->actions().at(nPosition)->isEnabled();
}

// Out of line: an empty handle's destructor needs the bitmap's full type.
BitmapHandle ObjectPropertiesEditor::GetSelectedImageHandle() const
{
    return {};
}

CBrivoObj* ObjectPropertiesEditor::GetSelectedObject() const
{
    const CLibraryPicker* pPicker = GetEditorPicker();
    return pPicker ? pPicker->GetSelectedItem() : nullptr;
}

CDocObj* ObjectPropertiesEditor::GetEditorDocument() const
{
    CBrivoDoc* pActive = CXGetDocument().GetDocument();
    return pActive ? pActive->GetDocObj() : nullptr;
}

QWidget* ObjectPropertiesEditor::GetEditorWindow() const
{
    return dynamic_cast<QWidget*>(const_cast<ObjectPropertiesEditor*>(this));
}

bool ObjectPropertiesEditor::DeleteLibraryItems(CBrivoObj* pItem)
{
    if (!pItem)
    {
        pItem = GetSelectedObject();
    }
    ILibraryItemCommands* pCommands = s_commands.Get();
    if (!pItem || !pCommands)
    {
        return false;
    }
    // The grid lets go of the item before it goes; the grid's next rebuild picks again.
    CLibraryPicker* pPicker = GetEditorPicker();
    if (pPicker && pPicker->GetSelectedItem() == pItem)
    {
        pPicker->SetSelection(nullptr, false);
    }
    return pCommands->DeleteLibraryItems(GetEditorDocument(), {pItem}, GetEditorWindow());
}

bool ObjectPropertiesEditor::AddColorToLibrary(const CColor& clr)
{
    CDocObj* pDoc = GetEditorDocument();
    if (!pDoc)
    {
        return true;
    }
    ILibraryItemCommands* pCommands = s_commands.Get();
    return pCommands && pCommands->AddColorToLibrary(pDoc, clr, GetEditorWindow());
}

bool ObjectPropertiesEditor::DuplicateLibraryItem(CBrivoObj* pItem)
{
    if (!pItem)
    {
        pItem = GetSelectedObject();
    }
    ILibraryItemCommands* pCommands = s_commands.Get();
    return pItem && pCommands &&
           pCommands->DuplicateLibraryItem(GetEditorDocument(), pItem, GetEditorWindow());
}

bool ObjectPropertiesEditor::ShowDetails(CBrivoObj* pObject, CDocObj* pDoc)
{
    ILibraryItemCommands* pCommands = s_commands.Get();
    return pObject && pCommands &&
           pCommands->ShowDetails(pDoc ? pDoc : GetEditorDocument(), pObject, GetEditorWindow());
}

bool ObjectPropertiesEditor::RunLibraryItemCommand(QMenu& menu, int nId)
{
    CBrivoObj* pItem = GetSelectedObject();
    if (!pItem || !IsMenuCommandEnabled(menu, nId))
    {
        return false;
    }
    switch (nId)
    {
    case ID_PICKER_LINK_TO_FILL:
        LinkToPickedItem();
        break;
    case ID_PICKER_DUPLICATE_FILL:
        DuplicateLibraryItem(pItem);
        break;
    case ID_PICKER_DELETE_FILL:
        DeleteLibraryItems(pItem);
        break;
    default: // ID_PICKER_DETAILS
        ShowDetails(pItem, nullptr);
        break;
    }
    ReloadEditor();
    return true;
}

bool ObjectPropertiesEditor::ReloadMedia(CBrivoObj* pItem)
{
    ILibraryItemCommands* pCommands = s_commands.Get();
    return pItem && pCommands && pCommands->ReloadMedia(GetEditorDocument(), pItem);
}
