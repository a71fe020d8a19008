// Effects and events through the clipboard: the selection of the focused list copied as the
// program's record with its text, pasted onto other objects (effects moved to the current frame,
// events inserted into the script after the caret's event), frame events renumbered for the
// paste-to-frame command, damaged records refused; Paste Here at the remembered point; Paste Special's
// formats.
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include "ClipsCommandSupport.h"
#include "MemoryClipboard.h"
#include "app/EditClipboard.h"
#include "document/DocumentServices.h"
#include "document/StringIds.h"
#include "document/import/ClipboardScript.h"
#include "document/import/FileImport.h"
#include "document/import/PasteFormats.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"

namespace
{
// The copy commands take from that list while the test runs.
struct SListFocus
{
    explicit SListFocus(EClipboardList list) { SetClipboardListFocus(list); }
    ~SListFocus() { SetClipboardListFocus(EClipboardList::Objects); }
};

std::vector<int> StartFrames(CSymbolObj* p)
{
    std::vector<int> a;
    for (POSITION pos = p->GetEffectList().GetChildren().GetHeadPosition(); pos;)
    {
        a.push_back(p->GetEffectList().GetNextItem(pos)->GetStartFrame());
    }
    return a;
}

void SelectAllEvents(CSymbolObj* p)
{
    for (POSITION pos = p->GetEventList().GetChildren().GetHeadPosition(); pos;)
    {
        p->GetEventList().AddToSelection(p->GetEventList().GetNextItem(pos), false);
    }
}

std::unique_ptr<QMimeData> CopyOf(CDocObj* pDoc)
{
    return std::unique_ptr<QMimeData>(pDoc->CreateSelectionMimeData());
}

const QString kTwoFrames = QStringLiteral("onFrame (5) {\n    stop();\n}\nonFrame (7) {\n    play();\n}\n");
} // namespace

TEST(EffectEventClipboard, EffectsAreCopiedFromTheFocusedListAndPastedFromTheCurrentFrame)
{
    SClipsMovie m;
    AddMove(m.a, 3, 4);
    AddMove(m.a, 10, 2);
    m.pScene->SelectOnlyChild(m.a);
    for (POSITION pos = m.a->GetEffectList().GetChildren().GetHeadPosition(); pos;)
    {
        m.a->GetEffectList().AddToSelection(m.a->GetEffectList().GetNextItem(pos), false);
    }
    // Without the effect list's focus the copy takes the object.
    EXPECT_EQ(m.pDoc->GetSelectionContext(), unsigned(IDS_CLIPBOARD_OBJECT));
    SListFocus focus(EClipboardList::Effects);
    ASSERT_EQ(m.pDoc->GetSelectionContext(), unsigned(IDS_CLIPBOARD_EFFECT));
    const auto pData = CopyOf(m.pDoc);
    ASSERT_TRUE(pData);
    EXPECT_TRUE(pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EFFECT)));
    EXPECT_FALSE(pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_OBJECT)));

    m.pScene->SelectOnlyChild(m.b);
    m.pScene->SetCurrentFrame(6, false);
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.pDoc->PasteFromMimeData(*pData, nullptr, 10, true)); },
        FormatResString(IDS_PASTE_EFFECT_INTO, {QStringLiteral("b")}),
        [&]
        {
            // The first effect starts at the current frame, the others keep their distance to it.
            EXPECT_EQ(StartFrames(m.b), (std::vector<int>{6, 13}));
            EXPECT_EQ(StartFrames(m.a), (std::vector<int>{3, 10}));
        }));
}

TEST(EffectEventClipboard, EventsAreCopiedAsTheirTextAndPastedAfterTheCaretsEvent)
{
    SClipsMovie m;
    m.a->SetScriptText(kTwoFrames);
    m.b->SetScriptText(QStringLiteral("onFrame (1) {\n    stop();\n}\nonFrame (2) {\n    stop();\n}\n"));
    m.pScene->SelectOnlyChild(m.a);
    SelectAllEvents(m.a);
    SListFocus focus(EClipboardList::Events);
    ASSERT_EQ(m.pDoc->GetSelectionContext(), unsigned(IDS_CLIPBOARD_EVENT));
    const auto pData = CopyOf(m.pDoc);
    ASSERT_TRUE(pData);
    ASSERT_TRUE(pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EVENT)));
    // The text goes along with carriage returns before its line feeds.
    EXPECT_TRUE(pData->text().contains(QStringLiteral("stop();\r\n}\r\n")));
    EXPECT_FALSE(pData->text().contains(QRegularExpression(QStringLiteral("[^\r]\n"))));

    m.pScene->SelectOnlyChild(m.b);
    m.b->SetScriptSelection(2, 2); // inside the first event
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.pDoc->PasteFromMimeData(*pData, nullptr, 10, true)); },
        FormatResString(IDS_PASTE_EVENT_INTO, {QStringLiteral("b")}),
        [&]
        {
            const QString strScript = m.b->GetScriptText();
            const int n1 = int(strScript.indexOf(QStringLiteral("onFrame (1)")));
            const int n5 = int(strScript.indexOf(QStringLiteral("onFrame (5)")));
            const int n7 = int(strScript.indexOf(QStringLiteral("onFrame (7)")));
            const int n2 = int(strScript.indexOf(QStringLiteral("onFrame (2)")));
            EXPECT_TRUE(n1 >= 0 && n1 < n5 && n5 < n7 && n7 < n2) << strScript.toStdString();
            EXPECT_EQ(m.b->GetEventList().GetChildren().GetCount(), 4);
        }));
}

