// What the output asks of a text before writing it (text or shapes, sharing, quality, embedded
// characters, variable paths, the wrapper class), the text format methods of the scripts, and the
// caret, scrolling, highlight and copying of a text edited in place.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "foundation/MessageService.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "shapes/fills/FillSolid.h"
#include "shapes/object/GraphicObj.h"
#include "shapes/tests/GraphicObjTestUtil.h"
#include "shapes/tests/ShapeTestUtil.h"
#include "swf/writer/Swf.h"
#include "text/GlyphCache.h"
#include "text/ObjectTreeHelpers.h"
#include "text/TextCaretEditor.h"
#include "text/TextObj.h"

namespace
{
CTextObj* AddText(CSceneObj& scene, const QString& str, int nSize = 24)
{
    auto* p = new CTextObj(str, &scene);
    scene.AddChildTail(p);
    p->SetFontSizeInRange(0, int(str.size()), nSize);
    p->RefreshLayout();
    return p;
}

// A script's calls of the text's format methods, with the text as "this".
CKVValue Call(CTextObj& t, const char16_t* pszMethod, std::vector<CKVValue> aArgs)
{
    CKVValue method;
    EXPECT_TRUE(t.GetTextProperty(QString::fromUtf16(pszMethod), method));
    CKVScope scope;
    scope.m_this = t.GetScriptObject();
    return method.Call(&scope, aArgs);
}

CKVValue Member(CKVValue object, const char16_t* pszName)
{
    return object.GetMember(QString::fromUtf16(pszName), false);
}

bool HasMember(CKVValue object, const char16_t* pszName)
{
    CKVValue v;
    return object.GetObjectPointer() &&
           object.GetObjectPointer()->GetProperty(QString::fromUtf16(pszName), v, true);
}

class CRecordedMessages : public IMessageService
{
public:
    CRecordedMessages() { m_pPrevious = SetMessageService(this); }
    ~CRecordedMessages() override { SetMessageService(m_pPrevious); }
    int ShowMessage(const QString& strText, unsigned nType, unsigned) override
    {
        m_aTexts.push_back(strText);
        return DefaultMessageAnswer(nType);
    }
    std::vector<QString> m_aTexts;

private:
    IMessageService* m_pPrevious = nullptr;
};

class CFakeClipboard : public ITextClipboard
{
public:
    bool Open() override { return m_bCanOpen; }
    bool SetText(const QString& str) override
    {
        m_str = str;
        return true;
    }
    bool HasText() const override { return !m_str.isEmpty(); }
    QString GetText() const override { return m_str; }
    QString m_str;
    bool m_bCanOpen = true;
};
} // namespace

// ---- Export decisions ----

TEST(CTextObjExport, TextOrShapesFollowsTheTextItsSceneAndTheMovie)
{
    const struct
    {
        const char* pszName;
        int nExportAs, nScene, nMovie, nMovieEffects;
        bool bDynamic, bComplexEffects;
        int nSize;
        int nExpected;
    } kCases[] = {
        {"a field is always text", 1, 1, 1, 1, true, false, 24, 0},
        {"own choice of shapes", 1, 0, 0, 0, false, false, 24, 1},
        {"own choice of text", 0, 1, 1, 1, false, false, 24, 0},
        {"as the scene", 2, 1, 0, 0, false, false, 24, 1},
        {"the scene leaves it to the movie", 2, 2, 1, 0, false, false, 24, 1},
        {"effects ask the movie's effect choice", 0, 0, 0, 1, false, true, 24, 1},
        {"too large for text records", 0, 0, 0, 0, false, false, 4000, 1},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        bztest_graphic::SMovie movie;
        movie.doc.EditSettings().m_nTextDefinedAs = c.nMovie;
        movie.doc.EditSettings().m_nTextEffectsUse = c.nMovieEffects;
        movie.pScene->SetTextDefinedAs(c.nScene);
        CTextObj* p = AddText(*movie.pScene, u"Hello"_qs, c.nSize);
        p->m_nExportAs = c.nExportAs;
        if (c.bDynamic)
        {
            p->SetDynamic();
        }
        EXPECT_EQ(p->GetEffectiveExportAs(c.bComplexEffects), c.nExpected);
    }
    CTextObj alone(u"Hi"_qs);
    EXPECT_EQ(alone.GetEffectiveExportAs(true), 1); // without a movie, effects make shapes
    EXPECT_EQ(alone.GetEffectiveExportAs(false), 0);
}

