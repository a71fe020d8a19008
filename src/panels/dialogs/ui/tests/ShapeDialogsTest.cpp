// The Break into Pieces, Custom Stroke Style, Adjust Smoothing, Effect Type and Convert to Motion Path
// dialogs.
#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "foundation/MessageService.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/dialogs/ui/BreakShapeDlg.h"
#include "panels/dialogs/ui/CustomLineDlg.h"
#include "panels/dialogs/ui/EffectPromptDlgs.h"
#include "stage/ui/SmoothDlg.h"
#include "ui/framework/colour/LineStyle.h"
#include "ui/framework/controls/XFlat.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;

namespace
{
constexpr int IDC_KIND = 1203;
constexpr int IDC_COUNT = 1289;
constexpr int IDC_INFLATE = 1174;
constexpr int IDC_INFLATE_BY = 2690;
constexpr int IDC_ORDER_SEED = 2092;
constexpr int IDC_RANDOM_ORDER = 2203;
constexpr int IDC_FIRST_ORDER = 1972;

// Keeps every message the dialogs show.
class CMessageLog : public IMessageService
{
public:
    CMessageLog() { m_pOld = SetMessageService(this); }
    ~CMessageLog() override { SetMessageService(m_pOld); }
    int ShowMessage(const QString& strText, unsigned nType, unsigned) override
    {
        m_aTexts << strText;
        return DefaultMessageAnswer(nType);
    }
    QStringList m_aTexts;
    IMessageService* m_pOld = nullptr;
};

template <class T>
T* Control(QWidget* pDlg, int nId)
{
    return qobject_cast<T*>(FindControl(pDlg, nId));
}

void TypeInto(QLineEdit* pEdit, const QString& str)
{
    pEdit->selectAll();
    QTest::keyClicks(pEdit, str);
}

void ChooseKind(CBreakShapeDlg& dlg, int nKind)
{
    auto* pKind = Control<QComboBox>(&dlg, IDC_KIND);
    pKind->setCurrentIndex(nKind);
    Q_EMIT pKind->activated(nKind);
}

QString CountLabel(CBreakShapeDlg& dlg)
{
    auto* pCount = Control<QLineEdit>(&dlg, IDC_COUNT);
    for (QLabel* p : dlg.findChildren<QLabel*>())
    {
        if (p->geometry().top() <= pCount->geometry().center().y() &&
            p->geometry().bottom() >= pCount->geometry().center().y() && p->isVisible())
        {
            return p->text();
        }
    }
    return QString();
}
} // namespace

