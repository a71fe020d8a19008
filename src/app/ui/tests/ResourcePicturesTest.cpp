// The pictures flat controls and panels ask for by id: every id the program asks for has a picture of its
// own, the alignment pictures show their alignment, the program installs them at start, and an unknown id
// leaves a control blank.
#include "app/ui/ResourcePictures.h"

#include <algorithm>
#include <set>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "app/BrivoDoc.h"
#include "app/prefs/ui/PasswordManagerPage.h"
#include "document/CommandIds.h"
#include "document/DocObj.h"
#include "effects_ui/ui/LetterPages.h"
#include "effects_ui/ui/WaveTypewriterPages.h"
#include "model/BrivoObj.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/base/ui/SymbolPage.h"
#include "panels/dialogs/ui/BreakShapeDlg.h"
#include "panels/dialogs/ui/MoviePropertiesDialog.h"
#include "panels/dialogs/ui/ObjAttributeDlg.h"
#include "panels/library/ui/ContentPage.h"
#include "panels/library/ui/ContentTree.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/timeline/ui/TimelinePage.h"
#include "panels/trees/ui/OutlinePage.h"
#include "panels/trees/ui/SceneTree.h"
#include "shapes/autoshapes/AutoShaper.h"
#include "stage/ui/BrivoView.h"
#include "text/ui/FontTypeChooser.h"
#include "text/ui/TextFlowChooser.h"
#include "ui/framework/controls/DropdownPickers.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/ReportWindow.h"

namespace
{

// The ids the program's controls ask for.
std::vector<int> AskedForIds()
{
    std::vector<int> a;
    // The alignment picker, horizontal and vertical, through the button itself.
    for (const bool bVertical : {false, true})
    {
        CJustifyButton button;
        button.SetVertical(bVertical);
        for (int n = 0; n < 6; ++n)
        {
            button.SetSelection(n);
            a.push_back(button.GetIconId());
        }
    }
    // The library fill button's three states.
    LibFillButton fill;
    for (int n = 0; n < 3; ++n)
    {
        fill.SetState(n);
        a.push_back(fill.GetIconId());
    }
    // The text page's font type and text flow buttons in each of their values.
    CFontTypeButton fontType;
    for (const SIconChoice& c : CFontTypeDlg::AllTypes())
    {
        fontType.SetSelection(c.nValue);
        a.push_back(fontType.GetIconId());
    }
    CTextFlowButton flow;
    for (const SIconChoice& c : CTextFlowDlg::AllFlows())
    {
        flow.SetSelection(c.nValue);
        a.push_back(flow.GetIconId());
    }
    // The auto-shape chooser's kinds (the object panel shows an auto shape with the same picture).
    for (int nKind = 1; nKind <= 10; ++nKind)
    {
        a.push_back(GetAutoShapeIconId(nKind));
    }
    // The timeline's Add, Delete and Width buttons in their states.
    for (const int n : {589, 590, 591, 549, 550, 551, 653, 569})
    {
        a.push_back(n);
    }
    // The kinds of the trees' images (folders closed and open, entries, shape, video, sound, scene, movie
    // clip, group, button, script, external movie, gradient, image, font, colour, static text) and the object
    // panel's further kinds (background scene, button state, field, dynamic and input texts).
    for (const int n : {562, 564, 563, 651, 696, 516, 649, 659, 584, 530, 650,
                        572, 583, 585, 577, 654, 662, 528, 531, 773, 774, 775})
    {
        a.push_back(n);
    }
    // The known passwords' list buttons: add, delete, up, down, import and export.
    {
        CPasswordManagerPage page;
        for (const int nId : {CPasswordManagerPage::IDC_ADD, CPasswordManagerPage::IDC_DELETE,
                              CPasswordManagerPage::IDC_UP, CPasswordManagerPage::IDC_DOWN,
                              CPasswordManagerPage::IDC_IMPORT, CPasswordManagerPage::IDC_EXPORT})
        {
            a.push_back(static_cast<CFlatButton*>(page.GetButton(nId))->GetIconId());
        }
    }
    // The padlocks of the protections (locked, open) with their key button, and the stage's aspect lock.
    for (const int n : {int(CObjAttributeDlg::IDI_LOCKED), int(CObjAttributeDlg::IDI_UNLOCKED),
                        int(CObjAttributeDlg::IDI_KEY), int(MoviePropertiesDialog::IDI_LOCK)})
    {
        a.push_back(n);
    }
    // The cascade orders of Break into Pieces.
    for (const int n : CBreakShapeDlg::GetOrderIconIds())
    {
        a.push_back(n);
    }
    // The letters' cascade and the wave: their order buttons, interleaved and forward-and-back.
    {
        CEffectCascadeDlg cascade;
        CEffectWaveDlg wave;
        for (const QWidget* pPage : {static_cast<QWidget*>(&cascade), static_cast<QWidget*>(&wave)})
        {
            for (const CFlatButton* pButton : pPage->findChildren<CFlatButton*>())
            {
                if (pButton->GetIconId() != 0)
                {
                    a.push_back(pButton->GetIconId());
                }
            }
        }
    }
    // The view's tab-row buttons: close (movie, symbol editor, movie clip, hidden movie) and change report.
    for (const int n : CBrivoView::GetButtonImageIds())
    {
        a.push_back(n);
    }
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

QImage PictureAt(int nId, int nPixels)
{
    return GetResourcePicture(nId).pixmap(nPixels, nPixels).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixels with at least half their cover that are clearly darker or more coloured than the light panel.
int InkPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
    {
        for (int x = 0; x < img.width(); ++x)
        {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() >= 128 && (c.lightness() < 200 || c.saturation() > 80))
            {
                ++n;
            }
        }
    }
    return n;
}

// Pixels that differ between two pictures of one size.
int DifferentPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            n += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return n;
}

