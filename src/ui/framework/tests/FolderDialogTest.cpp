#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
// Runs the steps one after the other on the browser while it is open; a message box of the file dialog's
// own is a failure and closes the browser.
void StepBrowser(std::vector<std::function<void(QFileDialog*)>> aSteps)
{
    auto* pTimer = new QTimer(qApp);
    auto nStep = std::make_shared<size_t>(0);
    QObject::connect(pTimer, &QTimer::timeout, pTimer,
                     [pTimer, aSteps, nStep]
                     {
                         QWidget* pModal = QApplication::activeModalWidget();
                         if (auto* pBox = qobject_cast<QMessageBox*>(pModal))
                         {
                             ADD_FAILURE() << "the browser asked: " << pBox->text().toStdString();
                             pBox->reject();
                             if (auto* pBrowser = qobject_cast<QFileDialog*>(pBox->parentWidget()))
                             {
                                 QMetaObject::invokeMethod(pBrowser, "reject", Qt::QueuedConnection);
                             }
                             pTimer->stop();
                             pTimer->deleteLater();
                             return;
                         }
                         auto* pBrowser = qobject_cast<QFileDialog*>(pModal);
                         if (!pBrowser || !pBrowser->isVisible())
                         {
                             return;
                         }
                         aSteps[(*nStep)++](pBrowser);
                         if (*nStep == aSteps.size())
                         {
                             pTimer->stop();
                             pTimer->deleteLater();
                         }
                     });
    pTimer->start(20);
}

void TypeName(QFileDialog* pBrowser, const QString& strName)
{
    auto* pName = pBrowser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(pName);
    pName->setText(strName);
}
} // namespace

TEST(CXFolderDialog, ATypedFolderThatIsNotThereIsOfferedInTheBrowserAndThenChosen)
{
    QTemporaryDir dir;
    const QString strNew = dir.filePath(QStringLiteral("made here"));
    {
        // Yes creates the folder and keeps the browser open on it; choosing again gives that folder.
        CXFolderDialog picker(nullptr, QStringLiteral("Pick"));
        picker.SetFolderPath(dir.path());
        CAnswering yes(IDYES);
        bool bStillOpen = false;
        StepBrowser({[](QFileDialog* p)
                     {
                         // Typed into the name box and entered, as the user does.
                         auto* pName = p->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                         ASSERT_TRUE(pName);
                         pName->setFocus();
                         QTest::keyClicks(pName, QStringLiteral("made here"));
                         QTest::keyClick(pName, Qt::Key_Return);
                     },
                     [](QFileDialog*) {},
                     [&](QFileDialog* p)
                     {
                         bStillOpen = true;
                         // The browser is in the new folder: the typed name is not offered again there.
                         EXPECT_EQ(QDir(p->directory()), QDir(strNew));
                         auto* pName = p->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                         ASSERT_TRUE(pName);
                         EXPECT_EQ(pName->text(), QString());
                         QMetaObject::invokeMethod(p, "accept", Qt::QueuedConnection);
                     }});
        EXPECT_EQ(picker.DoModal(), 1);
        EXPECT_TRUE(bStillOpen);
        EXPECT_EQ(yes.m_aTexts.size(), 1);
        EXPECT_TRUE(QFileInfo(strNew).isDir());
        EXPECT_EQ(QDir(picker.GetFolderPath()), QDir(strNew));
    }
    {
        // Without the new-folder button a name that is not there is refused without a question.
        CXFolderDialog picker(nullptr, QStringLiteral("Pick"));
        picker.SetFolderPath(dir.path());
        picker.SetShowNewFolderButton(false);
        CAnswering yes(IDYES);
        StepBrowser({[](QFileDialog* p)
                     {
                         TypeName(p, QStringLiteral("not made"));
                         QMetaObject::invokeMethod(p, "accept", Qt::QueuedConnection);
                     },
                     [](QFileDialog* p) { p->reject(); }});
        EXPECT_EQ(picker.DoModal(), -1);
        EXPECT_TRUE(yes.m_aTexts.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("not made"))));
    }
}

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
