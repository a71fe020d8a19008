// Shows the interface framework's controls in one window, for screenshots under a virtual display
// (scripts/screenshot-controls.sh) and for looking them over by hand.
//   controlgallery [--classic] [--sheets | --pickers | --pictures] [--grab OUT.png]
// --classic draws without the desktop theme; --sheets shows the property sheets, the list control and the
// small dialogs instead of the buttons and colours; --pickers the library item picker, the script edit
// boxes and the drop-down pickers; --pictures the pictures controls ask for by id; --grab saves the window
// and exits.
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "app/ui/ResourcePictures.h"
#include "document/DocObj.h"
#include "foundation/Color.h"
#include "images/BitsCore.h"
#include "shapes/fills/Gradient.h"
#include "swf/model/SolidColor.h"
#include "ui/framework/about/AboutDlg.h"
#include "ui/framework/about/HyperLink.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/colour/ColorMenuDlg.h"
#include "ui/framework/colour/ColourPickerDialog.h"
#include "ui/framework/colour/LineStyle.h"
#include "ui/framework/colour/Palette.h"
#include "ui/framework/colour/RecentColours.h"
#include "ui/framework/controls/DropdownPickers.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/controls/MemDC.h"
#include "ui/framework/controls/ScriptEdit.h"
#include "ui/framework/controls/XListCtrl.h"
#include "ui/framework/controls/XStyle.h"
#include "ui/framework/dialogs/SmallDialogs.h"
#include "ui/framework/menus/MenuButton.h"
#include "ui/framework/sheets/XPropertySheet.h"