struct SExtent
{
    int nFirst = -1, nLast = -1;
};

// Where each line of a paragraph picture starts and ends: per row (bVertical false) or per column, the
// runs of ink found across the picture, one extent per line.
std::vector<SExtent> LineExtents(const QImage& img, bool bVertical)
{
    const int n = img.width();
    std::vector<SExtent> aLines;
    bool bInLine = false;
    for (int i = 0; i < n; ++i)
    {
        SExtent e;
        for (int j = 0; j < n; ++j)
        {
            const QColor c = bVertical ? img.pixelColor(n - 1 - i, j) : img.pixelColor(j, i);
            if (c.alpha() >= 128 && c.lightness() < 128)
            {
                e.nFirst = e.nFirst < 0 ? j : e.nFirst;
                e.nLast = j;
            }
        }
        if (e.nFirst >= 0 && !bInLine)
        {
            aLines.push_back(e);
        }
        bInLine = e.nFirst >= 0;
    }
    return aLines;
}

class ResourcePicturesInFrame : public BrivoAppTest
{
protected:
    // The active movie's scene gets a shape with a Move effect, a movie clip and a button; none of them stays
    // selected.
    CSceneObj* FillSmallMovie()
    {
        CDocObj* pDoc = Active()->GetDocObj();
        auto* pScene = DynamicDowncast<CSceneObj>(pDoc->GetFirstSelectedChild());
        CDocUpdateScope scope(pDoc);
        auto add = [pScene](const char* szName, int n)
        {
            CSymbolObj* p =
                pScene->AddRectangleShape(n * 1400 + 400, 600, n * 1400 + 1600, 1800, false, false);
            p->SetNameRaw(QString::fromUtf8(szName));
            return p;
        };
        pScene->SelectOnlyChild(add("Clip", 1));
        pScene->GroupSelectionAsSprite()->SetNameRaw(QStringLiteral("Clip"));
        pScene->SelectOnlyChild(add("Press", 2));
        pScene->GroupSelectionAsButton()->SetNameRaw(QStringLiteral("Press"));
        CSymbolObj* pBox = add("Box", 0);
        CEffectObj* e = CreateEffectForCommand(35045, &pBox->GetEffectList());
        e->SetFrameCount(10);
        pBox->AddEffect(e);
        pScene->DeselectAll(false);
        pScene->OnChildrenChanged();
        return pScene;
    }
    template <class T>
    T* ShownPanel(int nCommand)
    {
        Frame()->ShowPanel(nCommand);
        QCoreApplication::processEvents();
        return dynamic_cast<T*>(Frame()->GetPanel(nCommand));
    }
};
} // namespace

