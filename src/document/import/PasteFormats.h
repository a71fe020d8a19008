#pragma once

// The standard clipboard formats Paste Special chooses among, and the paste of one of them.

#include <vector>

class CDocObj;
class CSymbolObj;
class QMimeData;

// The format numbers the choice is made with.
enum EStandardClipboardFormat : int
{
    CLIPFORMAT_NONE = -1,
    CLIPFORMAT_METAFILE_PICTURE = 3,
    CLIPFORMAT_BITMAP = 8,
    CLIPFORMAT_UNICODE_TEXT = 13,
    CLIPFORMAT_ENHANCED_METAFILE = 14
};

// The standard formats the data offers, in the order Paste Special lists them: enhanced metafile,
// metafile picture, bitmap, text.
std::vector<int> OfferedStandardFormats(const QMimeData& data);
// Pastes the data in that format only into pTarget (null: the symbol being edited); false when the
// data does not offer it or nothing was pasted.
bool PasteStandardFormat(CDocObj& doc, const QMimeData& data, int nFormat, CSymbolObj* pTarget, int nMode,
                         bool bAnnounce);