// Fewer than four random polygons are refused with the message; the dialog stays open.
TEST(CBreakShapeDlg, RandomPolygonsNeedAtLeastFour)
{
    CMessageLog log;
    SPieceSettings s;
    CBreakShapeDlg dlg(s);
    dlg.show();
    ChooseKind(dlg, 3);
    TypeInto(Control<QLineEdit>(&dlg, IDC_COUNT), QStringLiteral("3"));
    dlg.accept();
    ASSERT_EQ(log.m_aTexts.size(), 1);
    EXPECT_EQ(log.m_aTexts[0], QStringLiteral("The 'Number' setting must not be less than 4."));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    TypeInto(Control<QLineEdit>(&dlg, IDC_COUNT), QStringLiteral("6"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetSettings().nKind, 3);
    EXPECT_EQ(dlg.GetSettings().nColumns, 6);
}

// The number field's label follows the kind; loading random polygons with too few raises them to four.
TEST(CBreakShapeDlg, LabelsFollowTheKind)
{
    SPieceSettings s;
    s.nKind = 3;
    s.nColumns = 2;
    CBreakShapeDlg dlg(s);
    dlg.resize(400, 400);
    dlg.show();
    EXPECT_EQ(Control<QLineEdit>(&dlg, IDC_COUNT)->text(), QStringLiteral("4"));
    const struct
    {
        int nKind;
        const char* pszLabel;
    } aCases[] = {{0, "Columns:"}, {1, "Columns:"}, {2, "Minimum number:"}, {3, "Number:"}};
    for (const auto& c : aCases)
    {
        ChooseKind(dlg, c.nKind);
        EXPECT_EQ(CountLabel(dlg), QLatin1String(c.pszLabel)) << c.nKind;
    }
}

// Only the random order shows its seed; the inflation is shown in pixels and kept in twips.
TEST(CBreakShapeDlg, RandomOrderSeedAndInflation)
{
    SPieceSettings s;
    CBreakShapeDlg dlg(s);
    dlg.show();
    auto* pSeed = Control<QLineEdit>(&dlg, IDC_ORDER_SEED);
    EXPECT_FALSE(pSeed->isVisible());
    Control<QAbstractButton>(&dlg, IDC_RANDOM_ORDER)->click();
    EXPECT_TRUE(pSeed->isVisible());
    Control<QAbstractButton>(&dlg, IDC_FIRST_ORDER)->click();
    EXPECT_FALSE(pSeed->isVisible());

    auto* pInflateBy = Control<QLineEdit>(&dlg, IDC_INFLATE_BY);
    EXPECT_EQ(pInflateBy->text(), QStringLiteral("0.5"));
    EXPECT_FALSE(pInflateBy->isEnabled());
    Control<QAbstractButton>(&dlg, IDC_INFLATE)->click();
    EXPECT_TRUE(pInflateBy->isEnabled());
    TypeInto(pInflateBy, QStringLiteral("0.75"));
    dlg.accept();
    EXPECT_TRUE(dlg.GetSettings().bInflate);
    EXPECT_EQ(dlg.GetSettings().nInflateTwips, 15);
    EXPECT_EQ(dlg.GetSettings().nOrder, 0);
}

// Each cascade order's button shows its own picture beside its tooltip.
TEST(CBreakShapeDlg, EachCascadeOrderShowsItsPicture)
{
    std::vector<int> aAsked;
    CXFlat::SetIconLoader(
        [&aAsked](int nId)
        {
            aAsked.push_back(nId);
            QPixmap pix(16, 16);
            pix.fill(Qt::blue);
            return QIcon(pix);
        });
    SPieceSettings s;
    CBreakShapeDlg dlg(s);
    CXFlat::SetIconLoader(nullptr);
    const std::vector<int> aOrderIds = {1972, 2598, 2202, 2599, 2665, 1973, 2688, 2226, 2398,
                                        2583, 2549, 2584, 2585, 2399, 2589, 2550, 2203};
    const std::array<int, CBreakShapeDlg::kOrderCount> aIcons = CBreakShapeDlg::GetOrderIconIds();
    for (size_t i = 0; i < aOrderIds.size(); ++i)
    {
        SCOPED_TRACE(aOrderIds[i]);
        auto* pButton = Control<QAbstractButton>(&dlg, aOrderIds[i]);
        ASSERT_NE(pButton, nullptr);
        EXPECT_FALSE(pButton->icon().isNull());
        EXPECT_FALSE(pButton->toolTip().isEmpty());
        EXPECT_NE(std::find(aAsked.begin(), aAsked.end(), aIcons[i]), aAsked.end());
    }
}

// A frame that answers Break into Pieces by running the dialog and choosing the mesh.
class CBreakingFrame : public CReloadingFrame
{
public:
    bool ChoosePieceSettings(SPieceSettings& settings) override
    {
        CBreakShapeDlg dlg(settings);
        QTimer::singleShot(0, &dlg,
                           [&dlg]
                           {
                               ChooseKind(dlg, 1);
                               TypeInto(Control<QLineEdit>(&dlg, IDC_COUNT), QStringLiteral("2"));
                               Control<QAbstractButton>(&dlg, IDC_OK)->click();
                           });
        if (dlg.exec() != QDialog::Accepted)
        {
            return false;
        }
        settings = dlg.GetSettings();
        return true;
    }
};

// The command with the dialog's values: one undo step, and Undo gives the saved movie back.
TEST(CBreakShapeDlg, BreakingIsOneUndoStep)
{
    SPanelMovie movie;
    CBreakingFrame frame;
    IDocumentFrame* pOld = SetDocumentFrame(&frame);
    CSymbolObj* a = movie.AddRectangle(QStringLiteral("a"), 0, 0, 2000, 2000);
    movie.Select({a});
    const std::vector<uint8_t> before = movie.SavedBytes();
    const int nSteps = movie.UndoCount();
    EXPECT_TRUE(movie.app.RunMenuCommand(33121));
    SetDocumentFrame(pOld);
    EXPECT_EQ(movie.UndoCount(), nSteps + 1);
    EXPECT_TRUE(movie.UndoText().startsWith(QStringLiteral("Split each into pieces within ")));
    EXPECT_EQ(SPieceSettings::Load().nKind, 1);
    EXPECT_NE(movie.SavedBytes(), before);
    movie.app.Undo();
    EXPECT_EQ(movie.SavedBytes(), before);
}

// The pattern text and the run lengths convert both ways; a zero run still gives one character.
TEST(CCustomLineDlg, DashArrayAndPattern)
{
    const struct
    {
        std::vector<uint32_t> aDashes;
        const char* pszPattern;
    } aCases[] = {
        {{3, 1, 1, 1}, "--- - "}, {{0, 2}, "-  "}, {{5}, "- "}, {{}, "- "}, {{2, 0, 1, 3}, "-- -   "}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(CCustomLineDlg::PatternOf(c.aDashes), QLatin1String(c.pszPattern));
    }
    EXPECT_EQ(CCustomLineDlg::DashesOf(QStringLiteral("--- - ")), (std::vector<uint32_t>{3, 1, 1, 1}));
    // A pattern that begins with a gap starts with an empty dash run.
    EXPECT_EQ(CCustomLineDlg::DashesOf(QStringLiteral(" -")), (std::vector<uint32_t>{0, 1, 1}));

    CCustomLineDlg dlg;
    dlg.SetDashArray({3, 1, 1, 1});
    std::vector<uint32_t> a;
    dlg.GetDashArray(a);
    EXPECT_EQ(a, (std::vector<uint32_t>{3, 1, 1, 1}));
    EXPECT_EQ(dlg.GetPreview()->GetPattern(), QStringLiteral("--- - "));
}

// Typing keeps the pattern starting with a dash and ending with a gap; the preview follows.
TEST(CCustomLineDlg, TypingKeepsThePatternWellFormed)
{
    CCustomLineDlg dlg;
    dlg.show();
    QLineEdit* pEdit = dlg.GetPatternEdit();
    pEdit->selectAll();
    QTest::keyClick(pEdit, Qt::Key_Delete);
    EXPECT_EQ(pEdit->text(), QStringLiteral("- "));

    const struct
    {
        const char* pszTyped;
        const char* pszResult;
        int nCaret;
    } aCases[] = {{"  --", "-- ", 2}, {"-- -", "-- - ", 4}, {"   ", "- ", 1}};
    for (const auto& c : aCases)
    {
        pEdit->setText(QLatin1String(c.pszTyped));
        EXPECT_EQ(pEdit->text(), QLatin1String(c.pszResult)) << c.pszTyped;
        EXPECT_EQ(pEdit->cursorPosition(), c.nCaret) << c.pszTyped;
        EXPECT_EQ(dlg.GetPreview()->GetPattern(), QLatin1String(c.pszResult));
    }
}

// Runs are cut at corner points and joined by straight segments; runs of one or two points get no
// fitted points; the preview is shown on Apply and taken away when the dialog closes.
TEST(CSmoothDlg, SmoothsRunsAndPreviews)
{
    std::vector<CDoublePoint> aStroke;
    for (int i = 0; i <= 20; ++i)
    {
        aStroke.emplace_back(i * 100.0, (i % 4) * 37.0);
    }
    std::vector<uint8_t> aCorners(aStroke.size(), 0);
    aCorners[10] = 1;
    aCorners[11] = 1; // a run of one point between two corners
    int nPreviews = 0;
    size_t nShown = 0;
    CSmoothDlg dlg(5, aStroke, aCorners,
                   [&](const std::vector<CDoublePoint>& a, const std::vector<uint8_t>&)
                   {
                       ++nPreviews;
                       nShown = a.size();
                   });
    dlg.show();
    EXPECT_EQ(nPreviews, 1);
    const auto& out = dlg.GetOutPoints();
    const auto& flags = dlg.GetOutFlags();
    ASSERT_EQ(out.size(), flags.size());
    EXPECT_EQ(nShown, out.size());
    // Every input corner appears on the curve, and the one before it ends a run: a straight joint.
    auto indexOf = [&](const CDoublePoint& p)
    {
        for (size_t i = 0; i < out.size(); ++i)
        {
            if (out[i] == p)
            {
                return int(i);
            }
        }
        return -1;
    };
    const int nEndOfFirst = indexOf(aStroke[9]);
    const int nCorner = indexOf(aStroke[10]);
    const int nNext = indexOf(aStroke[11]);
    ASSERT_GE(nEndOfFirst, 0);
    EXPECT_EQ(nCorner, nEndOfFirst + 1);
    EXPECT_EQ(nNext, nCorner + 1); // the one-point run [10] gets nothing fitted
    EXPECT_TRUE(flags[size_t(nEndOfFirst)] && flags[size_t(nCorner)] && flags[size_t(nNext)]);
    EXPECT_GT(std::count(flags.begin(), flags.end(), uint8_t(0)), 0); // curves were fitted

    TypeInto(dlg.GetAmountEdit(), QStringLiteral("80"));
    dlg.Apply();
    EXPECT_EQ(nPreviews, 2);
    dlg.accept();
    EXPECT_EQ(dlg.GetAmount(), 80);
    EXPECT_EQ(nShown, 0u);
}

// The list offers the old effect types; the one chosen is the type name read back.
TEST(CPromptForEffectTypeDlg, ChoosingATypeGivesItsName)
{
    CPromptForEffectTypeDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.GetList()->count(), 18);
    EXPECT_EQ(dlg.GetList()->currentIndex(), -1);
    dlg.GetList()->setCurrentIndex(dlg.GetList()->findText(QStringLiteral("Move")));
    dlg.accept();
    EXPECT_EQ(dlg.GetTypeName(), QStringLiteral("Move"));
}