TEST(CTextObjExport, SharingAndQualityComeFromTheContainers)
{
    bztest_graphic::SMovie movie;
    movie.doc.EditSettings().m_nShareFonts = 1;
    CTextObj* p = AddText(*movie.pScene, u"Hello"_qs);
    EXPECT_EQ(p->GetEffectiveFontSharing(), 1); // text and scene leave it to the movie
    movie.pScene->SetFontSharing(0);
    EXPECT_EQ(p->GetEffectiveFontSharing(), 0);
    p->m_nFontSharing = 2;
    EXPECT_EQ(p->GetEffectiveFontSharing(), 2);
    CTextObj alone(u"Hi"_qs);
    EXPECT_EQ(alone.GetEffectiveFontSharing(), 2);

    p->m_dShapeQuality = 80;
    movie.pScene->SetReduction(1, 50);
    EXPECT_DOUBLE_EQ(p->GetEffectiveShapeQuality(), 40);
    movie.doc.EditSettings().m_dShapeQualityReduction = 50;
    EXPECT_DOUBLE_EQ(p->GetEffectiveShapeQuality(), 20);
}

TEST(CTextObjExport, FieldsEmbedTheirGroupsOfCharacters)
{
    CTextObj t(u"Hello"_qs);
    QString str;
    t.GetEmbeddedCharacterSet(str);
    EXPECT_TRUE(str.isEmpty()); // static text embeds what it shows

    t.SetDynamic();
    t.m_nEmbedGroups = 0x05; // upper case and digits
    t.GetEmbeddedCharacterSet(str);
    // In code order: the space, then ".", the digits and the capitals.
    EXPECT_TRUE(str.startsWith(u" .0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"_qs)) << str.toStdString();
    EXPECT_TRUE(str.contains(QChar(0xC9))); // É of the code page
    EXPECT_FALSE(str.contains(u'a'));
    EXPECT_FALSE(str.contains(u'*'));

    t.SetInput();
    t.m_bPassword = true;
    t.GetEmbeddedCharacterSet(str);
    EXPECT_TRUE(str.startsWith(u" *.0"_qs)) << str.toStdString();

    t.m_nEmbedGroups = 0x2F;
    t.GetEmbeddedCharacterSet(str);
    EXPECT_EQ(str.size(), 256 - 32 - 5); // codes 32 to 255 less the five the code page leaves out
    EXPECT_TRUE(str.contains(QChar(0x20AC)));
}

TEST(CTextObjExport, VariablePathsAreSeenFromInsideTheWrapper)
{
    const struct
    {
        QString strVariable;
        QString strExpected;
    } kCases[] = {
        {QString(), u"text"_qs},
        {u"score"_qs, u"..:score"_qs},
        {u"/game:score"_qs, u"/game:score"_qs},
        {u"_level1:score"_qs, u"_level1:score"_qs},
        {u"game:score"_qs, u"../game:score"_qs},
        {u"game.score"_qs, u"../game/score"_qs},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.strVariable.toStdString());
        CTextObj t(u"x"_qs);
        t.SetDynamic();
        t.m_strVariableName = c.strVariable;
        QString str;
        t.GetSwfVariablePath(str);
        EXPECT_EQ(str, c.strExpected);
    }
}

TEST(CTextObjExport, TextNeedsUnicodeOnlyBeyondTheCodePage)
{
    CTextObj t(u"Caf\u00e9 \u20ac"_qs);
    EXPECT_FALSE(t.RequiresUnicode());
    t.SetText(u"\u0416"_qs);
    EXPECT_TRUE(t.RequiresUnicode());
}

TEST(CTextObjExport, TheWrapperClassIsAOneFrameClipWithItsInitActions)
{
    {
        CSwf swf;
        swf.SetVersion(5);
        EXPECT_EQ(CTextObj::WriteTextWrapperClass(&swf), 0);
        EXPECT_TRUE(bztest_shapes::Written(swf).empty());
    }
    CSwf swf;
    swf.SetVersion(8);
    const uint16_t nId = CTextObj::WriteTextWrapperClass(&swf);
    ASSERT_NE(nId, 0);
    const std::vector<bztest_shapes::STag> tags = bztest_shapes::SplitTags(bztest_shapes::Written(swf));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].nCode, 39); // DefineSprite with its label
    EXPECT_EQ(tags[1].nCode, 59); // DoInitAction for it
    const QByteArray sprite(reinterpret_cast<const char*>(tags[0].body.data()), int(tags[0].body.size()));
    EXPECT_TRUE(sprite.contains("TEXTWRAPPER"));
    const QByteArray init(reinterpret_cast<const char*>(tags[1].body.data()), int(tags[1].body.size()));
    EXPECT_EQ(uint16_t(uint8_t(init[0]) | (uint8_t(init[1]) << 8)), nId);
    for (const char* psz : {"addProperty", "htmlText", "antiAliasType", "replaceText", "apply", "MovieClip"})
    {
        EXPECT_TRUE(init.contains(psz)) << psz;
    }
}