namespace
{
QGroupBox* Section(const QString& strTitle, QLayout* pLayout)
{
    auto* pBox = new QGroupBox(strTitle);
    pBox->setLayout(pLayout);
    return pBox;
}

template <class T>
T* Fixed(T* p, int w, int h)
{
    p->setFixedSize(w, h);
    return p;
}

QWidget* Buttons()
{
    auto* pGrid = new QGridLayout;
    auto* pFlat = new CFlatButton(nullptr, QStringLiteral("&Flat button"));
    auto* pHot = new CFlatButton(nullptr, QStringLiteral("Flat, hot"));
    pHot->SetHot(true);
    auto* pRaised = new CFlatButton(nullptr, QStringLiteral("&Raised"));
    pRaised->SetFlat(false);
    pRaised->SetCaptionLeft(false);
    auto* pDefault = new CFlatButton(nullptr, QStringLiteral("Default"));
    pDefault->SetFlat(false);
    pDefault->SetCaptionLeft(false);
    pDefault->SetDefault(true);
    auto* pDisabled = new CFlatButton(nullptr, QStringLiteral("Disabled"));
    pDisabled->SetFlat(false);
    pDisabled->setEnabled(false);
    auto* pToggle = new CFlatButton(nullptr, QStringLiteral("Toggle (checked)"));
    pToggle->SetCheckboxMode(true);
    pToggle->SetCheck(1);
    auto* pDrop = new CFlatButton(nullptr, QStringLiteral("Drop-down split"));
    pDrop->SetFlat(false);
    pDrop->SetDropdown(true);
    pDrop->SetDropArrow(true);
    auto* pCorner = new CFlatButton(nullptr, QStringLiteral("C"));
    pCorner->SetFlat(false);
    pCorner->SetDropArrow(true);
    pCorner->SetCaptionLeft(false);
    auto* pCombo = new CFlatButton(nullptr);
    pCombo->SetComboMode(true);
    auto* pWrap = new CFlatButton(nullptr, QStringLiteral("A caption too long for one line wraps"));
    pWrap->SetFlat(false);
    pWrap->SetCaptionLeft(false);
    pGrid->addWidget(Fixed(pFlat, 130, 26), 0, 0);
    pGrid->addWidget(Fixed(pHot, 130, 26), 0, 1);
    pGrid->addWidget(Fixed(pRaised, 130, 26), 1, 0);
    pGrid->addWidget(Fixed(pDefault, 130, 26), 1, 1);
    pGrid->addWidget(Fixed(pDisabled, 130, 26), 2, 0);
    pGrid->addWidget(Fixed(pToggle, 130, 26), 2, 1);
    pGrid->addWidget(Fixed(pDrop, 130, 26), 3, 0);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(Fixed(pCorner, 26, 26));
    pRow->addWidget(Fixed(pCombo, 20, 22));
    pRow->addStretch();
    pGrid->addLayout(pRow, 3, 1);
    pGrid->addWidget(Fixed(pWrap, 150, 40), 4, 0, 1, 2);
    auto* pMenuButton = new CMenuButton;
    pMenuButton->setWindowTitle(QStringLiteral("Menu button"));
    pMenuButton->AddItem(QStringLiteral("First command"), 1);
    auto* pComboButton = new CComboboxButton;
    for (const char* pText : {"Left", "Centre", "Right"})
    {
        pComboButton->AddItem(QString::fromLatin1(pText));
    }
    pComboButton->SelectByPosition(1);
    pGrid->addWidget(Fixed(pMenuButton, 130, 26), 5, 0);
    pGrid->addWidget(Fixed(pComboButton, 130, 26), 5, 1);
    return Section(QStringLiteral("Flat buttons"), pGrid);
}

QWidget* Checks()
{
    auto* pLayout = new QVBoxLayout;
    auto* pCheck = new CCheckboxButton(nullptr, QStringLiteral("&Check box"));
    pCheck->SetCheck(1);
    auto* pCheck2 = new CCheckboxButton(nullptr, QStringLiteral("Unchecked"));
    auto* pCheck3 = new CCheckboxButton(nullptr, QStringLiteral("Disabled, checked"));
    pCheck3->SetCheck(1);
    pCheck3->setEnabled(false);
    CFlatButton* aRadios[3];
    const char* aNames[3] = {"Radio &one", "Radio two", "Radio three"};
    for (int i = 0; i < 3; ++i)
    {
        aRadios[i] = new CRadioboxButton(nullptr, QString::fromLatin1(aNames[i]));
        aRadios[i]->JoinRadioGroup(i == 0 ? aRadios[0] : aRadios[i - 1]);
    }
    aRadios[0]->SelectInGroup(1);
    for (QWidget* p : {static_cast<QWidget*>(pCheck), static_cast<QWidget*>(pCheck2),
                       static_cast<QWidget*>(pCheck3), static_cast<QWidget*>(aRadios[0]),
                       static_cast<QWidget*>(aRadios[1]), static_cast<QWidget*>(aRadios[2])})
    {
        pLayout->addWidget(Fixed(p, 160, 22));
    }
    auto* pLine = new CFlatStatic;
    pLine->SetSunken(true);
    pLine->SetLine(true);
    pLayout->addWidget(Fixed(pLine, 160, 8));
    auto* pFramed = new CFlatStatic(nullptr, QStringLiteral("Framed static"));
    pFramed->SetFramed(true);
    pFramed->SetRaised(true);
    pLayout->addWidget(Fixed(pFramed, 160, 26));
    pLayout->addWidget(Fixed(new Divider, 160, 6));
    auto* pHandles = new CHandlesCtrl(5);
    pLayout->addWidget(Fixed(pHandles, 60, 60));
    pLayout->addWidget(new CHyperLink(nullptr, QStringLiteral("https://example.org/")));
    return Section(QStringLiteral("Check boxes, radios, statics, handles"), pLayout);
}

QWidget* Colours()
{
    auto* pGrid = new QGridLayout;
    auto* pCaption = new XColorButton;
    pCaption->setWindowTitle(QStringLiteral("Fill"));
    pCaption->SetColor(CColor(255, 128, 0, 255));
    pGrid->addWidget(Fixed(pCaption, 100, 24), 0, 0);
    auto* pInitial = new XColorButton;
    pInitial->SetInitialColor(CColor(0, 102, 204, 255));
    pInitial->SetShowInitial(true);
    pInitial->SetColor(CColor(204, 0, 51, 128));
    pGrid->addWidget(Fixed(pInitial, 60, 24), 0, 1);
    auto* pMenu = new CColorMenuButton(true, false);
    pMenu->SetColor(CColor(51, 153, 102, 160));
    pGrid->addWidget(Fixed(pMenu, 40, 24), 1, 0);
    auto* pNone = new CColorMenuButton(true, false);
    CColor none(255, 255, 255, 255);
    none.m_dValue = -1;
    pNone->SetColor(none);
    pGrid->addWidget(Fixed(pNone, 40, 24), 1, 1);
    auto* pDisabled = new CColorMenuButton(true, false);
    pDisabled->SetColor(CColor(0, 0, 255, 255));
    pDisabled->setEnabled(false);
    pGrid->addWidget(Fixed(pDisabled, 40, 24), 2, 0);
    auto* pCombo = new CLineStyleComboBox;
    pCombo->setCurrentIndex(3);
    pGrid->addWidget(Fixed(pCombo, 110, 24), 2, 1);
    auto* pEdit = new CLineStyleEdit;
    pEdit->setText(QStringLiteral("---  - "));
    pGrid->addWidget(Fixed(pEdit, 110, 24), 3, 0);
    auto* pPreview = new CLinePreview;
    pPreview->SetPattern(QStringLiteral("---  - "));
    pGrid->addWidget(Fixed(pPreview, 110, 24), 3, 1);
    return Section(QStringLiteral("Colour buttons and line styles"), pGrid);
}

// ---- Library picker, script edit boxes and drop-down pickers ----

// A movie whose library holds a few colours, gradients and a picture.
CDocObj* GalleryMovie(CBrivoDoc& app)
{
    CDocObj* pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    pDoc->ResetScenes();
    const struct
    {
        const char* pszName;
        CColor clr;
    } aColours[] = {{"Red", CColor(220, 40, 40, 255)},     {"Orange", CColor(255, 150, 0, 255)},
                    {"Yellow", CColor(250, 220, 0, 255)},  {"Green", CColor(40, 170, 60, 255)},
                    {"Sky", CColor(80, 160, 255, 255)},    {"Navy", CColor(20, 30, 120, 255)},
                    {"Violet", CColor(140, 60, 200, 255)}, {"Glass", CColor(80, 160, 255, 96)},
                    {"Black", CColor(0, 0, 0, 255)},       {"White", CColor(255, 255, 255, 255)}};
    for (const auto& c : aColours)
    {
        SolidColorHandle h(new CSolidColor(c.clr));
        pDoc->AddSolidColorCopyToLibrary(h, QString::fromLatin1(c.pszName), false);
    }
    const CColor aStops[][2] = {{CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)},
                                {CColor(255, 255, 0, 255), CColor(0, 160, 0, 64)}};
    const uint8_t aRatios[] = {0, 255};
    for (int i = 0; i < 2; ++i)
    {
        GradientHandle g(new CGradient(i == 1, aStops[i], aRatios, 2));
        pDoc->AddGradientCopyToLibrary(g, i == 0 ? QStringLiteral("Sunset") : QStringLiteral("Glow"), false);
    }
    return pDoc;
}

