// Paste Special lists the standard formats the clipboard offers in its order and answers the format
// chosen; the Edit menu's command pastes the clipboard in that format only.
#include "app/ui/PasteFormatDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "SyntheticMouse.h"
#include "app/BrivoDoc.h"
#include "app/EditClipboard.h"
#include "app/PasteCommands.h"
#include "document/DocObj.h"
#include "document/import/PasteFormats.h"
#include "document/undo/StateList.h"
#include "model/symbol/SymbolObj.h"
#include "stage/ui/BrivoTool.h"
#include "stage/ui/ViewWnd.h"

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
    {
        // Nothing is selected at first: the entry the focus frame stands on is no choice.
        CPasteSpecialDlg dlg({CLIPFORMAT_BITMAP, CLIPFORMAT_UNICODE_TEXT});
        EXPECT_TRUE(dlg.GetList()->selectedItems().isEmpty());
        QTimer::singleShot(0, &dlg,
                           [&dlg]
                           {
                               dlg.GetList()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
                               dlg.accept();
                           });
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

namespace
{
QMenu* EditMenu(CBrivoFrame* pFrame)
{
    for (QAction* pTop : pFrame->menuBar()->actions())
    {
        if (pTop->text() == QStringLiteral("&Edit"))
        {
            return pTop->menu();
        }
    }
    return nullptr;
}

// Whether the Edit menu, as it opens, offers Paste Special.
bool OffersPasteSpecial(CBrivoFrame* pFrame, QMenu* pEdit)
{
    Q_EMIT pEdit->aboutToShow();
    const QAction* pItem = pFrame->FindCommand(kPasteSpecial);
    const bool bOffered = pItem && pItem->isVisible() && pItem->isEnabled();
    Q_EMIT pEdit->aboutToHide();
    return bOffered;
}
} // namespace

// In the program's window: a picture and a text on the clipboard, the Edit menu offers Paste Special,
// its dialog lists both, and the chosen one lands in the scene as one step named after it. While a
// text is edited on the stage the item is not offered: the text takes pastes of its own.
TEST_F(BrivoAppTest, PasteSpecialOfTheEditMenuPastesWhatTheUserChooses)
{
    ASSERT_TRUE(Start());
    CBrivoFrame* pFrame = Frame();
    QMenu* pEdit = EditMenu(pFrame);
    ASSERT_NE(pEdit, nullptr);
    auto* pData = new QMimeData;
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    pData->setImageData(image);
    pData->setText(QStringLiteral("pasted words"));
    QGuiApplication::clipboard()->setMimeData(pData);
    auto* pScene = AsSymbol(Active()->GetDocObj()->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);

    const struct
    {
        const char* pszChoice;
        bool bText;
        const char* pszUndo;
    } kCases[] = {{"Device Independent Bitmap", false, "Paste bitmap image into "},
                  {"Text", true, "Paste text into "}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszChoice);
        ASSERT_TRUE(OffersPasteSpecial(pFrame, pEdit));
        QStringList aListed;
        QString strTitle;
        WhenModalOpens(
            [&](QWidget* pModal)
            {
                auto* pDlg = qobject_cast<CPasteSpecialDlg*>(pModal);
                ASSERT_NE(pDlg, nullptr);
                strTitle = pDlg->windowTitle();
                aListed = Entries(*pDlg);
                pDlg->GetList()->setCurrentRow(int(aListed.indexOf(QString::fromLatin1(c.pszChoice))));
                pDlg->accept();
            });
        const int nBefore = pScene->GetChildCount();
        pFrame->FindCommand(kPasteSpecial)->trigger();
        EXPECT_EQ(strTitle, QStringLiteral("Paste Special"));
        EXPECT_EQ(aListed, (QStringList{"Device Independent Bitmap", "Text"}));
        ASSERT_EQ(pScene->GetChildCount(), nBefore + 1);
        EXPECT_EQ(pScene->GetChildren().GetHead()->IsText(), c.bText);
        EXPECT_EQ(Active()->GetUndoStore()->GetUndoDescription(),
                  QString::fromLatin1(c.pszUndo) + pScene->GetInstanceName());
    }

    ASSERT_TRUE(pFrame->SendCommand(33043)); // the text tool
    CViewWnd* pView = pFrame->GetViewWnd();
    QApplication::setActiveWindow(pFrame);
    pView->setFocus();
    const CDoublePoint at = pView->GetViewMatrix()->TransformPoint(CDoublePoint(300 * 20, 20 * 20));
    bztest::ClickOn(pView->viewport(), QPoint(int(at.x / 20), int(at.y / 20)));
    ASSERT_TRUE(pFrame->GetCurrentTool()->IsTextEditing());
    EXPECT_FALSE(OffersPasteSpecial(pFrame, pEdit));
}
