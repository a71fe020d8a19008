// The content library as the rest of the movie uses it: look-up of items by name and kind, the one
// routine every new item passes through (names, duplicates, replacement), items made for shared
// resources, and the services that fills and symbols reach the library through.
#include <QFileInfo>

#include "DocObj.h"
#include "document/LibraryAdditions.h"
#include "document/LibraryMedia.h"
#include "document/StringIds.h"
#include "document/import/PasteInstance.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "images/ImageObj.h"
#include "media/MediaContentObj.h"
#include "model/ContentList.h"
#include "model/LibrarySound.h"
#include "model/MediaCore.h"
#include "model/ModelServices.h"
#include "model/SolidColorObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/symbol/SymbolServices.h"
#include "shapes/fills/FillDocument.h"
#include "shapes/fills/Gradient.h"
#include "shapes/object/GradientObj.h"
#include "swf/model/SolidColor.h"

namespace
{
template <typename T>
T* AsKind(CBrivoObj* p)
{
    return DynamicDowncast<T>(p);
}

// An item made for a handle is dropped again when the library answers with an equal one.
template <typename T>
T* KeepOrRelease(T* pNew, CBrivoObj* pUsed)
{
    if (pUsed != pNew)
    {
        pNew->SetParent(nullptr);
        CBrivoObj::DeleteObject(pNew);
    }
    return AsKind<T>(pUsed);
}
} // namespace

// ---- Look-up ----

CSymbolObj* CDocObj::FindSymbolLibraryItem(const QString& strName)
{
    return AsKind<CSymbolObj>(FindLibraryItem(strName, RUNTIME_CLASS(CSymbolObj)));
}

CImageObj* CDocObj::FindImageLibraryItem(const QString& strName)
{
    return AsKind<CImageObj>(FindLibraryItem(strName, RUNTIME_CLASS(CImageObj)));
}

CImageObj* CDocObj::FindImageLibraryItemIfNamed(const QString& strName)
{
    return strName.isEmpty() ? nullptr : FindImageLibraryItem(strName);
}

CGradientObj* CDocObj::FindGradientLibraryItem(const QString& strName)
{
    return AsKind<CGradientObj>(FindLibraryItem(strName, RUNTIME_CLASS(CGradientObj)));
}

CSolidColorObj* CDocObj::FindSolidColorLibraryItem(const QString& strName)
{
    return AsKind<CSolidColorObj>(FindLibraryItem(strName, RUNTIME_CLASS(CSolidColorObj)));
}

CBrivoObj* CDocObj::FindEqualLibraryItem(CBrivoObj* pObject)
{
    if (!pObject || !m_pContentList)
    {
        return nullptr;
    }
    if (pObject->GetParent() == m_pContentList && m_pContentList->FindChildPosition(pObject))
    {
        return pObject;
    }
    for (POSITION p = m_pContentList->GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* pItem = m_pContentList->GetChildren().GetNext(p);
        if (pItem->GetRuntimeClass() == pObject->GetRuntimeClass() && pItem->IsEqual(pObject))
        {
            return pItem;
        }
    }
    return nullptr;
}

void CDocObj::RefreshLibraryTree()
{
    if (m_pContentList)
    {
        OutlineTrees().RebuildNode(m_pContentList);
    }
}

// ---- Registration ----

namespace
{
unsigned s_nLibraryAdditions = 0;
} // namespace

unsigned GetLibraryAdditionCount()
{
    return s_nLibraryAdditions;
}

QString CDocObj::MakeUniqueLibraryName(const QString& strWanted, const CRuntimeClass* pClass)
{
    QString strFinal = strWanted;
    for (int n = 1; FindLibraryItem(strFinal, pClass); ++n)
    {
        strFinal = n == 1 ? FormatResString(IDS_LIBRARY_NAME_COPY, {strWanted})
                          : FormatResString(IDS_LIBRARY_NAME_COPY_NUMBER, {strWanted, QString::number(n)});
    }
    return strFinal;
}

