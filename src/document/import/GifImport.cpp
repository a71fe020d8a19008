// GIF files: a single picture is inserted as any bitmap; an animation becomes a movie clip, group or
// scene with one bitmap shape per frame, shown and hidden by effects that repeat the file's timing,
// disposal and looping.
#include <algorithm>
#include <climits>
#include <cmath>

#include <QFile>
#include <QFileInfo>

#include "FileImport.h"
#include "ImportOptions.h"
#include "authoring/StringIds.h"
#include "document/DocObj.h"
#include "document/StringIds.h"
#include "foundation/StringTable.h"
#include "images/BitsCore.h"
#include "images/ImageCodecs.h"
#include "images/ImageProcessing.h"
#include "images/ImageServices.h"
#include "images/Pixels.h"
#include "images/StringIds.h"
#include "media/StringIds.h"
#include "model/EffectObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "swf/StringIds.h"

namespace
{
const QString kSection = QStringLiteral("InsertGIF");

void ReadGifOptions(SGifInsertOptions& o)
{
    ReadProfileFlags(kSection, {{"IncludeBackground", o.bIncludeBackground},
                                {"ImportAsScene", o.bImportAsScene},
                                {"ImportAsSprite", o.bImportAsSprite},
                                {"Masked", o.bMasked},
                                {"SingleImage", o.bSingleImage},
                                {"MixedImage", o.bMixedImage}});
}

QString YesNo(bool b)
{
    return LoadResString(b ? IDS_YES : IDS_NO);
}

// The disposal a graphic control block asks for, as the file information names it.
QString DisposalText(uint32_t nControl)
{
    switch (nControl & 0x1C)
    {
    case 4:
        return LoadResString(IDS_GIF_INFO_LEAVE_IMAGE);
    case 8:
        return LoadResString(IDS_GIF_INFO_RESTORE_BACKGROUND);
    case 12:
        return LoadResString(IDS_GIF_INFO_RESTORE_PREVIOUS);
    default:
        return QString();
    }
}

// Show File Information of the options dialog: the screen, then each frame and its blocks.
QString DescribeGif(const QString& strPath, const SGifSummary& summary)
{
    const QString kEnd = QStringLiteral("\r\n");
    const auto line = [&](unsigned nId, const QStringList& aArgs)
    { return FormatResString(nId, aArgs) + kEnd; };
    QString s = line(IDS_IMPORT_FILENAME, {strPath});
    s += line(IDS_GIF_INFO_SCREEN_SIZE, {QString::number(summary.nWidth), QString::number(summary.nHeight)});
    s += line(IDS_GIF_INFO_COLOR_BITS, {QString::number(summary.nColorResolution)});
    s += line(IDS_GIF_INFO_BACKGROUND_INDEX, {QString::number(summary.nBackgroundIndex)});
    s += line(IDS_GIF_INFO_GLOBAL_MAP, {YesNo(summary.bGlobalColorMap)});
    s += line(IDS_GIF_INFO_FRAME_COUNT, {QString::number(summary.aFrames.size())}) + kEnd;
    int nFrame = 0;
    for (const SGifFrameDescriptor& d : summary.aFrames)
    {
        s += kEnd + line(IDS_GIF_INFO_FRAME, {QString::number(++nFrame)});
        s += line(IDS_GIF_INFO_POSITION, {QString::number(d.nLeft), QString::number(d.nTop)});
        s += line(IDS_GIF_INFO_SIZE, {QString::number(d.nWidth), QString::number(d.nHeight)});
        s += line(IDS_GIF_INFO_LOCAL_MAP, {YesNo(d.bLocalColorMap)});
        s += line(IDS_GIF_INFO_INTERLACED, {YesNo(d.bInterlaced)});
        s += line(IDS_GIF_INFO_BLOCK_COUNT, {QString::number(d.nExtensionBlocks)});
        for (int k = 0; k < d.nExtensionBlocks; ++k)
        {
            s += line(IDS_GIF_INFO_BLOCK, {QString::number(k)});
        }
        // The frame's graphic control block, when it has one.
        if (d.nControl == 0)
        {
            continue;
        }
        if (d.nControl & 1)
        {
            s += line(IDS_GIF_INFO_TRANSPARENT_INDEX, {QString::number(d.nControl >> 24)});
        }
        if (const uint32_t nDelay = (d.nControl >> 8) & 0xFFFF; nDelay != 0)
        {
            s += line(IDS_GIF_INFO_DURATION, {QString::number(nDelay / 100.0, 'g')});
        }
        s += line(IDS_GIF_INFO_EFFECT, {DisposalText(d.nControl)});
    }
    return s;
}

// Shows the options dialog when the program has one: false when cancelled or no frame was chosen.
// The chosen options are kept and stored, the chosen frames left in aFrames.
bool ChooseGifOptions(const QString& strPath, const SGifSummary& summary, bool bToLibrary,
                      SGifInsertOptions& o, std::vector<int>& aFrames)
{
    IImportOptionsChooser* pChooser = GetImportOptionsChooser();
    if (!pChooser)
    {
        return true;
    }
    SAnimationImportOptions a;
    a.nSource = IMPORT_SOURCE_GIF;
    a.bToLibrary = bToLibrary;
    a.nItemCount = int(summary.aFrames.size());
    a.strSummary = DescribeGif(strPath, summary);
    a.nImportAs = ImportAsChoice(bToLibrary, o.bImportAsScene, o.bImportAsSprite);
    a.nFrameContent = o.bMixedImage ? 1 : o.bSingleImage ? 2 : 0;
    a.bIncludeBackground = o.bIncludeBackground;
    a.bMasked = o.bMasked;
    a.bImportScripts = true;
    if (!pChooser->ChooseAnimationOptions(a))
    {
        return false;
    }
    o.bIncludeBackground = a.bIncludeBackground;
    o.bMasked = a.bMasked;
    o.bMixedImage = a.nFrameContent == 1;
    o.bSingleImage = a.nFrameContent == 2;
    WriteProfileFlags(kSection, {{"IncludeBackground", o.bIncludeBackground},
                                 {"Masked", o.bMasked},
                                 {"SingleImage", o.bSingleImage},
                                 {"MixedImage", o.bMixedImage}});
    TakeImportAsChoice(kSection, a, o.bImportAsScene, o.bImportAsSprite);
    aFrames = a.aSelected;
    return !aFrames.empty();
}

// Draws a frame's pixels onto the canvas at (x, y), clipped; GIF pixels are either opaque or fully
// transparent, and transparent ones leave the canvas as it is.
void DrawOnto(CPixels& canvas, const CPixels& frame, int x, int y)
{
    BlendRect(canvas.GetWritableData(), canvas.GetWidth(), canvas.GetHeight(), x, y, frame.GetWidth(),
              frame.GetHeight(), frame.GetData());
}

void FillCanvasRect(CPixels& canvas, int x, int y, int w, int h, uint32_t nColor)
{
    FillRect(canvas.GetWritableData(), canvas.GetWidth(), canvas.GetHeight(), x, y, w, h, nColor);
}

// The part of the canvas under a rectangle, clipped to the canvas.
CPixels CutRect(const CPixels& canvas, int x, int y, int w, int h)
{
    CPixels out;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(canvas.GetWidth(), x + w), y1 = std::min(canvas.GetHeight(), y + h);
    if (x1 <= x0 || y1 <= y0 || !out.SetSize(x1 - x0, y1 - y0))
    {
        return out;
    }
    uint32_t* pOut = out.GetWritableData();
    for (int yy = y0; yy < y1; ++yy)
    {
        std::copy_n(canvas.GetData() + size_t(yy) * size_t(canvas.GetWidth()) + size_t(x0), x1 - x0,
                    pOut + size_t(yy - y0) * size_t(x1 - x0));
    }
    return out;
}

void RemoveEffectsAtFrame(CSymbolObj* pShape, int nFrame)
{
    CEffectList& list = pShape->GetEffectList();
    for (POSITION p = list.GetChildren().GetHeadPosition(); p;)
    {
        const POSITION pos = p;
        CEffectObj* pEffect = list.GetNextItem(p);
        if (pEffect->GetStartFrame() == nFrame)
        {
            list.DeleteChildAt(pos);
        }
    }
}

void HideAt(CSymbolObj* pShape, int nFrame)
{
    RemoveEffectsAtFrame(pShape, nFrame);
    pShape->AddHideEffect(nFrame, true);
}

void ShowAt(CSymbolObj* pShape, int nFrame)
{
    RemoveEffectsAtFrame(pShape, nFrame);
    pShape->AddShowEffect(nFrame, true);
}

// A shape filled with the picture whose top-left corner lies at (x, y) twips.
CGraphicObj* MakeGifFrameShape(CDocObj* pDoc, const CPixels& picture, int nNumber, int x, int y)
{
    BitmapHandle bitmap(new CBitsJPEG(pDoc));
    bitmap->SetImage(picture.ToImage());
    auto* pShape = new CGraphicObj;
    pShape->SetNameRaw(FormatResString(IDS_GIF_FRAME_NAME, {QString::number(nNumber + 1)}));
    auto* pLayer = new CShapeWithStyle;
    pShape->GetShapeCore().AddShapeWithStyle(pLayer);
    pLayer->SetBitmapRectangle(pDoc, bitmap.Get());
    pShape->Recenter();
    // The bitmap rectangle lies centred on the origin.
    CMatrix3 m;
    m.SetTranslation(CDoublePoint(x + 10 * picture.GetWidth(), y + 10 * picture.GetHeight()));
    pShape->SetLocalMatrix(m);
    return pShape;
}

QString LoopScript(int nFrames, int nLoops)
{
    return QStringLiteral("onFrame(") + QString::number(nFrames) + QStringLiteral(") {\n") +
           QStringLiteral("    if (loops == undefined) {\n") + QStringLiteral("        loops = 0;\n") +
           QStringLiteral("    }\n") + QStringLiteral("    loops++;\n") +
           QStringLiteral("    if (loops >= ") + QString::number(nLoops) + QStringLiteral(") {\n") +
           QStringLiteral("        stop();\n") + QStringLiteral("    }\n") + QStringLiteral("}\n");
}
} // namespace