TEST(CTextObjExport, AFieldsInitActionsGiveAnEmptyVariableTheFieldsText)
{
    CTextObj t(u"x"_qs);
    t.SetDynamic();
    t.m_strVariableName = u"score"_qs;
    CSwf swf;
    swf.SetVersion(4); // strings stand in the actions themselves, not in a constant pool
    t.WriteFieldInitActions(&swf);
    EXPECT_NE(swf.GetCurrentSegment(), CSwf::kDeferredSegment); // back where it was
    const CSwfBuffer* pDeferred = swf.GetSegmentBuffer(CSwf::kDeferredSegment);
    ASSERT_TRUE(pDeferred);
    const QByteArray code(reinterpret_cast<const char*>(pDeferred->GetDataOrNull()),
                          int(pDeferred->GetLength()));
    EXPECT_TRUE(code.contains("score"));
    EXPECT_TRUE(code.contains("text"));
    EXPECT_TRUE(code.contains(char(0x13))); // StringEquals
}

// ---- Format methods ----

TEST(CTextObjFormatMethods, GetTextFormatReportsCommonValuesAndTheSelectionsSize)
{
    CTextObj t(u"Hello world"_qs);
    t.SetFontSizeInRange(0, 11, 20);
    t.SetFontSizeInRange(6, 11, 30);
    t.SetColorInRange(0, 11, CColor(255, 0, 0, 255));
    t.SetParagraphAlignment(0, 11, 1);
    t.UpdateLayout();
    CKVValue f = Call(t, u"getTextFormat", {CKVValue(0), CKVValue(11)});
    ASSERT_TRUE(f.IsObject());
    EXPECT_EQ(Member(f, u"color").ToInteger(), -65536);
    EXPECT_EQ(Member(f, u"align").ToString(), u"center"_qs);
    EXPECT_EQ(Member(f, u"rightMargin").ToNumber(), t.m_nBoxWidth / 20.0);
    // The sizes differ over the range; size reads the selection, here the whole text: mixed.
    EXPECT_FALSE(HasMember(f, u"size"));
    t.m_nAnchorChar = 7;
    t.m_nCaretChar = 9;
    f = Call(t, u"getTextFormat", {CKVValue(0), CKVValue(11)});
    EXPECT_EQ(Member(f, u"size").ToInteger(), 30);

    t.SetColorInRange(0, 3, CColor(0, 0, 255, 255));
    f = Call(t, u"getTextFormat", {});
    EXPECT_FALSE(HasMember(f, u"color"));
}

TEST(CTextObjFormatMethods, SettersChangeTheRangeAndRotationSkipsTheLayout)
{
    CTextObj t(u"Hello\rworld"_qs);
    t.UpdateLayout();
    CKVValue format(KVObjectHandle(new CKVObjectBase(CKVGlobal::GetInstance())));
    format.SetMember(u"align"_qs, CKVValue(u"full"), false);
    format.SetMember(u"bold"_qs, CKVValue(true), false);
    format.SetMember(u"fontType"_qs, CKVValue(u"no such type"), false);
    Call(t, u"setTextFormat", {format, CKVValue(0), CKVValue(5)});
    EXPECT_EQ(t.m_aParagraphAlignments[0], 3);
    EXPECT_EQ(t.m_aParagraphAlignments[1], 0);
    EXPECT_EQ(t.GetBoldInRange(0, 5), 1);
    EXPECT_EQ(t.GetBoldInRange(6, 11), 0);
    EXPECT_EQ(t.GetFontTypeInRange(0, 11), 0);

    Call(t, u"setTextAttr", {CKVValue(u"fillColor"), CKVValue(-16776961), CKVValue(0), CKVValue(3)});
    EXPECT_EQ(t.GetColorInRange(0, 2).GetArgb(), 0xFF0000FFu); // the end is exclusive of its last
    EXPECT_EQ(t.GetColorInRange(2, 3).GetArgb(), 0xFF000000u);
    EXPECT_EQ(Call(t, u"getTextAttr", {CKVValue(u"fillcolor"), CKVValue(0), CKVValue(2)}).ToInteger(),
              -16776961);
    EXPECT_EQ(Call(t, u"getTextAttr", {CKVValue(u"alignment")}).IsUndefined(), true); // mixed

    t.UpdateLayout();
    ASSERT_FALSE(t.IsLayoutDirty());
    Call(t, u"setTextAttr", {CKVValue(u"rotation"), CKVValue(true)});
    EXPECT_EQ(t.m_nDirection, 1);
    EXPECT_FALSE(t.IsLayoutDirty());
    EXPECT_TRUE(Call(t, u"getTextAttr", {CKVValue(u"rotation")}).ToBoolean());
}

