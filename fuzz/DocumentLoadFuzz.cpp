// Reads arbitrary bytes as a movie document: every input must end in a loaded movie or a clean
// refusal, with no crash, hang, leak or unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QCoreApplication>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/MessageService.h"
#include "model/BrivoObj.h"

namespace
{
// Refusals show messages; the fuzzer does not want them on its output.
class CQuietMessages : public IMessageService
{
public:
    int ShowMessage(const QString&, unsigned nType, unsigned) override { return DefaultMessageAnswer(nType); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CQuietMessages s_quiet;
    static IMessageService* s_pPrevious = SetMessageService(&s_quiet);
    (void)s_pPrevious;
    {
        CBrivoDoc app;
        CMemFile file(pData, nSize);
        try
        {
            CArchive ar(&file, CArchive::load);
            ar.m_pDocument = &app;
            app.Serialize(ar);
            // A movie that loaded must also save.
            CMemFile out;
            CArchive arOut(&out, CArchive::store);
            arOut.m_pDocument = &app;
            app.Serialize(arOut);
            arOut.Close();
        }
        catch (const CException&)
        {
            DeleteFailedLoadObjects(0);
        }
    }
    CBrivoObj::FlushPendingDeletes();
    return 0;
}