CGraphicObj* CDocObj::AddBackgroundRectangle(CSymbolObj* pSymbol, int nLeft, int nTop, int nRight,
                                             int nBottom, const CColor& color, bool bAtHead)
{
    auto* pShape = new CGraphicObj(pSymbol);
    pShape->SetName(QStringLiteral("Background"));
    auto* pLayer = new CShapeWithStyle;
    const int nFill = pLayer->GetFills().AddStyle(new CFillSolid(this, color), true);
    pLayer->AddRectangle(std::min(nLeft, nRight), std::min(nTop, nBottom), std::max(nLeft, nRight),
                         std::max(nTop, nBottom), 0, 0, nFill);
    pShape->GetShapeCore().AddShapeWithStyle(pLayer);
    pShape->Recenter();
    if (bAtHead)
    {
        pSymbol->AddChildHead(pShape);
    }
    else
    {
        pSymbol->AddChildTail(pShape);
    }
    return pShape;
}

CSymbolObj* BuildGifAnimation(CDocObj* pDoc, const QByteArray& data, const SGifSummary& summary,
                              CSymbolObj* pContainer, int nMode, uint32_t nBackground, bool bSingleImage,
                              bool bMixedImage, const std::vector<int>& aFrames)
{
    const auto* pData = reinterpret_cast<const uint8_t*>(data.constData());
    CPixels canvas;
    // The canvas has the screen's declared size: a file too small to describe such a screen is not
    // given that much memory.
    if (!IsPlausibleImageSize(summary.nWidth, summary.nHeight, size_t(data.size())) ||
        !canvas.SetSize(summary.nWidth, summary.nHeight))
    {
        return pContainer;
    }
    FillCanvasRect(canvas, 0, 0, summary.nWidth, summary.nHeight, nBackground);
    CPixels saved = canvas;
    bool bFullCanvas = false;
    int nStart = 0, nCurrent = 0, nBase = -1, nLoops = -1;
    double dTime = 0;
    std::vector<CGraphicObj*> aShapes;
    const int nCount = int(summary.aFrames.size());
    const int nLast = aFrames.empty() ? nCount - 1 : std::min(aFrames.back(), nCount - 1);
    for (int i = 0; i <= nLast; ++i)
    {
        const SGifFrameDescriptor& d = summary.aFrames[size_t(i)];
        CPixels frame;
        SGifFrameInfo info;
        if (DecodeGif(pData, size_t(data.size()), i, frame, &info) != IMAGE_OK)
        {
            continue; // a frame that cannot be read is left out
        }
        nLoops = std::max(nLoops, info.nLoopCount);
        const int nDisposal = int(d.nControl >> 2) & 7;
        int nDelay = int(d.nControl >> 8) & 0xFFFF;
        nDelay = nDelay ? nDelay : 10;
        DrawOnto(canvas, frame, d.nLeft, d.nTop);
        if (!aFrames.empty() && !IsImportItemSelected(aFrames, i))
        {
            // A frame left out still draws onto the canvas that the chosen ones are cut from.
            if (nDisposal == 2)
            {
                FillCanvasRect(canvas, d.nLeft, d.nTop, d.nWidth, d.nHeight, nBackground);
            }
            else if (nDisposal == 3)
            {
                canvas = saved;
            }
            else
            {
                saved = canvas;
            }
            continue;
        }
        CGraphicObj* pShape = nullptr;
        if (bSingleImage || bFullCanvas)
        {
            pShape = MakeGifFrameShape(pDoc, canvas, i, 0, 0);
            bFullCanvas = false;
        }
        else
        {
            const CPixels picture =
                bMixedImage ? CutRect(canvas, d.nLeft, d.nTop, d.nWidth, d.nHeight) : frame;
            if (picture.IsEmpty())
            {
                continue;
            }
            pShape = MakeGifFrameShape(pDoc, picture, i, 20 * d.nLeft, 20 * d.nTop);
        }
        pShape->SetParent(pContainer);
        pContainer->AddChildHead(pShape);
        if (nMode != 0)
        {
            nStart = nCurrent;
            dTime += nDelay * pDoc->GetFrameRate() / 100.0;
            nCurrent = int(std::lround(dTime));
            ShowAt(pShape, nStart);
        }
        if (nMode != 0 && i == nLast)
        {
            if (nStart < std::max(nCurrent - 1, 0))
            {
                pShape->AddShowEffect(std::max(nCurrent - 1, 0), true);
            }
        }
        else if (nMode != 0)
        {
            if (nDisposal == 2)
            {
                HideAt(pShape, nCurrent);
                FillCanvasRect(canvas, d.nLeft, d.nTop, d.nWidth, d.nHeight, nBackground);
                if (bSingleImage)
                {
                    bFullCanvas = true;
                }
                else
                {
                    for (CGraphicObj* pEarlier : aShapes)
                    {
                        HideAt(pEarlier, nCurrent);
                    }
                    bFullCanvas = !AllPixelsEqual(canvas.GetData(), canvas.GetCount(), nBackground);
                }
            }
            else if (nDisposal == 3)
            {
                HideAt(pShape, nCurrent);
                if (bSingleImage)
                {
                    bFullCanvas = true;
                }
                else
                {
                    for (int k = int(aShapes.size()) - 1; k > nBase; --k)
                    {
                        HideAt(aShapes[size_t(k)], nCurrent);
                    }
                    if (nBase >= 0)
                    {
                        ShowAt(aShapes[size_t(nBase)], nCurrent);
                    }
                }
                canvas = saved;
            }
            else
            {
                nBase = int(aShapes.size());
                saved = canvas;
                if (bSingleImage)
                {
                    HideAt(pShape, nCurrent);
                    bFullCanvas = true;
                }
            }
        }
        aShapes.push_back(pShape);
    }
    if (auto* pSprite = DynamicDowncast<CSpriteObj>(pContainer))
    {
        if (nLoops == 0)
        {
            pSprite->SetStopAtEnd(false);
        }
        else if (nLoops <= 1)
        {
            pSprite->SetStopAtEnd(true);
        }
        else
        {
            pSprite->SetScriptText(LoopScript(pSprite->GetFrameCount(), nLoops));
        }
    }
    if ((nBackground >> 24) != 0 && !bSingleImage)
    {
        const CColor color(uint8_t(nBackground >> 16), uint8_t(nBackground >> 8), uint8_t(nBackground),
                           uint8_t(nBackground >> 24));
        pDoc->AddBackgroundRectangle(pContainer, 0, 0, summary.nWidth * 20, summary.nHeight * 20, color,
                                     false);
    }
    return pContainer;
}

