// The shape page: outline and fill of the selected shapes, one undo step named after the change.
#include "panels/object/ui/ShapePage.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "PickerMenus.h"
#include "document/tests/RecordedMessages.h"
#include "model/ModelServices.h"
#include "model/SolidColorObj.h"
#include "panels/base/ui/ColourQuestion.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/dialogs/ui/CustomLineDlg.h"
#include "panels/dialogs/ui/FillOptionsDlg.h"
#include "panels/library/ui/ContentTree.h"
#include "panels/library/ui/ImagePropertiesDialog.h"
#include "panels/library/ui/LibraryNameDialogs.h"
#include "panels/object/ShapeStyleEdit.h"
#include "panels/object/ui/FillStyleCtrl.h"
#include "panels/object/ui/GradientPointDlg.h"
#include "panels/object/ui/ObjectPage.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillBitmap.h"
#include "shapes/fills/FillGrad.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/FillStyleArray.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/RGBA.h"
#include "swf/model/SolidColor.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/colour/ColorMenuDlg.h"
#include "ui/framework/colour/LineStyle.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;

namespace
{
struct SShapePanel
{
    SPanelMovie movie;
    CObjectPage panel;
    CGraphicObj* a = nullptr;
    CGraphicObj* b = nullptr;
    SShapePanel()
    {
        a = DynamicDowncast<CGraphicObj>(movie.AddRectangle(QStringLiteral("a")));
        b = DynamicDowncast<CGraphicObj>(movie.AddRectangle(QStringLiteral("b"), 600, 0, 1000, 400));
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(300, 400);
        panel.show();
    }
    // Shows shape a alone (b first, so that the page loads afresh).
    void ShowA()
    {
        movie.Select({b});
        movie.Select({a});
    }
    CShapePage* Page() const { return dynamic_cast<CShapePage*>(panel.GetCurrentPage()); }
    template <class T>
    T* Control(int nId) const
    {
        return Page() ? dynamic_cast<T*>(FindControl(Page(), nId)) : nullptr;
    }
    static CColor FillColorOf(const CGraphicObj* p)
    {
        const auto* pFill = dynamic_cast<const CFillSolid*>(p->GetLayerAt(0)->GetFills().GetAt(0));
        return pFill ? pFill->GetColor() : CColor();
    }
    // The shape's first outline, given one first when it has none.
    CLineStyle* EnsureOutline(CGraphicObj* p) const
    {
        CLineStyleArray& lines = p->GetLayerAt(0)->GetLines();
        if (lines.GetCount() == 0)
        {
            lines.AddNewStyle(movie.pDoc, 0xFF000000, 20);
            SetLayerLineIndex(p->GetShapeCore(), 0, 1);
        }
        return lines.GetAt(0);
    }
    static int LineWidthOf(const CGraphicObj* p)
    {
        const CLineStyle* pLine = p->GetLayerAt(0)->GetLines().GetAt(0);
        return pLine ? pLine->m_nWidth : -1;
    }
};
} // namespace

TEST(CShapePage, ShowsTheSelectedShapesOutlineAndFill)
{
    SShapePanel f;
    ASSERT_NE(f.a, nullptr);
    f.ShowA();
    ASSERT_NE(f.Page(), nullptr);
    EXPECT_EQ(f.Page()->GetNameEdit()->text(), QStringLiteral("a"));
    auto* pFill = f.Control<XColorButton>(IDC_SHAPE_FILL_COLOR);
    ASSERT_NE(pFill, nullptr);
    EXPECT_EQ(pFill->GetColor(), SShapePanel::FillColorOf(f.a));
    auto* pWidth = f.Control<QDoubleSpinBox>(IDC_SHAPE_LINE_WIDTH);
    ASSERT_NE(pWidth, nullptr);
    EXPECT_DOUBLE_EQ(pWidth->value(), SShapePanel::LineWidthOf(f.a) / 20.0);
}

TEST(CShapePage, AFillColourGoesToEverySelectedShapeUnderOneStep)
{
    struct SCase
    {
        bool bBoth;
        const char* pszStep;
    };
    for (const SCase& c : {SCase{false, "Change fill color for a"}, SCase{true, "Change fill color within "}})
    {
        SCOPED_TRACE(c.pszStep);
        SShapePanel f;
        f.movie.Select({f.b});
        if (c.bBoth)
        {
            f.movie.Select({f.b, f.a});
        }
        else
        {
            f.movie.Select({f.a});
        }
        ASSERT_NE(f.Page(), nullptr);
        const CColor before = SShapePanel::FillColorOf(f.b);
        const int nSteps = f.movie.UndoCount();
        const CColor red(255, 0, 0, 255);
        f.Control<XColorButton>(IDC_SHAPE_FILL_COLOR)->SetColor(red);
        f.Page()->SendApplyMessage();
        EXPECT_EQ(SShapePanel::FillColorOf(f.a), red);
        EXPECT_EQ(SShapePanel::FillColorOf(f.b), c.bBoth ? red : before);
        EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
        const QString strStep =
            QLatin1String(c.pszStep) + (c.bBoth ? f.movie.pScene->GetInstanceName() : QString());
        EXPECT_EQ(f.movie.UndoText(), strStep);
        // Undo gives the colour back.
        f.movie.app.Undo();
        f.movie.Select({});
        CGraphicObj* pRestored =
            DynamicDowncast<CGraphicObj>(f.movie.pScene->FindChildByInstanceName(QStringLiteral("a")));
        if (pRestored)
        {
            EXPECT_NE(SShapePanel::FillColorOf(pRestored), red);
        }
    }
}

TEST(CShapePage, ALineWidthTypedAndEnteredChangesTheOutline)
{
    SShapePanel f;
    f.ShowA();
    auto* pWidth = f.Control<QDoubleSpinBox>(IDC_SHAPE_LINE_WIDTH);
    ASSERT_NE(pWidth, nullptr);
    if (!pWidth->isEnabled())
    {
        GTEST_SKIP() << "the rectangle has no outline";
    }
    pWidth->setValue(4.5);
    QTest::keyClick(pWidth, Qt::Key_Return);
    EXPECT_EQ(SShapePanel::LineWidthOf(f.a), 90);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Change line widths for a"));
}

TEST(CShapePage, UnchangedValuesRecordNoStepAndLockedShapesKeepTheirFill)
{
    SShapePanel f;
    f.ShowA();
    ASSERT_NE(f.Page(), nullptr);
    const int nSteps = f.movie.UndoCount();
    f.Page()->SendApplyMessage();
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
    // A locked shape among the selection keeps its fill; the other changes.
    f.b->SetReadonlyProperties(true);
    f.movie.Select({f.b, f.a});
    const CColor before = SShapePanel::FillColorOf(f.b);
    f.Control<XColorButton>(IDC_SHAPE_FILL_COLOR)->SetColor(CColor(0, 0, 255, 255));
    f.Page()->SendApplyMessage();
    EXPECT_EQ(SShapePanel::FillColorOf(f.b), before);
    EXPECT_EQ(SShapePanel::FillColorOf(f.a), CColor(0, 0, 255, 255));
}

TEST(CShapePage, LineStylesAreKnownByTheirDashLists)
{
    struct SCase
    {
        std::vector<uint32_t> aDashes;
        int nIndex;
    };
    const SCase aCases[] = {
        {{}, 1},     {{18, 6}, 2},   {{9, 3}, 3}, {{3, 3}, 4}, {{9, 6, 3, 6}, 5}, {{9, 3, 3, 3, 3, 3}, 6},
        {{1, 1}, 7}, {{9, 3, 3}, 8},
    };
    for (const SCase& c : aCases)
    {
        EXPECT_EQ(CShapePage::LineStyleIndexOf(c.aDashes), c.nIndex);
        if (c.nIndex < 8)
        {
            EXPECT_EQ(CShapePage::DashesOfLineStyle(c.nIndex), c.aDashes);
        }
    }
}

