// The Script panel's outline tree driven through the window system: a right click on an event's row
// and its menu's Delete, and the keys pressed with a row chosen by a click.
#include <gtest/gtest.h>

#include "RealWindowSession.h"

namespace
{
using bztest_app::CRealWindowSession;

// The frame scripts typed into the Script panel, one line each.
const QStringList kScripts = {QStringLiteral("onFrame (1) { stop(); }"),
                              QStringLiteral("onFrame (2) { play(); }"),
                              QStringLiteral("onFrame (3) { nextFrame(); }")};

class ScriptOutlineRealWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString strMissing = CRealWindowSession::MissingTools();
        if (!strMissing.isEmpty())
        {
            GTEST_SKIP() << strMissing.toStdString();
        }
        QString strWhyNot;
        ASSERT_TRUE(m_session.Start(&strWhyNot)) << strWhyNot.toStdString();
    }
    void TearDown() override
    {
        if (HasFailure() && m_session.IsProgramRunning())
        {
            std::printf("picture of the failure: %s\n",
                        qPrintable(m_session.Shot(QStringLiteral("outline-failure"))));
        }
    }

    // Waits until the row of that name is the chosen one, so the next key acts on it.
    bool Chosen(const QString& strName)
    {
        return m_session.WaitFor([&]
                                 { return m_session.Ask(QStringLiteral("selected ") + strName) == u"yes"; });
    }
    bool Shows(const QString& strName, bool bShown = true)
    {
        return m_session.WaitFor(
            [&]
            {
                // No answer in time tells nothing either way.
                const QString str = m_session.Ask(QStringLiteral("find ") + strName);
                return !str.isEmpty() && (str != u"none") == bShown;
            });
    }
    // Answers the "Confirm event deletion" question about the event with its OK button. The question is
    // looked for as a window of that title holding the question's text, and answered once it has the
    // keyboard: a window is shown before the window system maps it and hands it the keys, and a key
    // sent in between is lost.
    void ConfirmDeletion(const QString& strEvent)
    {
        const QString strTitle = QStringLiteral("Confirm event deletion");
        const QString strQuestion =
            QStringLiteral("Do you want to delete the script for the %1 event?").arg(strEvent);
        ASSERT_TRUE(m_session.WaitFor(
            [&] { return m_session.Ask(QStringLiteral("labels ") + strTitle) == strQuestion; }))
            << "no question before the event went; the windows are "
            << m_session.Ask(QStringLiteral("windows")).toStdString() << ", the question's texts "
            << m_session.Ask(QStringLiteral("labels ") + strTitle).toStdString();
        ASSERT_TRUE(m_session.WaitForActiveWindow(strTitle))
            << "the question never had the keyboard: "
            << m_session.Ask(QStringLiteral("active")).toStdString();
        m_session.Key(QStringLiteral("Return"));
        ASSERT_TRUE(
            m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("labels ") + strTitle) == u"none"; }))
            << "the question stayed";
    }

    CRealWindowSession m_session;
};
} // namespace

TEST_F(ScriptOutlineRealWindow, TheRowsMenuAndKeysActOnTheRowsEvent)
{
    for (const QString& str : {QStringLiteral("Window"), QStringLiteral("Script")})
    {
        const QRect rc = m_session.Find(str);
        ASSERT_FALSE(rc.isEmpty()) << "no menu item " << str.toStdString();
        m_session.Click(rc.center());
    }
    const QRect rcEditor = m_session.Find(QStringLiteral("ScriptEditCtrl"));
    ASSERT_FALSE(rcEditor.isEmpty()) << "the Script panel shows no editor";
    m_session.Click(rcEditor.center());
    for (const QString& str : kScripts)
    {
        m_session.Type(str);
        m_session.Key(QStringLiteral("Return"));
    }
    ASSERT_TRUE(Shows(QStringLiteral("onFrame (3)"))) << "the outline lists no events";
    ASSERT_TRUE(Shows(QStringLiteral("onFrame (2)")));

    // The menu's Delete on the second event's row: the question, then that event goes, not what the
    // editor's caret stood on (the end of the third event).
    m_session.Click(m_session.CentreOf(QStringLiteral("onFrame (2)")), 3);
    ASSERT_TRUE(Shows(QStringLiteral("Delete"))) << "no menu on the event's row";
    m_session.Shot(QStringLiteral("outline-event-menu"));
    m_session.ClickOn(QStringLiteral("Delete"));
    ASSERT_NO_FATAL_FAILURE(ConfirmDeletion(QStringLiteral("onFrame (2)")));
    // The rows are the script's events: the other two stay.
    EXPECT_TRUE(Shows(QStringLiteral("onFrame (2)"), false));
    EXPECT_TRUE(Shows(QStringLiteral("onFrame (1)")));
    EXPECT_TRUE(Shows(QStringLiteral("onFrame (3)")));
    m_session.Shot(QStringLiteral("outline-menu-deleted"));

    // A click on the third event's row keeps the keyboard in the tree; Up chooses the first event,
    // and Ctrl+X cuts it (the question again), not the main window's Cut.
    m_session.ClickOn(QStringLiteral("onFrame (3)"));
    ASSERT_TRUE(
        m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("focus")).startsWith(u"CActionTree"); }))
        << m_session.Ask(QStringLiteral("focus")).toStdString();
    ASSERT_TRUE(Chosen(QStringLiteral("onFrame (3)"))) << "the click chose no row";
    m_session.Key(QStringLiteral("Up"));
    ASSERT_TRUE(Chosen(QStringLiteral("onFrame (1)"))) << "Up chose no other row";
    m_session.Key(QStringLiteral("ctrl+x"));
    ASSERT_NO_FATAL_FAILURE(ConfirmDeletion(QStringLiteral("onFrame (1)")));
    EXPECT_TRUE(Shows(QStringLiteral("onFrame (1)"), false));
    EXPECT_TRUE(Shows(QStringLiteral("onFrame (3)")));
    m_session.Shot(QStringLiteral("outline-key-cut"));

    // Tab leaves the tree for the editor.
    m_session.ClickOn(QStringLiteral("onFrame (3)"));
    ASSERT_TRUE(
        m_session.WaitFor([&] { return m_session.Ask(QStringLiteral("focus")).startsWith(u"CActionTree"); }));
    m_session.Key(QStringLiteral("Tab"));
    EXPECT_TRUE(m_session.WaitFor(
        [&] { return m_session.Ask(QStringLiteral("focus")).startsWith(u"ScriptEditCtrl"); }))
        << m_session.Ask(QStringLiteral("focus")).toStdString();
    EXPECT_TRUE(m_session.IsProgramRunning());
}
