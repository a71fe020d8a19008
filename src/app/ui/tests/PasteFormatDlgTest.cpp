// Paste Special lists the standard formats the clipboard offers in its order and answers the format
// chosen; the Edit menu's command pastes the clipboard in that format only.
#include "app/ui/PasteFormatDlg.h"

#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "app/EditClipboard.h"
#include "app/PasteCommands.h"
#include "document/DocObj.h"
#include "document/import/PasteFormats.h"

namespace
{
constexpr int kPasteSpecial = 57639;

QStringList Entries(const CPasteSpecialDlg& dlg)
{
    QStringList a;
    for (int i = 0; i < dlg.GetList()->count(); ++i)
    {
        a.append(dlg.GetList()->item(i)->text());
    }
    return a;
}
} // namespace

TEST(PasteFormatDlg, ListsTheOfferedFormatsAndAnswersTheChosenOne)
{
    {
        CPasteSpecialDlg dlg({CLIPFORMAT_UNICODE_TEXT});
        EXPECT_EQ(Entries(dlg), QStringList{QStringLiteral("Text")});
        QTimer::singleShot(0, &dlg,
                           [&dlg]
                           {
                               dlg.GetList()->setCurrentRow(0);
                               dlg.accept();
                           });
        ASSERT_EQ(dlg.exec(), QDialog::Accepted);
        EXPECT_EQ(dlg.GetResult(), 13);
    }
    {
        CPasteSpecialDlg dlg({CLIPFORMAT_ENHANCED_METAFILE, CLIPFORMAT_METAFILE_PICTURE, CLIPFORMAT_BITMAP,
                              CLIPFORMAT_UNICODE_TEXT});
        EXPECT_EQ(Entries(dlg), (QStringList{"Picture (Enhanced Metafile)", "Picture (Windows Metafile)",
                                             "Device Independent Bitmap", "Text"}));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Paste Special"));
        QTimer::singleShot(0, &dlg,
                           [&dlg]
                           {
                               dlg.GetList()->setCurrentRow(2);
                               dlg.accept();
                           });
        ASSERT_EQ(dlg.exec(), QDialog::Accepted);
        EXPECT_EQ(dlg.GetResult(), 8);
    }
    {
        // An empty clipboard lists nothing; OK without a choice answers none.
        CPasteSpecialDlg dlg({});
        EXPECT_EQ(dlg.GetList()->count(), 0);
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.accept(); });
        dlg.exec();
        EXPECT_EQ(dlg.GetResult(), -1);
    }
}

TEST(PasteFormatDlg, TheCommandPastesTheChosenFormat)
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    CBrivoObj* pScene = pDoc->ResetScenes();
    pDoc->SelectOnlyChild(pScene);
    QMimeData data;
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    data.setImageData(image);
    data.setText(QStringLiteral("pasted words"));
    SetEditClipboardSource([&data] { return &data; });
    std::vector<int> aOffered;
    SetPasteFormatChooser(
        [&aOffered](const std::vector<int>& a)
        {
            aOffered = a;
            return int(CLIPFORMAT_UNICODE_TEXT);
        });
    ASSERT_TRUE(app.UpdateMenuCommand(kPasteSpecial).bEnabled);
    EXPECT_TRUE(app.RunMenuCommand(kPasteSpecial));
    EXPECT_EQ(aOffered, (std::vector<int>{CLIPFORMAT_BITMAP, CLIPFORMAT_UNICODE_TEXT}));
    ASSERT_EQ(pScene->GetChildCount(), 1);
    EXPECT_TRUE(pScene->GetChildren().GetHead()->IsText());
    // Cancel pastes nothing.
    SetPasteFormatChooser([](const std::vector<int>&) { return -1; });
    app.RunMenuCommand(kPasteSpecial);
    EXPECT_EQ(pScene->GetChildCount(), 1);
    // One format alone leaves the command to Paste.
    data.setImageData(QVariant());
    data.clear();
    data.setText(QStringLiteral("only text"));
    EXPECT_FALSE(app.UpdateMenuCommand(kPasteSpecial).bEnabled);
    SetPasteFormatChooser(nullptr);
    SetEditClipboardSource(nullptr);
}
