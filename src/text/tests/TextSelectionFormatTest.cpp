// The styles of the selection (the caret's range while a text is edited in place), the box and field
// option setters, the faces the font choosers list, and the values of the text properties page.
#include <cfloat>
#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "text/FontList.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"
#include "text/TextPageValues.h"

namespace
{
// "Hello world\rSecond": "Hello" bold at 12, " world" at 24, the second paragraph centred.
std::unique_ptr<CTextObj> TwoRunText()
{
    auto p = std::make_unique<CTextObj>(u"Hello world\rSecond"_qs);
    p->SetFontSizeInRange(0, 18, 12);
    p->SetBoldInRange(0, 5, true);
    p->SetFontSizeInRange(5, 11, 24);
    p->SetParagraphAlignment(12, 13, 1);
    return p;
}

// Puts the caret of in-place editing at anchor..caret (character positions, no trailing sides).
void EditAt(CTextObj& t, int nAnchor, int nCaret)
{
    t.m_nAnchorChar = nAnchor;
    t.m_nCaretChar = nCaret;
    t.m_nAnchorTrailing = t.m_nCaretTrailing = 0;
}

std::string SizeRuns(const CTextObj& t)
{
    std::string s;
    for (const CFontStyle& r : t.m_aFontStyles)
    {
        s += (s.empty() ? "" : " ") + std::to_string(r.m_nRunLength) + ":" + std::to_string(r.m_nSize) +
             (r.m_bBold ? "b" : "");
    }
    return s;
}
} // namespace

TEST(CTextObjSelection, ReadersTakeTheCaretsRangeOrTheWholeText)
{
    struct SCase
    {
        const char* pszName;
        int nAnchor, nCaret; // -1: not edited
        int nSize, nBold, nAlignment;
    };
    const SCase aCases[] = {
        {"not edited: the whole text", -1, -1, -1, -1, -1},
        {"caret inside the first run", 3, 3, 12, 1, 0},
        {"caret after the first run takes the character before it", 5, 5, 12, 1, 0},
        {"caret at a paragraph start takes the character after it", 12, 12, 12, 0, 1},
        {"a selection across both runs", 2, 8, -1, -1, 0},
        {"a backward selection inside the second run", 10, 6, 24, 0, 0},
        {"a selection across both paragraphs", 8, 14, -1, 0, -1},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        auto p = TwoRunText();
        if (c.nAnchor >= 0)
        {
            EditAt(*p, c.nAnchor, c.nCaret);
        }
        EXPECT_EQ(p->GetSelectionFontSize(), c.nSize);
        EXPECT_EQ(p->GetSelectionBold(), c.nBold);
        EXPECT_EQ(p->GetSelectionAlignment(), c.nAlignment);
    }
}

TEST(CTextObjSelection, MixedValuesOfTheOtherReaders)
{
    auto p = std::make_unique<CTextObj>(u"abcdef\rghi"_qs);
    p->SetColorInRange(0, 3, CColor(255, 0, 0, 255));
    p->SetCharacterSpacingInRange(3, 6, 5);
    p->SetParagraphLineSpacing(7, 8, 40);
    p->SetFontFaceInRange(0, 2, GetFallbackFaceName().toUpper());
    p->SetFontTypeInRange(4, 6, FontTypePixelSharp);
    EXPECT_TRUE(STextPageValues::IsMixedColor(p->GetSelectionColor()));
    EXPECT_EQ(p->GetSelectionCharacterSpacing(), DBL_MAX);
    EXPECT_EQ(p->GetSelectionLineSpacing(), DBL_MAX);
    EXPECT_EQ(p->GetSelectionFontType(), 255);
    // Faces compare ignoring case.
    EXPECT_EQ(p->GetSelectionFontFace().compare(GetFallbackFaceName(), Qt::CaseInsensitive), 0);
    p->SetParagraphIndent(7, 8, 10);
    EXPECT_EQ(p->GetSelectionIndent(), INT_MIN);
    EXPECT_EQ(p->GetSelectionIndentPixels(), DBL_MAX);
    // Inside the first paragraph everything has one value.
    EditAt(*p, 0, 2);
    EXPECT_EQ(p->GetSelectionColor(), CColor(255, 0, 0, 255));
    EXPECT_EQ(p->GetSelectionCharacterSpacing(), 0);
    EXPECT_EQ(p->GetSelectionIndentPixels(), 0);
}

