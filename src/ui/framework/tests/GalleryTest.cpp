// The docking gallery for screenshots: `scripts/screenshot-gallery.sh docking` runs it under a virtual X
// server.
// It is disabled in test runs (it waits for the window system until it is ended).
#include <cstdio>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "GalleryReady.h"
#include "ui/framework/docking/MultiMiniFrame.h"
#include "ui/framework/docking/PanelBase.h"
#include "ui/framework/docking/SplitterWnd.h"
#include "ui/framework/frame/XMainFrame.h"
#include "ui/framework/frame/XStatusBar.h"

namespace
{
void FillPanel(XPanelBase* pPanel, const QString& strTitle)
{
    pPanel->setWindowTitle(strTitle);
    auto* pLayout = new QFormLayout(pPanel->GetDialog());
    pLayout->addRow(QStringLiteral("Name:"),
                    new QLineEdit(strTitle + QStringLiteral(" 1"), pPanel->GetDialog()));
    pLayout->addRow(QStringLiteral("Alpha:"), new QSlider(Qt::Horizontal, pPanel->GetDialog()));
    pLayout->addRow(new QCheckBox(QStringLiteral("Visible"), pPanel->GetDialog()));
}
} // namespace

class CGalleryObjectPanel : public XPanelBase
{
    Q_OBJECT
public:
    CGalleryObjectPanel() { FillPanel(this, QStringLiteral("Object")); }
};

class CGalleryLibraryPanel : public XPanelBase
{
    Q_OBJECT
public:
    CGalleryLibraryPanel() { FillPanel(this, QStringLiteral("Library")); }
};

class CGalleryTextPanel : public XPanelBase
{
    Q_OBJECT
public:
    CGalleryTextPanel() { FillPanel(this, QStringLiteral("Text")); }
};

class CGalleryScriptPanel : public XPanelBase
{
    Q_OBJECT
public:
    CGalleryScriptPanel() { FillPanel(this, QStringLiteral("Script")); }
};

class CGalleryEffectPanel : public XPanelBase
{
    Q_OBJECT
public:
    CGalleryEffectPanel() { FillPanel(this, QStringLiteral("Effect")); }
};

class CGalleryTransformPanel : public XPanelBase
{
    Q_OBJECT
public:
    CGalleryTransformPanel() { FillPanel(this, QStringLiteral("Transform")); }
};

namespace
{
// A panel whose two panes are divided by the splitter bar.
class CGallerySplitOwner : public QWidget
{
public:
    CGallerySplitOwner()
    {
        m_pTop = new QTextEdit(this);
        m_pTop->setPlainText(QStringLiteral("on (release) {\n    gotoAndPlay(1);\n}"));
        m_pBottom = new QTextEdit(this);
        m_pBottom->setPlainText(QStringLiteral("// the second editor, below the splitter bar"));
        m_pBar = new CXSplitterWnd(this, 1);
        m_pBar->m_bMovesHorizontally = false;
        m_pBar->m_bHasButton = true;
        QObject::connect(m_pBar, &CXSplitterWnd::SplitterMoved, [this](int n, CXSplitterWnd*) { Place(n); });
    }
    void Place(int nPosition)
    {
        const int y = m_pBar->PointAt(nPosition / double(CXSplitterWnd::kScale)).y();
        const int nBar = 8, yBar = std::min(y, height() - nBar);
        m_pTop->setGeometry(0, 0, width(), yBar);
        m_pBar->setGeometry(0, yBar, width(), nBar);
        m_pBottom->setGeometry(0, yBar + nBar, width(), height() - yBar - nBar);
    }

protected:
    void resizeEvent(QResizeEvent*) override { Place(m_pBar->GetPosition()); }

private:
    QTextEdit* m_pTop;
    QTextEdit* m_pBottom;
    CXSplitterWnd* m_pBar;
};
} // namespace

TEST(Gallery, DISABLED_DockingPanels)
{
    CProfileScope profile;
    CXMainFrame frame;
    frame.SetFrameTitle(QStringLiteral("Brivo Zanth"));
    frame.UpdateFrameTitle(QStringLiteral("/home/user/Movies/Intro.bzm"), true);
    frame.setCentralWidget(new CGallerySplitOwner);
    auto* pObject = new CGalleryObjectPanel;
    auto* pLibrary = new CGalleryLibraryPanel;
    auto* pText = new CGalleryTextPanel;
    auto* pTransform = new CGalleryTransformPanel;
    auto* pScript = new CGalleryScriptPanel;
    auto* pEffect = new CGalleryEffectPanel;
    for (XDockingDialogBar* p :
         {static_cast<XDockingDialogBar*>(pObject), static_cast<XDockingDialogBar*>(pLibrary),
          static_cast<XDockingDialogBar*>(pText), static_cast<XDockingDialogBar*>(pTransform),
          static_cast<XDockingDialogBar*>(pScript), static_cast<XDockingDialogBar*>(pEffect)})
    {
        p->setParent(&frame);
    }
    frame.DockPanelAt(pObject, Qt::LeftDockWidgetArea);
    frame.DockPanelAt(pLibrary, Qt::LeftDockWidgetArea);
    frame.DockAsTab(pObject, pLibrary); // a group of two tabs
    frame.DockPanelAt(pText, Qt::RightDockWidgetArea);
    frame.DockPanelAt(pTransform, Qt::RightDockWidgetArea);
    frame.DockPanelAt(pScript, Qt::RightDockWidgetArea);
    frame.DockPanelAt(pEffect, Qt::RightDockWidgetArea);
    frame.DockAsTab(pScript, pEffect);
    CXStatusBar* pBar = frame.GetStatusBar();
    pBar->SetIndicators({{CXStatusBar::ID_PANE_POINTER, QStringLiteral("x=9999.9 y=9999.9")},
                         {CXStatusBar::ID_PANE_SIZE, QStringLiteral("XXXXXXB")}});
    pBar->CreateDocumentTabs();
    frame.resize(920, 720);
    frame.move(10, 10);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    pBar->GetDocumentTabs()->addTab(QStringLiteral("Intro.bzm*"));
    pBar->GetDocumentTabs()->addTab(QStringLiteral("Banner.bzm"));
    pBar->SetPaneText(0, QStringLiteral("Ready"));
    pBar->SetPaneText(2, QStringLiteral("x=120.0 y=48.5"));
    pBar->SetPaneText(3, QStringLiteral("12 KB"));
    QCoreApplication::processEvents();
    // The Script and Effect group floats as one frame beside the main window.
    XMultiMiniFrame* pMini = frame.FloatGroup(pScript);
    pMini->setGeometry(945, 200, 320, 300); // beside the frame: Xvfb shows no window over another
    pText->SetEnabled(false);               // a panel that does not apply to the selection
    QCoreApplication::processEvents();
    // A folder in BZ_GALLERY_GRAB receives the windows as the widgets draw them, without a window system.
    const QString strGrab = qEnvironmentVariable("BZ_GALLERY_GRAB");
    if (!strGrab.isEmpty())
    {
        frame.grab().save(strGrab + QStringLiteral("/frame.png"));
        pMini->grab().save(strGrab + QStringLiteral("/group.png"));
        std::printf("group panels %d visible %d\n", int(pMini->GetPanels().size()),
                    int(pScript->isVisible()));
        return;
    }
    bztest::AnnounceGalleryWhenDrawn();
    QApplication::exec();
}

#include "GalleryTest.moc"
