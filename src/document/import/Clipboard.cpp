// Copy and paste: the selection as the program's own record (movie objects with the library links
// they had, or whole scenes), a picture and its script text; paste of those records into another
// place or another movie, and of pictures and text from other programs.
#include <algorithm>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "ClipboardScript.h"
#include "FileImport.h"
#include "ImportOptions.h"
#include "MovieInsert.h"
#include "PasteInstance.h"
#include "document/DocObj.h"
#include "document/DocumentServices.h"
#include "document/LibraryAdditions.h"
#include "document/StringIds.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "images/EMFObj.h"
#include "model/timeline/SceneObj.h"
#include "player/host/FrameRenderer.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "swf/writer/Swf.h"
#include "text/TextObj.h"

namespace
{
struct SPastingFlag
{
    CDocObj* pDoc;
    explicit SPastingFlag(CDocObj* p)
        : pDoc(p)
    {
        pDoc->SetPasting(true);
    }
    ~SPastingFlag() { pDoc->SetPasting(false); }
};

// The library links of objects, in the order copy and paste share: each object, then the symbols
// inside it depth-first, every children list from its head to its tail.
void CollectLinkedSymbols(CBrivoObj* pObject, std::vector<CBrivoObj*>& a)
{
    if (!AsSymbol(pObject))
    {
        return;
    }
    a.push_back(pObject);
    for (POSITION p = pObject->GetChildren().GetHeadPosition(); p;)
    {
        CollectLinkedSymbols(pObject->GetChildren().GetNext(p), a);
    }
}

std::vector<CBrivoObj*> LinkOrder(const std::vector<CBrivoObj*>& aObjects)
{
    std::vector<CBrivoObj*> a;
    for (auto it = aObjects.rbegin(); it != aObjects.rend(); ++it)
    {
        CollectLinkedSymbols(*it, a);
    }
    return a;
}

// An instance clip holds none of its item's content, so that a record of it alone would paste an
// empty clip: while the record is written, each such clip holds a copy of the content it shows (its
// item's children, or the item itself when that is no clip). Answers the clips that were filled.
std::vector<CBrivoObj*> FillInstanceClips(const std::vector<CBrivoObj*>& aLinked)
{
    std::vector<CBrivoObj*> aFilled;
    for (CBrivoObj* p : aLinked)
    {
        CSymbolObj* pItem = p->IsSprite() && !p->HasChildren() ? AsSymbol(p->GetLibraryItem()) : nullptr;
        if (!pItem || pItem == p)
        {
            continue;
        }
        std::vector<CSymbolObj*> aCopies;
        if (pItem->IsSprite())
        {
            for (POSITION pos = pItem->GetChildren().GetHeadPosition(); pos;)
            {
                if (CSymbolObj* pChild = AsSymbol(pItem->GetChildren().GetNext(pos)))
                {
                    aCopies.push_back(pChild->CloneByArchive());
                }
            }
        }
        else
        {
            aCopies.push_back(pItem->CloneByArchive());
        }
        for (CSymbolObj* pCopy : aCopies)
        {
            if (pCopy)
            {
                p->AddChildTail(pCopy);
            }
        }
        if (p->HasChildren())
        {
            aFilled.push_back(p);
        }
    }
    return aFilled;
}

// The clips filled for a record show their item again.
void EmptyInstanceClips(const std::vector<CBrivoObj*>& aFilled)
{
    for (CBrivoObj* p : aFilled)
    {
        p->ResetSelectionList();
        p->DestroyChildren();
    }
}

void WriteObjectList(CArchive& ar, const std::vector<CBrivoObj*>& a)
{
    ar.WriteCount(a.size());
    for (CBrivoObj* p : a)
    {
        ar.WriteObject(p);
    }
}

void ReadObjectList(CArchive& ar, std::vector<CBrivoObj*>& a)
{
    const uint64_t n = ar.ReadCount(1);
    for (uint64_t i = 0; i < n; ++i)
    {
        auto* p = DynamicDowncast<CBrivoObj>(ar.ReadObject(RUNTIME_CLASS(CBrivoObj)));
        if (p && std::find(a.begin(), a.end(), p) == a.end())
        {
            a.push_back(p);
        }
    }
}

void ReleaseAll(std::vector<CBrivoObj*>& a)
{
    for (CBrivoObj* p : a)
    {
        if (p)
        {
            p->SetParent(nullptr);
            CBrivoObj::DeleteObject(p);
        }
    }
    a.clear();
}

// The union of the bounds of the symbols among the objects, in their parent's space; false when
// none is a symbol.
bool UnionOfBounds(const std::vector<CBrivoObj*>& a, CDoubleRect& bounds)
{
    bool bAny = false;
    for (CBrivoObj* p : a)
    {
        if (CSymbolObj* pSymbol = AsSymbol(p))
        {
            const CDoubleRect rc = pSymbol->GetBoundsInParent(0, true);
            if (bAny)
            {
                bounds.Union(rc);
            }
            else
            {
                bounds = rc;
            }
            bAny = true;
        }
    }
    return bAny;
}

// Where pasted things go in the target: the point a stage context menu was opened at (taken once),
// else the target's insert point.
CDoublePoint PastePointIn(CSymbolObj* pTarget, bool* pbAtPoint = nullptr)
{
    CDoublePoint pt;
    if (TakePastePoint(pt))
    {
        if (pbAtPoint)
        {
            *pbAtPoint = true;
        }
        const CDoublePoint twips(pt.x * 20, pt.y * 20);
        return pTarget->StageToLocal(&twips);
    }
    if (pbAtPoint)
    {
        *pbAtPoint = false;
    }
    return pTarget->StageToLocalDefault();
}

bool HasChildNamed(CBrivoObj* pParent, const QString& strName)
{
    for (POSITION p = pParent->GetChildren().GetHeadPosition(); p;)
    {
        if (pParent->GetChildren().GetNext(p)->GetName() == strName)
        {
            return true;
        }
    }
    return false;
}
} // namespace

