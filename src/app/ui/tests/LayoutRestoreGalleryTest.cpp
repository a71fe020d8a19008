// The main window's panels after a restart, for a screenshot (`scripts/screenshot-gallery.sh restored`):
// a frame arranges its panels (the Debug panel tabbed into the Outline's group, the Properties group
// floating beside the window) and saves its layout; a new frame made afterwards loads it and shows the
// same arrangement. Runs until the script ends it.
#include <cstdio>
#include <memory>

#include <QApplication>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "GalleryReady.h"
#include "ui/framework/docking/MultiMiniFrame.h"

namespace
{
enum : int
{
    kOutline = 33375,
    kProperties = 33374,
    kDebug = 33369,
};

class LayoutRestoreGallery : public BrivoAppTest
{
protected:
    std::unique_ptr<CBrivoFrame> MakeFrame()
    {
        auto pFrame = std::make_unique<CBrivoFrame>(m_pApp.get());
        pFrame->setGeometry(10, 30, 920, 740);
        pFrame->show();
        bztest::SettleEvents();
        return pFrame;
    }
};
} // namespace

TEST_F(LayoutRestoreGallery, DISABLED_PanelsComeBackAfterARestart)
{
    {
        auto pFrame = MakeFrame();
        pFrame->ShowPanel(kDebug);
        pFrame->DockAsTab(pFrame->GetPanel(kOutline), pFrame->GetPanel(kDebug));
        XMultiMiniFrame* pMini = pFrame->FloatGroup(pFrame->GetPanel(kProperties));
        ASSERT_NE(pMini, nullptr);
        pMini->setGeometry(940, 200, 330, 380); // beside the frame: Xvfb shows no window over another
        bztest::SettleEvents();
        pFrame->SaveWorkspace();
    }
    bztest::SettleEvents();
    auto pFrame = MakeFrame();
    ASSERT_TRUE(pFrame->LoadWorkspace());
    bztest::SettleEvents();
    ASSERT_EQ(pFrame->GetMiniFrames().size(), 1);
    std::printf("restored: %d floating group(s)\n", int(pFrame->GetMiniFrames().size()));
    bztest::AnnounceGalleryWhenDrawn();
    QApplication::exec();
}
