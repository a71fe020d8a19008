// The text page: it shows for static, dynamic and input texts, each of its controls changes the
// selected texts as one undo step (the selected characters of a text edited in place, every other
// selected text whole), values the user did not touch stay as each text has them, and the enabling
// follows the text's kind.
#include "panels/object/ui/TextPage.h"

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "MovieBytes.h"
#include "ProfileScope.h"
#include "SwfTagReader.h"
#include "model/MovieSettings.h"
#include "panels/base/ui/tests/PageHostTestSupport.h"
#include "panels/base/ui/tests/PanelTestSupport.h"
#include "panels/object/ui/ObjectPage.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"
#include "text/TextPageValues.h"
#include "text/ui/FontCombo.h"
#include "text/ui/FontTypeChooser.h"
#include "text/ui/TextAdvancedDlg.h"
#include "text/ui/TextFlowChooser.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/DropdownPickers.h"

using namespace bztest_panels;

namespace
{
enum EKind
{
    KIND_STATIC = 1,
    KIND_DYNAMIC = 2,
    KIND_INPUT = 4,
    KINDS_FIELDS = KIND_DYNAMIC | KIND_INPUT,
    KINDS_ALL = 7,
};

struct STextPanel
{
    CProfileScope profile;
    SPanelMovie movie;
    CObjectPage panel;
    STextPanel()
    {
        movie.pDoc->EditSettings().m_nSwfVersion = 8;
        panel.InitPanel();
        panel.setFloating(true);
        panel.resize(360, 600);
        panel.show();
    }
    CTextObj* AddText(const QString& strName, const QString& strText, int nKind)
    {
        auto* p = new CTextObj(strText);
        movie.pScene->AddChildTail(p);
        p->SetNameRaw(strName);
        p->SetFontSizeInRange(0, int(strText.size()), 12);
        if (nKind == KIND_DYNAMIC)
        {
            p->SetDynamic();
        }
        else if (nKind == KIND_INPUT)
        {
            p->SetInput();
        }
        p->m_bFixedWidth = true;
        p->m_nBoxWidth = 2000;
        p->UpdateLayout();
        return p;
    }
    // A static text whose box grows with its words, selected alone.
    CTextObj* SelectAutoWidthText(const QString& strName, const QString& strText)
    {
        CTextObj* p = AddText(strName, strText, KIND_STATIC);
        p->m_bFixedWidth = false;
        p->UpdateLayout();
        movie.Select({p});
        return p;
    }
    CTextPage* Page() const { return dynamic_cast<CTextPage*>(panel.GetCurrentPage()); }
    const STextPageControls& C() const { return Page()->GetControls(); }
};

// A change of the page, as the user makes it, and what it does to a text.
struct SControlCase
{
    const char* pszName;
    int nKinds; // the kinds of text whose page offers the control
    std::function<void(CTextPage&)> fnChange;
    std::function<bool(const CTextObj&)> fnChanged;
};

void Check(QAbstractButton* p, bool b)
{
    p->setChecked(b);
}

std::vector<SControlCase> ControlCases()
{
    return {
        {"kind: input", KIND_STATIC | KIND_DYNAMIC,
         [](CTextPage& p) { p.GetControls().pType->setCurrentIndex(2); },
         [](const CTextObj& t) { return t.m_nTextType == 2; }},
        {"kind: dynamic", KIND_INPUT, [](CTextPage& p) { p.GetControls().pType->setCurrentIndex(1); },
         [](const CTextObj& t) { return t.m_nTextType == 1; }},
        {"font", KINDS_ALL,
         [](CTextPage& p) { p.GetControls().pFont->SelectFontName(u"Liberation Serif"_qs); },
         [](const CTextObj& t) { return t.GetFontFaceInRange(0, 1) == u"Liberation Serif"_qs; }},
        {"size", KINDS_ALL, [](CTextPage& p) { p.GetControls().pSize->setEditText(u"36"_qs); },
         [](const CTextObj& t) { return t.GetFontSizeInRange(0, 1) == 36; }},
        {"colour", KINDS_ALL, [](CTextPage& p) { p.GetControls().pColor->SetColor(CColor(0, 0, 255, 255)); },
         [](const CTextObj& t) { return t.GetColorInRange(0, 1) == CColor(0, 0, 255, 255); }},
        {"bold", KINDS_ALL, [](CTextPage& p) { Check(p.GetControls().pBold, true); },
         [](const CTextObj& t) { return t.GetBoldInRange(0, 1) == 1; }},
        {"italic", KINDS_ALL, [](CTextPage& p) { Check(p.GetControls().pItalic, true); },
         [](const CTextObj& t) { return t.GetItalicInRange(0, 1) == 1; }},
        {"font type", KINDS_ALL,
         [](CTextPage& p) { p.GetControls().pFontType->SetSelection(FontTypePixelSharp); },
         [](const CTextObj& t) { return t.GetFontTypeInRange(0, 1) == FontTypePixelSharp; }},
        {"alignment", KINDS_ALL, [](CTextPage& p) { p.GetControls().pAlignment->SetSelection(2); },
         [](const CTextObj& t) { return t.GetAlignmentInRange(0, 1) == 2; }},
        {"text flow", KIND_STATIC, [](CTextPage& p) { p.GetControls().pFlow->SetSelection(3); },
         [](const CTextObj& t) { return t.m_nDirection == 3; }},
        {"auto kern", KIND_STATIC, [](CTextPage& p) { Check(p.GetControls().pAutoKern, false); },
         [](const CTextObj& t) { return t.GetAutoKernInRange(0, 1) == 0; }},
        {"character spacing", KIND_STATIC, [](CTextPage& p) { p.GetControls().pSpacing->setValue(12.5); },
         [](const CTextObj& t) { return t.GetCharacterSpacingInRange(0, 1) == 12.5; }},
        {"margins", KIND_STATIC, [](CTextPage& p) { Check(p.GetControls().pMargins, false); },
         [](const CTextObj& t) { return !t.m_bFixedWidth; }},
        {"indent", KINDS_ALL, [](CTextPage& p) { p.GetControls().pIndent->setValue(6); },
         [](const CTextObj& t) { return t.GetIndentInRange(0, 1) == 120; }},
        {"width", KINDS_ALL,
         [](CTextPage& p) { p.GetControls().pWidth->setValue(p.GetControls().pWidth->value() + 50); },
         [](const CTextObj& t) { return t.m_nBoxWidth == 3000; }},
        {"auto height", KINDS_FIELDS, [](CTextPage& p) { Check(p.GetControls().pAutoHeight, false); },
         [](const CTextObj& t) { return !t.m_bAutoSizeHeight; }},
        {"leading", KINDS_ALL, [](CTextPage& p) { p.GetControls().pLeading->setValue(40); },
         [](const CTextObj& t) { return t.GetLineSpacingInRange(0, 1) == 40; }},
        {"HTML", KINDS_ALL, [](CTextPage& p) { Check(p.GetControls().pHtml, true); },
         [](const CTextObj& t) { return t.m_bRenderAsHtml; }},
        {"word wrap", KINDS_FIELDS, [](CTextPage& p) { Check(p.GetControls().pWordWrap, false); },
         [](const CTextObj& t) { return !t.m_bWordWrap; }},
        {"selectable", KINDS_FIELDS, [](CTextPage& p) { Check(p.GetControls().pSelectable, true); },
         [](const CTextObj& t) { return t.m_bSelectable; }},
        {"border", KINDS_FIELDS, [](CTextPage& p) { Check(p.GetControls().pBorder, true); },
         [](const CTextObj& t) { return t.m_bBorder; }},
        {"password", KINDS_FIELDS, [](CTextPage& p) { Check(p.GetControls().pPassword, true); },
         [](const CTextObj& t) { return t.m_bPassword; }},
        {"multiline", KIND_INPUT, [](CTextPage& p) { Check(p.GetControls().pMultiline, false); },
         [](const CTextObj& t) { return !t.m_bMultiline; }},
        {"variable", KINDS_FIELDS, [](CTextPage& p) { p.GetControls().pVariable->setText(u"score"_qs); },
         [](const CTextObj& t) { return t.m_strVariableName == u"score"_qs; }},
        {"max chars", KIND_INPUT, [](CTextPage& p) { p.GetControls().pMaxChars->setText(u"9"_qs); },
         [](const CTextObj& t) { return t.m_nMaxChars == 9; }},
        {"device fonts", KINDS_ALL, [](CTextPage& p) { p.ToggleDeviceFonts(); },
         [](const CTextObj& t) { return t.m_bUseDeviceFont; }},
        {"advanced anti-aliasing", KINDS_ALL, [](CTextPage& p) { p.ToggleAdvancedAntiAliasing(); },
         [](const CTextObj& t) { return t.m_bAdvancedAntiAliasing; }},
        {"the text from the pop-up", KINDS_ALL, [](CTextPage& p) { p.SetTextFromPopup(u"Bye\rnow"_qs); },
         [](const CTextObj& t) { return t.GetText() == u"Bye\rnow"_qs; }},
        {"bounding box hit area", KINDS_ALL,
         [](CTextPage& p) { p.OnPanelMenuCommand(ID_TEXT_BOUNDS_HIT_AREA); },
         [](const CTextObj& t) { return !t.m_bBoundsHitArea; }},
    };
}

// Whether the change needs an apply of its own (the controls that apply as they are used do it).
bool AppliesItself(const SControlCase& c)
{
    const std::string s = c.pszName;
    return s == "device fonts" || s == "advanced anti-aliasing" || s == "the text from the pop-up" ||
           s == "bounding box hit area";
}
} // namespace