CBrivoObj* CDocObj::AddContent(CBrivoObj* pObject, const CRuntimeClass* pClass, bool bReplace)
{
    if (!pObject)
    {
        return nullptr;
    }
    if (!pClass)
    {
        pClass = pObject->GetRuntimeClass();
    }
    EnsureContentList();
    if (pObject->GetParent() == m_pContentList && m_pContentList->FindChildPosition(pObject))
    {
        return pObject;
    }
    QString strWanted = pObject->GetName();
    if (strWanted.isEmpty())
    {
        strWanted = LoadResString(IDS_LIBRARY_UNNAMED);
    }
    QString strFinal = strWanted;
    CBrivoObj* pReplaced = nullptr;
    if (bReplace)
    {
        pReplaced = FindLibraryItem(strWanted, pClass);
        if (pReplaced == pObject)
        {
            pReplaced = nullptr;
        }
        if (pReplaced)
        {
            m_pContentList->RemoveChildAt(m_pContentList->FindChildPosition(pReplaced));
        }
    }
    else
    {
        if (CBrivoObj* pEqual = FindEqualLibraryItem(pObject))
        {
            return pEqual;
        }
        strFinal = MakeUniqueLibraryName(strWanted, pClass);
    }
    if (strFinal != pObject->GetName())
    {
        pObject->SetName(strFinal);
    }
    ++s_nLibraryAdditions;
    const POSITION pos = m_pContentList->AddChildTail(pObject);
    // The new item becomes the library's selection; the stage keeps its own, so the library list is
    // not selected in the movie (the next stage insert still finds the symbol being edited).
    CPosList& selection = m_pContentList->GetSelection();
    selection.RemoveAll();
    selection.AddHead(pos);
    RefreshLibraryTree();
    if (pReplaced)
    {
        // The movie's instances of the old item now name the new one; the old item goes.
        RelinkLibraryInstances(pReplaced->GetName(), pObject->GetName());
        pReplaced->SetParent(nullptr);
        DeleteObject(pReplaced);
    }
    return pObject;
}

CContentObj* CDocObj::AddContentItem(CContentObj* pItem, const CRuntimeClass* pClass, bool bReplace)
{
    return AsKind<CContentObj>(AddContent(pItem, pClass, bReplace));
}

CSymbolObj* CDocObj::AddToLibrary(CSymbolObj* pSymbol, bool bReplace)
{
    return AsKind<CSymbolObj>(AddContent(pSymbol, RUNTIME_CLASS(CSymbolObj), bReplace));
}

CSymbolObj* CDocObj::AddNewSymbolToLibrary(CSymbolObj* pSymbol)
{
    pSymbol->SetParent(nullptr);
    CSymbolObj* pUsed = AddToLibrary(pSymbol, false);
    if (pUsed != pSymbol)
    {
        DeleteObject(pSymbol);
    }
    return pUsed;
}

CGradientObj* CDocObj::AddGradient(CGradientObj* pItem, bool bReplace)
{
    return AsKind<CGradientObj>(AddContent(pItem, RUNTIME_CLASS(CGradientObj), bReplace));
}

CSolidColorObj* CDocObj::AddSolidColor(CSolidColorObj* pItem, bool bReplace)
{
    return AsKind<CSolidColorObj>(AddContent(pItem, RUNTIME_CLASS(CSolidColorObj), bReplace));
}

CImageObj* CDocObj::AddImage(CImageObj* pItem, bool bReplace)
{
    return AsKind<CImageObj>(AddContent(pItem, RUNTIME_CLASS(CImageObj), bReplace));
}

// ---- Items for shared resources ----

CImageObj* CDocObj::AddImageFromHandle(const BitmapHandle& h, const QString& strName, bool bReplace)
{
    auto* pItem = new CImageObj;
    pItem->SetBitsHandle(h);
    pItem->SetNameRaw(strName);
    return KeepOrRelease(pItem, AddImage(pItem, bReplace));
}

CGradientObj* CDocObj::AddGradientFromHandle(const GradientHandle& h, const QString& strName, bool bReplace)
{
    auto* pItem = new CGradientObj;
    pItem->SetGradientHandle(h);
    pItem->SetNameRaw(strName);
    return KeepOrRelease(pItem, AddGradient(pItem, bReplace));
}

CSolidColorObj* CDocObj::AddSolidColorFromHandle(const SolidColorHandle& h, const QString& strName,
                                                 bool bReplace)
{
    auto* pItem = new CSolidColorObj;
    pItem->SetSolidColor(h);
    pItem->SetNameRaw(strName);
    return KeepOrRelease(pItem, AddSolidColor(pItem, bReplace));
}

