#include "script/statements/ui/StatementPages.h"

#include <functional>
#include <memory>
#include <set>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "StatementHost.h"
#include "model/EventObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "script/statements/ActionObj.h"
#include "script/statements/ClipStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/StatementFactory.h"
#include "script/statements/Statements.h"
#include "script/statements/ui/ExpressionEditDialog.h"
#include "script/statements/ui/StatementFieldPages.h"
#include "text/TextObj.h"

namespace
{
QString ClassOf(const CActionObj& statement)
{
    return QString::fromLatin1(statement.GetRuntimeClass()->m_lpszClassName);
}

// Changes the page's first setting the way a user would: a text gets one more character, a check box
// flips, a list takes its next item. False when the page has no setting.
bool ChangeFirstSetting(CActionSubDlg& page)
{
    if (auto* pEdit = page.findChild<CActionScriptBox*>())
    {
        pEdit->setText(pEdit->text() + QStringLiteral("7"));
        return true;
    }
    if (auto* pCheck = page.findChild<QCheckBox*>())
    {
        pCheck->setChecked(!pCheck->isChecked());
        return true;
    }
    if (auto* pCombo = page.findChild<QComboBox*>())
    {
        pCombo->setCurrentIndex((pCombo->currentIndex() + 1) % pCombo->count());
        return true;
    }
    return false;
}
} // namespace

// Every statement the insert commands make has its page (but the kinds the Script Assistant leaves
// empty); loading the page and applying it untouched changes nothing, and a changed setting is
// written into the statement and handed back once.
TEST(StatementPagesTest, EveryStatementKindLoadsAndAppliesItsPage)
{
    const std::set<QString> withoutPage = {QStringLiteral("CActionBlock"), QStringLiteral("CActionWait")};
    std::set<QString> seen;
    for (int nCommand = 35101; nCommand <= 35175; ++nCommand)
    {
        StatementHost host;
        host.pStatement.reset(CActionObj::CreateForCommand(nCommand, nullptr));
        if (!host.pStatement)
        {
            continue;
        }
        const QString strClass = ClassOf(*host.pStatement);
        SCOPED_TRACE(strClass.toStdString() + " " + std::to_string(nCommand));
        seen.insert(strClass);
        std::unique_ptr<CActionSubDlg> pPage(CreateAssistantPage(strClass, &host, nullptr));
        if (withoutPage.count(strClass))
        {
            EXPECT_EQ(pPage, nullptr);
            continue;
        }
        ASSERT_NE(pPage, nullptr);
        EXPECT_EQ(pPage->objectName(), GetAssistantPageClass(strClass));
        EXPECT_TRUE(pPage->CanEdit());
        const QString strText = host.pStatement->GetText();
        pPage->LoadFromObject();
        EXPECT_FALSE(pPage->Apply(1));
        EXPECT_EQ(host.pStatement->GetText(), strText);
        EXPECT_EQ(host.nApplied, 0);
        if (ChangeFirstSetting(*pPage))
        {
            EXPECT_TRUE(pPage->Apply(1));
            EXPECT_EQ(host.nApplied, 1);
            // The page shows what the statement now holds: applying again changes nothing more.
            pPage->LoadFromObject();
            EXPECT_FALSE(pPage->Apply(1));
            EXPECT_EQ(host.nApplied, 1);
        }
    }
    EXPECT_GE(seen.size(), 50u);
}

// A page never edits a statement of another kind; the page map and the page agree on the class.
TEST(StatementPagesTest, APageRefusesAStatementOfAnotherKind)
{
    StatementHost host;
    host.pStatement.reset(CActionObj::CreateForCommand(35154, nullptr)); // trace
    for (const SFieldPageKind& kind : FieldPageKinds())
    {
        if (kind.bEvent)
        {
            continue;
        }
        SCOPED_TRACE(kind.pszPageClass);
        CActionFieldsDlg page(kind, &host, nullptr);
        EXPECT_FALSE(page.CanEdit());
        EXPECT_FALSE(page.Apply(1));
        for (const char* psz : kind.aClasses)
        {
            EXPECT_EQ(GetAssistantPageClass(QString::fromLatin1(psz)),
                      QString::fromLatin1(kind.pszPageClass));
        }
    }
}

