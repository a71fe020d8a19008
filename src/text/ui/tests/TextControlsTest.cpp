// The text page's controls: the font type and text flow choosers, the Flash Type settings, the
// character options, the text entry pop-up and the font combo with its recent faces and preview.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "ProfileScope.h"
#include "TestSupport.h"
#include "text/TextStyles.h"
#include "text/ui/FontCombo.h"
#include "text/ui/FontTypeChooser.h"
#include "text/ui/TextAdvancedDlg.h"
#include "text/ui/TextEntryPopupDialog.h"
#include "text/ui/TextFlowChooser.h"
#include "ui/framework/controls/TipWnd.h"

namespace
{
std::vector<int> ChoiceIds(const std::vector<SIconChoice>& a)
{
    std::vector<int> aIds;
    for (const SIconChoice& c : a)
    {
        aIds.push_back(c.nId);
    }
    return aIds;
}

// Records what the pop-up hands back.
class CPopupHost : public ITextPopupHost
{
public:
    void SetTextFromPopup(const QString& str) override { m_aTexts.push_back(str); }
    void OnTextPopupClosed() override { ++m_nClosed; }
    std::vector<QString> m_aTexts;
    int m_nClosed = 0;
};

void TypeInto(QPlainTextEdit* pEdit, const QString& str)
{
    pEdit->moveCursor(QTextCursor::End);
    pEdit->insertPlainText(str);
}

CFontTable SmallTable()
{
    std::vector<SFontFamily> a;
    for (const char* psz : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans",
                            "DejaVu Serif", "DejaVu Sans Mono", "Nimbus Roman", "URW Gothic"})
    {
        a.push_back({QString::fromLatin1(psz),
                     psz[0] == 'L' || psz[0] == 'D' ? FONT_KIND_TRUETYPE : FONT_KIND_OTHER});
    }
    return BuildFontTable(a);
}
} // namespace

// ---- Font type and text flow ----

TEST(CFontTypeDlg, OffersThePixelAndFlashTypesOnlyWhereTheyFit)
{
    struct SCase
    {
        const char* pszName;
        bool bPixel, bFlash;
        std::vector<int> aIds;
    };
    const SCase aCases[] = {
        {"neither: two entries", false, false, {1713, 1709}},
        {"pixel fonts", true, false, {1713, 1709, 1711, 1712}},
        {"Flash Type", false, true, {1713, 1709, 1744, 1745}},
        {"all six", true, true, {1713, 1709, 1711, 1712, 1744, 1745}},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(ChoiceIds(CFontTypeDlg::OfferedTypes(c.bPixel, c.bFlash)), c.aIds);
        CFontTypeDlg dlg(c.bPixel, c.bFlash, FontTypeVectorPixelAligned, nullptr);
        EXPECT_EQ(dlg.GetChoiceCount(), int(c.aIds.size()));
        EXPECT_EQ(dlg.height(), int(c.aIds.size()) * CIconChoiceDlg::kChoiceSize);
        ASSERT_NE(dlg.GetChoice(FontTypeVectorPixelAligned), nullptr);
        EXPECT_EQ(dlg.GetChoice(FontTypeVectorPixelAligned)->GetCheck(), 1);
    }
}

TEST(CFontTypeButton, ShowsTheTypesIconAndTakesAChoice)
{
    CFontTypeButton button;
    const struct
    {
        int nType, nIcon;
    } aCases[] = {{0, 582}, {1, 578}, {2, 580}, {3, 581}, {4, 753}, {5, 754}, {9, 582}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nType);
        button.SetSelection(c.nType);
        EXPECT_EQ(button.GetSelection(), c.nType);
        EXPECT_EQ(button.GetIconId(), c.nIcon);
    }
    // A click on a choice ends the chooser with its type.
    CFontTypeDlg dlg(true, false, FontTypeVector, &button);
    dlg.show();
    dlg.GetChoice(FontTypePixelSmooth)->Command(IDC_FONT_TYPE_PIXEL_SMOOTH, 0);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetValue(), FontTypePixelSmooth);
}

TEST(CTextFlowButton, ShowsEachFlowAndKeepsTheIconForAnUnknownValue)
{
    CTextFlowButton button;
    const int aIcons[] = {672, 675, 673, 674};
    for (int n = 0; n < 4; ++n)
    {
        button.SetSelection(n);
        EXPECT_EQ(button.GetIconId(), aIcons[n]);
    }
    button.SetSelection(7);
    EXPECT_EQ(button.GetIconId(), 674);
    CTextFlowDlg dlg(2, nullptr);
    EXPECT_EQ(ChoiceIds(CTextFlowDlg::AllFlows()), (std::vector<int>{2652, 2655, 2653, 2654}));
    EXPECT_EQ(dlg.GetChoice(2)->GetCheck(), 1);
    EXPECT_EQ(dlg.GetChoice(1)->toolTip(),
              QStringLiteral("Text flows top to bottom across line and lines flow right to left"));
}

