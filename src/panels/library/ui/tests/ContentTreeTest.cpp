#include "panels/library/ui/ContentTree.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDataStream>
#include <QDialog>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "CaptionChecks.h"
#include "IdPictures.h"
#include "MediaFixtures.h"
#include "MovieBytes.h"
#include "ProfileScope.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "authoring/components/ui/AuthorComponentPanel.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "document/LibraryMedia.h"
#include "document/commands/ComponentAuthoring.h"
#include "document/import/PasteInstance.h"
#include "document/undo/StateList.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/Matrix3.h"
#include "foundation/Profile.h"
#include "images/BitsCore.h"
#include "images/ImageObj.h"
#include "media/MediaContentObj.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/ContentList.h"
#include "model/DocUpdateScope.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/MediaCore.h"
#include "model/SolidColorObj.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "model/timeline/SymbolEditor.h"
#include "panels/base/ui/ColourQuestion.h"
#include "panels/dialogs/ui/ObjAttributeDlg.h"
#include "panels/library/LibFontObj.h"
#include "panels/library/LibraryNames.h"
#include "panels/library/ui/AssetsPage.h"
#include "panels/library/ui/ContentDrop.h"
#include "panels/library/ui/GradientPropertiesDialog.h"
#include "panels/library/ui/LibraryDrag.h"
#include "panels/library/ui/LibraryItemEditor.h"
#include "panels/library/ui/LibraryNameDialogs.h"
#include "panels/object/ui/FillStyleCtrl.h"
#include "panels/trees/ui/SceneTree.h"
#include "shapes/FillStyle.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/fills/Gradient.h"
#include "shapes/object/GradientObj.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/SolidColor.h"
#include "text/TextObj.h"
#include "text/TextStyles.h"
#include "ui/framework/colour/ColorMenuDlg.h"
#include "ui/framework/controls/XFlat.h"

namespace
{
// A media character with a second of silence, eight-pixel frames, both or neither.
MediaHandle NewMedia(bool bSound, bool bVideo)
{
    auto* pSource = new CMediaObj;
    if (bSound)
    {
        const std::vector<int16_t> aSamples(1000, 0);
        pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 11025, 1);
    }
    if (bVideo)
    {
        pSource->m_aRawSource.assign(8 * 8 * 4, 0);
        pSource->m_nRawWidth = 8;
        pSource->m_nRawHeight = 8;
        pSource->m_nRawBitsPerPixel = 32;
        pSource->m_dFrameRate = 10;
        pSource->m_dVideoDuration = 1;
    }
    MediaHandle h(new CMediaCore);
    h->SetMediaObj(pSource);
    return h;
}

// Answers the name dialogs in the user's place: each entry is typed in turn ("" cancels).
class CNameAnswers
{
public:
    CNameAnswers()
    {
        m_old = CLibraryNameDlg::SetRunner(
            [this](CLibraryNameDlg& dlg)
            {
                m_aProposed.append(dlg.GetName());
                while (!m_aAnswers.isEmpty())
                {
                    const QString str = m_aAnswers.takeFirst();
                    if (str.isEmpty())
                    {
                        return int(QDialog::Rejected);
                    }
                    if (str == QStringLiteral("<all>"))
                    {
                        if (auto* p = dynamic_cast<CPasteToLibraryDlg*>(&dlg))
                        {
                            p->RenameAll();
                            return int(QDialog::Accepted);
                        }
                        continue;
                    }
                    dlg.SetName(str == QStringLiteral("<ok>") ? dlg.GetName() : str);
                    if (dlg.TryAccept())
                    {
                        return int(QDialog::Accepted);
                    }
                }
                return int(QDialog::Rejected);
            });
    }
    ~CNameAnswers() { CLibraryNameDlg::SetRunner(std::move(m_old)); }
    QStringList m_aAnswers;
    QStringList m_aProposed;

private:
    CLibraryNameDlg::Runner m_old;
};

// The drop side of the outline tree, for the tests.
class COutlineDropSource : public CContentDropSource
{
public:
    CDocObj* GetDocObj() const override { return m_pDoc; }
    CSceneTree* GetTree() const override { return m_pTree; }
    CDocObj* m_pDoc = nullptr;
    CSceneTree* m_pTree = nullptr;
};

// An outline tree of the movie with the drop side of the Outline panel.
struct SOutlineDrop
{
    explicit SOutlineDrop(CDocObj* pDoc)
    {
        outline.SetDocumentSource([pDoc] { return pDoc; });
        outline.resize(300, 400);
        outline.show();
        outline.Refresh();
        source.m_pDoc = pDoc;
        source.m_pTree = &outline;
    }
    CSceneTree outline;
    COutlineDropSource source;
    CContentDropTarget target{outline.viewport(), &source};
};

// A movie of one scene holding the shape Box, and a library with the images Logo and Sky, the colour
// Red and the group Star.
class ContentTreeTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        m_strOldProfile = Profile::GetFile();
        Profile::SetFile(m_dir.filePath(QStringLiteral("settings.ini")));
        m_pDocObj = m_doc.GetDocObj();
        m_pDocObj->InitNewMovie();
        m_pScene = DynamicDowncast<CSceneObj>(m_pDocObj->ResetScenes());
        m_pDocObj->SelectOnlyChild(m_pScene);
        m_pScene->AddRectangleShape(0, 0, 400, 400, false, false)->SetNameRaw(QStringLiteral("Box"));
        m_pScene->DeselectAll(false);
        m_pDocObj->AddImageFromHandle(NewBitmap(0xffff0000), QStringLiteral("Logo"), false);
        m_pDocObj->AddImageFromHandle(NewBitmap(0xff0000ff), QStringLiteral("Sky"), false);
        m_pDocObj->AddSolidColorFromHandle(SolidColorHandle(new CSolidColor(CColor(255, 0, 0, 255))),
                                           QStringLiteral("Red"), false);
        auto* pStar = new CSymbolObj;
        pStar->SetNameRaw(QStringLiteral("Star"));
        pStar->AddRectangleShape(0, 0, 200, 200, false, false);
        m_pDocObj->AddToLibrary(pStar, false);
        m_tree.SetDocumentSource([this] { return m_pDocObj; });
        m_tree.resize(300, 400);
        m_tree.show();
        m_tree.Refresh();
        m_nStates = m_doc.GetUndoStore()->GetCount();
    }
    void TearDown() override
    {
        CContentTree::SetContentQuestion(nullptr);
        colourquestion::Set(nullptr);
        Profile::SetFile(m_strOldProfile);
    }

    BitmapHandle NewBitmap(uint32_t nColour)
    {
        BitmapHandle h(new CBitsJPEG(m_pDocObj));
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(nColour);
        h->SetImage(image);
        return h;
    }
    QStringList Folders() const
    {
        QStringList a;
        for (int i = 0; i < m_tree.topLevelItemCount(); ++i)
        {
            a.append(m_tree.topLevelItem(i)->text(0));
        }
        return a;
    }
    QStringList Rows(CContentTree::eFolder nFolder) const
    {
        QStringList a;
        QTreeWidgetItem* folder = m_tree.FindFolder(nFolder);
        for (int i = 0; folder && i < folder->childCount(); ++i)
        {
            a.append(folder->child(i)->text(0));
        }
        return a;
    }
    QStringList LibraryNames() const
    {
        QStringList a;
        for (POSITION pos = m_pDocObj->GetContentList()->GetChildren().GetHeadPosition(); pos;)
        {
            a.append(m_pDocObj->GetContentList()->GetChildren().GetNext(pos)->GetName());
        }
        a.sort();
        return a;
    }
    CBrivoObj* Item(const QString& strName) const { return m_pDocObj->FindLibraryItem(strName, nullptr); }
    void Select(const QString& strName)
    {
        QTreeWidgetItem* item = m_tree.FindObjectItem(Item(strName));
        ASSERT_NE(item, nullptr) << strName.toStdString();
        m_tree.SelectOnly(item);
    }
    // Deletes the library item, answering the "Delete Content" question with nAnswer; the number of
    // times it was asked, or -1 when nothing was deleted.
    int DeleteAnswering(const QString& strName, int nAnswer)
    {
        int nAsked = 0;
        CContentTree::SetContentQuestion(
            [&]
            {
                ++nAsked;
                return nAnswer;
            });
        m_tree.RequestRefresh();
        Select(strName);
        const bool bDeleted = m_tree.DeleteSelectedItems();
        CBrivoObj::FlushPendingDeletes();
        return bDeleted ? nAsked : -1;
    }
    // The Movie view with the one fill entry (the box's) selected; pFolder its folder.
    void SelectBoxFillInMovieView(QTreeWidgetItem*& pFolder)
    {
        m_tree.SetLibraryView(false);
        m_tree.Refresh();
        pFolder = m_tree.FindFolder(CContentTree::fColors);
        ASSERT_NE(pFolder, nullptr);
        ASSERT_EQ(pFolder->childCount(), 1);
        m_tree.SelectOnly(pFolder->child(0));
    }
    int NewStates() { return m_doc.GetUndoStore()->GetCount() - m_nStates; }
    std::vector<uint8_t> SavedBytes() { return bztest::SavedMovieBytes(m_doc); }
    QString LastStep() { return m_doc.GetUndoStore()->GetUndoDescription(); }
    void Undo()
    {
        m_doc.Undo();
        m_pScene = DynamicDowncast<CSceneObj>(m_pDocObj->GetChildren().GetHead());
    }
    // With the item's file gone, Reload says so and records nothing.
    void ExpectReloadOfAMissingFileReported(const QString& strPath, const QString& strItem)
    {
        QFile::remove(strPath);
        m_tree.RequestRefresh();
        Select(strItem);
        m_messages.m_aMessages.clear();
        m_nStates = m_doc.GetUndoStore()->GetCount();
        EXPECT_FALSE(m_tree.ReloadSelectedItems());
        ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
        EXPECT_TRUE(m_messages.m_aMessages[0].startsWith(QStringLiteral("Error reading file: ") +
                                                         QFileInfo(strPath).fileName()));
        EXPECT_EQ(NewStates(), 0);
    }
    // Writes a tone of 0.1 s as "tone.wav" and adds the sound read from it to the library as "Tone".
    QString AddToneItem()
    {
        const QString strPath = m_dir.filePath(QStringLiteral("tone.wav"));
        CDocUpdateScope scope(m_pDocObj);
        int nError = 0;
        CMediaContentObj* pNew = bztest::WriteWav(strPath, 22050, 2205)
                                     ? m_pDocObj->CreateMediaLibraryItem(strPath, nError)
                                     : nullptr;
        if (pNew)
        {
            pNew->SetNameRaw(QStringLiteral("Tone"));
            m_pDocObj->AddMediaContent(pNew, false);
        }
        return pNew ? strPath : QString();
    }

    QTemporaryDir m_dir;
    QString m_strOldProfile;
    bztest::CRecordingMessageService m_messages;
    CBrivoDoc m_doc;
    CDocObj* m_pDocObj = nullptr;
    CSceneObj* m_pScene = nullptr;
    CContentTree m_tree;
    int m_nStates = 0;
};

TEST_F(ContentTreeTest, LibraryViewListsItemsInSortedFoldersAndFollowsChanges)
{
    EXPECT_EQ(Folders(), (QStringList{"Groups", "Color Resources", "Image Resources"}));
    EXPECT_EQ(Rows(CContentTree::fImages), (QStringList{"Logo", "Sky"}));
    EXPECT_EQ(Rows(CContentTree::fGroups), QStringList{"Star"});

    {
        CDocUpdateScope scope(m_pDocObj);
        m_pDocObj->AddImageFromHandle(NewBitmap(0xff00ff00), QStringLiteral("Grass"), false);
    }
    EXPECT_EQ(Rows(CContentTree::fImages), (QStringList{"Grass", "Logo", "Sky"}));

    // The Movie view lists the movie's own objects.
    m_tree.SetLibraryView(false);
    EXPECT_EQ(Rows(CContentTree::fScenes), QStringList{m_pScene->GetInstanceName()});
    EXPECT_EQ(Rows(CContentTree::fShapes), QStringList{"Box"});
    EXPECT_EQ(m_tree.FindFolder(CContentTree::fImages), nullptr);
}

// The Movie view lists, beside the objects, an entry for every fill and sound an object uses, named by its
// library link or by its data, with the object's path; showing them changes nothing in the movie.
TEST_F(ContentTreeTest, MovieViewListsTheFillsAndSoundsObjectsUse)
{
    CSymbolObj* pBox = AsSymbol(m_pScene->GetChildren().GetHead());
    const BitmapHandle hPicture = NewBitmap(0xff00ff00);
    CAudioObj* pTone = nullptr;
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pScene->AddRectangleShape(0, 0, 100, 100, false, false)->SetNameRaw(QStringLiteral("Box2"));
        m_pDocObj->PlaceImageAsShape(hPicture, QStringLiteral("Pic"));
        AddMediaFromHandle(*m_pDocObj, NewMedia(true, false), QStringLiteral("Beep"), false);
        MediaHandle hTone = NewMedia(true, false);
        hTone->GetMediaObj()->SetFilePath(QStringLiteral("/sounds/tone.wav"));
        pTone = new CAudioObj;
        pTone->AttachMediaCore(hTone.Get());
        pTone->SetNameRaw(QStringLiteral("Tone"));
        m_pScene->AddChildTail(pTone);
        auto* pBeeper = new CAudioObj;
        pBeeper->SetNameRaw(QStringLiteral("Beeper"));
        m_pScene->AddChildTail(pBeeper);
        pBeeper->SetMediaName(QStringLiteral("Beep"));
        m_pScene->DeselectAll(false);
    }
    const auto* pFill =
        dynamic_cast<CFillSolid*>(CGraphicObj::GetFillAt(dynamic_cast<CGraphicObj*>(pBox)->GetLayerAt(0), 0));
    ASSERT_NE(pFill, nullptr);
    const QString strHex = pFill->GetColor().ToHexString();
    const QString strScene = m_pScene->GetInstanceName();
    const CBrivoObj* pToneOwner = pTone->GetMediaHandle()->m_pOwnerObj;
    const CChild* pColourParent = pFill->GetColorHandle()->GetParent();
    const CChild* pPictureParent = hPicture->GetParent();
    const CBrivoObj* pPictureOwner = hPicture->GetOwnerObject();

    m_tree.SetLibraryView(false);
    EXPECT_EQ(Rows(CContentTree::fColors),
              (QStringList{strHex + " [" + strScene + ".Box2]", strHex + " [" + strScene + ".Box]"}));
    QStringList aAudio = Rows(CContentTree::fAudio);
    aAudio.sort();
    EXPECT_EQ(aAudio,
              (QStringList{"/sounds/tone.wav [" + strScene + ".Tone]", "Beep [" + strScene + ".Beeper]"}));
    EXPECT_EQ(Rows(CContentTree::fSoundtracks), (QStringList{"Beeper", "Tone"}));
    EXPECT_EQ(Rows(CContentTree::fImages).size(), 1);
    m_tree.Refresh();
    m_tree.SetLibraryView(true);
    EXPECT_EQ(Rows(CContentTree::fAudio), QStringList{"Beep"});
    // The movie's data keep their parents and owners.
    EXPECT_EQ(pTone->GetMediaHandle()->m_pOwnerObj, pToneOwner);
    EXPECT_EQ(pFill->GetColorHandle()->GetParent(), pColourParent);
    EXPECT_EQ(hPicture->GetParent(), pPictureParent);
    EXPECT_EQ(hPicture->GetOwnerObject(), pPictureOwner);
}

// The Movie view makes its entries for the fills again on every rebuild: a selected fill entry stays
// selected through a change elsewhere in the movie, as the entry made for the same shape.
TEST_F(ContentTreeTest, MovieViewKeepsTheSelectedFillEntryThroughARebuild)
{
    CBrivoObj* pBox = m_pScene->GetChildren().GetHead();
    QTreeWidgetItem* pFolder = nullptr;
    ASSERT_NO_FATAL_FAILURE(SelectBoxFillInMovieView(pFolder));
    const QString strRow = pFolder->child(0)->text(0);
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pScene->AddRectangleShape(0, 0, 50, 50, false, false)->SetNameRaw(QStringLiteral("Box2"));
        m_pScene->DeselectAll(false);
    }
    ASSERT_EQ(Rows(CContentTree::fColors).size(), 2) << "the tree was filled again";
    const std::vector<CBrivoObj*> aSelected = m_tree.CollectSelectedObjects();
    ASSERT_EQ(aSelected.size(), 1u);
    auto* pItem = dynamic_cast<CSolidColorObj*>(aSelected[0]);
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetSourceSymbol(), pBox);
    EXPECT_EQ(m_tree.GetSelectedItem()->text(0), strRow);
}