void AddPickersGallery(QGridLayout* pMain, QWidget* pWindow, CDocObj* pDoc)
{
    auto* pLibrary = new QGridLayout;
    auto* pGrid = new CLibraryPicker;
    pGrid->Rebuild(pDoc, CLibraryPicker::KIND_COLOR, QSize(16, 16), false);
    pGrid->SelectByName(QStringLiteral("Sky"));
    pLibrary->addWidget(new QLabel(QStringLiteral("Colours, grid (Sky selected)")), 0, 0);
    pLibrary->addWidget(Fixed(pGrid, 140, 80), 1, 0);
    auto* pList = new CLibraryPicker;
    pList->Rebuild(pDoc, CLibraryPicker::KIND_GRADIENT, QSize(16, 16), true);
    pList->SelectByName(QStringLiteral("Glow"));
    pLibrary->addWidget(new QLabel(QStringLiteral("Gradients, list (Glow selected)")), 0, 1);
    pLibrary->addWidget(Fixed(pList, 180, 80), 1, 1);
    auto* pReadOnly = new CLibraryPicker;
    pReadOnly->Rebuild(pDoc, CLibraryPicker::KIND_COLOR, QSize(16, 16), true);
    pReadOnly->SelectByName(QStringLiteral("Orange"));
    pReadOnly->SetReadOnly(true);
    pLibrary->addWidget(new QLabel(QStringLiteral("Colours, list, read-only")), 2, 0);
    pLibrary->addWidget(Fixed(pReadOnly, 140, 80), 3, 0);
    auto* pEmpty = new CLibraryPicker;
    pEmpty->Rebuild(pDoc, CLibraryPicker::KIND_IMAGE, QSize(16, 16), false);
    pLibrary->addWidget(new QLabel(QStringLiteral("Images (none in the library)")), 2, 1);
    pLibrary->addWidget(Fixed(pEmpty, 180, 80), 3, 1);
    pMain->addWidget(Section(QStringLiteral("Library item picker"), pLibrary), 0, 0);

    auto* pScripts = new QVBoxLayout;
    auto* pScript = new CXEditForScript;
    pScript->SetMultiLine(true);
    pScript->SetWindowText(QStringLiteral("if (_x > 100) {\n    _x = 0;\n    score += 1;\n}"));
    pScripts->addWidget(new QLabel(QStringLiteral("Script, checked (blue)")));
    pScripts->addWidget(Fixed(pScript, 300, 90));
    auto* pFailed = new CXEditForScript;
    pFailed->m_pCheckingContext = pDoc;
    pFailed->CheckAsExpression();
    pFailed->SetWindowText(QStringLiteral("Math.abs(1 +"));
    pFailed->CheckText();
    pScripts->addWidget(new QLabel(QStringLiteral("Expression that fails the check (red)")));
    pScripts->addWidget(Fixed(pFailed, 300, 26));
    auto* pReadOnlyScript = new CXEditForScript;
    pReadOnlyScript->SetWindowText(QStringLiteral("_root.gotoAndPlay(1)"));
    pReadOnlyScript->setReadOnly(true);
    pScripts->addWidget(new QLabel(QStringLiteral("Read-only (gray)")));
    pScripts->addWidget(Fixed(pReadOnlyScript, 300, 26));
    auto* pCombo = new CXComboBoxForScript;
    pCombo->SetScriptMode(true);
    pCombo->m_bCheckingEnabled = true;
    pCombo->addItems({QStringLiteral("_x + 10"), QStringLiteral("_alpha / 2")});
    pScripts->addWidget(new QLabel(QStringLiteral("Script combo box")));
    pScripts->addWidget(Fixed(pCombo, 300, 26));
    auto* pCell = new QLineEdit(QStringLiteral("cell"));
    pScripts->addWidget(new QLabel(QStringLiteral("Pop-up edit box over a cell")));
    pScripts->addWidget(Fixed(pCell, 120, 24));
    // The About box as it opens, placed in the window.
    auto* pAbout = new CBrivoAboutDlg(pWindow);
    pAbout->setWindowFlags(Qt::Widget);
    pAbout->OnInitDialog();
    pScripts->addSpacing(12);
    pScripts->addWidget(new QLabel(pAbout->windowTitle()));
    pScripts->addWidget(pAbout);
    pScripts->addStretch(1);
    auto* pScriptBox = Section(QStringLiteral("Script edit boxes and the About box"), pScripts);
    pMain->addWidget(pScriptBox, 0, 1, 2, 1);
    static QString s_strPopup = QStringLiteral("_width * 2");
    static CXEditPopup* s_pPopup = nullptr;
    QTimer::singleShot(0, pScriptBox,
                       [pCell, pScriptBox]
                       {
                           auto* pPopup = new CXEditPopup(&s_pPopup, 1000, &s_strPopup);
                           pPopup->CreateOver(pCell, pScriptBox);
                       });

    auto* pDrops = new QGridLayout;
    auto* pJustify = new CJustifyButton;
    pJustify->SetSelection(1);
    auto* pFill = new LibFillButton;
    pFill->SetState(2);
    auto* pChar = new CCursorCharButton;
    pChar->SetChar('&');
    auto* pLink = new DrawLinkStatic;
    pDrops->addWidget(new QLabel(QStringLiteral("Alignment, library fill, character, link bracket")), 0, 0, 1,
                      4);
    pDrops->addWidget(Fixed(pJustify, 30, 24), 1, 0);
    pDrops->addWidget(Fixed(pFill, 30, 24), 1, 1);
    pDrops->addWidget(Fixed(pChar, 40, 24), 1, 2);
    pDrops->addWidget(Fixed(pLink, 12, 40), 1, 3);
    // The pickers as they open, placed in the window instead of dropping down.
    auto* pJustifyDlg = new CJustifyDlg(false, true, pWindow);
    pJustifyDlg->SetValue(1);
    pJustifyDlg->setWindowFlags(Qt::Widget);
    pJustifyDlg->OnInitDialog();
    pDrops->addWidget(pJustifyDlg, 2, 0, Qt::AlignTop);
    auto* pFillDlg = new LibFillDlg(LibFillDlg::ID_MAKE_LINK, pWindow);
    pFillDlg->setWindowFlags(Qt::Widget);
    pFillDlg->OnInitDialog();
    pDrops->addWidget(pFillDlg, 2, 1, Qt::AlignTop);
    auto* pCharDlg = new CCharChooserDlg(pWindow);
    pCharDlg->GetGrid()->SetInitialChar('&');
    pCharDlg->GetGrid()->SetChosenChar('&');
    pCharDlg->GetGrid()->UpdateHover(QPoint(9 + 18 * 4 + 4, 11 + 22 * 3 + 4));
    pCharDlg->setWindowFlags(Qt::Widget);
    pCharDlg->OnInitDialog();
    pDrops->addWidget(pCharDlg, 2, 2, 1, 2, Qt::AlignTop);
    // The choices for vertical text, the three library fill states and a disabled alignment button.
    auto* pMore = new QHBoxLayout;
    auto* pVerticalDlg = new CJustifyDlg(true, true, pWindow);
    pVerticalDlg->SetValue(2);
    pVerticalDlg->setWindowFlags(Qt::Widget);
    pVerticalDlg->OnInitDialog();
    pMore->addWidget(pVerticalDlg, 0, Qt::AlignTop);
    for (int nState = 0; nState < 3; ++nState)
    {
        auto* pState = new LibFillButton;
        pState->SetState(nState);
        pMore->addWidget(Fixed(pState, 30, 24), 0, Qt::AlignTop);
    }
    auto* pOff = new CJustifyButton;
    pOff->SetSelection(2);
    pOff->setEnabled(false);
    pMore->addWidget(Fixed(pOff, 30, 24), 0, Qt::AlignTop);
    pMore->addStretch(1);
    pDrops->addLayout(pMore, 3, 0, 1, 4);
    pMain->addWidget(Section(QStringLiteral("Drop-down pickers"), pDrops), 1, 0);
}

