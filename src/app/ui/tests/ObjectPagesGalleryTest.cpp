// The main window for screenshots of the Object panel's pages (`scripts/screenshot-gallery.sh textpage`,
// `videopage` and `externalpage`): a selected text with the font list open and its preview beside the
// highlighted face, a selected video, and a selected external media object. Each runs until the script
// ends it.
#include <QAbstractItemView>
#include <QApplication>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "MediaFixtures.h"
#include "document/CommandIds.h"
#include "media/ExternalObj.h"
#include "media/VideoObj.h"
#include "model/DocUpdateScope.h"
#include "model/timeline/SceneObj.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/object/ui/TextPage.h"
#include "text/TextObj.h"
#include "text/ui/FontCombo.h"

using namespace bztest_app;

namespace
{

class ObjectPagesGallery : public BrivoAppTest
{
protected:
    CSceneObj* Scene() { return DynamicDowncast<CSceneObj>(Active()->GetDocObj()->GetFirstSelectedChild()); }
    // Starts the program with its window at the screenshot's size and the object selected on the stage.
    CObjectPage* ShowSelected(const std::function<CBrivoObj*(CSceneObj*)>& fnAdd)
    {
        EXPECT_TRUE(Start());
        Frame()->setGeometry(10, 30, 1200, 740);
        Frame()->show();
        CDocObj* pDoc = Active()->GetDocObj();
        {
            CDocUpdateScope scope(pDoc);
            CSceneObj* pScene = Scene();
            pScene->SelectOnlyChild(fnAdd(pScene));
        }
        Frame()->ShowPanel(ID_VIEW_PROPERTIES_PANEL);
        QCoreApplication::processEvents();
        auto* pPanel = dynamic_cast<CObjectPage*>(Frame()->GetPanel(ID_VIEW_PROPERTIES_PANEL));
        if (pPanel)
        {
            pPanel->UpdateFromSelection();
        }
        return pPanel;
    }
};
} // namespace

TEST_F(ObjectPagesGallery, DISABLED_TextPageWithTheFontListGallery)
{
    CObjectPage* pPanel = ShowSelected(
        [](CSceneObj* pScene)
        {
            auto* p = new CTextObj(QStringLiteral("Brivo Zanth text"), pScene);
            pScene->AddChildTail(p);
            p->SetNameRaw(QStringLiteral("Title"));
            p->SetFontSizeInRange(0, 16, 28);
            p->SetInput();
            CMatrix3 m;
            m.SetTranslation(CDoublePoint(4000, 3000));
            p->SetLocalMatrix(m);
            return p;
        });
    auto* pPage = pPanel ? dynamic_cast<CTextPage*>(pPanel->GetCurrentPage()) : nullptr;
    ASSERT_NE(pPage, nullptr);
    CFontCombo* pCombo = pPage->GetControls().pFont;
    // Two faces picked earlier stand at the top of the list.
    pCombo->PickEntry(pCombo->findText(QStringLiteral("DejaVu Serif")));
    pCombo->PickEntry(pCombo->findText(QStringLiteral("Liberation Mono")));
    pCombo->SelectFontName(QStringLiteral("Arial"));
    QTimer::singleShot(300,
                       [pCombo]
                       {
                           pCombo->showPopup();
                           const int nRow = pCombo->findText(QStringLiteral("Courier New"));
                           // The recent faces at the top of the list in view.
                           pCombo->view()->scrollToTop();
                           pCombo->view()->setCurrentIndex(pCombo->model()->index(nRow, 0));
                           pCombo->UpdatePreview();
                       });
    bztest::AnnounceGalleryWhenDrawn();
    QApplication::exec();
}

TEST_F(ObjectPagesGallery, DISABLED_VideoPageGallery)
{
    ShowSelected([](CSceneObj* pScene) { return bztest::AddBarVideo(pScene, QStringLiteral("Intro")); });
    bztest::AnnounceGalleryWhenDrawn();
    QApplication::exec();
}

TEST_F(ObjectPagesGallery, DISABLED_ExternalPageGallery)
{
    ShowSelected(
        [](CSceneObj* pScene)
        {
            auto* p = new CExternalObj;
            pScene->AddChildTail(p);
            p->SetNameRaw(QStringLiteral("Trailer"));
            p->SetUrl(QStringLiteral("movies/trailer.flv"));
            p->SetSize(320, 240);
            CMatrix3 m;
            m.SetTranslation(CDoublePoint(4000, 3000));
            p->SetLocalMatrix(m);
            return p;
        });
    bztest::AnnounceGalleryWhenDrawn();
    QApplication::exec();
}