// In the Movie view a double click on a frame's script or on an effect takes the timeline to its frame; a
// double click on a folder opens or closes it and leaves neither it nor its rows selected.
TEST_F(ContentTreeTest, MovieViewDoubleClicksMoveTheTimelineAndFoldersLetGo)
{
    CSymbolObj* pBox = AsSymbol(m_pScene->GetChildren().GetHead());
    CEffectTransform* pLate = nullptr;
    CEventAtFrame* pEvent = nullptr;
    {
        CDocUpdateScope scope(m_pDocObj);
        auto* pLong = new CEffectTransform(&pBox->GetEffectList());
        pLong->SetStartFrame(0);
        pLong->SetFrameCount(30);
        pBox->AddEffect(pLong);
        pLate = new CEffectTransform(&pBox->GetEffectList());
        pLate->SetStartFrame(12);
        pLate->SetFrameCount(5);
        pBox->AddEffect(pLate);
        pEvent = new CEventAtFrame(&m_pScene->GetEventList(), 7);
        m_pScene->GetEventList().AddChildTail(pEvent);
    }
    ASSERT_GT(pLate->GetStartFrame(), 7);
    ASSERT_GT(m_pScene->GetFrameCount(), pLate->GetStartFrame());
    m_tree.SetLibraryView(false);
    m_tree.Refresh();
    for (QTreeWidgetItem* pFolder :
         {m_tree.FindFolder(CContentTree::fScripts), m_tree.FindFolder(CContentTree::fEffects)})
    {
        ASSERT_NE(pFolder, nullptr);
        pFolder->setExpanded(true);
    }
    const auto doubleClick = [this](QTreeWidgetItem* pItem)
    {
        m_tree.scrollToItem(pItem);
        QTest::mouseDClick(m_tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                           m_tree.visualItemRect(pItem).center());
    };
    struct
    {
        const char* pszTrace;
        CObject* pObject;
        int nFrame;
    } const cases[] = {{"the frame's script", pEvent, 7},
                       {"the later effect", pLate, pLate->GetStartFrame()}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszTrace);
        m_pScene->SetCurrentFrame(0, false);
        QTreeWidgetItem* pRow = m_tree.FindItem(c.pObject);
        ASSERT_NE(pRow, nullptr);
        doubleClick(pRow);
        EXPECT_EQ(m_pScene->GetCurrentFrame(), c.nFrame);
    }

    m_tree.Refresh();
    QTreeWidgetItem* pFolder = m_tree.FindFolder(CContentTree::fShapes);
    ASSERT_NE(pFolder, nullptr);
    pFolder->setExpanded(true);
    m_tree.SelectOnly(pFolder->child(0));
    const bool bExpanded = pFolder->isExpanded();
    doubleClick(pFolder);
    EXPECT_NE(pFolder->isExpanded(), bExpanded);
    EXPECT_TRUE(m_tree.CollectSelectedObjects().empty());
    EXPECT_FALSE(m_tree.IsItemSelected(pFolder));
}

// In the Movie view a fill's entry is named by its colour: the colour edited through the entry, the entry
// shows the new colour (and stays selected), and the shape has it.
TEST_F(ContentTreeTest, MovieViewNamesAnEditedFillByItsNewColour)
{
    auto* pBox = dynamic_cast<CGraphicObj*>(m_pScene->GetChildren().GetHead());
    ASSERT_NE(pBox, nullptr);
    // Through the Properties button, and through a double click on the entry (which the tree handles
    // inside an update of its own).
    const struct
    {
        const char* pszTrace;
        CColor clrNew;
        bool bDoubleClick;
    } kCases[] = {{"Properties", CColor(0, 128, 0, 255), false},
                  {"double click", CColor(0, 0, 160, 255), true}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszTrace);
        QTreeWidgetItem* pFolder = nullptr;
        ASSERT_NO_FATAL_FAILURE(SelectBoxFillInMovieView(pFolder));
        colourquestion::Set([&](const CColor&, QWidget*) -> std::optional<CColor> { return c.clrNew; });
        if (c.bDoubleClick)
        {
            pFolder->setExpanded(true);
            QTreeWidgetItem* pRow = pFolder->child(0);
            m_tree.scrollToItem(pRow);
            QTest::mouseDClick(m_tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                               m_tree.visualItemRect(pRow).center());
        }
        else
        {
            ASSERT_TRUE(m_tree.EditProperties());
        }
        const auto* pFill = dynamic_cast<CFillSolid*>(CGraphicObj::GetFillAt(pBox->GetLayerAt(0), 0));
        ASSERT_NE(pFill, nullptr);
        EXPECT_EQ(pFill->GetColor(), c.clrNew);
        EXPECT_EQ(Rows(CContentTree::fColors),
                  QStringList{c.clrNew.ToHexString() + " [" + m_pScene->GetInstanceName() + ".Box]"});
        ASSERT_NE(m_tree.GetSelectedItem(), nullptr);
        EXPECT_TRUE(m_tree.GetSelectedItem()->text(0).startsWith(c.clrNew.ToHexString()));
    }
}

// A library colour edited in the Library view shows its new colour in its row, which stays selected.
TEST_F(ContentTreeTest, LibraryViewShowsAnEditedColourInItsRow)
{
    const CColor clrNew(255, 128, 0, 255);
    colourquestion::Set([&](const CColor&, QWidget*) -> std::optional<CColor> { return clrNew; });
    Select(QStringLiteral("Red"));
    ASSERT_TRUE(m_tree.EditProperties());
    QTreeWidgetItem* pRow = m_tree.FindObjectItem(Item(QStringLiteral("Red")));
    ASSERT_NE(pRow, nullptr);
    EXPECT_EQ(pRow->icon(0).pixmap(16, 16).toImage().pixel(8, 8) & 0xffffff, qRgb(255, 128, 0) & 0xffffff);
    EXPECT_TRUE(m_tree.IsItemSelected(pRow));
}

// Library sounds and videos have folders of their own: a sound alone under "Audio Resources", anything with
// a picture under "Video Resources"; media with neither is not listed.
TEST_F(ContentTreeTest, LibraryViewListsSoundsAndVideosInTheirFolders)
{
    auto media = NewMedia;
    {
        CDocUpdateScope scope(m_pDocObj);
        AddMediaFromHandle(*m_pDocObj, media(true, false), QStringLiteral("Tone"), false);
        AddMediaFromHandle(*m_pDocObj, media(true, false), QStringLiteral("Beep"), false);
        AddMediaFromHandle(*m_pDocObj, media(false, true), QStringLiteral("Clip"), false);
        AddMediaFromHandle(*m_pDocObj, media(false, false), QStringLiteral("Nothing"), false);
    }
    EXPECT_EQ(Folders(), (QStringList{"Groups", "Color Resources", "Image Resources", "Audio Resources",
                                      "Video Resources"}));
    EXPECT_EQ(Rows(CContentTree::fAudio), (QStringList{"Beep", "Tone"}));
    EXPECT_EQ(Rows(CContentTree::fVideoResources), QStringList{"Clip"});
    m_tree.SetLibraryView(false);
    EXPECT_EQ(m_tree.FindFolder(CContentTree::fAudio), nullptr) << "the Movie view lists what objects use";
}

// Another movie made active: the tree shows that movie's library, and this one's again on the way back.
TEST_F(ContentTreeTest, ActivatingAnotherMovieShowsItsLibrary)
{
    CBrivoDoc other;
    other.GetDocObj()->InitNewMovie();
    other.GetDocObj()->AddSolidColorFromHandle(SolidColorHandle(new CSolidColor(CColor(0, 0, 255, 255))),
                                               QStringLiteral("Blue"), false);
    CDocObj* pShown = m_pDocObj;
    m_tree.SetDocumentSource([&pShown] { return pShown; });
    m_tree.Refresh();
    ASSERT_EQ(Rows(CContentTree::fColors), QStringList{"Red"});
    pShown = other.GetDocObj();
    m_tree.OnDocumentActivated(&other);
    EXPECT_EQ(Folders(), QStringList{"Color Resources"});
    EXPECT_EQ(Rows(CContentTree::fColors), QStringList{"Blue"});
    pShown = m_pDocObj;
    m_tree.OnDocumentActivated(&m_doc);
    EXPECT_EQ(Rows(CContentTree::fColors), QStringList{"Red"});
    EXPECT_EQ(Rows(CContentTree::fImages), (QStringList{"Logo", "Sky"}));
    m_tree.SetDocumentSource([this] { return m_pDocObj; });
}

TEST_F(ContentTreeTest, FoldersAndItemsShowThePictureOfTheirKind)
{
    CXFlat::SetIconLoader(&bztest::IdPicture);
    m_tree.SetStale(true); // filled again with the pictures
    m_tree.Refresh();
    auto pictureOf = [this](const QString& strName)
    { return bztest::IdOfPicture(m_tree.FindObjectItem(Item(strName))->icon(0)); };
    EXPECT_EQ(pictureOf(QStringLiteral("Star")), 584);
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pDocObj->AddSolidColorFromHandle(SolidColorHandle(new CSolidColor(CColor(0x7a, 0xba, 0xff, 255))),
                                           QStringLiteral("Pale"), false);
    }
    m_tree.Refresh();
    // Colours and pictures show their own data rather than the icon of their kind.
    const struct
    {
        const char* pName;
        QRgb nCentre;
    } aOwn[] = {{"Red", qRgb(255, 0, 0)}, {"Pale", qRgb(0x7a, 0xba, 0xff)}, {"Sky", qRgb(0, 0, 255)}};
    for (const auto& c : aOwn)
    {
        const QIcon icon = m_tree.FindObjectItem(Item(QString::fromLatin1(c.pName)))->icon(0);
        ASSERT_FALSE(icon.isNull()) << c.pName;
        EXPECT_EQ(icon.pixmap(16, 16).toImage().pixel(8, 8) & 0xffffff, c.nCentre & 0xffffff) << c.pName;
    }
    // A folder shows itself open while it is expanded.
    QTreeWidgetItem* folder = m_tree.FindFolder(CContentTree::fImages);
    ASSERT_NE(folder, nullptr);
    folder->setExpanded(false);
    EXPECT_EQ(bztest::IdOfPicture(folder->icon(0)), 562);
    folder->setExpanded(true);
    EXPECT_EQ(bztest::IdOfPicture(folder->icon(0)), 564);
    folder->setExpanded(false);
    EXPECT_EQ(bztest::IdOfPicture(folder->icon(0)), 562);

    // The Movie view: the scene, the shape and its effect.
    CSymbolObj* pBox = AsSymbol(m_pScene->GetChildren().GetHead());
    {
        CDocUpdateScope scope(m_pDocObj);
        pBox->AddEffect(CreateEffectForCommand(35045, &pBox->GetEffectList()));
    }
    m_tree.SetLibraryView(false);
    const struct
    {
        CContentTree::eFolder nFolder;
        int nPicture;
    } aCases[] = {{CContentTree::fScenes, 649}, {CContentTree::fShapes, 651}, {CContentTree::fEffects, 563}};
    for (const auto& c : aCases)
    {
        QTreeWidgetItem* f = m_tree.FindFolder(c.nFolder);
        ASSERT_NE(f, nullptr) << c.nFolder;
        ASSERT_EQ(f->childCount(), 1) << c.nFolder;
        EXPECT_EQ(bztest::IdOfPicture(f->child(0)->icon(0)), c.nPicture) << c.nFolder;
    }
    CXFlat::SetIconLoader(nullptr);
}

TEST_F(ContentTreeTest, RenameProposesACopyNameRefusesTakenNamesAndIsOneStep)
{
    CNameAnswers answers;
    Select("Logo");
    answers.m_aAnswers = QStringList{"Sky", "Brand"};
    ASSERT_TRUE(m_tree.RenameItem());
    EXPECT_EQ(answers.m_aProposed, QStringList{"Logo_Copy"});
    // "Sky" was refused with the message; "Brand" was taken.
    ASSERT_EQ(m_messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(
        m_messages.m_aMessages[0].contains(QStringLiteral("There is already a library item with name")));
    EXPECT_EQ(LibraryNames(), (QStringList{"Brand", "Red", "Sky", "Star"}));
    EXPECT_EQ(Rows(CContentTree::fImages), (QStringList{"Brand", "Sky"}));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Rename to Brand in library"));

    // Cancel changes nothing.
    Select("Brand");
    answers.m_aAnswers = QStringList{""};
    EXPECT_FALSE(m_tree.RenameItem());
    EXPECT_EQ(NewStates(), 1);
}

// The name typed in Rename is tested as the item keeps it: blanks at both ends go, and a symbol makes it
// a valid name; so a taken name is refused however it is typed, and blanks alone are no name.
TEST_F(ContentTreeTest, RenameTestsTheNameAsTheItemKeepsIt)
{
    const struct
    {
        const char* pszItem;
        const char* pszTyped;
        const char* pszMessage; // what the user is told first, or null
        const char* pszKept;    // the item's name at the end
    } aCases[] = {
        {"Logo", " Sky ", "There is already a library item with name", "Brand"},
        {"Logo", "\tRed", "There is already a library item with name", "Brand"},
        {"Logo", "   ", "Content name must not be empty!", "Brand"},
        {"Star", " Sky", "There is already a library item with name", "Brand"},
        {"Star", "my star", nullptr, "my_star"},
        {"Logo", " Brand2 ", nullptr, "Brand2"},
    };
    for (const auto& c : aCases)
    {
        CNameAnswers answers;
        m_messages.m_aMessages.clear();
        m_tree.RequestRefresh();
        Select(c.pszItem);
        CBrivoObj* pItem = Item(c.pszItem);
        answers.m_aAnswers = QStringList{c.pszTyped, "Brand"};
        ASSERT_TRUE(m_tree.RenameItem()) << c.pszTyped;
        if (c.pszMessage)
        {
            EXPECT_EQ(m_messages.m_aMessages.size(), 1u) << c.pszTyped;
            EXPECT_TRUE(!m_messages.m_aMessages.empty() &&
                        m_messages.m_aMessages[0].contains(QString::fromUtf8(c.pszMessage)))
                << c.pszTyped;
        }
        else
        {
            EXPECT_TRUE(m_messages.m_aMessages.empty()) << c.pszTyped;
        }
        EXPECT_EQ(pItem->GetName(), QString::fromUtf8(c.pszKept)) << c.pszTyped;
        EXPECT_EQ(LastStep(), "Rename to " + QString::fromUtf8(c.pszKept) + " in library") << c.pszTyped;
        // No two items share a name.
        QStringList aNames = LibraryNames();
        aNames.removeDuplicates();
        EXPECT_EQ(aNames, LibraryNames()) << c.pszTyped;
        // Undo gives the item its name back.
        Undo();
        EXPECT_EQ(LibraryNames(), (QStringList{"Logo", "Red", "Sky", "Star"})) << c.pszTyped;
    }
}

TEST_F(ContentTreeTest, DuplicateProposesTheNextFreeCopyName)
{
    CNameAnswers answers;
    Select("Logo");
    answers.m_aAnswers = QStringList{"<ok>"};
    ASSERT_TRUE(m_tree.DuplicateItem());
    Select("Logo");
    answers.m_aAnswers = QStringList{"<ok>"};
    ASSERT_TRUE(m_tree.DuplicateItem());
    EXPECT_EQ(answers.m_aProposed, (QStringList{"Logo_Copy", "Logo_Copy_2"}));
    EXPECT_EQ(LibraryNames(), (QStringList{"Logo", "Logo_Copy", "Logo_Copy_2", "Red", "Sky", "Star"}));
    EXPECT_EQ(NewStates(), 2);
    EXPECT_EQ(LastStep(), QStringLiteral("Add Logo_Copy_2 to library"));

    Select("Star");
    answers.m_aAnswers = QStringList{"<ok>"};
    ASSERT_TRUE(m_tree.DuplicateItem());
    EXPECT_EQ(Rows(CContentTree::fGroups), (QStringList{"Star", "Star_Copy"}));
}

// A duplicate given a name the library holds asks whether to replace that item; Yes puts the copy in its
// place under that name, for a symbol as for an image, as one step that Undo takes back.
TEST_F(ContentTreeTest, DuplicateOntoATakenNameReplacesThatItemWhenConfirmed)
{
    auto* pMoon = new CSymbolObj;
    pMoon->SetNameRaw(QStringLiteral("Moon"));
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pDocObj->AddToLibrary(pMoon, false);
        pMoon->AddRectangleShape(0, 0, 50, 50, false, false);
        pMoon->AddRectangleShape(60, 0, 110, 50, false, false);
    }
    m_tree.Refresh();
    const QStringList aBefore{"Logo", "Moon", "Red", "Sky", "Star"};
    ASSERT_EQ(LibraryNames(), aBefore);
    const auto pixel = [](CBrivoObj* p)
    {
        auto* pImage = dynamic_cast<CImageObj*>(p);
        return pImage ? pImage->GetBitsHandle()->GetImage().pixel(0, 0) : 0u;
    };
    const auto content = [&](CBrivoObj* p) { return p->IsSymbol() ? p->GetChildCount() : int(pixel(p)); };
    const struct
    {
        const char* pszSource;
        const char* pszTarget;
    } aCases[] = {{"Logo", "Sky"}, {"Moon", "Star"}};
    for (const auto& c : aCases)
    {
        CNameAnswers answers;
        m_messages.m_aMessages.clear();
        m_messages.m_nAnswer = IDYES;
        m_tree.RequestRefresh();
        Select(c.pszSource);
        const int nSource = content(Item(c.pszSource));
        ASSERT_NE(nSource, content(Item(c.pszTarget))) << c.pszSource;
        answers.m_aAnswers = QStringList{c.pszTarget};
        ASSERT_TRUE(m_tree.DuplicateItem()) << c.pszSource;
        ASSERT_EQ(m_messages.m_aMessages.size(), 1u) << c.pszSource;
        EXPECT_TRUE(m_messages.m_aMessages[0].endsWith(QStringLiteral("Replace?"))) << c.pszSource;
        EXPECT_EQ(LibraryNames(), aBefore) << c.pszSource;
        EXPECT_EQ(content(Item(c.pszTarget)), nSource) << c.pszSource;
        EXPECT_EQ(LastStep(), "Add " + QString::fromUtf8(c.pszTarget) + " to library") << c.pszSource;
        Undo();
        EXPECT_EQ(LibraryNames(), aBefore) << c.pszSource;
        EXPECT_NE(content(Item(c.pszTarget)), nSource) << c.pszSource;
    }
}

