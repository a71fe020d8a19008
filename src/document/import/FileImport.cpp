// Files brought into the movie: the dispatcher that picks an insert routine by import kind and
// extension, and the inserts of pictures and plain text, onto the stage or into the library.
#include "FileImport.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "document/DocObj.h"
#include "document/StringIds.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "images/ImageCodecs.h"
#include "images/ImageObj.h"
#include "images/ImageServices.h"
#include "images/StringIds.h"
#include "media/StringIds.h"
#include "model/ContentList.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "text/TextObj.h"

QString ResolveInsertPath(const QString& strPath, const QString& strDefaultExtension)
{
    QFileInfo info(strPath);
    QString strFull = info.absoluteFilePath();
    if (info.suffix().isEmpty() && !strDefaultExtension.isEmpty())
    {
        strFull += strDefaultExtension;
    }
    return strFull;
}

namespace
{
bool IsOneOf(const QString& strExtension, std::initializer_list<const char*> list)
{
    for (const char* psz : list)
    {
        if (strExtension == QLatin1String(psz))
        {
            return true;
        }
    }
    return false;
}
} // namespace

QString DescribeInsertFailure(int nResult, const QString& strPath)
{
    return FormatResString(IDS_INSERT_FAILED, {LoadResString(unsigned(nResult)), strPath});
}

bool IsSilentInsertResult(int nResult)
{
    return nResult == CDocObj::kInsertHandled || nResult == int(IDS_INSERT_CANCELLED);
}

CSymbolObj* CDocObj::GetInsertTarget()
{
    CBrivoObj* pContainer = GetActiveTimelineContainer();
    return pContainer ? AsSymbol(pContainer->GetEditableSymbol()) : nullptr;
}

CBrivoObj* CDocObj::InsertFile(int nKind, const QString& strPath, bool bToLibrary, int& nResult)
{
    nResult = IDS_FILE_NOT_SUPPORTED;
    const QString strFull = ResolveInsertPath(strPath, QString());
    const QString ext = QLatin1Char('.') + QFileInfo(strFull).suffix().toLower();
    const bool bAny = nKind == IMPORT_ANY;
    if (nKind == IMPORT_ANIMATION || bAny)
    {
        if (IsOneOf(ext, {".swf", ".exe"}))
        {
            return InsertSwfFile(strFull, bToLibrary, nResult);
        }
        if (IsOneOf(ext, {".bzm", ".bzk"}))
        {
            return InsertMovieFile(strFull, bToLibrary, nResult);
        }
        if (ext == QLatin1String(".gif"))
        {
            return InsertGifFile(strFull, bToLibrary, nResult);
        }
    }
    if ((nKind == IMPORT_TEXT || bAny) && ext == QLatin1String(".txt"))
    {
        return InsertTextFile(strFull, bToLibrary, nResult);
    }
    if (nKind == IMPORT_IMAGE || bAny)
    {
        if (IsOneOf(ext, {".bmp", ".dib"}))
        {
            return InsertImageFile(strFull, QStringLiteral(".bmp"), bToLibrary, nResult);
        }
        if (ext == QLatin1String(".gif"))
        {
            return InsertGifFile(strFull, bToLibrary, nResult);
        }
        if (IsOneOf(ext, {".jpg", ".jif", ".jpe", ".jpeg"}))
        {
            return InsertImageFile(strFull, QStringLiteral(".jpg"), bToLibrary, nResult);
        }
        if (ext == QLatin1String(".png"))
        {
            return InsertImageFile(strFull, QStringLiteral(".png"), bToLibrary, nResult);
        }
        if (ext == QLatin1String(".psd"))
        {
            // Photoshop files are refused, with the default message.
            return nullptr;
        }
    }
    if ((nKind == IMPORT_VECTOR || bAny) && IsOneOf(ext, {".wmf", ".emf"}))
    {
        return InsertMetafile(strFull, bToLibrary, nResult);
    }
    // Every other file opened or dropped is tried as video or other media (sound alone included).
    bool bCollect = true;
    if (nKind == IMPORT_VIDEO || bAny)
    {
        return InsertVideoFile(strFull, bCollect, bToLibrary, nResult);
    }
    if (nKind == IMPORT_SOUND)
    {
        bCollect = false;
        return InsertSoundFile(strFull, bCollect, bToLibrary, nResult);
    }
    return nullptr;
}

