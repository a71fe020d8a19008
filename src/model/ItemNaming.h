#pragma once

#include <QString>

class CBrivoObj;

// The name a library item imported from a file takes: the file's title, or when a sibling under
// pParent already has it, the text nCopyId ("%1_Copy") and then nCopyNumberId ("%1_Copy_%2") with 2,
// 3, ... until no sibling has it. Without a parent, the title.
QString NameAfterFile(CBrivoObj* pParent, const QString& strPath, unsigned nCopyId, unsigned nCopyNumberId);