// Duplicate gives every kind of library item a new item of its kind holding its own copy of the data,
// each as the step "Add <name> to library", which Undo takes out again.
TEST_F(ContentTreeTest, DuplicateCopiesTheDataOfEveryKind)
{
    FontStyleHandle hStyle(new CFontStyleCore);
    hStyle->SetFaceName(QStringLiteral("Verdana"));
    hStyle->m_nSize = 24;
    hStyle->m_bBold = true;
    const CColor aColors[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
    const uint8_t aRatios[] = {0, 255};
    {
        CDocUpdateScope scope(m_pDocObj);
        auto* pFont = new CLibFontObj;
        pFont->SetNameRaw(QStringLiteral("Body"));
        pFont->SetFontStyle(hStyle);
        m_pDocObj->AddContentItem(pFont, pFont->GetRuntimeClass(), false);
        AddMediaFromHandle(*m_pDocObj, NewMedia(true, false), QStringLiteral("Beep"), false);
        m_pDocObj->AddGradientFromHandle(GradientHandle(new CGradient(false, aColors, aRatios, 2)),
                                         QStringLiteral("Dawn"), false);
    }
    m_tree.Refresh();
    m_nStates = m_doc.GetUndoStore()->GetCount();
    // The shared data an item holds.
    const auto data = [](CBrivoObj* p) -> const void*
    {
        if (auto* q = dynamic_cast<CMediaContentObj*>(p))
        {
            return q->GetMediaHandle().Get();
        }
        if (auto* q = dynamic_cast<CImageObj*>(p))
        {
            return q->GetBitsHandle().Get();
        }
        if (auto* q = dynamic_cast<CGradientObj*>(p))
        {
            return q->GetGradientHandle().Get();
        }
        if (auto* q = dynamic_cast<CSolidColorObj*>(p))
        {
            return q->GetSolidColor().Get();
        }
        if (auto* q = dynamic_cast<CLibFontObj*>(p))
        {
            return q->GetFontStyleHandle().Get();
        }
        return nullptr;
    };
    CNameAnswers answers;
    const QStringList aNames{"Beep", "Logo", "Dawn", "Red", "Body"};
    for (const QString& strName : aNames)
    {
        Select(strName);
        answers.m_aAnswers = QStringList{"<ok>"};
        ASSERT_TRUE(m_tree.DuplicateItem()) << strName.toStdString();
        EXPECT_EQ(LastStep(), "Add " + strName + "_Copy to library");
        CBrivoObj* pSource = Item(strName);
        CBrivoObj* pCopy = Item(strName + "_Copy");
        ASSERT_NE(pCopy, nullptr) << strName.toStdString();
        EXPECT_EQ(pCopy->GetRuntimeClass(), pSource->GetRuntimeClass()) << strName.toStdString();
        ASSERT_NE(data(pCopy), nullptr) << strName.toStdString();
        EXPECT_NE(data(pCopy), data(pSource)) << strName.toStdString();
    }
    EXPECT_EQ(NewStates(), int(aNames.size()));
    auto* pFontCopy = dynamic_cast<CLibFontObj*>(Item(QStringLiteral("Body_Copy")));
    ASSERT_NE(pFontCopy, nullptr);
    EXPECT_TRUE(*pFontCopy->GetFontStyleHandle().Get() == *hStyle.Get());
    EXPECT_EQ(Rows(CContentTree::fFonts), (QStringList{"Body", "Body_Copy"}));
    EXPECT_EQ(Rows(CContentTree::fAudio), (QStringList{"Beep", "Beep_Copy"}));

    // The last copy goes first.
    for (auto it = aNames.rbegin(); it != aNames.rend(); ++it)
    {
        Undo();
        EXPECT_EQ(Item(*it + "_Copy"), nullptr) << it->toStdString();
    }
}

TEST_F(ContentTreeTest, CopyCutAndPasteGoThroughTheClipboardFormat)
{
    CNameAnswers answers;
    Select("Logo");
    ASSERT_TRUE(m_tree.CopyToClipboard());
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(pData && pData->hasFormat(QStringLiteral("Brivo.Content")));

    // The pasted image's name is taken: the dialog proposes Logo_0.
    answers.m_aAnswers = QStringList{"<ok>"};
    ASSERT_TRUE(m_tree.PasteToLibrary());
    EXPECT_EQ(answers.m_aProposed, QStringList{"Logo_0"});
    EXPECT_TRUE(LibraryNames().contains(QStringLiteral("Logo_0")));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Paste to library"));
    EXPECT_EQ(m_tree.GetSelectedNode(), Item("Logo_0"));

    // Cut: copy, then delete (the image is used by nothing, so nothing is asked).
    Select("Sky");
    ASSERT_TRUE(m_tree.Cut());
    EXPECT_FALSE(LibraryNames().contains(QStringLiteral("Sky")));
    EXPECT_EQ(NewStates(), 2);
    EXPECT_EQ(LastStep(), QStringLiteral("Delete image Sky"));
    answers.m_aAnswers.clear();
    ASSERT_TRUE(m_tree.PasteToLibrary());
    EXPECT_TRUE(LibraryNames().contains(QStringLiteral("Sky")));
    EXPECT_EQ(answers.m_aProposed.size(), 1); // no conflict, no dialog

    // A folder selected: copy, cut and delete are refused.
    m_tree.SelectOnly(m_tree.FindFolder(CContentTree::fImages));
    EXPECT_FALSE(m_tree.CanDelete());

    // A count of 0 leaves no undo step.
    const int nStates = NewStates();
    QMimeData empty;
    empty.setData(CContentTree::kClipboardFormat, QByteArray(4, '\0'));
    EXPECT_FALSE(m_tree.PasteFromMimeData(&empty));
    EXPECT_EQ(NewStates(), nStates);
    // Damaged data is refused without a crash.
    QMimeData damaged;
    damaged.setData(CContentTree::kClipboardFormat, QByteArray("\x02\x00\x00\x00\xff\xff", 6));
    EXPECT_FALSE(m_tree.PasteFromMimeData(&damaged));
    EXPECT_EQ(NewStates(), nStates);
}

// The Movie view keeps the entry of a fill that its shape takes from the library by name, and the events
// of an object whose script is read-only; the shape's own colour and a writable event may go.
TEST_F(ContentTreeTest, MovieViewKeepsLinkedFillsAndEventsOfReadOnlyScripts)
{
    CSymbolObj* pBox = AsSymbol(m_pScene->GetChildren().GetHead());
    ASSERT_NE(pBox, nullptr);
    Select("Logo");
    ASSERT_NE(m_tree.AddImageToStage(m_tree.GetSelectedImageItem(), nullptr, false), nullptr);
    {
        CDocUpdateScope scope(m_pDocObj);
        ASSERT_TRUE(pBox->AddMouseEvent(35405));
    }
    m_tree.SetLibraryView(false);
    const auto canDeleteFirstOf = [this](CContentTree::eFolder nFolder)
    {
        QTreeWidgetItem* folder = m_tree.FindFolder(nFolder);
        EXPECT_TRUE(folder && folder->childCount() > 0) << nFolder;
        if (!folder || folder->childCount() == 0)
        {
            return true;
        }
        m_tree.SelectOnly(folder->child(0));
        return m_tree.CanDelete();
    };
    EXPECT_FALSE(canDeleteFirstOf(CContentTree::fImages));
    EXPECT_TRUE(canDeleteFirstOf(CContentTree::fColors));

    CBrivoObj* pEvent = pBox->GetEventList().GetChildren().GetHead();
    ASSERT_NE(pEvent, nullptr);
    QTreeWidgetItem* item = m_tree.FindObjectItem(pEvent);
    ASSERT_NE(item, nullptr);
    m_tree.SelectOnly(item);
    EXPECT_TRUE(m_tree.CanDelete());
    pBox->SetReadonlyScript(true);
    EXPECT_FALSE(m_tree.CanDelete());
}

TEST_F(ContentTreeTest, PasteRenameAllTakesLaterProposalsWithoutTheDialog)
{
    CNameAnswers answers;
    m_tree.SelectOnly(m_tree.FindObjectItem(Item("Logo")));
    m_tree.AddToSelection(m_tree.FindObjectItem(Item("Sky")));
    ASSERT_TRUE(m_tree.CopyToClipboard());
    answers.m_aAnswers = QStringList{"<all>"};
    ASSERT_TRUE(m_tree.PasteToLibrary());
    EXPECT_EQ(answers.m_aProposed.size(), 1);
    EXPECT_TRUE(LibraryNames().contains(QStringLiteral("Logo_0")));
    EXPECT_TRUE(LibraryNames().contains(QStringLiteral("Sky_0")));
}

namespace
{
// Answers the paste's question about an instance whose library name is taken: a new item of a free name.
class CRenamePastedInstance : public IPasteInstanceChooser
{
public:
    CRenamePastedInstance() { m_pPrevious = SetPasteInstanceChooser(this); }
    ~CRenamePastedInstance() override { SetPasteInstanceChooser(m_pPrevious); }
    CRenamePastedInstance(const CRenamePastedInstance&) = delete;
    CRenamePastedInstance& operator=(const CRenamePastedInstance&) = delete;
    bool Choose(CDocObj&, const QString&, SPasteInstanceChoice& choice) override
    {
        ++m_nAsked;
        choice.nChoice = PASTE_ADD_RENAMED;
        choice.strName = choice.strProposed;
        return true;
    }
    int m_nAsked = 0;

private:
    IPasteInstanceChooser* m_pPrevious = nullptr;
};
} // namespace

// A paste that adds an item to the library (an instance whose name the library holds for other content,
// given a new name) is one step with it: Undo takes the item out with the pasted instance.
TEST_F(ContentTreeTest, UndoOfAPasteTakesOutTheLibraryItemItAdded)
{
    Select("Star");
    CBrivoObj* pInstance = m_tree.AddSymbolToStage(m_tree.GetSelectedSymbol(), nullptr, false);
    ASSERT_NE(pInstance, nullptr);
    m_pScene->DeselectAll(false);
    m_pScene->AddToSelection(pInstance, false);
    std::unique_ptr<QMimeData> pData(m_pDocObj->CreateSelectionMimeData());
    ASSERT_TRUE(pData);
    {
        CDocUpdateScope scope(m_pDocObj);
        AsSymbol(Item("Star"))->AddRectangleShape(0, 0, 50, 50, false, false);
    }
    const QStringList aLibrary = LibraryNames();
    const int nChildren = m_pScene->GetChildCount();
    CRenamePastedInstance answer;
    ASSERT_TRUE(m_pDocObj->PasteFromMimeData(*pData, nullptr, 2, true));
    EXPECT_EQ(answer.m_nAsked, 1);
    EXPECT_TRUE(LibraryNames().contains(QStringLiteral("Star_0")));
    EXPECT_EQ(m_pScene->GetChildCount(), nChildren + 1);
    EXPECT_TRUE(LastStep().startsWith(QStringLiteral("Paste into "))) << LastStep().toStdString();
    Undo();
    EXPECT_EQ(LibraryNames(), aLibrary);
    EXPECT_EQ(m_pScene->GetChildCount(), nChildren);
}

TEST_F(ContentTreeTest, DeletingAUsedImageAsksOnceAndDeletesItsUsers)
{
    Select("Logo");
    ASSERT_NE(m_tree.AddImageToStage(m_tree.GetSelectedImageItem(), nullptr, false), nullptr);
    m_nStates = m_doc.GetUndoStore()->GetCount();
    int nAsked = 0;
    CContentTree::SetContentQuestion(
        [&]
        {
            ++nAsked;
            return 0;
        });
    m_tree.RequestRefresh();
    Select("Logo");
    ASSERT_TRUE(m_tree.DeleteSelectedItems());
    EXPECT_EQ(nAsked, 1);
    EXPECT_FALSE(LibraryNames().contains(QStringLiteral("Logo")));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Delete image Logo"));
    Undo();
    EXPECT_TRUE(LibraryNames().contains(QStringLiteral("Logo")));
}

// Cancelling the question about a used image deletes nothing and leaves the movie unmodified.
TEST_F(ContentTreeTest, CancelledDeleteOfAUsedImageLeavesTheMovieUnmodified)
{
    Select("Logo");
    ASSERT_NE(m_tree.AddImageToStage(m_tree.GetSelectedImageItem(), nullptr, false), nullptr);
    m_nStates = m_doc.GetUndoStore()->GetCount();
    m_doc.SetModifiedFlag(false);
    EXPECT_EQ(DeleteAnswering("Logo", -1), -1);
    EXPECT_TRUE(LibraryNames().contains(QStringLiteral("Logo")));
    EXPECT_EQ(NewStates(), 0);
    EXPECT_FALSE(m_doc.IsModified());
}

// A symbol item in use, deleted with its links converted into copies: the clip on the stage keeps
// its name and place and holds the item's content instead of showing it; Undo gives the movie back.
TEST_F(ContentTreeTest, DeletingAUsedSymbolCanTurnItsInstancesIntoCopies)
{
    CBrivoObj* pStar = Item("Star");
    auto* pPetal = new CSymbolObj(pStar);
    pPetal->SetNameRaw(QStringLiteral("petal"));
    pStar->AddChildTail(pPetal);
    const int nContent = pStar->GetChildCount();
    auto* pClip = new CSpriteObj(m_pScene, 0);
    pClip->SetNameRaw(QStringLiteral("star1"));
    m_pScene->AddChildTail(pClip);
    ASSERT_EQ(pClip->SetLibraryItemName(QStringLiteral("Star")), pClip);
    pClip->SetLocalTranslation(CDoublePoint(300, 200));
    ASSERT_FALSE(pClip->HasChildren());
    m_nStates = m_doc.GetUndoStore()->GetCount();
    const std::vector<uint8_t> before = SavedBytes();
    CContentTree::SetContentQuestion([] { return 1; });
    m_tree.RequestRefresh();
    Select("Star");
    ASSERT_TRUE(m_tree.DeleteSelectedItems());
    EXPECT_FALSE(LibraryNames().contains(QStringLiteral("Star")));
    auto* pCopy = AsSymbol(m_pScene->GetChildren().GetTail());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetName(), QStringLiteral("star1"));
    EXPECT_FALSE(pCopy->HasLibraryItemName());
    EXPECT_EQ(pCopy->GetLocalTranslation(), CDoublePoint(300, 200));
    EXPECT_EQ(pCopy->GetChildCount(), nContent);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_TRUE(LastStep().startsWith(QStringLiteral("Delete master ")));
    CBrivoObj::FlushPendingDeletes();
    Undo();
    EXPECT_TRUE(LibraryNames().contains(QStringLiteral("Star")));
    EXPECT_EQ(SavedBytes(), before);
}

// A library sound that a soundtrack on the stage links to, deleted with either answer: deleting its
// users takes the soundtrack with it; converting the links leaves the soundtrack a copy of the sound
// that exports as before. Either way Undo gives the item and its user back.
TEST_F(ContentTreeTest, DeletingAUsedSoundDeletesOrKeepsItsSoundtrack)
{
    for (const int nAnswer : {0, 1})
    {
        SCOPED_TRACE(nAnswer);
        CAudioObj* pBeeper = nullptr;
        {
            CDocUpdateScope scope(m_pDocObj);
            AddMediaFromHandle(*m_pDocObj, NewMedia(true, false), QStringLiteral("Beep"), false);
            pBeeper = new CAudioObj;
            pBeeper->SetNameRaw(QStringLiteral("Beeper"));
            m_pScene->AddChildTail(pBeeper);
            pBeeper->SetMediaName(QStringLiteral("Beep"));
            m_pScene->DeselectAll(false);
        }
        const CMediaObj* pSound = pBeeper->GetMediaCore()->GetMediaObj();
        ASSERT_NE(pSound, nullptr);
        const int nChildren = m_pScene->GetChildCount();
        const std::vector<uint8_t> before = SavedBytes();
        const QByteArray exported = bztest::ExportedMovieBytes(m_pDocObj);
        ASSERT_FALSE(exported.isEmpty());
        m_nStates = m_doc.GetUndoStore()->GetCount();
        EXPECT_EQ(DeleteAnswering("Beep", nAnswer), 1);
        EXPECT_FALSE(LibraryNames().contains(QStringLiteral("Beep")));
        EXPECT_EQ(NewStates(), 1);
        EXPECT_EQ(LastStep(), QStringLiteral("Delete media Beep"));
        if (nAnswer == 0)
        {
            EXPECT_EQ(m_pScene->GetChildCount(), nChildren - 1);
        }
        else
        {
            ASSERT_EQ(m_pScene->GetChildCount(), nChildren);
            EXPECT_EQ(m_pScene->GetChildren().GetTail(), pBeeper);
            EXPECT_TRUE(pBeeper->GetMediaName().isEmpty());
            ASSERT_NE(pBeeper->GetMediaCore(), nullptr);
            EXPECT_EQ(pBeeper->GetMediaCore()->GetMediaObj(), pSound);
            EXPECT_EQ(bztest::ExportedMovieBytes(m_pDocObj), exported);
        }
        Undo();
        EXPECT_TRUE(LibraryNames().contains(QStringLiteral("Beep")));
        EXPECT_EQ(m_pScene->GetChildCount(), nChildren);
        EXPECT_EQ(SavedBytes(), before);
        // The next round starts from the movie without the sound.
        ASSERT_EQ(DeleteAnswering("Beep", 0), 1);
    }
}

