#include "document/StringIds.h"

#include <map>
#include <set>
#include <string>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "StringIdList.h"
#include "foundation/StringTable.h"
#include "media/StringIds.h"

// Every name of the tables' name column has its text, and that text is the one after the name: the
// program's reader and the build's header generator read the same column.
TEST(StringIds, EveryNamedIdHasTheTextAfterItsName)
{
    std::set<std::string> names;
    std::map<unsigned, std::string> idNames;
    for (const SNamedStringId* p = kNamedStringIds; p->pszName; ++p)
    {
        SCOPED_TRACE(p->pszName);
        EXPECT_TRUE(names.insert(p->pszName).second) << "named twice";
        const auto [it, bNew] = idNames.emplace(p->nId, p->pszName);
        EXPECT_TRUE(bNew) << "id " << p->nId << " is also named " << it->second;
        ASSERT_TRUE(HasResString(p->nId));
        const QString strText = LoadResString(p->nId);
        EXPECT_FALSE(strText.isEmpty());
        EXPECT_FALSE(strText.startsWith(QLatin1String("IDS_"))) << strText.toStdString();
    }
    EXPECT_GT(names.size(), 100u);

    struct Case
    {
        unsigned nId;
        const char* pszText;
    };
    const Case cases[] = {
        {IDS_REPORT_VARIABLE_LINE, "* Renamed variable associated with text field '%1' as '%2'"},
        {IDS_UNCOMPRESSED, "<Uncompressed>"},
        {IDS_SCENE_NAME_FORMAT, "Scene_%1!d!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(QString::fromUtf8(c.pszText), LoadResString(c.nId));
    }
}

// Ids still named by hand (the script language's and the player's message enums) must name texts that
// exist too: a constant whose line was dropped from a table would show an empty message.
TEST(StringIds, EveryStringIdConstantInTheSourcesHasAText)
{
    const QRegularExpression constant(QStringLiteral(R"(\b(IDS_[A-Z0-9_]+)\s*=\s*(\d+))"));
    QDirIterator it(QStringLiteral(BZ_SOURCE_DIR "/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    int nConstants = 0;
    while (it.hasNext())
    {
        const QString strPath = it.next();
        if (strPath.contains(QLatin1String("/tests/")))
        {
            continue;
        }
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << strPath.toStdString();
        const QString strSource = QString::fromUtf8(file.readAll());
        for (auto match = constant.globalMatch(strSource); match.hasNext();)
        {
            const QRegularExpressionMatch m = match.next();
            ++nConstants;
            EXPECT_TRUE(HasResString(m.captured(2).toUInt()))
                << m.captured(1).toStdString() << " = " << m.captured(2).toStdString() << " in "
                << strPath.toStdString() << " has no text";
        }
    }
    EXPECT_GT(nConstants, 0) << "no hand-named ids found under " BZ_SOURCE_DIR "/src";
}
