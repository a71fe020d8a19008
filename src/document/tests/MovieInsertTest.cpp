// Movie documents inserted into the open movie: the library merged (equal items shared, other items of
// a taken name renamed or settled by the resolver, the inserted objects following), the scenes as a
// movie clip, a group or new scenes, and files of several kinds imported in one run.
#include "document/import/MovieInsert.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CommandTestSupport.h"
#include "DocTestSupport.h"
#include "RecordedMessages.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "document/undo/StateList.h"
#include "foundation/Profile.h"
#include "media/StringIds.h"
#include "model/ContentList.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"

namespace
{
using SMovie = STestMovie;

// A library symbol holding one named empty group, so that two symbols are told apart by that name.
void AddLibrarySymbol(SMovie& m, const QString& strName, const QString& strChild)
{
    auto* p = new CSymbolObj;
    p->SetNameRaw(strName);
    AddNode<CSymbolObj>(p, strChild);
    m.pDoc->AddToLibrary(p, false);
}

// An instance on the movie's first scene linked to the library symbol.
CSymbolObj* AddInstance(SMovie& m, const QString& strName, const QString& strLink, const QString& strChild)
{
    auto* p = AddNode<CSymbolObj>(m.pScene, strName);
    AddNode<CSymbolObj>(p, strChild);
    p->SetLibraryItemName(strLink);
    return p;
}

class MovieInsertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Profile::Remove(QStringLiteral("InsertBZM"));
    }
    void TearDown() override
    {
        Profile::Remove(QStringLiteral("InsertBZM"));
        SetContentConflictResolver(nullptr);
    }

    // A movie "source.bzm" with the library symbol "Star" (child "point") and an instance "star1".
    QString SaveSource(const QString& strChild = QStringLiteral("point"), int nScenes = 1)
    {
        SMovie m;
        AddLibrarySymbol(m, QStringLiteral("Star"), strChild);
        AddInstance(m, QStringLiteral("star1"), QStringLiteral("Star"), strChild);
        for (int i = 1; i < nScenes; ++i)
        {
            auto* pScene = new CSceneObj(m.pDoc);
            pScene->SetNameRaw(QStringLiteral("Extra%1").arg(i));
            m.pDoc->AddChildTail(pScene);
            AddNode<CSymbolObj>(pScene, QStringLiteral("thing%1").arg(i));
        }
        const QString strPath = m_dir.filePath(QStringLiteral("source.bzm"));
        QString strError;
        EXPECT_TRUE(m.app.SaveDocument(strPath, &strError)) << strError.toStdString();
        return strPath;
    }

    QTemporaryDir m_dir;
};

class CAnswer : public IContentConflictResolver
{
public:
    explicit CAnswer(EContentConflictAnswer a)
        : m_answer(a)
    {
    }
    EContentConflictAnswer Resolve(CDocObj&, CDocObj&, SContentConflict& c) override
    {
        ++m_nAsked;
        c.strIncomingName = QStringLiteral("StarIn");
        c.strExistingName = QStringLiteral("StarOld");
        return m_answer;
    }
    EContentConflictAnswer m_answer;
    int m_nAsked = 0;
};
} // namespace

TEST_F(MovieInsertTest, AMovieBecomesAMovieClipWithItsLibraryAndLinks)
{
    const QString strPath = SaveSource();
    SMovie target;
    int nResult = 0;
    CBrivoObj* p = target.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult);
    ASSERT_NE(p, nullptr) << nResult;
    auto* pClip = DynamicDowncast<CSpriteObj>(p);
    ASSERT_NE(pClip, nullptr);
    EXPECT_EQ(pClip->GetName(), QStringLiteral("source"));
    EXPECT_EQ(pClip->GetSourcePath(), strPath);
    EXPECT_EQ(ChildNames(pClip), QStringList{QStringLiteral("star1")});
    EXPECT_EQ(pClip->GetChildren().GetHead()->GetLibraryItemName(), QStringLiteral("Star"));
    EXPECT_EQ(ChildNames(target.pDoc->GetContentList()), QStringList{QStringLiteral("Star")});
    EXPECT_TRUE(target.pScene->FindChildPosition(pClip) != nullptr);

    // The same movie again: its library item is equal to the one there and is not added twice.
    ASSERT_NE(target.pDoc->InsertFile(IMPORT_ANY, strPath, false, nResult), nullptr);
    EXPECT_EQ(ChildNames(target.pDoc->GetContentList()), QStringList{QStringLiteral("Star")});
}

