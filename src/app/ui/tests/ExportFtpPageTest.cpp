// The FTP Uploads page of the export settings sheet: its buttons, the list's choosers and in-place
// lists, upload list files, and OK writing the list into the movie.
#include "app/ui/ExportFtpPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "app/FtpUploadList.h"
#include "app/ui/ExportSettingsSheet.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"
#include "ui/framework/controls/FlatButton.h"

namespace
{
// Answers the page's file prompts with the paths queued for it.
class CFilePrompts
{
public:
    CFilePrompts()
    {
        CExportFtpPage::SetFileChooser(
            [this](bool bSave, bool bMany)
            {
                m_aAsked.push_back(bSave ? "save" : bMany ? "many" : "open");
                QStringList a;
                if (!m_aAnswers.empty())
                {
                    a = m_aAnswers.front();
                    m_aAnswers.erase(m_aAnswers.begin());
                }
                return a;
            });
    }
    ~CFilePrompts() { CExportFtpPage::SetFileChooser(nullptr); }
    CFilePrompts(const CFilePrompts&) = delete;
    CFilePrompts& operator=(const CFilePrompts&) = delete;
    std::vector<QStringList> m_aAnswers;
    std::vector<std::string> m_aAsked;
};

QStringList Files(const std::vector<SFtpUpload>& a)
{
    QStringList aFiles;
    for (const SFtpUpload& e : a)
    {
        aFiles << e.m_strFile;
    }
    return aFiles;
}

// A click on one of the page's buttons, and the command it posts handled.
void Click(QWidget* pButton)
{
    QTest::mouseClick(pButton, Qt::LeftButton, {}, pButton->rect().center());
    QCoreApplication::processEvents();
}

struct SFtpPageTest : ::testing::Test
{
    CProfileScope profile;
    bztest::CRecordingMessageService messages;
    CFilePrompts prompts;
    std::vector<SFtpUpload> aUploads;
};
} // namespace

// Add appends the chosen files (a file already listed, in any letter case, is refused with its message);
// Up and Down move the selected entry; Delete removes it and keeps a row selected; Clear All empties the
// list. Each button is enabled only when it can act.
TEST_F(SFtpPageTest, ButtonsEditTheList)
{
    CExportFtpPage page(&aUploads, nullptr);
    auto enabled = [&]
    {
        std::string str;
        for (int nId : {CExportFtpPage::IDC_ADD, CExportFtpPage::IDC_DELETE, CExportFtpPage::IDC_UP,
                        CExportFtpPage::IDC_DOWN, CExportFtpPage::IDC_IMPORT, CExportFtpPage::IDC_EXPORT,
                        CExportFtpPage::IDC_CLEAR_ALL})
        {
            str += page.GetButton(nId)->isEnabled() ? '1' : '0';
        }
        return str;
    };
    EXPECT_EQ(enabled(), "1000100") << "an empty list: Add and Import";
    prompts.m_aAnswers = {
        {QStringLiteral("/site/a.swf"), QStringLiteral("/site/b.html"), QStringLiteral("/site/c.jpg")},
        {QStringLiteral("/SITE/A.SWF"), QStringLiteral("/site/d.flv")}};
    Click(page.GetButton(CExportFtpPage::IDC_ADD));
    Click(page.GetButton(CExportFtpPage::IDC_ADD));
    EXPECT_EQ(Files(aUploads), QStringList({"/site/a.swf", "/site/b.html", "/site/c.jpg", "/site/d.flv"}));
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(messages.m_aMessages[0], QStringLiteral("This file is already in the list of FTP uploads"));
    EXPECT_EQ(aUploads[3].m_nType, FTP_MODE_AUTO);
    EXPECT_EQ(page.GetList()->GetItemText(3, CExportFtpListCtrl::COLUMN_MODE), QStringLiteral("Auto-detect"));
    EXPECT_EQ(page.GetList()->GetItemText(3, CExportFtpListCtrl::COLUMN_RECURSE), QStringLiteral("No"));

    page.SelectRow(0);
    EXPECT_EQ(enabled(), "1101111") << "the first row cannot go up";
    Click(page.GetButton(CExportFtpPage::IDC_DOWN));
    EXPECT_EQ(Files(aUploads).first(), QStringLiteral("/site/b.html"));
    EXPECT_EQ(page.GetSelectedRow(), 1);
    page.SelectRow(3);
    EXPECT_EQ(enabled(), "1110111") << "the last row cannot go down";
    Click(page.GetButton(CExportFtpPage::IDC_UP));
    EXPECT_EQ(Files(aUploads)[2], QStringLiteral("/site/d.flv"));
    page.SelectRow(3);
    Click(page.GetButton(CExportFtpPage::IDC_DELETE));
    EXPECT_EQ(Files(aUploads), QStringList({"/site/b.html", "/site/a.swf", "/site/d.flv"}));
    EXPECT_EQ(page.GetSelectedRow(), 2) << "the new last row";
    Click(page.GetButton(CExportFtpPage::IDC_CLEAR_ALL));
    EXPECT_TRUE(aUploads.empty());
    EXPECT_EQ(page.GetList()->GetItemCount(), 0);
    EXPECT_EQ(enabled(), "1000100");
}

