#include "LibrarySound.h"

#include "model/MediaCore.h"
#include "model/MovieDocument.h"
#include "model/symbol/SymbolObj.h"

CSymbolObj* FindLibrarySoundItem(CMovieDocument* pDocument, const QString& strName)
{
    if (pDocument == nullptr || strName.isEmpty())
    {
        return nullptr;
    }
    // A sound of the library is an audio item: a symbol whose media character has sound.
    auto* pItem = DynamicDowncast<CSymbolObj>(pDocument->FindLibraryItem(strName, nullptr));
    MediaHandle h = pItem != nullptr ? pItem->GetMediaHandle() : MediaHandle();
    if (h.Get() == nullptr || !h.Get()->HasAudio() || h.Get()->HasVideo())
    {
        return nullptr;
    }
    return pItem;
}

MediaHandle FindLibrarySound(CMovieDocument* pDocument, const QString& strName)
{
    CSymbolObj* pItem = FindLibrarySoundItem(pDocument, strName);
    return pItem != nullptr ? pItem->GetMediaHandle() : MediaHandle();
}