QString NumberedCopyName(const QString& strBase, int n)
{
    QString s = n == 1 ? FormatResString(IDS_LIBRARY_NAME_COPY, {strBase})
                       : FormatResString(IDS_LIBRARY_NAME_COPY_NUMBER, {strBase, QString::number(n)});
    return s.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString ClipboardMimeType(unsigned nFormatId)
{
    return QStringLiteral("application/x-") + LoadResString(nFormatId).toLower();
}

// ---- Copy ----

unsigned CDocObj::GetSelectionContext()
{
    // The walk stops before the effect and event lists: they count only when they have the focus.
    CBrivoObj* pContainer = GetFirstSelectedChild() ? FollowSelection(false, false) : nullptr;
    if (!pContainer || !pContainer->GetFirstSelectedChild() || pContainer->IsButton())
    {
        return 0;
    }
    // The effects or events selected in the focused list of the current symbol come first: a scene's
    // own events are copied as events, not as the whole scene.
    const unsigned nList = ScriptListSelectionContext(*this);
    if (nList != 0)
    {
        return nList;
    }
    return pContainer == this ? IDS_CLIPBOARD_SCENE : IDS_CLIPBOARD_OBJECT;
}

QByteArray CDocObj::WriteSelectionForClipboard(unsigned nFormat)
{
    if (nFormat == IDS_CLIPBOARD_EFFECT)
    {
        return WriteEffectRecord(*this);
    }
    if (nFormat == IDS_CLIPBOARD_EVENT)
    {
        return WriteEventRecord(*this);
    }
    CBrivoObj* pContainer = this;
    if (nFormat == IDS_CLIPBOARD_OBJECT)
    {
        pContainer = GetDeepestSelectedSymbol(false);
        if (!pContainer)
        {
            pContainer = GetActiveTimelineContainer();
        }
    }
    if (!pContainer || !pContainer->HasSelection())
    {
        return QByteArray();
    }
    std::vector<CBrivoObj*> aSelectionOrder, aChildOrder;
    pContainer->CollectSelectionInOrder(aSelectionOrder);
    pContainer->CollectSelectedChildren(aChildOrder);

    const std::vector<CBrivoObj*> aFilled = nFormat == IDS_CLIPBOARD_OBJECT
                                                ? FillInstanceClips(LinkOrder(aChildOrder))
                                                : std::vector<CBrivoObj*>();
    struct SEmptyAfterwards
    {
        const std::vector<CBrivoObj*>& a;
        ~SEmptyAfterwards() { EmptyInstanceClips(a); }
    } emptyAfterwards{aFilled};
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    SetArchiveDocument(ar, this);
    {
        // Symbol records written for the clipboard carry a block of library dependencies, as the
        // paste that reads them expects.
        SPastingFlag pasting(this);
        CCopyingObjectsScope copying(this);
        ar << MakeRunningBuildName();
        std::vector<CBrivoObj*> aLinked;
        std::vector<QString> aLinks;
        if (nFormat == IDS_CLIPBOARD_OBJECT)
        {
            // The written objects carry no links: the list carries them, so that paste can reconcile
            // them with the library of the movie it pastes into.
            aLinked = LinkOrder(aChildOrder);
            for (CBrivoObj* p : aLinked)
            {
                aLinks.push_back(p->GetLibraryItemName());
                if (p->HasLibraryItemName())
                {
                    p->SetLibraryItemName(QString());
                }
            }
            WriteStringArray(ar, aLinks);
        }
        try
        {
            WriteObjectList(ar, aSelectionOrder);
            WriteObjectList(ar, aChildOrder);
        }
        catch (...)
        {
            for (size_t i = 0; i < aLinked.size(); ++i)
            {
                aLinked[i]->SetLibraryItemName(aLinks[i]);
            }
            throw;
        }
        for (size_t i = 0; i < aLinked.size(); ++i)
        {
            if (aLinked[i]->GetLibraryItemName() != aLinks[i])
            {
                aLinked[i]->SetLibraryItemName(aLinks[i]);
            }
        }
    }
    ar.Close();
    const std::vector<uint8_t> bytes = file.Detach();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QString CDocObj::GetSelectionScriptText()
{
    CBrivoObj* pContainer = GetDeepestSelectedSymbol(false);
    if (!pContainer)
    {
        return QString();
    }
    std::vector<CBrivoObj*> a;
    pContainer->CollectSelectedChildren(a);
    return ScriptSummaries(a);
}

QString ScriptSummaries(const std::vector<CBrivoObj*>& aObjects)
{
    QString strText;
    for (CBrivoObj* p : aObjects)
    {
        CSymbolObj* pSymbol = AsSymbol(p);
        QString s = pSymbol ? pSymbol->GetScriptText() : QString();
        while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')))
        {
            s.chop(1);
        }
        if (!s.isEmpty())
        {
            strText += s + QStringLiteral("\r\n");
        }
    }
    return strText;
}

// The picture of the selected objects as the movie shows them at its first frame, cut to their
// bounds on the stage.
QImage CDocObj::RenderSelectionPicture()
{
    CBrivoObj* pContainer = GetDeepestSelectedSymbol(false);
    if (!pContainer || !pContainer->IsScene())
    {
        return QImage();
    }
    std::vector<CBrivoObj*> a;
    pContainer->CollectSelectedChildren(a);
    CDoubleRect bounds;
    if (!UnionOfBounds(a, bounds))
    {
        return QImage();
    }
    SSwfOptions options;
    options.pDocument = this;
    options.pFirstScene = pContainer;
    options.pLastScene = pContainer;
    CSwf swf(options);
    if (!swf.GetResult())
    {
        return QImage();
    }
    const SFrameRenderResult result = RenderSwfFrame(swf.GetFileBytes(false), SFrameRenderRequest());
    if (result.image.isNull())
    {
        return QImage();
    }
    const QRect rc =
        QRect(QPoint(int(std::floor(bounds.left / 20)), int(std::floor(bounds.top / 20))),
              QPoint(int(std::ceil(bounds.right / 20)) - 1, int(std::ceil(bounds.bottom / 20)) - 1))
            .intersected(result.image.rect());
    return rc.isEmpty() ? QImage() : result.image.copy(rc).convertToFormat(QImage::Format_ARGB32);
}

QMimeData* CDocObj::CreateSelectionMimeData()
{
    const unsigned nContext = GetSelectionContext();
    if (nContext == 0)
    {
        return nullptr;
    }
    auto pData = std::make_unique<QMimeData>();
    bool bAny = false;
    const QByteArray record = WriteSelectionForClipboard(nContext);
    if (!record.isEmpty())
    {
        pData->setData(ClipboardMimeType(nContext), record);
        bAny = true;
    }
    if (nContext == IDS_CLIPBOARD_OBJECT)
    {
        const QImage picture = RenderSelectionPicture();
        if (!picture.isNull())
        {
            pData->setImageData(picture);
            bAny = true;
        }
    }
    QString strText = nContext == IDS_CLIPBOARD_EVENT ? SelectedEventsText(*this) : GetSelectionScriptText();
    if (!strText.isEmpty())
    {
        strText.remove(QLatin1Char('\r'));
        strText.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        pData->setText(strText);
        bAny = true;
    }
    return bAny ? pData.release() : nullptr;
}

// ---- Paste ----

bool CDocObj::PasteFromMimeData(const QMimeData& data, CSymbolObj* pTarget, int nMode, bool bAnnounce)
{
    if (!pTarget)
    {
        pTarget = GetInsertTarget();
    }
    const QString strObject = ClipboardMimeType(IDS_CLIPBOARD_OBJECT);
    const QString strEffect = ClipboardMimeType(IDS_CLIPBOARD_EFFECT);
    const QString strEvent = ClipboardMimeType(IDS_CLIPBOARD_EVENT);
    const QString strScene = ClipboardMimeType(IDS_CLIPBOARD_SCENE);
    if (pTarget && data.hasFormat(strObject) && !pTarget->AreChildrenReadonly() &&
        PasteObjectRecord(data.data(strObject), pTarget, nMode, bAnnounce))
    {
        return true;
    }
    if (GetCurrentSymbol() && data.hasFormat(strEffect) &&
        PasteEffectRecord(*this, data.data(strEffect), bAnnounce))
    {
        return true;
    }
    if (GetCurrentSymbol() && data.hasFormat(strEvent) &&
        PasteEventRecord(*this, data.data(strEvent), nMode, bAnnounce))
    {
        return true;
    }
    if (data.hasFormat(strScene))
    {
        return PasteSceneRecord(data.data(strScene), bAnnounce);
    }
    if (!pTarget)
    {
        return false;
    }
    if (PasteMetafileFromMimeData(data, pTarget, bAnnounce))
    {
        return true;
    }
    if (data.hasImage())
    {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (image.isNull())
        {
            return false;
        }
        BitmapHandle bitmap(new CBitsJPEG(this));
        bitmap->SetImage(image);
        if (bAnnounce)
        {
            pTarget->AnnounceChange(FormatResString(IDS_PASTE_BITMAP_INTO, {pTarget->GetInstanceName()}),
                                    false, 0);
        }
        auto* pShape = new CGraphicObj(pTarget);
        auto* pLayer = new CShapeWithStyle;
        pShape->GetShapeCore().AddShapeWithStyle(pLayer);
        pLayer->SetBitmapRectangle(this, bitmap.Get());
        pShape->Recenter();
        pShape->SetLocalTranslation(PastePointIn(pTarget));
        pTarget->AddChildHead(pShape);
        pTarget->SelectOnlyChild(pShape);
        UpdateViews();
        return true;
    }
    if (data.hasText() && !data.text().isEmpty())
    {
        if (bAnnounce)
        {
            pTarget->AnnounceChange(FormatResString(IDS_PASTE_TEXT_INTO, {pTarget->GetInstanceName()}), false,
                                    0);
        }
        auto* pText = new CTextObj(QString(), pTarget);
        pText->SetText(data.text());
        pText->UpdateLayout();
        pText->SetLocalTranslation(PastePointIn(pTarget));
        pTarget->AddChildHead(pText);
        pTarget->SelectOnlyChild(pText);
        UpdateViews();
        return true;
    }
    return false;
}

// A drawing other programs put on the clipboard as an enhanced or Windows metafile becomes a group of
// shapes (a drawing of one shape: that shape) at the target's insert point.
bool CDocObj::PasteMetafileFromMimeData(const QMimeData& data, CSymbolObj* pTarget, bool bAnnounce)
{
    struct SType
    {
        const char* pszMime;
        bool bEnhanced;
    };
    static const SType kTypes[] = {
        {"image/emf", true}, {"image/x-emf", true}, {"image/wmf", false}, {"image/x-wmf", false}};
    std::unique_ptr<SMetafile> pMetafile;
    for (const SType& type : kTypes)
    {
        const QString strMime = QString::fromLatin1(type.pszMime);
        if (!data.hasFormat(strMime))
        {
            continue;
        }
        const QByteArray bytes = data.data(strMime);
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
        QString strError;
        pMetafile = type.bEnhanced ? CEMFObj::ParseEnhancedMetafile(p, size_t(bytes.size()), &strError)
                                   : CEMFObj::ParseWindowsMetafile(p, size_t(bytes.size()), &strError);
        if (pMetafile)
        {
            break;
        }
    }
    if (!pMetafile)
    {
        return false;
    }
    SMetafileImportOptions options;
    if (!ChooseMetafilePasteOptions(options))
    {
        // Cancelled: the drawing was the data to paste, so no other format is tried.
        return true;
    }
    auto* pGroup = new CSymbolObj(pTarget);
    if (ConvertMetafileToShapes(this, *pMetafile, pGroup, options.bTextAsShape) == 0)
    {
        DeleteObject(pGroup);
        FlushPendingDeletes();
        return false;
    }
    if (bAnnounce)
    {
        pTarget->AnnounceChange(FormatResString(IDS_PASTE_VECTOR_INTO, {pTarget->GetInstanceName()}), false,
                                0);
    }
    pGroup->OnTransformChanged();
    if (options.bMergeAsOneShape && pGroup->GetChildCount() > 1)
    {
        pGroup->SelectAllChildren(true);
        pGroup->MergeSelectionIntoShape(false);
    }
    CSymbolObj* pPasted = DissolveSingleShapeGroup(pGroup);
    pPasted->SetLocalTranslation(PastePointIn(pTarget));
    pTarget->AddChildHead(pPasted);
    pTarget->SelectOnlyChild(pPasted);
    UpdateViews();
    return true;
}

// Reads a record of the program's own: the build name first, refused when another build wrote it.
// Objects the read made are released when it fails.
bool CDocObj::ReadClipboardRecord(const QByteArray& record, std::vector<QString>* pLinks,
                                  std::vector<CBrivoObj*>& aFirst, std::vector<CBrivoObj*>& aSecond)
{
    std::vector<uint8_t> bytes(record.begin(), record.end());
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    SetArchiveDocument(ar, this);
    const int nStackBefore = static_cast<int>(LoadingObjectStack().size());
    try
    {
        SPastingFlag pasting(this);
        CCopyingObjectsScope copying(this);
        ForgetPastedContentAnswer();
        if (ar.ReadString() != MakeRunningBuildName())
        {
            return false;
        }
        if (pLinks)
        {
            ReadStringArray(ar, *pLinks);
        }
        ReadObjectList(ar, aFirst);
        ReadObjectList(ar, aSecond);
        return true;
    }
    catch (const CException&)
    {
        // Objects handed out by the read belong to the lists; the rest of the failed read is freed.
        for (CBrivoObj* p : aSecond)
        {
            if (std::find(aFirst.begin(), aFirst.end(), p) == aFirst.end())
            {
                aFirst.push_back(p);
            }
        }
        aSecond.clear();
        ReleaseAll(aFirst);
        DeleteFailedLoadObjects(nStackBefore);
        return false;
    }
}

bool CDocObj::PasteObjectRecord(const QByteArray& record, CSymbolObj* pTarget, int nMode, bool bAnnounce)
{
    // The objects may bring library items along: a fill or a sound linked to an item this movie lacks
    // adds it while the record is read, and instances linked to library symbols add theirs as they are
    // linked. Then the step keeps the whole movie, from before the record is read, so that Undo takes
    // those items out with the pasted objects. Other pastes keep the step of the target alone.
    const QString strUndo = FormatResString(IDS_PASTE_INTO, {pTarget->GetInstanceName()});
    if (bAnnounce)
    {
        AnnounceMovieChange(strUndo, true, 0);
    }
    const unsigned nAdditionsBefore = GetLibraryAdditionCount();
    std::vector<QString> aLinks;
    std::vector<CBrivoObj*> aFirst, aSecond;
    if (!ReadClipboardRecord(record, &aLinks, aFirst, aSecond))
    {
        if (bAnnounce)
        {
            CancelUndoStep();
        }
        BzMessageBox(IDS_PASTE_OTHER_BUILD, MB_OK | MB_ICONERROR);
        return false;
    }
    const bool bLinked =
        std::any_of(aLinks.begin(), aLinks.end(), [](const QString& s) { return !s.isEmpty(); });
    if (bAnnounce && !bLinked && GetLibraryAdditionCount() == nAdditionsBefore)
    {
        CancelUndoStep();
        pTarget->AnnounceChange(strUndo, false, 0);
    }
    if (aSecond.empty())
    {
        aSecond = aFirst;
    }
    // Names already taken in the target get "_Copy", then "_Copy_2", ...
    for (CBrivoObj* p : aSecond)
    {
        const QString strBase = p->GetName();
        for (int n = 1; !strBase.isEmpty() && HasChildNamed(pTarget, p->GetName()); ++n)
        {
            p->SetNameRaw(NumberedCopyName(strBase, n));
        }
        p->SetParent(this);
    }
    // The set keeps its layout around the point where pastes go.
    CDoubleRect bounds;
    const bool bAny = UnionOfBounds(aSecond, bounds);
    const CDoublePoint centre = bounds.GetCenter();
    bool bAtPoint = false;
    const CDoublePoint point = PastePointIn(pTarget, &bAtPoint);

    // The library links, object by object from the last to the first, each object's entries being its
    // own and those of the symbols inside it.
    std::vector<std::pair<CBrivoObj*, QString>> aRelink;
    const auto addToLibrary = [&](CBrivoObj* pObject, CSymbolObj* pSymbol, const QString& strName)
    {
        // The object's copy becomes the library item of that name, and the object is linked to it.
        if (CSymbolObj* pCopy = pSymbol->CloneByArchive())
        {
            pCopy->SetNameRaw(strName);
            pCopy->SetLocalMatrix(CMatrix3());
            CSymbolObj* pUsed = AddNewSymbolToLibrary(pCopy);
            if (pUsed)
            {
                aRelink.emplace_back(pObject, pUsed->GetName());
            }
        }
    };
    SPasteInstanceChoice applyToAll;
    bool bApplyToAll = false;
    // A question about a fill or stream cancelled while the record was read leaves every object out.
    bool bCancelled = WasPastedContentCancelled();
    std::vector<CBrivoObj*> aUnpasted, aGone;
    size_t nLink = 0;
    for (auto it = aSecond.rbegin(); it != aSecond.rend(); ++it)
    {
        std::vector<CBrivoObj*> aInside;
        CollectLinkedSymbols(*it, aInside);
        const size_t nFirst = nLink;
        nLink += aInside.size();
        for (size_t k = 0; k < aInside.size() && nFirst + k < aLinks.size() && !bCancelled; ++k)
        {
            const QString& strLink = aLinks[nFirst + k];
            CBrivoObj* pObject = aInside[k];
            CSymbolObj* pSymbol = AsSymbol(pObject);
            if (strLink.isEmpty() || !pSymbol)
            {
                continue;
            }
            CSymbolObj* pItem = FindSymbolLibraryItem(strLink);
            if (!pItem)
            {
                addToLibrary(pObject, pSymbol, strLink);
                continue;
            }
            // The same content under the name: linked.
            const QString strName = pSymbol->GetName();
            const CMatrix3 matrix = pSymbol->GetLocalMatrix();
            pSymbol->SetNameRaw(strLink);
            pSymbol->SetLocalMatrix(CMatrix3());
            const bool bEqual = pItem->IsEqual(pSymbol);
            pSymbol->SetNameRaw(strName);
            pSymbol->SetLocalMatrix(matrix);
            if (bEqual)
            {
                aRelink.emplace_back(pObject, strLink);
                continue;
            }
            // Another item has the name: the user decides (without a chooser, a plain copy).
            SPasteInstanceChoice choice = bApplyToAll ? applyToAll : SPasteInstanceChoice();
            choice.strProposed = ProposePastedInstanceName(*this, strLink);
            if (!bApplyToAll)
            {
                choice.strName = choice.strProposed;
                if (IPasteInstanceChooser* pChooser = GetPasteInstanceChooser();
                    pChooser && !pChooser->Choose(*this, strLink, choice))
                {
                    bCancelled = true;
                    break;
                }
                if (choice.bApplyToAll && choice.nChoice != PASTE_LINK_PICKED)
                {
                    bApplyToAll = true;
                    applyToAll = choice;
                }
            }
            else
            {
                choice.strName = choice.strProposed;
            }
            switch (choice.nChoice)
            {
            case PASTE_LINK_EXISTING:
                aRelink.emplace_back(pObject, strLink);
                break;
            case PASTE_ADD_RENAMED:
                if (!choice.strName.isEmpty())
                {
                    addToLibrary(pObject, pSymbol, choice.strName);
                }
                break;
            case PASTE_LINK_PICKED:
                if (!choice.strPicked.isEmpty())
                {
                    aRelink.emplace_back(pObject, choice.strPicked);
                }
                break;
            default:
                break;
            }
        }
        if (bCancelled)
        {
            aUnpasted.push_back(*it);
            aGone.insert(aGone.end(), aInside.begin(), aInside.end());
        }
    }
    // After a cancel the object asked about and all later ones stay out.
    if (!aUnpasted.empty())
    {
        const auto unpasted = [&](CBrivoObj* p)
        { return std::find(aUnpasted.begin(), aUnpasted.end(), p) != aUnpasted.end(); };
        aSecond.erase(std::remove_if(aSecond.begin(), aSecond.end(), unpasted), aSecond.end());
        aFirst.erase(std::remove_if(aFirst.begin(), aFirst.end(), unpasted), aFirst.end());
        std::erase_if(aRelink, [&](const auto& r)
                      { return std::find(aGone.begin(), aGone.end(), r.first) != aGone.end(); });
        ReleaseAll(aUnpasted);
    }

    POSITION posBefore = nullptr;
    if ((nMode & 8) != 0)
    {
        posBefore = pTarget->FindChildPosition(GetCurrentSymbol());
    }
    for (auto it = aSecond.rbegin(); it != aSecond.rend(); ++it)
    {
        CBrivoObj* p = *it;
        if (CSymbolObj* s = AsSymbol(p); s && (bAtPoint || (nMode & 6) != 0) && bAny)
        {
            CMatrix3 m = s->GetLocalMatrix();
            if ((nMode & 4) != 0 && aSecond.size() == 1)
            {
                const CDoublePoint anchor = s->GetReferenceAnchorPoint();
                m.Translate(CDoublePoint(0, 0) - anchor);
            }
            m.SetTranslation(point + (m.GetTranslation() - centre));
            s->SetLocalMatrix(m);
        }
        p->SetParent(pTarget);
        if (posBefore)
        {
            posBefore = pTarget->InsertChildBefore(posBefore, p);
        }
        else
        {
            pTarget->AddChildHead(p);
        }
    }
    for (auto& [pObject, strName] : aRelink)
    {
        pObject->SetLibraryItemName(strName);
    }
    pTarget->DeselectAll(false);
    for (auto it = aSecond.rbegin(); it != aSecond.rend(); ++it)
    {
        if (pTarget->FindChildPosition(*it))
        {
            pTarget->AddToSelection(*it, false);
        }
    }
    if (!pTarget->HasSelection() && pTarget->GetParent())
    {
        pTarget->GetParent()->SelectOnly(pTarget, true);
    }
    pTarget->OnChildrenChanged();
    if (!pTarget->IsScene())
    {
        pTarget->OnTransformChanged();
    }
    UpdateViews();
    return true;
}

bool CDocObj::PasteSceneRecord(const QByteArray& record, bool bAnnounce)
{
    std::vector<CBrivoObj*> aFirst, aSecond;
    if (!ReadClipboardRecord(record, nullptr, aFirst, aSecond))
    {
        BzMessageBox(IDS_PASTE_OTHER_BUILD, MB_OK | MB_ICONERROR);
        return false;
    }
    if (aSecond.empty())
    {
        aSecond = aFirst;
    }
    std::vector<CBrivoObj*> aScenes;
    std::vector<CBrivoObj*> aOthers;
    for (CBrivoObj* p : aSecond)
    {
        (p->IsScene() ? aScenes : aOthers).push_back(p);
    }
    ReleaseAll(aOthers);
    if (aScenes.empty())
    {
        return false;
    }
    if (bAnnounce)
    {
        AnnounceChange(LoadResString(IDS_PASTE_SCENE), false, 0);
    }
    POSITION pos = FindChildPosition(GetFirstSelectedChild());
    for (CBrivoObj* pScene : aScenes)
    {
        pScene->SetParent(this);
        pos = pos ? InsertChildAfter(pos, pScene) : AddChildTail(pScene);
    }
    SelectOnlyChild(aScenes.back());
    UpdateViews();
    return true;
}

namespace
{
// The Edit menu's copy and paste through the system clipboard.
class CSystemClipboard : public IDocumentClipboard
{
public:
    void CopySelection(CDocObj* pDoc) override
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        {
            return;
        }
        if (QMimeData* pData = pDoc->CreateSelectionMimeData())
        {
            QGuiApplication::clipboard()->setMimeData(pData);
        }
    }
    void PasteInto(CDocObj* pDoc, CBrivoObj* pContainer) override
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        {
            return;
        }
        if (const QMimeData* pData = QGuiApplication::clipboard()->mimeData())
        {
            pDoc->PasteFromMimeData(*pData, AsSymbol(pContainer), 2, true);
        }
    }
};

CSystemClipboard g_clipboard;
const bool g_bInstalled = (SetDocumentClipboard(&g_clipboard), true);
} // namespace