// The list's buttons are flat buttons with their pictures beside the caption; Clear All is a plain button.
TEST_F(SFtpPageTest, ListButtonsAreFlatWithTheirPictures)
{
    CExportFtpPage page(&aUploads, nullptr);
    const std::pair<int, int> aButtons[] = {
        {CExportFtpPage::IDC_ADD, 588},  {CExportFtpPage::IDC_DELETE, 549}, {CExportFtpPage::IDC_UP, 694},
        {CExportFtpPage::IDC_DOWN, 561}, {CExportFtpPage::IDC_IMPORT, 619}, {CExportFtpPage::IDC_EXPORT, 648},
    };
    for (const auto& [nId, nIcon] : aButtons)
    {
        const auto* pButton = qobject_cast<CFlatButton*>(page.GetButton(nId));
        ASSERT_NE(pButton, nullptr) << nId;
        EXPECT_EQ(pButton->GetIconId(), nIcon) << nId;
    }
    const auto* pClearAll = qobject_cast<QPushButton*>(page.GetButton(CExportFtpPage::IDC_CLEAR_ALL));
    ASSERT_NE(pClearAll, nullptr);
    EXPECT_EQ(pClearAll->text(), QStringLiteral("Clear All"));
}

// Export writes the list as an upload list file, Import merges one into the list (a file that cannot be
// read changes nothing and says so).
TEST_F(SFtpPageTest, ExportAndImportUploadListFiles)
{
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("uploads.xml"));
    aUploads = {{QStringLiteral("/site/"), QStringLiteral("/site/a.swf"), true, FTP_MODE_BINARY}};
    CExportFtpPage page(&aUploads, nullptr);
    prompts.m_aAnswers = {{strFile}};
    Click(page.GetButton(CExportFtpPage::IDC_EXPORT));
    std::vector<SFtpUpload> aRead;
    ASSERT_TRUE(ReadFtpUploadList(strFile, aRead));
    EXPECT_EQ(aRead, aUploads);
    const std::vector<SFtpUpload> aKept = aUploads;
    Click(page.GetButton(CExportFtpPage::IDC_CLEAR_ALL));
    prompts.m_aAnswers = {{dir.filePath(QStringLiteral("missing.xml"))}, {strFile}};
    Click(page.GetButton(CExportFtpPage::IDC_IMPORT));
    EXPECT_TRUE(aUploads.empty());
    Click(page.GetButton(CExportFtpPage::IDC_IMPORT));
    EXPECT_EQ(aUploads, aKept);
    EXPECT_EQ(page.GetList()->GetItemText(0, CExportFtpListCtrl::COLUMN_MODE), QStringLiteral("Binary"));
    EXPECT_EQ(page.GetList()->GetItemText(0, CExportFtpListCtrl::COLUMN_FOLDER), QStringLiteral("/site/"));
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(messages.m_aMessages[0].contains(QStringLiteral("could not be read")));
    EXPECT_EQ(prompts.m_aAsked, (std::vector<std::string>{"save", "open", "open"}));
}