TEST(CTextObjFormatMethods, CallsOnOtherObjectsDoNothing)
{
    CTextObj t(u"Hello"_qs);
    CKVValue method;
    ASSERT_TRUE(t.GetTextProperty(u"setTextAttr"_qs, method));
    CKVScope scope; // no text as this
    std::vector<CKVValue> aArgs{CKVValue(u"bold"), CKVValue(true)};
    method.Call(&scope, aArgs);
    EXPECT_EQ(t.GetBoldInRange(0, 5), 0);
    EXPECT_TRUE(Call(t, u"getTextAttr", {}).IsUndefined());
}

// ---- Editing in place ----

TEST(CTextObjSelection, AFieldScrollsItsLinesToShowTheCaretAndBack)
{
    CTextObj t(u"one\rtwo\rthree\rfour\rfive"_qs);
    t.SetFontSizeInRange(0, int(t.GetText().size()), 20);
    t.SetDynamic();
    t.m_bAutoSizeHeight = false;
    t.m_bHeightInPixels = true;
    t.m_nBoxHeight = 54; // two lines of 20-pixel text and the field's margins
    t.RefreshLayout();
    ASSERT_EQ(t.GetLineCount(), 5);
    const CDoubleRect box = t.GetBoxRect();
    const auto& edges = t.GetLineEdges();
    ASSERT_GT(edges[4].second, box.bottom); // the last lines stand below the box

    CTextObj plain(u"static"_qs); // static text never scrolls
    plain.m_nCaretChar = 6;
    EXPECT_FALSE(plain.ScrollToCaret(-1));

    t.m_nCaretChar = t.m_nAnchorChar = int(t.GetText().size());
    t.m_nCaretLine = t.m_nAnchorLine = 4;
    ASSERT_TRUE(t.ScrollToCaret(-1));
    const int s = t.GetScrollLine();
    ASSERT_GT(s, 0);
    const double dShift = edges[size_t(s)].first - edges[0].first;
    const double dShiftBefore = edges[size_t(s) - 1].first - edges[0].first;
    EXPECT_LE(edges[4].second - dShift, box.bottom);       // the caret's line is shown
    EXPECT_GT(edges[4].second - dShiftBefore, box.bottom); // by the least scroll that shows it
    EXPECT_EQ(t.GetScrollX(), 0);
    EXPECT_FALSE(t.ScrollToCaret(-1)); // nothing more to do

    t.m_nCaretChar = t.m_nAnchorChar = 0;
    t.m_nCaretLine = t.m_nAnchorLine = 0;
    EXPECT_TRUE(t.ScrollToCaret(-1));
    EXPECT_EQ(t.GetScrollLine(), 0);
}

TEST(CTextObjSelection, CaretPositionWordRangeAndTrailingSides)
{
    CTextObj t(u"one two\rthree"_qs);
    t.UpdateLayout();
    EXPECT_EQ(t.GetCaretPosition().x, 0); // nothing edited
    t.m_nCaretChar = t.m_nAnchorChar = 5;
    t.m_nCaretLine = t.m_nAnchorLine = 0;
    const CDoublePoint pt = t.GetCaretPosition();
    EXPECT_EQ(pt.x, t.GetCharExtents()[5].first);
    const auto& edges = t.GetLineEdges()[0];
    EXPECT_EQ(pt.y, (edges.first + edges.second) / 2);
    EXPECT_EQ(t.GetWordRangeAtCaret(), std::make_pair(4, 8));

    // Beyond the last character the caret takes its trailing side.
    t.m_nCaretChar = 13;
    t.m_nCaretLine = 1;
    EXPECT_EQ(t.GetCaretPosition().x, t.GetCharExtents()[12].second);
    EXPECT_EQ(t.m_nCaretChar, 12);
    EXPECT_EQ(t.m_nCaretTrailing, 1);
    EXPECT_EQ(t.GetWordRangeAtCaret(), std::make_pair(8, 13));
    t.NormalizeCaret(true);
    EXPECT_EQ(t.m_nCaretChar, 13);
    EXPECT_EQ(t.m_nCaretTrailing, 0);
}