// ---- Pictures by id ----

// Every picture the controls ask for by id, on flat buttons with content squares of 16, 24 and 32 pixels,
// then greyed as a disabled button shows it.
void AddPicturesGallery(QGridLayout* pMain)
{
    const std::vector<int> aIds = GetResourcePictureIds();
    constexpr int kColumns = 6;
    for (size_t i = 0; i < aIds.size(); ++i)
    {
        auto* pCell = new QWidget;
        auto* pRow = new QHBoxLayout(pCell);
        pRow->setContentsMargins(2, 2, 2, 2);
        auto* pLabel = new QLabel(QString::number(aIds[i]));
        pLabel->setFixedWidth(28);
        pRow->addWidget(pLabel);
        // A button's frame takes four pixels at each side around the content square.
        for (const auto& [nSize, bEnabled] : {std::pair{24, true}, {32, true}, {40, true}, {32, false}})
        {
            auto* pButton = new CFlatButton(nullptr);
            pButton->SetIconId(aIds[i]);
            pButton->setEnabled(bEnabled);
            pRow->addWidget(Fixed(pButton, nSize, nSize), 0, Qt::AlignVCenter);
        }
        pRow->addStretch(1);
        pMain->addWidget(pCell, int(i) / kColumns, int(i) % kColumns);
    }
}

