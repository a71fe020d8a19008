// The Outline and Content panels side by side on the sample movie examples/hello.bzm. With
// BZ_SCREENSHOT_DIR set, the picture is also written there as panels.png.
#include <QHBoxLayout>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "panels/library/ui/ContentPage.h"
#include "panels/library/ui/ContentTree.h"
#include "panels/trees/ui/OutlinePage.h"
#include "panels/trees/ui/SceneTree.h"
#include "ui/framework/app/ShellUtils.h"

TEST(PanelsPicture, OutlineAndContentShowTheSampleMovie)
{
    CBrivoDoc doc;
    ASSERT_TRUE(doc.OpenDocument(QStringLiteral(BZ_SOURCE_DIR "/examples/hello.bzm")));
    CXGetDocument::SetActiveDocumentSource([&doc] { return &doc; });
    {
        QWidget window;
        auto* pLayout = new QHBoxLayout(&window);
        auto* pOutline = new COutlinePage(&window);
        auto* pContent = new CContentPage(&window);
        pOutline->InitPanel();
        pContent->InitPanel();
        pLayout->addWidget(pOutline);
        pLayout->addWidget(pContent);
        window.resize(640, 420);
        window.show();
        pOutline->UpdateFromSelection();
        pContent->SetViewChoice(0);
        pContent->GetTree()->ExpandOrCollapseAll(true, nullptr, nullptr);
        CSceneTree* pTree = pOutline->GetTree();
        ASSERT_GE(pTree->topLevelItemCount(), 1);
        EXPECT_GT(pTree->topLevelItem(0)->childCount(), 0);
        EXPECT_GT(pContent->GetTree()->topLevelItemCount(), 0);
        const QImage picture = window.grab().toImage();
        EXPECT_EQ(picture.width(), window.width() * picture.devicePixelRatio());
        const QByteArray dir = qgetenv("BZ_SCREENSHOT_DIR");
        if (!dir.isEmpty())
        {
            EXPECT_TRUE(picture.save(QString::fromLocal8Bit(dir) + QStringLiteral("/panels.png")));
        }
    }
    CXGetDocument::SetActiveDocumentSource(nullptr);
}