// Removing the path shape starts checked; the override angle follows the orient box and the
// acceleration the two easing boxes, at once on a click.
TEST(CAddMotionPathDlg, DependentControlsFollowTheirBoxes)
{
    CAddMotionPathDlg::SOptions options;
    options.dVelocity = 12.5;
    CAddMotionPathDlg dlg(options);
    dlg.show();
    EXPECT_TRUE(Control<QAbstractButton>(&dlg, 3315)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1753)->text(), QStringLiteral("12.5"));
    QWidget* pOverride = FindControl(&dlg, 2094);
    QWidget* pAcceleration = FindControl(&dlg, 2126);
    EXPECT_FALSE(pOverride->isEnabled());
    EXPECT_FALSE(pAcceleration->isEnabled());
    Control<QAbstractButton>(&dlg, 2095)->click();
    EXPECT_TRUE(pOverride->isEnabled());
    Control<QAbstractButton>(&dlg, 2125)->click();
    Control<QAbstractButton>(&dlg, 2124)->click();
    EXPECT_TRUE(pAcceleration->isEnabled());
    Control<QAbstractButton>(&dlg, 2125)->click();
    EXPECT_TRUE(pAcceleration->isEnabled());
    Control<QAbstractButton>(&dlg, 2124)->click();
    EXPECT_FALSE(pAcceleration->isEnabled());
    Control<QAbstractButton>(&dlg, 2095)->click();
    EXPECT_FALSE(pOverride->isEnabled());
    TypeInto(Control<QLineEdit>(&dlg, 1753), QStringLiteral("7"));
    dlg.accept();
    EXPECT_DOUBLE_EQ(dlg.GetOptions().dVelocity, 7);
    EXPECT_TRUE(dlg.GetOptions().bRemovePathShape);
    EXPECT_FALSE(dlg.GetOptions().bOrientToPath);
}