TEST_F(MovieInsertTest, AnotherItemOfTheSameNameIsRenamedAndTheInsertedObjectsFollow)
{
    const QString strPath = SaveSource(QStringLiteral("other point"));
    {
        // Without a resolver the incoming item takes a free name.
        SMovie target;
        AddLibrarySymbol(target, QStringLiteral("Star"), QStringLiteral("point"));
        CSymbolObj* pOwn =
            AddInstance(target, QStringLiteral("mine"), QStringLiteral("Star"), QStringLiteral("point"));
        int nResult = 0;
        CBrivoObj* p = target.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(ChildNames(target.pDoc->GetContentList()), (QStringList{"Star", "Star_Copy"}));
        EXPECT_EQ(AsSymbol(p)->GetChildren().GetHead()->GetLibraryItemName(), QStringLiteral("Star_Copy"));
        EXPECT_EQ(pOwn->GetLibraryItemName(), QStringLiteral("Star"));
    }
    // The resolver's answers: rename either side, or stop.
    for (EContentConflictAnswer answer :
         {CONFLICT_RENAME_INCOMING, CONFLICT_RENAME_EXISTING, CONFLICT_CANCEL})
    {
        SCOPED_TRACE(int(answer));
        SMovie target;
        AddLibrarySymbol(target, QStringLiteral("Star"), QStringLiteral("point"));
        CSymbolObj* pOwn =
            AddInstance(target, QStringLiteral("mine"), QStringLiteral("Star"), QStringLiteral("point"));
        CAnswer resolver(answer);
        SetContentConflictResolver(&resolver);
        int nResult = 0;
        CBrivoObj* p = target.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult);
        SetContentConflictResolver(nullptr);
        EXPECT_EQ(resolver.m_nAsked, 1);
        if (answer == CONFLICT_CANCEL)
        {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(ChildNames(target.pScene), QStringList{QStringLiteral("mine")});
            continue;
        }
        ASSERT_NE(p, nullptr);
        const QString strIncoming = AsSymbol(p)->GetChildren().GetHead()->GetLibraryItemName();
        if (answer == CONFLICT_RENAME_INCOMING)
        {
            EXPECT_EQ(strIncoming, QStringLiteral("StarIn"));
            EXPECT_EQ(pOwn->GetLibraryItemName(), QStringLiteral("Star"));
        }
        else
        {
            EXPECT_EQ(strIncoming, QStringLiteral("Star"));
            EXPECT_EQ(pOwn->GetLibraryItemName(), QStringLiteral("StarOld"));
        }
    }
}

TEST_F(MovieInsertTest, TheOptionsMakeScenesOrAGroupAndDamagedFilesAreRefused)
{
    const QString strPath = SaveSource(QStringLiteral("point"), 2);
    QString scenes1Name;
    {
        SMovie m;
        scenes1Name = m.pScene->GetName(); // the first scene of a new movie
    }
    {
        SMovie target;
        Profile::WriteInt(QStringLiteral("InsertBZM"), QStringLiteral("ImportAsScene"), 1);
        int nResult = 0;
        CBrivoObj* p = target.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult);
        ASSERT_NE(p, nullptr);
        const QStringList scenes = ChildNames(target.pDoc);
        ASSERT_EQ(scenes.size(), 3);
        EXPECT_EQ(scenes[2], QStringLiteral("Extra1"));
        EXPECT_EQ(p->GetName(), QStringLiteral("Extra1"));
        Profile::Remove(QStringLiteral("InsertBZM"));
    }
    {
        // A group of two scenes: one movie clip per scene, each with its objects.
        SMovie target;
        Profile::WriteInt(QStringLiteral("InsertBZM"), QStringLiteral("ImportAsSprite"), 0);
        Profile::WriteInt(QStringLiteral("InsertBZM"), QStringLiteral("IncludeBackground"), 1);
        int nResult = 0;
        CBrivoObj* p = target.pDoc->InsertFile(IMPORT_ANIMATION, strPath, false, nResult);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(DynamicDowncast<CSpriteObj>(p), nullptr);
        const QStringList names = ChildNames(p);
        ASSERT_EQ(names.size(), 3);
        EXPECT_EQ(names[0], QStringLiteral("Extra1"));
        EXPECT_EQ(names[1], scenes1Name);
        EXPECT_EQ(ChildNames(AsSymbol(p)->GetChildren().GetHead()), QStringList{QStringLiteral("thing1")});
    }
    {
        SMovie target;
        const QString strBad = m_dir.filePath(QStringLiteral("bad.bzm"));
        QFile file(strBad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("not a movie at all"));
        file.close();
        int nResult = 0;
        EXPECT_EQ(target.pDoc->InsertFile(IMPORT_ANIMATION, strBad, false, nResult), nullptr);
        EXPECT_EQ(nResult, int(IDS_FILE_NOT_SUPPORTED));
        EXPECT_EQ(ChildNames(target.pScene), QStringList());
    }
}