CBrivoObj* CDocObj::InsertImageFile(const QString& strPath, const QString& strDefaultExtension,
                                    bool bToLibrary, int& nResult)
{
    nResult = IDS_FILE_NOT_SUPPORTED;
    const QString strFull = ResolveInsertPath(strPath, strDefaultExtension);
    BitmapHandle bitmap(new CBitsJPEG(this));
    if (!bitmap->LoadFromFile(strFull))
    {
        // A file cut before its picture is told as such; any other failure keeps the general message.
        if (bitmap->GetLoadError() == DescribeImageError(IMAGE_TRUNCATED, strFull))
        {
            nResult = IDS_IMAGE_FILE_ENDS_EARLY;
        }
        return nullptr;
    }
    // A JPEG whose features the SWF cannot carry as they are is told about once it is read.
    if (const BitsObjHandle& hPixels = bitmap->GetPixelsHandle())
    {
        hPixels->WarnJpegRecompression();
    }
    if (bToLibrary)
    {
        return AddImageFileToLibrary(bitmap, false);
    }
    return PlaceImageAsShape(bitmap, QFileInfo(strFull).fileName());
}

CGraphicObj* CDocObj::PlaceImageAsShape(const BitmapHandle& h, const QString& strName)
{
    CSymbolObj* pTarget = GetInsertTarget();
    if (!pTarget || !h)
    {
        return nullptr;
    }
    auto* pShape = new CGraphicObj(pTarget);
    pShape->SetName(strName);
    auto* pLayer = new CShapeWithStyle;
    pShape->GetShapeCore().AddShapeWithStyle(pLayer);
    pLayer->SetBitmapRectangle(this, h.Get());
    pShape->Recenter();
    pShape->SetSourceFile(h->GetFileName());
    pTarget->InsertObject(pShape, false);
    return pShape;
}

CBrivoObj* CDocObj::InsertTextFile(const QString& strPath, bool bToLibrary, int& nResult)
{
    nResult = IDS_FILE_NOT_SUPPORTED;
    const QString strFull = ResolveInsertPath(strPath, QStringLiteral(".txt"));
    QFile file(strFull);
    if (!file.open(QIODevice::ReadOnly))
    {
        return nullptr;
    }
    CSymbolObj* pTarget = GetInsertTarget();
    if (!pTarget)
    {
        return nullptr;
    }
    // Line ends are dropped: the text object wraps the text at the right margin set below.
    QTextStream stream(&file);
    stream.setAutoDetectUnicode(true);
    QString strText;
    while (!stream.atEnd())
    {
        strText += stream.readLine();
    }
    auto* pText = new CTextObj(QString(), pTarget);
    pText->SetName(QFileInfo(strFull).completeBaseName());
    pText->SetRightMargin(0.75 * GetStageWidth());
    pText->SetMarginsEnabled(true);
    pText->SetSourceFile(strFull);
    if (bToLibrary)
    {
        pText->SetText(strText);
        return AddNewSymbolToLibrary(pText);
    }
    pTarget->InsertObject(pText, false);
    pText->SetText(strText);
    return pText;
}

CBrivoObj* CDocObj::ImportFiles(int nKind, const QStringList& aPaths, bool bToLibrary,
                                const std::function<void(const QString&, int)>& report)
{
    // Every file of a run goes where the first went: the symbol current before each insert is made
    // current again after it, as an insert selects what it made.
    const bool bSeveral = aPaths.size() > 1;
    std::vector<CBrivoObj*> aInserted;
    CBrivoObj* pLast = nullptr;
    const bool bSuppressed = IsRedrawSuppressed();
    SetRedrawSuppressed(true);
    for (const QString& strPath : aPaths)
    {
        if (strPath.isEmpty())
        {
            continue;
        }
        CBrivoObj* pCurrent = bSeveral ? GetCurrentSymbol() : nullptr;
        int nResult = IDS_INSERT_UNABLE_TO_READ;
        pLast = InsertFile(nKind, strPath, bToLibrary, nResult);
        if (!pLast && !IsSilentInsertResult(nResult) && report)
        {
            report(QFileInfo(strPath).absoluteFilePath(), nResult);
        }
        if (pCurrent)
        {
            if (pLast)
            {
                aInserted.push_back(pLast);
            }
            SelectWithModifiers(pCurrent, false, false, false);
        }
    }
    SetRedrawSuppressed(bSuppressed);
    // The run ends with everything it placed selected (library items stay out of the stage's
    // selection).
    CBrivoObj* pParent = aInserted.empty() ? nullptr : aInserted.front()->GetParent();
    std::vector<CBrivoObj*> aPlaced;
    for (CBrivoObj* p : aInserted)
    {
        if (p->GetParent() == pParent && pParent && pParent != GetContentList() &&
            pParent->FindChildPosition(p))
        {
            aPlaced.push_back(p);
        }
    }
    if (!aPlaced.empty())
    {
        pParent->SelectObjects(aPlaced, false, false);
    }
    UpdateViews();
    return pLast;
}
