// Picking the points of a shape while reshaping, in the real program under a virtual X server with a
// window manager: Ctrl+A, a rubber band, the band with Shift, and Undo of a point drag. The pointer and
// keys go through XTest; what is selected is read back from the saved movie (which keeps the selected
// points) and seen in pictures of the screen.
#include <cmath>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "RealWindowSession.h"
#include "RealWindowStageMap.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/timeline/SceneObj.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeEditState.h"
#include "shapes/core/ShapeRecord.h"
#include "shapes/object/GraphicObj.h"

namespace
{
using bztest_app::CRealWindowSession;
using bztest_app::CStageMap;

// Reading a movie as the selection tool does: the points saved as selected rejoin its selection.
struct CReadingHost : IShapeEditHost
{
    CReadingHost() { SetShapeEditHost(this); }
    ~CReadingHost() override { SetShapeEditHost(nullptr); }
    bool IsPointDragMode() override { return false; }
    bool IsSelectionToolActive() override { return true; }
    CShapeRecord* GetCurrentRecord() override { return nullptr; }
    void SetCurrentRecord(CShapeRecord*) override {}
    void OnRecordDestroyed(CShapeRecord*) override {}
    void RefreshCurrentHandle() override {}
};

// The points of the saved movie's shape that are selected, in stage pixels ("x,y" each, in outline
// order).
QStringList SelectedPointsOf(const QString& strMovie)
{
    CReadingHost host;
    std::unique_ptr<CBrivoDoc> pDoc = CBrivoDoc::LoadDetachedDocument(strMovie);
    if (!pDoc)
    {
        return {QStringLiteral("not read")};
    }
    QStringList a;
    for (const CShapeRecord* p : pDoc->GetDocObj()->GetSelectedVertices().GetRecords())
    {
        CBrivoObj* pOwner = p->GetShape() ? p->GetShape()->GetOwnerObject() : nullptr;
        const CDoublePoint pt =
            pOwner ? pOwner->GetWorldMatrix(false).TransformPoint(p->GetPointInShape(0)) : CDoublePoint();
        // To the nearest 10 pixels: the screen's pixels and the stage's may differ by one.
        a << QStringLiteral("%1,%2").arg(std::lround(pt.x / 200) * 10).arg(std::lround(pt.y / 200) * 10);
    }
    return a;
}

class ReshapePointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString strMissing = CRealWindowSession::MissingTools();
        if (!strMissing.isEmpty())
        {
            GTEST_SKIP() << strMissing.toStdString() << "; the reshape tool is not tried in a real window";
        }
        QString strWhyNot;
        ASSERT_TRUE(m_session.Start(&strWhyNot)) << strWhyNot.toStdString();
    }
    void TearDown() override
    {
        if (HasFailure() && m_session.IsProgramRunning())
        {
            std::printf("picture of the failure: %s\n",
                        qPrintable(m_session.Shot(QStringLiteral("reshape-failure"))));
        }
    }
    QPoint S(double x, double y) const { return m_stage.ToScreen(x, y); }
    bool ToolChosen(const QString& strButton)
    {
        return m_session.WaitFor(
            [&] { return m_session.Ask(QStringLiteral("state ") + strButton).contains(u"checked"); });
    }
    // Saves the movie (the first time through the file dialog) and reads back its selected points.
    QStringList SaveAndRead()
    {
        const QString strMovie = QDir(m_session.ScratchFolder()).filePath(QStringLiteral("points.bzm"));
        const bool bFirst = !QFileInfo::exists(strMovie);
        const QDateTime before = QFileInfo(strMovie).lastModified();
        m_session.Key(QStringLiteral("ctrl+s"));
        if (bFirst)
        {
            EXPECT_TRUE(m_session.WaitFor(
                [&] { return m_session.Ask(QStringLiteral("focus")).startsWith(u"QLineEdit"); }))
                << "no file dialog took the keyboard";
            m_session.Key(QStringLiteral("ctrl+a"));
            m_session.Type(strMovie);
            m_session.Key(QStringLiteral("Return"));
        }
        EXPECT_TRUE(m_session.WaitFor(
            [&]
            {
                const QFileInfo info(strMovie);
                return info.exists() && info.size() > 0 && (bFirst || info.lastModified() != before);
            }))
            << "the movie was not saved";
        return SelectedPointsOf(strMovie);
    }

    CRealWindowSession m_session;
    CStageMap m_stage;
};
} // namespace