// Text objects keep their font styles to themselves: deleting a font item asks nothing, whatever the
// answer would be, leaves the texts as they are and is undone as one step.
TEST_F(ContentTreeTest, DeletingAFontItemLeavesTheTextsAlone)
{
    for (const int nAnswer : {0, 1})
    {
        SCOPED_TRACE(nAnswer);
        {
            CDocUpdateScope scope(m_pDocObj);
            auto* pFont = new CLibFontObj;
            pFont->SetNameRaw(QStringLiteral("Body"));
            pFont->SetFontStyle(FontStyleHandle(new CFontStyleCore));
            m_pDocObj->AddContentItem(pFont, pFont->GetRuntimeClass(), false);
            auto* pText = new CTextObj(QStringLiteral("Hello"), m_pScene);
            pText->SetNameRaw(QStringLiteral("Greeting"));
            m_pScene->AddChildTail(pText);
            m_pScene->DeselectAll(false);
        }
        const std::vector<uint8_t> before = SavedBytes();
        const QByteArray exported = bztest::ExportedMovieBytes(m_pDocObj);
        ASSERT_FALSE(exported.isEmpty());
        m_nStates = m_doc.GetUndoStore()->GetCount();
        EXPECT_EQ(DeleteAnswering("Body", nAnswer), 0);
        EXPECT_FALSE(LibraryNames().contains(QStringLiteral("Body")));
        EXPECT_EQ(NewStates(), 1);
        EXPECT_EQ(LastStep(), QStringLiteral("Delete FontStyleCore Body"));
        EXPECT_EQ(bztest::ExportedMovieBytes(m_pDocObj), exported);
        Undo();
        EXPECT_TRUE(LibraryNames().contains(QStringLiteral("Body")));
        EXPECT_EQ(SavedBytes(), before);
        {
            CDocUpdateScope scope(m_pDocObj);
            m_pScene->DeleteChildAt(m_pScene->GetChildren().GetTailPosition());
        }
        ASSERT_EQ(DeleteAnswering("Body", 0), 0);
    }
}

// A scene deleted in the Movie view leaves a scene shown: the first one left, or a new one when none is.
TEST_F(ContentTreeTest, DeletingTheShownSceneShowsAnother)
{
    CBrivoObj* pSecond = nullptr;
    {
        CDocUpdateScope scope(m_pDocObj);
        pSecond = m_pDocObj->AddNewScene();
        m_pDocObj->SelectOnlyChild(m_pScene);
    }
    const QString strSecond = pSecond->GetName();
    m_tree.SetLibraryView(false);
    m_tree.Refresh();
    for (const bool bLast : {false, true})
    {
        SCOPED_TRACE(bLast);
        QTreeWidgetItem* pFolder = m_tree.FindFolder(CContentTree::fScenes);
        ASSERT_NE(pFolder, nullptr);
        QTreeWidgetItem* pRow = m_tree.FindObjectItem(m_pDocObj->GetFirstSelectedChild());
        ASSERT_NE(pRow, nullptr);
        m_tree.SelectOnly(pRow);
        m_messages.m_aMessages.clear();
        ASSERT_TRUE(m_tree.DeleteSelectedItems());
        CBrivoObj::FlushPendingDeletes();
        ASSERT_EQ(m_messages.m_aMessages.size(), 1u); // the scene question
        ASSERT_EQ(m_pDocObj->GetChildren().GetCount(), 1);
        CBrivoObj* pShown = m_pDocObj->GetFirstSelectedChild();
        ASSERT_NE(pShown, nullptr);
        EXPECT_EQ(pShown, m_pDocObj->GetChildren().GetHead());
        EXPECT_EQ(pShown->GetName(), bLast ? QStringLiteral("Scene_1") : strSecond);
        EXPECT_EQ(m_pDocObj->GetCurrentSymbol(), pShown);
        m_tree.Refresh();
    }
}

// Items that nothing uses go without a question: a library item is not a user of its own data.
TEST_F(ContentTreeTest, UnusedItemsOfEveryKindGoWithoutAQuestion)
{
    {
        CDocUpdateScope scope(m_pDocObj);
        const CColor aColors[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
        const uint8_t aRatios[] = {0, 255};
        AddMediaFromHandle(*m_pDocObj, NewMedia(true, false), QStringLiteral("Beep"), false);
        m_pDocObj->AddGradientFromHandle(GradientHandle(new CGradient(false, aColors, aRatios, 2)),
                                         QStringLiteral("Dawn"), false);
    }
    for (const char* pszName : {"Logo", "Red", "Beep", "Dawn"})
    {
        const QString strName = QString::fromLatin1(pszName);
        EXPECT_EQ(DeleteAnswering(strName, 0), 0) << pszName;
        EXPECT_FALSE(LibraryNames().contains(strName)) << pszName;
    }
}

// The resources a library movie clip's own content uses: a shape filled with a library image, gradient
// or colour, or a soundtrack of a library sound. An instance of the clip on the stage shows that
// content without holding it.
enum class eClipUser
{
    image,
    gradient,
    colour,
    sound
};

// Where the user sits: in a library clip shown by a clip on the stage; in a library group or button
// whose instance on the stage holds a copy of it; in a library clip shown by an instance inside
// another library clip; or the user is itself a library shape with instances on the stage.
enum class eUserHolder
{
    clip,
    group,
    button,
    nested,
    libraryShape
};

struct SClipUserCase
{
    eClipUser nKind;
    int nAnswer; // of the "Delete Content" question: 0 deletes the users, 1 makes them copies, -1 cancels
    eUserHolder nHolder = eUserHolder::clip;
};

std::string ClipUserCaseName(const ::testing::TestParamInfo<SClipUserCase>& info)
{
    static const char* const s_apszKinds[] = {"Image", "Gradient", "Colour", "Sound"};
    static const char* const s_apszAnswers[] = {"Cancel", "DeleteUsers", "MakeCopies"};
    static const char* const s_apszHolders[] = {"", "Group", "Button", "Nested", "LibraryShape"};
    return std::string(s_apszHolders[int(info.param.nHolder)]) + s_apszKinds[int(info.param.nKind)] +
           s_apszAnswers[info.param.nAnswer + 1];
}

class LibraryClipUserTest : public ContentTreeTest, public ::testing::WithParamInterface<SClipUserCase>
{
public:
    // Builds the clip Spin in the library, its user of the resource and an instance on the stage;
    // answers the library item's name.
    QString BuildClip()
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pClip = new CSpriteObj;
        m_pClip->SetNameRaw(QStringLiteral("Spin"));
        m_pDocObj->AddToLibrary(m_pClip, false);
        const QString strItem = AddUser(m_pClip);
        AddInstance(m_pScene, new CSpriteObj(m_pScene, 0), QStringLiteral("spin1"), QStringLiteral("Spin"));
        m_pScene->DeselectAll(false);
        return strItem;
    }
    // Adds the library item of the case's kind unless it is there; answers its name.
    QString AddResource()
    {
        const CColor aColors[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
        const uint8_t aRatios[] = {0, 255};
        switch (GetParam().nKind)
        {
        case eClipUser::sound:
            if (Item(QStringLiteral("Beep")))
            {
                return QStringLiteral("Beep");
            }
            AddMediaFromHandle(*m_pDocObj, NewMedia(true, false), QStringLiteral("Beep"), false);
            return QStringLiteral("Beep");
        case eClipUser::gradient:
            if (Item(QStringLiteral("Dawn")))
            {
                return QStringLiteral("Dawn");
            }
            m_pDocObj->AddGradientFromHandle(GradientHandle(new CGradient(false, aColors, aRatios, 2)),
                                             QStringLiteral("Dawn"), false);
            return QStringLiteral("Dawn");
        case eClipUser::image:
            return QStringLiteral("Logo");
        case eClipUser::colour:
            break;
        }
        return QStringLiteral("Red");
    }
    // Gives the symbol a plain shape and the user of the library item: a shape filled with it or a
    // soundtrack of it, both named User; answers the library item's name.
    QString AddUser(CSymbolObj* pHolder)
    {
        pHolder->AddRectangleShape(0, 0, 50, 50, false, false)->SetNameRaw(QStringLiteral("Plain"));
        if (GetParam().nKind == eClipUser::sound)
        {
            const QString strItem = AddResource();
            auto* pTrack = new CAudioObj;
            pTrack->SetNameRaw(QStringLiteral("User"));
            pHolder->AddChildTail(pTrack);
            pTrack->SetMediaName(strItem);
            return strItem;
        }
        auto* pShape = dynamic_cast<CGraphicObj*>(pHolder->AddRectangleShape(0, 0, 100, 80, false, false));
        pShape->SetNameRaw(QStringLiteral("User"));
        const QString strItem = AddResource();
        FillWith(pShape, strItem);
        return strItem;
    }
    void FillWith(CGraphicObj* pShape, const QString& strItem)
    {
        CFillStyleArray& fills = pShape->GetLayerAt(0)->GetFills();
        const CColor aColors[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
        const uint8_t aRatios[] = {0, 255};
        if (GetParam().nKind == eClipUser::image)
        {
            auto* pImage = dynamic_cast<CImageObj*>(Item(strItem));
            CGraphicObj::SetBitmapFillAt(fills, 0, m_pDocObj, false, pImage->GetBitsHandle().Get(),
                                         CMatrix3());
        }
        else if (GetParam().nKind == eClipUser::gradient)
        {
            CGraphicObj::SetGradientFillAt(fills, 0, m_pDocObj, false, aColors, aRatios, 2, CMatrix3());
        }
        else
        {
            CGraphicObj::SetSolidFillAt(fills, 0, m_pDocObj, aColors[1]);
        }
        CGraphicObj::GetFillAt(pShape->GetLayerAt(0), 0)->SetLinkName(strItem);
    }
    // Places the symbol in the parent as an instance of the library item, with the content given
    // to it on the way.
    static void AddInstance(CBrivoObj* pParent, CSymbolObj* pInstance, const QString& strName,
                            const QString& strItem, const std::function<void(CSymbolObj*)>& fnFill = {})
    {
        pInstance->SetNameRaw(strName);
        pParent->AddChildTail(pInstance);
        if (fnFill)
        {
            fnFill(pInstance);
        }
        pInstance->SetLibraryItemName(strItem);
    }
    CBrivoObj* User() const
    {
        CBrivoObj* pClip = Item(QStringLiteral("Spin"));
        for (POSITION pos = pClip ? pClip->GetChildren().GetHeadPosition() : nullptr; pos;)
        {
            CBrivoObj* p = pClip->GetChildren().GetNext(pos);
            if (p->GetName() == QStringLiteral("User"))
            {
                return p;
            }
        }
        return nullptr;
    }
    // The library link the user holds: its first fill's or its soundtrack's.
    QString UserLink() const { return LinkOf(User()); }
    static QString LinkOf(CBrivoObj* pUser)
    {
        if (auto* pTrack = dynamic_cast<CAudioObj*>(pUser))
        {
            return pTrack->GetMediaName();
        }
        auto* pShape = dynamic_cast<CGraphicObj*>(pUser);
        return pShape ? CGraphicObj::GetFillAt(pShape->GetLayerAt(0), 0)->GetLinkName() : QString();
    }
    // The movie as saved, read back into a fresh document: it saves the same bytes and exports.
    void ExpectReopens()
    {
        const std::vector<uint8_t> saved = SavedBytes();
        CBrivoDoc reopened;
        {
            CMemFile file(saved);
            CArchive ar(&file, CArchive::load);
            ar.m_pDocument = &reopened;
            reopened.Serialize(ar);
        }
        EXPECT_EQ(bztest::SavedMovieBytes(reopened), saved);
        EXPECT_FALSE(bztest::ExportedMovieBytes(reopened.GetDocObj()).isEmpty());
    }

    CSpriteObj* m_pClip = nullptr;
};

// Deleting the library item that only a library clip uses asks the "Delete Content" question once.
// Deleting the users takes the clip's user away; making them copies leaves the user with data of its
// own that exports as before; Cancel keeps everything. The movie saves, reopens and exports after each,
// and one Undo gives back the movie as it was.
TEST_P(LibraryClipUserTest, DeletingTheItemReachesTheUserInsideTheClip)
{
    const QString strItem = BuildClip();
    ASSERT_NE(User(), nullptr);
    ASSERT_EQ(UserLink(), strItem);
    const int nContent = m_pClip->GetChildCount();
    const std::vector<uint8_t> before = SavedBytes();
    const QByteArray exported = bztest::ExportedMovieBytes(m_pDocObj);
    ASSERT_FALSE(exported.isEmpty());
    m_tree.Refresh();
    m_nStates = m_doc.GetUndoStore()->GetCount();

    int nAsked = 0;
    CContentTree::SetContentQuestion(
        [&]
        {
            ++nAsked;
            return GetParam().nAnswer;
        });
    Select(strItem);
    const bool bDeleted = m_tree.DeleteSelectedItems();
    CBrivoObj::FlushPendingDeletes();
    EXPECT_EQ(nAsked, 1);
    if (GetParam().nAnswer < 0)
    {
        EXPECT_FALSE(bDeleted);
        EXPECT_TRUE(LibraryNames().contains(strItem));
        EXPECT_EQ(NewStates(), 0);
        EXPECT_EQ(SavedBytes(), before);
        return;
    }
    ASSERT_TRUE(bDeleted);
    EXPECT_FALSE(LibraryNames().contains(strItem));
    EXPECT_EQ(NewStates(), 1);
    ASSERT_NE(Item(QStringLiteral("Spin")), nullptr);
    EXPECT_EQ(AsSymbol(m_pScene->GetChildren().GetTail())->GetLibraryItemName(), QStringLiteral("Spin"));
    if (GetParam().nAnswer == 0)
    {
        EXPECT_EQ(User(), nullptr);
        EXPECT_EQ(Item(QStringLiteral("Spin"))->GetChildCount(), nContent - 1);
    }
    else
    {
        ASSERT_NE(User(), nullptr);
        EXPECT_TRUE(UserLink().isEmpty());
        EXPECT_EQ(Item(QStringLiteral("Spin"))->GetChildCount(), nContent);
        EXPECT_EQ(bztest::ExportedMovieBytes(m_pDocObj), exported);
    }
    ExpectReopens();
    Undo();
    EXPECT_TRUE(LibraryNames().contains(strItem));
    EXPECT_EQ(SavedBytes(), before);
    ExpectReopens();
}

INSTANTIATE_TEST_SUITE_P(
    EveryResourceKind, LibraryClipUserTest,
    ::testing::Values(SClipUserCase{eClipUser::image, 0}, SClipUserCase{eClipUser::image, 1},
                      SClipUserCase{eClipUser::image, -1}, SClipUserCase{eClipUser::gradient, 0},
                      SClipUserCase{eClipUser::gradient, 1}, SClipUserCase{eClipUser::gradient, -1},
                      SClipUserCase{eClipUser::colour, 0}, SClipUserCase{eClipUser::colour, 1},
                      SClipUserCase{eClipUser::colour, -1}, SClipUserCase{eClipUser::sound, 0},
                      SClipUserCase{eClipUser::sound, 1}, SClipUserCase{eClipUser::sound, -1}),
    ClipUserCaseName);

class LibraryUserHolderTest : public LibraryClipUserTest
{
public:
    // Builds the case's holder of the user; answers the library item's name.
    QString BuildHolder()
    {
        CDocUpdateScope scope(m_pDocObj);
        QString strItem;
        const auto NewHolder = [this]() -> CSymbolObj*
        {
            if (GetParam().nHolder == eUserHolder::button)
            {
                return new CButtonObj;
            }
            if (GetParam().nHolder == eUserHolder::group)
            {
                return new CSymbolObj;
            }
            return new CSpriteObj;
        };
        switch (GetParam().nHolder)
        {
        case eUserHolder::clip:
        case eUserHolder::group:
        case eUserHolder::button:
        {
            CSymbolObj* pMaster = NewHolder();
            pMaster->SetNameRaw(QStringLiteral("Spin"));
            m_pDocObj->AddToLibrary(pMaster, false);
            strItem = AddUser(pMaster);
            // A group or button instance holds a copy of its content.
            AddInstance(m_pScene, NewHolder(), QStringLiteral("spin1"), QStringLiteral("Spin"),
                        [this](CSymbolObj* p) { AddUser(p); });
            break;
        }
        case eUserHolder::nested:
        {
            auto* pInner = new CSpriteObj;
            pInner->SetNameRaw(QStringLiteral("Spin"));
            m_pDocObj->AddToLibrary(pInner, false);
            strItem = AddUser(pInner);
            auto* pOuter = new CSpriteObj;
            pOuter->SetNameRaw(QStringLiteral("Outer"));
            m_pDocObj->AddToLibrary(pOuter, false);
            AddInstance(pOuter, new CSpriteObj(pOuter, 0), QStringLiteral("inner1"), QStringLiteral("Spin"));
            AddInstance(m_pScene, new CSpriteObj(m_pScene, 0), QStringLiteral("outer1"),
                        QStringLiteral("Outer"));
            break;
        }
        case eUserHolder::libraryShape:
        {
            auto* pShape =
                dynamic_cast<CGraphicObj*>(m_pScene->AddRectangleShape(0, 0, 100, 80, false, false));
            m_pScene->RemoveChildAt(m_pScene->FindChildPosition(pShape));
            pShape->SetNameRaw(QStringLiteral("User"));
            strItem = AddResource();
            FillWith(pShape, strItem);
            m_pDocObj->AddNewSymbolToLibrary(pShape);
            // Instances of the shape: two on the stage, one in a library clip.
            auto* pFrame = new CSpriteObj;
            pFrame->SetNameRaw(QStringLiteral("Frame"));
            m_pDocObj->AddToLibrary(pFrame, false);
            CSymbolObj* const apParents[] = {m_pScene, m_pScene, pFrame};
            for (int i = 0; i < 3; ++i)
            {
                CSymbolObj* pTile = apParents[i]->AddRectangleShape(0, 0, 10, 10, false, false);
                pTile->SetNameRaw(QStringLiteral("tile%1").arg(i + 1));
                pTile->SetLibraryItemName(QStringLiteral("User"));
            }
            break;
        }
        }
        m_pScene->DeselectAll(false);
        return strItem;
    }
    // Every object of the name in the scenes and the library, inside instances too.
    std::vector<CBrivoObj*> Named(const QString& strName) const
    {
        std::vector<CBrivoObj*> a;
        const std::function<void(CBrivoObj*)> collect = [&](CBrivoObj* pNode)
        {
            for (POSITION pos = pNode->GetChildren().GetHeadPosition(); pos;)
            {
                CBrivoObj* p = pNode->GetChildren().GetNext(pos);
                if (p->GetName() == strName)
                {
                    a.push_back(p);
                }
                collect(p);
            }
        };
        collect(m_pDocObj);
        collect(m_pDocObj->GetContentList());
        return a;
    }
    // The instances of the library shape, on the stage and in the library.
    size_t Tiles() const
    {
        size_t n = 0;
        for (const char* pszName : {"tile1", "tile2", "tile3"})
        {
            n += Named(QString::fromLatin1(pszName)).size();
        }
        return n;
    }
    // The stage's objects that show a library item: their names and items.
    QStringList StageLinks() const
    {
        QStringList a;
        for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = m_pScene->GetChildren().GetNext(pos);
            if (p->HasLibraryItemName())
            {
                a.append(p->GetName() + QLatin1Char('>') + p->GetLibraryItemName());
            }
        }
        return a;
    }
};

// Deleting a library item whose users sit in library symbols, in their instances or in the library
// itself asks the "Delete Content" question once. Deleting the users takes every user away, in the
// master and in each copy, and a library shape that is a user goes with its instances; the symbols
// holding users stay. Making copies leaves every user with data of its own. Cancel changes nothing.
// The movie saves, reopens and exports after each, and one Undo gives back the movie as it was.
TEST_P(LibraryUserHolderTest, DeletingTheItemReachesEveryUser)
{
    const QString strItem = BuildHolder();
    const size_t nUsers = Named(QStringLiteral("User")).size();
    ASSERT_GE(nUsers, 1u);
    for (CBrivoObj* pUser : Named(QStringLiteral("User")))
    {
        ASSERT_EQ(LinkOf(pUser), strItem);
    }
    const QStringList links = StageLinks();
    ASSERT_FALSE(links.isEmpty());
    const size_t nTiles = Tiles();
    ASSERT_EQ(nTiles, GetParam().nHolder == eUserHolder::libraryShape ? 3u : 0u);
    const QStringList library = LibraryNames();
    const std::vector<uint8_t> before = SavedBytes();
    const QByteArray exported = bztest::ExportedMovieBytes(m_pDocObj);
    ASSERT_FALSE(exported.isEmpty());
    m_nStates = m_doc.GetUndoStore()->GetCount();

    const int nAsked = DeleteAnswering(strItem, GetParam().nAnswer);
    if (GetParam().nAnswer < 0)
    {
        EXPECT_EQ(nAsked, -1);
        EXPECT_EQ(LibraryNames(), library);
        EXPECT_EQ(NewStates(), 0);
        EXPECT_EQ(SavedBytes(), before);
        return;
    }
    EXPECT_EQ(nAsked, 1);
    EXPECT_FALSE(LibraryNames().contains(strItem));
    EXPECT_EQ(NewStates(), 1);
    if (GetParam().nAnswer == 0)
    {
        EXPECT_TRUE(Named(QStringLiteral("User")).empty());
        if (GetParam().nHolder == eUserHolder::libraryShape)
        {
            EXPECT_TRUE(StageLinks().isEmpty());
            EXPECT_EQ(Tiles(), 0u);
            ASSERT_NE(Item(QStringLiteral("Frame")), nullptr);
        }
        else
        {
            EXPECT_EQ(StageLinks(), links);
            EXPECT_EQ(Named(QStringLiteral("Plain")).size(), nUsers);
        }
        EXPECT_FALSE(bztest::ExportedMovieBytes(m_pDocObj).isEmpty());
    }
    else
    {
        EXPECT_EQ(StageLinks(), links);
        EXPECT_EQ(Tiles(), nTiles);
        ASSERT_EQ(Named(QStringLiteral("User")).size(), nUsers);
        for (CBrivoObj* pUser : Named(QStringLiteral("User")))
        {
            EXPECT_TRUE(LinkOf(pUser).isEmpty());
        }
        EXPECT_EQ(bztest::ExportedMovieBytes(m_pDocObj), exported);
    }
    ExpectReopens();
    Undo();
    EXPECT_EQ(LibraryNames(), library);
    EXPECT_EQ(StageLinks(), links);
    EXPECT_EQ(Tiles(), nTiles);
    EXPECT_EQ(SavedBytes(), before);
    ExpectReopens();
}

std::vector<SClipUserCase> HolderCases()
{
    std::vector<SClipUserCase> a;
    for (const eUserHolder nHolder :
         {eUserHolder::group, eUserHolder::button, eUserHolder::nested, eUserHolder::libraryShape})
    {
        for (const eClipUser nKind :
             {eClipUser::image, eClipUser::gradient, eClipUser::colour, eClipUser::sound})
        {
            if (nKind == eClipUser::sound && nHolder == eUserHolder::libraryShape)
            {
                continue; // a soundtrack is no library item of its own
            }
            for (const int nAnswer : {0, 1, -1})
            {
                a.push_back({nKind, nAnswer, nHolder});
            }
        }
    }
    return a;
}

INSTANTIATE_TEST_SUITE_P(EveryHolder, LibraryUserHolderTest, ::testing::ValuesIn(HolderCases()),
                         ClipUserCaseName);

// The Movie view lists the fills the stage's shapes use. Deleting such an entry asks whether the
// shape goes too, once for all the entries selected: Yes deletes the shapes, No leaves them without
// that fill, Cancel changes nothing. The "Delete Content" question is not asked; one Undo gives the
// movie back.
struct SListedFillCase
{
    bool bImage; // the fill of the picture shape Pic, else the colours of the shapes Box and Box2
    int nAnswer;
};

class ListedFillTest : public ContentTreeTest, public ::testing::WithParamInterface<SListedFillCase>
{
};

std::string ListedFillCaseName(const ::testing::TestParamInfo<SListedFillCase>& info)
{
    const char* pszAnswer = info.param.nAnswer == IDYES  ? "Yes"
                            : info.param.nAnswer == IDNO ? "No"
                                                         : "Cancel";
    return std::string(info.param.bImage ? "Image" : "Colours") + pszAnswer;
}

TEST_P(ListedFillTest, DeletingAListedFillAsksAboutItsShapes)
{
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pScene->AddRectangleShape(0, 0, 100, 100, false, false)->SetNameRaw(QStringLiteral("Box2"));
        m_pDocObj->PlaceImageAsShape(NewBitmap(0xff00ff00), QStringLiteral("Pic"));
        m_pScene->DeselectAll(false);
    }
    const QStringList aShapes =
        GetParam().bImage ? QStringList{QStringLiteral("Pic")} : QStringList{"Box", "Box2"};
    const auto shapesLeft = [this, &aShapes]
    {
        QStringList a;
        for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = m_pScene->GetChildren().GetNext(pos);
            if (aShapes.contains(p->GetName()))
            {
                a.append(p->GetName());
            }
        }
        a.sort();
        return a;
    };
    const int nChildren = m_pScene->GetChildCount();
    const std::vector<uint8_t> before = SavedBytes();
    m_tree.SetLibraryView(false);
    QTreeWidgetItem* folder =
        m_tree.FindFolder(GetParam().bImage ? CContentTree::fImages : CContentTree::fColors);
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->childCount(), aShapes.size());
    m_tree.SelectOnly(folder->child(0));
    for (int i = 1; i < folder->childCount(); ++i)
    {
        m_tree.AddToSelection(folder->child(i));
    }
    ASSERT_TRUE(m_tree.CanDelete());
    int nContentAsked = 0;
    CContentTree::SetContentQuestion(
        [&]
        {
            ++nContentAsked;
            return 0;
        });
    m_messages.m_nAnswer = GetParam().nAnswer;
    const size_t nMessages = m_messages.m_aMessages.size();
    m_nStates = m_doc.GetUndoStore()->GetCount();
    const bool bDeleted = m_tree.DeleteSelectedItems();
    CBrivoObj::FlushPendingDeletes();
    ASSERT_EQ(m_messages.m_aMessages.size(), nMessages + 1);
    EXPECT_EQ(m_messages.m_aMessages.back(),
              QStringLiteral("Delete the object that uses the selected resource(s)?"));
    EXPECT_EQ(nContentAsked, 0);
    if (GetParam().nAnswer == IDCANCEL)
    {
        EXPECT_FALSE(bDeleted);
        EXPECT_EQ(NewStates(), 0);
        EXPECT_EQ(SavedBytes(), before);
        return;
    }
    ASSERT_TRUE(bDeleted);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_TRUE(LastStep().startsWith(GetParam().bImage ? QStringLiteral("Delete image ")
                                                        : QStringLiteral("Delete color ")));
    if (GetParam().nAnswer == IDYES)
    {
        EXPECT_TRUE(shapesLeft().isEmpty());
        EXPECT_EQ(m_pScene->GetChildCount(), nChildren - aShapes.size());
    }
    else
    {
        EXPECT_EQ(shapesLeft(), aShapes);
        m_tree.Refresh();
        EXPECT_EQ(m_tree.FindFolder(GetParam().bImage ? CContentTree::fImages : CContentTree::fColors),
                  nullptr);
    }
    EXPECT_FALSE(bztest::ExportedMovieBytes(m_pDocObj).isEmpty());
    Undo();
    EXPECT_EQ(SavedBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, ListedFillTest,
                         ::testing::Values(SListedFillCase{false, IDYES}, SListedFillCase{false, IDNO},
                                           SListedFillCase{false, IDCANCEL}, SListedFillCase{true, IDYES},
                                           SListedFillCase{true, IDNO}, SListedFillCase{true, IDCANCEL}),
                         ListedFillCaseName);

