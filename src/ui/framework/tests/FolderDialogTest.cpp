#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/MessageService.h"
#include "ui/framework/controls/XFolderDialog.h"

namespace
{
// Answers every question with a fixed button and keeps the texts.
class CAnswering : public IMessageService
{
public:
    explicit CAnswering(int nAnswer)
        : m_nAnswer(nAnswer)
        , m_pOld(SetMessageService(this))
    {
    }
    ~CAnswering() override { SetMessageService(m_pOld); }
    int ShowMessage(const QString& strText, unsigned, unsigned) override
    {
        m_aTexts << strText;
        return m_nAnswer;
    }
    int m_nAnswer;
    IMessageService* m_pOld;
    QStringList m_aTexts;
};
} // namespace

TEST(CXFolderDialog, OffersToCreateATypedFolder)
{
    QTemporaryDir dir;
    const QString strNew = dir.filePath(QStringLiteral("made here"));
    CXFolderDialog picker(nullptr, QStringLiteral("Pick"));
    EXPECT_EQ(picker.GetFlags(), 0x65u);
    {
        CAnswering no(IDNO);
        EXPECT_EQ(picker.OnValidateFailed(strNew), 1);
        ASSERT_EQ(no.m_aTexts.size(), 1);
        EXPECT_EQ(no.m_aTexts[0],
                  QStringLiteral("The folder\n%1\ndoes not exist.\n\nDo you want the folder to be "
                                 "created?")
                      .arg(strNew));
        EXPECT_FALSE(QFileInfo::exists(strNew));
    }
    {
        CAnswering yes(IDYES);
        EXPECT_EQ(picker.OnValidateFailed(strNew), 1);
        EXPECT_TRUE(QFileInfo(strNew).isDir());
        EXPECT_EQ(picker.GetFolderPath(), strNew);
        // The status line shows the selected folder's full path.
        EXPECT_EQ(picker.GetStatusText(), strNew);
    }
    picker.SetShowNewFolderButton(false);
    EXPECT_EQ(picker.GetFlags() & CXFolderDialog::BIF_NONEWFOLDERBUTTON,
              unsigned(CXFolderDialog::BIF_NONEWFOLDERBUTTON));
    CAnswering asked(IDYES);
    EXPECT_EQ(picker.OnValidateFailed(dir.filePath(QStringLiteral("other"))), 1);
    EXPECT_TRUE(asked.m_aTexts.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("other"))));
}

TEST(CXFolderDialog, FailedCreationIsReported)
{
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("a file"));
    {
        QFile f(strFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CXFolderDialog picker(nullptr, QStringLiteral("Pick"));
    CAnswering yes(IDYES);
    const QString strBad = strFile + QStringLiteral("/inside");
    picker.OnValidateFailed(strBad);
    ASSERT_EQ(yes.m_aTexts.size(), 2);
    EXPECT_EQ(yes.m_aTexts[1], QStringLiteral("Could not create folder\n%1").arg(strBad));
}
