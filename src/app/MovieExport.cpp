#include "app/MovieExport.h"

#include "document/DocObj.h"
#include "foundation/FileWrite.h"
#include "model/MovieSettings.h"
#include "swf/writer/Swf.h"

SSwfExportResult ExportSwfFile(CDocObj* pDoc, const QString& strOutput, const QString& strBaseFolder)
{
    SSwfExportResult result;
    SSwfOptions options;
    options.pDocument = pDoc;
    options.strOutputPath = strOutput;
    options.strBaseFolder = strBaseFolder;
    options.bCompress = pDoc->GetSettings().m_nCompressSwf != 0;
    CSwf swf(options);
    if (!swf.GetResult())
    {
        return result;
    }
    result.bGenerated = true;
    // Only players from version 6 read compressed movies.
    result.bCompressed = options.bCompress && swf.GetVersion() >= 6;
    const QByteArray bytes = swf.GetFileBytes(result.bCompressed);
    result.nVersion = swf.GetVersion();
    result.nTotalLength = int(swf.GetTotalLength());
    result.nBytes = int(bytes.size());
    result.bOk = !bytes.isEmpty() && WriteWholeFile(strOutput, bytes, &result.strReason);
    return result;
}