TEST_F(ReshapePointsTest, CtrlAAndARubberBandPickTheShapesPointsAndUndoKeepsThem)
{
    ASSERT_TRUE(m_stage.Measure(m_session)) << "the pointer position on the stage could not be read";
    // A closed four-cornered outline from the pen: its start is one point, held by two records.
    m_session.Click(S(500, 380));
    m_session.Key(QStringLiteral("p"));
    ASSERT_TRUE(ToolChosen(QStringLiteral("Pen Tool")));
    for (const QPoint& pt : {S(60, 60), S(260, 60), S(260, 200), S(60, 200), S(60, 60)})
    {
        m_session.Click(pt);
    }
    m_session.Key(QStringLiteral("Return"));
    ASSERT_TRUE(m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("count Shape")).toInt() >= 1; }))
        << "the pen drew nothing";

    // Reshaping: a click picks the shape, Ctrl+A every point of it.
    m_session.Key(QStringLiteral("a"));
    ASSERT_TRUE(ToolChosen(QStringLiteral("Subselection Tool")));
    m_session.Click(S(160, 130));
    m_session.Key(QStringLiteral("ctrl+a"));
    m_session.Shot(QStringLiteral("reshape-1-all-points"));
    const QStringList aAll = SaveAndRead();
    EXPECT_EQ(aAll.size(), 5) << aAll.join(u' ').toStdString();
    EXPECT_EQ(aAll.count(QStringLiteral("60,60")), 2) << aAll.join(u' ').toStdString();

    // A band around the top two corners: those alone (the start with both its records).
    m_session.Drag(S(30, 30), S(300, 90));
    m_session.Shot(QStringLiteral("reshape-2-band"));
    QStringList aBand = SaveAndRead();
    aBand.sort();
    EXPECT_EQ(aBand,
              QStringList({QStringLiteral("260,60"), QStringLiteral("60,60"), QStringLiteral("60,60")}));

    // With Shift the band (from outside the shape) adds the bottom-right corner.
    m_session.Drag(S(300, 240), S(230, 170), QStringLiteral("shift"));
    m_session.Shot(QStringLiteral("reshape-3-shift-band"));
    QStringList aMore = SaveAndRead();
    aMore.sort();
    EXPECT_EQ(aMore, QStringList({QStringLiteral("260,200"), QStringLiteral("260,60"),
                                  QStringLiteral("60,60"), QStringLiteral("60,60")}));

    // A drag of one selected point moves them all; after Undo the points are back, and still picked.
    m_session.Drag(S(260, 60), S(260, 100));
    m_session.Shot(QStringLiteral("reshape-4-dragged"));
    QStringList aMoved = SaveAndRead();
    aMoved.sort();
    EXPECT_EQ(aMoved, QStringList({QStringLiteral("260,100"), QStringLiteral("260,240"),
                                   QStringLiteral("60,100"), QStringLiteral("60,100")}));
    m_session.Key(QStringLiteral("ctrl+z"));
    m_session.Shot(QStringLiteral("reshape-5-undone"));
    QStringList aUndone = SaveAndRead();
    aUndone.sort();
    EXPECT_EQ(aUndone, aMore);

    // A click on the empty stage leaves no shape and no point picked.
    m_session.Click(S(500, 380));
    EXPECT_TRUE(SaveAndRead().isEmpty());
}