TEST(CTextPage, ShowsForEveryKindOfText)
{
    STextPanel f;
    const struct
    {
        int nKind;
        int nIndex;
    } aKinds[] = {{KIND_STATIC, 0}, {KIND_DYNAMIC, 1}, {KIND_INPUT, 2}};
    for (const auto& k : aKinds)
    {
        SCOPED_TRACE(k.nIndex);
        CTextObj* p = f.AddText(QStringLiteral("t%1").arg(k.nIndex), QStringLiteral("Hello"), k.nKind);
        f.movie.Select({p});
        ASSERT_NE(f.Page(), nullptr);
        EXPECT_EQ(f.Page()->GetPageText(), p);
        EXPECT_EQ(f.C().pType->currentIndex(), k.nIndex);
        EXPECT_EQ(f.C().pSize->currentText(), QStringLiteral("12"));
        EXPECT_EQ(f.C().pMultiline->isEnabled(), k.nKind == KIND_INPUT);
        EXPECT_EQ(f.C().pMargins->isEnabled(), k.nKind == KIND_STATIC);
        EXPECT_EQ(f.C().pMaxChars->isEnabled(), k.nKind == KIND_INPUT);
        EXPECT_EQ(f.C().pFlow->isEnabled(), k.nKind == KIND_STATIC);
    }
}

