// The property items of component parameters: how a parameter's type, control and value become the
// item's value, what it shows, and what goes back to the script.
#include "authoring/components/ui/Prop.h"

#include <gtest/gtest.h>

#include "app/files/TemplateEntry.h"
#include "model/ComponentDefinition.h"

namespace
{
SPropRecord Record(int nType, int nControl, const CKVValue& value = CKVValue(),
                   const QString& strControl = {}, const QString& strDisplay = {})
{
    SPropRecord r;
    r.strName = QStringLiteral("p");
    r.nType = nType;
    r.nControl = nControl;
    r.value = value;
    r.strControlParams = strControl;
    r.strDisplayParams = strDisplay;
    return r;
}
} // namespace

TEST(CProp, SplitListKeepsInnerEmptyItemsButNotATrailingOne)
{
    struct SCase
    {
        const char* pszText;
        QStringList aExpected;
    };
    const SCase aCases[] = {
        {"", {}},          {"abc", {"abc"}}, {"a;b;", {"a", "b"}}, {"a;;b", {"a", "", "b"}},
        {";a", {"", "a"}}, {";", {""}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(c.aExpected, CProp::SplitList(QString::fromUtf8(c.pszText)));
    }
}

TEST(CProp, SpinRangesAreOrderedAndNeverEmpty)
{
    struct SCase
    {
        const char* pszText;
        int nMin, nMax, nStep;
    };
    const SCase aCases[] = {
        {"", CProp::kMinInt, CProp::kMaxInt, 1},
        {"10;5", 5, 10, 1},
        {"7;7;2", 7, 8, 2},
        {"-3;4;", -3, 4, 1},
        {";20", CProp::kMinInt, 20, 1},
        {"abc;3", 0, 3, 1},
        {"2147483647;2147483647", 2147483646, 2147483647, 1},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszText);
        int nMin = 0, nMax = 0, nStep = 0;
        CProp::ParseSpinRange(QString::fromUtf8(c.pszText), nMin, nMax, nStep);
        EXPECT_EQ(c.nMin, nMin);
        EXPECT_EQ(c.nMax, nMax);
        EXPECT_EQ(c.nStep, nStep);
    }
}

TEST(CProp, ListsShowLabelsAndStoreValues)
{
    const QString strValues = QStringLiteral("1;2;3");
    struct SCase
    {
        const char* pszName;
        QString strLabels;
        CKVValue value;
        QStringList aOptions;
        int nValue;
        QString strShown;
    };
    const SCase aCases[] = {
        {"labels for every value",
         QStringLiteral("One;Two;Three"),
         CKVValue(2),
         {"One", "Two", "Three"},
         2,
         QStringLiteral("Two")},
        {"fewer labels: the values themselves",
         QStringLiteral("One;Two"),
         CKVValue(2),
         {"1", "2", "3"},
         2,
         QStringLiteral("2")},
        // Not among the values: the first option's text, whose label reads as 0.
        {"a value not listed",
         QStringLiteral("One;Two;Three"),
         CKVValue(7),
         {"One", "Two", "Three"},
         0,
         QStringLiteral("0")},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CProp prop(Record(ptInt, pcList, c.value, strValues, c.strLabels));
        EXPECT_TRUE(prop.Has(CProp::PF_LIST));
        EXPECT_FALSE(prop.AllowsEdit());
        EXPECT_EQ(c.aOptions, prop.GetOptions());
        EXPECT_EQ(QVariant(c.nValue), prop.GetValue());
        EXPECT_EQ(c.strShown, prop.FormatValueText());
    }
    CProp prop(Record(ptInt, pcList, CKVValue(2), strValues, QStringLiteral("One;Two;Three")));
    prop.SetValueFromText(QStringLiteral("Three"));
    EXPECT_EQ(QVariant(3), prop.GetValue());
    EXPECT_TRUE(prop.ToScriptValue().IsInteger());
    EXPECT_EQ(3, prop.ToScriptValue().ToInteger());
    EXPECT_TRUE(CProp(Record(ptString, pcCombo, CKVValue(u"x"), strValues)).AllowsEdit());
}

