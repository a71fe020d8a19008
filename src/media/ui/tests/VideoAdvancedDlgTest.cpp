// The advanced H.263 settings: the exhaustive search flag goes in and comes out on OK only, and reaches
// the media character's motion search.
#include "media/ui/VideoAdvancedDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "model/MediaCore.h"

TEST(CVideoAdvancedDlg, ShowsAndReturnsTheExhaustiveSearchFlag)
{
    CVideoAdvancedDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Advanced H.263 Compression Settings"));
    EXPECT_EQ(dlg.GetExhaustiveBox()->text(), QStringLiteral("Use exhaustive searching method"));
    dlg.SetExhaustiveSearch(1);
    dlg.show();
    EXPECT_TRUE(dlg.GetExhaustiveBox()->isChecked());
    dlg.GetExhaustiveBox()->setChecked(false);
    dlg.accept();
    EXPECT_EQ(dlg.GetExhaustiveSearch(), 0);
}

TEST(CVideoAdvancedDlg, OkWithAChangeStoresItInTheCharacterAndCancelDoesNot)
{
    const struct
    {
        const char* pszName;
        bool bCheck, bOk, bChanged;
    } aCases[] = {
        {"checked and OK", true, true, true},
        {"checked and Cancel", true, false, false},
        {"unchanged and OK", false, true, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CMediaCore core;
        core.m_bDeepMotion = false;
        QTimer::singleShot(0,
                           [&c]
                           {
                               auto* pDlg =
                                   qobject_cast<CVideoAdvancedDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               pDlg->GetExhaustiveBox()->setChecked(c.bCheck);
                               c.bOk ? pDlg->accept() : pDlg->reject();
                           });
        EXPECT_EQ(EditAdvancedH263Settings(core, nullptr), c.bChanged);
        EXPECT_EQ(core.m_bDeepMotion, c.bChanged);
    }
}