TEST_F(MovieInsertTest, SeveralFilesGoIntoOnePlaceAndEachFailureIsReported)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    const QString strA = m_dir.filePath(QStringLiteral("a.png")),
                  strB = m_dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(image.save(strA));
    ASSERT_TRUE(image.save(strB));
    const QString strPsd = m_dir.filePath(QStringLiteral("c.psd"));
    QFile psd(strPsd);
    ASSERT_TRUE(psd.open(QIODevice::WriteOnly));
    psd.write("8BPS");
    psd.close();

    SMovie target;
    std::vector<std::pair<QString, int>> aReported;
    CBrivoObj* pLast = target.pDoc->ImportFiles(IMPORT_IMAGE, {strA, strPsd, strB}, false,
                                                [&](const QString& strPath, int nResult)
                                                { aReported.emplace_back(strPath, nResult); });
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(pLast->GetName(), QStringLiteral("b.png"));
    ASSERT_EQ(aReported.size(), 1u);
    EXPECT_EQ(aReported[0].first, strPsd);
    EXPECT_EQ(aReported[0].second, int(IDS_FILE_NOT_SUPPORTED));
    EXPECT_EQ(ChildNames(target.pScene), (QStringList{"b.png", "a.png"}));
    EXPECT_EQ(SelectedNamesOf(target.pScene), (QStringList{"b.png", "a.png"}));
}

TEST_F(MovieInsertTest, UndoTakesTheMergedLibraryAwayWithTheInsertedObjects)
{
    const QString strPath = SaveSource(QStringLiteral("point"), 2);
    struct SCase
    {
        int nAsScene;
        int nAsSprite;
        const char* pszUndo;
    };
    const SCase kCases[] = {{0, 1, "Insert source"}, {0, 0, "Insert source"}, {1, 0, "Insert BZM drawing"}};
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszUndo);
        Profile::WriteInt(QStringLiteral("InsertBZM"), QStringLiteral("ImportAsScene"), c.nAsScene);
        Profile::WriteInt(QStringLiteral("InsertBZM"), QStringLiteral("ImportAsSprite"), c.nAsSprite);
        SCommandMovie target;
        target.AddRectangle(QStringLiteral("box"), 0, 0, 200, 200);
        EXPECT_TRUE(RunCommandWithUndo(
            target.app,
            [&]
            {
                int nResult = 0;
                EXPECT_NE(target.pDoc->InsertMovieFile(strPath, false, nResult), nullptr);
            },
            QString::fromLatin1(c.pszUndo),
            [&]
            { EXPECT_EQ(ChildNames(target.pDoc->GetContentList()), QStringList{QStringLiteral("Star")}); }));
        target.app.Undo();
        const CBrivoObj* pLibrary = target.pDoc->GetContentList();
        EXPECT_TRUE(!pLibrary || ChildNames(pLibrary).isEmpty());
    }
}

TEST_F(MovieInsertTest, AComponentForLaterSettingsChangesTheMovieQuietlyOrWhenTheUserAgrees)
{
    SMovie component;
    AddNode<CSymbolObj>(component.pScene, QStringLiteral("part"));
    component.pDoc->SetSwfVersion(8);
    component.pDoc->EditSettings().m_nPhysicsProperties = 1;
    struct SCase
    {
        const char* pszName;
        bool bQuiet;
        int nAnswer;
        int nVersionAfter;
        size_t nMessages;
    };
    const SCase kCases[] = {
        {"quiet", true, 0, 8, 0}, {"asked, yes", false, IDYES, 8, 1}, {"asked, no", false, IDNO, 6, 1}};
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        SCommandMovie target;
        target.pDoc->SetSwfVersion(6);
        CRecordedMessages messages(c.nAnswer);
        const CDoublePoint position(2000, 1000);
        const int nStates = target.app.GetUndoStore()->GetCount();
        CSymbolObj* p = InsertComponentMovie(*target.pDoc, *component.pDoc, &position, false, c.bQuiet);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsSprite());
        EXPECT_EQ(target.pDoc->GetSwfVersion(), c.nVersionAfter);
        EXPECT_EQ(target.pDoc->GetSettings().m_nPhysicsProperties, c.nVersionAfter == 8 ? 1 : 0);
        ASSERT_EQ(messages.m_aTexts.size(), c.nMessages);
        if (c.nMessages == 1)
        {
            EXPECT_TRUE(messages.m_aTexts[0].contains(
                QStringLiteral("requires export to SWF8, but the movie exports to SWF6")));
            EXPECT_TRUE(messages.m_aTexts[0].contains(QStringLiteral("Physics properties")));
        }
        // The settings and the insert are one undo step.
        EXPECT_EQ(target.app.GetUndoStore()->GetCount(), nStates + 1);
        target.app.Undo();
        EXPECT_EQ(target.pDoc->GetSwfVersion(), 6);
        EXPECT_EQ(target.pScene->GetChildCount(), 0);
    }
}