TEST(CTextPage, EveryControlChangesOneOrSeveralTextsAsOneUndoStep)
{
    // One movie for all the cases: each case has two new texts of its own.
    STextPanel f;
    int nCase = 0;
    for (const SControlCase& c : ControlCases())
    {
        for (int nKind : {KIND_STATIC, KIND_DYNAMIC, KIND_INPUT})
        {
            if (!(c.nKinds & nKind))
            {
                continue;
            }
            for (bool bSeveral : {false, true})
            {
                SCOPED_TRACE(std::string(c.pszName) +
                             (nKind == KIND_STATIC    ? ", static"
                              : nKind == KIND_DYNAMIC ? ", dynamic"
                                                      : ", input") +
                             (bSeveral ? ", two texts" : ", one text"));
                ++nCase;
                CTextObj* pFirst = f.AddText(QStringLiteral("first%1").arg(nCase), u"Hello"_qs, nKind);
                CTextObj* pSecond = f.AddText(QStringLiteral("second%1").arg(nCase), u"World"_qs, nKind);
                // The second text keeps its own colour unless the case changes colours.
                pSecond->SetColorInRange(0, 5, CColor(200, 0, 0, 255));
                if (bSeveral)
                {
                    f.movie.Select({pFirst, pSecond});
                }
                else
                {
                    f.movie.Select({pFirst});
                }
                ASSERT_NE(f.Page(), nullptr);
                const int nSteps = f.movie.UndoCount();
                c.fnChange(*f.Page());
                if (!AppliesItself(c))
                {
                    f.Page()->ApplyAndRefresh();
                }
                EXPECT_TRUE(c.fnChanged(*pFirst));
                EXPECT_EQ(c.fnChanged(*pSecond), bSeveral);
                EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
                const QString strOwner =
                    bSeveral ? f.movie.pScene->GetInstanceName() : pFirst->GetInstanceName();
                EXPECT_EQ(f.movie.UndoText(), QStringLiteral("Changes to ") + strOwner);
                if (std::string(c.pszName) != "colour")
                {
                    EXPECT_EQ(pSecond->GetColorInRange(0, 5), CColor(200, 0, 0, 255));
                }
                // Applying again without a change records nothing.
                f.Page()->ApplyAndRefresh();
                EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
            }
        }
    }
}

