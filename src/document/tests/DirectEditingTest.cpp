// Editing an object of the movie in the symbol editor: the copy that is edited, what goes back in
// the source's place when the editor closes, the one undo step of the whole editing, and the lock
// that previews take.
#include <functional>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "RecordedMessages.h"
#include "document/commands/DirectEditingContext.h"
#include "foundation/DoubleRect.h"
#include "foundation/Matrix3.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "foundation/SwitchableMessage.h"
#include "model/timeline/SymbolEditor.h"

namespace
{
// The clips movie with a rectangle inside "a", which sits moved and scaled on the stage.
struct SEditMovie : SClipsMovie
{
    SEditMovie()
    {
        a->AddRectangleShape(0, 0, 400, 200, false, false)->SetNameRaw(QStringLiteral("r"));
        CMatrix3 m;
        m.SetScales(2, 1);
        m.SetTranslation(CDoublePoint(1000, 600));
        a->SetMatrix(m);
        pDoc->SelectOnlyChild(pScene);
        pScene->SelectOnlyChild(a);
    }
    CSymbolObj* EditorContent() const
    {
        CSymbolEditor* pEditor = pDoc->GetDirectEditor();
        return pEditor && pEditor->HasChildren() ? AsSymbol(pEditor->GetChildren().GetHead()) : nullptr;
    }
    QStringList SceneNames() const { return ChildNames(pScene); }
};
} // namespace

TEST(DirectEditing, ClosingWithoutChangesPutsTheSameObjectBack)
{
    SEditMovie m;
    const bztest::Bytes before = SaveToBytes(m.app);
    m.pDoc->StartDirectEditing(m.a);
    ASSERT_TRUE(m.pDoc->IsDirectEditing());
    CSymbolObj* pCopy = m.EditorContent();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy, m.a);
    EXPECT_EQ(pCopy->GetName(), QStringLiteral("a"));
    EXPECT_EQ(m.pDoc->GetDirectEditor()->GetName(), QStringLiteral("a"));
    EXPECT_TRUE(pCopy->GetMatrixAtFrame(-1).IsIdentity());
    EXPECT_EQ(m.pDoc->FindDirectEditSource(nullptr), m.a);

    CBrivoObj* pSource = nullptr;
    CBrivoObj* pEdited = nullptr;
    m.pDoc->EndDirectEditing(&pSource, &pEdited);
    EXPECT_FALSE(m.pDoc->IsDirectEditing());
    EXPECT_EQ(pSource, m.a);
    EXPECT_EQ(pEdited, pCopy);
    EXPECT_EQ(m.SceneNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(ChildNamed(m.pScene, QStringLiteral("a")), pCopy);
    EXPECT_TRUE(m.pScene->IsChildSelected(pCopy));
    EXPECT_TRUE(bztest::BytesEqual(before, SaveToBytes(m.app)));
    // Ending again does nothing.
    m.pDoc->EndDirectEditing(&pSource, &pEdited);
    EXPECT_EQ(pSource, nullptr);
    EXPECT_EQ(pEdited, nullptr);
}

TEST(DirectEditing, WhatTheEditorHoldsDecidesWhatGoesBack)
{
    struct SCase
    {
        const char* pszName;
        int nShapesDrawn;     // new shapes added to the editor beside the copy
        bool bDeleteAll;      // the editor is emptied first
        QStringList expected; // the scene's children after closing
        bool bReplaced;       // a new object took the source's place
    };
    const SCase aCases[] = {
        {"two more shapes become one clip named like the source", 2, false, {"a", "b"}, true},
        {"an emptied editor leaves the source untouched", 0, true, {"a", "b"}, false},
        {"an emptied editor with two new shapes groups them", 2, true, {"a", "b"}, true},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SEditMovie m;
        CSpriteObj* pOriginal = m.a;
        const CDoubleRect originalBounds = m.a->GetBoundsInParent(0, false);
        m.pDoc->StartDirectEditing(m.a);
        CSymbolEditor* pEditor = m.pDoc->GetDirectEditor();
        if (c.bDeleteAll)
        {
            pEditor->ResetSelectionList();
            pEditor->DeleteAllChildren();
        }
        for (int i = 0; i < c.nShapesDrawn; ++i)
        {
            pEditor->AddRectangleShape(100 * i, 0, 100 * i + 80, 80, false, false);
        }
        CBrivoObj* pSource = nullptr;
        CBrivoObj* pEdited = nullptr;
        m.pDoc->EndDirectEditing(&pSource, &pEdited);
        EXPECT_EQ(m.SceneNames(), c.expected);
        CSymbolObj* pNow = ChildNamed(m.pScene, QStringLiteral("a"));
        EXPECT_EQ(pNow == pOriginal, !c.bReplaced);
        EXPECT_EQ(pSource != nullptr, c.bReplaced);
        EXPECT_TRUE(pEditor->GetChildren().IsEmpty());
        if (c.bReplaced)
        {
            EXPECT_EQ(pEdited, pNow);
            EXPECT_NE(dynamic_cast<CSpriteObj*>(pNow), nullptr);
            const int nExpected = c.nShapesDrawn + (c.bDeleteAll ? 0 : 1);
            EXPECT_EQ(pNow->GetChildCount(), nExpected);
            // What the editor held stands where it stood in the source's placement (scaled 2 across,
            // moved by 1000, 600).
            const CDoubleRect r = pNow->GetBoundsInParent(0, false);
            EXPECT_NEAR(r.left, c.bDeleteAll ? 1000 : originalBounds.left, 50);
            EXPECT_NEAR(r.right, c.bDeleteAll ? 1000 + 2 * 180 : originalBounds.right, 50);
            EXPECT_NEAR(r.top, c.bDeleteAll ? 600 : originalBounds.top, 50);
        }
    }
}