CImageObj* CDocObj::AddBitmapToLibrary(const BitmapHandle& h, const QString& strName)
{
    return h ? AddImageFromHandle(h, strName, false) : nullptr;
}

CImageObj* CDocObj::AddImageCopyToLibrary(const BitmapHandle& h, const QString& strName, bool bReplace)
{
    if (!h)
    {
        return nullptr;
    }
    BitmapHandle copy(new CBitsJPEG(this));
    copy->CopyFrom(h.Get());
    return AddImageFromHandle(copy, strName, bReplace);
}

CGradientObj* CDocObj::AddGradientCopyToLibrary(const GradientHandle& h, const QString& strName,
                                                bool bReplace)
{
    if (!h)
    {
        return nullptr;
    }
    GradientHandle copy(new CGradient(*h.Get()));
    copy->SetParent(nullptr);
    return AddGradientFromHandle(copy, strName, bReplace);
}

CSolidColorObj* CDocObj::AddSolidColorCopyToLibrary(const SolidColorHandle& h, const QString& strName,
                                                    bool bReplace)
{
    if (!h)
    {
        return nullptr;
    }
    SolidColorHandle copy(new CSolidColor);
    copy->CopyFrom(h.Get());
    return AddSolidColorFromHandle(copy, strName, bReplace);
}

CMediaContentObj* AddMediaFromHandle(CDocObj& doc, const MediaHandle& h, const QString& strName,
                                     bool bReplace)
{
    auto* pItem = new CMediaContentObj;
    pItem->SetNameRaw(strName);
    pItem->SetMediaCore(h);
    return KeepOrRelease(pItem, doc.AddContent(pItem, RUNTIME_CLASS(CMediaContentObj), bReplace));
}

CMediaContentObj* AddMediaCopyToLibrary(CDocObj& doc, const MediaHandle& h, const QString& strName,
                                        bool bReplace)
{
    if (!h)
    {
        return nullptr;
    }
    MediaHandle copy(new CMediaCore);
    copy->CopyFrom(h.Get());
    return AddMediaFromHandle(doc, copy, strName, bReplace);
}

CImageObj* CDocObj::AddImageFileToLibrary(const BitmapHandle& h, bool bReplace)
{
    if (!h)
    {
        return nullptr;
    }
    return AddImageFromHandle(h, QFileInfo(h->GetFileName()).completeBaseName(), bReplace);
}

// ---- Services installed for the layers below ----

namespace
{
CDocObj* AsDocument(CMovieDocument* pDoc)
{
    return DynamicDowncast<CDocObj>(pDoc);
}

// Fills find the library items they link to, and make new ones, through the movie's library.
class CFillLibraryServices : public IFillDocumentServices
{
public:
    CMovieDocument* GetArchiveDocument(CArchive& ar) override { return GetDocObjFromArchive(ar); }
    CMovieDocument* GetObjectDocument(CBrivoObj* pObject) override
    {
        return pObject ? pObject->GetDocObj() : nullptr;
    }
    CMovieDocument* GetActiveDocument() override { return nullptr; }

    bool FindLibraryData(CMovieDocument* pMovie, const QString& strName, ELibraryKind nKind,
                         uint32_t& nHandle) override
    {
        CDocObj* pDoc = AsDocument(pMovie);
        nHandle = 0;
        if (!pDoc)
        {
            return false;
        }
        switch (nKind)
        {
        case LIBRARY_SOLID_COLOR:
            if (CSolidColorObj* p = pDoc->FindSolidColorLibraryItem(strName))
            {
                nHandle = p->GetSolidColor().GetIndex();
                return true;
            }
            return false;
        case LIBRARY_GRADIENT:
            if (CGradientObj* p = pDoc->FindGradientLibraryItem(strName))
            {
                nHandle = p->GetGradientHandle().GetIndex();
                return true;
            }
            return false;
        case LIBRARY_IMAGE:
            if (CImageObj* p = pDoc->FindImageLibraryItem(strName))
            {
                nHandle = p->GetBitsHandle().GetIndex();
                return true;
            }
            return false;
        }
        return false;
    }