// The words of a text change on the stage while the page stays loaded (typing reloads no panel). A
// size chosen afterwards changes the size only: the words and the width stay as typed.
TEST(CTextPage, AChangeAfterTypingKeepsTheTypedWords)
{
    STextPanel f;
    CTextObj* pText = f.SelectAutoWidthText(u"title"_qs, u"T"_qs);
    ASSERT_NE(f.Page(), nullptr);
    pText->SetText(u"Title text"_qs);
    pText->UpdateLayout();
    const double dWidth = STextPageValues::Read(*pText).dWidth;
    f.Page()->GetControls().pSize->setEditText(u"36"_qs);
    f.Page()->ApplyAndRefresh();
    EXPECT_EQ(pText->GetText(), u"Title text"_qs);
    EXPECT_EQ(pText->GetFontSizeInRange(0, 1), 36);
    EXPECT_GT(STextPageValues::Read(*pText).dWidth, dWidth);
}

TEST(CTextPage, AChangeReachesOnlyTheSelectedCharactersOfATextEditedInPlace)
{
    const struct
    {
        const char* pszName;
        std::function<void(CTextPage&)> fnChange;
        std::function<int(const CTextObj&, int)> fnValueAt; // of character i
        std::vector<int> aExpected;
    } aCases[] = {
        {"size",
         [](CTextPage& p) { p.GetControls().pSize->setEditText(u"30"_qs); },
         [](const CTextObj& t, int i) { return t.GetFontSizeInRange(i, i + 1); },
         {12, 30, 30, 12, 12}},
        {"bold",
         [](CTextPage& p) { Check(p.GetControls().pBold, true); },
         [](const CTextObj& t, int i) { return t.GetBoldInRange(i, i + 1); },
         {0, 1, 1, 0, 0}},
        {"colour",
         [](CTextPage& p) { p.GetControls().pColor->SetColor(CColor(0, 255, 0, 255)); },
         [](const CTextObj& t, int i) { return int(t.GetColorInRange(i, i + 1).m_nGreen); },
         {0, 255, 255, 0, 0}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        STextPanel f;
        CTextObj* p = f.AddText(u"edited"_qs, u"Hello"_qs, KIND_STATIC);
        f.movie.Select({p});
        // The caret's selection covers "el".
        p->m_nAnchorChar = 1;
        p->m_nCaretChar = 3;
        f.Page()->LoadFromObject();
        const int nSteps = f.movie.UndoCount();
        c.fnChange(*f.Page());
        f.Page()->ApplyAndRefresh();
        std::vector<int> aValues;
        for (int i = 0; i < 5; ++i)
        {
            aValues.push_back(c.fnValueAt(*p, i));
        }
        EXPECT_EQ(aValues, c.aExpected);
        EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    }
}

TEST(CTextPage, AMixedSelectionShowsDashesAndKeepsItsSizes)
{
    STextPanel f;
    CTextObj* p = f.AddText(u"mixed"_qs, u"Hello"_qs, KIND_STATIC);
    p->SetFontSizeInRange(0, 2, 40);
    f.movie.Select({p});
    EXPECT_EQ(f.C().pSize->currentText(), QStringLiteral("---"));
    // Typing letters is refused at once: the box keeps its text.
    f.C().pSize->setEditText(u"1x"_qs);
    EXPECT_EQ(f.C().pSize->currentText(), QStringLiteral("---"));
    Check(f.C().pItalic, true);
    f.Page()->ApplyAndRefresh();
    EXPECT_EQ(p->GetFontSizeInRange(0, 1), 40);
    EXPECT_EQ(p->GetFontSizeInRange(3, 4), 12);
    EXPECT_EQ(p->GetItalicInRange(0, 5), 1);
}

TEST(CTextPage, StaticTextBecomingInputGetsMarginsAndAFieldsIndentStopsAtZero)
{
    STextPanel f;
    CTextObj* p = f.SelectAutoWidthText(u"t"_qs, u"A static line"_qs);
    EXPECT_EQ(f.C().pIndent->minimum() + 1, -f.C().pIndent->maximum());
    f.C().pIndent->setValue(0);
    f.C().pIndent->stepBy(-3);
    EXPECT_LT(f.C().pIndent->value(), 0); // a static text's first line may hang
    f.C().pIndent->setValue(0);
    f.C().pType->setCurrentIndex(2);
    f.Page()->ApplyAndRefresh();
    EXPECT_TRUE(p->IsInputText());
    EXPECT_TRUE(p->m_bFixedWidth);
    EXPECT_GT(p->m_nBoxWidth, 0);
    f.C().pIndent->setValue(0);
    f.C().pIndent->stepBy(-3);
    EXPECT_EQ(f.C().pIndent->value(), 0);
}

TEST(CTextPage, AdvancedAntiAliasingNeedsSwf8)
{
    STextPanel f;
    CTextObj* p = f.AddText(u"t"_qs, u"Hi"_qs, KIND_STATIC);
    p->m_bAdvancedAntiAliasing = true;
    f.movie.pDoc->EditSettings().m_nSwfVersion = 7;
    f.movie.Select({p});
    EXPECT_FALSE(f.C().pFlashType->isEnabled());
    EXPECT_FALSE(f.C().pFlashType->isChecked());
    f.movie.pDoc->EditSettings().m_nSwfVersion = 8;
    f.Page()->LoadFromObject();
    EXPECT_TRUE(f.C().pFlashType->isEnabled());
    EXPECT_TRUE(f.C().pFlashType->isChecked());
}

TEST(CTextPage, CharacterOptionsAndFlashTypeSettingsComeFromTheirDialogs)
{
    STextPanel f;
    CTextObj* p = f.AddText(u"t"_qs, u"Hi"_qs, KIND_DYNAMIC);
    f.movie.Select({p});
    ASSERT_TRUE(f.C().pCharacterOptions->isEnabled());
    QTimer::singleShot(0,
                       []
                       {
                           auto* pDlg = qobject_cast<CTextAdvancedDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           pDlg->GetOnlyChoice()->setChecked(true);
                           for (int n : {1, 2, 8})
                           {
                               pDlg->GetGroupBox(n)->setChecked(false);
                           }
                           pDlg->accept();
                       });
    f.Page()->EditCharacterOptions();
    EXPECT_EQ(p->m_nEmbedGroups, CTextAdvancedDlg::GROUP_DIGITS);
    QTimer::singleShot(0,
                       []
                       {
                           auto* pDlg = qobject_cast<CFlashTypeDlg*>(QApplication::activeModalWidget());
                           ASSERT_NE(pDlg, nullptr);
                           pDlg->GetThicknessEdit()->setValue(-50);
                           pDlg->GetSharpnessEdit()->setValue(120);
                           pDlg->accept();
                       });
    f.Page()->EditFlashTypeSettings();
    EXPECT_TRUE(p->m_bAdvancedAntiAliasing);
    EXPECT_EQ(p->m_nAntiAliasThickness, -50);
    EXPECT_EQ(p->m_nAntiAliasSharpness, 120);
}

TEST(CTextPage, ThePopupEditorHandsItsTextToThePage)
{
    STextPanel f;
    CTextObj* p = f.AddText(u"t"_qs, u"One"_qs, KIND_STATIC);
    f.movie.Select({p});
    QTest::mouseClick(f.C().pEdit, Qt::LeftButton);
    ASSERT_NE(f.Page()->GetPopup(), nullptr);
    EXPECT_FALSE(f.C().pEdit->isEnabled());
    EXPECT_EQ(Profile::GetInt(u"TxPnl"_qs, u"popup"_qs, 0), 1);
    f.Page()->GetPopup()->GetEdit()->setPlainText(u"One\nTwo"_qs);
    f.Page()->GetPopup()->Apply();
    EXPECT_EQ(p->GetText(), u"One\rTwo"_qs);
    f.Page()->GetPopup()->Close();
    EXPECT_TRUE(f.C().pEdit->isEnabled());
    EXPECT_EQ(Profile::GetInt(u"TxPnl"_qs, u"popup"_qs, 1), 0);
}

TEST(CTextPage, TheFontTypeChooserOffersPixelTypesOnlyToSmallSizes)
{
    STextPanel f;
    CTextObj* p = f.AddText(u"t"_qs, u"Hi"_qs, KIND_STATIC);
    f.movie.Select({p});
    EXPECT_TRUE(f.C().pFontType->ArePixelFontsAllowed());
    p->SetFontSizeInRange(0, 2, 2000);
    f.Page()->LoadFromObject();
    EXPECT_FALSE(f.C().pFontType->ArePixelFontsAllowed());
}

// Enter in the font field applies the page while the field still has the focus: the face typed there
// is the one applied, and a name the system has no font for gives way to the face shown before.
TEST(CTextPage, AFaceTypedIntoTheFontFieldIsAppliedByEnter)
{
    const struct
    {
        const char* pszTyped;
        const char* pszExpected;
    } aCases[] = {
        {"Liberation Serif", "Liberation Serif"},
        {"No Such Face", "Arial"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszTyped);
        STextPanel f;
        CTextObj* p = f.AddText(u"t"_qs, u"Hi"_qs, KIND_STATIC);
        f.movie.Select({p});
        ASSERT_EQ(p->GetFontFaceInRange(0, 2), u"Arial"_qs);
        QLineEdit* pEdit = f.C().pFont->lineEdit();
        ASSERT_NE(pEdit, nullptr);
        pEdit->setFocus();
        pEdit->selectAll();
        QTest::keyClicks(pEdit, QString::fromUtf8(c.pszTyped));
        QTest::keyClick(pEdit, Qt::Key_Return);
        EXPECT_EQ(p->GetFontFaceInRange(0, 2), QString::fromUtf8(c.pszExpected));
        EXPECT_EQ(f.C().pFont->currentText(), QString::fromUtf8(c.pszExpected));
    }
}
TEST(CTextPage, NamesItsControlsForLocking)
{
    STextPanel f;
    f.movie.Select({f.AddText(u"t"_qs, u"Hi"_qs, KIND_INPUT)});
    const struct
    {
        const char* pszKey;
        size_t nCount;
    } aKeys[] = {{"FontDetails", 6}, {"Formatting", 15}, {"InputText", 4}, {"bold", 1}, {"BoxHeight", 2}};
    for (const auto& k : aKeys)
    {
        SCOPED_TRACE(k.pszKey);
        std::vector<QWidget*> a;
        f.Page()->GetControls().CollectByKey(a, QString::fromLatin1(k.pszKey));
        EXPECT_EQ(a.size(), k.nCount);
    }
}

TEST(CTextPage, TheTextToolsSettingsShowWithNothingSelected)
{
    STextPanel f;
    CTextObj* pSettings = f.movie.pDoc->GetTextToolSettings();
    ASSERT_NE(pSettings, nullptr);
    CTextPage page;
    CPageHostPanel host;
    auto* pPage = dynamic_cast<CTextPage*>(host.ShowPage(&page));
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pPage->GetPageText(), pSettings);
}

