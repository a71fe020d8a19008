#include "ClipboardScript.h"

#include <memory>
#include <optional>

#include "document/DocObj.h"
#include "document/DocumentServices.h"
#include "document/StringIds.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "media/MediaContentObj.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/PointerList.h"
#include "model/StringIds.h"
#include "model/SwfTimeline.h"
#include "model/symbol/SymbolLists.h"
#include "model/symbol/SymbolObj.h"

namespace
{
EClipboardList g_focus = EClipboardList::Objects;
std::optional<CDoublePoint> g_pastePoint;

// The current symbol, when it is one.
CSymbolObj* CurrentSymbol(CDocObj& doc)
{
    return AsSymbol(doc.GetCurrentSymbol());
}

std::vector<CBrivoObj*> SelectedInListOrder(const CBrivoObj& list)
{
    std::vector<CBrivoObj*> a;
    list.CollectSelectedChildren(a);
    return a;
}

QByteArray ToByteArray(CMemFile& file)
{
    const std::vector<uint8_t> bytes = file.Detach();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The library items whose names the script text uses as a quoted string (sounds and videos attached
// by name): they travel with the events.
std::vector<CBrivoObj*> MediaItemsUsedBy(CDocObj& doc, const QString& strText)
{
    std::vector<CBrivoObj*> a;
    CContentList* pLibrary = doc.GetContentList();
    if (!pLibrary)
    {
        return a;
    }
    for (POSITION p = pLibrary->GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* pItem = pLibrary->GetChildren().GetNext(p);
        const QString strQuoted = QLatin1Char('"') + pItem->GetName() + QLatin1Char('"');
        if (DynamicDowncast<CMediaContentObj>(pItem) && !pItem->GetName().isEmpty() &&
            strText.contains(strQuoted))
        {
            a.push_back(pItem);
        }
    }
    return a;
}

// A record of the program's own read from the start; the build name first. Objects the read made
// are released when it fails; false then (a record of another build, or damaged).
class CRecordReader
{
public:
    CRecordReader(CDocObj& doc, const QByteArray& record)
        : m_doc(doc)
        , m_file(std::vector<uint8_t>(record.begin(), record.end()))
        , m_ar(&m_file, CArchive::load)
        , m_nStackBefore(int(LoadingObjectStack().size()))
    {
        SetArchiveDocument(m_ar, &doc);
    }
    bool Read(const std::function<void(CArchive&)>& fnBody)
    {
        m_doc.SetPasting(true);
        try
        {
            const bool bSameBuild = m_ar.ReadString() == MakeRunningBuildName();
            if (bSameBuild)
            {
                fnBody(m_ar);
            }
            m_doc.SetPasting(false);
            return bSameBuild;
        }
        catch (const CException&)
        {
            m_doc.SetPasting(false);
            DeleteFailedLoadObjects(m_nStackBefore);
            return false;
        }
    }

private:
    CDocObj& m_doc;
    CMemFile m_file;
    CArchive m_ar;
    int m_nStackBefore;
};

void ReleaseObjects(std::vector<CBrivoObj*>& a)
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

// The effects of the record, each a new object owned by the caller.
bool ReadEffects(CDocObj& doc, const QByteArray& record, std::vector<CBrivoObj*>& aEffects)
{
    CRecordReader reader(doc, record);
    return reader.Read(
        [&](CArchive& ar)
        {
            const uint64_t n = ar.ReadCount(1);
            for (uint64_t i = 0; i < n; ++i)
            {
                CObject* p = ar.ReadObject(RUNTIME_CLASS(CBrivoObj));
                auto* pEffect = DynamicDowncast<CEffectObj>(static_cast<CBrivoObj*>(p));
                if (pEffect)
                {
                    aEffects.push_back(pEffect);
                }
                else if (p)
                {
                    CBrivoObj::DeleteObject(static_cast<CBrivoObj*>(p));
                }
            }
        });
}

// The text is at most this long: a damaged count never makes a huge allocation.
constexpr uint32_t kMaxScriptChars = 1u << 26;

// Finds the number of each "onFrame" in the text: the text between the next "(" and the following ")".
struct SFrameNumber
{
    int nOpen = -1;
    int nClose = -1;
    int nValue = 0;
};
std::optional<SFrameNumber> NextFrameNumber(const QString& strText, int nFrom)
{
    static const QString kOnFrame = QStringLiteral("onFrame");
    for (int nAt = strText.indexOf(kOnFrame, nFrom); nAt >= 0; nAt = strText.indexOf(kOnFrame, nAt + 1))
    {
        const int nOpen = strText.indexOf(QLatin1Char('('), nAt + kOnFrame.size());
        if (nOpen < 0)
        {
            return std::nullopt;
        }
        const int nClose = strText.indexOf(QLatin1Char(')'), nOpen + 1);
        if (nClose < 0)
        {
            return std::nullopt;
        }
        bool bOk = false;
        const int n = strText.mid(nOpen + 1, nClose - nOpen - 1).trimmed().toInt(&bOk);
        if (bOk)
        {
            return SFrameNumber{nOpen, nClose, n};
        }
    }
    return std::nullopt;
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

QString TrimBlankEnds(const QString& str)
{
    int nFirst = 0, nLast = int(str.size());
    while (nFirst < nLast && IsBlank(str[nFirst]))
    {
        ++nFirst;
    }
    while (nLast > nFirst && IsBlank(str[nLast - 1]))
    {
        --nLast;
    }
    return str.mid(nFirst, nLast - nFirst);
}

// Where inserted script text goes: after the event the caret is in or follows; -1 for the end.
int ScriptInsertPosition(CSymbolObj& symbol)
{
    const CEventList& events = symbol.GetEventList();
    if (events.GetChildren().IsEmpty())
    {
        return 0;
    }
    const int nCaret = symbol.GetScriptSelectionEnd();
    int nPreviousEnd = -1;
    bool bFirst = true;
    for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;)
    {
        const CEventObj* e = events.GetNextItem(pos);
        const int nStart = e->GetLeadingPosition(), nEnd = e->GetClosePosition();
        if (bFirst && nCaret <= nStart)
        {
            return 0;
        }
        if (!bFirst && nEnd == 0)
        {
            return -1;
        }
        if (nStart <= nCaret && nCaret <= nEnd)
        {
            return nEnd;
        }
        if (!bFirst && nPreviousEnd <= nCaret && nCaret <= nStart)
        {
            return nPreviousEnd;
        }
        nPreviousEnd = nEnd;
        bFirst = false;
    }
    return -1;
}
} // namespace

void SetClipboardListFocus(EClipboardList list)
{
    g_focus = list;
}

EClipboardList GetClipboardListFocus()
{
    return g_focus;
}

unsigned ScriptListSelectionContext(CDocObj& doc)
{
    CSymbolObj* pSymbol = CurrentSymbol(doc);
    if (!pSymbol)
    {
        return 0;
    }
    if (g_focus == EClipboardList::Effects && pSymbol->GetEffectList().HasSelection())
    {
        return IDS_CLIPBOARD_EFFECT;
    }
    if (g_focus == EClipboardList::Events && pSymbol->GetEventList().HasSelection() &&
        !pSymbol->IsScriptConcealed())
    {
        return IDS_CLIPBOARD_EVENT;
    }
    return 0;
}

QByteArray WriteEffectRecord(CDocObj& doc)
{
    CSymbolObj* pSymbol = CurrentSymbol(doc);
    if (!pSymbol || !pSymbol->GetEffectList().HasSelection())
    {
        return QByteArray();
    }
    const std::vector<CBrivoObj*> a = SelectedInListOrder(pSymbol->GetEffectList());
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    SetArchiveDocument(ar, &doc);
    {
        CCopyingObjectsScope copying(&doc);
        ar << MakeRunningBuildName();
        ar.WriteCount(a.size());
        for (CBrivoObj* p : a)
        {
            ar.WriteObject(p);
        }
    }
    ar.Close();
    return ToByteArray(file);
}

QString SelectedEventsText(CDocObj& doc)
{
    CSymbolObj* pSymbol = CurrentSymbol(doc);
    if (!pSymbol)
    {
        return QString();
    }
    CSymbolScriptLock lock(pSymbol);
    QString strText;
    for (CBrivoObj* p : SelectedInListOrder(pSymbol->GetEventList()))
    {
        QString s = static_cast<CEventObj*>(p)->GetText();
        while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')))
        {
            s.chop(1);
        }
        strText += s + QStringLiteral("\r\n");
    }
    return strText;
}

QByteArray WriteEventRecord(CDocObj& doc)
{
    CSymbolObj* pSymbol = CurrentSymbol(doc);
    if (!pSymbol || !pSymbol->GetEventList().HasSelection())
    {
        return QByteArray();
    }
    const QString strText = SelectedEventsText(doc);
    std::vector<CBrivoObj*> aItems;
    for (CBrivoObj* pItem : MediaItemsUsedBy(doc, strText))
    {
        aItems.push_back(pItem);
    }
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    SetArchiveDocument(ar, &doc);
    ar << MakeRunningBuildName();
    ar << uint32_t(strText.size()) << uint32_t(strText.size() * 2);
    for (QChar c : strText)
    {
        ar << uint16_t(c.unicode());
    }
    ar << uint32_t(aItems.size());
    for (CBrivoObj* p : aItems)
    {
        ar.WriteObject(p);
    }
    ar.Close();
    return ToByteArray(file);
}

bool PasteEffectRecord(CDocObj& doc, const QByteArray& record, bool bAnnounce)
{
    CBrivoObj* pContainer = doc.GetOpenTimelineContainer();
    auto* pTimeline = dynamic_cast<ISwfTimeline*>(pContainer);
    CSymbolObj* pSymbol = pContainer ? AsSymbol(pContainer->GetDeepestSelectedSymbol(false)) : nullptr;
    if (!pSymbol)
    {
        return false;
    }
    const int nFrame = pTimeline ? pTimeline->GetCurrentFrame() : 0;
    std::vector<CBrivoObj*> aTargets;
    pSymbol->CollectSelectionInOrder(aTargets);
    if (bAnnounce && aTargets.size() > 1)
    {
        pSymbol->AnnounceChange(FormatResString(IDS_PASTE_EFFECT_INTO, {pSymbol->GetInstanceName()}), false,
                                0);
    }
    bool bPasted = false;
    for (CBrivoObj* pTarget : aTargets)
    {
        CSymbolObj* pObject = AsSymbol(pTarget);
        if (!pObject || !pObject->CanHaveEffects())
        {
            continue;
        }
        if (pTimeline)
        {
            pTimeline->SetCurrentFrame(nFrame);
        }
        // Each object gets copies of its own, read afresh.
        std::vector<CBrivoObj*> aEffects;
        if (!ReadEffects(doc, record, aEffects))
        {
            ReleaseObjects(aEffects);
            return bPasted;
        }
        if (aEffects.empty())
        {
            continue;
        }
        const int nBase = std::max(nFrame, 0);
        const int nReference = static_cast<CEffectObj*>(aEffects.front())->GetStartFrame();
        CObjectList list;
        for (CBrivoObj* p : aEffects)
        {
            auto* pEffect = static_cast<CEffectObj*>(p);
            pEffect->SetStartFrame(pEffect->GetStartFrame() + nBase - nReference);
            list.AddTail(pEffect);
        }
        if (bAnnounce && aTargets.size() == 1)
        {
            pObject->AnnounceChange(FormatResString(IDS_PASTE_EFFECT_INTO, {pObject->GetInstanceName()}),
                                    false, 0);
        }
        pObject->BumpRevision();
        pObject->AddEffects(list);
        bPasted = true;
    }
    if (bPasted)
    {
        doc.UpdateViews();
    }
    return bPasted;
}

QString RenumberFrameEvents(const QString& strText, int nCurrentFrame)
{
    QString str = strText;
    std::optional<int> nBase;
    for (std::optional<SFrameNumber> n = NextFrameNumber(str, 0); n; n = NextFrameNumber(str, n->nClose))
    {
        if (!nBase)
        {
            nBase = n->nValue;
        }
        const QString strNumber = QString::number(n->nValue - *nBase + 1 + nCurrentFrame);
        str.replace(n->nOpen + 1, n->nClose - n->nOpen - 1, strNumber);
        n->nClose = n->nOpen + 1 + int(strNumber.size());
    }
    return str;
}

bool PasteEventRecord(CDocObj& doc, const QByteArray& record, int nMode, bool bAnnounce)
{
    QString strText;
    std::vector<CBrivoObj*> aItems;
    CRecordReader reader(doc, record);
    const bool bRead = reader.Read(
        [&](CArchive& ar)
        {
            uint32_t nChars = 0, nBytes = 0;
            ar >> nChars >> nBytes;
            if (nChars > kMaxScriptChars || nBytes != nChars * 2)
            {
                throw CArchiveException(CArchiveException::badIndex, QStringLiteral("script text size"));
            }
            strText.reserve(int(nChars));
            for (uint32_t i = 0; i < nChars; ++i)
            {
                uint16_t c = 0;
                ar >> c;
                strText += QChar(c);
            }
            uint32_t nItems = 0;
            ar >> nItems;
            for (uint32_t i = 0; i < nItems; ++i)
            {
                auto* p = static_cast<CBrivoObj*>(ar.ReadObject(RUNTIME_CLASS(CBrivoObj)));
                if (p)
                {
                    aItems.push_back(p);
                }
            }
        });
    if (!bRead)
    {
        ReleaseObjects(aItems);
        return false;
    }
    // Library items the movie has not got join its library; a name taken by another item drops it.
    for (CBrivoObj*& pItem : aItems)
    {
        if (doc.FindEqualLibraryItem(pItem))
        {
            continue;
        }
        if (doc.FindLibraryItemByName(pItem->GetName()))
        {
            BzMessageBox(FormatResString(IDS_LIBRARY_NAME_EXISTS, {pItem->GetName()}),
                         MB_OK | MB_ICONWARNING);
            continue;
        }
        pItem->SetParent(nullptr);
        CBrivoObj* pUsed = nullptr;
        if (CSymbolObj* pSymbol = AsSymbol(pItem))
        {
            pUsed = doc.AddToLibrary(pSymbol, false);
        }
        else
        {
            pUsed = doc.AddContent(pItem, pItem->GetRuntimeClass(), false);
        }
        if (pUsed == pItem)
        {
            pItem = nullptr;
        }
    }
    ReleaseObjects(aItems);
    if ((nMode & 16) != 0)
    {
        auto* pTimeline = dynamic_cast<ISwfTimeline*>(doc.GetOpenTimelineContainer());
        strText = RenumberFrameEvents(strText, pTimeline ? pTimeline->GetCurrentFrame() : 0);
    }
    CSymbolObj* pTarget = CurrentSymbol(doc);
    if (!pTarget || pTarget->IsScriptReadonly() || !pTarget->AllowsEvents())
    {
        return false;
    }
    if (bAnnounce)
    {
        pTarget->AnnounceChange(FormatResString(IDS_PASTE_EVENT_INTO, {pTarget->GetInstanceName()}), false,
                                0);
    }
    InsertScriptText(strText, pTarget);
    doc.UpdateViews();
    return true;
}

void InsertScriptText(const QString& strText, CSymbolObj* pSymbol)
{
    if (!pSymbol)
    {
        return;
    }
    int nPosition = ScriptInsertPosition(*pSymbol);
    QString strInsert = strText;
    strInsert.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    strInsert = TrimBlankEnds(strInsert);
    QString strScript = TrimBlankEnds(pSymbol->GetScriptText());

    int nSelection = 0;
    bool bAppended = false;
    if (strScript.isEmpty())
    {
        strScript = strInsert;
        nPosition = 0;
        bAppended = true;
    }
    else if (nPosition < 0 || nPosition >= int(strScript.size()))
    {
        nSelection = int(strScript.size());
        strScript += QLatin1Char('\n') + strInsert;
        bAppended = true;
    }
    else
    {
        if (nPosition != 0 && strScript[nPosition - 1] != QLatin1Char('\n'))
        {
            strInsert.prepend(QLatin1Char('\n'));
        }
        if (strScript[nPosition] != QLatin1Char('\n'))
        {
            strInsert.append(QLatin1Char('\n'));
        }
        strScript.insert(nPosition, strInsert);
        nSelection = nPosition == 0 ? 0 : nPosition + 1;
    }
    pSymbol->SetScriptSelection(nSelection, nSelection);
    pSymbol->SetScriptText(strScript);
    const int nFirst = nSelection == 0 ? 0 : nSelection + 1;
    const int nEnd = bAppended ? int(strScript.size()) : nSelection;
    pSymbol->SetScriptSelection(nFirst, nEnd);
    // The events the text became are selected.
    CEventList& events = pSymbol->GetEventList();
    events.DeselectAll(false);
    const int nLast = nSelection + int(strInsert.size()) - 1;
    for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;)
    {
        CEventObj* e = events.GetNextItem(pos);
        if (e->GetClosePosition() > nSelection && e->GetLeadingPosition() < nLast)
        {
            events.AddToSelection(e, false);
        }
    }
    pSymbol->OnChildrenChanged();
}

void RememberPastePoint(const CDoublePoint& ptPixels)
{
    g_pastePoint = ptPixels;
}

bool TakePastePoint(CDoublePoint& ptPixels)
{
    if (!g_pastePoint)
    {
        return false;
    }
    ptPixels = *g_pastePoint;
    g_pastePoint.reset();
    return true;
}