// A setting that holds line breaks shows on one line; leaving the box as shown keeps the breaks.
TEST(StatementPagesTest, UntouchedMultiLineValuesKeepTheirLineBreaks)
{
    StatementHost host;
    host.pStatement.reset(CActionObj::CreateForCommand(35125, nullptr)); // javascript
    auto* pScript = dynamic_cast<CActionJavascript*>(host.pStatement.get());
    ASSERT_NE(pScript, nullptr);
    pScript->m_text.strText = QStringLiteral("alert(1);\nalert(2);");
    std::unique_ptr<CActionSubDlg> pPage(CreateAssistantPage(ClassOf(*pScript), &host, nullptr));
    ASSERT_NE(pPage, nullptr);
    pPage->LoadFromObject();
    auto* pCheck = pPage->findChild<QCheckBox*>();
    ASSERT_NE(pCheck, nullptr);
    pCheck->setChecked(true);
    EXPECT_TRUE(pPage->Apply(1));
    EXPECT_EQ(pScript->m_text.strText, QStringLiteral("alert(1);\nalert(2);"));
    EXPECT_NE(pScript->m_text.nExpression, 0);
}

// Every text of a statement page is typed into a script box (the comment, which is no script, keeps a
// plain box); the boxes check what they hold against the movie's script language as the user types,
// and a box whose value may be literal checks it only while its expression check box is on.
TEST(StatementPagesTest, StatementTextsAreTypedIntoCheckedScriptBoxes)
{
    CSpriteObj clip;
    for (int nCommand = 35101; nCommand <= 35175; ++nCommand)
    {
        StatementHost host;
        host.pSymbol = &clip;
        host.pStatement.reset(CActionObj::CreateForCommand(nCommand, nullptr));
        if (!host.pStatement || ClassOf(*host.pStatement) == QStringLiteral("CActionComment"))
        {
            continue;
        }
        SCOPED_TRACE(ClassOf(*host.pStatement).toStdString());
        std::unique_ptr<CActionSubDlg> pPage(CreateAssistantPage(ClassOf(*host.pStatement), &host, nullptr));
        if (!pPage)
        {
            continue;
        }
        // A target is typed into a script combo box.
        for (QLineEdit* pEdit : pPage->findChildren<QLineEdit*>())
        {
            EXPECT_NE(qobject_cast<CXComboBoxForScript*>(pEdit->parentWidget()), nullptr);
        }
        for (CActionScriptBox* pBox : pPage->findChildren<CActionScriptBox*>())
        {
            EXPECT_EQ(pBox->m_pCheckingContext, &clip);
        }
    }
    struct
    {
        int nCommand;
        const char* pszText;
        bool bToggle; // click the expression check box first
        bool bFailed;
    } aCases[] = {
        {35154, "a + 1", false, false}, // trace
        {35154, "(a +", false, true},
        {35101, "(a +", false, false},         // assignment: the first box is the variable's name
        {35119, "my page.html", false, false}, // a literal address is not script
        {35119, "my page.html", true, true},   // the same text as an expression is
        {35119, "base + \"/x\"", true, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(std::to_string(c.nCommand) + " " + c.pszText);
        StatementHost host;
        host.pSymbol = &clip;
        host.pStatement.reset(CActionObj::CreateForCommand(c.nCommand, nullptr));
        std::unique_ptr<CActionSubDlg> pPage(CreateAssistantPage(ClassOf(*host.pStatement), &host, nullptr));
        ASSERT_NE(pPage, nullptr);
        pPage->LoadFromObject();
        auto* pBox = pPage->findChild<CActionScriptBox*>();
        ASSERT_NE(pBox, nullptr);
        if (c.bToggle)
        {
            auto* pCheck = pPage->findChild<QCheckBox*>();
            ASSERT_NE(pCheck, nullptr);
            pCheck->click();
        }
        pBox->setPlainText(QString::fromUtf8(c.pszText));
        pBox->CheckText();
        EXPECT_EQ(pBox->HasLastCheckFailed(), c.bFailed);
    }
}

// A script box is one line high and reports the end of an edit as a one-line box does: on Enter, or on
// leaving it after a change; a text shown in it loses its line breaks and tabs.
TEST(StatementPagesTest, AScriptBoxFinishesOnEnterOrOnLeavingAfterAChange)
{
    QWidget window;
    CActionScriptBox box(&window);
    auto* pOther = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // One line high in a page's layout.
    EXPECT_EQ(box.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(box.minimumSizeHint().height(), box.sizeHint().height());
    QSignalSpy finished(&box, &CActionScriptBox::editingFinished);
    box.setText(QStringLiteral("a +\r\n\tb"));
    EXPECT_EQ(box.text(), QStringLiteral("a + b"));
    box.setFocus();
    pOther->setFocus();
    EXPECT_EQ(finished.count(), 0);
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("1"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(box.text().contains(u'\n'));
    pOther->setFocus();
    EXPECT_EQ(finished.count(), 1);
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("2"));
    pOther->setFocus();
    EXPECT_EQ(finished.count(), 2);
}

// The assignment's and the declaration's values offer the expression dialog: what it confirms, over
// several lines, becomes the value and is handed back once, without the line breaks and blanks around
// it; closing it on what it showed changes nothing.
TEST(StatementPagesTest, ValuesOverSeveralLinesAreEditedInTheExpressionDialog)
{
    struct
    {
        int nCommand;
        std::function<QString(CActionObj*)> fnValue;
    } aCases[] = {
        {35101, [](CActionObj* p) { return static_cast<CActionAssign*>(p)->GetExpression(); }},
        {35170, [](CActionObj* p) { return static_cast<CActionDeclaration*>(p)->GetValue(); }},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nCommand);
        StatementHost host;
        host.pStatement.reset(CActionObj::CreateForCommand(c.nCommand, nullptr));
        std::unique_ptr<CActionSubDlg> pPage(CreateAssistantPage(ClassOf(*host.pStatement), &host, nullptr));
        ASSERT_NE(pPage, nullptr);
        pPage->LoadFromObject();
        auto* pMore = pPage->findChild<QToolButton*>(QStringLiteral("MultiLineButton"));
        ASSERT_NE(pMore, nullptr);
        for (const QString& strTyped : {QString(), QStringLiteral("\n[1,\n 2]\n  ")})
        {
            pMore->click();
            auto* pDialog = pPage->findChild<ExpressionEditDialog*>();
            ASSERT_NE(pDialog, nullptr);
            if (!strTyped.isEmpty())
            {
                pDialog->GetEditor()->setText(strTyped);
            }
            const QPointer<ExpressionEditDialog> pOpen(pDialog);
            pDialog->Leave();
            ASSERT_FALSE(pOpen.isNull());
            EXPECT_FALSE(pOpen->isVisible());
            delete pOpen.data();
        }
        EXPECT_EQ(c.fnValue(host.pStatement.get()), QStringLiteral("[1,\n 2]"));
        EXPECT_EQ(host.nApplied, 1);
        // The page shows the value on one line; leaving it untouched keeps the line break.
        auto* pBox = pPage->findChildren<CActionScriptBox*>().last();
        EXPECT_EQ(pBox->text(), QStringLiteral("[1, 2]"));
        EXPECT_FALSE(pPage->Apply(1));
        EXPECT_EQ(c.fnValue(host.pStatement.get()), QStringLiteral("[1,\n 2]"));
    }
}

// The comment page shows the comment in its form: inline over several lines, or at the end of a line.
// Switching an inline comment of two lines to the end-of-line form keeps every line a comment; a page
// left as loaded changes nothing.
TEST(StatementPagesTest, TheCommentPageEditsBothFormsAndSwitchesBetweenThem)
{
    StatementHost host;
    host.pStatement.reset(CActionObj::CreateForCommand(35106, nullptr)); // inline comment
    auto* pComment = dynamic_cast<CActionComment*>(host.pStatement.get());
    ASSERT_NE(pComment, nullptr);
    ASSERT_TRUE(pComment->IsBlockComment());
    pComment->SetCommentText(QStringLiteral(" first\nsecond"));
    std::unique_ptr<CActionSubDlg> pPage(
        CreateAssistantPage(QStringLiteral("CActionComment"), &host, nullptr));
    auto* pCommentPage = dynamic_cast<CActionCommentDlg*>(pPage.get());
    ASSERT_NE(pCommentPage, nullptr);
    pPage->LoadFromObject();
    EXPECT_EQ(pCommentPage->GetBlockEdit()->toPlainText(), QStringLiteral(" first\nsecond"));
    EXPECT_TRUE(pCommentPage->GetBlockEdit()->isVisibleTo(pPage.get()));
    EXPECT_FALSE(pCommentPage->GetLineEdit()->isVisibleTo(pPage.get()));
    EXPECT_TRUE(pCommentPage->GetFormButton(true)->isChecked());
    EXPECT_FALSE(pPage->Apply(1));
    EXPECT_EQ(host.nApplied, 0);

    pCommentPage->GetFormButton(false)->click();
    EXPECT_EQ(host.nApplied, 1);
    EXPECT_FALSE(pComment->IsBlockComment());
    EXPECT_EQ(pComment->GetText(), QStringLiteral("// first\n//second"));
    EXPECT_FALSE(pCommentPage->GetBlockEdit()->isVisibleTo(pPage.get()));
    EXPECT_TRUE(pCommentPage->GetLineEdit()->isVisibleTo(pPage.get()));
    // The end-of-line box shows the comment on one line; left as shown, it keeps its lines.
    pPage->LoadFromObject();
    EXPECT_EQ(pCommentPage->GetLineEdit()->text(), QStringLiteral(" first //second"));
    EXPECT_FALSE(pPage->Apply(1));
    pCommentPage->GetLineEdit()->setText(QStringLiteral(" one line"));
    EXPECT_TRUE(pPage->Apply(1));
    EXPECT_EQ(pComment->GetText(), QStringLiteral("// one line"));

    pCommentPage->GetFormButton(true)->click();
    EXPECT_TRUE(pComment->IsBlockComment());
    EXPECT_EQ(pComment->GetText(), QStringLiteral("/* one line*/"));
    pPage->LoadFromObject();
    pCommentPage->GetBlockEdit()->setPlainText(QStringLiteral("a\nb"));
    EXPECT_TRUE(pPage->Apply(1));
    EXPECT_EQ(pComment->GetText(), QStringLiteral("/*a\nb*/"));
    EXPECT_EQ(host.nApplied, 4);
}

namespace
{
// A movie for the target lists: a scene holding a clip "menu" (with the clips "item" and "other"),
// a dynamic text field "field", a named shape that nothing can target and an unnamed clip.
struct STargetMovie
{
    STargetMovie()
    {
        pMenu = AddClip(&scene, "menu");
        pItem = AddClip(pMenu, "item");
        AddClip(pMenu, "other");
        pField = new CTextObj(QStringLiteral("hello"), &scene);
        pField->SetNameRaw(QStringLiteral("field"));
        pField->SetTargetable(true);
        pField->SetDynamic();
        scene.AddChildTail(pField);
        auto* pShape = new CSymbolObj(&scene);
        pShape->SetNameRaw(QStringLiteral("shape"));
        scene.AddChildTail(pShape);
        AddClip(&scene, "");
    }
    ~STargetMovie()
    {
        scene.ClearScriptObjects();
        CBrivoObj::FlushPendingDeletes();
    }
    static CSpriteObj* AddClip(CBrivoObj* pParent, const char* pszName)
    {
        auto* p = new CSpriteObj(pParent, 0);
        p->SetNameRaw(QString::fromLatin1(pszName));
        p->SetTargetable(true);
        pParent->AddChildTail(p);
        return p;
    }
    CSceneObj scene;
    CSpriteObj* pMenu = nullptr;
    CSpriteObj* pItem = nullptr;
    CTextObj* pField = nullptr;
};
} // namespace

// The clips a target can name: those below the script's timeline by their dotted paths, those above
// through _parent levels (the branch the script is in is not listed again), and _root.
TEST(StatementPagesTest, TheTargetListNamesEveryClipTheScriptReaches)
{
    STargetMovie movie;
    EXPECT_EQ(movie.scene.ResolveTargetPath(QStringLiteral("field")), movie.pField);
    EXPECT_EQ(CollectTargetPaths(TargetListStart(&movie.scene, nullptr), true),
              (QStringList{"", "_root", "field", "menu", "menu.item", "menu.other", "this"}));
    EXPECT_EQ(CollectTargetPaths(TargetListStart(&movie.scene, nullptr), false),
              (QStringList{"", "_root", "menu", "menu.item", "menu.other", "this"}));
    EXPECT_EQ(CollectTargetPaths(TargetListStart(movie.pItem, nullptr), true),
              (QStringList{"", "_parent", "_parent._parent.field", "_parent.other", "_root", "this"}));
    EXPECT_TRUE(CollectTargetPaths(nullptr, true).isEmpty());
    // A clip's mouse handler runs in the timeline the clip stands in; its frame handler in the clip.
    CEventObj press(movie.pItem);
    press.SetMouseEvent(true);
    EXPECT_EQ(TargetListStart(movie.pItem, &press), movie.pMenu);
    CEventAtFrame frame(movie.pItem, 0);
    EXPECT_EQ(TargetListStart(movie.pItem, &frame), movie.pItem);
}

// The assignment page: the target from its list, the name typed or chosen from the property menu
// (with the text properties for a dynamic text field), the operator from its menu; the operators that
// count up or down take no expression. Every choice is applied at once.
TEST(StatementPagesTest, TheAssignmentPageSetsTargetNameAndOperator)
{
    STargetMovie movie;
    StatementHost host;
    host.pSymbol = &movie.scene;
    auto* pAssign = new CActionAssign(nullptr);
    host.pStatement.reset(pAssign);
    pAssign->SetVariableName(QStringLiteral("x"));
    pAssign->SetExpression(QStringLiteral("1"));
    std::unique_ptr<CActionSubDlg> pPage(
        CreateAssistantPage(QStringLiteral("CActionAssign"), &host, nullptr));
    auto* pAssignPage = qobject_cast<CActionAssignDlg*>(pPage.get());
    ASSERT_NE(pAssignPage, nullptr);
    pPage->LoadFromObject();
    QComboBox* pTarget = pAssignPage->GetTargetBox();
    QStringList aItems;
    for (int i = 0; i < pTarget->count(); ++i)
    {
        aItems << pTarget->itemText(i);
    }
    EXPECT_EQ(aItems,
              (QStringList{"_global", "", "_root", "field", "menu", "menu.item", "menu.other", "this"}));
    EXPECT_EQ(pAssignPage->GetOperatorButton()->text(), QStringLiteral("= (set value)"));
    EXPECT_FALSE(pPage->Apply(1));

    // Menu texts of a menu and its submenus, each submenu by its title.
    const auto menuTexts = [](QMenu* pMenu)
    {
        QStringList a;
        for (QAction* pAction : pMenu->actions())
        {
            a << pAction->text();
        }
        return a;
    };
    const QStringList aProperties = {"_x",     "_y",       "_xscale", "_yscale",  "_rotation",
                                     "_alpha", "_visible", "_name",   "&Physics", "&Other"};
    EXPECT_EQ(menuTexts(pAssignPage->GetPropertyButton()->menu()), aProperties);

    pTarget->setEditText(QStringLiteral("menu"));
    pPage->ApplyAndRefresh();
    EXPECT_EQ(pAssign->GetText(), QStringLiteral("menu.x = 1;"));
    EXPECT_EQ(host.nApplied, 1);

    for (QAction* pAction : pAssignPage->GetPropertyButton()->menu()->actions())
    {
        if (pAction->text() == QStringLiteral("_rotation"))
        {
            pAction->trigger();
        }
    }
    EXPECT_EQ(pAssign->GetText(), QStringLiteral("menu._rotation = 1;"));
    EXPECT_EQ(host.nApplied, 2);

    // The operator menu: its items in order, each giving its operator.
    QMenu* pOperators = pAssignPage->GetOperatorButton()->menu();
    ASSERT_EQ(pOperators->actions().size(), 16);
    struct
    {
        int nPosition;
        const char* pszItem;
        const char* pszText;
        bool bExpression;
    } const aOperators[] = {
        {1, "+= (add or plus)", "menu._rotation += 1;", true},
        {6, "++ (increment)", "menu._rotation++;", false},
        {9, "&&= (bitwise AND)", "menu._rotation &= 1;", true},
        {13, ">>>= (bitwise unsigned shift right)", "menu._rotation >>>= 1;", true},
        {15, "-- (pre decrement)", "--menu._rotation;", false},
        {0, "= (set value)", "menu._rotation = 1;", true},
    };
    for (const auto& c : aOperators)
    {
        SCOPED_TRACE(c.pszItem);
        QAction* pItem = pOperators->actions()[c.nPosition];
        EXPECT_EQ(pItem->text(), QString::fromUtf8(c.pszItem));
        pItem->trigger();
        EXPECT_EQ(pAssign->GetText(), QString::fromUtf8(c.pszText));
        EXPECT_EQ(pAssignPage->GetExpressionBox()->isEnabled(), c.bExpression);
        QString strShown = QString::fromUtf8(c.pszItem);
        strShown.replace(QStringLiteral("&&"), QStringLiteral("&"));
        EXPECT_EQ(pAssignPage->GetOperatorButton()->text(), strShown);
    }

    // On a dynamic text field the property menu offers its text properties.
    pTarget->setEditText(QStringLiteral("field"));
    pPage->ApplyAndRefresh();
    pPage->LoadFromObject(); // as the panel reloads the page after it wrote the statement back
    EXPECT_EQ(pAssign->GetText(), QStringLiteral("field._rotation = 1;"));
    QStringList aWithText = aProperties;
    aWithText.insert(aWithText.size() - 1, QStringLiteral("&Text"));
    EXPECT_EQ(menuTexts(pAssignPage->GetPropertyButton()->menu()), aWithText);

    // Older files' "=" (code 6) shows as "%=" and stays what it is until another operator is chosen.
    pAssign->SetOperator(6);
    pPage->LoadFromObject();
    EXPECT_EQ(pAssignPage->GetOperatorButton()->text(), QStringLiteral("%= (mod by)"));
    EXPECT_FALSE(pPage->Apply(1));
    EXPECT_EQ(pAssign->GetOperator(), 6);
}