// A list file that cannot be written, or one that cannot be read or is no upload list (cut short,
// another kind of XML), is reported with its name; the list stays as it was and the page unchanged.
TEST_F(SFtpPageTest, UploadListFilesThatFailAreReported)
{
    QTemporaryDir dir;
    auto write = [&](const char* pszName, const QByteArray& bytes)
    {
        QFile file(dir.filePath(QString::fromLatin1(pszName)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    struct SCase
    {
        const char* pName;
        int nButton;
        QString strPath;
        const char* pszMessage;
    };
    const SCase cases[] = {
        {"export into a missing folder", CExportFtpPage::IDC_EXPORT,
         dir.filePath(QStringLiteral("none/uploads.xml")), "could not be written"},
        {"import of a missing file", CExportFtpPage::IDC_IMPORT, dir.filePath(QStringLiteral("none.xml")),
         "could not be read"},
        {"import of a file cut short", CExportFtpPage::IDC_IMPORT,
         write("cut.xml", "\xEF\xBB\xBF<ftpfiles>\r\n\t<ftpfile type=\"0\" file=\"/site/b.swf\"/>\r\n"),
         "is not a list of FTP uploads"},
        {"import of other XML", CExportFtpPage::IDC_IMPORT,
         write("other.xml", "<passwords><ftpfile file=\"/site/b.swf\"/></passwords>"),
         "is not a list of FTP uploads"},
    };
    aUploads = {{QString(), QStringLiteral("/site/a.swf"), false, FTP_MODE_AUTO}};
    const std::vector<SFtpUpload> aKept = aUploads;
    CExportFtpPage page(&aUploads, nullptr);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        messages.m_aMessages.clear();
        prompts.m_aAnswers = {{c.strPath}};
        Click(page.GetButton(c.nButton));
        ASSERT_EQ(messages.m_aMessages.size(), 1u);
        EXPECT_TRUE(messages.m_aMessages[0].contains(QString::fromLatin1(c.pszMessage)))
            << messages.m_aMessages[0].toStdString();
        EXPECT_TRUE(messages.m_aMessages[0].contains(QDir::toNativeSeparators(c.strPath)));
        EXPECT_EQ(aUploads, aKept);
        EXPECT_EQ(page.GetList()->GetItemCount(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none"))));
}

// A folder chosen for a row that is not its file's folder clears the file; a file chosen outside the
// row's folder clears the folder; a chosen folder ends with its separator. The drop-down lists give the
// mode and recurse words, read back as their values.
TEST_F(SFtpPageTest, ChoosersKeepFileAndFolderTogether)
{
    aUploads = {{QString(), QStringLiteral("/site/a.swf"), false, FTP_MODE_AUTO}};
    CExportFtpPage page(&aUploads, nullptr);
    CExportFtpListCtrl* pList = page.GetList();
    struct SCase
    {
        const char* pName;
        int nColumn;
        const char *pszChosen, *pszFileBefore, *pszFolderBefore, *pszFileAfter, *pszFolderAfter;
    };
    const SCase cases[] = {
        {"the file's own folder", CExportFtpListCtrl::COLUMN_FOLDER, "/site", "/site/a.swf", "",
         "/site/a.swf", "/site/"},
        {"another folder", CExportFtpListCtrl::COLUMN_FOLDER, "/other/", "/site/a.swf", "", "", "/other/"},
        {"a file in the folder", CExportFtpListCtrl::COLUMN_FILE, "/site/b.swf", "", "/SITE/", "/site/b.swf",
         "/SITE/"},
        {"a file elsewhere", CExportFtpListCtrl::COLUMN_FILE, "/tmp/b.swf", "", "/site/", "/tmp/b.swf", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        pList->SetItemText(0, CExportFtpListCtrl::COLUMN_FILE, QString::fromLatin1(c.pszFileBefore));
        pList->SetItemText(0, CExportFtpListCtrl::COLUMN_FOLDER, QString::fromLatin1(c.pszFolderBefore));
        pList->ApplyChosenPath(0, c.nColumn, QString::fromLatin1(c.pszChosen));
        EXPECT_EQ(aUploads[0].m_strFile.toStdString(), c.pszFileAfter);
        EXPECT_EQ(aUploads[0].m_strRootPath.toStdString(), c.pszFolderAfter);
    }
    pList->SetItemText(0, CExportFtpListCtrl::COLUMN_MODE, FtpModeText(FTP_MODE_BINARY));
    pList->SetItemText(0, CExportFtpListCtrl::COLUMN_RECURSE, FtpRecurseText(true));
    EXPECT_TRUE(page.ReadControls());
    EXPECT_EQ(aUploads[0].m_nType, FTP_MODE_BINARY);
    EXPECT_TRUE(aUploads[0].m_bRecurse);
    EXPECT_FALSE(page.ReadControls()) << "read again: nothing changed";
    // A wide cell has its browse button at its right end; a narrow one has none.
    pList->resize(800, 200);
    pList->setColumnWidth(CExportFtpListCtrl::COLUMN_FILE, 300);
    const QRect button = pList->GetBrowseButtonRect(0, CExportFtpListCtrl::COLUMN_FILE);
    EXPECT_FALSE(button.isEmpty());
    EXPECT_EQ(button.right(), pList->GetCellRect(0, CExportFtpListCtrl::COLUMN_FILE).right());
    pList->setColumnWidth(CExportFtpListCtrl::COLUMN_FILE, 10);
    EXPECT_TRUE(pList->GetBrowseButtonRect(0, CExportFtpListCtrl::COLUMN_FILE).isEmpty());
    EXPECT_TRUE(pList->GetBrowseButtonRect(0, CExportFtpListCtrl::COLUMN_MODE).isEmpty());
}

// Without widths of the user's, the file takes half the list and the mode and recurse columns are as wide
// as their words need.
TEST_F(SFtpPageTest, ColumnsStartWideEnoughForTheirText)
{
    aUploads = {{QString(), QStringLiteral("/site/a.swf"), true, FTP_MODE_AUTO},
                {QString(), QStringLiteral("/site/b.swf"), false, FTP_MODE_BINARY}};
    CExportFtpPage page(&aUploads, nullptr);
    CExportFtpListCtrl* pList = page.GetList();
    const int nClient = pList->width() - 2 * pList->frameWidth();
    EXPECT_EQ(pList->columnWidth(CExportFtpListCtrl::COLUMN_FILE), nClient / 4 * 2);
    QStyleOptionViewItem option;
    option.initFrom(pList);
    option.font = pList->font();
    for (int nColumn : {int(CExportFtpListCtrl::COLUMN_MODE), int(CExportFtpListCtrl::COLUMN_RECURSE)})
    {
        for (int nRow = 0; nRow < 2; ++nRow)
        {
            SCOPED_TRACE(pList->GetItemText(nRow, nColumn).toStdString());
            const QModelIndex index = pList->model()->index(nRow, nColumn);
            EXPECT_GE(pList->columnWidth(nColumn), pList->itemDelegate()->sizeHint(option, index).width());
        }
    }
}

// A long file or folder is shortened in its middle left of its "..." button, so its end (the name of
// the file or folder) stays in sight: a change in the last letters changes what the cell shows.
TEST_F(SFtpPageTest, LongPathsKeepTheirEndInSight)
{
    const QString strLong =
        QStringLiteral("/home/designer/projects/a very long folder name/and another one/");
    aUploads = {{strLong, strLong + QStringLiteral("movie-1.swf"), false, FTP_MODE_AUTO}};
    CExportFtpPage page(&aUploads, nullptr);
    CExportFtpListCtrl* pList = page.GetList();
    pList->resize(700, 200);
    for (int nColumn : {int(CExportFtpListCtrl::COLUMN_FILE), int(CExportFtpListCtrl::COLUMN_FOLDER)})
    {
        SCOPED_TRACE(nColumn);
        pList->setColumnWidth(nColumn, 160);
        ASSERT_FALSE(pList->GetBrowseButtonRect(0, nColumn).isEmpty());
        const QString strText = pList->GetItemText(0, nColumn);
        auto shown = [&](const QString& str)
        {
            pList->SetItemText(0, nColumn, str);
            return pList->viewport()->grab(pList->GetCellRect(0, nColumn)).toImage();
        };
        const QImage before = shown(strText);
        QString strChanged = strText;
        strChanged[strChanged.size() - 2] = u'X';
        EXPECT_NE(before, shown(strChanged)) << "the end of the path is hidden";
        pList->SetItemText(0, nColumn, strText);
    }
}

// The sheet shows the page when asked (as with an FTP plug-in); OK writes the list into the movie as
// one undo step, Cancel leaves it.
TEST_F(SFtpPageTest, SheetWritesTheListIntoTheMovie)
{
    CBrivoDoc doc;
    prompts.m_aAnswers = {{QStringLiteral("/site/a.swf")}, {QStringLiteral("/site/b.swf")}};
    {
        CExportSettingsSheet sheet(&doc, nullptr, CExportSettingsSheet::PAGE_FTP, true);
        auto* pPage = sheet.findChild<CExportFtpPage*>();
        ASSERT_NE(pPage, nullptr);
        EXPECT_EQ(sheet.GetCurrentPage(), CExportSettingsSheet::PAGE_FTP);
        pPage->OnAdd();
        sheet.reject();
    }
    EXPECT_TRUE(doc.GetDocObj()->GetSettings().m_aFtpUploads.empty());
    {
        CExportSettingsSheet sheet(&doc, nullptr, CExportSettingsSheet::PAGE_FTP, true);
        sheet.findChild<CExportFtpPage*>()->OnAdd();
        sheet.accept();
    }
    EXPECT_EQ(Files(doc.GetDocObj()->GetSettings().m_aFtpUploads), QStringList{"/site/b.swf"});
    EXPECT_TRUE(doc.CanUndo());
    {
        CExportSettingsSheet sheet(&doc, nullptr, CExportSettingsSheet::PAGE_SWF);
        EXPECT_EQ(sheet.findChild<CExportFtpPage*>(), nullptr) << "no plug-in, no page";
    }
}