// Properties of colour items: the picker starts on the first selected colour; its choice goes into every
// selected colour as one step, and Undo gives the saved movie back. A cancelled picker changes nothing.
TEST_F(ContentTreeTest, ColourItemsTakeThePickedColourAsOneStep)
{
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pDocObj->AddSolidColorFromHandle(SolidColorHandle(new CSolidColor(CColor(0, 0, 255, 255))),
                                           QStringLiteral("Blue"), false);
    }
    m_tree.Refresh();
    m_nStates = m_doc.GetUndoStore()->GetCount();
    const std::vector<uint8_t> before = SavedBytes();
    std::vector<CColor> aAsked;
    std::optional<CColor> answer;
    colourquestion::Set(
        [&](const CColor& clr, QWidget*)
        {
            aAsked.push_back(clr);
            return answer;
        });
    Select("Red");
    m_tree.AddToSelection(m_tree.FindObjectItem(Item("Blue")));
    ASSERT_TRUE(m_tree.CanEditProperties());
    EXPECT_FALSE(m_tree.EditProperties());
    EXPECT_EQ(NewStates(), 0);

    answer = CColor(0, 128, 0, 200);
    ASSERT_TRUE(m_tree.EditProperties());
    ASSERT_EQ(aAsked.size(), 2u);
    EXPECT_EQ(aAsked[0], CColor(0, 0, 255, 255)) << "the first in the tree's order: Blue, then Red";
    for (const char* pszName : {"Red", "Blue"})
    {
        auto* pItem = dynamic_cast<CSolidColorObj*>(Item(QString::fromLatin1(pszName)));
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetSolidColor()->m_color, *answer) << pszName;
    }
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Color properties changed"));
    Undo();
    EXPECT_EQ(SavedBytes(), before);
}

// Gradient items open "Gradient Details" on the first one: Cancel (after switching the type) changes
// nothing; OK gives every selected gradient the edited one under the step "Edit library gradient ".
TEST_F(ContentTreeTest, GradientItemsTakeTheDetailsAsOneStep)
{
    const CColor aColors[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
    const uint8_t aRatios[] = {0, 255};
    {
        CDocUpdateScope scope(m_pDocObj);
        for (const char* pszName : {"Dawn", "Dusk"})
        {
            m_pDocObj->AddGradientFromHandle(GradientHandle(new CGradient(false, aColors, aRatios, 2)),
                                             QString::fromLatin1(pszName), false);
        }
    }
    m_tree.Refresh();
    m_nStates = m_doc.GetUndoStore()->GetCount();
    const std::vector<uint8_t> before = SavedBytes();
    const auto details = [](bool bOk)
    {
        QTimer::singleShot(0,
                           [bOk]
                           {
                               auto* pDlg =
                                   qobject_cast<GradientPropertiesDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               EXPECT_EQ(pDlg->findChild<QLineEdit*>()->text(), QStringLiteral("Dawn"));
                               pDlg->GetTypeChooser()->setCurrentIndex(1);
                               Q_EMIT pDlg->GetTypeChooser()->activated(1);
                               pDlg->GetBar()->DeleteStop(0);
                               bOk ? pDlg->accept() : pDlg->reject();
                           });
    };
    Select("Dawn");
    m_tree.AddToSelection(m_tree.FindObjectItem(Item("Dusk")));
    ASSERT_TRUE(m_tree.CanEditProperties());
    details(false);
    m_tree.EditProperties();
    EXPECT_EQ(NewStates(), 0);
    EXPECT_EQ(SavedBytes(), before);

    details(true);
    ASSERT_TRUE(m_tree.EditProperties());
    for (const char* pszName : {"Dawn", "Dusk"})
    {
        auto* pItem = dynamic_cast<CGradientObj*>(Item(QString::fromLatin1(pszName)));
        ASSERT_NE(pItem, nullptr);
        EXPECT_TRUE(pItem->GetGradientHandle()->IsRadial()) << pszName;
        EXPECT_EQ(pItem->GetGradientHandle()->GetCount(), 1) << pszName;
    }
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Edit library gradient Dawn"));
    Undo();
    EXPECT_EQ(SavedBytes(), before);
}

// A font item records its step without a dialog; an image opens its details; a library symbol opens in
// place.
TEST_F(ContentTreeTest, PropertiesOfFontsSymbolsAndImages)
{
    auto* pFont = new CLibFontObj;
    pFont->SetNameRaw(QStringLiteral("Body"));
    pFont->SetFontStyle(FontStyleHandle(new CFontStyleCore));
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pDocObj->AddContentItem(pFont, pFont->GetRuntimeClass(), false);
    }
    m_tree.Refresh();
    m_nStates = m_doc.GetUndoStore()->GetCount();
    colourquestion::Set(
        [](const CColor&, QWidget*) -> std::optional<CColor>
        {
            ADD_FAILURE() << "no picker for a font";
            return std::nullopt;
        });
    Select("Body");
    ASSERT_TRUE(m_tree.EditProperties());
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Edit library FontStyleCore Body"));

    // An image opens "Image Details"; cancelled, nothing changes.
    Select("Logo");
    ASSERT_TRUE(m_tree.CanEditProperties());
    QTimer::singleShot(0,
                       []
                       {
                           QWidget* pSheet = QApplication::activeModalWidget();
                           ASSERT_NE(pSheet, nullptr);
                           EXPECT_EQ(pSheet->windowTitle(), QStringLiteral("Image Details"));
                           qobject_cast<QDialog*>(pSheet)->reject();
                       });
    EXPECT_FALSE(m_tree.EditProperties());
    EXPECT_EQ(NewStates(), 1);

    Select("Star");
    ASSERT_TRUE(m_tree.CanEditProperties());
    EXPECT_FALSE(m_tree.EditProperties()) << "opened, nothing changed";
    EXPECT_TRUE(m_pDocObj->IsDirectEditing());

    // Asked again while it is open, the symbol stays open as it is: no step, the same working copy.
    CSymbolEditor* pEditor = m_pDocObj->GetDirectEditor();
    ASSERT_NE(pEditor, nullptr);
    const CBrivoObj* pCopy = pEditor->GetChildren().GetHead();
    CBrivoObj* pStar = Item("Star");
    m_nStates = m_doc.GetUndoStore()->GetCount();
    m_tree.RequestRefresh();
    Select("Star");
    EXPECT_TRUE(m_tree.EditProperties());
    EXPECT_EQ(NewStates(), 0);
    EXPECT_TRUE(m_pDocObj->IsDirectEditing());
    EXPECT_EQ(m_pDocObj->GetDirectEditor()->GetChildren().GetHead(), pCopy);
    EXPECT_EQ(Item("Star"), pStar);
}