TEST(CFlashTypeDlg, RefusesValuesOutsideTheRangesAndStaysOpen)
{
    bztest::CRecordingMessageService messages;
    CFlashTypeDlg dlg;
    dlg.SetThickness(10);
    dlg.SetSharpness(-30);
    dlg.show();
    EXPECT_EQ(dlg.GetThicknessEdit()->value(), 10);
    dlg.GetThicknessEdit()->setValue(250);
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_EQ(messages.m_aMessages[0], QStringLiteral("Please enter an integer between -200 and 200."));
    EXPECT_EQ(dlg.GetThickness(), 10);
    // The spin's arrows stop at the limit.
    dlg.GetThicknessEdit()->setValue(199);
    dlg.GetThicknessEdit()->stepBy(5);
    EXPECT_EQ(dlg.GetThicknessEdit()->value(), 200);
    dlg.GetSharpnessEdit()->setValue(-400);
    dlg.accept();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.GetThickness(), 200);
    EXPECT_EQ(dlg.GetSharpness(), -400);
}

// ---- Character options ----

TEST(CTextAdvancedDlg, GroupsEnableOnlyForChosenCharactersAndMapToTheTextsBits)
{
    CTextAdvancedDlg dlg;
    dlg.SetGroups(CTextAdvancedDlg::GROUPS_ALL, QString());
    dlg.show();
    EXPECT_TRUE(dlg.GetAllChoice()->isChecked());
    for (int nGroup : {1, 2, 4, 8, 16})
    {
        EXPECT_FALSE(dlg.GetGroupBox(nGroup)->isEnabled());
    }
    EXPECT_FALSE(dlg.GetCharactersEdit()->isEnabled());
    // "All characters" holds every group: they show checked once they can be chosen.
    dlg.GetOnlyChoice()->setChecked(true);
    EXPECT_TRUE(dlg.GetGroupBox(CTextAdvancedDlg::GROUP_DIGITS)->isEnabled());
    EXPECT_TRUE(dlg.GetGroupBox(CTextAdvancedDlg::GROUP_DIGITS)->isChecked());
    EXPECT_FALSE(dlg.GetCharactersEdit()->isEnabled());
    for (int nGroup :
         {CTextAdvancedDlg::GROUP_UPPER, CTextAdvancedDlg::GROUP_LOWER, CTextAdvancedDlg::GROUP_PUNCTUATION})
    {
        dlg.GetGroupBox(nGroup)->setChecked(false);
    }
    dlg.GetGroupBox(CTextAdvancedDlg::GROUP_THESE)->setChecked(true);
    EXPECT_TRUE(dlg.GetCharactersEdit()->isEnabled());
    dlg.GetCharactersEdit()->setText(QStringLiteral("$%"));
    dlg.accept();
    EXPECT_EQ(dlg.GetGroups(), CTextAdvancedDlg::GROUP_DIGITS | CTextAdvancedDlg::GROUP_THESE);
    EXPECT_EQ(dlg.GetCharacters(), QStringLiteral("$%"));
    // Loaded from a text's groups.
    CTextAdvancedDlg other;
    other.SetGroups(CTextAdvancedDlg::GROUP_UPPER | CTextAdvancedDlg::GROUP_LOWER, QStringLiteral("x"));
    other.show();
    EXPECT_TRUE(other.GetOnlyChoice()->isChecked());
    EXPECT_TRUE(other.GetGroupBox(CTextAdvancedDlg::GROUP_UPPER)->isChecked());
    EXPECT_FALSE(other.GetGroupBox(CTextAdvancedDlg::GROUP_PUNCTUATION)->isChecked());
    EXPECT_EQ(other.GetGroups(), 3);
}

// ---- Text entry pop-up ----