namespace
{
const CFillStyle* FirstFill(const CGraphicObj* p)
{
    return p->GetLayerAt(0)->GetFills().GetAt(0);
}

// Chooses an entry of the fill style box as the user does.
void ChooseFillKind(SShapePanel& f, int nKind)
{
    auto* pCombo = f.Control<QComboBox>(IDC_SHAPE_FILL_STYLE);
    ASSERT_NE(pCombo, nullptr);
    f.Page()->OnFillStyleChosen(pCombo->findData(nKind));
}
} // namespace

namespace
{
// Counts the ends of the stage's frame that moves several selected objects as one.
class CGroupFrameEnds : public IStageTools
{
public:
    CGroupFrameEnds() { m_pPrevious = SetStageTools(this); }
    ~CGroupFrameEnds() override { SetStageTools(m_pPrevious); }
    void EndGroupTransform() override { ++m_nEnds; }
    int m_nEnds = 0;

private:
    IStageTools* m_pPrevious;
};
} // namespace

// A typed width goes to every selected shape; each keeps its own height (the shapes differ in height),
// and the other way round. The stage's frame around the selection is built anew for the new sizes.
TEST(CShapePage, ATypedSizeScalesEverySelectedShapeOnThatAxisOnly)
{
    for (const bool bWidth : {true, false})
    {
        SCOPED_TRACE(bWidth ? "width" : "height");
        CGroupFrameEnds frame;
        SShapePanel f;
        auto* c = DynamicDowncast<CGraphicObj>(f.movie.AddRectangle(QStringLiteral("c"), 0, 600, 1200, 700));
        ASSERT_NE(c, nullptr);
        f.movie.Select({c, f.b, f.a});
        ASSERT_NE(f.Page(), nullptr);
        auto* pEdit = f.Control<QDoubleSpinBox>(bWidth ? IDC_SHAPE_XSIZE : IDC_SHAPE_YSIZE);
        ASSERT_NE(pEdit, nullptr);
        const CDoublePoint a = GetShapeCurrentSize(*f.a), cBefore = GetShapeCurrentSize(*c);
        const int nSteps = f.movie.UndoCount();
        const int nEnds = frame.m_nEnds;
        pEdit->setValue(50);
        QTest::keyClick(pEdit, Qt::Key_Return);
        EXPECT_GT(frame.m_nEnds, nEnds);
        const auto changed = [bWidth](const CDoublePoint& p) { return bWidth ? p.x : p.y; };
        const auto kept = [bWidth](const CDoublePoint& p) { return bWidth ? p.y : p.x; };
        for (CGraphicObj* p : {f.a, f.b, c})
        {
            EXPECT_NEAR(changed(GetShapeCurrentSize(*p)), 50, 0.05);
        }
        EXPECT_NEAR(kept(GetShapeCurrentSize(*f.a)), kept(a), 0.05);
        EXPECT_NEAR(kept(GetShapeCurrentSize(*c)), kept(cBefore), 0.05);
        EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    }
}

// Several shapes whose outlines and fills differ: choosing on the page the value the shape shown has
// already (its line style, line colour, a typed line width, its fill colour) gives it to the other
// shape as well, under one step named after the container, and leaves that shape's other values alone
// (a line style keeps each outline's width and colour).
TEST(CShapePage, ChoosingTheValueShownGivesItToTheOtherSelectedShapes)
{
    enum EWhat
    {
        LINE_STYLE,
        LINE_COLOR,
        LINE_WIDTH,
        FILL_COLOR
    };
    struct SCase
    {
        EWhat what;
        const char* pszStep;
    };
    const SCase aCases[] = {
        {LINE_STYLE, "Change line styles within "},
        {LINE_COLOR, "Change line color within "},
        {LINE_WIDTH, "Change line widths within "},
        {FILL_COLOR, "Change fill color within "},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszStep);
        SShapePanel f;
        for (CGraphicObj* p : {f.a, f.b})
        {
            f.EnsureOutline(p);
        }
        f.movie.Select({f.b, f.a});
        ASSERT_NE(f.Page(), nullptr);
        CGraphicObj* pShown = f.Page()->GetEditedShape();
        CGraphicObj* pOther = pShown == f.a ? f.b : f.a;
        CLineStyle* pOtherLine = pOther->GetLayerAt(0)->GetLines().GetAt(0);
        const CLineStyle* pShownLine = pShown->GetLayerAt(0)->GetLines().GetAt(0);
        ASSERT_TRUE(pOtherLine && pShownLine);
        // The other shape differs in everything.
        pOtherLine->m_aDashPattern = {18, 6};
        pOtherLine->SetWidth(200);
        pOtherLine->SetColor(0xFF00FF00);
        auto* pOtherFill = dynamic_cast<CFillSolid*>(pOther->GetLayerAt(0)->GetFills().GetAt(0));
        ASSERT_NE(pOtherFill, nullptr);
        const CFillSolid green(f.movie.pDoc, CColor(0, 255, 0, 255));
        pOtherFill->CopyFrom(&green);
        f.movie.Select({});
        f.movie.Select({f.b, f.a});
        ASSERT_EQ(f.Page()->GetEditedShape(), pShown);
        const int nSteps = f.movie.UndoCount();
        const auto chooseShownColour = [](XColorButton* pButton)
        {
            QTimer::singleShot(0,
                               []
                               {
                                   QWidget* pMenu = QApplication::activePopupWidget();
                                   if (!pMenu)
                                   {
                                       pMenu = QApplication::activeModalWidget();
                                   }
                                   auto* pDlg = qobject_cast<QDialog*>(pMenu);
                                   ASSERT_NE(pDlg, nullptr);
                                   pDlg->accept();
                               });
            QTest::mouseClick(pButton, Qt::LeftButton);
        };
        switch (c.what)
        {
        case LINE_STYLE:
        {
            auto* pStyle = f.Control<QComboBox>(IDC_SHAPE_LINE_STYLE);
            ASSERT_EQ(pStyle->currentIndex(), 1);
            Q_EMIT pStyle->activated(1);
            break;
        }
        case LINE_COLOR:
            chooseShownColour(f.Control<XColorButton>(IDC_SHAPE_LINE_COLOR));
            break;
        case LINE_WIDTH:
        {
            auto* pWidth = f.Control<QDoubleSpinBox>(IDC_SHAPE_LINE_WIDTH);
            const QString strShown = pWidth->cleanText();
            pWidth->selectAll();
            QTest::keyClicks(pWidth, strShown);
            QTest::keyClick(pWidth, Qt::Key_Return);
            break;
        }
        case FILL_COLOR:
            chooseShownColour(f.Control<XColorButton>(IDC_SHAPE_FILL_COLOR));
            break;
        }
        QCoreApplication::processEvents();
        f.Page()->SendApplyMessage();
        EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
        EXPECT_EQ(f.movie.UndoText(), QLatin1String(c.pszStep) + f.movie.pScene->GetInstanceName());
        const CLineStyle* pLine = pOther->GetLayerAt(0)->GetLines().GetAt(0);
        ASSERT_NE(pLine, nullptr);
        EXPECT_EQ(pLine->m_aDashPattern.empty(), c.what == LINE_STYLE);
        EXPECT_EQ(pLine->m_nWidth == pShownLine->m_nWidth, c.what == LINE_WIDTH);
        EXPECT_EQ(pLine->m_pColor->m_color == pShownLine->m_pColor->m_color, c.what == LINE_COLOR);
        EXPECT_EQ(SShapePanel::FillColorOf(pOther) == SShapePanel::FillColorOf(pShown), c.what == FILL_COLOR);
    }
}