namespace
{
// The fields of a DefineEditText body the page's settings decide.
struct SEditTextTag
{
    bool bWordWrap = false, bMultiline = false, bPassword = false, bReadOnly = false, bHasMaxLength = false;
    bool bNoSelect = false, bBorder = false, bHtml = false, bUseOutlines = false;
    int nMaxLength = 0;
    QString strVariable;
    QString strText;
};

SEditTextTag ReadEditText(const QByteArray& body)
{
    SEditTextTag t;
    // CharacterID, then the bounds RECT (a 5-bit size and four values), byte-aligned.
    const int nRectBits = uint8_t(body[2]) >> 3;
    int i = 2 + (5 + 4 * nRectBits + 7) / 8;
    const uint8_t a = uint8_t(body[i]), b = uint8_t(body[i + 1]);
    i += 2;
    const bool bHasText = a & 0x80, bHasColor = a & 0x04, bHasFont = a & 0x01, bHasLayout = b & 0x20;
    t.bWordWrap = a & 0x40;
    t.bMultiline = a & 0x20;
    t.bPassword = a & 0x10;
    t.bReadOnly = a & 0x08;
    t.bHasMaxLength = a & 0x02;
    t.bNoSelect = b & 0x10;
    t.bBorder = b & 0x08;
    t.bHtml = b & 0x02;
    t.bUseOutlines = b & 0x01;
    i += bHasFont ? 4 : 0;
    i += bHasColor ? 4 : 0;
    if (t.bHasMaxLength)
    {
        t.nMaxLength = uint8_t(body[i]) | uint8_t(body[i + 1]) << 8;
        i += 2;
    }
    i += bHasLayout ? 9 : 0;
    const int nVariableEnd = body.indexOf('\0', i);
    t.strVariable = QString::fromUtf8(body.mid(i, nVariableEnd - i));
    if (bHasText)
    {
        const int nTextEnd = body.indexOf('\0', nVariableEnd + 1);
        t.strText = QString::fromUtf8(body.mid(nVariableEnd + 1, nTextEnd - nVariableEnd - 1));
    }
    return t;
}

// The DefineEditText tags of the exported movie, in order.
std::vector<SEditTextTag> ExportedFields(CDocObj* pDoc)
{
    constexpr uint16_t kDefineEditText = 37;
    std::vector<SEditTextTag> a;
    const swfread::SMovie movie = swfread::ReadMovie(bztest::ExportedMovieBytes(pDoc));
    for (const swfread::STag* p : swfread::TagsWithCode(movie.aTags, kDefineEditText))
    {
        a.push_back(ReadEditText(p->body));
    }
    return a;
}
} // namespace