TEST(CTextObjSelection, TheHighlightCoversTheSelectedCellsOfEachLine)
{
    CTextObj t(u"abc\rdef"_qs);
    t.UpdateLayout();
    ASSERT_EQ(t.GetLineCount(), 2);
    // One character on each line: "c" and "d".
    const std::vector<CDoubleRect> cells = t.GetSelectionHighlightRects(2, 0, 5, 1);
    ASSERT_EQ(cells.size(), 2u); // the line break has no width
    EXPECT_EQ(cells[0].left, t.GetCharExtents()[2].first);
    EXPECT_EQ(cells[0].top, t.GetLineEdges()[0].first);
    EXPECT_EQ(cells[1].left, t.GetCharExtents()[4].first);
    EXPECT_NEAR(cells[1].bottom, t.GetLineEdges()[1].second, 1); // clipped to the whole-twip box
    EXPECT_TRUE(t.GetSelectionHighlightRects(3, 0, 3, 0).empty());
    EXPECT_TRUE(t.GetSelectionHighlightRects(-1, 0, 3, 0).empty());
}

TEST(CTextObjSelection, CopyingTakesTheCharactersBetweenAnchorAndCaret)
{
    CTextObj t(u"abcdefghij"_qs);
    t.UpdateLayout();
    CFakeClipboard clipboard;
    EXPECT_FALSE(t.CopySelection(clipboard)); // nothing edited
    t.m_nAnchorChar = 7;
    t.m_nCaretChar = 3;
    EXPECT_TRUE(t.CopySelection(clipboard));
    EXPECT_EQ(clipboard.m_str, u"defg"_qs);
    CRecordedMessages messages;
    clipboard.m_bCanOpen = false;
    clipboard.m_str.clear();
    EXPECT_FALSE(t.CopySelection(clipboard));
    EXPECT_TRUE(clipboard.m_str.isEmpty());
    EXPECT_EQ(messages.m_aTexts, std::vector<QString>{u"Cannot open the Clipboard"_qs});
}

TEST(CTextFonts, DeviceFontAliasesDrawWithThePlayersFaceAndMakeDeviceText)
{
    CTextObj::ClearFontSubstitutions();
    CTextObj t(u"Hi"_qs);
    t.SetFontFaceInRange(0, 2, u"_sans"_qs);
    EXPECT_EQ(t.GetFontFaceInRange(0, 2), u"_sans"_qs); // kept, not replaced as a missing face
    EXPECT_EQ(CTextObj::GetFontSubstitutionCount(), 0);
    EXPECT_TRUE(t.UsesDeviceFonts());
    CGlyphCache* pCache = t.GetRunCache(0);
    ASSERT_TRUE(pCache && pCache->IsUsable());
    EXPECT_EQ(pCache->GetFileFamily(), CGlyphCache::Find(u"Arial"_qs, false, false)->GetFileFamily());
    t.SetFontFaceInRange(0, 2, u"Arial"_qs);
    EXPECT_FALSE(t.UsesDeviceFonts());
}

// ---- Modify > Break ----

