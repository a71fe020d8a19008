#include "stage/StageRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <QPainter>

#include "images/BitsCore.h"
#include "images/BitsPreview.h"
#include "images/ImageProcessing.h"
#include "player/core/PlayerInterfaces.h"
#include "player/host/NativePlayerWnd.h"
#include "player/raster/Bitmap.h"
#include "player/raster/EditorShapes.h"
#include "shapes/core/ShapeEditorView.h"
#include "text/TextPreview.h"

namespace
{
// The edit frame is a still picture: time never moves.
class CStillClock : public IPlayerClock
{
public:
    uint32_t GetTime() override { return 1000; }
};

void PaintBackground(QImage& image, const SStagePaint& paint)
{
    QPainter p(&image);
    p.fillRect(QRect(QPoint(0, 0), paint.client), paint.clrAround);
    p.fillRect(StageRectInClient(paint), paint.clrStage);
    if (paint.fnUnderlay)
    {
        paint.fnUnderlay(p, paint.view);
    }
}

// The live objects behind the edit frame's preview tags. Shapes and bitmaps register themselves while
// they are written for the stage, texts when they are written.
class CStagePreviewObjects : public IPreviewObjects
{
public:
    const IEditorShape* FindShape(uint32_t nRef) const override { return FindPreviewShape(nRef); }
    const IEditorText* FindText(uint32_t nRef) const override { return FindPreviewText(nRef); }
    // The bitmap's processed pixels, premultiplied as player bitmaps are; the player copies them.
    const SBitmap* FindBitmap(uint32_t nRef) const override
    {
        const CBitsCore* pBits = FindPreviewBits(nRef);
        if (!pBits)
        {
            return nullptr;
        }
        int w = 0, h = 0;
        std::vector<uint32_t> aPixels = pBits->GetProcessedPixels(&w, &h);
        auto pBitmap = std::make_unique<SBitmap>();
        if (aPixels.empty() || !pBitmap->Create(BMP_DEPTH_32, w, h, nullptr))
        {
            return nullptr;
        }
        bool bAlpha = false;
        Premultiply(aPixels.data(), aPixels.size(), &bAlpha);
        for (int y = 0; y < h; ++y)
        {
            std::copy_n(aPixels.data() + size_t(y) * size_t(w), w, pBitmap->Row32(y));
        }
        pBitmap->m_bHasAlpha = bAlpha;
        m_aBitmaps.push_back(std::move(pBitmap));
        return m_aBitmaps.back().get();
    }

private:
    mutable std::vector<std::unique_ptr<SBitmap>> m_aBitmaps; // until the frame is drawn
};

struct SBackgroundHook : SHostPaintCallback
{
    const SStagePaint* pPaint = nullptr;
};

void OnPlayerBackground(SHostPaintCallback* pSelf)
{
    auto* pHook = static_cast<SBackgroundHook*>(pSelf);
    if (pHook->pImage && pHook->pPaint)
    {
        PaintBackground(*pHook->pImage, *pHook->pPaint);
    }
}
} // namespace

QRect StageRectInClient(const SStagePaint& paint)
{
    CDoublePoint a = paint.view.TransformPoint(CDoublePoint(paint.dStageLeft, paint.dStageTop));
    CDoublePoint b = paint.view.TransformPoint(CDoublePoint(paint.dStageRight, paint.dStageBottom));
    int x0 = int(std::lround(std::min(a.x, b.x) / 20));
    int y0 = int(std::lround(std::min(a.y, b.y) / 20));
    int x1 = int(std::lround(std::max(a.x, b.x) / 20));
    int y1 = int(std::lround(std::max(a.y, b.y) / 20));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QImage RenderEditFrame(const QByteArray& swf, const SStagePaint& paint)
{
    const int w = paint.client.width(), h = paint.client.height();
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
    {
        return QImage();
    }
    // The model area that the client area shows.
    CDoublePoint tl = paint.view.InverseTransformPoint(CDoublePoint(0, 0));
    CDoublePoint br = paint.view.InverseTransformPoint(CDoublePoint(w * 20.0, h * 20.0));
    int32_t xmin = int32_t(std::lround(std::min(tl.x, br.x)));
    int32_t ymin = int32_t(std::lround(std::min(tl.y, br.y)));
    int32_t xmax = xmin + int32_t(std::lround(std::fabs(br.x - tl.x)));
    int32_t ymax = ymin + int32_t(std::lround(std::fabs(br.y - tl.y)));

    CStillClock clock;
    NativePlayerWnd player(&clock);
    player.Attach(nullptr);
    player.m_bStageOutline = false;
    player.m_bHighQuality = paint.bAntiAlias;
    player.SetLoop(false);
    player.SetStageRect(SRect::Make(0, w, 0, h));
    // No background of the movie's own: what we paint under it stays.
    player.m_display.SetBackgroundColor(0, 100);
    SBackgroundHook hook;
    hook.pCallback = &OnPlayerBackground;
    hook.pPaint = &paint;
    player.m_pPaintCallback = &hook;
    CStagePreviewObjects previewObjects;
    player.SetPreviewObjects(&previewObjects);
    player.ResetDirtyRects();
    bool bPlayed = !swf.isEmpty() &&
                   player.PlayFromMemory(reinterpret_cast<const uint8_t*>(swf.constData()), swf.size());
    QImage image;
    if (bPlayed && xmin < xmax && ymin < ymax)
    {
        player.SetViewRect(xmin, ymin, xmax, ymax);
        player.Paint(SRect::Make(0, w, 0, h));
        image = player.m_bitmap.Image().copy(0, 0, w, h);
    }
    player.m_pPaintCallback = nullptr;
    if (image.isNull() || image.size() != paint.client)
    {
        image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        PaintBackground(image, paint);
    }
    return image;
}
