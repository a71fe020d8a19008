// The image gallery of a file-list parameter: it shows the entries of the value as thumbnails, adds
// the files the user picks, edits captions and comments, deletes and reorders entries, and hands the
// edited list back to the parameter grid only on OK.
#include "app/ui/ImageGalleryDialog.h"

#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "AppFixture.h"
#include "app/ui/ImageGalleryDialogListCtrl.h"
#include "authoring/components/ui/Prop.h"
#include "authoring/components/ui/PropEditors.h"
#include "authoring/runtime/KVValue.h"
#include "model/ComponentDefinition.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
// The state under which the prompt for image files remembers its folder.
constexpr int kImageFilesState = 41030;

class ImageGalleryTest : public BrivoAppTest
{
protected:
    // A scratch folder of pictures: two that decode, one damaged, one that is no picture at all.
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        m_strRed = Picture("red.png", Qt::red, "PNG");
        m_strBlue = Picture("blue.jpg", Qt::blue, "JPG");
        m_strDamaged = Bytes("damaged.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR garbage", 24));
        m_strNotes = Bytes("notes.txt", "not a picture");
    }
    QString Picture(const char* pszName, Qt::GlobalColor colour, const char* pszFormat)
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(colour);
        const QString strPath = Path(pszName);
        EXPECT_TRUE(image.save(strPath, pszFormat));
        return strPath;
    }
    QString Bytes(const char* pszName, const QByteArray& data)
    {
        const QString strPath = Path(pszName);
        QFile f(strPath);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return strPath;
    }
    static SPropRecord FileList(const QString& strValue, int nControl = pcImageFiles)
    {
        SPropRecord r;
        r.strName = QStringLiteral("images");
        r.nType = ptFileList;
        r.nControl = nControl;
        r.value = CKVValue(strValue);
        return r;
    }
    // A value of the entries named, each captioned with its file's name.
    static QString ValueOf(const QStringList& aPaths)
    {
        std::vector<TemplateEntry> aEntries;
        for (const QString& strPath : aPaths)
        {
            aEntries.emplace_back(pcImageFiles, strPath, false);
        }
        return CProp::WriteFileList(aEntries);
    }
    static QStringList Captions(const ImageGalleryDialog& dialog)
    {
        QStringList aCaptions;
        for (const TemplateEntry& e : dialog.GetEntries())
        {
            aCaptions.append(e.caption);
        }
        return aCaptions;
    }
    static void Select(ImageGalleryDialog& dialog, const std::vector<int>& aRows)
    {
        dialog.GetList()->SelectOnly(aRows);
    }

    QString m_strRed, m_strBlue, m_strDamaged, m_strNotes;
};
} // namespace

TEST_F(ImageGalleryTest, FilesPickedWithAddLandInTheParameterOnOkOnly)
{
    struct SCase
    {
        const char* pszName;
        bool bOk;
    };
    for (const SCase& c : {SCase{"OK writes the list", true}, SCase{"Cancel changes nothing", false}})
    {
        SCOPED_TRACE(c.pszName);
        const QString strBefore = ValueOf({m_strRed});
        CProp prop(FileList(strBefore));
        QStringList aShown;
        WhenModalOpens(
            [&](QWidget* pModal)
            {
                auto* pGallery = qobject_cast<ImageGalleryDialog*>(pModal);
                ASSERT_NE(pGallery, nullptr);
                aShown = Captions(*pGallery);
                // "Add..." asks for the files; the user picks the rest of the folder.
                WhenModalOpens(
                    [&](QWidget* pPrompt)
                    {
                        auto* pFiles = qobject_cast<QFileDialog*>(pPrompt);
                        ASSERT_NE(pFiles, nullptr);
                        pFiles->setDirectory(m_dir.path());
                        pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                            ->setText(QStringLiteral("\"blue.jpg\" \"damaged.png\" \"notes.txt\""));
                        QMetaObject::invokeMethod(pFiles, "accept", Qt::DirectConnection);
                    });
                pGallery->GetAddButton()->click();
                c.bOk ? pGallery->accept() : pGallery->reject();
            });
        QString strValue = strBefore;
        EXPECT_EQ(PropValueEditors().EditFileList(nullptr, prop, strValue), c.bOk);
        EXPECT_EQ(aShown, QStringList{QStringLiteral("red")});
        if (!c.bOk)
        {
            EXPECT_EQ(strValue, strBefore);
            continue;
        }
        EXPECT_EQ(strValue, ValueOf({m_strRed, m_strBlue, m_strDamaged, m_strNotes}));
        // The next "Add..." for pictures starts in this folder.
        EXPECT_EQ(QDir(GetFileDialogLocation(kImageFilesState)), QDir(m_dir.path()));
        // The component's script sees the array of the four files.
        prop.StoreValue(strValue);
        CKVValue list = prop.ToScriptValue();
        ASSERT_TRUE(list.IsObject());
        EXPECT_EQ(list.GetMember(QStringLiteral("length"), false).ToInteger(), 4);
        EXPECT_EQ(
            list.GetMember(QStringLiteral("1"), false).GetMember(QStringLiteral("name"), false).ToString(),
            m_strBlue);
    }
}

