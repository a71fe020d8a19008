#include "script/statements/ui/StatementPages.h"

#include <memory>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "StatementHost.h"
#include "script/statements/ActionObj.h"
#include "script/statements/ClipStatements.h"
#include "script/statements/StatementFactory.h"
#include "script/statements/ui/StatementFieldPages.h"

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
    if (auto* pEdit = page.findChild<QLineEdit*>())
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