TEST(CTextObjSelection, WritersChangeOnlyTheSelectedCharacters)
{
    struct SCase
    {
        const char* pszName;
        int nAnchor, nCaret;
        std::function<void(CTextObj&)> fnWrite;
        const char* pszRuns;
    };
    const SCase aCases[] = {
        {"size of a selection", 1, 3, [](CTextObj& t) { t.SetSelectionFontSize(30); },
         "1:12b 2:30b 2:12b 6:24 7:12"},
        {"size of the whole text", -1, -1, [](CTextObj& t) { t.SetSelectionFontSize(30); }, "5:30b 13:30"},
        {"bold of a selection", 6, 8, [](CTextObj& t) { t.SetSelectionBold(true); },
         "5:12b 1:24 2:24b 3:24 7:12"},
        {"an empty selection changes nothing", 3, 3, [](CTextObj& t) { t.SetSelectionBold(false); },
         "5:12b 6:24 7:12"},
        {"bold off over the whole text", -1, -1, [](CTextObj& t) { t.SetSelectionBold(false); },
         "5:12 6:24 7:12"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        auto p = TwoRunText();
        if (c.nAnchor >= 0)
        {
            EditAt(*p, c.nAnchor, c.nCaret);
        }
        c.fnWrite(*p);
        EXPECT_EQ(SizeRuns(*p), c.pszRuns);
    }
}

TEST(CTextObjSelection, ParagraphWritersTakeTheParagraphsOfTheSelection)
{
    auto p = TwoRunText();
    EditAt(*p, 2, 2);
    p->SetSelectionAlignment(2);
    p->SetSelectionLineSpacing(50);
    p->m_nBoxWidth = 2000;
    p->SetSelectionIndent(-500); // limited to the box width
    EXPECT_EQ(p->m_aParagraphAlignments, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(p->m_aParagraphLineSpacing[0], 50);
    EXPECT_NE(p->m_aParagraphLineSpacing[1], 50);
    EXPECT_EQ(p->m_aParagraphIndents, (std::vector<int32_t>{-2000, 0}));
    // A field edited in place: its selection is the whole text.
    p->m_nTextType = 1;
    p->SetSelectionAlignment(0);
    EXPECT_EQ(p->m_aParagraphAlignments, (std::vector<int32_t>{0, 0}));
}

TEST(CTextObjSelection, EffectiveValuesOfFieldsAndDeviceText)
{
    auto p = std::make_unique<CTextObj>(u"Kern"_qs);
    p->SetCharacterSpacingInRange(0, 4, 7.256);
    p->SetFontTypeInRange(0, 4, FontTypePixelSmooth);
    EXPECT_EQ(p->GetSelectionCharacterSpacing(), 7.26); // two decimals
    EXPECT_EQ(p->GetEffectiveCharacterSpacing(), 7.26);
    EXPECT_EQ(p->GetEffectiveAutoKern(), 1);
    EXPECT_EQ(p->GetSelectionEffectiveFontType(), FontTypePixelSmooth);
    p->SetDynamic();
    EXPECT_EQ(p->GetEffectiveCharacterSpacing(), 0);
    EXPECT_EQ(p->GetEffectiveAutoKern(), 0);
    p->SetUseDeviceFont(true);
    EXPECT_EQ(p->GetSelectionEffectiveFontType(), FontTypeVector);
}

TEST(CTextObjOptions, SettersStoreChangedValuesAndLayTheTextOutAgain)
{
    struct SCase
    {
        const char* pszName;
        std::function<void(CTextObj&)> fnSet;
        std::function<bool(const CTextObj&)> fnStored;
        bool bRelayout;
    };
    const SCase aCases[] = {
        {"multiline", [](CTextObj& t) { t.SetMultiline(false); },
         [](const CTextObj& t) { return !t.m_bMultiline; }, true},
        {"selectable", [](CTextObj& t) { t.SetSelectable(true); },
         [](const CTextObj& t) { return t.m_bSelectable; }, true},
        {"max chars", [](CTextObj& t) { t.SetMaxChars(12); },
         [](const CTextObj& t) { return t.m_nMaxChars == 12; }, true},
        {"border", [](CTextObj& t) { t.SetBorder(true); }, [](const CTextObj& t) { return t.m_bBorder; },
         true},
        {"HTML", [](CTextObj& t) { t.SetRenderAsHtml(true); },
         [](const CTextObj& t) { return t.m_bRenderAsHtml; }, true},
        {"auto size", [](CTextObj& t) { t.SetAutoSizeHeight(false); },
         [](const CTextObj& t) { return !t.m_bAutoSizeHeight; }, true},
        {"word wrap", [](CTextObj& t) { t.SetWordWrap(false); },
         [](const CTextObj& t) { return !t.m_bWordWrap; }, true},
        {"password", [](CTextObj& t) { t.SetPassword(true); },
         [](const CTextObj& t) { return t.m_bPassword; }, true},
        {"height in pixels", [](CTextObj& t) { t.SetHeightInPixels(true); },
         [](const CTextObj& t) { return t.m_bHeightInPixels; }, true},
        {"advanced anti-aliasing", [](CTextObj& t) { t.SetAdvancedAntiAliasing(true); },
         [](const CTextObj& t) { return t.m_bAdvancedAntiAliasing; }, true},
        {"thickness", [](CTextObj& t) { t.SetAntiAliasThickness(-120); },
         [](const CTextObj& t) { return t.m_nAntiAliasThickness == -120; }, true},
        {"sharpness", [](CTextObj& t) { t.SetAntiAliasSharpness(300); },
         [](const CTextObj& t) { return t.m_nAntiAliasSharpness == 300; }, true},
        {"parent name", [](CTextObj& t) { t.SetUseParentName(true); },
         [](const CTextObj& t) { return t.m_bUseParentName; }, true},
        {"embedding groups", [](CTextObj& t) { t.SetEmbedGroups(5); },
         [](const CTextObj& t) { return t.m_nEmbedGroups == 5; }, true},
        {"hit area only hits", [](CTextObj& t) { t.SetBoundsHitArea(false); },
         [](const CTextObj& t) { return !t.m_bBoundsHitArea; }, false},
        {"direction is stored only", [](CTextObj& t) { t.SetTextDirection(3); },
         [](const CTextObj& t) { return t.m_nDirection == 3; }, false},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CTextObj t(u"abc"_qs);
        t.UpdateLayout();
        ASSERT_FALSE(t.IsLayoutDirty());
        c.fnSet(t);
        EXPECT_TRUE(c.fnStored(t));
        EXPECT_EQ(t.IsLayoutDirty(), c.bRelayout);
        // The same value again changes nothing.
        t.UpdateLayout();
        c.fnSet(t);
        EXPECT_FALSE(t.IsLayoutDirty());
    }
}

TEST(CFontTable, ListsFamiliesWindowsFacesAndAliasesOfInstalledFaces)
{
    const std::vector<SFontFamily> aInstalled = {
        {u"Liberation Sans"_qs, FONT_KIND_TRUETYPE},
        {u"Nimbus Roman"_qs, FONT_KIND_OTHER},
        {u"Nimbus Roman"_qs, FONT_KIND_TRUETYPE}, // a second file: the first kind stays
        {u"@Vertical"_qs, FONT_KIND_TRUETYPE},
    };
    const CFontTable table = BuildFontTable(aInstalled);
    const auto kindOf = [&](const QString& s)
    { return table.count(s.toLower()) ? table.at(s.toLower()).nKind : -1; };
    EXPECT_EQ(kindOf(u"Liberation Sans"_qs), FONT_KIND_TRUETYPE);
    EXPECT_EQ(kindOf(u"Nimbus Roman"_qs), FONT_KIND_OTHER);
    EXPECT_EQ(kindOf(u"@Vertical"_qs), -1);
    // Arial is drawn with Liberation Sans; Times New Roman's twin is missing.
    EXPECT_EQ(kindOf(u"Arial"_qs), FONT_KIND_TRUETYPE);
    EXPECT_EQ(kindOf(u"Times New Roman"_qs), -1);
    // An alias only while the face it stands for is listed.
    EXPECT_EQ(kindOf(u"_sans"_qs), FONT_KIND_ALIAS);
    EXPECT_EQ(kindOf(u"_serif"_qs), -1);
    EXPECT_EQ(kindOf(u"_typewriter"_qs), -1);
    EXPECT_EQ(table.at(u"arial"_qs).strFace, u"Arial"_qs);
}

TEST(CFontTable, InstalledFamiliesComeFromFontconfigWithTheirRealNames)
{
    const std::vector<SFontFamily> aFamilies = GetInstalledFontFamilies();
    ASSERT_FALSE(aFamilies.empty());
    for (const SFontFamily& f : aFamilies)
    {
        SCOPED_TRACE(f.strFace.toStdString());
        EXPECT_FALSE(f.strFace.startsWith(u'@'));
        EXPECT_TRUE(IsFontInstalled(f.strFace));
    }
}

TEST(STextPageValues, ReadGivesTheSelectionsValuesAndAFieldsBorderInTheWidth)
{
    auto p = TwoRunText();
    STextPageValues v = STextPageValues::Read(*p);
    EXPECT_EQ(v.nSize, STextPageValues::kMixedSize);
    EXPECT_EQ(v.nBold, -1);
    EXPECT_EQ(v.nAlignment, -1);
    EXPECT_EQ(v.strText, p->GetText());
    EditAt(*p, 6, 9);
    v = STextPageValues::Read(*p);
    EXPECT_EQ(v.nSize, 24);
    EXPECT_EQ(v.nBold, 0);
    EXPECT_EQ(v.nAlignment, 0);
    p->m_nBoxWidth = 2000;
    EXPECT_EQ(STextPageValues::Read(*p).dWidth, 100);
    p->SetDynamic();
    v = STextPageValues::Read(*p);
    EXPECT_EQ(v.dWidth, 104);
    EXPECT_EQ(v.nAutoKern, 0); // the player kerns no field
    EXPECT_EQ(v.nSize, 12);    // a field keeps the first run's style
}

TEST(STextPageValues, EachChangedValueReachesEveryTextAndNothingElseChanges)
{
    struct SCase
    {
        const char* pszName;
        std::function<void(STextPageValues&)> fnChange;
        std::function<bool(const CTextObj&)> fnChanged;
    };
    const SCase aCases[] = {
        {"size", [](STextPageValues& v) { v.nSize = 40; },
         [](const CTextObj& t) { return t.GetFontSizeInRange(0, 3) == 40; }},
        {"face", [](STextPageValues& v) { v.strFace = u"_serif"_qs; },
         [](const CTextObj& t)
         { return t.GetFontFaceInRange(0, 3) == u"_serif"_qs && t.m_bDeviceFontAlias; }},
        {"colour", [](STextPageValues& v) { v.color = CColor(0, 128, 0, 255); },
         [](const CTextObj& t) { return t.GetColorInRange(0, 3) == CColor(0, 128, 0, 255); }},
        {"bold", [](STextPageValues& v) { v.nBold = 1; },
         [](const CTextObj& t) { return t.GetBoldInRange(0, 3) == 1; }},
        {"italic", [](STextPageValues& v) { v.nItalic = 1; },
         [](const CTextObj& t) { return t.GetItalicInRange(0, 3) == 1; }},
        {"font type", [](STextPageValues& v) { v.nFontType = FontTypeFlashType; },
         [](const CTextObj& t) { return t.GetFontTypeInRange(0, 3) == FontTypeFlashType; }},
        {"alignment", [](STextPageValues& v) { v.nAlignment = 2; },
         [](const CTextObj& t) { return t.GetAlignmentInRange(0, 3) == 2; }},
        {"text flow", [](STextPageValues& v) { v.nTextFlow = 1; },
         [](const CTextObj& t) { return t.m_nDirection == 1; }},
        {"auto kern", [](STextPageValues& v) { v.nAutoKern = 0; },
         [](const CTextObj& t) { return t.GetAutoKernInRange(0, 3) == 0; }},
        {"character spacing", [](STextPageValues& v) { v.dCharacterSpacing = 15; },
         [](const CTextObj& t) { return t.GetCharacterSpacingInRange(0, 3) == 15; }},
        {"line spacing", [](STextPageValues& v) { v.dLineSpacing = 60; },
         [](const CTextObj& t) { return t.GetLineSpacingInRange(0, 3) == 60; }},
        {"margins", [](STextPageValues& v) { v.bMargins = true; },
         [](const CTextObj& t) { return t.m_bFixedWidth; }},
        {"width",
         [](STextPageValues& v)
         {
             v.bMargins = true; // a static text without margins is as wide as its letters
             v.dWidth = 150;
         },
         [](const CTextObj& t) { return t.m_nBoxWidth == 3000; }},
        {"indent", [](STextPageValues& v) { v.dIndent = 5; },
         [](const CTextObj& t) { return t.GetIndentInRange(0, 3) == 100; }},
        {"kind: input", [](STextPageValues& v) { v.nTextType = 2; },
         [](const CTextObj& t) { return t.IsInputText(); }},
        {"height in pixels", [](STextPageValues& v) { v.bHeightInPixels = true; },
         [](const CTextObj& t) { return t.m_bHeightInPixels; }},
        {"box lines",
         [](STextPageValues& v)
         {
             v.nTextType = 1; // a static text is as high as its lines
             v.nBoxLines = 4;
             v.bAutoHeight = false;
         },
         [](const CTextObj& t) { return t.m_nBoxLines == 4; }},
        {"auto height", [](STextPageValues& v) { v.bAutoHeight = false; },
         [](const CTextObj& t) { return !t.m_bAutoSizeHeight; }},
        {"HTML", [](STextPageValues& v) { v.bHtml = true; },
         [](const CTextObj& t) { return t.m_bRenderAsHtml; }},
        {"word wrap", [](STextPageValues& v) { v.bWordWrap = false; },
         [](const CTextObj& t) { return !t.m_bWordWrap; }},
        {"selectable", [](STextPageValues& v) { v.bSelectable = true; },
         [](const CTextObj& t) { return t.m_bSelectable; }},
        {"border", [](STextPageValues& v) { v.bBorder = true; },
         [](const CTextObj& t) { return t.m_bBorder; }},
        {"password", [](STextPageValues& v) { v.bPassword = true; },
         [](const CTextObj& t) { return t.m_bPassword; }},
        {"multiline", [](STextPageValues& v) { v.bMultiline = false; },
         [](const CTextObj& t) { return !t.m_bMultiline; }},
        {"device fonts", [](STextPageValues& v) { v.bUseDeviceFonts = true; },
         [](const CTextObj& t) { return t.m_bUseDeviceFont; }},
        {"advanced anti-aliasing", [](STextPageValues& v) { v.bAdvancedAntiAliasing = true; },
         [](const CTextObj& t) { return t.m_bAdvancedAntiAliasing; }},
        {"thickness and sharpness",
         [](STextPageValues& v)
         {
             v.nThickness = 50;
             v.nSharpness = -20;
         },
         [](const CTextObj& t) { return t.m_nAntiAliasThickness == 50 && t.m_nAntiAliasSharpness == -20; }},
        {"variable", [](STextPageValues& v) { v.strVariable = u"score"_qs; },
         [](const CTextObj& t) { return t.m_strVariableName == u"score"_qs; }},
        {"max chars", [](STextPageValues& v) { v.nMaxChars = 8; },
         [](const CTextObj& t) { return t.m_nMaxChars == 8; }},
        {"embedding",
         [](STextPageValues& v)
         {
             v.nEmbedGroups = 16;
             v.strEmbedCharacters = u"xyz"_qs;
         },
         [](const CTextObj& t) { return t.m_nEmbedGroups == 16 && t.m_strEmbedCharacters == u"xyz"_qs; }},
        {"the text", [](STextPageValues& v) { v.strText = u"New\rtext"_qs; },
         [](const CTextObj& t) { return t.GetText() == u"New\rtext"_qs; }},
        {"hit area", [](STextPageValues& v) { v.bBoundsHitArea = false; },
         [](const CTextObj& t) { return !t.m_bBoundsHitArea; }},
        {"parent name", [](STextPageValues& v) { v.bUseParentName = true; },
         [](const CTextObj& t) { return t.m_bUseParentName; }},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // The page's own text and another selected one with its own size and colour.
        CTextObj own(u"abc"_qs), other(u"xyz"_qs);
        own.SetFontSizeInRange(0, 3, 12);
        other.SetFontSizeInRange(0, 3, 30);
        other.SetColorInRange(0, 3, CColor(200, 0, 0, 255));
        own.m_nBoxWidth = other.m_nBoxWidth = 2000;
        const STextPageValues loaded = STextPageValues::Read(own);
        const STextPageValues otherBefore = STextPageValues::Read(other);
        STextPageValues page = loaded;
        c.fnChange(page);
        ASSERT_NE(page, loaded);
        page.ApplyToText(loaded, other);
        page.ApplyToText(loaded, own);
        EXPECT_TRUE(c.fnChanged(own));
        EXPECT_TRUE(c.fnChanged(other));
        // The page now shows its own text as it is.
        STextPageValues reread = STextPageValues::Read(own);
        EXPECT_TRUE(c.fnChanged(own));
        // The other text keeps the size and colour the user did not touch.
        const STextPageValues otherAfter = STextPageValues::Read(other);
        if (page.nSize == loaded.nSize)
        {
            EXPECT_EQ(otherAfter.nSize, otherBefore.nSize);
        }
        if (page.color == loaded.color)
        {
            EXPECT_EQ(otherAfter.color, otherBefore.color);
        }
        Q_UNUSED(reread);
    }
}

TEST(STextPageValues, AMixedOrLockedValueWritesNothing)
{
    auto p = TwoRunText();
    const STextPageValues loaded = STextPageValues::Read(*p);
    // "---" in the size box, the mixed bold and alignment: applying as loaded changes no run.
    const std::string strRuns = SizeRuns(*p);
    loaded.ApplyToText(loaded, *p);
    EXPECT_EQ(SizeRuns(*p), strRuns);
    EXPECT_EQ(p->m_aParagraphAlignments, (std::vector<int32_t>{0, 1}));
    // A locked text is left as it is.
    STextPageValues page = loaded;
    page.nSize = 50;
    p->SetReadonlyProperties(true);
    page.ApplyToText(loaded, *p);
    EXPECT_EQ(SizeRuns(*p), strRuns);
}

TEST(STextPageValues, AStaticTextBecomingAFieldKeepsTheWidthItShows)
{
    CTextObj t(u"Wide enough text"_qs);
    t.UpdateLayout();
    const double dShown = t.GetBoxRect().GetWidth() / 20;
    ASSERT_GT(dShown, 10);
    ASSERT_FALSE(t.m_bFixedWidth);
    const STextPageValues loaded = STextPageValues::Read(t);
    STextPageValues page = loaded;
    page.nTextType = 2;
    page.ApplyToText(loaded, t);
    EXPECT_TRUE(t.IsInputText());
    EXPECT_TRUE(t.m_bFixedWidth);
    EXPECT_NEAR(t.m_nBoxWidth / 20.0, dShown, 0.05);
    EXPECT_EQ(t.GetIndentInRange(0, 1), 0);
}