// A typed size of 0 would flatten the shapes for good, a huge one leave the movie's coordinates: both are
// refused with the range, the shapes keep their size and nothing is recorded. A shape that is flat
// already (a line) keeps its 0 without a word.
TEST(CShapePage, ASizeOfZeroOrBeyondTheRangeIsRefused)
{
    for (const char* pszTyped : {"0", "0.01", "200000"})
    {
        SCOPED_TRACE(pszTyped);
        SShapePanel f;
        f.movie.Select({f.b, f.a});
        auto* pX = f.Control<QDoubleSpinBox>(IDC_SHAPE_XSIZE);
        ASSERT_NE(pX, nullptr);
        const CDoublePoint a = GetShapeCurrentSize(*f.a), b = GetShapeCurrentSize(*f.b);
        const int nSteps = f.movie.UndoCount();
        CRecordedMessages messages;
        pX->selectAll();
        QTest::keyClicks(pX, QString::fromLatin1(pszTyped));
        QTest::keyClick(pX, Qt::Key_Return);
        ASSERT_EQ(messages.m_aTexts.size(), 1u);
        EXPECT_EQ(messages.m_aTexts[0], QStringLiteral("Please enter a number between 0.05 and 100000."));
        EXPECT_NEAR(GetShapeCurrentSize(*f.a).x, a.x, 0.05);
        EXPECT_NEAR(GetShapeCurrentSize(*f.b).x, b.x, 0.05);
        EXPECT_NEAR(GetShapeCurrentSize(*f.a).y, a.y, 0.05);
        EXPECT_EQ(f.movie.UndoCount(), nSteps);
        EXPECT_NEAR(pX->value(), a.x, 0.005) << "the edit shows the shape's size again";
    }
    SShapePanel f;
    auto* pLine =
        DynamicDowncast<CGraphicObj>(f.movie.AddRectangle(QStringLiteral("line"), 0, 600, 400, 600));
    ASSERT_NE(pLine, nullptr);
    f.movie.Select({pLine});
    auto* pX = f.Control<QDoubleSpinBox>(IDC_SHAPE_XSIZE);
    auto* pY = f.Control<QDoubleSpinBox>(IDC_SHAPE_YSIZE);
    ASSERT_TRUE(pX && pY);
    ASSERT_EQ(pY->value(), 0);
    CRecordedMessages messages;
    pX->selectAll();
    QTest::keyClicks(pX, QStringLiteral("40"));
    QTest::keyClick(pX, Qt::Key_Return);
    EXPECT_TRUE(messages.m_aTexts.empty());
    EXPECT_NEAR(GetShapeCurrentSize(*pLine).x, 40, 0.05);
}

TEST(CShapePage, FillKindsConvertWithTheirTextsAndKeepWhatTheyCan)
{
    SShapePanel f;
    f.ShowA();
    ASSERT_NE(f.Page(), nullptr);
    // Solid to gradient: one gradient fill, fitted to the shape.
    ChooseFillKind(f, CShapePage::FILL_GRADIENT);
    const auto* pGrad = dynamic_cast<const CFillGrad*>(FirstFill(f.a));
    ASSERT_NE(pGrad, nullptr);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Change fill style for a"));
    EXPECT_FALSE(pGrad->GetMatrix()->IsIdentity());
    EXPECT_FALSE(pGrad->IsRadialGradient());
    const CMatrix3 placed = *pGrad->GetMatrix();
    const CGradient stops(*pGrad->GetGradientHandle().Get());
    // Linear to radial keeps the colours and the placement.
    auto* pType = f.Control<QComboBox>(IDC_SHAPE_GRADIENT_TYPE);
    ASSERT_NE(pType, nullptr);
    EXPECT_TRUE(pType->isVisible());
    pType->setCurrentIndex(1);
    f.Page()->SendApplyMessage();
    pGrad = dynamic_cast<const CFillGrad*>(FirstFill(f.a));
    ASSERT_NE(pGrad, nullptr);
    EXPECT_TRUE(pGrad->IsRadialGradient());
    EXPECT_EQ(pGrad->GetGradientHandle()->GetCount(), stops.GetCount());
    for (int i = 0; i < stops.GetCount(); ++i)
    {
        EXPECT_EQ(pGrad->GetGradientHandle()->GetRecord(i)->m_color, stops.GetRecord(i)->m_color);
    }
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR((*pGrad->GetMatrix())(i / 3, i % 3), placed(i / 3, i % 3), 1e-6);
    }
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Change Gradient fill color for a"));
    // Gradient to image: the layer's fills become the one image fill.
    ChooseFillKind(f, CShapePage::FILL_IMAGE);
    ASSERT_EQ(f.a->GetLayerAt(0)->GetFills().GetCount(), 1);
    const auto* pBitmap = dynamic_cast<const CFillBitmap*>(FirstFill(f.a));
    ASSERT_NE(pBitmap, nullptr);
    ASSERT_TRUE(pBitmap->GetBitmapHandle());
    const int nWidth = pBitmap->GetBitmapHandle()->GetWidth();
    const CMatrix3 single = *pBitmap->GetMatrix();
    // Single to tiled keeps the image and its size on the stage.
    auto* pBitmapType = f.Control<QComboBox>(IDC_SHAPE_BITMAP_TYPE);
    ASSERT_NE(pBitmapType, nullptr);
    pBitmapType->setCurrentIndex(1);
    f.Page()->SendApplyMessage();
    pBitmap = dynamic_cast<const CFillBitmap*>(FirstFill(f.a));
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_TRUE(pBitmap->GetBitmapHandle()->IsTiled());
    EXPECT_EQ(pBitmap->GetBitmapHandle()->GetWidth(), nWidth);
    EXPECT_NEAR((*pBitmap->GetMatrix())(0, 0), single(0, 0), 1e-6);
    // None removes the fills; the other shape kept its own all along.
    ChooseFillKind(f, CShapePage::FILL_NONE);
    EXPECT_TRUE(f.a->GetLayerAt(0)->GetFills().IsEmpty());
    EXPECT_NE(dynamic_cast<const CFillSolid*>(FirstFill(f.b)), nullptr);
}

// A solid fill changed to a gradient or an image on several shapes of different sizes: each shape's new
// fill covers that shape, as it does for the shape shown.
TEST(CShapePage, ANewFillKindOnSeveralShapesIsFittedToEachShape)
{
    for (const int nKind : {int(CShapePage::FILL_GRADIENT), int(CShapePage::FILL_IMAGE)})
    {
        SCOPED_TRACE(nKind);
        SShapePanel f;
        auto* c =
            DynamicDowncast<CGraphicObj>(f.movie.AddRectangle(QStringLiteral("c"), 100, 600, 1300, 700));
        ASSERT_NE(c, nullptr);
        f.movie.Select({c, f.a});
        ASSERT_NE(f.Page(), nullptr);
        ChooseFillKind(f, nKind);
        EXPECT_EQ(f.movie.UndoText(),
                  QStringLiteral("Change fill style within ") + f.movie.pScene->GetInstanceName());
        for (CGraphicObj* p : {f.a, c})
        {
            SCOPED_TRACE(p->GetInstanceName().toStdString());
            const CFillStyle* pFill = FirstFill(p);
            ASSERT_NE(pFill, nullptr);
            ASSERT_NE(pFill->GetMatrix(), nullptr);
            std::unique_ptr<CFillStyle> pFitted(static_cast<CFillStyle*>(pFill->Clone(nullptr)));
            FitFillToShape(p->GetShapeCore(), pFitted.get());
            EXPECT_TRUE(pFill->GetMatrix()->IsEqual(*pFitted->GetMatrix(), 1e-6));
        }
        // Radial or tiled: each gradient or image stays where it is on its own shape.
        const CMatrix3 aBefore[] = {*FirstFill(f.a)->GetMatrix(), *FirstFill(c)->GetMatrix()};
        const bool bGradient = nKind == CShapePage::FILL_GRADIENT;
        auto* pType = f.Control<QComboBox>(bGradient ? IDC_SHAPE_GRADIENT_TYPE : IDC_SHAPE_BITMAP_TYPE);
        ASSERT_NE(pType, nullptr);
        pType->setCurrentIndex(1);
        f.Page()->SendApplyMessage();
        EXPECT_EQ(f.movie.UndoText(), QLatin1String(bGradient ? "Change Gradient fill color within "
                                                              : "Change bitmap fill color within ") +
                                          f.movie.pScene->GetInstanceName());
        const auto* pGrad = dynamic_cast<const CFillGrad*>(FirstFill(c));
        const auto* pBitmap = dynamic_cast<const CFillBitmap*>(FirstFill(c));
        EXPECT_TRUE(bGradient
                        ? pGrad && pGrad->IsRadialGradient()
                        : pBitmap && pBitmap->GetBitmapHandle() && pBitmap->GetBitmapHandle()->IsTiled());
        EXPECT_TRUE(FirstFill(f.a)->GetMatrix()->IsEqual(aBefore[0], 1e-6));
        EXPECT_TRUE(FirstFill(c)->GetMatrix()->IsEqual(aBefore[1], 1e-6));
    }
}

