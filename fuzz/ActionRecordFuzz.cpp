// libFuzzer target for imported actions: any bytes read as an action block must give records or a
// clear error, never a crash, a hang or a huge allocation; whatever records were read are turned into
// statements, printed, stored in the document form and read back.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "foundation/Archive.h"
#include "foundation/File.h"
#include "model/EventObj.h"
#include "script/statements/ActionObj.h"
#include "script/statements/swfimport/ActionDecompiler.h"
#include "swf/model/ActionRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 65536)
    {
        return 0;
    }
    CActionRecords records;
    QString strError;
    const bool bOk = ReadActionRecords(pData, nSize, records, &strError);
    if (!bOk && strError.isEmpty())
    {
        __builtin_trap(); // a refused block always says why
    }

    // The document form keeps every record as it was read.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        records.Serialize(ar);
        ar.Close();
    }
    CActionRecords loaded;
    CMemFile in(file.GetBytes());
    CArchive arIn(&in, CArchive::load);
    loaded.Serialize(arIn);
    if (!(loaded == records))
    {
        __builtin_trap();
    }

    CEventObj owner;
    DecompileActions(records, &owner);
    QString strScript;
    for (POSITION pos = owner.GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = DynamicDowncast<CActionObj>(owner.GetChildren().GetNext(pos)))
        {
            strScript += p->GetIndentedText(0);
        }
    }
    owner.DeleteAllChildren();
    CBrivoObj::FlushPendingDeletes();
    return 0;
}