TEST(TextEntryPopupDialog, LineEndsBecomeSingleReturns)
{
    const struct
    {
        const char* pszName;
        QString strIn, strEdit, strOut;
    } aCases[] = {
        {"returns", QStringLiteral("a\rb"), QStringLiteral("a\r\nb"), QStringLiteral("a\rb")},
        {"line feeds", QStringLiteral("a\nb"), QStringLiteral("a\r\nb"), QStringLiteral("a\rb")},
        {"both", QStringLiteral("a\r\nb\rc"), QStringLiteral("a\r\nb\r\nc"), QStringLiteral("a\rb\rc")},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(TextEntryPopupDialog::ToEditLineEnds(c.strIn), c.strEdit);
        EXPECT_EQ(TextEntryPopupDialog::FromEditLineEnds(c.strEdit), c.strOut);
    }
    CProfileScope profile;
    CPopupHost host;
    auto* pDlg = new TextEntryPopupDialog(false);
    pDlg->SetPage(&host, QString(), true);
    pDlg->show();
    TypeInto(pDlg->GetEdit(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(pDlg->GetText(), QStringLiteral("one\rtwo"));
    pDlg->Apply();
    ASSERT_EQ(host.m_aTexts.size(), 1u);
    EXPECT_EQ(host.m_aTexts[0], QStringLiteral("one\rtwo"));
    pDlg->Close();
    EXPECT_EQ(host.m_nClosed, 1);
}

TEST(TextEntryPopupDialog, ApplyAsYouTypeAppliesAfterAPauseAndTheTitleBarCloseDoesNot)
{
    CProfileScope profile;
    CPopupHost host;
    QPointer<TextEntryPopupDialog> pDlg = new TextEntryPopupDialog(false);
    pDlg->SetPage(&host, QStringLiteral("Hi"), true);
    pDlg->show();
    EXPECT_EQ(pDlg->GetCloseButton()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(pDlg->GetApplyButton()->isEnabled());
    pDlg->GetAsYouTypeBox()->setChecked(true);
    // Switching the option on applies at once, and is kept for the next pop-up.
    EXPECT_EQ(host.m_aTexts.size(), 1u);
    EXPECT_FALSE(pDlg->GetApplyButton()->isEnabled());
    EXPECT_EQ(pDlg->GetCloseButton()->text(), QStringLiteral("Close"));
    EXPECT_EQ(Profile::GetInt(QStringLiteral("TextPopup"), QStringLiteral("UpD"), 0), 1);
    TypeInto(pDlg->GetEdit(), QStringLiteral(" there"));
    EXPECT_TRUE(pDlg->IsTypingTimerActive());
    EXPECT_EQ(host.m_aTexts.size(), 1u);
    pDlg->OnTypingPause(); // the pause ends
    ASSERT_EQ(host.m_aTexts.size(), 2u);
    EXPECT_EQ(host.m_aTexts[1], QStringLiteral("Hi there"));
    // The last edit before the title bar's close button is not applied.
    TypeInto(pDlg->GetEdit(), QStringLiteral("!"));
    QCloseEvent close;
    QApplication::sendEvent(pDlg, &close);
    EXPECT_EQ(host.m_aTexts.size(), 2u);
    EXPECT_EQ(host.m_nClosed, 1);
    EXPECT_FALSE(pDlg->isVisible());
    // The next pop-up starts with the option on.
    TextEntryPopupDialog next(false);
    EXPECT_TRUE(next.IsApplyAsYouType());
}

TEST(TextEntryPopupDialog, TheModalFormHasOkAndCancelAndNoOption)
{
    CProfileScope profile;
    TextEntryPopupDialog dlg(true);
    dlg.SetPage(nullptr, QStringLiteral("param"), true);
    dlg.show();
    EXPECT_EQ(dlg.GetApplyButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dlg.GetCloseButton()->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(dlg.GetAsYouTypeBox()->isVisible());
    TypeInto(dlg.GetEdit(), QStringLiteral("s"));
    EXPECT_TRUE(dlg.IsChanged());
    dlg.Apply();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetText(), QStringLiteral("params"));
}

// ---- Font combo ----

TEST(CFontCombo, ListsTheFacesAlphabeticallyAndSelectsTheDefault)
{
    CFontCombo combo;
    combo.InitFontList(SmallTable());
    // Arial and its alias come in with Liberation Sans; the list is sorted ignoring case.
    EXPECT_GE(combo.findText(QStringLiteral("Arial")), 0);
    EXPECT_GE(combo.findText(QStringLiteral("_sans")), 0);
    EXPECT_EQ(combo.findText(QStringLiteral("_\u7B49\u5E45")), -1);
    for (int i = 1; i < combo.count(); ++i)
    {
        EXPECT_LT(combo.itemText(i - 1).compare(combo.itemText(i), Qt::CaseInsensitive), 0);
    }
    EXPECT_EQ(combo.GetCurrentFace(), QStringLiteral("Arial"));
    EXPECT_EQ(combo.GetKind(QStringLiteral("URW Gothic")), FONT_KIND_OTHER);
    EXPECT_EQ(combo.GetKind(QStringLiteral("_serif")), FONT_KIND_ALIAS);
    // A face the list does not have selects the default face; an empty name nothing.
    combo.SelectFontName(QStringLiteral("No Such Face"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Arial"));
    combo.SelectFontName(QString());
    EXPECT_EQ(combo.currentText(), QStringLiteral("---"));
    EXPECT_TRUE(combo.GetCurrentFace().isEmpty());
}

TEST(CFontCombo, RecentFacesGoOnTopAndASeventhPushesTheOldestOut)
{
    CFontCombo combo;
    combo.InitFontList(SmallTable());
    const int nFaces = combo.count();
    const QStringList aPicks = {QStringLiteral("DejaVu Sans"),     QStringLiteral("Liberation Mono"),
                                QStringLiteral("URW Gothic"),      QStringLiteral("Nimbus Roman"),
                                QStringLiteral("DejaVu Serif"),    QStringLiteral("Liberation Serif"),
                                QStringLiteral("DejaVu Sans Mono")};
    for (const QString& str : aPicks)
    {
        combo.PickEntry(combo.findText(str));
    }
    EXPECT_EQ(combo.GetRecentCount(), CFontCombo::kMaxRecent);
    EXPECT_EQ(combo.count(), nFaces + CFontCombo::kMaxRecent);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(combo.GetRecentFonts().size(), CFontCombo::kMaxRecent);
    EXPECT_FALSE(combo.GetRecentFonts().contains(QStringLiteral("DejaVu Sans")));
    // The pushed-out face keeps its entry in the main list.
    EXPECT_GE(combo.findText(QStringLiteral("DejaVu Sans"), Qt::MatchFixedString), CFontCombo::kMaxRecent);
    // Picking a recent face again moves it to the top without a second copy.
    combo.PickEntry(combo.findText(QStringLiteral("URW Gothic")));
    EXPECT_EQ(combo.itemText(0), QStringLiteral("URW Gothic"));
    EXPECT_EQ(combo.GetRecentCount(), CFontCombo::kMaxRecent);
    EXPECT_EQ(combo.GetCurrentFace(), QStringLiteral("URW Gothic"));
    // Selecting by name takes the main list's entry, below the recent section.
    combo.SelectFontName(QStringLiteral("Liberation Serif"));
    EXPECT_GE(combo.currentIndex(), CFontCombo::kMaxRecent);
    // A refill keeps the recent faces on top.
    combo.InitFontList(SmallTable());
    EXPECT_EQ(combo.GetRecentCount(), CFontCombo::kMaxRecent);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("URW Gothic"));
}

TEST(CFontCombo, ANameThatIsNotInstalledGivesWayToThePreviousFace)
{
    QWidget window;
    auto* pCombo = new CFontCombo(&window);
    pCombo->InitFontList(SmallTable());
    pCombo->SelectFontName(QStringLiteral("DejaVu Serif"));
    window.show();
    // Leaving the field (its focus-out) takes the typed text.
    const auto leave = [pCombo]
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(pCombo, &out);
    };
    pCombo->setEditText(QStringLiteral("Comic Sans MS"));
    leave();
    EXPECT_EQ(pCombo->currentText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(pCombo->GetCurrentFace(), QStringLiteral("DejaVu Serif"));
    // A listed name typed in any case is taken.
    pCombo->setEditText(QStringLiteral("urw gothic"));
    leave();
    EXPECT_EQ(pCombo->GetCurrentFace(), QStringLiteral("URW Gothic"));
    EXPECT_EQ(pCombo->GetFontName(), QStringLiteral("URW Gothic"));
}

TEST(CFontCombo, TheOpenListPreviewsTheHighlightedFace)
{
    QWidget window;
    auto* pCombo = new CFontCombo(&window);
    pCombo->InitFontList(SmallTable());
    window.show();
    pCombo->showPopup();
    EXPECT_TRUE(pCombo->IsPreviewRunning());
    const int nRow = pCombo->findText(QStringLiteral("Liberation Mono"));
    pCombo->view()->setCurrentIndex(pCombo->model()->index(nRow, 0));
    pCombo->UpdatePreview();
    ASSERT_NE(pCombo->GetPreview(), nullptr);
    EXPECT_TRUE(pCombo->GetPreview()->isVisible());
    EXPECT_EQ(pCombo->GetPreview()->GetFace(), QStringLiteral("Liberation Mono"));
    pCombo->hidePopup();
    EXPECT_FALSE(pCombo->IsPreviewRunning());
    EXPECT_FALSE(pCombo->GetPreview()->isVisible());
    // Opened again on the same entry, the list previews that face again.
    const QPoint ptShown = pCombo->GetPreview()->pos();
    pCombo->showPopup();
    pCombo->view()->setCurrentIndex(pCombo->model()->index(nRow, 0));
    pCombo->UpdatePreview();
    EXPECT_TRUE(pCombo->GetPreview()->isVisible());
    EXPECT_EQ(pCombo->GetPreview()->GetFace(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(pCombo->GetPreview()->pos(), ptShown);
    pCombo->hidePopup();
    EXPECT_FALSE(pCombo->GetPreview()->isVisible());
}