TEST_F(ImageGalleryTest, PicturesShowAsThumbnailsAndOtherFilesAsPlaceholders)
{
    ImageGalleryDialog dialog{CProp(FileList(QString()))};
    dialog.AddFiles({m_strRed, m_strDamaged, m_strNotes, Path("gone.png")});
    // The missing file is left out; the rest are selected as they come in.
    ASSERT_EQ(dialog.GetEntries().size(), 3u);
    EXPECT_EQ(dialog.GetList()->count(), 3);
    EXPECT_EQ(dialog.GetList()->GetSelectedIndexes(), (std::vector<int>{0, 1, 2}));
    std::vector<TemplateEntry> aEntries = dialog.GetEntries();
    for (TemplateEntry& e : aEntries)
    {
        EXPECT_FALSE(e.GetThumbnail().isNull());
    }
    EXPECT_EQ(aEntries[0].GetThumbnailPlaceholder(), TemplateEntry::kNoPlaceholder);
    EXPECT_EQ(aEntries[1].GetThumbnailPlaceholder(), TemplateEntry::kPlaceholderFile);
    EXPECT_EQ(aEntries[2].GetThumbnailPlaceholder(), TemplateEntry::kPlaceholderText);
    EXPECT_EQ(dialog.GetList()->iconSize(), QSize(96, 88));
    EXPECT_TRUE(ImageGalleryDialogListCtrl::GetTipText(&aEntries[0])
                    .startsWith(QStringLiteral("red.png\n40x20 PNG")));
    EXPECT_EQ(ImageGalleryDialogListCtrl::GetTipText(nullptr), QString());
}

TEST_F(ImageGalleryTest, TitleFollowsTheParameterKind)
{
    struct SCase
    {
        int nControl;
        const char* pszTitle;
    };
    const SCase aCases[] = {
        {pcImageFiles, "Image Files"},   {pcAudioFiles, "Audio Files"},
        {pcVideoFiles, "Video Files"},   {pcAnimationFiles, "Animation Files"},
        {pcVectorFiles, "Vector Files"}, {pcTextFiles, "Text Files"},
        {pcOtherFiles, "Other files"},   {20, "Other files"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszTitle);
        ImageGalleryDialog dialog{CProp(FileList(QString(), c.nControl))};
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.pszTitle));
    }
}