namespace
{
// The shape page of shape a showing a gradient fill, with the colour question answered by the test:
// the colour menu goes on to "More Colors..." unless the test answers it.
struct SGradientBar
{
    SShapePanel f;
    CFillStyleCtrl* pBar = nullptr;
    std::optional<CColor> answer = CColor(255, 0, 0, 255);
    std::vector<CColor> asked; // the colours the picker was started on
    colourquestion::MenuAnswer menu = [](CColorMenuDlg&) { return int(CColorMenuDlg::ID_MORE_COLORS); };
    colourquestion::Question old;
    colourquestion::MenuAnswer oldMenu;
    SGradientBar()
    {
        f.ShowA();
        ChooseFillKind(f, CShapePage::FILL_GRADIENT);
        pBar = f.Control<CFillStyleCtrl>(IDC_SHAPE_GRADIENT_BAR);
        old = colourquestion::Set(
            [this](const CColor& clrStart, QWidget*)
            {
                asked.push_back(clrStart);
                return answer;
            });
        oldMenu = colourquestion::SetMenu([this](CColorMenuDlg& dlg) { return menu(dlg); });
    }
    ~SGradientBar()
    {
        colourquestion::Set(old);
        colourquestion::SetMenu(oldMenu);
    }
    const CGradient& Stops() const
    {
        return *dynamic_cast<const CFillGrad*>(FirstFill(f.a))->GetGradientHandle().Get();
    }
    std::vector<int> Ratios() const
    {
        std::vector<int> a;
        for (int i = 0; i < Stops().GetCount(); ++i)
        {
            a.push_back(Stops().GetRecord(i)->m_nRatio);
        }
        return a;
    }
    QPoint Marker(int nRatio) const { return QPoint(pBar->XOfRatio(nRatio), pBar->height() - 4); }
    // Presses on the marker of the ratio, moves through the points and releases at the last one.
    void Drag(int nRatio, std::initializer_list<QPoint> aPath) const
    {
        QTest::mousePress(pBar, Qt::LeftButton, {}, Marker(nRatio));
        QPoint last = Marker(nRatio);
        for (const QPoint& pt : aPath)
        {
            QTest::mouseMove(pBar, pt);
            last = pt;
        }
        QTest::mouseRelease(pBar, Qt::LeftButton, {}, last);
    }
};
} // namespace

// The gradient bar edits the stops of the shape's gradient, each edit one step named after the stop: a
// click on the bar adds a stop (Shift snaps it to a multiple of 8) and takes the colour asked for, a
// click on a marker recolours its stop, a drag moves it and a drag off the bar removes it; Undo gives
// the saved movie back.
TEST(CShapePage, GradientBarEditsTheStops)
{
    SGradientBar g;
    SShapePanel& f = g.f;
    ASSERT_NE(g.pBar, nullptr);
    ASSERT_TRUE(g.pBar->isVisible());
    ASSERT_EQ(g.Stops().GetCount(), 2);
    const std::vector<uint8_t> before = f.movie.SavedBytes();
    const int nSteps = f.movie.UndoCount();

    // Shift-click at ratio 13 adds a red stop at 16.
    QTest::mouseClick(g.pBar, Qt::LeftButton, Qt::ShiftModifier, QPoint(g.pBar->XOfRatio(13), 4));
    ASSERT_EQ(g.Stops().GetCount(), 3);
    EXPECT_EQ(g.Stops().GetRecord(1)->m_nRatio, 16);
    EXPECT_EQ(g.Stops().GetRecord(1)->m_color, *g.answer);
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Gradient point 2 added"));

    // A click on its marker recolours it; a cancelled colour changes nothing.
    ASSERT_EQ(g.pBar->HitTestStop(g.Marker(16)), 1);
    g.answer = CColor(0, 0, 255, 255);
    QTest::mouseClick(g.pBar, Qt::LeftButton, {}, g.Marker(16));
    EXPECT_EQ(g.Stops().GetRecord(1)->m_color, *g.answer);
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 2);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Gradient point 1 colour changed"));
    g.answer.reset();
    QTest::mouseClick(g.pBar, Qt::LeftButton, {}, g.Marker(16));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 2);

    // A drag through several places is one step; off the bar the stop goes, also in one step.
    g.Drag(16, {g.Marker(60), g.Marker(90), g.Marker(128)});
    EXPECT_EQ(g.Ratios(), (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 3);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Gradient point 1 moved"));
    g.Drag(255, {g.Marker(200)});
    EXPECT_EQ(g.Ratios(), (std::vector<int>{0, 128, 200}));
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Gradient point 2 moved"));
    g.Drag(128, {g.Marker(128) + QPoint(0, 60)});
    EXPECT_EQ(g.Ratios(), (std::vector<int>{0, 200}));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 5);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Gradient point 1 moved"));

    // The context menu's commands: a stop deleted, then the gradient back to black to white.
    EXPECT_TRUE(g.pBar->DeleteStop(0));
    EXPECT_EQ(g.Stops().GetCount(), 1);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Change Gradient fill color for a"));
    EXPECT_FALSE(g.pBar->DeleteStop(0)) << "the last stop stays";
    EXPECT_TRUE(g.pBar->Reset());
    EXPECT_EQ(g.Stops().GetCount(), 2);
    EXPECT_EQ(g.Stops().GetRecord(0)->m_color, CColor(0, 0, 0, 255));
    EXPECT_FALSE(g.pBar->Reset()) << "already the standard gradient";

    const int nUndo = f.movie.UndoCount() - nSteps;
    EXPECT_EQ(nUndo, 7);
    for (int i = 0; i < nUndo; ++i)
    {
        f.movie.app.Undo();
    }
    EXPECT_EQ(f.movie.SavedBytes(), before);
}

// A click on a marker opens the colour menu on the stop's colour: the colour taken there recolours the
// stop, "More Colors..." goes on to the picker started on the same colour, and a closed menu changes
// nothing.
TEST(CShapePage, GradientBarRecoloursAStopThroughTheColourMenu)
{
    SGradientBar g;
    ASSERT_NE(g.pBar, nullptr);
    const int nSteps = g.f.movie.UndoCount();
    struct SOpened
    {
        uint32_t nColorRef;
        int nAlphaPercent;
    };
    std::vector<SOpened> opened;
    int nEnd = QDialog::Accepted;
    g.menu = [&](CColorMenuDlg& dlg)
    {
        opened.push_back({dlg.GetColorRef(), dlg.GetAlphaPercent()});
        dlg.SetColor(0x0000FF, 255); // red
        return nEnd;
    };

    const CColor first = g.Stops().GetRecord(0)->m_color;
    const CColor last = g.Stops().GetRecord(1)->m_color;
    ASSERT_EQ(first.m_nAlpha, 255);
    QTest::mouseClick(g.pBar, Qt::LeftButton, {}, g.Marker(0));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].nColorRef, first.GetColorRef());
    EXPECT_EQ(opened[0].nAlphaPercent, 100);
    EXPECT_TRUE(g.asked.empty()) << "the picker is not opened";
    EXPECT_EQ(g.Stops().GetRecord(0)->m_color, CColor(255, 0, 0, 255));
    EXPECT_EQ(g.f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(g.f.movie.UndoText(), QStringLiteral("Gradient point 0 colour changed"));

    nEnd = CColorMenuDlg::ID_MORE_COLORS;
    g.answer = CColor(0, 0, 255, 255);
    QTest::mouseClick(g.pBar, Qt::LeftButton, {}, g.Marker(255));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].nColorRef, last.GetColorRef());
    ASSERT_EQ(g.asked.size(), 1u);
    EXPECT_EQ(g.asked[0], last);
    EXPECT_EQ(g.Stops().GetRecord(1)->m_color, *g.answer);
    EXPECT_EQ(g.f.movie.UndoCount(), nSteps + 2);

    nEnd = QDialog::Rejected;
    QTest::mouseClick(g.pBar, Qt::LeftButton, {}, g.Marker(0));
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(g.asked.size(), 1u);
    EXPECT_EQ(g.Stops().GetRecord(0)->m_color, CColor(255, 0, 0, 255));
    EXPECT_EQ(g.f.movie.UndoCount(), nSteps + 2);
}

