#include "panels/library/ui/LibraryItemEditor.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include <QFileInfo>

#include "document/DocObj.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "images/BitsObj.h"
#include "images/ImageObj.h"
#include "media/MediaContentObj.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "media/cache/MediaCache.h"
#include "model/ContentList.h"
#include "model/ContentObj.h"
#include "model/DocUpdateScope.h"
#include "model/MediaCore.h"
#include "model/SolidColorObj.h"
#include "model/timeline/SymbolEditor.h"
#include "panels/base/ui/ColourQuestion.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "panels/library/LibFontObj.h"
#include "panels/library/StringIds.h"
#include "panels/library/ui/ContentTree.h"
#include "panels/library/ui/GradientPropertiesDialog.h"
#include "panels/library/ui/ImagePropertiesDialog.h"
#include "panels/object/StringIds.h"
#include "shapes/object/GradientObj.h"
#include "swf/model/SolidColor.h"
#include "text/TextStyles.h"
#include "ui/framework/controls/ObjectPropertiesEditor.h"
#include "ui/framework/progress/WaitCursor.h"

namespace libraryedit
{
namespace
{
// The image item's bitmap when it came from a file of its own (not a frame of an animation nor a
// character of a SWF movie, which a plain file load would not give back).
CBitsCore* ReloadableBits(CBrivoObj* pItem)
{
    auto* pImage = dynamic_cast<CImageObj*>(pItem);
    if (!pImage || pImage->GetFileName().isEmpty())
    {
        return nullptr;
    }
    CBitsCore* pBits = pImage->GetBitsHandle().Get();
    if (!pBits)
    {
        return nullptr;
    }
    const auto& hPixels = pBits->GetPixelsHandle();
    if (hPixels && (hPixels->GetSourceIdentity() & CBitsObj::kSourceFrame))
    {
        return nullptr;
    }
    return pBits;
}

// The media item's character when the item knows the file it was read from.
CMediaCore* ReloadableMedia(CBrivoObj* pItem)
{
    auto* pMedia = dynamic_cast<CMediaContentObj*>(pItem);
    return pMedia && !pMedia->GetFileName().isEmpty() ? pMedia->GetMediaCore() : nullptr;
}

// The character of a sound or video on the timeline; it is read again from the file its recording
// names.
CMediaCore* StreamMedia(CBrivoObj* pObject)
{
    auto* pStream = dynamic_cast<CMediaStreamObj*>(pObject);
    return pStream ? pStream->GetMediaCore() : nullptr;
}

QString MediaSourcePath(const CMediaCore* pCore)
{
    const CMediaObj* pSource = pCore ? pCore->GetMediaObj() : nullptr;
    return pSource ? pSource->GetFilePath() : QString();
}

// The seven linkage attributes of the Assets page are the same.
bool SameLinkage(const CHasAssetAttributes& a, const CHasAssetAttributes& b)
{
    return a.GetLinkageExport() == b.GetLinkageExport() &&
           a.GetLinkageExportName() == b.GetLinkageExportName() &&
           a.GetLinkageExportFrame() == b.GetLinkageExportFrame() &&
           a.GetLinkageClassName() == b.GetLinkageClassName() &&
           a.GetLinkageImportForRS() == b.GetLinkageImportForRS() && a.GetLinkageURL() == b.GetLinkageURL() &&
           a.GetLinkageImportName() == b.GetLinkageImportName();
}

// Gives the character the media read again from its file; what was built from the old media (the video
// frames shown) goes.
void ReplaceMedia(CMediaCore* pCore, const QString& strPath, SMediaImport result, CDocObj* pDoc)
{
    result.pMedia->SetFilePath(strPath);
    pCore->SetMediaObj(result.pMedia.release());
    if (MediaCache* pCache = pDoc->GetMediaCache())
    {
        pCache->RemoveEntries(MediaCacheObj::KIND_VIDEO, pCore);
    }
}

} // namespace

bool CanEditItems(const std::vector<CBrivoObj*>& aItems)
{
    if (aItems.empty())
    {
        return false;
    }
    if (aItems.size() == 1)
    {
        // Of the resources only colours and fonts have their editing here; other objects are shown.
        CBrivoObj* p = aItems.front();
        if (dynamic_cast<CContentObj*>(p))
        {
            return dynamic_cast<CSolidColorObj*>(p) || dynamic_cast<CGradientObj*>(p) ||
                   dynamic_cast<CLibFontObj*>(p) || dynamic_cast<CImageObj*>(p) ||
                   dynamic_cast<CMediaContentObj*>(p);
        }
        return !p->IsContentList() && p->GetParent();
    }
    // Several items: all colours, all gradients, all images or all media, edited together.
    const auto sameKind = [&aItems](auto* pKind)
    {
        using Kind = std::remove_pointer_t<decltype(pKind)>;
        return std::all_of(aItems.begin(), aItems.end(), [](CBrivoObj* p) { return dynamic_cast<Kind*>(p); });
    };
    return sameKind((CSolidColorObj*)nullptr) || sameKind((CGradientObj*)nullptr) ||
           sameKind((CImageObj*)nullptr) || sameKind((CMediaContentObj*)nullptr);
}

bool EditItems(const std::vector<CBrivoObj*>& aItems, CDocObj* pDoc, QWidget* pParent)
{
    if (!pDoc || !CanEditItems(aItems))
    {
        return false;
    }
    CBrivoObj* pFirst = aItems.front();
    if (dynamic_cast<CSolidColorObj*>(pFirst))
    {
        std::vector<SolidColorHandle> aColors;
        for (CBrivoObj* p : aItems)
        {
            if (auto* pColor = dynamic_cast<CSolidColorObj*>(p); pColor && pColor->GetSolidColor())
            {
                aColors.push_back(pColor->GetSolidColor());
            }
        }
        return EditColors(aColors, pDoc, pParent);
    }
    if (dynamic_cast<CGradientObj*>(pFirst))
    {
        std::vector<GradientHandle> aGradients;
        for (CBrivoObj* p : aItems)
        {
            if (auto* pGradient = dynamic_cast<CGradientObj*>(p); pGradient && pGradient->GetGradientHandle())
            {
                aGradients.push_back(pGradient->GetGradientHandle());
            }
        }
        return EditGradients(aGradients, pFirst->GetName(), pDoc, pParent);
    }
    if (dynamic_cast<CImageObj*>(pFirst))
    {
        std::vector<BitmapHandle> aBitmaps;
        for (CBrivoObj* p : aItems)
        {
            if (auto* pImage = dynamic_cast<CImageObj*>(p); pImage && pImage->GetBitsHandle())
            {
                aBitmaps.push_back(pImage->GetBitsHandle());
            }
        }
        return EditImages(aBitmaps, pDoc, pParent);
    }
    if (dynamic_cast<CMediaContentObj*>(pFirst))
    {
        std::vector<MediaHandle> aMedia;
        for (CBrivoObj* p : aItems)
        {
            if (auto* pMedia = dynamic_cast<CMediaContentObj*>(p); pMedia && pMedia->GetMediaHandle())
            {
                aMedia.push_back(pMedia->GetMediaHandle());
            }
        }
        return !aMedia.empty() && EditMediaProperties(aMedia, pDoc, pParent);
    }
    if (auto* pFont = dynamic_cast<CLibFontObj*>(pFirst))
    {
        return EditFontStyle(pFont->GetFontStyleHandle(), pFont->GetName(), pDoc);
    }
    return ShowDetails(pFirst, pDoc);
}

bool EditColors(const std::vector<SolidColorHandle>& aColors, CDocObj* pDoc, QWidget* pParent)
{
    if (aColors.empty() || !aColors.front())
    {
        return false;
    }
    // The picker without the library's colours: the colour edited is one of them.
    const std::optional<CColor> clr = colourquestion::Ask(aColors.front()->m_color, pParent, false);
    if (!clr || !pDoc)
    {
        return false;
    }
    CDocUpdateScope scope(pDoc);
    pDoc->AnnounceChange(QStringLiteral("Color properties changed"), false, 0);
    for (const SolidColorHandle& h : aColors)
    {
        if (h)
        {
            h->m_color = *clr;
        }
    }
    pDoc->OnModified();
    pDoc->RefreshPanels();
    return true;
}

bool EditGradients(const std::vector<GradientHandle>& aGradients, const QString& strName, CDocObj* pDoc,
                   QWidget* pParent)
{
    if (aGradients.empty() || !aGradients.front())
    {
        return false;
    }
    GradientPropertiesDialog dlg(aGradients.front().Get(), pParent);
    dlg.SetName(strName);
    if (dlg.exec() != QDialog::Accepted || !pDoc)
    {
        return true;
    }
    CDocUpdateScope scope(pDoc);
    pDoc->AnnounceChange(LoadResString(IDS_UNDO_EDIT_LIBRARY_GRADIENT) + strName, false, 0);
    for (const GradientHandle& h : aGradients)
    {
        if (h)
        {
            h->CopyFrom(dlg.GetGradient());
        }
    }
    pDoc->OnModified();
    pDoc->RefreshPanels();
    return true;
}

bool EditImages(const std::vector<BitmapHandle>& aBitmaps, CDocObj* pDoc, QWidget* pParent,
                const std::vector<CBrivoObj*>& aObjects)
{
    if (aBitmaps.empty())
    {
        return false;
    }
    CImagePropertiesDialog sheet(pDoc, CImagePropertiesDialog::PAGE_EXPORT, pParent);
    for (size_t i = 0; i < aBitmaps.size(); ++i)
    {
        sheet.AddImage(i < aObjects.size() ? aObjects[i] : nullptr, aBitmaps[i]);
    }
    const bool bOk = sheet.DoModal() == QDialog::Accepted;
    // The movie goes back to its state before the sheet (a live preview changed it), so that the step
    // recorded below holds the bitmaps as they were.
    bool bTouched = false;
    for (int i = 0; i < sheet.GetImageCount(); ++i)
    {
        CBitsJPEG* pMovie = sheet.GetMovieBitmap(i).Get();
        CBitsJPEG* pSaved = sheet.GetSavedCopy(i).Get();
        if (!pMovie || !pSaved)
        {
            continue;
        }
        if (!pMovie->IsEqual(pSaved))
        {
            pMovie->CopyFrom(pSaved);
            bTouched = true;
        }
        const BitsObjHandle hSnapshot = sheet.GetPixelSnapshot(i);
        const BitsObjHandle& hPixels = pMovie->GetPixelsHandle();
        if (hSnapshot && hPixels.Get() != hSnapshot.Get() &&
            (!hPixels || !hPixels->IsSameImage(*hSnapshot.Get())))
        {
            auto* pPixels = new CBitsObj;
            pPixels->CopyFrom(*hSnapshot.Get());
            pMovie->SetPixelsHandle(BitsObjHandle(pPixels));
            bTouched = true;
        }
    }
    if (bOk && sheet.IsChanged())
    {
        std::unique_ptr<CDocUpdateScope> pScope = pDoc ? std::make_unique<CDocUpdateScope>(pDoc) : nullptr;
        bool bRecorded = false;
        for (int i = 0; i < sheet.GetImageCount(); ++i)
        {
            CBitsJPEG* pMovie = sheet.GetMovieBitmap(i).Get();
            CBitsJPEG* pWorking = sheet.GetWorkingCopy(i).Get();
            if (!pMovie || !pWorking || (pMovie->IsEqual(pWorking) && SameLinkage(*pMovie, *pWorking)))
            {
                continue;
            }
            if (!bRecorded && pDoc)
            {
                pDoc->AnnounceChange(LoadResString(IDS_IMAGE_PROPERTIES_CHANGED), false, 0);
                bRecorded = true;
            }
            pMovie->CopyFrom(pWorking);
            // The Assets page's values, which a copy of the settings does not carry.
            pMovie->CopyAssetAttributesFrom(*pWorking);
            bTouched = true;
        }
    }
    if (bTouched && pDoc)
    {
        CWaitCursor wait;
        pDoc->OnModified();
        pDoc->RefreshPanels();
    }
    return bTouched;
}

bool EditFontStyle(const FontStyleHandle& hStyle, const QString& strName, CDocObj* pDoc)
{
    if (!hStyle)
    {
        return false;
    }
    if (pDoc)
    {
        CDocUpdateScope scope(pDoc);
        pDoc->AnnounceChange(QStringLiteral("Edit library FontStyleCore ") + strName, false, 0);
        pDoc->OnModified();
        pDoc->RefreshPanels();
    }
    return true;
}

bool ShowDetails(CBrivoObj* pObject, CDocObj* pDoc)
{
    if (!pObject || !pDoc)
    {
        return false;
    }
    CBrivoObj* pParent = pObject->GetParent();
    if (!pParent)
    {
        return false;
    }
    // The symbol open in the editor already: nothing to do (opening it again would close and reopen it).
    if (const CSymbolEditor* pEditor = pDoc->IsDirectEditing() ? pDoc->GetDirectEditor() : nullptr;
        pEditor && !pObject->GetName().isEmpty() && pEditor->GetName() == pObject->GetName())
    {
        return true;
    }
    CDocUpdateScope scope(pDoc);
    if (pObject->IsSymbol() && pParent->IsContentList())
    {
        // A library symbol is edited in place: opening it changes nothing of the movie.
        pDoc->StartDirectEditing(pObject);
        return false;
    }
    if (pParent->IsContentList())
    {
        return false;
    }
    // An object elsewhere closes the symbol editor first, so that it is shown in the movie; an object
    // of the library symbol under edit goes with it.
    if (pDoc->IsDirectEditing())
    {
        const CBrivoObj* pSource = pDoc->FindDirectEditSource(pDoc->GetDirectEditor());
        const bool bInSource = pSource && pSource->IsAncestorOrSelf(pObject);
        pDoc->EndDirectEditing(nullptr, nullptr);
        if (bInSource)
        {
            return false;
        }
        pParent = pObject->GetParent();
        if (!pParent || pParent->IsContentList())
        {
            return false;
        }
    }
    if (!pParent->IsSymbol() && !pObject->IsEvent())
    {
        if (CBrivoObj* pSymbol = pObject->FindSymbolAncestor())
        {
            if (CBrivoObj* pOuter = pSymbol->GetParent())
            {
                pOuter->SelectOnlyChild(pSymbol);
            }
        }
    }
    pParent->SelectOnlyChild(pObject);
    pDoc->RefreshPanels();
    // Shown, not changed.
    return false;
}

bool CanReload(CBrivoObj* pItem)
{
    return ReloadableBits(pItem) != nullptr || ReloadableMedia(pItem) != nullptr ||
           StreamMedia(pItem) != nullptr;
}

bool ReloadItems(const std::vector<CBrivoObj*>& aItems, CDocObj* pDoc)
{
    if (!pDoc || aItems.empty())
    {
        return false;
    }
    CWaitCursor wait;
    CDocUpdateScope scope(pDoc);
    bool bAny = false;
    bool bAnnounced = false;
    const auto announce = [&]
    {
        if (!bAnnounced)
        {
            pDoc->AnnounceChange(QStringLiteral("Reload content"), false, 0);
            bAnnounced = true;
        }
    };
    for (CBrivoObj* p : aItems)
    {
        auto* pMedia = dynamic_cast<CMediaContentObj*>(p);
        if (CMediaCore* pCore = pMedia ? ReloadableMedia(pMedia) : StreamMedia(p))
        {
            const QString strPath = pMedia ? pMedia->GetFileName() : MediaSourcePath(pCore);
            if (SMediaImport result = ReadMediaFile(strPath))
            {
                announce();
                ReplaceMedia(pCore, strPath, std::move(result), pDoc);
                bAny = true;
            }
            continue;
        }
        if (pMedia)
        {
            if (pMedia->GetMediaCore())
            {
                BzMessageBox(IDS_SOUND_NO_SOURCE, MB_OK | MB_ICONINFORMATION);
            }
            continue;
        }
        CBitsCore* pBits = ReloadableBits(p);
        if (!pBits)
        {
            if (dynamic_cast<CImageObj*>(p) && static_cast<CImageObj*>(p)->GetFileName().isEmpty())
            {
                BzMessageBox(IDS_SOUND_NO_SOURCE, MB_OK | MB_ICONINFORMATION);
            }
            continue;
        }
        const QString strPath = static_cast<CImageObj*>(p)->GetFileName();
        BitmapHandle hFresh(new CBitsJPEG(pDoc));
        if (!hFresh->LoadFromFile(strPath))
        {
            BzMessageBox(LoadResString(IDS_SOUND_ERROR_READING)
                             .arg(QFileInfo(strPath).fileName(), hFresh->GetLoadError()),
                         MB_OK | MB_ICONERROR);
            continue;
        }
        bAny = true;
        if (hFresh->GetImage() == pBits->GetImage())
        {
            continue; // the file holds the picture the item has
        }
        announce();
        pBits->CopyFrom(hFresh.Get());
    }
    if (bAnnounced)
    {
        pDoc->OnModified();
        pDoc->RefreshPanels();
    }
    return bAny;
}

SMediaImport ReadMediaFile(const QString& strPath)
{
    SMediaImport result = ImportMediaFile(strPath);
    if (!result)
    {
        BzMessageBox(
            LoadResString(IDS_SOUND_ERROR_READING).arg(QFileInfo(strPath).fileName(), result.ErrorText()),
            MB_OK | MB_ICONERROR);
    }
    return result;
}

bool ReloadMediaItem(CMediaContentObj* pItem, CDocObj* pDoc)
{
    CMediaCore* pCore = pItem ? pItem->GetMediaCore() : nullptr;
    if (!pDoc || !pCore)
    {
        return false;
    }
    const QString strPath = pItem->GetFileName();
    if (strPath.isEmpty())
    {
        BzMessageBox(IDS_SOUND_NO_SOURCE, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    SMediaImport result = ReadMediaFile(strPath);
    if (!result)
    {
        return false;
    }
    CWaitCursor wait;
    CDocUpdateScope scope(pDoc);
    pDoc->AnnounceChange(QStringLiteral("Reload content"), false, 0);
    ReplaceMedia(pCore, strPath, std::move(result), pDoc);
    pDoc->OnModified();
    pDoc->RefreshPanels();
    return true;
}

namespace
{
class CLibraryItemCommands final : public ILibraryItemCommands
{
public:
    bool DuplicateLibraryItem(CDocObj* pDoc, CBrivoObj* pItem, QWidget* pParent) override
    {
        return CContentTree::DuplicateLibraryItem(pDoc, pItem, pParent);
    }
    bool DeleteLibraryItems(CDocObj* pDoc, const std::vector<CBrivoObj*>& aItems, QWidget* pParent) override
    {
        return CContentTree::DeleteLibraryItems(pDoc, aItems, pParent);
    }
    bool ShowDetails(CDocObj* pDoc, CBrivoObj* pObject, QWidget* pParent) override
    {
        return EditItems({pObject}, pDoc, pParent);
    }
    bool ReloadMedia(CDocObj* pDoc, CBrivoObj* pItem) override
    {
        return ReloadMediaItem(dynamic_cast<CMediaContentObj*>(pItem), pDoc);
    }
    bool AddColorToLibrary(CDocObj* pDoc, const CColor& clr, QWidget* pParent) override
    {
        return CContentTree::AddColorToLibrary(pDoc, clr, pParent);
    }
};
} // namespace

void InstallLibraryItemCommands()
{
    static CLibraryItemCommands s_commands;
    SetLibraryItemCommands(&s_commands);
}
} // namespace libraryedit