// ---- Sheets, lists and small dialogs ----

// A page with a few controls; the sound page is shown disabled.
class CGalleryPage : public CXPropertyPage
{
public:
    CGalleryPage(const QString& strTitle, bool bEnabled)
        : m_bEnabled(bEnabled)
    {
        SetTitle(strTitle);
        auto* pLayout = new QVBoxLayout(this);
        pLayout->addWidget(new QLabel(QStringLiteral("Frame rate:")));
        pLayout->addWidget(new QLineEdit(QStringLiteral("12")));
        pLayout->addWidget(new QCheckBox(QStringLiteral("Loop playback")));
        pLayout->addStretch(1);
    }
    bool WantsEnabled() const override { return m_bEnabled; }

private:
    bool m_bEnabled;
};

class CGeneralPage : public CGalleryPage
{
public:
    CGeneralPage()
        : CGalleryPage(QStringLiteral("&General"), true)
    {
    }
};

class CSoundPage : public CGalleryPage
{
public:
    CSoundPage()
        : CGalleryPage(QStringLiteral("&Sound (disabled)"), false)
    {
    }
};

class CGalleryList : public CXListCtrl
{
public:
    CGalleryList()
    {
        setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Value")});
        const char* kRows[][3] = {
            {"speed", "Number", "4"}, {"title", "String", "Intro"}, {"loop", "Boolean", "true"}};
        for (int i = 0; i < 3; ++i)
        {
            InsertItem(i, QString::fromLatin1(kRows[i][0]));
            SetItemText(i, 1, QString::fromLatin1(kRows[i][1]));
            SetItemText(i, 2, QString::fromLatin1(kRows[i][2]));
        }
    }
    int GetLastEditColumn() const override { return 2; }
    bool IsEditBoxCell(int, int nColumn) const override { return nColumn != 1; }
    bool IsComboCell(int, int nColumn) const override { return nColumn == 1; }
    void FillCellCombo(int, int, QComboBox* pCombo) override
    {
        pCombo->addItems({QStringLiteral("Number"), QStringLiteral("String"), QStringLiteral("Boolean")});
    }
};