CBrivoObj* CDocObj::InsertGifFile(const QString& strPath, bool bToLibrary, int& nResult)
{
    nResult = IDS_INSERT_UNABLE_TO_READ;
    QString strFull = QFileInfo(strPath).absoluteFilePath();
    if (QFileInfo(strFull).suffix().isEmpty())
    {
        strFull += QStringLiteral(".gif");
    }
    QFile file(strFull);
    if (!file.open(QIODevice::ReadOnly))
    {
        return nullptr;
    }
    const QByteArray data = file.readAll();
    SGifSummary summary;
    const auto* pBytes = reinterpret_cast<const uint8_t*>(data.constData());
    if (!ReadGifSummary(pBytes, size_t(data.size()), summary) || summary.aFrames.empty())
    {
        // A file cut short is told as such, as cut pictures of the other kinds are.
        CPixels scratch;
        if (LoadGifAnimationFrame(pBytes, size_t(data.size()), INT_MAX, scratch, nullptr, nullptr) ==
            IMAGE_TRUNCATED)
        {
            nResult = IDS_IMAGE_FILE_ENDS_EARLY;
        }
        return nullptr;
    }
    if (summary.aFrames.size() == 1)
    {
        return InsertImageFile(strFull, QStringLiteral(".gif"), bToLibrary, nResult);
    }
    return InsertAnimatedGif(strFull, data, summary, bToLibrary, nResult);
}

