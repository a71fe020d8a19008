#pragma once

#include <cstdint>

// Help ids: a command, a dialog or panel, a control, each in its own range.
constexpr uint32_t kHelpCommandBase = 0x10000;
constexpr uint32_t kHelpDialogBase = 0x20000;
constexpr uint32_t kHelpControlBase = 0x50000;

// The one map from help ids to topic numbers of the help pages, filled once at start-up.
void SetHelpTopic(uint32_t nKey, uint32_t nTopic);
void SetCommandTopic(uint32_t nCommandId, uint32_t nTopic);
void SetDialogTopic(uint32_t nDialogId, uint32_t nTopic);
void SetControlTopic(uint32_t nControlId, uint32_t nTopic);
// The topic, or 0 when the key has none (the help opens at its first page).
uint32_t LookupHelpTopic(uint32_t nKey);
// The topic a help request opens: 0 (the first page) for the ids that stand for the help as a whole;
// else the key's own topic, or, without one, the topic of the key 0x40000 further on (so a command's
// help is found under the control of that id).
uint32_t FindHelpTopic(uint32_t nHelpId);
void ClearHelpTopics();
// The program's entries.
void InitHelpMap();