TEST(CTextBreak, ABrokenTextLeavesAGroupOrItsOnlyShapeInItsPlace)
{
    bztest_graphic::SMovie movie;
    CTextObj* pText = AddText(*movie.pScene, u"ab c"_qs);
    pText->SetNameRaw(u"title"_qs);
    pText->SetLocalMatrix(bztest_graphic::Placement(2000, 1000));
    CTextObj* pAfter = AddText(*movie.pScene, u"after"_qs);
    ASSERT_TRUE(pText->BreakIntoShapes());
    const CSymbolObj* pGroup = AsSymbol(GetChildByIndex(movie.pScene, 0));
    ASSERT_TRUE(pGroup);
    EXPECT_FALSE(pGroup->IsText());
    EXPECT_EQ(pGroup->GetName(), u"title"_qs);
    EXPECT_EQ(pGroup->GetChildCount(), 3); // the space has no outline
    EXPECT_EQ(pGroup->GetLocalMatrix().GetTranslation().x, 2000);
    EXPECT_EQ(GetChildByIndex(movie.pScene, 1), pAfter);
    EXPECT_EQ(movie.pScene->GetChildCount(), 2);

    CTextObj* pOne = AddText(*movie.pScene, u"i"_qs);
    pOne->SetNameRaw(u"dot"_qs);
    ASSERT_TRUE(pOne->BreakIntoShapes());
    const CBrivoObj* pShape = GetChildByIndex(movie.pScene, 2);
    ASSERT_TRUE(DynamicDowncast<CGraphicObj>(pShape));
    EXPECT_EQ(pShape->GetName(), u"dot"_qs);

    CTextObj* pWord = AddText(*movie.pScene, u"xy"_qs);
    pWord->SetLocalMatrix(bztest_graphic::Placement(400, 600));
    pWord->UpdateLayout();
    const STextGlyph g = pWord->GetGlyphs()[1];
    const CDoublePoint was = pWord->GetLocalMatrix().TransformPoint(CDoublePoint(g.x, g.y));
    ASSERT_TRUE(pWord->BreakIntoLetters());
    const CSymbolObj* pLetters = AsSymbol(GetChildByIndex(movie.pScene, 3));
    ASSERT_TRUE(pLetters);
    ASSERT_EQ(pLetters->GetChildCount(), 2);
    auto* pY = DynamicDowncast<CTextObj>(GetChildByIndex(pLetters, 1));
    ASSERT_TRUE(pY);
    EXPECT_EQ(pY->GetText(), u"y"_qs);
    pY->UpdateLayout();
    const STextGlyph& own = pY->GetGlyphs()[0];
    const CDoublePoint now = pLetters->GetLocalMatrix().TransformPoint(
        pY->GetLocalMatrix().TransformPoint(CDoublePoint(own.x, own.y)));
    EXPECT_NEAR(now.x, was.x, 1); // the letter stands where it stood in the word
    EXPECT_NEAR(now.y, was.y, 1);

    CTextObj alone(u"free"_qs);
    EXPECT_FALSE(alone.BreakIntoShapes());
    EXPECT_FALSE(alone.BreakIntoLetters());
}

// Merging the selection into one shape breaks the selected texts into shapes first, so that their
// letters join the merged shape where they stood; texts left unselected stay texts.
TEST(CTextBreak, MergingTheSelectionIntoAShapeTakesTheSelectedTextsLetters)
{
    using namespace bztest_graphic;
    SMovie movie;
    CGraphicObj* pSquare =
        NewSquareShape(movie.pScene, 100, new CFillSolid(nullptr, Rgba(200, 0, 0)), Placement(1000, 1000));
    CTextObj* pText = AddText(*movie.pScene, u"I  I"_qs, 40);
    pText->SetLocalMatrix(Placement(3000, 1000));
    CTextObj* pKept = AddText(*movie.pScene, u"kept"_qs);
    const std::vector<const STextGlyph*> glyphs = pText->GetLetterGlyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    const STextGlyph& first = *glyphs[0];
    const CDoubleRect& rc = first.pGlyph->bounds;
    const CDoublePoint onI(3000 + first.x + (rc.left + rc.right) / 2 * first.dEmScale,
                           1000 + first.y + (rc.top + rc.bottom) / 2 * first.dEmScale);
    const STextGlyph& space = *glyphs[1];
    const CDoublePoint between(3000 + space.x + space.pGlyph->dAdvance * space.dEmScale, onI.y);
    movie.pScene->AddToSelection(pSquare, false);
    movie.pScene->AddToSelection(pText, false);

    CRecordedMessages messages;
    auto* pMerged = dynamic_cast<CGraphicObj*>(movie.pScene->MergeSelectionIntoShape(true));
    ASSERT_NE(pMerged, nullptr);
    EXPECT_TRUE(messages.m_aTexts.empty()); // nothing was left out
    ASSERT_EQ(movie.pScene->GetChildCount(), 2);
    EXPECT_EQ(GetChildByIndex(movie.pScene, 0), pMerged);
    EXPECT_EQ(GetChildByIndex(movie.pScene, 1), pKept);
    EXPECT_TRUE(pMerged->HitTestShape(CDoublePoint(1000, 1000)));
    EXPECT_TRUE(pMerged->HitTestShape(onI));
    EXPECT_FALSE(pMerged->HitTestShape(between));
}