// Details of an object on the stage while a library symbol is edited in place: the symbol editor closes
// first, so the object is shown selected in the movie rather than behind the editor.
TEST_F(ContentTreeTest, DetailsOfAStageObjectCloseTheSymbolEditorFirst)
{
    CBrivoObj* pBox = m_pScene->GetChildren().GetHead();
    ASSERT_EQ(pBox->GetName(), QStringLiteral("Box"));
    Select("Star");
    m_tree.EditProperties();
    ASSERT_TRUE(m_pDocObj->IsDirectEditing());
    libraryedit::ShowDetails(pBox, m_pDocObj);
    EXPECT_FALSE(m_pDocObj->IsDirectEditing());
    EXPECT_EQ(m_pDocObj->GetChildren().GetHead(), m_pScene);
    EXPECT_TRUE(m_pDocObj->IsChildSelected(m_pScene));
    EXPECT_TRUE(m_pScene->IsChildSelected(pBox));
}

// Details of what the movie holds bring it into view and change nothing, so they answer false and the
// Movie view keeps its rows (an edited fill renames them); only a symbol open for editing already
// answers true.
TEST_F(ContentTreeTest, DetailsThatOnlyShowAnObjectAnswerFalse)
{
    CBrivoObj* pBox = m_pScene->GetChildren().GetHead();
    CBrivoObj* pStar = Item("Star");
    const struct
    {
        const char* pszCase;
        CBrivoObj* pObject;
        bool bAnswer, bEditing;
    } kCases[] = {
        {"a library symbol opens for editing in place", pStar, false, true},
        {"the same symbol while it is open", pStar, true, true},
        {"an object of the scene: the editor closes, the object is selected", pBox, false, false},
        {"the same object again", pBox, false, false},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(libraryedit::ShowDetails(c.pObject, m_pDocObj), c.bAnswer) << c.pszCase;
        EXPECT_EQ(m_pDocObj->IsDirectEditing(), c.bEditing) << c.pszCase;
    }
    EXPECT_TRUE(m_pScene->IsChildSelected(pBox));

    m_tree.SetLibraryView(false);
    m_tree.Refresh();
    m_pScene->DeselectAll(false);
    QTreeWidgetItem* pRow = m_tree.FindObjectItem(pBox);
    ASSERT_NE(pRow, nullptr);
    m_tree.SelectOnly(pRow);
    ASSERT_TRUE(m_tree.CanEditProperties());
    EXPECT_FALSE(m_tree.EditProperties());
    EXPECT_FALSE(m_tree.IsStale());
    EXPECT_TRUE(m_pScene->IsChildSelected(pBox));
}

// A font item's style goes through the undo snapshots whole: its properties step, undone, leaves the item
// with its face, size and flags, listed under "Font Resources".
TEST_F(ContentTreeTest, AFontItemKeepsItsStyleThroughUndo)
{
    auto* pStyle = new CFontStyleCore;
    pStyle->SetFaceName(QStringLiteral("Arial"));
    pStyle->m_nSize = 24;
    pStyle->m_bBold = true;
    auto* pFont = new CLibFontObj;
    pFont->SetNameRaw(QStringLiteral("Title"));
    pFont->SetFontStyle(FontStyleHandle(pStyle));
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pDocObj->AddContentItem(pFont, pFont->GetRuntimeClass(), false);
    }
    m_tree.Refresh();
    EXPECT_EQ(Rows(CContentTree::fFonts), QStringList{"Title"});
    m_nStates = m_doc.GetUndoStore()->GetCount();
    Select("Title");
    ASSERT_TRUE(m_tree.EditProperties());
    EXPECT_EQ(NewStates(), 1);
    Undo();
    m_tree.Refresh();
    auto* pKept = dynamic_cast<CLibFontObj*>(Item("Title"));
    ASSERT_NE(pKept, nullptr);
    const CFontStyleCore* pKeptStyle = pKept->GetFontStyleHandle().Get();
    ASSERT_NE(pKeptStyle, nullptr);
    EXPECT_EQ(pKeptStyle->GetFaceName(), QStringLiteral("Arial"));
    EXPECT_EQ(pKeptStyle->m_nSize, 24);
    EXPECT_TRUE(pKeptStyle->m_bBold);
    EXPECT_EQ(Rows(CContentTree::fFonts), QStringList{"Title"});
}

// The context menu offers Properties for symbols and Details for content items, and Reload, each enabled
// as its command can run.
TEST_F(ContentTreeTest, TheMenuOffersPropertiesOrDetailsAndReload)
{
    struct
    {
        const char* pszItem;
        const char* pszEdit;
        const char* pszAbsent;
    } const cases[] = {{"Star", "Pr&operties", "De&tails..."}, {"Logo", "De&tails...", "Pr&operties"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszItem);
        Select(QString::fromLatin1(c.pszItem));
        QMenu menu;
        m_tree.FillContextMenu(menu);
        std::map<QString, bool> entries;
        for (QAction* p : menu.actions())
        {
            if (!p->isSeparator())
            {
                entries[p->text()] = p->isEnabled();
            }
        }
        ASSERT_TRUE(entries.count(QString::fromLatin1(c.pszEdit)));
        EXPECT_TRUE(entries[QString::fromLatin1(c.pszEdit)]);
        EXPECT_FALSE(entries.count(QString::fromLatin1(c.pszAbsent)));
        ASSERT_TRUE(entries.count(QStringLiteral("&Reload")));
        EXPECT_FALSE(entries[QStringLiteral("&Reload")]); // neither came from a file
        EXPECT_FALSE(m_tree.RunCommand(33032));
    }
    Select("Star");
    m_tree.RunCommand(33031); // opens the symbol for editing, as the Properties button does
    EXPECT_TRUE(m_pDocObj->IsDirectEditing());
}

// Copy and Cut are offered only for what the library can delete: not for a folder.
TEST_F(ContentTreeTest, TheMenuOffersCopyAndCutOnlyForWhatCanBeDeleted)
{
    const auto entries = [this]
    {
        QMenu menu;
        m_tree.FillContextMenu(menu);
        QStringList a;
        for (QAction* p : menu.actions())
        {
            if (!p->isSeparator())
            {
                a.append(p->text());
            }
        }
        return a;
    };
    struct
    {
        const char* pszTrace;
        std::function<void()> select;
        bool bOffered;
    } const cases[] = {
        {"an image", [this] { Select("Logo"); }, true},
        {"a folder", [this] { m_tree.SelectOnly(m_tree.FindFolder(CContentTree::fImages)); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszTrace);
        c.select();
        const QStringList aEntries = entries();
        EXPECT_EQ(aEntries.contains(QStringLiteral("&Copy")), c.bOffered)
            << aEntries.join(u'|').toStdString();
        EXPECT_EQ(aEntries.contains(QStringLiteral("Cu&t")), c.bOffered) << aEntries.join(u'|').toStdString();
        EXPECT_TRUE(aEntries.contains(QStringLiteral("&Delete")));
    }
}

// Reload reads an image item's file again as one step; an unchanged file changes nothing; an unreadable
// file is reported and leaves the picture; an item without a file cannot be reloaded.
TEST_F(ContentTreeTest, ReloadReadsTheImageFileAgain)
{
    const QString strPath = m_dir.filePath(QStringLiteral("photo.png"));
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(0xff00ff00);
    ASSERT_TRUE(image.save(strPath));
    auto* pPhoto = new CImageObj;
    ASSERT_TRUE(pPhoto->LoadFromFile(strPath, 0, 0));
    pPhoto->SetNameRaw(QStringLiteral("Photo"));
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pDocObj->AddContentItem(pPhoto, pPhoto->GetRuntimeClass(), false);
    }
    m_tree.Refresh();
    m_nStates = m_doc.GetUndoStore()->GetCount();
    Select("Logo");
    EXPECT_FALSE(m_tree.CanReload());
    Select("Photo");
    ASSERT_TRUE(m_tree.CanReload());
    EXPECT_TRUE(m_tree.ReloadSelectedItems());
    EXPECT_EQ(NewStates(), 0);

    const std::vector<uint8_t> before = SavedBytes();
    image.fill(0xffff00ff);
    ASSERT_TRUE(image.save(strPath));
    ASSERT_TRUE(m_tree.ReloadSelectedItems());
    auto* pItem = dynamic_cast<CImageObj*>(Item("Photo"));
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetBitsHandle()->GetImage().pixel(2, 2), 0xffff00ffu);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Reload content"));
    Undo();
    EXPECT_EQ(SavedBytes(), before);

    ExpectReloadOfAMissingFileReported(strPath, QStringLiteral("Photo"));
}

// A sound or video item read from a file is read again by Reload as one step, the new recording taking
// the old one's place; an unreadable file is reported and leaves the recording; an item that never came
// from a file cannot be reloaded.
TEST_F(ContentTreeTest, ReloadReadsTheMediaFileAgain)
{
    const QString strPath = AddToneItem();
    ASSERT_FALSE(strPath.isEmpty());
    {
        CDocUpdateScope scope(m_pDocObj);
        AddMediaFromHandle(*m_pDocObj, NewMedia(true, false), QStringLiteral("Beep"), false);
    }
    m_tree.Refresh();
    const auto rate = [this]
    { return dynamic_cast<CMediaContentObj*>(Item("Tone"))->GetMediaCore()->GetSampleRate(false); };
    ASSERT_EQ(rate(), 22050);
    Select("Beep");
    EXPECT_FALSE(m_tree.CanReload());
    Select("Tone");
    ASSERT_TRUE(m_tree.CanReload());

    m_nStates = m_doc.GetUndoStore()->GetCount();
    const std::vector<uint8_t> before = SavedBytes();
    ASSERT_TRUE(bztest::WriteWav(strPath, 11025, 2205));
    ASSERT_TRUE(m_tree.RunCommand(33032));
    EXPECT_EQ(rate(), 11025);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Reload content"));
    Undo();
    EXPECT_EQ(SavedBytes(), before);

    ExpectReloadOfAMissingFileReported(strPath, QStringLiteral("Tone"));
    EXPECT_EQ(rate(), 22050);
}

// In the Movie view a sound on the timeline is read again from the file its recording came from.
TEST_F(ContentTreeTest, ReloadReadsATimelineSoundsFileAgain)
{
    const QString strPath = AddToneItem();
    ASSERT_FALSE(strPath.isEmpty());
    m_tree.Refresh();
    Select("Tone");
    ASSERT_TRUE(m_tree.AddToStage());
    CMediaStreamObj* pStream = nullptr;
    for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos && !pStream;)
    {
        pStream = dynamic_cast<CMediaStreamObj*>(m_pScene->GetChildren().GetNext(pos));
    }
    ASSERT_NE(pStream, nullptr);
    m_tree.SetLibraryView(false);
    m_tree.Refresh();
    m_tree.SelectOnly(m_tree.FindObjectItem(pStream));
    ASSERT_TRUE(m_tree.CanReload());

    m_nStates = m_doc.GetUndoStore()->GetCount();
    ASSERT_TRUE(bztest::WriteWav(strPath, 11025, 2205));
    ASSERT_TRUE(m_tree.ReloadSelectedItems());
    EXPECT_EQ(pStream->GetMediaCore()->GetSampleRate(false), 11025);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Reload content"));
}

// An image item without decoded pixels places nothing, and Add to Stage leaves no step behind.
TEST_F(ContentTreeTest, AddToStageOfAnUndecodedImageAddsNothing)
{
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pDocObj->AddImageFromHandle(BitmapHandle(new CBitsJPEG(m_pDocObj)), QStringLiteral("Blank"), false);
    }
    m_nStates = m_doc.GetUndoStore()->GetCount();
    const int nChildren = m_pScene->GetChildCount();
    Select("Blank");
    ASSERT_TRUE(m_tree.CanAddToStage());
    EXPECT_FALSE(m_tree.AddToStage());
    EXPECT_EQ(m_tree.AddImageToStage(m_tree.GetSelectedImageItem(), nullptr, false), nullptr);
    EXPECT_EQ(m_pScene->GetChildCount(), nChildren);
    EXPECT_EQ(NewStates(), 0);
}

TEST_F(ContentTreeTest, AddToStageLinksInTheLibraryViewAsOneStep)
{
    {
        CDocUpdateScope scope(m_pDocObj);
        AddMediaFromHandle(*m_pDocObj, NewMedia(true, false), QStringLiteral("Beep"), false);
    }
    // A library sound alone can be added too.
    m_tree.SelectOnly(m_tree.FindObjectItem(Item("Beep")));
    EXPECT_TRUE(m_tree.CanAddToStage());
    m_tree.AddToSelection(m_tree.FindObjectItem(Item("Logo")));
    m_tree.AddToSelection(m_tree.FindObjectItem(Item("Star")));
    ASSERT_TRUE(m_tree.CanAddToStage());
    const int nChildren = m_pScene->GetChildCount();
    ASSERT_TRUE(m_tree.AddToStage());
    EXPECT_EQ(m_pScene->GetChildCount(), nChildren + 3);
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Add content into ") + m_pScene->GetInstanceName());
    std::vector<CBrivoObj*> aSelected;
    m_pScene->CollectSelectedChildren(aSelected);
    ASSERT_EQ(aSelected.size(), 3u);
    bool bImageLinked = false;
    bool bStarLinked = false;
    bool bSoundLinked = false;
    for (CBrivoObj* p : aSelected)
    {
        if (auto* pShape = dynamic_cast<CGraphicObj*>(p))
        {
            CFillStyle* pFill = CGraphicObj::GetFillAt(pShape->GetLayerAt(0), 0);
            bImageLinked = pFill && pFill->GetLinkName() == QStringLiteral("Logo");
        }
        else if (auto* pSound = dynamic_cast<CAudioObj*>(p))
        {
            bSoundLinked = pSound->GetMediaName() == QStringLiteral("Beep") &&
                           pSound->GetMediaHandle().Get() ==
                               dynamic_cast<CMediaContentObj*>(Item("Beep"))->GetMediaCore();
        }
        else
        {
            bStarLinked = p->GetLibraryItemName() == QStringLiteral("Star");
        }
    }
    EXPECT_TRUE(bImageLinked);
    EXPECT_TRUE(bStarLinked);
    EXPECT_TRUE(bSoundLinked);
}

// The Movie view lists an image by its file's path and the object that uses it; the copy placed from
// that entry is named by the file's name alone, as an imported picture is.
TEST_F(ContentTreeTest, ImagePlacedFromTheMovieViewIsNamedByItsFileName)
{
    const BitmapHandle hPicture = NewBitmap(0xff00ff00);
    hPicture->SetSourceName(QStringLiteral("/pictures/sub.dir/fade.png"));
    {
        CDocUpdateScope scope(m_pDocObj);
        m_pDocObj->PlaceImageAsShape(hPicture, QStringLiteral("Pic"));
        m_pScene->DeselectAll(false);
    }
    m_tree.SetLibraryView(false);
    m_tree.Refresh();
    const QString strRow = "/pictures/sub.dir/fade.png [" + m_pScene->GetInstanceName() + ".Pic]";
    ASSERT_EQ(Rows(CContentTree::fImages), QStringList{strRow});
    CXTree::Item row = m_tree.FindChildByText(m_tree.FindFolder(CContentTree::fImages), strRow);
    ASSERT_NE(row, nullptr);
    m_tree.SelectOnly(row);
    auto* pItem = dynamic_cast<CImageObj*>(m_tree.GetSelectedNode());
    ASSERT_NE(pItem, nullptr);
    const CDoublePoint ptAt(200, 100);
    CBrivoObj* pShape = m_tree.AddImageToStage(pItem, &ptAt, false);
    ASSERT_NE(pShape, nullptr);
    EXPECT_EQ(pShape->GetName(), "fade.png [" + m_pScene->GetInstanceName() + ".Pic]");
}

