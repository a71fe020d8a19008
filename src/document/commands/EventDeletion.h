#pragma once

class CEventObj;

// Before an event and its script are deleted: whether to go on. Asks in the warning box the user may
// switch off ("Confirm event deletion"); switched off, the answer is yes.
bool ConfirmEventDeletion(const CEventObj& event);
