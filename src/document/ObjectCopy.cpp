// Copies of objects through memory archives: whatever an object stores in the movie file is exactly
// what the copy receives. The copy of effect lists and the conversion of placed media objects into
// video and audio objects are built on these two.
#include "DocObj.h"
#include "document/import/PasteInstance.h"
#include "foundation/Archive.h"

namespace
{
std::vector<uint8_t> StoreCopyRecord(CDocObj* pDoc, CBrivoObj& source)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    SetArchiveDocument(ar, pDoc);
    {
        CCopyingObjectsScope copying(pDoc);
        source.Serialize(ar);
    }
    ar.Close();
    return file.Detach();
}

void LoadCopyRecord(CDocObj* pDoc, std::vector<uint8_t> bytes, CBrivoObj& target)
{
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    SetArchiveDocument(ar, pDoc);
    const int nStackBefore = static_cast<int>(LoadingObjectStack().size());
    try
    {
        CCopyingObjectsScope copying(pDoc);
        ForgetPastedContentAnswer();
        target.Serialize(ar);
    }
    catch (...)
    {
        // Objects that the failed read made and left without a parent are freed; the read of an
        // enclosing load keeps its own entries.
        DeleteFailedLoadObjects(nStackBefore);
        throw;
    }
}
} // namespace

void CDocObj::CopyRecordInto(CBrivoObj& source, CBrivoObj& target)
{
    LoadCopyRecord(this, StoreCopyRecord(this, source), target);
}

CBrivoObj* CDocObj::ConvertObjectThroughArchive(CBrivoObj& source, const CRuntimeClass* pClass)
{
    std::vector<uint8_t> bytes = StoreCopyRecord(this, source);
    auto* pNew = DynamicDowncast<CBrivoObj>(pClass ? pClass->CreateObject() : nullptr);
    if (!pNew)
    {
        return nullptr;
    }
    // The new object stands beside the source but is in no children list: the caller inserts it.
    pNew->SetParent(source.GetParent());
    try
    {
        LoadCopyRecord(this, std::move(bytes), *pNew);
    }
    catch (...)
    {
        pNew->SetParent(nullptr);
        DeleteObject(pNew);
        throw;
    }
    return pNew;
}
