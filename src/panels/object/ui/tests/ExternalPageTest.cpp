// The external media page: the URL, automatic scripting, auto-play and the displayed size of the
// selected external media objects, each change one undo step, and what the written movie carries.
#include "panels/object/ui/ExternalPage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "MovieBytes.h"
#include "SwfTagReader.h"
#include "media/ExternalObj.h"
#include "model/MovieSettings.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/object/ui/ObjectPage.h"
#include "ui/framework/dialogs/ControlId.h"

using namespace bztest_panels;

namespace
{
constexpr uint16_t kDefineSprite = 39;
constexpr uint16_t kDoAction = 12;

struct SExternalPanel
{
    SPanelMovie movie;
    CObjectPage panel;
    SExternalPanel()
    {
        movie.pDoc->EditSettings().m_nSwfVersion = 8;
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(320, 400);
        panel.show();
    }
    CExternalObj* Add(const QString& strUrl, int nWidth = 160, int nHeight = 120)
    {
        auto* p = new CExternalObj;
        movie.pScene->AddChildTail(p);
        p->SetNameRaw(QStringLiteral("video%1").arg(movie.pScene->GetChildCount()));
        p->SetUrl(strUrl);
        p->SetSize(nWidth, nHeight);
        return p;
    }
    CExternalPage* Page() const { return dynamic_cast<CExternalPage*>(panel.GetCurrentPage()); }
    template <class T>
    T* Control(int nId) const
    {
        return qobject_cast<T*>(FindControl(Page(), nId));
    }
    // The start-up calls of the movie's external media wrappers (their DoAction bodies).
    std::vector<QByteArray> ExportedCalls()
    {
        const QByteArray movieBytes = bztest::ExportedMovieBytes(movie.pDoc);
        EXPECT_FALSE(movieBytes.isEmpty());
        const swfread::SMovie m = swfread::ReadMovie(movieBytes);
        std::vector<QByteArray> a;
        for (const swfread::STag* pSprite : swfread::TagsWithCode(m.aTags, kDefineSprite))
        {
            for (const swfread::STag* pAction : swfread::TagsWithCode(pSprite->aChildren, kDoAction))
            {
                a.push_back(pAction->body);
            }
        }
        return a;
    }
};
} // namespace

TEST(CExternalPage, ShowsTheDisplayedSizeInTwentiethsAndAnUnchangedPageWritesNothing)
{
    SExternalPanel f;
    CExternalObj* p = f.Add(QStringLiteral("clip.flv"));
    CMatrix3 m;
    m.SetScales(160.026 / 160, 1.0);
    p->SetLocalMatrix(m);
    f.movie.Select({p});
    ASSERT_NE(f.Page(), nullptr);
    EXPECT_EQ(f.Control<QDoubleSpinBox>(IDC_EXTERNAL_WIDTH)->value(), 160.05);
    EXPECT_EQ(f.Control<QLineEdit>(IDC_EXTERNAL_URL)->text(), QStringLiteral("clip.flv"));
    EXPECT_EQ(f.Control<QLineEdit>(IDC_EXTERNAL_URL)->toolTip(), QStringLiteral("clip.flv"));
    const int nSteps = f.movie.UndoCount();
    f.Page()->ApplyAndRefresh();
    EXPECT_EQ(f.movie.UndoCount(), nSteps);
    EXPECT_EQ(p->GetWidth(), 160);
}

TEST(CExternalPage, AutomaticScriptingEnablesTheUrlAndAutoPlay)
{
    SExternalPanel f;
    CExternalObj* p = f.Add(QString());
    p->SetAutomaticScript(false);
    f.movie.Select({p});
    EXPECT_FALSE(f.Control<QLineEdit>(IDC_EXTERNAL_URL)->isEnabled());
    EXPECT_FALSE(f.Control<QToolButton>(IDC_EXTERNAL_BROWSE)->isEnabled());
    EXPECT_FALSE(f.Control<QCheckBox>(IDC_EXTERNAL_AUTO_PLAY)->isEnabled());
    EXPECT_FALSE(f.Page()->GetTargetBox()->isChecked());
    f.Control<QCheckBox>(IDC_EXTERNAL_AUTOMATIC)->setChecked(true);
    f.Page()->ApplyAndRefresh();
    EXPECT_TRUE(p->GetAutomaticScript());
    EXPECT_TRUE(f.Control<QLineEdit>(IDC_EXTERNAL_URL)->isEnabled());
    EXPECT_TRUE(f.Page()->GetTargetBox()->isChecked());
    // Auto-play needs an address to play.
    EXPECT_FALSE(f.Control<QCheckBox>(IDC_EXTERNAL_AUTO_PLAY)->isEnabled());
    f.Control<QLineEdit>(IDC_EXTERNAL_URL)->setText(QStringLiteral("a.flv"));
    f.Page()->ApplyAndRefresh();
    EXPECT_TRUE(f.Control<QCheckBox>(IDC_EXTERNAL_AUTO_PLAY)->isEnabled());
}

