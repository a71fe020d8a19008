#include "ui/framework/app/HelpTopicMap.h"

#include <unordered_map>

#include "document/CommandIds.h"

namespace
{
std::unordered_map<uint32_t, uint32_t>& Map()
{
    static std::unordered_map<uint32_t, uint32_t> s_map;
    return s_map;
}
} // namespace

void SetHelpTopic(uint32_t nKey, uint32_t nTopic)
{
    Map()[nKey] = nTopic;
}

void SetCommandTopic(uint32_t nCommandId, uint32_t nTopic)
{
    SetHelpTopic(kHelpCommandBase + nCommandId, nTopic);
}

void SetDialogTopic(uint32_t nDialogId, uint32_t nTopic)
{
    SetHelpTopic(kHelpDialogBase + nDialogId, nTopic);
}

void SetControlTopic(uint32_t nControlId, uint32_t nTopic)
{
    SetHelpTopic(kHelpControlBase + nControlId, nTopic);
}

uint32_t LookupHelpTopic(uint32_t nKey)
{
    const auto it = Map().find(nKey);
    return it == Map().end() ? 0 : it->second;
}

uint32_t FindHelpTopic(uint32_t nHelpId)
{
    constexpr uint32_t kRangeStep = kHelpControlBase - kHelpCommandBase;
    const bool bWhole = nHelpId == kHelpCommandBase || nHelpId == kHelpCommandBase + 1 ||
                        nHelpId == kHelpDialogBase || nHelpId == kHelpDialogBase + 1 ||
                        nHelpId == kHelpControlBase || nHelpId == kHelpControlBase + 1 ||
                        (nHelpId >= kRangeStep && nHelpId <= kRangeStep + 0x14);
    if (bWhole)
    {
        return 0;
    }
    if (const uint32_t nTopic = LookupHelpTopic(nHelpId))
    {
        return nTopic;
    }
    // A command without a topic of its own takes the one of the control with its id.
    return nHelpId > kHelpCommandBase ? LookupHelpTopic(nHelpId + kRangeStep) : 0;
}

void ClearHelpTopics()
{
    Map().clear();
}

void InitHelpMap()
{
    // The topics of the help pages the program ships, by command, dialog and control.
    static const struct
    {
        uint32_t nKey, nTopic;
    } kEntries[] = {
        {kHelpCommandBase + ID_FILE_NEW, 14005},           // File > New
        {kHelpCommandBase + ID_FILE_OPEN, 14010},          // File > Open
        {kHelpCommandBase + ID_FILE_SAVE, 14015},          // File > Save
        {kHelpCommandBase + ID_FILE_SAVE_AS, 14020},       // File > Save As
        {kHelpCommandBase + ID_FILE_CLOSE, 14030},         // File > Close
        {kHelpCommandBase + ID_APP_EXIT, 14095},           // File > Exit
        {kHelpCommandBase + ID_EDIT_UNDO, 10005},          // Edit > Undo
        {kHelpCommandBase + ID_EDIT_REDO, 10010},          // Edit > Redo
        {kHelpCommandBase + 57635, 10015},                 // Edit > Cut
        {kHelpCommandBase + 57634, 10020},                 // Edit > Copy
        {kHelpCommandBase + 57637, 10025},                 // Edit > Paste
        {kHelpCommandBase + ID_HELP_FINDER, 900},          // Help > the program's help
        {kHelpCommandBase + 57669, 1230},                  // Help > Click for Help
        {kHelpCommandBase + ID_APP_ABOUT, 24000},          // Help > About
        {kHelpCommandBase + ID_TOOLS_KEYBOARD_MAP, 27120}, // Tools > Keyboard Map
        {kHelpCommandBase + 33175, 999},                   // Help > Tutorials
        {kHelpDialogBase + 5900, 1310},                    // About
        {kHelpDialogBase + 5905, 1310},                    // Tip of the Day
        {kHelpControlBase + 376, 1310},
        {kHelpControlBase + 376, 26131}, // registered again: the later topic holds
    };
    for (const auto& e : kEntries)
    {
        SetHelpTopic(e.nKey, e.nTopic);
    }
}