TEST(DirectEditing, TheWholeEditingIsOneUndoStepThatLeavesTheModifiedFlag)
{
    SEditMovie m;
    m.app.SetModifiedFlag(false);
    const SCommandRound r =
        RunCommandRound(m.app,
                        [&]
                        {
                            m.pDoc->StartDirectEditing(m.a);
                            EXPECT_FALSE(m.app.IsModified());
                            m.pDoc->GetDirectEditor()->AddRectangleShape(0, 0, 50, 50, false, false);
                            m.pDoc->EndDirectEditing(nullptr, nullptr);
                        });
    EXPECT_EQ(r.strDescription, QStringLiteral("Start Direct editing"));
    EXPECT_TRUE(UndoRedoRestore(r));
}

TEST(DirectEditing, StartingOnAnotherObjectPutsTheFirstBack)
{
    SEditMovie m;
    m.pDoc->StartDirectEditing(m.a);
    m.pDoc->GetDirectEditor()->AddRectangleShape(0, 0, 50, 50, false, false);
    // Starting again on the source that the first editing replaces edits what replaced it.
    m.pDoc->StartDirectEditing(m.a);
    CSymbolObj* pPutBack = ChildNamed(m.pScene, QStringLiteral("a"));
    EXPECT_NE(pPutBack, m.a);
    EXPECT_EQ(pPutBack->GetChildCount(), 2);
    ASSERT_NE(m.EditorContent(), nullptr);
    EXPECT_EQ(m.EditorContent()->GetChildCount(), 2);

    m.pScene->SelectOnlyChild(m.b);
    m.pDoc->StartDirectEditing(m.b);
    EXPECT_EQ(m.pDoc->GetDirectEditor()->GetName(), QStringLiteral("b"));
    EXPECT_EQ(m.pDoc->FindDirectEditSource(nullptr), m.b);
    m.pDoc->EndDirectEditing(nullptr, nullptr);
    EXPECT_EQ(m.SceneNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(DirectEditing, PreviewLockAsksToCloseTheEditor)
{
    SEditMovie m;
    m.pDoc->StartDirectEditing(m.a);
    {
        CRecordedMessages cancel(IDCANCEL);
        EXPECT_FALSE(m.pDoc->SetPreviewLock(true));
        ASSERT_EQ(cancel.m_aTexts.size(), 1u);
        EXPECT_EQ(cancel.m_aTexts[0],
                  QStringLiteral("The Symbol Editor needs to be closed before proceeding"));
        EXPECT_TRUE(m.pDoc->IsDirectEditing());
        EXPECT_FALSE(m.pDoc->IsPreviewLocked());
    }
    CRecordedMessages ok(IDOK);
    EXPECT_TRUE(m.pDoc->SetPreviewLock(true));
    EXPECT_FALSE(m.pDoc->IsDirectEditing());
    EXPECT_TRUE(m.pDoc->IsPreviewLocked());
    // Without the editor open, nothing is asked.
    EXPECT_TRUE(m.pDoc->SetPreviewLock(false));
    EXPECT_TRUE(m.pDoc->SetPreviewLock(true));
    EXPECT_EQ(ok.m_aTexts.size(), 1u);
}

TEST(DirectEditing, SavingPutsTheEditedObjectBackFirst)
{
    SEditMovie m;
    m.pDoc->StartDirectEditing(m.a);
    m.pDoc->GetDirectEditor()->AddRectangleShape(0, 0, 50, 50, false, false);
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("edited.bzm"));
    ASSERT_TRUE(m.app.SaveDocument(strPath));
    EXPECT_FALSE(m.pDoc->IsDirectEditing());
    EXPECT_EQ(ChildNamed(m.pScene, QStringLiteral("a"))->GetChildCount(), 2);
    CBrivoDoc reopened;
    ASSERT_TRUE(reopened.OpenDocument(strPath));
    EXPECT_EQ(ChildNamed(reopened.GetDocObj()->GetChildren().GetHead(), QStringLiteral("a"))->GetChildCount(),
              2);
}

TEST(DirectEditing, TheContextClassOfOlderFilesReadsBackAsItWasWritten)
{
    SClipsMovie m;
    auto* pContext = new CDirectEditingContextObj;
    m.pScene->AddChildTail(pContext);
    pContext->AddRectangleShape(0, 0, 100, 100, false, false);
    EXPECT_EQ(pContext->GetInstanceName(), QStringLiteral("Symbol Editor"));
    CBrivoObj* pCopy =
        m.pDoc->ConvertObjectThroughArchive(*pContext, RUNTIME_CLASS(CDirectEditingContextObj));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetChildCount(), 1);
    EXPECT_TRUE(pCopy->IsEqual(pContext));
    pCopy->SetParent(nullptr);
    CBrivoObj::DeleteObject(pCopy);
}