namespace
{
constexpr int kCopyEventCommand = 33687;
constexpr int kPasteScriptCommand = 33646;
} // namespace

// "Copy event" on a scene's own event copies that event, not the scene it belongs to: "Paste Script"
// in another scene puts it into that scene's script as one undo step, and the movie keeps its scenes.
// Without the events' focus, Copy on a selected scene still copies the scene.
TEST(EffectEventClipboard, ASceneEventIsCopiedAsTheEventAndPastedIntoAnotherScene)
{
    SClipsMovie m;
    CMemoryClipboard clipboard;
    auto* pOther = new CSceneObj;
    pOther->SetNameRaw(QStringLiteral("Other"));
    m.pDoc->AddChildTail(pOther);
    pOther->SetScriptText(QStringLiteral("onFrame (1) {\n    stop();\n}\n"));
    m.pScene->SetScriptText(kTwoFrames);
    m.pDoc->SelectOnly(m.pScene, true);
    m.pScene->DeselectAll(false);
    ASSERT_EQ(m.pDoc->GetCurrentSymbol(), m.pScene);
    CEventList& list = m.pScene->GetEventList();
    list.SelectOnlyChild(list.GetChildren().GetTail());

    EXPECT_EQ(m.pDoc->GetSelectionContext(), unsigned(IDS_CLIPBOARD_SCENE));
    EXPECT_TRUE(m.app.RunMenuCommand(kCopyEventCommand));
    ASSERT_TRUE(clipboard.m_pData);
    EXPECT_TRUE(clipboard.m_pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EVENT)));
    EXPECT_FALSE(clipboard.m_pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_SCENE)));
    EXPECT_EQ(clipboard.m_pData->text().trimmed().toStdString(), "onFrame (7) {\r\n    play();\r\n}");

    m.pDoc->SelectOnly(pOther, true);
    pOther->SetScriptSelection(2, 2);
    ASSERT_EQ(m.pDoc->GetCurrentSymbol(), pOther);
    const int nScenes = m.pDoc->GetChildCount();
    EXPECT_TRUE(RunCommandWithUndo(
        m.app, [&] { EXPECT_TRUE(m.app.RunMenuCommand(kPasteScriptCommand)); },
        FormatResString(IDS_PASTE_EVENT_INTO, {QStringLiteral("Other")}),
        [&]
        {
            EXPECT_EQ(pOther->GetScriptText().toStdString(),
                      "onFrame (1) {\n    stop();\n}\nonFrame (7) {\n    play();\n}");
            EXPECT_EQ(m.pDoc->GetChildCount(), nScenes);
        }));
    EXPECT_EQ(m.pScene->GetScriptText(), kTwoFrames);

    // The scene itself, when its events' list does not have the focus.
    m.pDoc->SelectOnly(m.pScene, true);
    const auto pData = CopyOf(m.pDoc);
    ASSERT_TRUE(pData);
    EXPECT_TRUE(pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_SCENE)));
}