TEST(CExternalPage, AChangeReachesEverySelectedObjectAndOnlyWhatChanged)
{
    SExternalPanel f;
    CExternalObj* a = f.Add(QStringLiteral("a.flv"));
    CExternalObj* b = f.Add(QStringLiteral("b.flv"), 200, 100);
    CExternalObj* c = f.Add(QStringLiteral("c.flv"), 80, 60);
    b->SetAutoPlay(false);
    f.movie.Select({a, b, c});
    const int nSteps = f.movie.UndoCount();
    f.Control<QDoubleSpinBox>(IDC_EXTERNAL_WIDTH)->setValue(300);
    f.Page()->ApplyAndRefresh();
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    for (CExternalObj* p : {a, b, c})
    {
        EXPECT_EQ(p->GetWidth(), 300);
    }
    EXPECT_EQ(b->GetHeight(), 100);
    EXPECT_EQ(b->GetUrl(), QStringLiteral("b.flv"));
    EXPECT_FALSE(b->GetAutoPlay());
    EXPECT_TRUE(c->GetAutoPlay());
}

TEST(CExternalPage, LeavingASizeBoxAppliesTheTypedSize)
{
    SExternalPanel f;
    CExternalObj* p = f.Add(QStringLiteral("a.flv"));
    f.movie.Select({p});
    auto* pWidth = f.Control<QDoubleSpinBox>(IDC_EXTERNAL_WIDTH);
    ASSERT_NE(pWidth, nullptr);
    pWidth->selectAll();
    QTest::keyClicks(pWidth, QStringLiteral("250"));
    // Tabbing on to the height box ends the edit, as leaving any other edit does.
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(pWidth, &e);
    EXPECT_EQ(p->GetWidth(), 250);
    EXPECT_EQ(p->GetHeight(), 120);
}

TEST(CExternalPage, TheWrittenMovieCarriesTheUrlAndAutoPlay)
{
    const struct
    {
        const char* pszName;
        const char* pszUrl;
        bool bAutoPlay;
        const char* pszCall;
    } aCases[] = {
        {"a new address, playing at once", "movies/intro.flv", true, "play"},
        {"loaded, waiting to be played", "http://example.com/talk.flv", false, "load"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SExternalPanel f;
        CExternalObj* p = f.Add(QStringLiteral("old.flv"));
        f.movie.Select({p});
        f.Control<QLineEdit>(IDC_EXTERNAL_URL)->setText(QString::fromLatin1(c.pszUrl));
        f.Control<QCheckBox>(IDC_EXTERNAL_AUTO_PLAY)->setChecked(c.bAutoPlay);
        f.Page()->ApplyAndRefresh();
        EXPECT_EQ(p->GetUrl(), QString::fromLatin1(c.pszUrl));
        const std::vector<QByteArray> aCalls = f.ExportedCalls();
        ASSERT_EQ(aCalls.size(), 1u);
        EXPECT_TRUE(aCalls[0].contains(c.pszUrl));
        EXPECT_TRUE(aCalls[0].contains(c.pszCall));
        EXPECT_FALSE(aCalls[0].contains("old.flv"));
    }
}

TEST(CExternalPage, AChosenFileInsideTheMoviesFolderIsStoredRelativeToIt)
{
    SExternalPanel f;
    QTemporaryDir dir;
    f.movie.app.SetPathName(dir.filePath(QStringLiteral("movie.bzm")));
    CExternalObj* p = f.Add(QString());
    f.movie.Select({p});
    f.Page()->TakeChosenFile(dir.filePath(QStringLiteral("media/clip.flv")));
    EXPECT_EQ(p->GetUrl(), QStringLiteral("media/clip.flv"));
    f.Page()->TakeChosenFile(QStringLiteral("/elsewhere/other.flv"));
    EXPECT_EQ(p->GetUrl(), QStringLiteral("/elsewhere/other.flv"));
}