// The bar shows the stops from left to right for a radial gradient as for a linear one: the first
// stop's colour at the left, the last one's at the right and grey between, each column one colour.
TEST(CShapePage, GradientBarShowsTheStopsLeftToRightForBothTypes)
{
    SGradientBar g;
    CFillStyleCtrl* pBar = g.pBar;
    ASSERT_NE(pBar, nullptr);
    auto* pType = g.f.Control<QComboBox>(IDC_SHAPE_GRADIENT_TYPE);
    ASSERT_NE(pType, nullptr);
    for (bool bRadial : {false, true})
    {
        SCOPED_TRACE(bRadial ? "radial" : "linear");
        pType->setCurrentIndex(bRadial ? 1 : 0);
        g.f.Page()->SendApplyMessage();
        pBar = g.f.Control<CFillStyleCtrl>(IDC_SHAPE_GRADIENT_BAR);
        ASSERT_NE(pBar, nullptr);
        const CGradient& gradient = g.Stops();
        ASSERT_EQ(gradient.IsRadial(), bRadial);
        ASSERT_EQ(gradient.GetCount(), 2);
        const QImage image = pBar->grab().toImage();
        const int y = 6;
        // Just inside the bar's frame at both ends.
        const QColor left(image.pixel(pBar->XOfRatio(0) + 1, y));
        const QColor right(image.pixel(pBar->XOfRatio(255) - 1, y));
        const QColor middle(image.pixel(pBar->XOfRatio(128), y));
        EXPECT_NEAR(left.red(), gradient.GetRecord(0)->m_color.m_nRed, 3);
        EXPECT_NEAR(right.red(), gradient.GetRecord(gradient.GetCount() - 1)->m_color.m_nRed, 3);
        EXPECT_NEAR(middle.red(), 128, 4);
        EXPECT_EQ(middle, QColor(image.pixel(pBar->XOfRatio(128), y + 8)))
            << "every column is one colour down the bar";
    }
}

// Stops do not pile up at the ends of the bar, a stop dragged off and back returns with its colour, the
// only stop is kept at the end it was dragged past, and a full gradient takes no ninth stop.
TEST(CShapePage, GradientBarDragsKeepStopsApartAndTheLastOne)
{
    SGradientBar g;
    ASSERT_NE(g.pBar, nullptr);
    QTest::mouseClick(g.pBar, Qt::LeftButton, {}, QPoint(g.pBar->XOfRatio(100), 4));
    ASSERT_EQ(g.Ratios(), (std::vector<int>{0, 100, 255}));

    // To the far left while the first stop sits at 0: just after it.
    g.Drag(100, {g.Marker(120), g.Marker(0)});
    EXPECT_EQ(g.Ratios(), (std::vector<int>{0, 1, 255}));

    // Off the bar and back: the same colour at the new place.
    const CColor red = g.Stops().GetRecord(1)->m_color;
    g.Drag(1, {g.Marker(1) + QPoint(0, 80), g.Marker(40)});
    ASSERT_EQ(g.Ratios(), (std::vector<int>{0, 40, 255}));
    EXPECT_EQ(g.Stops().GetRecord(1)->m_color, red);

    // The first stop away from 0, then a middle stop to the far left lands at 1.
    g.Drag(0, {g.Marker(10), g.Marker(20)});
    ASSERT_EQ(g.Ratios(), (std::vector<int>{20, 40, 255}));
    g.Drag(40, {g.Marker(30), QPoint(g.pBar->XOfRatio(0) - 3, g.pBar->height() - 4)});
    EXPECT_EQ(g.Ratios(), (std::vector<int>{1, 20, 255}));

    // Onto 255 while the last stop sits there: just before it.
    g.Drag(20, {g.Marker(200), g.Marker(255)});
    EXPECT_EQ(g.Ratios(), (std::vector<int>{1, 254, 255}));

    // The only stop left, dragged off the left, goes to 0 and stays.
    ASSERT_TRUE(g.pBar->DeleteStop(2));
    ASSERT_TRUE(g.pBar->DeleteStop(1));
    g.Drag(1, {g.Marker(1) + QPoint(-40, 0)});
    EXPECT_EQ(g.Ratios(), (std::vector<int>{0}));

    // Eight stops: a click on the bar adds none and asks nothing.
    for (int nRatio : {30, 60, 90, 120, 150, 180, 210})
    {
        ASSERT_TRUE(g.pBar->InsertStopAt(nRatio));
    }
    ASSERT_EQ(g.Stops().GetCount(), 8);
    g.answer.reset();
    const int nSteps = g.f.movie.UndoCount();
    QTest::mouseClick(g.pBar, Qt::LeftButton, {}, QPoint(g.pBar->XOfRatio(240), 4));
    EXPECT_EQ(g.Stops().GetCount(), 8);
    EXPECT_EQ(g.f.movie.UndoCount(), nSteps);
}

// "Point Details" moves and recolours a stop in one step; Cancel changes nothing.
TEST(CShapePage, PointDetailsSetAStopsColourAndPosition)
{
    SGradientBar g;
    ASSERT_NE(g.pBar, nullptr);
    const int nSteps = g.f.movie.UndoCount();
    const auto details = [&g](bool bOk)
    {
        QTimer::singleShot(0,
                           [bOk]
                           {
                               auto* pDlg =
                                   qobject_cast<GradientPointDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               EXPECT_EQ(pDlg->GetPositionEdit()->value(), 0);
                               pDlg->GetPositionEdit()->setValue(300);
                               pDlg->GetColorButton()->SetColor(CColor(0, 200, 0, 255));
                               bOk ? pDlg->accept() : pDlg->reject();
                           });
        return g.pBar->EditStopDetails(0);
    };
    EXPECT_FALSE(details(false));
    EXPECT_EQ(g.f.movie.UndoCount(), nSteps);
    EXPECT_TRUE(details(true));
    EXPECT_EQ(g.Ratios(), (std::vector<int>{255, 255}));
    EXPECT_EQ(g.f.movie.UndoCount(), nSteps + 1);
    bool bGreen = false;
    for (int i = 0; i < g.Stops().GetCount(); ++i)
    {
        bGreen = bGreen || g.Stops().GetRecord(i)->m_color == CColor(0, 200, 0, 255);
    }
    EXPECT_TRUE(bGreen);
}

// The transform menu: Reset puts the gradient at its natural size on the origin, Edit shows the Fill
// Transform dialog (Cancel changes nothing), Fit covers the shape again; each is one step.
TEST(CShapePage, FillTransformCommandsSetTheFillMatrix)
{
    SShapePanel f;
    f.ShowA();
    ChooseFillKind(f, CShapePage::FILL_GRADIENT);
    const auto matrix = [&f]() -> CMatrix3
    {
        const CMatrix3* p = FirstFill(f.a)->GetMatrix();
        return p ? *p : CMatrix3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    };
    const CMatrix3 fitted = matrix();
    const int nSteps = f.movie.UndoCount();
    CMatrix3 natural;
    natural.SetScale(0.15625);
    f.Page()->OnFillTransformCommand(ID_SHAPE_RESET_TRANSFORM);
    EXPECT_TRUE(matrix().IsEqual(natural, 1e-9));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Change fill transform for a"));

    const auto edit = [&f](bool bOk)
    {
        QTimer::singleShot(0,
                           [bOk]
                           {
                               auto* pDlg = qobject_cast<CFillOptionsDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               QLineEdit* pScale = pDlg->GetEdit(CFillOptionsDlg::IDC_FILL_SCALE_X);
                               pScale->selectAll();
                               QTest::keyClicks(pScale, QStringLiteral("50"));
                               bOk ? pDlg->accept() : pDlg->reject();
                           });
        f.Page()->OnFillTransformCommand(ID_SHAPE_EDIT_TRANSFORM);
    };
    edit(false);
    EXPECT_TRUE(matrix().IsEqual(natural, 1e-9));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    edit(true);
    CMatrix3 half;
    half.SetScale(0.5);
    EXPECT_TRUE(matrix().IsEqual(half, 1e-9));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 2);

    f.Page()->OnFillTransformCommand(ID_SHAPE_FIT_TO_SHAPE);
    EXPECT_TRUE(matrix().IsEqual(fitted, 1e-6));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 3);
}

