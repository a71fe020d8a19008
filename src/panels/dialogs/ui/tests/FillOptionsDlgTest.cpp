// The Fill Transform dialog: fields from a fill matrix and back, Reset, Fit and the lock of the axes.
#include "panels/dialogs/ui/FillOptionsDlg.h"

#include <cmath>

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "images/BitsCore.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/object/GraphicObj.h"

using namespace bztest_panels;

namespace
{
CMatrix3 MatrixOf(double sx, double sy, double ax, double ay, double tx = 0, double ty = 0)
{
    CMatrix3 m;
    m.SetComponents(tx, ty, sx, sy, ax, ay);
    return m;
}

// The same mapping (angle caches that differ by whole turns aside).
bool SameMapping(const CMatrix3& a, const CMatrix3& b)
{
    for (int i = 0; i < 9; ++i)
    {
        if (std::fabs(a(i / 3, i % 3) - b(i / 3, i % 3)) > 1e-9)
        {
            return false;
        }
    }
    return true;
}

QImage Picture200x100()
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(0xff336699);
    return image;
}

void Type(CFillOptionsDlg& dlg, int nId, const QString& strText)
{
    QLineEdit* pEdit = dlg.GetEdit(nId);
    pEdit->selectAll();
    QTest::keyClicks(pEdit, strText);
}
} // namespace

// A matrix loads as position, rotation, skew and scale; the gradient square's size follows the scale;
// the matrix made from the fields is the one loaded.
TEST(CFillOptionsDlg, FieldsComeFromTheMatrixAndGoBack)
{
    struct SCase
    {
        double sx, sy, ax, ay, tx, ty;
        double rotation, skew, width, height;
        bool bLocked;
    };
    const SCase aCases[] = {
        {1, 1, 0, 90, 0, 0, 0, 0, 1638.4, 1638.4, true},
        {0.5, 0.25, 30, 120, 200, -40, 30, 0, 819.2, 409.6, false},
        {1, 1, 30, -150, 0, 0, 30, 90, 1638.4, 1638.4, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.ay);
        CFillOptionsDlg dlg(nullptr);
        dlg.LoadFromMatrix(MatrixOf(c.sx, c.sy, c.ax, c.ay, c.tx, c.ty));
        const CFillOptionsDlg::SFields& f = dlg.GetFields();
        EXPECT_DOUBLE_EQ(f.x, c.tx / 20);
        EXPECT_DOUBLE_EQ(f.y, c.ty / 20);
        EXPECT_NEAR(f.scaleX, c.sx * 100, 1e-9);
        EXPECT_NEAR(f.rotation, c.rotation, 1e-9);
        EXPECT_NEAR(f.skew, c.skew, 1e-9);
        EXPECT_DOUBLE_EQ(f.width, c.width);
        EXPECT_DOUBLE_EQ(f.height, c.height);
        EXPECT_EQ(f.bKeepProportions, c.bLocked);
        EXPECT_TRUE(SameMapping(dlg.GetMatrix(), MatrixOf(c.sx, c.sy, c.ax, c.ay, c.tx, c.ty)));
        EXPECT_EQ(dlg.GetEdit(CFillOptionsDlg::IDC_FILL_SCALE_Y)->text(),
                  QString::number(c.sy * 100, 'g', 15));
    }
}

// Reset puts a gradient at 256 pixels square on the origin and an image at its own size.
TEST(CFillOptionsDlg, ResetGivesTheNaturalSize)
{
    CFillOptionsDlg gradient(nullptr);
    gradient.LoadFromMatrix(MatrixOf(2, 3, 45, 100, 400, 400));
    gradient.ResetTransform();
    EXPECT_TRUE(gradient.IsChanged());
    EXPECT_TRUE(gradient.GetMatrix().IsEqual(MatrixOf(0.15625, 0.15625, 0, 90), 1e-12));
    EXPECT_DOUBLE_EQ(gradient.GetFields().width, 256);

    CBitsJPEG bits(nullptr);
    bits.SetImage(Picture200x100());
    CFillOptionsDlg picture(nullptr);
    picture.SetBitmap(&bits);
    picture.LoadFromMatrix(MatrixOf(2, 3, 45, 100, 400, 400));
    picture.ResetTransform();
    EXPECT_TRUE(picture.GetMatrix().IsEqual(CMatrix3(), 1e-12));
    EXPECT_DOUBLE_EQ(picture.GetFields().width, 200);
    EXPECT_DOUBLE_EQ(picture.GetFields().height, 100);
}