TEST(CProp, ControlsAreNormalisedByType)
{
    struct SCase
    {
        const char* pszName;
        int nType, nControl, nExpected;
        QMetaType::Type nValueType;
    };
    const SCase aCases[] = {
        {"boolean in an edit: a check box", ptBoolean, pcEdit, pcCheckbox, QMetaType::Bool},
        {"boolean in a list stays", ptBoolean, pcList, pcList, QMetaType::Bool},
        {"boolean push button stays", ptBoolean, pcPushbutton, pcPushbutton, QMetaType::Bool},
        {"colour in an edit: colour with alpha", ptColor, pcEdit, pcColorAlpha, QMetaType::UInt},
        {"colour without alpha stays", ptColor, pcColor, pcColor, QMetaType::UInt},
        {"no control: an edit", ptString, pcNone, pcEdit, QMetaType::QString},
        {"a folder: the folder picker", ptFolder, pcEdit, pcFolderPicker, QMetaType::QString},
        {"a file with no file kind: other files", ptFile, pcEdit, pcOtherFiles, QMetaType::QString},
        {"a file list of pictures", ptFileList, pcImageFiles, pcImageFiles, QMetaType::QString},
        {"an integer spin", ptInt, pcSpin, pcSpin, QMetaType::Int},
        {"a number", ptNumber, pcEdit, pcEdit, QMetaType::Double},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CProp prop(Record(c.nType, c.nControl));
        EXPECT_FALSE(prop.IsGroup());
        EXPECT_EQ(c.nExpected, prop.GetControl());
        EXPECT_EQ(int(c.nValueType), prop.GetValue().typeId());
    }
    EXPECT_TRUE(CProp(Record(ptGroup, pcEdit)).IsGroup());
    EXPECT_TRUE(CProp(Record(ptString, pcGroup)).IsGroup());
    EXPECT_TRUE(CProp(Record(ptColor, pcColorAlpha)).Has(CProp::PF_COLOR_ALPHA));
    EXPECT_FALSE(CProp(Record(ptColor, pcColor)).Has(CProp::PF_COLOR_ALPHA));
}

TEST(CProp, ValuesShowAndGoBackToTheScriptTyped)
{
    struct SCase
    {
        const char* pszName;
        SPropRecord record;
        QString strShown;
        QString strScript; // typeof and text of the script value
    };
    const SCase aCases[] = {
        {"number 2.5", Record(ptNumber, pcEdit, CKVValue(2.5)), QStringLiteral("2.5"),
         QStringLiteral("number:2.5")},
        {"number 100.0", Record(ptNumber, pcEdit, CKVValue(100.0)), QStringLiteral("100"),
         QStringLiteral("number:100")},
        {"integer rounded from a number", Record(ptInt, pcEdit, CKVValue(2.5)), QStringLiteral("3"),
         QStringLiteral("number:3")},
        {"integer clamped into its range", Record(ptInt, pcSpin, CKVValue(50), QStringLiteral("0;10")),
         QStringLiteral("10"), QStringLiteral("number:10")},
        {"boolean without a value", Record(ptBoolean, pcList), QStringLiteral("False"),
         QStringLiteral("boolean:false")},
        {"string with CR LF", Record(ptString, pcLargeEdit, CKVValue(u"a\r\nb")), QStringLiteral("a\nb"),
         QStringLiteral("string:a\nb")},
        {"colour", Record(ptColor, pcColorAlpha, CKVValue(4281558681.0)), QStringLiteral("0xFF336699"),
         QStringLiteral("number:4281558681")},
        {"documentation", Record(ptDocumentation, pcUrl, CKVValue(), QStringLiteral("http://example.com/")),
         QString(), QStringLiteral("string:")},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const CProp prop(c.record);
        EXPECT_EQ(c.strShown, prop.FormatValueText());
        const CKVValue value = prop.ToScriptValue();
        EXPECT_EQ(c.strScript, value.TypeOf() + u':' + value.ToString());
    }
    const CProp link(Record(ptDocumentation, pcUrl, CKVValue(), QStringLiteral("http://example.com/")));
    EXPECT_EQ(QStringLiteral("http://example.com/"), link.GetLinkTarget());
    EXPECT_FALSE(link.HasEditableValue());
}