namespace
{
// The warnings the user can switch off that the movie asks for, each answered as told.
class CSwitchableAnswers : public ISwitchableMessages
{
public:
    explicit CSwitchableAnswers(int nAnswer)
        : m_nAnswer(nAnswer)
        , m_pPrevious(SetSwitchableMessages(this))
    {
    }
    ~CSwitchableAnswers() override { SetSwitchableMessages(m_pPrevious); }
    int ShowSwitchableMessage(unsigned nKey, const QString& strText, unsigned nType) override
    {
        m_aAsked.push_back({nKey, strText, nType & MB_TYPEMASK});
        return m_nAnswer;
    }
    struct SAsked
    {
        unsigned nKey;
        QString strText;
        unsigned nButtons;
    };
    std::vector<SAsked> m_aAsked;

private:
    int m_nAnswer;
    ISwitchableMessages* m_pPrevious;
};
} // namespace

// Closing the symbol editor for a preview and naming an object with a reserved word ask in the warning
// box that can be switched off, under the keys the Warnings page lists: what the user answered once
// (or switched off there) answers again.
TEST(DirectEditing, TheirWarningsCanBeSwitchedOff)
{
    struct SCase
    {
        const char* pszName;
        std::function<void(SEditMovie&)> fnAsk;
        unsigned nKey;
        const char* pszText;
        unsigned nButtons;
    };
    const SCase aCases[] = {
        {"preview while the symbol editor is open",
         [](SEditMovie& m)
         {
             m.pDoc->StartDirectEditing(m.a);
             EXPECT_FALSE(m.pDoc->SetPreviewLock(true)) << "a Cancel keeps the editor open";
             EXPECT_TRUE(m.pDoc->IsDirectEditing());
         },
         7503, "The Symbol Editor needs to be closed before proceeding", MB_OKCANCEL},
        {"a reserved word as a name",
         [](SEditMovie& m)
         { m.pScene->AddRectangleShape(0, 0, 400, 200, false, false)->SetName(QStringLiteral("_alpha")); },
         7799,
         "WARNING: The object name '_alpha' is a reserved word.\nUsing this name may prevent your script "
         "from functioning as intended.",
         MB_OK},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        SEditMovie m;
        CRecordedMessages plain(IDOK);
        CSwitchableAnswers answers(IDCANCEL);
        c.fnAsk(m);
        ASSERT_EQ(answers.m_aAsked.size(), 1u);
        EXPECT_EQ(answers.m_aAsked[0].nKey, c.nKey);
        EXPECT_FALSE(LoadResString(c.nKey).isEmpty()) << "the key is the warning's title";
        EXPECT_EQ(answers.m_aAsked[0].strText, QString::fromUtf8(c.pszText));
        EXPECT_EQ(answers.m_aAsked[0].nButtons, c.nButtons);
        EXPECT_TRUE(plain.m_aTexts.empty()) << "not in a plain message box";
    }
}