// With the lock on, a scale typed on one axis gives the size and the other axis; a zero on one axis
// only takes the lock away until both agree again.
TEST(CFillOptionsDlg, TheLockKeepsTheProportions)
{
    CBitsJPEG bits(nullptr);
    bits.SetImage(Picture200x100());
    CFillOptionsDlg dlg(nullptr);
    dlg.SetBitmap(&bits);
    dlg.LoadFromMatrix(CMatrix3());
    ASSERT_TRUE(dlg.GetFields().bKeepProportions);
    Type(dlg, CFillOptionsDlg::IDC_FILL_SCALE_X, QStringLiteral("50"));
    EXPECT_EQ(dlg.GetEdit(CFillOptionsDlg::IDC_FILL_WIDTH)->text(), QStringLiteral("100"));
    EXPECT_EQ(dlg.GetEdit(CFillOptionsDlg::IDC_FILL_HEIGHT)->text(), QStringLiteral("50"));
    EXPECT_EQ(dlg.GetEdit(CFillOptionsDlg::IDC_FILL_SCALE_Y)->text(), QStringLiteral("50"));
    EXPECT_TRUE(dlg.GetMatrix().IsEqual(MatrixOf(0.5, 0.5, 0, 90), 1e-12));

    // A typed width sets its own scale; the lock carries it over.
    Type(dlg, CFillOptionsDlg::IDC_FILL_WIDTH, QStringLiteral("300"));
    EXPECT_DOUBLE_EQ(dlg.GetFields().scaleX, 150);
    EXPECT_DOUBLE_EQ(dlg.GetFields().height, 150);

    // Unlocked, the axes go their own ways; a zero on one axis only takes the lock away.
    dlg.GetLockButton()->click();
    EXPECT_FALSE(dlg.GetFields().bKeepProportions);
    Type(dlg, CFillOptionsDlg::IDC_FILL_SCALE_Y, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(dlg.GetFields().scaleX, 150);
    EXPECT_DOUBLE_EQ(dlg.GetFields().height, 10);
    Type(dlg, CFillOptionsDlg::IDC_FILL_SCALE_X, QStringLiteral("0"));
    EXPECT_FALSE(dlg.GetLockButton()->isEnabled());
    Type(dlg, CFillOptionsDlg::IDC_FILL_SCALE_X, QStringLiteral("20"));
    EXPECT_TRUE(dlg.GetLockButton()->isEnabled());
}

// Fit to shape makes the gradient cover the shape's box.
TEST(CFillOptionsDlg, FitToShapeCoversTheShape)
{
    SPanelMovie movie;
    auto* pShape = DynamicDowncast<CGraphicObj>(movie.AddRectangle(QStringLiteral("r"), 0, 0, 2000, 1000));
    ASSERT_NE(pShape, nullptr);
    CShapeCore& core = pShape->GetShapeCore();
    CFillOptionsDlg dlg(&core);
    dlg.FitToShape();
    EXPECT_TRUE(dlg.IsChanged());
    const CDoubleRect rc = core.GetRecordBounds(false);
    const CDoubleRect covered =
        dlg.GetMatrix().TransformRect(CDoubleRect(-16384.0, -16384.0, 16384.0, 16384.0));
    EXPECT_NEAR(covered.GetLeft(), rc.GetLeft(), 1);
    EXPECT_NEAR(covered.GetRight(), rc.GetRight(), 1);
    EXPECT_NEAR(covered.GetTop(), rc.GetTop(), 1);
    EXPECT_NEAR(covered.GetBottom(), rc.GetBottom(), 1);
}
