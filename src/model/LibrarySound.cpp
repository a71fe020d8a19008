#include "LibrarySound.h"

#include "model/ContentObj.h"
#include "model/MediaCore.h"
#include "model/MovieDocument.h"
#include "model/symbol/SymbolObj.h"

MediaHandle LibraryItemMedia(const CBrivoObj* pItem)
{
    if (const auto* pContent = DynamicDowncast<CContentObj>(pItem))
    {
        return pContent->GetMediaHandle();
    }
    const auto* pSymbol = DynamicDowncast<CSymbolObj>(pItem);
    return pSymbol != nullptr ? pSymbol->GetMediaHandle() : MediaHandle();
}

CBrivoObj* FindLibrarySoundItem(CMovieDocument* pDocument, const QString& strName)
{
    if (pDocument == nullptr || strName.isEmpty())
    {
        return nullptr;
    }
    // A sound of the library is any item whose media character has sound: a media item or an audio
    // symbol.
    CBrivoObj* pItem = pDocument->FindLibraryItem(strName, nullptr);
    MediaHandle h = LibraryItemMedia(pItem);
    if (h.Get() == nullptr || !h.Get()->HasAudio() || h.Get()->HasVideo())
    {
        return nullptr;
    }
    return pItem;
}

MediaHandle FindLibrarySound(CMovieDocument* pDocument, const QString& strName)
{
    CBrivoObj* pItem = FindLibrarySoundItem(pDocument, strName);
    return LibraryItemMedia(pItem);
}