TEST(CTextPage, TheFieldSettingsReachTheExportedDefineEditText)
{
    const struct
    {
        const char* pszName;
        int nKind;
        std::function<void(CTextPage&)> fnChange;
        std::function<void(const SEditTextTag&)> fnCheck;
    } aCases[] = {
        {"an input field with a border, a limit and a variable", KIND_INPUT,
         [](CTextPage& p)
         {
             Check(p.GetControls().pBorder, true);
             Check(p.GetControls().pMultiline, true);
             p.GetControls().pMaxChars->setText(u"12"_qs);
             p.GetControls().pVariable->setText(u"answer"_qs);
         },
         [](const SEditTextTag& t)
         {
             EXPECT_TRUE(t.bBorder);
             EXPECT_TRUE(t.bMultiline);
             EXPECT_TRUE(t.bHasMaxLength);
             EXPECT_EQ(t.nMaxLength, 12);
             EXPECT_EQ(t.strVariable, u"answer"_qs);
             EXPECT_FALSE(t.bReadOnly);
             EXPECT_TRUE(t.bUseOutlines);
         }},
        {"an input field on one line, without a border", KIND_INPUT,
         [](CTextPage& p)
         {
             Check(p.GetControls().pMultiline, false);
             Check(p.GetControls().pPassword, true);
         },
         [](const SEditTextTag& t)
         {
             EXPECT_FALSE(t.bMultiline);
             EXPECT_TRUE(t.bPassword);
             EXPECT_FALSE(t.bBorder);
             EXPECT_FALSE(t.bHasMaxLength);
         }},
        {"a dynamic HTML field, selectable", KIND_DYNAMIC,
         [](CTextPage& p)
         {
             Check(p.GetControls().pHtml, true);
             Check(p.GetControls().pSelectable, true);
             p.GetControls().pVariable->setText(u"news"_qs);
         },
         [](const SEditTextTag& t)
         {
             EXPECT_TRUE(t.bHtml);
             EXPECT_FALSE(t.bNoSelect);
             EXPECT_TRUE(t.bReadOnly);
             EXPECT_FALSE(t.bUseOutlines); // HTML text is device text
             EXPECT_EQ(t.strVariable, u"news"_qs);
         }},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        STextPanel f;
        CTextObj* p = f.AddText(u"field"_qs, u"Hello"_qs, c.nKind);
        f.movie.Select({p});
        c.fnChange(*f.Page());
        f.Page()->ApplyAndRefresh();
        const std::vector<SEditTextTag> aFields = ExportedFields(f.movie.pDoc);
        ASSERT_EQ(aFields.size(), 1u);
        EXPECT_EQ(aFields[0].strText, u"Hello"_qs);
        c.fnCheck(aFields[0]);
    }
}