TEST(ResourcePictures, EveryIdAskedForHasAPictureOfItsOwn)
{
    const std::vector<int> aIds = AskedForIds();
    std::vector<QImage> aPictures;
    for (const int nId : aIds)
    {
        SCOPED_TRACE(nId);
        ASSERT_FALSE(GetResourcePicture(nId).isNull());
        // Drawn at the sizes the flat controls ask for (the content square rounded down to 8 pixels).
        for (const int nPixels : {16, 24, 32})
        {
            const QImage img = PictureAt(nId, nPixels);
            ASSERT_EQ(img.width(), nPixels);
            EXPECT_GE(InkPixels(img), nPixels * nPixels / 16) << "at " << nPixels;
        }
        aPictures.push_back(PictureAt(nId, 16));
    }
    for (size_t i = 0; i < aIds.size(); ++i)
    {
        for (size_t j = i + 1; j < aIds.size(); ++j)
        {
            EXPECT_GE(DifferentPixels(aPictures[i], aPictures[j]), 8)
                << aIds[i] << " and " << aIds[j] << " look alike";
        }
    }
    // And no picture waits for an id nobody asks for.
    EXPECT_EQ(GetResourcePictureIds(), aIds);
}

// The known passwords' list buttons carry a picture beside their caption: laid out at the size they ask
// for, each has its picture and its whole caption, not a caption cut to a few letters or a blank button.
TEST(ResourcePictures, PasswordListButtonsShowTheirPictureAndWholeCaption)
{
    InstallResourcePictures();
    CPasswordManagerPage page;
    page.resize(600, 400);
    page.show();
    QCoreApplication::processEvents();
    for (const int nId :
         {CPasswordManagerPage::IDC_ADD, CPasswordManagerPage::IDC_DELETE, CPasswordManagerPage::IDC_UP,
          CPasswordManagerPage::IDC_DOWN, CPasswordManagerPage::IDC_IMPORT, CPasswordManagerPage::IDC_EXPORT})
    {
        auto* pButton = static_cast<CFlatButton*>(page.GetButton(nId));
        SCOPED_TRACE(pButton->windowTitle().toStdString());
        EXPECT_FALSE(GetResourcePicture(pButton->GetIconId()).isNull());
        // The picture takes a square of the button's height beside the caption, and the flat controls draw
        // it there only when the button is at least twice as wide as it is high.
        const int nCaption = QFontMetrics(pButton->font()).horizontalAdvance(pButton->windowTitle());
        EXPECT_GE(pButton->width(), nCaption + pButton->height());
        EXPECT_GE(pButton->width(), 2 * pButton->height());
    }
    CXFlat::SetIconLoader(nullptr);
}