template <class TSheet>
TSheet* Embedded(TSheet* pSheet)
{
    pSheet->setWindowFlags(Qt::Widget);
    return pSheet;
}

void AddSheetsGallery(QGridLayout* pMain, QWidget* pWindow)
{
    auto* pTree = Embedded(new CXPropertySheet(QStringLiteral("Preferences"), pWindow));
    pTree->AddPageOfClass<CGeneralPage>();
    pTree->AddPageOfClass<CSoundPage>();
    pTree->SetTreeLook();
    pTree->OnInitDialog();
    pTree->setMinimumSize(0, 0);
    pTree->SetActivePage(1);
    pTree->GetActivePage()->UpdateEnabledState();
    auto* pTreeBox = Section(QStringLiteral("Tree property sheet (Sound page disabled)"), new QVBoxLayout);
    pTreeBox->layout()->addWidget(pTree);
    pMain->addWidget(pTreeBox, 0, 0);

    auto* pTabs = Embedded(new CXPropertySheet(QStringLiteral("Settings"), pWindow));
    pTabs->AddPageOfClass<CGeneralPage>();
    pTabs->AddPageOfClass<CSoundPage>();
    auto* pEmpty = Embedded(new CXPropertySheet(QStringLiteral("Empty"), pWindow));
    pEmpty->SetHideSingleTab(true);
    auto* pTabsBox =
        Section(QStringLiteral("Resizable sheet, and an empty one (single tab hidden)"), new QVBoxLayout);
    pTabsBox->layout()->addWidget(pTabs);
    pTabsBox->layout()->addWidget(pEmpty);
    pMain->addWidget(pTabsBox, 0, 1);

    auto* pList = new CGalleryList;
    auto* pListBox = Section(QStringLiteral("List control (Value cell being edited)"), new QVBoxLayout);
    pListBox->layout()->addWidget(pList);
    pMain->addWidget(pListBox, 1, 0);
    QTimer::singleShot(0, pList, [pList] { pList->EditCell(1, 2); });

    auto* pGuide = Embedded(new CEditGuideDlg(pWindow, true, false, true, false));
    pGuide->SetPosition(12.345);
    pGuide->OnInitDialog();
    pGuide->setMinimumSize(0, 0);
    auto* pGoto = Embedded(new GotoFrameDialog(pWindow));
    pGoto->Prepare(24, 4);
    pGoto->OnInitDialog();
    pGoto->setMinimumSize(0, 0);
    auto* pDelete = Embedded(new CDelImageDlg(pWindow));
    pDelete->OnInitDialog();
    pDelete->setMinimumSize(0, 0);
    auto* pDialogs = new QGridLayout;
    pDialogs->addWidget(new QLabel(pGuide->windowTitle()), 0, 0);
    pDialogs->addWidget(pGuide, 1, 0);
    pDialogs->addWidget(new QLabel(pGoto->windowTitle()), 0, 1);
    pDialogs->addWidget(pGoto, 1, 1);
    pDialogs->addWidget(new QLabel(pDelete->windowTitle()), 2, 0, 1, 2);
    pDialogs->addWidget(pDelete, 3, 0, 1, 2);
    pMain->addWidget(Section(QStringLiteral("Small dialogs"), pDialogs), 1, 1);
}
} // namespace