TEST(CTextPage, TheObjectMenuCarriesTheHitAreaAndParentNameCommands)
{
    STextPanel f;
    CTextObj* p = f.AddText(u"t"_qs, u"Hi"_qs, KIND_STATIC);
    f.movie.Select({p});
    QMenu menu;
    f.panel.BuildPanelMenu(&menu);
    QAction* pHit = nullptr;
    QAction* pParent = nullptr;
    for (QAction* a : menu.actions())
    {
        pHit = a->data().toInt() == ID_TEXT_BOUNDS_HIT_AREA ? a : pHit;
        pParent = a->data().toInt() == ID_TEXT_USE_PARENT_NAME ? a : pParent;
    }
    ASSERT_NE(pHit, nullptr);
    ASSERT_NE(pParent, nullptr);
    EXPECT_TRUE(pHit->isChecked());
    EXPECT_TRUE(pParent->isEnabled());
    const int nSteps = f.movie.UndoCount();
    EXPECT_TRUE(f.panel.OnPanelMenuCommand(ID_TEXT_USE_PARENT_NAME));
    EXPECT_TRUE(p->m_bUseParentName);
    EXPECT_EQ(f.movie.UndoCount(), nSteps + 1);
    // A field shows its variable, never its parent's name.
    p->SetDynamic();
    f.Page()->LoadFromObject();
    QMenu fieldMenu;
    f.panel.BuildPanelMenu(&fieldMenu);
    for (QAction* a : fieldMenu.actions())
    {
        if (a->data().toInt() == ID_TEXT_USE_PARENT_NAME)
        {
            EXPECT_FALSE(a->isEnabled());
        }
    }
}