TEST(EffectEventClipboard, PasteToFrameRenumbersTheFrameEventsFromTheCurrentFrame)
{
    struct SCase
    {
        const char* pszText;
        int nCurrent;
        const char* pszExpected;
    };
    const SCase kCases[] = {
        {"onFrame (5) {}\nonFrame (7) {}", 9, "onFrame (10) {}\nonFrame (12) {}"},
        {"onFrame (1) {}", 0, "onFrame (1) {}"},
        {"onFrame(3){} onFrame ( 4 ){}", 1, "onFrame(2){} onFrame (3){}"},
        {"on (release) {}", 5, "on (release) {}"},
        {"onFrame without brackets", 5, "onFrame without brackets"},
        {"onFrame (x) {} onFrame (2) {}", 0, "onFrame (x) {} onFrame (1) {}"},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(RenumberFrameEvents(QString::fromLatin1(c.pszText), c.nCurrent).toStdString(),
                  c.pszExpected);
    }

    // Through the paste: frame index 9 is current.
    SClipsMovie m;
    m.a->SetScriptText(kTwoFrames);
    m.pScene->SelectOnlyChild(m.a);
    SelectAllEvents(m.a);
    SListFocus focus(EClipboardList::Events);
    const auto pData = CopyOf(m.pDoc);
    ASSERT_TRUE(pData);
    m.pScene->SelectOnlyChild(m.b);
    m.pScene->SetCurrentFrame(9, false);
    ASSERT_TRUE(m.pDoc->PasteFromMimeData(*pData, nullptr, 16, true));
    EXPECT_TRUE(m.b->GetScriptText().contains(QStringLiteral("onFrame (10)")));
    EXPECT_TRUE(m.b->GetScriptText().contains(QStringLiteral("onFrame (12)")));
    // A plain paste keeps the numbers.
    m.b->SetScriptText(QString());
    ASSERT_TRUE(m.pDoc->PasteFromMimeData(*pData, nullptr, 10, true));
    EXPECT_TRUE(m.b->GetScriptText().contains(QStringLiteral("onFrame (5)")));
}

TEST(EffectEventClipboard, ScriptTextGoesIntoAnEmptyScriptOrAfterTheCaretsEvent)
{
    struct SCase
    {
        const char* pszScript;
        int nCaret;
        const char* pszExpected;
    };
    const char* kInsert = "  onFrame (9) {\n}\r\n\n";
    const SCase kCases[] = {
        {"", 0, "onFrame (9) {\n}"},
        {"onFrame (1) {\n}\nonFrame (2) {\n}\n", 0, "onFrame (9) {\n}\nonFrame (1) {\n}\nonFrame (2) {\n}"},
        {"onFrame (1) {\n}\nonFrame (2) {\n}\n", 3, "onFrame (1) {\n}\nonFrame (9) {\n}\nonFrame (2) {\n}"},
        {"onFrame (1) {\n}\nonFrame (2) {\n}\n", 1000,
         "onFrame (1) {\n}\nonFrame (2) {\n}\nonFrame (9) {\n}"},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszScript);
        SClipsMovie m;
        m.a->SetScriptText(QString::fromLatin1(c.pszScript));
        m.a->SetScriptSelection(c.nCaret, c.nCaret);
        InsertScriptText(QString::fromLatin1(kInsert), m.a);
        QString strScript = m.a->GetScriptText();
        while (strScript.endsWith(QLatin1Char('\n')))
        {
            strScript.chop(1);
        }
        EXPECT_EQ(strScript.toStdString(), c.pszExpected);
        // The inserted event is the one selected.
        CEventObj* pSelected = DynamicDowncast<CEventObj>(m.a->GetEventList().GetFirstSelectedChild());
        ASSERT_NE(pSelected, nullptr);
        EXPECT_EQ(pSelected->GetFrame(), 8);
    }
}

TEST(EffectEventClipboard, AConcealedScriptsEventsAreCopiedAsTheObject)
{
    SClipsMovie m;
    m.a->SetScriptText(kTwoFrames);
    m.pScene->SelectOnlyChild(m.a);
    SelectAllEvents(m.a);
    m.a->SetConcealScript(true);
    SListFocus focus(EClipboardList::Events);
    EXPECT_EQ(m.pDoc->GetSelectionContext(), unsigned(IDS_CLIPBOARD_OBJECT));
}