TEST(ResourcePictures, AlignmentPicturesShowTheirAlignment)
{
    enum EAlign
    {
        LEFT,
        CENTRE,
        RIGHT,
        FULL,
        FULL_ALL,
        FULL_BUT_LAST
    };
    for (const bool bVertical : {false, true})
    {
        for (int nValue = 0; nValue < 6; ++nValue)
        {
            const SJustifyChoice& choice = g_aJustifyChoices[nValue];
            const int nId = bVertical ? choice.nVerticalIcon : choice.nIcon;
            SCOPED_TRACE(testing::Message() << "id " << nId);
            for (const int nPixels : {16, 24})
            {
                const std::vector<SExtent> a = LineExtents(PictureAt(nId, nPixels), bVertical);
                ASSERT_EQ(a.size(), 5u) << "at " << nPixels;
                const int nEdge = nPixels - 1 - nPixels / 16;
                for (size_t i = 0; i < a.size(); ++i)
                {
                    const bool bLast = i + 1 == a.size();
                    const int nMiddle2 = a[i].nFirst + a[i].nLast; // twice the line's middle
                    switch (nValue)
                    {
                    case LEFT:
                        EXPECT_EQ(a[i].nFirst, a[0].nFirst);
                        break;
                    case CENTRE:
                        EXPECT_NEAR(nMiddle2, a[0].nFirst + a[0].nLast, 1);
                        break;
                    case RIGHT:
                        EXPECT_EQ(a[i].nLast, a[0].nLast);
                        break;
                    case FULL:
                    case FULL_ALL:
                        EXPECT_EQ(a[i].nFirst, a[0].nFirst);
                        EXPECT_EQ(a[i].nLast, a[0].nLast);
                        break;
                    case FULL_BUT_LAST:
                        EXPECT_EQ(a[i].nFirst, a[0].nFirst);
                        EXPECT_EQ(a[i].nLast < a[0].nLast, bLast);
                        break;
                    }
                }
                // Lines of different lengths where the alignment shows; the first line reaches both edges.
                EXPECT_LE(a[0].nFirst, nPixels / 16 + 1);
                EXPECT_GE(a[0].nLast, nEdge - 1);
                if (nValue <= RIGHT)
                {
                    EXPECT_NE(a[1].nLast - a[1].nFirst, a[0].nLast - a[0].nFirst);
                }
            }
        }
    }
}

TEST(ResourcePictures, UnknownIdGivesNoPictureAndLeavesTheControlBlank)
{
    for (const int nId : {0, -1, 1, 594, 607, 99999})
    {
        SCOPED_TRACE(nId);
        EXPECT_TRUE(GetResourcePicture(nId).isNull());
    }
    InstallResourcePictures();
    CFlatButton blank(nullptr);
    blank.resize(30, 24);
    CFlatButton unknown(nullptr);
    unknown.resize(30, 24);
    unknown.SetIconId(99999);
    EXPECT_EQ(unknown.grab().toImage(), blank.grab().toImage());
    CXFlat::SetIconLoader(nullptr);
}

TEST(ResourcePictures, AlignmentPickerShowsItsPicturesEnabledAndGreyed)
{
    InstallResourcePictures();
    CFlatButton blank(nullptr);
    blank.resize(30, 24);
    const QImage imgBlank = blank.grab().toImage();
    CJustifyButton button;
    button.resize(30, 24);
    std::vector<QImage> aShown;
    for (int n = 0; n < 6; ++n)
    {
        SCOPED_TRACE(n);
        button.SetSelection(n);
        const QImage img = button.grab().toImage();
        EXPECT_GE(DifferentPixels(img, imgBlank), 40);
        for (const QImage& other : aShown)
        {
            EXPECT_GE(DifferentPixels(img, other), 8);
        }
        aShown.push_back(img);
    }
    // Disabled, the control greys the same picture: still there, but no longer the enabled look.
    button.SetSelection(0);
    button.setEnabled(false);
    const QImage imgDisabled = button.grab().toImage();
    EXPECT_GE(DifferentPixels(imgDisabled, imgBlank), 20);
    EXPECT_GE(DifferentPixels(imgDisabled, aShown[0]), 20);

    // The dropped-down choices: six buttons, each with its own picture.
    CJustifyDlg dlg(false, true, nullptr);
    dlg.setWindowFlags(Qt::Widget);
    dlg.OnInitDialog();
    std::vector<QImage> aChoices;
    for (int n = 0; n < 6; ++n)
    {
        SCOPED_TRACE(n);
        CRadioboxButton* pChoice = dlg.GetChoice(n);
        ASSERT_NE(pChoice, nullptr);
        const QImage img = pChoice->grab().toImage();
        EXPECT_GE(InkPixels(img), 40);
        for (const QImage& other : aChoices)
        {
            EXPECT_GE(DifferentPixels(img, other), 8);
        }
        aChoices.push_back(img);
    }
    CXFlat::SetIconLoader(nullptr);
}