CBrivoObj* CDocObj::InsertAnimatedGif(const QString& strPath, const QByteArray& data,
                                      const SGifSummary& summary, bool bToLibrary, int& nResult)
{
    nResult = IDS_FILE_NOT_SUPPORTED;
    const QString strName = QFileInfo(strPath).fileName();
    SGifInsertOptions& o = KeptGifInsertOptions();
    ReadGifOptions(o);
    std::vector<int> aFrames;
    if (!ChooseGifOptions(strPath, summary, bToLibrary, o, aFrames))
    {
        nResult = IDS_INSERT_CANCELLED;
        return nullptr;
    }
    const bool bAsScene = o.bImportAsScene && !bToLibrary;
    const bool bAsSprite = o.bImportAsSprite || bToLibrary;
    const uint32_t nBackground = o.bIncludeBackground ? summary.nBackgroundColor : 0;
    CSymbolObj* pTarget = GetInsertTarget();
    CSymbolObj* pResult = nullptr;
    if (bAsScene)
    {
        auto* pScene = new CSceneObj(this);
        pScene->SetName(strName);
        pResult = BuildGifAnimation(this, data, summary, pScene, 2, nBackground, o.bSingleImage,
                                    o.bMixedImage, aFrames);
    }
    else if (bAsSprite)
    {
        if (!pTarget && !bToLibrary)
        {
            return nullptr;
        }
        auto* pSprite = new CSpriteObj(pTarget ? static_cast<CBrivoObj*>(pTarget) : this, 0);
        pSprite->SetName(strName);
        BuildGifAnimation(this, data, summary, pSprite, 1, nBackground, o.bSingleImage, o.bMixedImage,
                          aFrames);
        pSprite->SetShowFirstFrameWhenClosing(true);
        pSprite->SetMasked(o.bMasked);
        if (o.bMasked)
        {
            CGraphicObj* pMask = AddBackgroundRectangle(pSprite, 0, 0, summary.nWidth * 20,
                                                        summary.nHeight * 20, CColor(0, 0, 0, 0), false);
            pMask->SetName(QStringLiteral("Mask"));
        }
        pResult = pSprite;
    }
    else
    {
        if (!pTarget)
        {
            return nullptr;
        }
        auto* pGroup = new CSymbolObj(pTarget);
        pGroup->SetName(strName);
        pResult = BuildGifAnimation(this, data, summary, pGroup, 0, nBackground, o.bSingleImage,
                                    o.bMixedImage, aFrames);
    }
    if (!pResult->HasChildren())
    {
        pResult->SetParent(nullptr);
        DeleteObject(pResult);
        return nullptr;
    }
    pResult->OnTransformChanged();
    if (bAsScene)
    {
        AnnounceChange(FormatResString(IDS_INSERT_ANIMATED_GIF, {strPath}), false, 0);
        AddChildTail(pResult);
        SelectOnlyChild(pResult);
        return pResult;
    }
    if (bToLibrary)
    {
        return AddNewSymbolToLibrary(pResult);
    }
    pTarget->InsertObject(pResult, false);
    return pResult;
}