    QString AddLibraryData(CMovieDocument* pMovie, uint32_t nHandle, const QString& strName,
                           ELibraryKind nKind, bool bReplace) override
    {
        CDocObj* pDoc = AsDocument(pMovie);
        CBrivoObj* pItem = nullptr;
        if (pDoc)
        {
            switch (nKind)
            {
            case LIBRARY_SOLID_COLOR:
                pItem = pDoc->AddSolidColorFromHandle(SolidColorHandle(SolidColorHandle::Get(nHandle)),
                                                      strName, bReplace);
                break;
            case LIBRARY_GRADIENT:
                pItem = pDoc->AddGradientFromHandle(GradientHandle(GradientHandle::Get(nHandle)), strName,
                                                    bReplace);
                break;
            case LIBRARY_IMAGE:
                pItem = pDoc->AddImageFromHandle(BitmapHandle(BitmapHandle::Get(nHandle)), strName, bReplace);
                break;
            }
        }
        return pItem ? pItem->GetName() : strName;
    }

    bool IsCopyingObjects(CMovieDocument* pMovie) override { return pMovie && pMovie->IsCopyingObjects(); }

    // Without a chooser to ask, a pasted fill keeps its link: it shows the library item of its name in
    // the movie it was pasted into. A picked item must be of the fill's kind.
    int AskPasteConflict(CMovieDocument* pMovie, ELibraryKind nKind, QString& strName) override
    {
        CDocObj* pDoc = AsDocument(pMovie);
        if (!pDoc)
        {
            return PASTE_LINK_EXISTING;
        }
        const CRuntimeClass* const aClasses[] = {RUNTIME_CLASS(CSolidColorObj), RUNTIME_CLASS(CGradientObj),
                                                 RUNTIME_CLASS(CImageObj)};
        const int nAnswer = AskPastedContentConflict(*pDoc, aClasses[nKind], strName);
        uint32_t nHandle = 0;
        if (nAnswer == PASTE_LINK_PICKED && !FindLibraryData(pMovie, strName, nKind, nHandle))
        {
            return PASTE_LINK_EXISTING;
        }
        return nAnswer;
    }
};

// Symbols that make themselves library items go through the movie's registration.
class CLibrarySymbolCommands : public ISymbolDocumentCommands
{
public:
    CSymbolObj* AddSymbolToLibrary(CMovieDocument* pMovie, CSymbolObj* pSymbol, bool bFlag) override
    {
        CDocObj* pDoc = AsDocument(pMovie);
        if (!pDoc)
        {
            return ISymbolDocumentCommands::AddSymbolToLibrary(pMovie, pSymbol, bFlag);
        }
        return pDoc->AddToLibrary(pSymbol, bFlag); // the flag: replace an item of the name
    }
    QString AddMediaToLibrary(CMovieDocument* pMovie, const MediaHandle& hMedia,
                              const QString& strName) override
    {
        CDocObj* pDoc = AsDocument(pMovie);
        CMediaContentObj* pItem = pDoc ? AddMediaFromHandle(*pDoc, hMedia, strName, false) : nullptr;
        return pItem ? pItem->GetName() : QString();
    }
    int AskMediaPasteConflict(CMovieDocument* pMovie, QString& strName) override
    {
        CDocObj* pDoc = AsDocument(pMovie);
        if (!pDoc)
        {
            return PASTE_LINK_EXISTING;
        }
        const int nAnswer = AskPastedContentConflict(*pDoc, RUNTIME_CLASS(CMediaContentObj), strName);
        if (nAnswer == PASTE_LINK_PICKED && !LibraryItemMedia(pDoc->FindLibraryItem(strName, nullptr)).Get())
        {
            return PASTE_LINK_EXISTING; // a picked item without media cannot be followed
        }
        return nAnswer;
    }
    bool RunAlignCommand(CMovieDocument* pMovie, int nCommand, CBrivoObj* pObject) override
    {
        CDocObj* pDoc = AsDocument(pMovie);
        return pDoc && pObject && pDoc->SetAlignWithin(pObject, nCommand);
    }
};

CFillLibraryServices g_fillServices;
CLibrarySymbolCommands g_symbolCommands;
const bool g_bInstalled =
    (SetFillDocumentServices(&g_fillServices), SetSymbolDocumentCommands(&g_symbolCommands), true);
} // namespace