TEST(CShapePage, LineStylesAddReplaceAndRemoveOutlines)
{
    SShapePanel f;
    f.ShowA();
    auto* pStyle = f.Control<QComboBox>(IDC_SHAPE_LINE_STYLE);
    ASSERT_NE(pStyle, nullptr);
    // The list draws each style as a sample and keeps the names as its items' texts.
    EXPECT_NE(qobject_cast<CLineStyleComboBox*>(pStyle), nullptr);
    const char* const apszNames[] = {"None",    "Solid",      "Dash",        "GDash", "Dot",
                                     "DashDot", "DashDotDot", "Alternative", "Custom"};
    ASSERT_EQ(pStyle->count(), 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(pStyle->itemText(i), QLatin1String(apszNames[i]));
    }
    pStyle->setCurrentIndex(2); // Dash
    f.Page()->SendApplyMessage();
    const CLineStyle* pLine = f.a->GetLayerAt(0)->GetLines().GetAt(0);
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->m_aDashPattern, (std::vector<uint32_t>{18, 6}));
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Change line style for a"));
    // None removes the outline from every layer.
    pStyle->setCurrentIndex(0);
    f.Page()->SendApplyMessage();
    EXPECT_EQ(f.a->GetLayerAt(0)->GetLines().GetCount(), 0);
    EXPECT_FALSE(f.a->GetShapeCore().HasLineStyle());
}

// Choosing "Custom" asks for the pattern: OK gives the shape that dash list in one undo step, which
// Undo takes back to the saved bytes; Cancel keeps the style it had.
TEST(CShapePage, CustomLineStyleAsksForThePattern)
{
    SShapePanel f;
    f.ShowA();
    auto* pStyle = f.Control<QComboBox>(IDC_SHAPE_LINE_STYLE);
    ASSERT_NE(pStyle, nullptr);
    pStyle->setCurrentIndex(1);
    f.Page()->SendApplyMessage();
    const std::vector<uint8_t> before = f.movie.SavedBytes();
    const int nSteps = f.movie.UndoCount();
    auto choose = [&](bool bOk)
    {
        QTimer::singleShot(0,
                           [bOk]
                           {
                               auto* pDlg = qobject_cast<CCustomLineDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               pDlg->GetPatternEdit()->setText(QStringLiteral("---  "));
                               bOk ? pDlg->accept() : pDlg->reject();
                           });
        pStyle->setCurrentIndex(8);
        Q_EMIT pStyle->activated(8);
        f.Page()->SendApplyMessage();
    };
    choose(false);
    EXPECT_EQ(pStyle->currentIndex(), 1);
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
    choose(true);
    const CLineStyle* pLine = f.a->GetLayerAt(0)->GetLines().GetAt(0);
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->m_aDashPattern, (std::vector<uint32_t>{3, 2}));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    f.movie.app.Undo();
    EXPECT_EQ(f.movie.SavedBytes(), before);
}

TEST(CShapePage, ChoosingTheDashListAShapeHasChangesNothing)
{
    SShapePanel f;
    CShapeWithStyle* pLayer = f.a->GetLayerAt(0);
    if (pLayer->GetLines().GetCount() == 0)
    {
        pLayer->GetLines().AddNewStyle(f.movie.pDoc, 0xFF000000, 20);
    }
    pLayer->GetLines().GetAt(0)->m_aDashPattern = {9, 6, 3, 6};
    CLineStyle line(f.movie.pDoc, 0xFF000000, 20);
    line.m_aDashPattern = CShapePage::DashesOfLineStyle(5);
    SShapeStyleChange change;
    change.pLine = &line;
    change.bLineStyle = true;
    int nRecorded = 0;
    EXPECT_FALSE(ApplyShapeStyle(*f.a, change, [&](unsigned, unsigned) { ++nRecorded; }));
    EXPECT_EQ(nRecorded, 0);
}

// The width's arrows change the outline at once, one step each, by one position of 3276.75 / 32767
// pixels from the position nearest the width; a width between positions goes down to its position
// first, and the arrows stop at 0 and at the largest width.
TEST(CShapePage, TheLineWidthArrowsChangeTheOutlineAtOnce)
{
    struct SCase
    {
        int nTwips;
        int nSteps;
        int nExpected;
    };
    const SCase aCases[] = {{0, 1, 2},    {23, 1, 24},       {23, -1, 22},
                            {22, -1, 20}, {65535, 1, 65535}, {0, -1, 0}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.nTwips << " twips, " << c.nSteps);
        SShapePanel f;
        f.EnsureOutline(f.a)->SetWidth(uint16_t(c.nTwips));
        f.ShowA();
        auto* pWidth = f.Control<QDoubleSpinBox>(IDC_SHAPE_LINE_WIDTH);
        ASSERT_NE(pWidth, nullptr);
        ASSERT_TRUE(pWidth->isEnabled());
        const int nSteps = f.movie.UndoCount();
        pWidth->stepBy(c.nSteps);
        EXPECT_EQ(SShapePanel::LineWidthOf(f.a), c.nExpected);
        EXPECT_NEAR(pWidth->value(), c.nExpected / 20.0, 1e-9);
        EXPECT_EQ(f.movie.UndoCount(), nSteps + (c.nExpected != c.nTwips ? 1 : 0));
        if (c.nExpected != c.nTwips)
        {
            EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Change line widths for a"));
        }
    }
}

TEST(CShapePage, AHugeLineWidthIsStoredAsTheLargestWidth)
{
    SShapePanel f;
    f.ShowA();
    auto* pStyle = f.Control<QComboBox>(IDC_SHAPE_LINE_STYLE);
    ASSERT_NE(pStyle, nullptr);
    if (pStyle->currentIndex() == 0)
    {
        pStyle->setCurrentIndex(1);
        f.Page()->SendApplyMessage();
    }
    auto* pWidth = f.Control<QDoubleSpinBox>(IDC_SHAPE_LINE_WIDTH);
    ASSERT_TRUE(pWidth->isEnabled());
    pWidth->setValue(5000);
    QTest::keyClick(pWidth, Qt::Key_Return);
    EXPECT_EQ(SShapePanel::LineWidthOf(f.a), 65535);
}

TEST(CShapePage, ALinkedFillShowsItsNameAndTheSameKindBreaksTheLink)
{
    SShapePanel f;
    ASSERT_NE(
        f.movie.pDoc->AddSolidColorCopyToLibrary(
            dynamic_cast<const CFillSolid*>(FirstFill(f.a))->GetColorHandle(), QStringLiteral("sky"), false),
        nullptr);
    const_cast<CFillStyle*>(FirstFill(f.a))->SetLinkName(QStringLiteral("sky"));
    ASSERT_EQ(FirstFill(f.a)->GetLinkName(), QStringLiteral("sky"));
    f.ShowA();
    auto* pCombo = f.Control<QComboBox>(IDC_SHAPE_FILL_STYLE);
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->currentText(), QStringLiteral("sky"));
    ChooseFillKind(f, CShapePage::FILL_SOLID);
    EXPECT_TRUE(FirstFill(f.a)->GetLinkName().isEmpty());
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Break fill link for sky"));
    EXPECT_EQ(pCombo->findData(int(CShapePage::FILL_LINK)), -1);
}