// Add Copy to Stage places the library symbol and breaks the instance's link through the main window's
// Break Link, as the one step of the addition; the Movie view has no such entry.
TEST_F(ContentTreeTest, AddCopyToStagePlacesAnUnlinkedCopyAsOneStep)
{
    m_tree.SetCommandSink([this](int nId) { m_doc.RunMenuCommand(nId); });
    const std::vector<uint8_t> before = SavedBytes();
    Select("Star");
    QMenu menu;
    m_tree.FillContextMenu(menu);
    const auto entries = menu.actions();
    const auto it =
        std::find_if(entries.begin(), entries.end(),
                     [](QAction* p) { return p->text() == QStringLiteral("&Add Copy to Stage"); });
    ASSERT_NE(it, entries.end());
    EXPECT_TRUE((*it)->isEnabled());
    const int nChildren = m_pScene->GetChildCount();
    ASSERT_TRUE(m_tree.RunCommand(33681));
    EXPECT_EQ(m_pScene->GetChildCount(), nChildren + 1);
    std::vector<CBrivoObj*> aSelected;
    m_pScene->CollectSelectedChildren(aSelected);
    ASSERT_EQ(aSelected.size(), 1u);
    EXPECT_FALSE(aSelected[0]->HasLibraryItemName());
    EXPECT_EQ(aSelected[0]->GetName(), QStringLiteral("Star"));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Add content into ") + m_pScene->GetInstanceName());
    Undo();
    EXPECT_EQ(SavedBytes(), before);

    m_tree.SetLibraryView(false);
    m_tree.Refresh();
    QMenu movieMenu;
    m_tree.FillContextMenu(movieMenu);
    for (QAction* p : movieMenu.actions())
    {
        EXPECT_NE(p->text(), QStringLiteral("&Add Copy to Stage"));
    }
    EXPECT_FALSE(m_tree.RunCommand(33681));
}

// Object Attributes is offered for symbols other than scenes and opens the dialog on the selected symbol,
// or on the working copy while the symbol editor has it open.
TEST_F(ContentTreeTest, ObjectAttributesOpensOnTheSelectedSymbols)
{
    const QString strEntry = QStringLiteral("Ob&ject Attributes...");
    auto offered = [&]
    {
        QMenu menu;
        m_tree.FillContextMenu(menu);
        const auto entries = menu.actions();
        return std::any_of(entries.begin(), entries.end(),
                           [&](QAction* p) { return p->text() == strEntry && p->isEnabled(); });
    };
    // The dialog shows its symbol's name and takes strRename (none: cancels).
    QString strShown;
    auto answer = [&](const QString& strRename)
    {
        QTimer::singleShot(0,
                           [&, strRename]
                           {
                               auto* pDlg =
                                   qobject_cast<CObjAttributeDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDlg, nullptr);
                               strShown = pDlg->GetNameEdit()->text();
                               if (strRename.isEmpty())
                               {
                                   pDlg->reject();
                                   return;
                               }
                               pDlg->GetNameEdit()->setText(strRename);
                               pDlg->accept();
                           });
    };
    Select("Logo");
    EXPECT_FALSE(offered());
    EXPECT_FALSE(m_tree.RunCommand(33076));
    Select("Star");
    ASSERT_TRUE(offered());
    answer(QString());
    ASSERT_TRUE(m_tree.RunCommand(33076));
    EXPECT_EQ(strShown, QStringLiteral("Star"));

    m_pDocObj->StartDirectEditing(Item("Star"));
    ASSERT_TRUE(m_pDocObj->IsDirectEditing());
    m_tree.Refresh();
    Select("Star");
    strShown.clear();
    answer(QStringLiteral("Comet"));
    ASSERT_TRUE(m_tree.RunCommand(33076));
    EXPECT_EQ(strShown, QStringLiteral("Star"));
    CSymbolEditor* pEditor = m_pDocObj->GetDirectEditor();
    ASSERT_TRUE(pEditor && pEditor->HasChildren());
    EXPECT_EQ(pEditor->GetChildren().GetHead()->GetName(), QStringLiteral("Comet"));
    EXPECT_NE(Item("Star"), nullptr); // the library symbol waits for the editor to close

    m_tree.SetLibraryView(false);
    m_tree.Refresh();
    m_tree.SelectOnly(m_tree.FindObjectItem(m_pScene));
    EXPECT_FALSE(offered());
    EXPECT_FALSE(m_tree.RunCommand(33076));
}

// Collapse All Except and Expand All Except are offered on a row with children and leave that row the
// other way round from every other folder.
TEST_F(ContentTreeTest, CollapseAndExpandAllExceptTheFolderUnderTheMouse)
{
    QTreeWidgetItem* groups = m_tree.FindFolder(CContentTree::fGroups);
    ASSERT_NE(groups, nullptr);
    struct
    {
        QTreeWidgetItem* hit;
        bool bOffered;
    } const cases[] = {{groups, true}, {m_tree.FindObjectItem(Item("Star")), false}, {nullptr, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hit ? c.hit->text(0).toStdString() : "no row");
        QMenu menu;
        m_tree.FillContextMenu(menu, c.hit);
        QStringList texts;
        for (QAction* p : menu.actions())
        {
            texts.append(p->text());
        }
        EXPECT_EQ(texts.contains(QStringLiteral("Collapse All Except")), c.bOffered);
        EXPECT_EQ(texts.contains(QStringLiteral("Expand All Except")), c.bOffered);
        EXPECT_EQ(m_tree.RunCommand(33652, c.hit), c.bOffered);
    }
    auto expanded = [&]
    {
        QList<bool> a;
        for (int i = 0; i < m_tree.topLevelItemCount(); ++i)
        {
            a.append(m_tree.topLevelItem(i)->isExpanded());
        }
        return a;
    };
    ASSERT_EQ(Folders(), (QStringList{"Groups", "Color Resources", "Image Resources"}));
    ASSERT_TRUE(m_tree.RunCommand(33651));
    Select("Logo");
    ASSERT_TRUE(m_tree.RunCommand(33652, groups));
    EXPECT_EQ(expanded(), (QList<bool>{true, false, false}));
    EXPECT_TRUE(m_tree.CollectSelectedObjects().empty()); // a collapse leaves nothing selected
    Select("Logo");
    ASSERT_TRUE(m_tree.RunCommand(33653, groups));
    EXPECT_EQ(expanded(), (QList<bool>{false, true, true}));
    EXPECT_EQ(m_tree.CollectSelectedObjects(), std::vector<CBrivoObj*>{Item("Logo")});
    ASSERT_TRUE(m_tree.RunCommand(33650));
    EXPECT_TRUE(m_tree.CollectSelectedObjects().empty());
}

// Author Component is enabled for one symbol that is not a linked instance, while component authoring
// is allowed, and hands that symbol to the Author Component panel.
TEST_F(ContentTreeTest, AuthorComponentStartsOnOneUnlinkedSymbolWhenAllowed)
{
    Select("Star");
    ASSERT_TRUE(m_tree.AddToStage()); // a linked instance of Star for the Movie view
    std::vector<CBrivoObj*> aAdded;
    m_pScene->CollectSelectedChildren(aAdded);
    ASSERT_EQ(aAdded.size(), 1u);
    CBrivoObj* pInstance = aAdded[0];
    m_pScene->DeselectAll(false); // a selected linked instance is read-only and would block authoring
    auto* pOther = new CSymbolObj;
    pOther->SetNameRaw(QStringLiteral("Moon"));
    pOther->AddRectangleShape(0, 0, 100, 100, false, false);
    m_pDocObj->AddToLibrary(pOther, false);
    m_tree.Refresh();
    const QString strEntry = QStringLiteral("A&uthor Component");
    auto enabled = [&]
    {
        QMenu menu;
        m_tree.FillContextMenu(menu);
        const auto entries = menu.actions();
        const auto it =
            std::find_if(entries.begin(), entries.end(), [&](QAction* p) { return p->text() == strEntry; });
        EXPECT_NE(it, entries.end());
        return it != entries.end() && (*it)->isEnabled();
    };
    struct
    {
        bool bAllowed;
        bool bLibraryView;
        const char* pszSelected;
        bool bEnabled;
    } const cases[] = {
        {false, true, "Star", false}, {true, true, "Star", true},       {true, true, "Star,Moon", false},
        {true, true, "Logo", false},  {true, false, "instance", false}, // the instance on the stage is linked
                                                                        // to the library
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszSelected);
        doccmd::SetAllowComponentAuthoringOption(c.bAllowed);
        m_tree.SetLibraryView(c.bLibraryView);
        m_tree.Refresh();
        m_tree.ClearSelection();
        for (const QString& strName : QString::fromLatin1(c.pszSelected).split(QLatin1Char(',')))
        {
            CBrivoObj* p = strName == QStringLiteral("instance") ? pInstance : Item(strName);
            ASSERT_NE(p, nullptr);
            m_tree.AddToSelection(m_tree.FindObjectItem(p));
        }
        EXPECT_EQ(enabled(), c.bEnabled);
        if (!c.bEnabled)
        {
            EXPECT_FALSE(m_tree.RunCommand(33048));
        }
    }
    doccmd::SetAllowComponentAuthoringOption(true);
    CAuthorComponentPanel panel;
    panel.InitPanel();
    m_tree.SetLibraryView(true);
    m_tree.Refresh();
    Select("Star");
    ASSERT_TRUE(m_tree.RunCommand(33048));
    EXPECT_EQ(panel.GetAuthoredObject(), Item("Star"));
    panel.AuthorObject(nullptr);
    doccmd::SetAllowComponentAuthoringOption(false);
}

TEST_F(ContentTreeTest, DraggedItemsDropIntoTheOutline)
{
    SOutlineDrop drop(m_pDocObj);
    CSceneTree& outline = drop.outline;
    CContentDropTarget& target = drop.target;

    // Two items dragged at once never start a drag; colours are not dragged.
    EXPECT_EQ(librarydrag::FormatOf(Item("Red")), QString());
    EXPECT_EQ(librarydrag::FormatOf(Item("Logo")), librarydrag::kImage);

    std::unique_ptr<QMimeData> pData(librarydrag::CreateDragData(&m_tree, Item("Star")));
    ASSERT_TRUE(target.CanAccept(pData.get()));
    // Dropped on the empty part of the outline: the new object ends the last scene.
    const QPoint ptEmpty(10, outline.viewport()->height() - 5);
    CBrivoObj* pAdded = target.Drop(pData.get(), ptEmpty);
    ASSERT_NE(pAdded, nullptr);
    EXPECT_EQ(pAdded->GetParent(), m_pScene);
    EXPECT_EQ(m_pScene->GetChildren().GetTail(), pAdded);
    EXPECT_EQ(pAdded->GetLibraryItemName(), QStringLiteral("Star"));
    EXPECT_TRUE(m_pScene->IsChildSelected(pAdded));
    EXPECT_EQ(NewStates(), 1);

    // Dropped on a row: next to that object.
    CBrivoObj* pBox = m_pScene->GetChildren().GetHead();
    std::unique_ptr<QMimeData> pImage(librarydrag::CreateDragData(&m_tree, Item("Logo")));
    const QPoint ptBox = outline.visualItemRect(outline.FindNodeItem(pBox)).center();
    CBrivoObj* pShape = target.Drop(pImage.get(), ptBox);
    ASSERT_NE(pShape, nullptr);
    POSITION pos = m_pScene->FindChildPosition(pBox);
    m_pScene->GetChildren().GetNext(pos);
    EXPECT_EQ(pos ? m_pScene->GetChildren().GetAt(pos) : nullptr, pShape);

    // A library sound dropped becomes a sound linked to it.
    {
        CDocUpdateScope scope(m_pDocObj);
        AddMediaFromHandle(*m_pDocObj, NewMedia(true, false), QStringLiteral("Beep"), false);
    }
    std::unique_ptr<QMimeData> pSound(librarydrag::CreateDragData(&m_tree, Item("Beep")));
    ASSERT_TRUE(pSound->hasFormat(librarydrag::kMedia));
    auto* pDropped = dynamic_cast<CAudioObj*>(target.Drop(pSound.get(), ptEmpty));
    ASSERT_NE(pDropped, nullptr);
    EXPECT_EQ(pDropped->GetMediaName(), QStringLiteral("Beep"));

    // Data of a tree that is gone, or of another process, is refused; another running copy of the program
    // may name addresses that happen to be those of a live tree and item here, but not this process's
    // token.
    QMimeData forged;
    forged.setData(librarydrag::kSymbol, QByteArray(24, '\x7f'));
    EXPECT_FALSE(target.CanAccept(&forged));
    EXPECT_EQ(target.Drop(&forged, ptEmpty), nullptr);
    std::unique_ptr<QMimeData> pOwn(librarydrag::CreateDragData(&m_tree, Item("Star")));
    ASSERT_TRUE(target.CanAccept(pOwn.get()));
    QByteArray foreign = pOwn->data(librarydrag::kSymbol).left(16);
    QDataStream(&foreign, QIODevice::Append) << quint64(CXTree::ProcessDragToken() ^ 2u);
    QMimeData fromElsewhere;
    fromElsewhere.setData(librarydrag::kSymbol, foreign);
    EXPECT_FALSE(target.CanAccept(&fromElsewhere));
    const int nChildren = int(m_pScene->GetChildren().GetCount());
    EXPECT_EQ(target.Drop(&fromElsewhere, ptEmpty), nullptr);
    EXPECT_EQ(int(m_pScene->GetChildren().GetCount()), nChildren);
}

// A drop on the row of a movie clip opened in the layout selects the clip first, as a click on that row
// would, so that the new object is added into the clip (its undo step names the clip, not the scene) as
// its first child, and selected there.
TEST_F(ContentTreeTest, ADropOnAnOpenClipsRowSelectsTheClip)
{
    auto* pClip = new CSpriteObj(m_pScene, 1);
    pClip->SetNameRaw(QStringLiteral("Reel"));
    m_pScene->AddChildTail(pClip);
    pClip->AddRectangleShape(0, 0, 100, 100, false, false)->SetNameRaw(QStringLiteral("Frame"));
    // Opened in the layout, nothing inside it selected; Box is the scene's selection.
    pClip->OpenForEditing();
    pClip->DeselectAll(false);
    ASSERT_TRUE(pClip->IsExpanded());
    m_pScene->SelectOnlyChild(m_pScene->GetChildren().GetHead());
    SOutlineDrop drop(m_pDocObj);
    const QPoint pt = drop.outline.visualItemRect(drop.outline.FindNodeItem(pClip)).center();
    m_tree.Refresh();
    std::unique_ptr<QMimeData> pData(librarydrag::CreateDragData(&m_tree, Item("Star")));
    ASSERT_TRUE(drop.target.CanAccept(pData.get()));
    m_nStates = m_doc.GetUndoStore()->GetCount();
    CBrivoObj* pAdded = drop.target.Drop(pData.get(), pt);
    ASSERT_NE(pAdded, nullptr);
    EXPECT_EQ(pAdded->GetParent(), pClip);
    EXPECT_EQ(pClip->GetChildren().GetHead(), pAdded);
    std::vector<CBrivoObj*> aSelected;
    m_pScene->CollectSelectedChildren(aSelected);
    EXPECT_EQ(aSelected, std::vector<CBrivoObj*>{pClip});
    EXPECT_TRUE(pClip->IsChildSelected(pAdded));
    EXPECT_EQ(NewStates(), 1);
    EXPECT_EQ(LastStep(), QStringLiteral("Add into Reel"));
}

