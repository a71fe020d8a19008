#include "LibrarySound.h"

#include "model/MediaCore.h"
#include "model/MovieDocument.h"
#include "model/symbol/SymbolObj.h"

MediaHandle FindLibrarySound(CMovieDocument* pDocument, const QString& strName)
{
    if (pDocument == nullptr || strName.isEmpty())
    {
        return MediaHandle();
    }
    // A sound of the library is an audio item: a symbol whose media character has sound.
    auto* pItem = DynamicDowncast<CSymbolObj>(pDocument->FindLibraryItem(strName, nullptr));
    MediaHandle h = pItem != nullptr ? pItem->GetMediaHandle() : MediaHandle();
    if (h.Get() == nullptr || !h.Get()->HasAudio() || h.Get()->HasVideo())
    {
        return MediaHandle();
    }
    return h;
}