// The view's close button shows the program's own picture in each of its states (normal, hot while
// hovered, pressed while held) for what it closes; the change report button shows while the movie has a
// report, with its pictures, and opens the report.
TEST_F(ResourcePicturesInFrame, TheViewsTabRowButtonsShowTheirOwnPictureInEachState)
{
    CXFlat::SetIconLoader(nullptr);
    ASSERT_TRUE(Start());
    CBrivoView* pView = Frame()->GetView();
    const auto shown = [](QToolButton* pButton, QIcon::Mode mode)
    { return pButton->icon().pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32); };
    const auto check = [&](QToolButton* pButton, const int(&aIds)[3])
    {
        EXPECT_EQ(shown(pButton, QIcon::Normal), PictureAt(aIds[0], 16));
        EXPECT_EQ(shown(pButton, QIcon::Active), PictureAt(aIds[1], 16));
        Q_EMIT pButton->pressed();
        EXPECT_EQ(shown(pButton, QIcon::Normal), PictureAt(aIds[2], 16));
        Q_EMIT pButton->released();
        EXPECT_EQ(shown(pButton, QIcon::Normal), PictureAt(aIds[0], 16));
        // Each state its own picture.
        EXPECT_GE(DifferentPixels(PictureAt(aIds[0], 16), PictureAt(aIds[1], 16)), 8);
        EXPECT_GE(DifferentPixels(PictureAt(aIds[1], 16), PictureAt(aIds[2], 16)), 8);
    };
    struct SCase
    {
        const char* pszName;
        bool bSymbolEditor;
        int aIds[3];
    };
    const SCase aCases[] = {
        {"movie", false, {750, 751, 752}},
        {"symbol editor", true, {742, 743, 748}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        Active()->GetDocObj()->SetDirectEditing(c.bSymbolEditor);
        pView->UpdateCloseButton();
        check(pView->GetCloseButton(), c.aIds);
    }
    Active()->GetDocObj()->SetDirectEditing(false);
    pView->UpdateCloseButton();

    QToolButton* pReport = pView->GetChangeReportButton();
    pView->CheckStartPage();
    EXPECT_TRUE(pReport->isHidden());
    ClearRenameLog();
    AddToRenameLog(QStringLiteral("1 bad"), QStringLiteral("_1_bad"));
    Active()->GetDocObj()->BuildChangeReport();
    pView->CheckStartPage();
    EXPECT_FALSE(pReport->isHidden());
    EXPECT_TRUE(
        pReport->toolTip().startsWith(u"This movie has been modified so that it functions correctly."));
    check(pReport, {760, 761, 762});
    // The click shows the change report in the report window.
    pReport->click();
    for (int i = 0; i < 10 && !FindReportWindow(); ++i)
    {
        QCoreApplication::processEvents();
    }
    CDetailsDlg* pWindow = FindReportWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(pWindow->GetText().contains(u"Renamed '1 bad' to '_1_bad'"))
        << pWindow->GetText().toStdString();
    CloseReportWindow();
}

TEST_F(ResourcePicturesInFrame, ObjectPanelShowsTheKindPictureOfTheSelection)
{
    // No test installs the pictures here: the program does so itself.
    CXFlat::SetIconLoader(nullptr);
    ASSERT_TRUE(Start());
    EXPECT_FALSE(CXFlat::LoadIconById(600).isNull());
    Frame()->ShowPanel(ID_VIEW_PROPERTIES_PANEL);
    QCoreApplication::processEvents();
    auto* pPanel = dynamic_cast<CObjectPage*>(Frame()->GetPanel(ID_VIEW_PROPERTIES_PANEL));
    ASSERT_NE(pPanel, nullptr);
    pPanel->UpdateFromSelection();
    CSubDlg* pPage = pPanel->GetCurrentPage();
    ASSERT_NE(pPage, nullptr);
    // A new movie has its scene selected: the page shows the scene's picture.
    auto* pIcon = qobject_cast<QLabel*>(FindControl(pPage, IDC_SYMBOL_ICON));
    ASSERT_NE(pIcon, nullptr);
    ASSERT_TRUE(pIcon->isVisible());
    const QImage img = pIcon->grab().toImage();
    EXPECT_GE(InkPixels(img), 60);
    EXPECT_EQ(DifferentPixels(pIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                              PictureAt(CSceneObj().GetStateIconIndex(), 16)),
              0);
}