// The "+" button's tip: adding the fill to the library, or, once the picker shows a library item for
// the fill (here the colour the shape has), changing the link.
TEST(CShapePage, TheAddButtonsTipFollowsThePickedItem)
{
    SShapePanel f;
    f.ShowA();
    auto* pAdd = f.Control<QWidget>(IDC_SHAPE_ADD_TO_LIBRARY);
    ASSERT_NE(pAdd, nullptr);
    ASSERT_EQ(f.Page()->GetLibraryPicker()->GetSelectedItem(), nullptr);
    EXPECT_EQ(pAdd->toolTip(), QStringLiteral("Add the selection's fill to the library"));
    ASSERT_NE(
        f.movie.pDoc->AddSolidColorCopyToLibrary(
            dynamic_cast<const CFillSolid*>(FirstFill(f.a))->GetColorHandle(), QStringLiteral("sky"), false),
        nullptr);
    f.ShowA();
    ASSERT_NE(f.Page()->GetLibraryPicker()->GetSelectedItem(), nullptr);
    pAdd = f.Control<QWidget>(IDC_SHAPE_ADD_TO_LIBRARY);
    ASSERT_NE(pAdd, nullptr);
    EXPECT_EQ(pAdd->toolTip(), QStringLiteral("Modify the link between this object's fill and the library"));
}

TEST(CShapePage, AnImageFileWithoutExtensionTakesTheFiltersAndABadOneIsRefused)
{
    SShapePanel f;
    f.ShowA();
    ChooseFillKind(f, CShapePage::FILL_IMAGE);
    QTemporaryDir dir;
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("photo.png"))));
    EXPECT_TRUE(f.Page()->LoadImageFile(dir.filePath(QStringLiteral("photo")), 5));
    const auto* pBitmap = dynamic_cast<const CFillBitmap*>(FirstFill(f.a));
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(pBitmap->GetBitmapHandle()->GetWidth(), 7);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Change bitmap fill color for a"));
    const int nSteps = f.movie.UndoCount();
    EXPECT_FALSE(f.Page()->LoadImageFile(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
    EXPECT_EQ(dynamic_cast<const CFillBitmap*>(FirstFill(f.a))->GetBitmapHandle()->GetWidth(), 7);
}

// An unnamed shape is labelled by its image fill's file name: the Outline's row follows the fill it gets on
// the page, and a change that leaves the label as it was names nothing to the trees.
TEST(CShapePage, AnUnnamedShapesRowFollowsItsImageFill)
{
    struct CRecordingTrees : IOutlineTrees
    {
        void UpdateObjectInAllTrees(CBrivoObj* p) override { a.push_back(p); }
        std::vector<CBrivoObj*> a;
    } trees;
    IOutlineTrees* pOld = SetOutlineTrees(&trees);
    {
        SShapePanel f;
        f.a->SetNameRaw(QString());
        f.ShowA();
        QTemporaryDir dir;
        QImage image(7, 5, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("photo.png"))));
        const struct
        {
            const char* pszStep;
            std::function<void()> change;
            QString strLabel;
            bool bNamed;
        } aCases[] = {
            {"an image fill", [&] { ChooseFillKind(f, CShapePage::FILL_IMAGE); }, QString(), false},
            {"an image file",
             [&] { EXPECT_TRUE(f.Page()->LoadImageFile(dir.filePath(QStringLiteral("photo.png")))); },
             QStringLiteral("photo.png"), true},
            {"a solid fill", [&] { ChooseFillKind(f, CShapePage::FILL_SOLID); }, QString(), true},
            {"a gradient fill", [&] { ChooseFillKind(f, CShapePage::FILL_GRADIENT); }, QString(), false},
        };
        for (const auto& c : aCases)
        {
            SCOPED_TRACE(c.pszStep);
            trees.a.clear();
            c.change();
            EXPECT_EQ(f.a->GetInstanceName(), c.strLabel);
            EXPECT_EQ(std::count(trees.a.begin(), trees.a.end(), f.a), c.bNamed ? 1 : 0);
        }
    }
    SetOutlineTrees(pOld);
}

TEST(CShapeFill, AQuadrilateralShapeFitsItsFillToTheRoundedRectangle)
{
    CShapeCore core;
    core.SetAutoShapeKind(7);
    auto* pLayer = new CShapeWithStyle;
    core.AddShapeWithStyle(pLayer);
    pLayer->AddMoveTo(0, 0);
    pLayer->AddEdge(QPoint(1004, 0), 0, 1, 0);
    pLayer->AddEdge(QPoint(0, 505), 0, 1, 0);
    pLayer->AddEdge(QPoint(0, 0), 0, 1, 0);
    CMatrix3 geometry;
    geometry.SetScales(0.1, 0.1);
    core.SetGeometryMatrix(geometry);
    auto* pFill = new CFillGrad(nullptr, false);
    pLayer->GetFills().AddStyle(pFill, true);
    FitFillToShape(core, nullptr);
    CDoubleRect natural;
    pFill->GetNaturalBounds(natural);
    const CDoublePoint topLeft = pFill->GetMatrix()->TransformPoint(CDoublePoint(natural.left, natural.top));
    const CDoublePoint bottomRight =
        pFill->GetMatrix()->TransformPoint(CDoublePoint(natural.right, natural.bottom));
    EXPECT_NEAR(topLeft.x, 0, 1e-6);
    EXPECT_NEAR(topLeft.y, 51, 1e-6);
    EXPECT_NEAR(bottomRight.x, 100, 1e-6);
    EXPECT_NEAR(bottomRight.y, 0, 1e-6);
}

// Fitting to a shape without area, such as the drawing settings' shape that holds styles only,
// leaves the fill as it was instead of squeezing it to nothing.
TEST(CShapeFill, AShapeWithoutAreaLeavesItsFillAsItWas)
{
    const std::function<void(CShapeWithStyle&)> kShapes[] = {
        [](CShapeWithStyle&) {},                           // no records
        [](CShapeWithStyle& l) { l.AddMoveTo(100, 200); }, // a point
        [](CShapeWithStyle& l)
        {
            l.AddMoveTo(0, 200);
            l.AddEdge(QPoint(1000, 200), 0, 1, 0);
        }, // flat
    };
    for (size_t i = 0; i < std::size(kShapes); ++i)
    {
        SCOPED_TRACE(i);
        CShapeCore core;
        auto* pLayer = new CShapeWithStyle;
        core.AddShapeWithStyle(pLayer);
        kShapes[i](*pLayer);
        auto* pFill = new CFillGrad(nullptr, false);
        pLayer->GetFills().AddStyle(pFill, true);
        const CMatrix3 before(0.5, 0, 0, 0, 0.25, 0, 30, 40, 1);
        pFill->SetMatrix(before);
        FitFillToShape(core, nullptr);
        FitFillToShape(core, pFill);
        for (int k = 0; k < 9; ++k)
        {
            EXPECT_EQ((*pFill->GetMatrix())(k / 3, k % 3), before(k / 3, k % 3));
        }
    }
}

// "Details..." opens "Image Details" on the fill's bitmap; OK applies the edit as one step.
TEST(CShapePage, DetailsEditTheFillsImageAsOneStep)
{
    SShapePanel f;
    f.ShowA();
    ChooseFillKind(f, CShapePage::FILL_IMAGE);
    auto* pDetails = f.Control<QPushButton>(IDC_SHAPE_IMAGE_DETAILS);
    ASSERT_NE(pDetails, nullptr);
    ASSERT_TRUE(pDetails->isEnabled());
    const int nSteps = f.movie.UndoCount();
    QTimer::singleShot(0,
                       []
                       {
                           auto* pSheet =
                               qobject_cast<CImagePropertiesDialog*>(QApplication::activeModalWidget());
                           ASSERT_NE(pSheet, nullptr);
                           ASSERT_EQ(pSheet->GetImageCount(), 1);
                           pSheet->GetWorkingCopy(0)->SetBrightness(30);
                           pSheet->OnImageChanged(true);
                           pSheet->accept();
                       });
    pDetails->click();
    const auto* pBitmap = dynamic_cast<const CFillBitmap*>(FirstFill(f.a));
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(pBitmap->GetBitmapHandle()->GetBrightness(), 30);
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Image properties changed"));
}

