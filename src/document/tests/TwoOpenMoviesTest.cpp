// Two movies open at once keep their own state: an image that both load from the same file is two
// images, while identical images within one movie stay one.
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "images/BitsCore.h"
#include "images/BitsObj.h"
#include "images/ImageRegistry.h"

namespace
{
struct SPicture
{
    QTemporaryDir dir;
    QString strPath = dir.filePath(QStringLiteral("sunrise.png"));
    SPicture()
    {
        QImage image(6, 4, QImage::Format_ARGB32);
        image.fill(0xff336699);
        EXPECT_TRUE(image.save(strPath));
    }
};

TEST(TwoOpenMovies, AnImageBothMoviesLoadIsTheirOwnInEach)
{
    SPicture picture;
    CBrivoDoc first;
    CBrivoDoc second;
    CBitsJPEG firstA(first.GetDocObj());
    CBitsJPEG firstB(first.GetDocObj());
    CBitsJPEG secondA(second.GetDocObj());
    ASSERT_TRUE(firstA.LoadFromFile(picture.strPath));
    ASSERT_TRUE(firstB.LoadFromFile(picture.strPath));
    ASSERT_TRUE(secondA.LoadFromFile(picture.strPath));

    // Within one movie the identical image is shared; the other movie has an image of its own.
    EXPECT_EQ(firstA.GetPixelsHandle().Get(), firstB.GetPixelsHandle().Get());
    EXPECT_NE(firstA.GetPixelsHandle().Get(), secondA.GetPixelsHandle().Get());
    EXPECT_EQ(first.GetDocObj()->GetImageRegistry()->GetImages().size(), 1u);
    EXPECT_EQ(second.GetDocObj()->GetImageRegistry()->GetImages().size(), 1u);

    // Renaming the image of one movie leaves the other movie's as it was.
    const QString strName = secondA.GetSourceName();
    firstA.SetSourceName(QStringLiteral("renamed.png"));
    EXPECT_EQ(firstB.GetSourceName(), QStringLiteral("renamed.png"));
    EXPECT_EQ(secondA.GetSourceName(), strName);
}

TEST(TwoOpenMovies, AnImageOfAClosedMovieOutlivesItsRegistry)
{
    SPicture picture;
    auto pMovie = std::make_unique<CBrivoDoc>();
    BitsObjHandle kept;
    {
        CBitsJPEG image(pMovie->GetDocObj());
        ASSERT_TRUE(image.LoadFromFile(picture.strPath));
        kept = image.GetPixelsHandle();
    }
    pMovie.reset();
    // The registry is gone with its movie: the image no longer names it, and leaving is safe.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetRegistry(), nullptr);
    kept = BitsObjHandle();
}
} // namespace