TEST_F(ImageGalleryTest, TypedCaptionAndCommentsGoToEverySelectedEntry)
{
    ImageGalleryDialog dialog{CProp(FileList(ValueOf({m_strRed, m_strBlue, m_strDamaged, m_strNotes})))};
    EXPECT_FALSE(dialog.GetDeleteButton()->isEnabled());
    EXPECT_FALSE(dialog.GetCaptionEdit()->isEnabled());
    Select(dialog, {0, 1, 2});
    EXPECT_EQ(dialog.GetCaptionEdit()->text(), QStringLiteral("red"));
    dialog.GetCaptionEdit()->setText(QStringLiteral("Holiday"));
    dialog.GetCommentsEdit()->setPlainText(QStringLiteral("line one\nline two"));
    Select(dialog, {3});
    EXPECT_EQ(Captions(dialog), (QStringList{"Holiday", "Holiday", "Holiday", "notes"}));
    EXPECT_EQ(dialog.GetEntries()[1].comment, QStringLiteral("line one\nline two"));
    EXPECT_EQ(dialog.GetEntries()[3].comment, QString());
    EXPECT_EQ(dialog.GetCaptionEdit()->text(), QStringLiteral("notes"));
    // A label edited in the list is that entry's caption.
    QListWidgetItem* pItem = dialog.GetList()->item(3);
    pItem->setData(ImageGalleryDialogListCtrl::kCaptionRole, QStringLiteral("Read me"));
    EXPECT_EQ(dialog.GetEntries()[3].caption, QStringLiteral("Read me"));
    EXPECT_EQ(dialog.GetCaptionEdit()->text(), QStringLiteral("Read me"));
}

// A click on one of several selected entries selects that entry alone, as a click on any other entry
// does, so that the caption typed next is its own; with Ctrl the click takes the entry out of the
// selection.
TEST_F(ImageGalleryTest, AClickOnOneOfSeveralSelectedEntriesSelectsItAlone)
{
    ImageGalleryDialog dialog{CProp(FileList(ValueOf({m_strRed, m_strBlue, m_strNotes})))};
    dialog.show();
    ImageGalleryDialogListCtrl* pList = dialog.GetList();
    auto clickOn = [pList](int nRow, Qt::KeyboardModifiers mods = {})
    {
        const QPoint pt = pList->visualItemRect(pList->item(nRow)).center();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, mods, pt);
    };
    Select(dialog, {0, 1, 2});
    clickOn(1);
    EXPECT_EQ(pList->GetSelectedIndexes(), std::vector<int>{1});
    EXPECT_EQ(dialog.GetCaptionEdit()->text(), QStringLiteral("blue"));
    dialog.GetCaptionEdit()->setText(QStringLiteral("Sea"));
    Select(dialog, {0, 2});
    EXPECT_EQ(Captions(dialog), (QStringList{"red", "Sea", "notes"}));
    clickOn(0, Qt::ControlModifier);
    EXPECT_EQ(pList->GetSelectedIndexes(), std::vector<int>{2});
}