TEST(CProp, FileListsWriteScriptLiteralsAndReadThemBack)
{
    std::vector<TemplateEntry> aEntries;
    aEntries.emplace_back(QStringLiteral("/x/a.png"), false, QStringLiteral("A"), QString(), pcImageFiles);
    aEntries.emplace_back(QStringLiteral("/x/b \"q\".png"), false, QStringLiteral("B"), QString(),
                          pcImageFiles);
    const QString strList = CProp::WriteFileList(aEntries);
    // A text holding double quotes is quoted with single ones.
    EXPECT_EQ("[{caption:\"A\",name:\"/x/a.png\",comment:\"\"},"
              "{caption:\"B\",name:'/x/b \"q\".png',comment:\"\"}]",
              strList.toStdString());
    EXPECT_EQ(QString(), CProp::WriteFileList({}));

    CProp prop(Record(ptFileList, pcImageFiles, CKVValue(strList)));
    std::vector<TemplateEntry> aRead;
    ASSERT_TRUE(prop.ReadFileList(aRead));
    ASSERT_EQ(2u, aRead.size());
    EXPECT_EQ(QStringLiteral("B"), aRead[1].caption);
    EXPECT_EQ(QStringLiteral("/x/b \"q\".png"), aRead[1].file.GetFullPath());
    EXPECT_EQ(QStringLiteral("a;b \"q\""), prop.GetButtonText());
    CKVValue array = prop.ToScriptValue();
    ASSERT_TRUE(array.IsObject());
    EXPECT_EQ(2, array.GetMember(QStringLiteral("length"), false).ToInteger());

    // What no list is shows the prompt and reads as nothing.
    CProp broken(Record(ptFileList, pcImageFiles, CKVValue(u"not a list")));
    EXPECT_FALSE(broken.ReadFileList(aRead));
    EXPECT_EQ(QStringLiteral("Click to select files..."), broken.GetButtonText());
    EXPECT_EQ(QStringLiteral("Click to select file..."), CProp(Record(ptFile, pcImageFiles)).GetButtonText());
    EXPECT_EQ(QStringLiteral("Click to select folder..."), CProp(Record(ptFolder, pcEdit)).GetButtonText());
    EXPECT_EQ(QStringLiteral("a.png"),
              CProp(Record(ptFile, pcImageFiles, CKVValue(u"/x/a.png"))).GetButtonText());
}

TEST(CProp, FileKindsChooseTheirPrompts)
{
    struct SCase
    {
        int nControl;
        const char* pszTitle;
        int nState, nSecondary;
    };
    const SCase aCases[] = {
        {pcOtherFiles, "Other files", 41027, 41001},         {pcAudioFiles, "Audio Files", 41029, 41003},
        {pcVideoFiles, "Video Files", 41028, 41002},         {pcImageFiles, "Image Files", 41030, 41004},
        {pcAnimationFiles, "Animation Files", 41031, 41005}, {pcVectorFiles, "Vector Files", 41032, 41006},
        {pcTextFiles, "Text Files", 41033, 41007},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszTitle);
        QString strFilter, strTitle;
        int nState = 0, nSecondary = 0;
        CProp(Record(ptFile, c.nControl)).GetFileDialogSettings(strFilter, strTitle, nState, nSecondary);
        EXPECT_EQ(QString::fromUtf8(c.pszTitle), strTitle);
        EXPECT_EQ(c.nState, nState);
        EXPECT_EQ(c.nSecondary, nSecondary);
        EXPECT_TRUE(strFilter.endsWith(QStringLiteral("||")));
    }
    QString strFilter, strTitle;
    int nState = 0, nSecondary = 0;
    CProp(Record(ptFile, pcImageFiles, CKVValue(), QStringLiteral("Logos|*.svg"),
                 QStringLiteral("Pick a logo")))
        .GetFileDialogSettings(strFilter, strTitle, nState, nSecondary);
    EXPECT_EQ(QStringLiteral("Logos|*.svg||"), strFilter);
    EXPECT_EQ(QStringLiteral("Pick a logo"), strTitle);
}