// A saved component inserted from its file is the object that carries its definition: one authored on
// a movie clip arrives as that clip (not wrapped in another named after the file), one authored on the
// scene arrives as the movie clip that takes the scene's place, with the scene's parameters, their
// values, its scripts and handles. Its Update script runs when a parameter changes.
TEST_F(MovieInsertTest, AnInsertedComponentCarriesItsDefinition)
{
    struct SCase
    {
        const char* pszFile;
        bool bOnScene;
        const char* pszInserted;
        QStringList aChildren;
    };
    const SCase kCases[] = {{"Box", false, "box1", {QStringLiteral("part")}},
                            {"Calc", true, "Calc", {QStringLiteral("part")}}};
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszFile);
        const QString strPath = m_dir.filePath(QString::fromLatin1(c.pszFile) + QStringLiteral(".bzm"));
        {
            SMovie m;
            CSymbolObj* pAuthored = m.pScene;
            if (!c.bOnScene)
            {
                pAuthored = AddNode<CSpriteObj>(m.pScene, QStringLiteral("box1"));
            }
            AddNode<CSymbolObj>(pAuthored, QStringLiteral("part"));
            pAuthored->EditComponentDefinition().AddParameter(QStringLiteral("size"), QStringLiteral("Size"),
                                                              QString(), ptNumber, 1, QString(), true);
            pAuthored->GetComponentScope().Get()->SetProperty(QStringLiteral("size"), CKVValue(3), false);
            pAuthored->SetEventScript(ceUpdate, QStringLiteral("this._x = parameters.size * 10;"));
            pAuthored->AddHandle(QStringLiteral("corner"), CDoublePoint(10, 20), 1, 2);
            QString strError;
            ASSERT_TRUE(m.app.SaveDocument(strPath, &strError)) << strError.toStdString();
        }
        auto pComponent = LoadMovieForInsert(strPath);
        ASSERT_TRUE(pComponent);
        SCommandMovie target;
        CSymbolObj* p = InsertComponentMovie(*target.pDoc, *pComponent, nullptr, false, true);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsSprite());
        EXPECT_EQ(p->GetName(), QString::fromLatin1(c.pszInserted));
        EXPECT_EQ(ChildNames(target.pScene), QStringList{QString::fromLatin1(c.pszInserted)});
        EXPECT_EQ(ChildNames(p), c.aChildren);
        EXPECT_EQ(p->GetComponentDefinition().m_aParameterNames,
                  std::vector<QString>{QStringLiteral("size")});
        EXPECT_EQ(p->GetEventScript(ceUpdate), QStringLiteral("this._x = parameters.size * 10;"));
        EXPECT_EQ(p->GetComponentScope().Get()->GetPropertyValue(QStringLiteral("size"), true).ToNumber(), 3);
        ASSERT_EQ(p->GetHandleCount(), 1);
        EXPECT_EQ(p->GetHandleName(0), QStringLiteral("corner"));
        EXPECT_EQ(p->GetHandleCounter(0), 2);

        p->GetComponentScope().Get()->SetProperty(QStringLiteral("size"), CKVValue(7), false);
        p->RefreshComponent();
        CKVValue x;
        ASSERT_TRUE(p->GetProperty(QStringLiteral("_x"), x, false));
        EXPECT_EQ(x.ToNumber(), 70);
    }
}

// The same component inserted again beside its first copy is told apart by its name: "_Copy", then
// "_Copy_2", each from the component's own name (a file name with a space names it with an underscore).
TEST_F(MovieInsertTest, AComponentInsertedAgainGetsACopyName)
{
    struct SCase
    {
        const char* pszFile;
        QStringList aNames; // the newest first
    };
    const SCase kCases[] = {{"Calc", {"Calc_Copy_2", "Calc_Copy", "Calc"}},
                            {"My Calc", {"My_Calc_Copy_2", "My_Calc_Copy", "My_Calc"}}};
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszFile);
        const QString strPath = m_dir.filePath(QString::fromLatin1(c.pszFile) + QStringLiteral(".bzm"));
        {
            SMovie m;
            AddNode<CSymbolObj>(m.pScene, QStringLiteral("part"));
            m.pScene->EditComponentDefinition().AddParameter(QStringLiteral("size"), QStringLiteral("Size"),
                                                             QString(), ptNumber, 1, QString(), true);
            QString strError;
            ASSERT_TRUE(m.app.SaveDocument(strPath, &strError)) << strError.toStdString();
        }
        SCommandMovie target;
        for (int i = 0; i < 3; ++i)
        {
            auto pComponent = LoadMovieForInsert(strPath);
            ASSERT_TRUE(pComponent);
            ASSERT_NE(InsertComponentMovie(*target.pDoc, *pComponent, nullptr, false, true), nullptr);
        }
        EXPECT_EQ(ChildNames(target.pScene), c.aNames);
    }
}