int Run(QApplication& app, QWidget& window);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallResourcePictures();
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--classic")))
    {
        CXStyle::SetThemesActive(false);
    }
    for (const auto& [nRef, nAlpha] : {std::pair{0x0000FFu, 255},
                                       {0x00FF00u, 128},
                                       {0xCC6633u, 255},
                                       {0x336699u, 64},
                                       {0x000000u, 255},
                                       {0x99CCFFu, 200}})
    {
        AddRecentColour(nRef, nAlpha);
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Brivo Zanth controls"));
    auto* pMain = new QGridLayout(&window);
    CBrivoDoc movie;
    if (args.contains(QStringLiteral("--pickers")))
    {
        AddPickersGallery(pMain, &window, GalleryMovie(movie));
        window.resize(1260, 780);
        window.move(0, 0);
        window.show();
        return Run(app, window);
    }
    if (args.contains(QStringLiteral("--pictures")))
    {
        AddPicturesGallery(pMain);
        window.resize(1260, 780);
        window.move(0, 0);
        window.show();
        return Run(app, window);
    }
    if (args.contains(QStringLiteral("--sheets")))
    {
        AddSheetsGallery(pMain, &window);
        pMain->setColumnStretch(0, 1);
        pMain->setColumnStretch(1, 1);
        window.resize(1260, 780);
        window.move(0, 0);
        window.show();
        return Run(app, window);
    }
    pMain->addWidget(Buttons(), 0, 0);
    pMain->addWidget(Checks(), 1, 0);
    pMain->addWidget(Colours(), 0, 1);

    // The colour menu and the chooser as they open, placed in the window instead of popping up.
    auto* pMenu = new CColorMenuDlg(&window, true, false);
    pMenu->setWindowFlags(Qt::Widget);
    pMenu->SetColor(0x3399FF, 191);
    pMenu->setFixedSize(pMenu->size()); // as large as it opens
    pMain->addWidget(Section(QStringLiteral("Colour menu"), new QVBoxLayout), 1, 1);
    static_cast<QGroupBox*>(pMain->itemAtPosition(1, 1)->widget())->layout()->addWidget(pMenu);
    auto* pPicker = new ModalColourPickerDialog(CColor(255, 128, 0, 128), &window);
    pPicker->setWindowFlags(Qt::Widget);
    auto* pPickerBox = Section(QStringLiteral("Color Picker"), new QVBoxLayout);
    pPickerBox->layout()->addWidget(pPicker);
    pMain->addWidget(pPickerBox, 0, 2, 2, 1);

    window.resize(1260, 780);
    window.move(0, 0);
    window.show();
    return Run(app, window);
}

int Run(QApplication& app, QWidget& window)
{
    const QStringList args = app.arguments();
    const int nGrab = args.indexOf(QStringLiteral("--grab"));
    if (nGrab >= 0 && nGrab + 1 < args.size())
    {
        const QString strOut = args[nGrab + 1];
        QTimer::singleShot(0, &window,
                           [&window, strOut]
                           {
                               window.grab().save(strOut);
                               QApplication::quit();
                           });
    }
    return app.exec();
}