// The main window for a screenshot (`scripts/screenshot-gallery.sh pictures`): the Object panel shows the
// scene's picture beside its name. Runs until the script ends it.
TEST_F(ResourcePicturesInFrame, DISABLED_ObjectPanelPictureGallery)
{
    ASSERT_TRUE(Start());
    Frame()->setGeometry(10, 30, 1200, 740);
    Frame()->show();
    Frame()->ShowPanel(ID_VIEW_PROPERTIES_PANEL);
    QCoreApplication::processEvents();
    if (auto* pPanel = dynamic_cast<CObjectPage*>(Frame()->GetPanel(ID_VIEW_PROPERTIES_PANEL)))
    {
        pPanel->UpdateFromSelection();
    }
    bztest::AnnounceGalleryWhenDrawn();
    QApplication::exec();
}

TEST_F(ResourcePicturesInFrame, SmallTimelineButtonsAndOutlineRowsShowTheirPictures)
{
    CXFlat::SetIconLoader(nullptr);
    ASSERT_TRUE(Start());
    CSceneObj* pScene = FillSmallMovie();
    auto* pTimeline = ShownPanel<CTimelinePage>(ID_VIEW_TIMELINE_PANEL);
    ASSERT_NE(pTimeline, nullptr);
    if (!pTimeline->HasSmallButtons())
    {
        pTimeline->OnToggleSmallButtons();
    }
    pTimeline->UpdateFromSelection();
    for (const int nId : {int(CTimelinePage::IDC_ADD), int(CTimelinePage::IDC_WIDTH)})
    {
        auto* pButton = static_cast<CFlatButton*>(pTimeline->GetButton(nId));
        ASSERT_TRUE(pButton->isVisible());
        EXPECT_TRUE(pButton->GetWindowText().isEmpty());
        EXPECT_GE(InkPixels(pButton->grab().toImage()), 30) << nId;
    }

    auto* pOutline = ShownPanel<COutlinePage>(ID_VIEW_OUTLINE_PANEL);
    ASSERT_NE(pOutline, nullptr);
    CSceneTree* pTree = pOutline->GetTree();
    pTree->Refresh();
    int nRows = 0;
    for (POSITION pos = pScene->GetChildren().GetHeadPosition(); pos; ++nRows)
    {
        CBrivoObj* p = pScene->GetChildren().GetNext(pos);
        SCOPED_TRACE(p->GetName().toStdString());
        QTreeWidgetItem* item = pTree->FindNodeItem(p);
        ASSERT_NE(item, nullptr);
        const QImage shown = item->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(DifferentPixels(shown, PictureAt(p->GetStateIconIndex(), 16)), 0);
    }
    EXPECT_EQ(nRows, 3);
}

// The main window on a small movie for a screenshot (`scripts/screenshot-gallery.sh trees`): the timeline's
// small buttons, and the Outline and Content trees with a picture on every row. Runs until the script ends
// it.
TEST_F(ResourcePicturesInFrame, DISABLED_TimelineAndTreePicturesGallery)
{
    ASSERT_TRUE(Start());
    Frame()->setGeometry(10, 30, 1200, 740);
    Frame()->show();
    FillSmallMovie();
    if (auto* pTimeline = ShownPanel<CTimelinePage>(ID_VIEW_TIMELINE_PANEL))
    {
        if (!pTimeline->HasSmallButtons())
        {
            pTimeline->OnToggleSmallButtons();
        }
    }
    if (auto* pOutline = ShownPanel<COutlinePage>(ID_VIEW_OUTLINE_PANEL))
    {
        pOutline->GetTree()->Refresh();
        pOutline->GetTree()->expandAll();
    }
    if (auto* pContent = ShownPanel<CContentPage>(ID_VIEW_CONTENT_PANEL))
    {
        pContent->GetTree()->SetLibraryView(false);
        pContent->GetTree()->expandAll();
    }
    bztest::AnnounceGalleryWhenDrawn();
    QApplication::exec();
}