TEST_F(ImageGalleryTest, CtrlTabWalksTheEntriesAndWraps)
{
    ImageGalleryDialog dialog{CProp(FileList(ValueOf({m_strRed, m_strBlue, m_strNotes})))};
    struct SCase
    {
        const char* pszName;
        int nFrom;
        Qt::KeyboardModifiers modifiers;
        int nTo;
    };
    const SCase aCases[] = {
        {"forward", 0, Qt::ControlModifier, 1},
        {"last to first", 2, Qt::ControlModifier, 0},
        {"first to last", 0, Qt::ControlModifier | Qt::ShiftModifier, 2},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        Select(dialog, {c.nFrom});
        dialog.GetCaptionEdit()->setText(QStringLiteral("typed %1").arg(c.nFrom));
        QTest::keyClick(dialog.GetCaptionEdit(),
                        c.modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(dialog.GetList()->GetSelectedIndexes(), std::vector<int>{c.nTo});
        EXPECT_EQ(dialog.GetEntries()[c.nFrom].caption, QStringLiteral("typed %1").arg(c.nFrom));
        EXPECT_EQ(dialog.GetCaptionEdit()->selectedText(), dialog.GetEntries()[c.nTo].caption);
    }
}

TEST_F(ImageGalleryTest, DeleteRemovesTheSelectedAndDeleteAllAsksFirst)
{
    ImageGalleryDialog dialog{CProp(FileList(ValueOf({m_strRed, m_strBlue, m_strDamaged, m_strNotes})))};
    Select(dialog, {1, 3});
    dialog.GetDeleteButton()->click();
    EXPECT_EQ(Captions(dialog), (QStringList{"red", "damaged"}));
    EXPECT_EQ(dialog.GetList()->count(), 2);

    m_messages.m_nAnswer = IDNO;
    dialog.GetDeleteAllButton()->click();
    EXPECT_EQ(m_messages.m_aMessages.back(), QStringLiteral("Remove all files from the list?"));
    EXPECT_EQ(dialog.GetEntries().size(), 2u);
    m_messages.m_nAnswer = IDYES;
    dialog.GetDeleteAllButton()->click();
    EXPECT_TRUE(dialog.GetEntries().empty());
    EXPECT_FALSE(dialog.GetDeleteAllButton()->isEnabled());
    // An emptied list is an empty value, not an empty array.
    EXPECT_EQ(dialog.GetValue(), QString());
}

TEST_F(ImageGalleryTest, DraggedEntriesMoveToTheDropPlaceInTheirOrder)
{
    struct SCase
    {
        const char* pszName;
        std::vector<int> aDragged;
        int nPosition;
        QStringList aOrder;
        std::vector<int> aSelected;
    };
    const SCase aCases[] = {
        {"to the end", {0, 1}, 4, {"damaged", "notes", "red", "blue"}, {2, 3}},
        {"to the front", {2, 3}, 0, {"damaged", "notes", "red", "blue"}, {0, 1}},
        {"apart, into the middle", {0, 3}, 2, {"blue", "red", "notes", "damaged"}, {1, 2}},
        {"every entry does not move", {0, 1, 2, 3}, 0, {"red", "blue", "damaged", "notes"}, {0, 1, 2, 3}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ImageGalleryDialog dialog{CProp(FileList(ValueOf({m_strRed, m_strBlue, m_strDamaged, m_strNotes})))};
        Select(dialog, c.aDragged);
        dialog.MoveSelected(c.nPosition);
        EXPECT_EQ(Captions(dialog), c.aOrder);
        EXPECT_EQ(dialog.GetList()->GetSelectedIndexes(), c.aSelected);
    }
}

// The drag as the user makes it: a press on a selected entry, moves with the button held, and the
// release over the place the entries go to (Escape on the way cancels it).
TEST_F(ImageGalleryTest, DraggingWithTheMouseMovesTheSelectedEntries)
{
    enum EEnd
    {
        eLeftHalf,
        eRightHalf,
        eEscape
    };
    struct SCase
    {
        const char* pszName;
        std::vector<int> aSelected;
        int nGrab;
        int nOver;
        EEnd end;
        QStringList aOrder;
        std::vector<int> aSelectedAfter;
    };
    const SCase aCases[] = {
        {"two to after the last", {0, 1}, 0, 3, eRightHalf, {"damaged", "notes", "red", "blue"}, {2, 3}},
        {"one to before the first", {2}, 2, 0, eLeftHalf, {"damaged", "red", "blue", "notes"}, {0}},
        {"cancelled by Escape", {0, 1}, 1, 3, eEscape, {"red", "blue", "damaged", "notes"}, {0, 1}},
        {"every entry does not drag",
         {0, 1, 2, 3},
         0,
         3,
         eRightHalf,
         {"red", "blue", "damaged", "notes"},
         {}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ImageGalleryDialog dialog{CProp(FileList(ValueOf({m_strRed, m_strBlue, m_strDamaged, m_strNotes})))};
        dialog.resize(700, 400);
        dialog.show();
        ImageGalleryDialogListCtrl* pList = dialog.GetList();
        QWidget* pViewport = pList->viewport();
        Select(dialog, c.aSelected);
        const QRect rcGrab = pList->visualItemRect(pList->item(c.nGrab));
        const QRect rcOver = pList->visualItemRect(pList->item(c.nOver));
        ASSERT_EQ(rcGrab.top(), rcOver.top()) << "the entries share one row";
        const QPoint ptEnd =
            rcOver.center() + QPoint(c.end == eLeftHalf ? -rcOver.width() / 4 : rcOver.width() / 4, 0);
        QTest::mousePress(pViewport, Qt::LeftButton, {}, rcGrab.center());
        const QPoint ptStep(QApplication::startDragDistance() + 2, 0);
        const QPoint ptDir = ptEnd.x() < rcGrab.center().x() ? -ptStep : ptStep;
        QTest::mouseMove(pViewport, rcGrab.center() + ptDir);
        QTest::mouseMove(pViewport, rcGrab.center() + ptDir * 2);
        QTest::mouseMove(pViewport, ptEnd);
        const bool bDrags = c.aSelected.size() < 4;
        EXPECT_EQ(pList->IsDragging(), bDrags);
        if (bDrags)
        {
            // The bar stands at the edge of the entry under the pointer, on the side it points at.
            const QRect rcMark = pList->GetDropMark();
            EXPECT_EQ(rcMark.width(), 2);
            EXPECT_EQ(rcMark.height(), pList->GetThumbnailSize() * 3 / 4);
            EXPECT_LE(std::abs(rcMark.center().x() - (c.end == eLeftHalf ? rcOver.left() : rcOver.right())),
                      2);
        }
        if (c.end == eEscape)
        {
            QTest::keyClick(pList, Qt::Key_Escape);
            EXPECT_FALSE(pList->IsDragging());
            EXPECT_TRUE(dialog.isVisible());
        }
        QTest::mouseRelease(pViewport, Qt::LeftButton, {}, ptEnd);
        EXPECT_FALSE(pList->IsDragging());
        EXPECT_TRUE(pList->GetDropMark().isNull());
        EXPECT_EQ(Captions(dialog), c.aOrder);
        if (bDrags)
        {
            EXPECT_EQ(pList->GetSelectedIndexes(), c.aSelectedAfter);
        }
    }
}

TEST_F(ImageGalleryTest, ADropBeforeOrAfterTheItemUnderThePointer)
{
    ImageGalleryDialog dialog{CProp(FileList(ValueOf({m_strRed, m_strBlue, m_strDamaged})))};
    dialog.show();
    const ImageGalleryDialogListCtrl* pList = dialog.GetList();
    const QRect rcSecond = pList->visualItemRect(pList->item(1));
    ASSERT_FALSE(rcSecond.isEmpty());
    EXPECT_EQ(pList->DropPositionAt(rcSecond.center() - QPoint(rcSecond.width() / 4, 0)), 1);
    EXPECT_EQ(pList->DropPositionAt(rcSecond.center() + QPoint(rcSecond.width() / 4, 0)), 2);
    EXPECT_EQ(pList->DropPositionAt(QPoint(2, pList->viewport()->height() - 2)), 3);
    // Escape and Enter outside the boxes leave the gallery open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ImageGalleryTest, LongCaptionsAreShortenedToTheLabelArea)
{
    const QFontMetrics metrics(QApplication::font());
    const QSize area(128, metrics.height() * 2);
    const QString strLong(200, u'w');
    const QString strShort = ImageGalleryDialogListCtrl::ShortenCaption(strLong, metrics, area);
    EXPECT_TRUE(strShort.endsWith(QStringLiteral("...")));
    EXPECT_LT(strShort.size(), strLong.size());
    EXPECT_LE(
        metrics.boundingRect(QRect(QPoint(), area), Qt::AlignHCenter | Qt::TextWordWrap, strShort).height(),
        area.height());
    EXPECT_EQ(ImageGalleryDialogListCtrl::ShortenCaption(QStringLiteral("abc"), metrics, QSize(1, 1)),
              QStringLiteral("abc"));
    EXPECT_EQ(ImageGalleryDialogListCtrl::ShortenCaption(QStringLiteral("Sunset"), metrics, area),
              QStringLiteral("Sunset"));
}