// While a library item is dragged over the outline, the row under the cursor is drawn as the drop
// place; the selection stays, and the mark goes when the drag leaves or drops.
TEST_F(ContentTreeTest, DragOverTheOutlineMarksTheRowUnderTheCursor)
{
    SOutlineDrop drop(m_pDocObj);
    CSceneTree& outline = drop.outline;
    CBrivoObj* pBox = m_pScene->GetChildren().GetHead();
    CXTree::Item box = outline.FindNodeItem(pBox);
    ASSERT_NE(box, nullptr);
    const std::vector<CXTree::Item> selected = outline.GetSelectionList();
    std::unique_ptr<QMimeData> pData(librarydrag::CreateDragData(&m_tree, Item("Star")));
    const auto dragTo = [&](const QPoint& pt)
    {
        QDragEnterEvent enter(pt, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(outline.viewport(), &enter);
        QDragMoveEvent e(pt, Qt::CopyAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(outline.viewport(), &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(dragTo(outline.visualItemRect(box).center()));
    EXPECT_EQ(outline.GetDropHighlight(), box);
    EXPECT_EQ(outline.GetSelectionList(), selected);
    EXPECT_TRUE(dragTo(QPoint(10, outline.viewport()->height() - 5)));
    EXPECT_EQ(outline.GetDropHighlight(), nullptr);
    dragTo(outline.visualItemRect(box).center());
    QDragLeaveEvent leave;
    QApplication::sendEvent(outline.viewport(), &leave);
    EXPECT_EQ(outline.GetDropHighlight(), nullptr);
    dragTo(outline.visualItemRect(box).center());
    QDropEvent dropped(outline.visualItemRect(box).center(), Qt::CopyAction, pData.get(), Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(outline.viewport(), &dropped);
    EXPECT_EQ(outline.GetDropHighlight(), nullptr);
}

// A drop on the outline that puts the new object into another scene than the edited one: on the empty
// part (the end of the last scene) and on a row of the other scene (next to that object). Each drop is
// one undo step, and Undo takes the object out of the scene it went to.
TEST_F(ContentTreeTest, DropsIntoAnotherSceneAreUndoneWhereTheyLanded)
{
    auto* pOther = new CSceneObj;
    pOther->SetNameRaw(QStringLiteral("Other"));
    m_pDocObj->AddChildTail(pOther);
    pOther->AddRectangleShape(0, 0, 100, 100, false, false)->SetNameRaw(QStringLiteral("Disc"));
    m_pDocObj->SelectOnlyChild(m_pScene);
    SOutlineDrop drop(m_pDocObj);
    CSceneTree& outline = drop.outline;
    CContentDropTarget& target = drop.target;
    const auto childNames = [this](int nScene)
    {
        QStringList a;
        POSITION pos = m_pDocObj->GetChildren().FindIndex(nScene);
        CBrivoObj* pScene = pos ? m_pDocObj->GetChildren().GetAt(pos) : nullptr;
        for (POSITION p = pScene ? pScene->GetChildren().GetHeadPosition() : nullptr; p;)
        {
            a.append(pScene->GetChildren().GetNext(p)->GetName());
        }
        return a.join(u',').toStdString();
    };
    struct SCase
    {
        const char* szWhere;
        bool bOnRow;
    };
    for (const SCase c : {SCase{"the empty part", false}, SCase{"a row of the other scene", true}})
    {
        SCOPED_TRACE(c.szWhere);
        m_pDocObj->SelectOnlyChild(m_pScene);
        outline.Refresh();
        m_tree.Refresh();
        m_nStates = m_doc.GetUndoStore()->GetCount();
        CBrivoObj* pDisc = m_pDocObj->GetChildren().GetTail()->GetChildren().GetHead();
        const QPoint pt = c.bOnRow ? outline.visualItemRect(outline.FindNodeItem(pDisc)).center()
                                   : QPoint(10, outline.viewport()->height() - 5);
        std::unique_ptr<QMimeData> pData(librarydrag::CreateDragData(&m_tree, Item("Star")));
        ASSERT_TRUE(target.CanAccept(pData.get()));
        CBrivoObj* pAdded = target.Drop(pData.get(), pt);
        ASSERT_NE(pAdded, nullptr);
        EXPECT_EQ(pAdded->GetParent(), m_pDocObj->GetChildren().GetTail());
        EXPECT_EQ(childNames(0), "Box");
        EXPECT_EQ(childNames(1), "Disc,Star");
        EXPECT_EQ(LastStep(), QStringLiteral("Add into ") + m_pScene->GetInstanceName());
        Undo();
        EXPECT_EQ(childNames(0), "Box");
        EXPECT_EQ(childNames(1), "Disc");
    }
}

TEST(LibraryNamesTest, ProposalsFollowTheNameSeries)
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->InitNewMovie();
    uint8_t nRed = 0;
    for (const char* psz : {"Fill", "Fill_Copy", "Fill_Copy_2", "Logo", "Logo_0"})
    {
        pDoc->AddSolidColorFromHandle(SolidColorHandle(new CSolidColor(CColor(++nRed, 2, 3, 255))),
                                      QString::fromLatin1(psz), false);
    }
    EXPECT_EQ(librarynames::ProposeCopyName(pDoc, QStringLiteral("Fill")), QStringLiteral("Fill_Copy_3"));
    EXPECT_EQ(librarynames::ProposeCopyName(pDoc, QStringLiteral("New")), QStringLiteral("New"));
    EXPECT_EQ(librarynames::ProposeNumberedName(pDoc, QStringLiteral("Logo"), nullptr),
              QStringLiteral("Logo_1"));

    CAddToLibraryDlg dlg(pDoc, nullptr, false, false, false);
    dlg.SetName(QStringLiteral("  my clip! "));
    EXPECT_TRUE(dlg.TryAccept());
    EXPECT_EQ(dlg.GetName(), QStringLiteral("my_clip_"));
    dlg.SetName(QStringLiteral("_"));
    EXPECT_FALSE(dlg.IsOkEnabled());
}

// A reserved word of the script language is no name for a library item: each dialog that makes the name
// valid appends "_", and it is that name which is tested against the library.
TEST(LibraryNamesTest, AReservedWordTakesAnUnderscoreBeforeTheConflictTest)
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->InitNewMovie();
    pDoc->AddSolidColorFromHandle(SolidColorHandle(new CSolidColor(CColor(1, 2, 3, 255))),
                                  QStringLiteral("if_"), false);
    bztest::CRecordingMessageService messages;
    const auto renameDlg = [pDoc] { return std::make_unique<CRenameContentDlg>(pDoc, nullptr, false, true); };
    const auto addDlg = [pDoc]
    { return std::make_unique<CAddToLibraryDlg>(pDoc, nullptr, false, false, true); };
    const struct
    {
        const char* pszTyped;
        bool bAccepted;
        const char* pszName;
    } aCases[] = {
        {"for", true, "for_"}, {" while ", true, "while_"}, {"if", false, "if_"}, {"iffy", true, "iffy"}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszTyped);
        const std::unique_ptr<CLibraryNameDlg> aDlgs[] = {addDlg(), renameDlg()};
        for (const auto& pDlg : aDlgs)
        {
            messages.m_aMessages.clear();
            pDlg->SetName(QString::fromLatin1(c.pszTyped));
            EXPECT_EQ(pDlg->TryAccept(), c.bAccepted);
            EXPECT_EQ(pDlg->GetName(), QString::fromLatin1(c.pszName));
            // A refused name is told: the library has it already.
            EXPECT_EQ(messages.m_aMessages.size(), c.bAccepted ? 0u : 1u);
        }
    }
    // A pasted symbol whose typed name is a reserved word is offered the next free name after it.
    CPasteToLibraryDlg::ClearRenameAll();
    CPasteToLibraryDlg paste(pDoc, nullptr, RUNTIME_CLASS(CSpriteObj));
    paste.SetName(QStringLiteral("if"));
    EXPECT_FALSE(paste.TryAccept());
    EXPECT_EQ(paste.GetName(), QStringLiteral("if__0"));
}

// Rename All gives the answer for the later conflicts only with a name OK would take: with none the
// dialog stays and later conflicts are still asked.
TEST(LibraryNamesTest, RenameAllWithoutANameLeavesLaterConflictsAsked)
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->InitNewMovie();
    CPasteToLibraryDlg::ClearRenameAll();
    for (const char* psz : {"", "_"})
    {
        SCOPED_TRACE(psz);
        CPasteToLibraryDlg dlg(pDoc, nullptr, RUNTIME_CLASS(CSolidColorObj));
        dlg.SetName(QString::fromLatin1(psz));
        dlg.RenameAll();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(CPasteToLibraryDlg::IsRenameAll());
    }
    CPasteToLibraryDlg dlg(pDoc, nullptr, RUNTIME_CLASS(CSolidColorObj));
    dlg.SetName(QStringLiteral("Sky"));
    dlg.RenameAll();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(CPasteToLibraryDlg::IsRenameAll());
    CPasteToLibraryDlg::ClearRenameAll();
}

// "Advanced" shows the Linkage section with the values the caller gave, none of them open to change, and
// hides it again at the height the dialog had; with the no-linkage flag it is not offered.
TEST(LibraryNamesTest, AdvancedShowsTheLinkageSectionUnchangeable)
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->InitNewMovie();
    CAddToLibraryDlg dlg(pDoc, nullptr, false, false, false);
    CAddToLibraryDlg::SLinkage linkage;
    linkage.strIdentifier = QStringLiteral("clip1");
    linkage.strUrl = QStringLiteral("shared.swf");
    linkage.bExportInFirstFrame = true;
    dlg.SetLinkage(linkage);
    dlg.show();
    QApplication::processEvents();
    const int nCollapsed = dlg.height();
    EXPECT_TRUE(dlg.GetAdvancedButton()->isVisible());
    EXPECT_FALSE(dlg.GetLinkageSection()->isVisible());
    dlg.GetAdvancedButton()->click();
    QApplication::processEvents();
    QWidget* pSection = dlg.GetLinkageSection();
    ASSERT_TRUE(pSection->isVisible());
    EXPECT_GT(dlg.height(), nCollapsed);
    EXPECT_EQ(pSection->findChild<QLineEdit*>(QStringLiteral("1827"))->text(), QStringLiteral("clip1"));
    EXPECT_EQ(pSection->findChild<QLineEdit*>(QStringLiteral("2708"))->text(), QStringLiteral("shared.swf"));
    EXPECT_TRUE(pSection->findChild<QCheckBox*>(QStringLiteral("1647"))->isChecked());
    const QList<QLineEdit*> aEdits = pSection->findChildren<QLineEdit*>();
    const QList<QCheckBox*> aChecks = pSection->findChildren<QCheckBox*>();
    EXPECT_EQ(aEdits.size(), 3);
    EXPECT_EQ(aChecks.size(), 4);
    for (QWidget* p : aEdits)
    {
        EXPECT_FALSE(p->isEnabled()) << p->objectName().toStdString();
    }
    for (QWidget* p : aChecks)
    {
        EXPECT_FALSE(p->isEnabled()) << p->objectName().toStdString();
    }
    EXPECT_EQ(dlg.GetLinkage().strIdentifier, QStringLiteral("clip1"));
    dlg.GetAdvancedButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(pSection->isVisible());
    EXPECT_EQ(dlg.height(), nCollapsed);

    CAddToLibraryDlg plain(pDoc, nullptr, true, false, false);
    plain.show();
    QApplication::processEvents();
    EXPECT_FALSE(plain.GetAdvancedButton()->isVisible());
    EXPECT_FALSE(plain.GetLinkageSection()->isVisible());
}
} // namespace

namespace
{
std::vector<uint8_t> Record(CLibFontObj& item)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    item.Serialize(ar);
    ar.Close();
    return file.GetBytes();
}
} // namespace

TEST(LibFontObjTest, RecordEndsWithPresenceAndRoundTripsTheStyle)
{
    CLibFontObj empty;
    const std::vector<uint8_t> a = Record(empty);
    ASSERT_GE(a.size(), 6u);
    // Schema 1, the snapshot integer 0 (not an undo snapshot), presence 0.
    EXPECT_EQ(std::vector<uint8_t>(a.end() - 6, a.end()), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0}));

    CLibFontObj styled;
    auto* pStyle = new CFontStyleCore;
    pStyle->SetFaceName(QStringLiteral("Arial"));
    pStyle->m_nSize = 24;
    pStyle->m_bBold = true;
    FontStyleHandle h;
    h.Attach(pStyle);
    styled.SetFontStyle(h);
    std::vector<uint8_t> b = Record(styled);
    CMemFile file(std::move(b));
    CArchive ar(&file, CArchive::load);
    CLibFontObj read;
    read.Serialize(ar);
    ASSERT_NE(read.GetFontStyleHandle().Get(), nullptr);
    EXPECT_EQ(read.GetFontStyleHandle().Get()->GetFaceName(), QStringLiteral("Arial"));
    EXPECT_EQ(read.GetFontStyleHandle().Get()->m_nSize, 24);
    EXPECT_TRUE(read.IsEqual(&styled));
    EXPECT_FALSE(read.IsEqual(&empty));
    CKVValue value;
    ASSERT_TRUE(read.GetProperty(QStringLiteral("isFont"), value, false));
    EXPECT_TRUE(value.ToBoolean());
}

TEST_F(ContentTreeTest, AssetsPageAppliesOnlyChangedValuesToEverySelectedObject)
{
    std::vector<CSymbolObj*> a;
    for (int i = 0; i < 3; ++i)
    {
        CSymbolObj* p = m_pScene->AddRectangleShape(0, 0, 100, 100, false, false);
        p->SetLinkageExportName(QStringLiteral("asset%1").arg(i));
        a.push_back(p);
    }
    m_pScene->DeselectAll(false);
    for (CSymbolObj* p : a)
    {
        m_pScene->AddToSelection(p, false);
    }
    CAssetsPage page;
    page.LoadFrom(*a[0], true);
    EXPECT_EQ(page.m_strAssetName, QStringLiteral("asset0"));
    page.m_strClassName = QStringLiteral("Ball");
    page.ApplyToSelection(a[0], m_pScene);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(a[i]->GetLinkageClassName(), QStringLiteral("Ball"));
        EXPECT_EQ(a[i]->GetLinkageExportName(), QStringLiteral("asset%1").arg(i));
    }

    // Without an asset name the export flag is stored off even when it was ticked.
    page.LoadFrom(*a[1], true);
    page.m_strAssetName.clear();
    page.m_bExportEnabled = true;
    page.ApplyTo(*a[1], *a[1]);
    EXPECT_FALSE(a[1]->GetLinkageExport());

    // A frame of 0 shows 1 when the field is left.
    auto* pFrame = page.findChild<QLineEdit*>();
    ASSERT_NE(pFrame, nullptr);
    for (QLineEdit* p : page.findChildren<QLineEdit*>())
    {
        if (p->toolTip().startsWith(QStringLiteral("Absolute frame")))
        {
            pFrame = p;
        }
    }
    pFrame->setText(QStringLiteral("-3"));
    page.OnFrameEditDone();
    EXPECT_EQ(pFrame->text(), QStringLiteral("1"));
    EXPECT_EQ(page.m_nFrame, 1);
}

// The library's dialogs are wide enough for their whole caption with the program's name after it, as
// the window manager's title bar shows it.
TEST(LibraryDialogs, EachIsWideEnoughForItsWholeCaption)
{
    CProfileScope profile;
    const bztest::SProgramNameScope programName;
    const CGradient gradient;
    GradientPropertiesDialog details(&gradient);
    CAddToLibraryDlg add(nullptr, nullptr, true, true, false);
    CRenameContentDlg rename(nullptr, nullptr, false, false);
    CPasteToLibraryDlg paste(nullptr, nullptr, nullptr);
    bztest::ExpectWholeCaption(&details, "Gradient Details");
    bztest::ExpectWholeCaption(&add, "Add To Library");
    bztest::ExpectWholeCaption(&rename, "Rename Library Content");
    bztest::ExpectWholeCaption(&paste, "Paste To Library");
}

// "Gradient Details" on a gradient of more than eight stops (as a DefineShape4 movie brings them): a
// stop dragged to another place, or off the bar and back onto it, is still there with its colour.
TEST(GradientDetails, DragsKeepEveryStopOfALargeGradient)
{
    CGradient gradient;
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_EQ(gradient.RestoreStop(CColor(uint8_t(i * 20), 0, 0, 255), i * 28), i);
    }
    // A click that was not taken for a drag would ask for a colour: the question is answered "no".
    const colourquestion::Question old =
        colourquestion::Set([](const CColor&, QWidget*) { return std::optional<CColor>(); });
    const colourquestion::MenuAnswer oldMenu =
        colourquestion::SetMenu([](CColorMenuDlg&) { return int(QDialog::Rejected); });
    GradientPropertiesDialog dlg(&gradient);
    dlg.resize(600, dlg.sizeHint().height());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    CFillStyleCtrl* pBar = dlg.GetBar();
    const CGradient& edited = *dlg.GetGradient();
    const auto marker = [pBar](int nRatio) { return QPoint(pBar->XOfRatio(nRatio), pBar->height() - 4); };
    // The ratio of the stop of that red, -1 when the gradient has none.
    const auto ratioOf = [&edited](int nRed)
    {
        for (int i = 0; i < edited.GetCount(); ++i)
        {
            if (edited.GetRecord(i)->m_color.m_nRed == nRed)
            {
                return int(edited.GetRecord(i)->m_nRatio);
            }
        }
        return -1;
    };
    const struct
    {
        const char* pszName;
        int nFrom;
        QPoint ptVia;
        int nTo;
        int nRed;
    } aDrags[] = {
        {"along the bar", 56, marker(62), 70, 40},
        {"off the bar and back", 84, marker(84) + QPoint(0, 80), 100, 60},
    };
    for (const auto& d : aDrags)
    {
        SCOPED_TRACE(d.pszName);
        QTest::mousePress(pBar, Qt::LeftButton, {}, marker(d.nFrom));
        QTest::mouseMove(pBar, d.ptVia);
        QTest::mouseMove(pBar, marker(d.nTo));
        QTest::mouseRelease(pBar, Qt::LeftButton, {}, marker(d.nTo));
        EXPECT_EQ(edited.GetCount(), 10);
        EXPECT_NEAR(ratioOf(d.nRed), d.nTo, 2);
    }
    EXPECT_EQ(gradient.GetCount(), 10) << "the dialog edits a copy";
    EXPECT_EQ(ratioOf(0), 0);
    EXPECT_EQ(ratioOf(180), 252);
    colourquestion::Set(old);
    colourquestion::SetMenu(oldMenu);
}