// The image row under the fill controls (thumbnail, file name, size, buttons) shows in full once the
// page shows an image fill, however narrow or short the panel: the page scrolls rather than squeezing it.
TEST(CShapePage, TheImageRowShowsInFullAtEveryPanelSize)
{
    struct SCase
    {
        const char* name;
        QSize panel;
        bool bPageMadeForThePicture;
    };
    // The first two are the Properties panel as the main window docks it at first start: wide and
    // short. A page made for the picture shape itself (as after File > Import To Stage > Image...,
    // where a button's page showed before) lays out its image row before it ever shows; a page
    // that showed another shape first shows the row on a visible page.
    const SCase aCases[] = {{"docked at first start, page made for the picture", QSize(460, 190), true},
                            {"docked at first start, page reloaded", QSize(460, 190), false},
                            {"tall", QSize(300, 400), false},
                            {"narrow and short, page made for the picture", QSize(180, 260), true},
                            {"narrow and short, page reloaded", QSize(180, 260), false}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.name);
        SShapePanel f;
        f.panel.resize(c.panel);
        f.ShowA();
        ASSERT_NE(f.Page(), nullptr);
        ChooseFillKind(f, CShapePage::FILL_IMAGE);
        QTemporaryDir dir;
        QImage image(64, 48, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("picture.png"))));
        ASSERT_TRUE(f.Page()->LoadImageFile(dir.filePath(QStringLiteral("picture.png"))));
        // A new page: made for the picture itself, or for another shape and then reloaded.
        f.movie.Select({});
        if (c.bPageMadeForThePicture)
        {
            f.movie.Select({f.a});
        }
        else
        {
            f.ShowA();
        }
        QApplication::processEvents();
        auto* pName = f.Control<QLabel>(IDC_SHAPE_PICTURE_TEXT);
        auto* pSize = f.Control<QLabel>(IDC_SHAPE_PICTURE_TEXT2);
        auto* pPicture = f.Control<QLabel>(IDC_SHAPE_PICTURE);
        auto* pDetails = f.Control<QPushButton>(IDC_SHAPE_IMAGE_DETAILS);
        auto* pPicker = FindControl(f.Page(), IDC_SHAPE_PICKER);
        ASSERT_TRUE(pName && pSize && pPicture && pDetails && pPicker);
        EXPECT_EQ(pName->text(), QStringLiteral("picture.png"));
        EXPECT_EQ(pSize->text(), QStringLiteral("64 x 48"));
        for (QWidget* p : std::initializer_list<QWidget*>{pName, pSize, pDetails})
        {
            SCOPED_TRACE(GetControlId(p));
            EXPECT_TRUE(p->isVisible());
            EXPECT_GE(p->height(), p->sizeHint().height());
        }
        EXPECT_EQ(pPicture->height(), 48);
        // Nothing of the row lies under the library picker below it.
        const int nRowBottom = std::max(
            {pPicture->geometry().bottom(), pDetails->geometry().bottom(), pSize->geometry().bottom()});
        EXPECT_LT(nRowBottom, pPicker->geometry().top());
        EXPECT_GE(pPicker->height(), pPicker->minimumHeight());
    }
}

// The picker's menu on the picked library fill: "&Link to Fill" (not for a linked fill), the library's
// own duplicate and delete, and the picked item's details, each one undo step.
TEST(CShapePage, ThePickersMenuLinksDuplicatesDeletesAndShowsTheDetails)
{
    SShapePanel f;
    const SolidColorHandle hSky = dynamic_cast<const CFillSolid*>(FirstFill(f.a))->GetColorHandle();
    ASSERT_NE(f.movie.pDoc->AddSolidColorCopyToLibrary(hSky, QStringLiteral("sky"), false), nullptr);
    f.ShowA();
    ASSERT_NE(f.Page(), nullptr);
    CLibraryPicker* pPicker = f.Page()->GetLibraryPicker();
    const auto pick = [&](const QString& strName)
    { return bztest::PickByName(*pPicker, f.movie.pDoc, strName); };
    const auto entries = [&] { return bztest::PickerMenuEntries(*f.Page()); };
    ASSERT_TRUE(pick(QStringLiteral("sky")));
    const QStringList aAll{QStringLiteral("33509 &Link to Fill 1"),
                           QStringLiteral("33510 D&uplicate Fill... 1"),
                           QStringLiteral("33511 &Delete Fill... 1"), QStringLiteral("33512 Details... 1")};
    EXPECT_EQ(entries(), aAll);
    EXPECT_EQ(bztest::RightClickMenu(*pPicker, pPicker->GetSelectedItem()), aAll);

    // Link to Fill links the shape's fill; a linked fill is offered no link.
    int nSteps = f.movie.UndoCount();
    EXPECT_TRUE(f.Page()->RunPickerCommand(ID_PICKER_LINK_TO_FILL));
    EXPECT_EQ(FirstFill(f.a)->GetLinkName(), QStringLiteral("sky"));
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(entries().front(), QStringLiteral("33509 &Link to Fill 0"));
    EXPECT_FALSE(f.Page()->RunPickerCommand(ID_PICKER_LINK_TO_FILL));

    // Duplicate: a copy under the name asked for, one step; cancelled, nothing.
    for (const bool bConfirm : {false, true})
    {
        nSteps = f.movie.UndoCount();
        const CLibraryNameDlg::Runner old = CLibraryNameDlg::SetRunner(
            [bConfirm](CLibraryNameDlg& dlg)
            {
                EXPECT_EQ(dlg.GetName(), QStringLiteral("sky_Copy"));
                return int(bConfirm ? QDialog::Accepted : QDialog::Rejected);
            });
        ASSERT_TRUE(pick(QStringLiteral("sky")));
        EXPECT_TRUE(f.Page()->RunPickerCommand(ID_PICKER_DUPLICATE_FILL));
        CLibraryNameDlg::SetRunner(old);
        EXPECT_EQ(f.movie.UndoCount(), nSteps + (bConfirm ? 1 : 0)) << bConfirm;
        EXPECT_EQ(f.movie.pDoc->FindLibraryItem(QStringLiteral("sky_Copy"), nullptr) != nullptr, bConfirm);
    }
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Add sky_Copy to library"));

    // Details: the picked colour's colour, one step.
    nSteps = f.movie.UndoCount();
    const colourquestion::Question oldQuestion = colourquestion::Set(
        [](const CColor&, QWidget*) { return std::optional<CColor>(CColor(10, 20, 30, 255)); });
    ASSERT_TRUE(pick(QStringLiteral("sky_Copy")));
    EXPECT_TRUE(f.Page()->RunPickerCommand(ID_PICKER_DETAILS));
    colourquestion::Set(oldQuestion);
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Color properties changed"));
    auto* pCopy =
        dynamic_cast<CSolidColorObj*>(f.movie.pDoc->FindLibraryItem(QStringLiteral("sky_Copy"), nullptr));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetSolidColor()->m_color, CColor(10, 20, 30, 255));

    // Delete the linked colour, its links turned into copies: the shape keeps its colour, one step.
    const CColor clrBefore = SShapePanel::FillColorOf(f.a);
    nSteps = f.movie.UndoCount();
    const CContentTree::ContentQuestion oldAnswer = CContentTree::SetContentQuestion([] { return 1; });
    ASSERT_TRUE(pick(QStringLiteral("sky")));
    EXPECT_TRUE(f.Page()->RunPickerCommand(ID_PICKER_DELETE_FILL));
    CContentTree::SetContentQuestion(oldAnswer);
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    EXPECT_EQ(f.movie.pDoc->FindLibraryItem(QStringLiteral("sky"), nullptr), nullptr);
    EXPECT_EQ(SShapePanel::FillColorOf(f.a), clrBefore);
    EXPECT_EQ(f.a->GetParent(), f.movie.pScene);

    // Nothing picked: no command runs.
    pPicker->SetSelection(nullptr, false);
    EXPECT_FALSE(f.Page()->RunPickerCommand(ID_PICKER_DELETE_FILL));
}
