// Undo states of objects that hold bitmaps: the decoded images are recorded by handle, not copied,
// and stay alive as long as a state refers to them.
#include "DocTestSupport.h"
#include "document/undo/StateList.h"
#include "images/BitsCore.h"
#include "images/ImageObj.h"
#include "shapes/tests/GraphicObjTestUtil.h"

namespace
{
constexpr int kSide = 256;

// A picture that compresses badly, so that a copy of it in a state would be plain to see.
QImage Noise(uint32_t nSeed)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            nSeed = nSeed * 214013u + 2531011u;
            image.setPixel(x, y, 0xFF000000u | (nSeed >> 8));
        }
    }
    return image;
}

struct SMovieWithBitmap
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pScene = AddNode(pDoc, N(u"scene"));
    CGraphicObj* pShape = nullptr;

    SMovieWithBitmap()
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        CBitsJPEG source;
        source.SetImage(Noise(1));
        pShape = bztest_graphic::NewSquareShape(
            pScene, 100, new CFillBitmap(pDoc, false, &source, CMatrix3()), CMatrix3());
    }
    ~SMovieWithBitmap() { CStateList::SetMaxUndoRedoBufferSize(0); }
    // The bitmap of the shape's fill as it is now (undo replaces the shape's content).
    CBitsJPEG* Bitmap() const
    {
        CGraphicObj* p = DynamicDowncast<CGraphicObj>(pScene->GetChildren().GetHead());
        auto* pFill =
            DynamicDowncast<CFillBitmap>(p->GetShapeCore().GetLayers().front()->GetFills().GetAt(0));
        return pFill->GetBitmapHandle().Get();
    }
};
} // namespace

TEST(BitmapUndo, AStateRecordsTheImageByHandleAndKeepsItAlive)
{
    SMovieWithBitmap m;
    const QImage before = m.Bitmap()->GetImage();
    m.pShape->AnnounceChange(N(u"Change the picture"), true, 0);
    // 256 x 256 pixels are 262,144 bytes; the state holds only the handle.
    EXPECT_LT(m.app.GetUndoStore()->GetTotalBytes(), 16384u);
    // The shape's only reference to the first image goes: the state alone keeps it.
    m.Bitmap()->SetImage(Noise(2));
    const QImage after = m.Bitmap()->GetImage();
    ASSERT_NE(after, before);
    m.app.Undo();
    EXPECT_EQ(m.Bitmap()->GetImage(), before);
    m.app.Redo();
    EXPECT_EQ(m.Bitmap()->GetImage(), after);
    m.app.Undo();
    EXPECT_EQ(m.Bitmap()->GetImage(), before);
}

TEST(BitmapUndo, SavedFilesStillCarryThePixels)
{
    SMovieWithBitmap m;
    m.pShape->AnnounceChange(N(u"Change the picture"), true, 0);
    const QImage before = m.Bitmap()->GetImage();
    CBrivoDoc copy;
    LoadFromBytes(copy, SaveToBytes(m.app));
    CBrivoObj* pScene = copy.GetDocObj()->GetChildren().GetHead();
    auto* pShape = DynamicDowncast<CGraphicObj>(pScene->GetChildren().GetHead());
    ASSERT_NE(pShape, nullptr);
    auto* pFill =
        DynamicDowncast<CFillBitmap>(pShape->GetShapeCore().GetLayers().front()->GetFills().GetAt(0));
    ASSERT_NE(pFill, nullptr);
    EXPECT_EQ(pFill->GetBitmapHandle()->GetImage(), before);
}

TEST(BitmapUndo, AFillAndALibraryImageShareOneBitmapInTheFile)
{
    SMovieWithBitmap m;
    const CFillBitmap::Handle bitmap(m.Bitmap());
    CImageObj* pImage = m.pDoc->AddBitmapToLibrary(bitmap, N(u"picture"));
    ASSERT_NE(pImage, nullptr);
    ASSERT_EQ(pImage->GetBitsHandle(), bitmap);
    const QImage picture = m.Bitmap()->GetImage();
    const bztest::Bytes saved = SaveToBytes(m.app);
    // The noise hardly compresses: a second copy of its 262,144 bytes would double the file.
    EXPECT_LT(saved.size(), size_t(kSide) * kSide * 4 * 3 / 2);
    CBrivoDoc copy;
    LoadFromBytes(copy, saved);
    CBrivoObj* pScene = copy.GetDocObj()->GetChildren().GetHead();
    auto* pShape = DynamicDowncast<CGraphicObj>(pScene->GetChildren().GetHead());
    ASSERT_NE(pShape, nullptr);
    auto* pFill =
        DynamicDowncast<CFillBitmap>(pShape->GetShapeCore().GetLayers().front()->GetFills().GetAt(0));
    ASSERT_NE(pFill, nullptr);
    auto* pLoadedImage = DynamicDowncast<CImageObj>(
        copy.GetDocObj()->FindLibraryItem(N(u"picture"), RUNTIME_CLASS(CImageObj)));
    ASSERT_NE(pLoadedImage, nullptr);
    EXPECT_EQ(pLoadedImage->GetBitsHandle(), pFill->GetBitmapHandle());
    EXPECT_EQ(pFill->GetBitmapHandle()->GetImage(), picture);
}