TEST(EffectEventClipboard, DamagedRecordsPasteNothing)
{
    SClipsMovie m;
    AddMove(m.a, 3, 4);
    m.a->SetScriptText(kTwoFrames);
    m.pScene->SelectOnlyChild(m.a);
    m.a->GetEffectList().AddToSelection(m.a->GetEffectList().GetChildren().GetHead(), false);
    const QByteArray effect = m.pDoc->WriteSelectionForClipboard(IDS_CLIPBOARD_EFFECT);
    SelectAllEvents(m.a);
    const QByteArray event = m.pDoc->WriteSelectionForClipboard(IDS_CLIPBOARD_EVENT);
    ASSERT_FALSE(effect.isEmpty());
    ASSERT_FALSE(event.isEmpty());
    m.pScene->SelectOnlyChild(m.b);
    // The text's character count sits after the build name, followed by its byte count (twice as
    // much): damaged into a huge count, and into a byte count that does not match.
    const auto U32At = [&](int i) { return qFromLittleEndian<quint32>(event.constData() + i); };
    int nCount = 0;
    while (nCount + 8 <= event.size() && !(U32At(nCount) != 0 && U32At(nCount + 4) == 2 * U32At(nCount)))
    {
        ++nCount;
    }
    ASSERT_LE(nCount + 8, event.size());
    struct SCase
    {
        const char* pszName;
        unsigned nFormat;
        QByteArray record;
    };
    QByteArray huge = event;
    huge.replace(nCount, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QByteArray mismatched = event;
    mismatched[nCount + 4] = char(mismatched[nCount + 4] + 2);
    const SCase kCases[] = {
        {"empty effect record", IDS_CLIPBOARD_EFFECT, QByteArray()},
        {"effect record cut short", IDS_CLIPBOARD_EFFECT, effect.left(effect.size() - 3)},
        {"effect record of another build", IDS_CLIPBOARD_EFFECT, QByteArray("\x03xyz", 4) + effect.mid(1)},
        {"effect record of noise", IDS_CLIPBOARD_EFFECT, QByteArray(300, '\x7f')},
        {"event record cut short", IDS_CLIPBOARD_EVENT, event.left(event.size() - 6)},
        {"event text of a huge count", IDS_CLIPBOARD_EVENT, huge},
        {"event text count and byte count differ", IDS_CLIPBOARD_EVENT, mismatched},
        {"event record of noise", IDS_CLIPBOARD_EVENT, QByteArray(300, '\x01')},
    };
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        QMimeData data;
        data.setData(ClipboardMimeType(c.nFormat), c.record);
        EXPECT_TRUE(RunCommandWithUndo(
            m.app, [&] { EXPECT_FALSE(m.pDoc->PasteFromMimeData(data, nullptr, 10, true)); }, QString()));
    }
}

TEST(EffectEventClipboard, PasteHereCentresTheSetOnTheRememberedPointOnce)
{
    SCommandMovie m;
    CSymbolObj* pBox = m.AddRectangle(QStringLiteral("box"), 0, 0, 400, 200);
    m.Select({pBox});
    const auto pData = CopyOf(m.pDoc);
    ASSERT_TRUE(pData);
    RememberPastePoint(CDoublePoint(100, 50)); // pixels
    ASSERT_TRUE(m.pDoc->PasteFromMimeData(*pData, nullptr, 12, true));
    CSymbolObj* pPasted = m.Find(QStringLiteral("box_Copy"));
    ASSERT_NE(pPasted, nullptr);
    const CDoubleRect rc = pPasted->GetBoundsInParent(0, true);
    EXPECT_NEAR(rc.GetCenter().x, 2000, 1);
    EXPECT_NEAR(rc.GetCenter().y, 1000, 1);
    // The point is used once: the next paste goes to the insert point.
    CDoublePoint pt;
    EXPECT_FALSE(TakePastePoint(pt));
}

TEST(EffectEventClipboard, PasteSpecialListsTheOfferedStandardFormatsAndPastesTheChosenOne)
{
    QMimeData textOnly;
    textOnly.setText(QStringLiteral("hello"));
    EXPECT_EQ(OfferedStandardFormats(textOnly), std::vector<int>{CLIPFORMAT_UNICODE_TEXT});
    EXPECT_TRUE(OfferedStandardFormats(QMimeData()).empty());

    QMimeData both;
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    both.setImageData(image);
    both.setText(QStringLiteral("hello"));
    both.setData(QStringLiteral("image/x-emf"), QByteArray("not a metafile"));
    EXPECT_EQ(OfferedStandardFormats(both),
              (std::vector<int>{CLIPFORMAT_ENHANCED_METAFILE, CLIPFORMAT_BITMAP, CLIPFORMAT_UNICODE_TEXT}));
    SCommandMovie m;
    EXPECT_TRUE(RunCommandWithUndo(
        m.app,
        [&] { EXPECT_TRUE(PasteStandardFormat(*m.pDoc, both, CLIPFORMAT_UNICODE_TEXT, nullptr, 2, true)); },
        FormatResString(IDS_PASTE_TEXT_INTO, {m.pScene->GetInstanceName()}),
        [&] { EXPECT_TRUE(m.pScene->GetChildren().GetHead()->IsText()); }));
    // A damaged metafile pastes nothing; a format not offered neither.
    EXPECT_FALSE(PasteStandardFormat(*m.pDoc, both, CLIPFORMAT_ENHANCED_METAFILE, nullptr, 2, true));
    EXPECT_FALSE(PasteStandardFormat(*m.pDoc, textOnly, CLIPFORMAT_BITMAP, nullptr, 2, true));
}
