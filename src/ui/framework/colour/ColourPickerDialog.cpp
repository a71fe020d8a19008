#include "ui/framework/colour/ColourPickerDialog.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValidator>

#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/SolidColorObj.h"
#include "swf/model/SolidColor.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/colour/ColorMenuDlg.h"
#include "ui/framework/colour/ColourViews.h"
#include "ui/framework/colour/NamedColours.h"
#include "ui/framework/colour/Palette.h"
#include "ui/framework/colour/RecentColours.h"
#include "ui/framework/colour/StringIds.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
const QString kSection = QStringLiteral("MColPicker");

enum
{
    EDIT_RED,
    EDIT_GREEN,
    EDIT_BLUE,
    EDIT_HUE,
    EDIT_SATURATION,
    EDIT_BRIGHTNESS,
    EDIT_HEX
};
const int kEditIds[7] = {2223, 1757, 1228, 1819, 2551, 1170, 1816};
const unsigned kEditTips[7] = {IDS_TIP_RED,        IDS_TIP_GREEN,      IDS_TIP_BLUE,      IDS_TIP_HUE,
                               IDS_TIP_SATURATION, IDS_TIP_BRIGHTNESS, IDS_TIP_HEX_COLOUR};
const int kModeIds[6] = {2168, 1786, 1190, 1823, 2232, 1206};
const unsigned kModeTexts[6] = {IDS_PICKER_RED, IDS_PICKER_GREEN,      IDS_PICKER_BLUE,
                                IDS_PICKER_HUE, IDS_PICKER_SATURATION, IDS_PICKER_BRIGHTNESS};
const int kViewIds[4] = {2359, 2367, 2365, 2811};
const unsigned kViewTexts[4] = {IDS_PICKER_VIEW_ALL, IDS_PICKER_VIEW_WEBSAFE, IDS_PICKER_VIEW_STANDARD,
                                IDS_PICKER_VIEW_LIBRARY};

QIcon SwatchIcon(uint32_t nRef)
{
    QPixmap pix(14, 14);
    pix.fill(QColor(nRef & 0xFF, (nRef >> 8) & 0xFF, (nRef >> 16) & 0xFF));
    return QIcon(pix);
}

int RoundHalfUp(double d)
{
    return int(std::floor(d + 0.5));
}

// Whole degrees or percent, cut toward zero; a value that is whole but computed a hair below
// (0.29 * 100, or the hue 200 of 006699) keeps its whole number.
int Truncated(double d)
{
    return int(std::floor(d + 1e-9));
}

// The hue, saturation and brightness edits' texts for a colour: whole degrees and percent.
std::array<QString, 3> HsvTexts(const CColor& clrIn)
{
    CColor clr = clrIn;
    if (clr.IsHsvOff())
    {
        clr.UpdateHsv();
    }
    return {QString::number(Truncated(clr.m_dHue)), QString::number(Truncated(clr.m_dSaturation * 100)),
            QString::number(Truncated(clr.m_dValue * 100))};
}

// The channel edits take digits only; what is typed beyond a channel's range counts as its end.
int EditValue(const QLineEdit* pEdit, int nMax)
{
    return std::clamp(pEdit->text().toInt(), 0, nMax);
}
} // namespace

ModalColourPickerDialog::ModalColourPickerDialog(const CColor& clr, QWidget* pParent)
    : CXDialog(IDD, pParent)
    , m_color(clr)
    , m_initial(clr)
    , m_pViews(new QStackedWidget)
    , m_pField(new CColourField)
    , m_pSlider(new CColourSlider)
    , m_pPalette(new CColorPaletteButton)
    , m_pList(new QListWidget)
    , m_pLibrary(new CLibraryPicker)
    , m_pAlpha(new QComboBox)
    , m_pSwatch(new XColorButton)
    , m_pStrip(new MRUColorPaletteButton)
{
    setWindowTitle(LoadResString(IDS_PICKER_TITLE));
    m_nView = std::clamp(Profile::GetInt(kSection, QStringLiteral("View"), 0), 0, 3);
    m_nMode = std::clamp(Profile::GetInt(kSection, QStringLiteral("Mode"), 5), 0, 5);
    m_nAlphaPercent = RoundHalfUp(clr.m_nAlpha * 100.0 / 255);

    // ---- The four views ----
    auto* pAll = new QWidget;
    auto* pAllLayout = new QHBoxLayout(pAll);
    pAllLayout->setContentsMargins(0, 0, 0, 0);
    pAllLayout->addWidget(m_pField, 1);
    pAllLayout->addWidget(m_pSlider);
    m_pField->setMinimumSize(200, 200);
    m_pSlider->setFixedWidth(44);
    SetDlgCtrlID(m_pField, ID_FIELD);
    SetDlgCtrlID(m_pSlider, ID_SLIDER);
    SetDlgCtrlID(m_pPalette, ID_PALETTE);
    SetDlgCtrlID(m_pList, ID_STANDARD_LIST);
    m_pPalette->setToolTip(LoadResString(IDS_TIP_PALETTE));
    m_pPalette->setFixedSize(GetWholeCellSize(QSize(230, 146), true));
    m_pPalette->SetFollowLinkedButton(false);
    auto* pPaletteBox = new QWidget;
    (new QVBoxLayout(pPaletteBox))->addWidget(m_pPalette, 0, Qt::AlignTop | Qt::AlignLeft);
    for (int i = 0; i < kNamedColourCount; ++i)
    {
        const QString strName = GetNamedColorNameSorted(i);
        uint32_t nRef = 0;
        GetNamedColor(FindNamedColor(strName), &nRef);
        auto* pItem = new QListWidgetItem(SwatchIcon(nRef), strName, m_pList);
        pItem->setData(Qt::UserRole, nRef);
    }
    m_pViews->addWidget(pAll);
    m_pViews->addWidget(pPaletteBox);
    m_pViews->addWidget(m_pList);
    m_pViews->addWidget(m_pLibrary);

    // ---- Edits and modes ----
    auto* pEdits = new QGridLayout;
    for (int i = 0; i < 6; ++i)
    {
        m_aModes[i] = new CRadioboxButton(nullptr, LoadResString(kModeTexts[i]));
        SetDlgCtrlID(m_aModes[i], kModeIds[i]);
        m_aModes[i]->JoinRadioGroup(i == 0 ? m_aModes[0] : m_aModes[i - 1]);
        m_aEdits[i] = new QLineEdit;
        m_aEdits[i]->setMaximumWidth(48);
        m_aEdits[i]->setMaxLength(3);
        m_aEdits[i]->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_aEdits[i]));
        pEdits->addWidget(m_aModes[i], i, 0);
        pEdits->addWidget(m_aEdits[i], i, 1);
        if (i >= EDIT_HUE)
        {
            pEdits->addWidget(new QLabel(i == EDIT_HUE ? LoadResString(IDS_PICKER_DEGREES)
                                                       : LoadResString(IDS_COLOURMENU_PERCENT)),
                              i, 2);
        }
        connect(m_aModes[i], &CFlatButton::Command, this, [this, i] { SetMode(i); });
    }
    m_aEdits[EDIT_HEX] = new QLineEdit;
    m_aEdits[EDIT_HEX]->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_aEdits[EDIT_HEX]->setValidator(new CHexCodeValidator(m_aEdits[EDIT_HEX]));
    auto* pHash = new QLabel(LoadResString(IDS_COLOURMENU_HASH));
    pHash->setBuddy(m_aEdits[EDIT_HEX]);
    pEdits->addWidget(pHash, 6, 0);
    pEdits->addWidget(m_aEdits[EDIT_HEX], 6, 1);
    for (int i = 0; i < 7; ++i)
    {
        SetDlgCtrlID(m_aEdits[i], kEditIds[i]);
        m_aEdits[i]->setToolTip(LoadResString(kEditTips[i]));
    }
    auto* pAlphaLabel = new QLabel(LoadResString(IDS_COLOURMENU_ALPHA));
    auto* pPercent = new QLabel(LoadResString(IDS_COLOURMENU_PERCENT));
    pAlphaLabel->setBuddy(m_pAlpha);
    m_aAlphaLabels[0] = pAlphaLabel;
    m_aAlphaLabels[1] = pPercent;
    m_pAlpha->setEditable(true);
    // A percent typed is a value, not a new entry of the list.
    m_pAlpha->setInsertPolicy(QComboBox::NoInsert);
    m_pAlpha->addItems({QStringLiteral("0%"), QStringLiteral("25%"), QStringLiteral("50%"),
                        QStringLiteral("75%"), QStringLiteral("100%")});
    m_pAlpha->setToolTip(LoadResString(IDS_TIP_ALPHA));
    SetDlgCtrlID(m_pAlpha, ID_ALPHA);
    pEdits->addWidget(pAlphaLabel, 7, 0);
    pEdits->addWidget(m_pAlpha, 7, 1);
    pEdits->addWidget(pPercent, 7, 2);
    m_pEyeDropper = new CFlatButton(nullptr, LoadResString(IDS_COLOURMENU_EYE_DROPPER));
    SetDlgCtrlID(m_pEyeDropper, ID_EYE_DROPPER);
    m_pEyeDropper->setToolTip(LoadResString(IDS_TIP_EYE_DROPPER));
    m_pEyeDropper->SetCheckboxMode(true);
    m_pEyeDropper->SetAutoCheck(false);
    pEdits->addWidget(m_pEyeDropper, 8, 0, 1, 3);
    connect(m_pEyeDropper, &CFlatButton::Command, this, [this] { SetEyeDropper(!m_bEyeDropper); });

    // ---- Swatch, strip, views, buttons ----
    SetDlgCtrlID(m_pSwatch, ID_SWATCH);
    SetDlgCtrlID(m_pStrip, ID_RECENT);
    m_pSwatch->setMinimumSize(96, 32);
    m_pSwatch->SetNoFeedback(true);
    m_pStrip->setToolTip(LoadResString(IDS_TIP_RECENT_COLOURS));
    m_pStrip->setFixedHeight(40);
    auto* pViewRow = new QHBoxLayout;
    pViewRow->addWidget(new QLabel(LoadResString(IDS_PICKER_SHOW)));
    for (int i = 0; i < 4; ++i)
    {
        m_aViews[i] = new CRadioboxButton(nullptr, LoadResString(kViewTexts[i]));
        SetDlgCtrlID(m_aViews[i], kViewIds[i]);
        m_aViews[i]->JoinRadioGroup(i == 0 ? m_aViews[0] : m_aViews[i - 1]);
        pViewRow->addWidget(m_aViews[i]);
        connect(m_aViews[i], &CFlatButton::Command, this, [this, i] { SetView(i); });
    }
    // "+" adds the new colour to the library, or deletes the library colour picked.
    m_pAddButton = new CFlatButton(nullptr, LoadResString(IDS_PICKER_ADD));
    m_pAddButton->SetFlat(false);
    SetDlgCtrlID(m_pAddButton, ID_ADD_TO_LIBRARY);
    pViewRow->addWidget(m_pAddButton);
    connect(m_pAddButton, &CFlatButton::Command, this, &ModalColourPickerDialog::OnAddOrDelete);
    auto* pOk = new CFlatButton(nullptr, LoadResString(IDS_PICKER_OK));
    auto* pCancel = new CFlatButton(nullptr, LoadResString(IDS_PICKER_CANCEL));
    for (CFlatButton* p : {pOk, pCancel})
    {
        p->SetFlat(false);
        p->SetCaptionLeft(false);
        p->setMinimumWidth(80);
    }
    pOk->SetDefault(true);
    SetDlgCtrlID(pOk, 1);
    SetDlgCtrlID(pCancel, 2);
    connect(pOk, &CFlatButton::Command, this, &ModalColourPickerDialog::accept);
    connect(pCancel, &CFlatButton::Command, this, &ModalColourPickerDialog::reject);

    auto* pSide = new QVBoxLayout;
    pSide->addWidget(m_pSwatch);
    pSide->addLayout(pEdits);
    pSide->addStretch();
    pSide->addWidget(pOk);
    pSide->addWidget(pCancel);
    auto* pMain = new QGridLayout(this);
    pMain->addWidget(m_pViews, 0, 0);
    pMain->addLayout(pSide, 0, 1, 3, 1);
    pMain->addWidget(m_pStrip, 1, 0);
    pMain->addLayout(pViewRow, 2, 0);

    // ---- Opening ----
    m_pSwatch->SetColor(m_color);
    m_pSwatch->SetInitialColor(m_initial);
    m_pSwatch->SetShowInitial(true);
    m_pPalette->SetLinkedButton(m_pSwatch);
    m_pStrip->SetLinkedButton(m_pSwatch);
    m_pStrip->SetFollowLinkedButton(false);
    m_pPalette->SetColour(m_color.GetColorRef(), true);
    m_pStrip->SetColourAlpha(m_color.GetColorRef(), m_color.m_nAlpha, true);
    m_pSwatch->SetColor(m_color);
    SetUseCssPalette(false);
    WriteFields(m_color);
    m_pAlpha->setEditText(QString::number(m_nAlphaPercent));
    m_pField->SetColor(m_color);
    m_pSlider->SetColor(m_color);
    // The solid colours of the active movie's library (none without an open movie).
    SetControlId(m_pLibrary, ID_LIBRARY);
    m_pLibrary->Rebuild(nullptr, CLibraryPicker::KIND_COLOR, QSize(16, 16), true);
    m_pLibrary->SelectColour(m_color);
    UpdateAddButton();
    const int nView = m_nView, nMode = m_nMode;
    m_nView = -1;
    m_nMode = -1;
    SetView(nView);
    SetMode(nMode);

    // ---- Sources ----
    // The field and the slider move the colour only: the alpha stays the one in the alpha box.
    for (CColourChannelView* p :
         {static_cast<CColourChannelView*>(m_pField), static_cast<CColourChannelView*>(m_pSlider)})
    {
        connect(p, &CColourChannelView::ColourMoved, this,
                [this](const CColor& c)
                {
                    CColor clr = c;
                    clr.m_nAlpha = uint8_t(AlphaByte());
                    Apply(clr, false);
                });
        // A double click on the field or the slider chooses the colour, as OK does.
        connect(p, &CColourChannelView::DoubleClicked, this, &ModalColourPickerDialog::accept);
    }
    const auto applyPalette = [this]
    {
        CColor c(m_pSwatch->GetColor().GetColorRef(), uint8_t(AlphaByte()));
        Apply(c, false);
    };
    const auto applyStrip = [this]
    {
        m_nAlphaPercent = RoundHalfUp(m_pStrip->GetSelectedAlpha() * 100.0 / 255);
        m_pAlpha->setEditText(QString::number(m_nAlphaPercent));
        Apply(CColor(m_pStrip->GetSelectedColour(), uint8_t(AlphaByte())), false);
    };
    connect(m_pPalette, &CFlatButton::Command, this, applyPalette);
    connect(m_pLibrary, &CLibraryPicker::Command, this, [this] { OnLibraryPick(); });
    m_pLibrary->SetItemMenu([this](QMenu& menu) { FillLibraryMenu(menu); },
                            [this](int nId) { RunLibraryCommand(nId); });
    connect(m_pStrip, &CFlatButton::Command, this,
            [this, applyStrip]
            {
                if (!m_pStrip->ReleasedOverEmptyArea())
                {
                    applyStrip();
                }
            });
    // A double click on a colour of either palette chooses it, as OK does.
    connect(m_pPalette, &CColorPaletteButton::DoubleClicked, this,
            [this, applyPalette]
            {
                applyPalette();
                accept();
            });
    connect(m_pStrip, &CColorPaletteButton::DoubleClicked, this,
            [this, applyStrip]
            {
                applyStrip();
                accept();
            });
    // A change of the selection, not of the current item: the list makes its first item current
    // when it gets the focus without one, and that must not choose it.
    connect(m_pList, &QListWidget::itemSelectionChanged, this,
            [this]
            {
                const QList<QListWidgetItem*> aSelected = m_pList->selectedItems();
                if (aSelected.size() == 1 && !m_bUpdating)
                {
                    Apply(CColor(aSelected[0]->data(Qt::UserRole).toUInt(), uint8_t(AlphaByte())), false);
                }
            });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    for (int i = EDIT_RED; i <= EDIT_BLUE; ++i)
    {
        connect(m_aEdits[i], &QLineEdit::textEdited, this, [this] { OnRgbEdited(); });
    }
    for (int i = EDIT_HUE; i <= EDIT_BRIGHTNESS; ++i)
    {
        connect(m_aEdits[i], &QLineEdit::textEdited, this, [this] { OnHsvEdited(); });
    }
    connect(m_aEdits[EDIT_HEX], &QLineEdit::textEdited, this, [this] { OnHexEdited(); });
    // A value typed beyond its range stands as the colour took it once the edit is left.
    for (QLineEdit* p : m_aEdits)
    {
        connect(p, &QLineEdit::editingFinished, this, [this] { WriteFields(m_color); });
    }
    connect(m_pAlpha, &QComboBox::currentTextChanged, this, [this](const QString& s) { OnAlphaChanged(s); });
    // The alpha box takes a percent; once left it shows the percent the colour took.
    m_pAlpha->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}%?")), m_pAlpha));
    connect(m_pAlpha->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { m_pAlpha->setEditText(QString::number(m_nAlphaPercent)); });
}

ModalColourPickerDialog::~ModalColourPickerDialog()
{
    // The edits lose the focus as the dialog goes: nothing is written back into it then.
    for (QLineEdit* p : m_aEdits)
    {
        disconnect(p, &QLineEdit::editingFinished, this, nullptr);
    }
    disconnect(m_pAlpha->lineEdit(), &QLineEdit::editingFinished, this, nullptr);
}

void ModalColourPickerDialog::SetAlphaEnabled(bool b)
{
    m_bAlphaEnabled = b;
    m_pAlpha->setVisible(b);
    m_aAlphaLabels[0]->setVisible(b);
    m_aAlphaLabels[1]->setVisible(b);
    m_pStrip->SetColourAlpha(m_color.GetColorRef(), b ? m_color.m_nAlpha : 255, true);
}

void ModalColourPickerDialog::SetUseNamedColours(bool b)
{
    m_bUseNamedColours = b;
    m_pStrip->SetUseNamedColours(b);
    m_pStrip->update();
}

void ModalColourPickerDialog::SetLibraryUnavailable(bool b)
{
    m_bLibraryUnavailable = b;
    m_aViews[VIEW_LIBRARY]->setEnabled(!b);
    m_pAddButton->setEnabled(!b);
    if (b && m_nView == VIEW_LIBRARY)
    {
        SetView(VIEW_ALL);
    }
}

void ModalColourPickerDialog::OnLibraryPick()
{
    UpdateAddButton();
    CSolidColorObj* pItem = m_pLibrary->GetSelectedColorItem();
    if (!pItem || !pItem->GetSolidColor())
    {
        return;
    }
    CColor clr = pItem->GetSolidColor()->m_color;
    if (m_bAlphaEnabled)
    {
        m_nAlphaPercent = RoundHalfUp(clr.m_nAlpha * 100.0 / 255);
        m_pAlpha->setEditText(QString::number(m_nAlphaPercent));
    }
    clr.m_nAlpha = uint8_t(AlphaByte());
    Apply(clr, false);
}

void ModalColourPickerDialog::OnAddOrDelete()
{
    if (CSolidColorObj* pItem = m_pLibrary->GetSelectedColorItem())
    {
        DeleteLibraryItems(pItem);
        ReloadEditor();
        return;
    }
    if (AddColorToLibrary(m_pSwatch->GetColor()))
    {
        ReloadEditor();
    }
}

void ModalColourPickerDialog::UpdateAddButton()
{
    m_pAddButton->setToolTip(
        LoadResString(m_pLibrary->GetSelectedColorItem() ? IDS_PICKER_DELETE_TIP : IDS_PICKER_ADD_TIP));
}

void ModalColourPickerDialog::FillLibraryMenu(QMenu& menu) const
{
    FillLibraryItemMenu(menu, false, false, false);
}

bool ModalColourPickerDialog::RunLibraryCommand(int nId)
{
    QMenu menu;
    FillLibraryMenu(menu);
    return RunLibraryItemCommand(menu, nId);
}

void ModalColourPickerDialog::ReloadEditor()
{
    // The grid shows what the library holds now, the colour picked where it is still there.
    m_pLibrary->Refresh();
    m_pLibrary->SelectColour(m_pSwatch->GetColor());
    UpdateAddButton();
}

QLineEdit* ModalColourPickerDialog::GetEdit(int nId) const
{
    for (int i = 0; i < 7; ++i)
    {
        if (kEditIds[i] == nId)
        {
            return m_aEdits[i];
        }
    }
    return nullptr;
}

int ModalColourPickerDialog::AlphaByte() const
{
    return m_bAlphaEnabled ? m_nAlphaPercent * 255 / 100 : 255;
}

void ModalColourPickerDialog::SetView(int nView)
{
    nView = std::clamp(nView, 0, 3);
    if (nView == VIEW_LIBRARY && !m_aViews[VIEW_LIBRARY]->isEnabled())
    {
        nView = VIEW_ALL;
    }
    if (nView == m_nView)
    {
        return;
    }
    m_nView = nView;
    m_aViews[0]->SelectValueInGroup(nView);
    m_pViews->setCurrentIndex(nView);
    for (CFlatButton* p : m_aModes)
    {
        p->setEnabled(nView == VIEW_ALL);
    }
    for (QLineEdit* p : m_aEdits)
    {
        p->setReadOnly(nView != VIEW_ALL);
    }
    if (nView == VIEW_STANDARD)
    {
        WriteFields(m_pSwatch->GetColor());
    }
}

void ModalColourPickerDialog::SetMode(int nMode)
{
    nMode = std::clamp(nMode, 0, 5);
    if (nMode == m_nMode)
    {
        return;
    }
    m_nMode = nMode;
    m_aModes[0]->SelectValueInGroup(nMode);
    m_pField->SetMode(nMode);
    m_pSlider->SetMode(nMode);
}

void ModalColourPickerDialog::WriteFields(const CColor& clrIn)
{
    m_bUpdating = true;
    CColor clr = clrIn;
    if (clr.IsHsvOff())
    {
        clr.UpdateHsv();
    }
    auto set = [](QLineEdit* p, const QString& s)
    {
        if (!p->hasFocus() && p->text() != s)
        {
            p->setText(s);
        }
    };
    set(m_aEdits[EDIT_RED], QString::number(clr.m_nRed));
    set(m_aEdits[EDIT_GREEN], QString::number(clr.m_nGreen));
    set(m_aEdits[EDIT_BLUE], QString::number(clr.m_nBlue));
    const std::array<QString, 3> aHsv = HsvTexts(clr);
    for (int i = 0; i < 3; ++i)
    {
        set(m_aEdits[EDIT_HUE + i], aHsv[size_t(i)]);
    }
    set(m_aEdits[EDIT_HEX], ColourHexText(clr));
    // The standard list marks every entry of this colour.
    m_pList->clearSelection();
    for (int i = 0; i < m_pList->count(); ++i)
    {
        QListWidgetItem* pItem = m_pList->item(i);
        if (pItem->data(Qt::UserRole).toUInt() == clr.GetColorRef())
        {
            pItem->setSelected(true);
            m_pList->scrollToItem(pItem);
        }
    }
    m_bUpdating = false;
}

void ModalColourPickerDialog::Apply(const CColor& clr, bool bFromEdits)
{
    m_color = clr;
    m_pSwatch->SetColor(clr);
    m_pField->SetColor(clr);
    m_pSlider->SetColor(clr);
    m_pPalette->SetColour(clr.GetColorRef(), false);
    m_pStrip->SetColourAlpha(clr.GetColorRef(), AlphaByte(), true);
    m_pLibrary->SelectColour(clr);
    UpdateAddButton();
    if (!bFromEdits)
    {
        WriteFields(clr);
    }
}

CColor ModalColourPickerDialog::ColourFromRgbEdits() const
{
    return CColor(uint8_t(EditValue(m_aEdits[EDIT_RED], 255)), uint8_t(EditValue(m_aEdits[EDIT_GREEN], 255)),
                  uint8_t(EditValue(m_aEdits[EDIT_BLUE], 255)), uint8_t(AlphaByte()));
}

CColor ModalColourPickerDialog::ColourFromHsvEdits() const
{
    CColor clr;
    clr.m_nAlpha = uint8_t(AlphaByte());
    // 360 degrees is the hue of 0.
    clr.SetHsv(EditValue(m_aEdits[EDIT_HUE], 360) % 360, EditValue(m_aEdits[EDIT_SATURATION], 100) / 100.0,
               EditValue(m_aEdits[EDIT_BRIGHTNESS], 100) / 100.0);
    return clr;
}

void ModalColourPickerDialog::OnRgbEdited()
{
    Apply(ColourFromRgbEdits(), false);
}

void ModalColourPickerDialog::OnHsvEdited()
{
    Apply(ColourFromHsvEdits(), false);
}

void ModalColourPickerDialog::OnHexEdited()
{
    Apply(CColor(ParseHexColour(m_aEdits[EDIT_HEX]->text()), uint8_t(AlphaByte())), false);
    m_aEdits[EDIT_HEX]->end(false);
}

void ModalColourPickerDialog::OnAlphaChanged(const QString& str)
{
    if (m_bUpdating)
    {
        return;
    }
    m_nAlphaPercent = ParseAlphaPercent(str);
    m_pSwatch->SetAlpha(AlphaByte());
    m_pStrip->SetColourAlpha(m_pSwatch->GetColor().GetColorRef(), AlphaByte(), true);
    m_color.m_nAlpha = uint8_t(AlphaByte());
    // A library colour stays picked only while the alpha is still its own, so that "+" then adds
    // the colour with the alpha typed instead of deleting the library colour.
    m_pLibrary->SelectColour(m_color);
    UpdateAddButton();
}

void ModalColourPickerDialog::SetEyeDropper(bool bOn)
{
    if (bOn == m_bEyeDropper)
    {
        return;
    }
    m_bEyeDropper = bOn;
    m_pEyeDropper->SetCheck(bOn ? 1 : 0);
    if (bOn)
    {
        setMouseTracking(true);
        grabMouse(Qt::CrossCursor);
        return;
    }
    releaseMouse();
    setMouseTracking(false);
    m_pEyeDropper->SetPressed(false);
    setFocus();
    // The colour sampled last becomes the new colour, with the alpha of the alpha box.
    Apply(CColor(m_pSwatch->GetColor().GetColorRef(), uint8_t(AlphaByte())), false);
}

void ModalColourPickerDialog::keyPressEvent(QKeyEvent* pEvent)
{
    // OK is a flat button, which the dialog's own Enter handling does not press: Enter in an edit, the
    // alpha box or the lists chooses the colour here. A focused push button takes Enter itself.
    const Qt::KeyboardModifiers mods = pEvent->modifiers() & ~Qt::KeypadModifier;
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && mods == Qt::NoModifier &&
        !m_bEyeDropper)
    {
        accept();
        return;
    }
    CXDialog::keyPressEvent(pEvent);
}

void ModalColourPickerDialog::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_bEyeDropper)
    {
        CXDialog::mouseMoveEvent(pEvent);
        return;
    }
    // The screen pixel under the pointer, inside this program's windows or outside them.
    const QPoint ptGlobal = pEvent->globalPosition().toPoint();
    QScreen* pScreen = QGuiApplication::screenAt(ptGlobal);
    if (!pScreen)
    {
        return;
    }
    const QPoint pt = ptGlobal - pScreen->geometry().topLeft();
    const QImage img = pScreen->grabWindow(0, pt.x(), pt.y(), 1, 1).toImage();
    if (img.isNull())
    {
        return;
    }
    const QColor clr = img.pixelColor(0, 0);
    CColor sample(uint8_t(clr.red()), uint8_t(clr.green()), uint8_t(clr.blue()),
                  m_pSwatch->GetColor().m_nAlpha);
    m_pSwatch->SetColor(sample);
    WriteFields(sample);
}

void ModalColourPickerDialog::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (!m_bEyeDropper)
    {
        CXDialog::mouseReleaseEvent(pEvent);
        return;
    }
    // A click anywhere, the eye dropper button too, takes the colour under the pointer.
    SetEyeDropper(false);
}

void ModalColourPickerDialog::SaveViewAndMode()
{
    Profile::WriteInt(kSection, QStringLiteral("View"), m_nView);
    Profile::WriteInt(kSection, QStringLiteral("Mode"), m_nMode);
}

void ModalColourPickerDialog::accept()
{
    SetEyeDropper(false);
    // The hue, saturation and brightness edits show whole numbers only: while they still show the
    // colour chosen, that colour stands, so that a colour picked, typed or given is not moved onto
    // the nearest whole degrees and percent.
    const std::array<QString, 3> aShown = HsvTexts(m_color);
    const bool bHsvShowColour = m_aEdits[EDIT_HUE]->text() == aShown[0] &&
                                m_aEdits[EDIT_SATURATION]->text() == aShown[1] &&
                                m_aEdits[EDIT_BRIGHTNESS]->text() == aShown[2];
    if (m_nView == VIEW_ALL && m_nMode >= MODE_HUE)
    {
        if (!bHsvShowColour)
        {
            const CColor clr = ColourFromHsvEdits();
            m_color.SetRgb(clr.m_nRed, clr.m_nGreen, clr.m_nBlue);
        }
    }
    else
    {
        const CColor clr = ColourFromRgbEdits();
        m_color.SetRgb(clr.m_nRed, clr.m_nGreen, clr.m_nBlue);
    }
    m_color.m_nAlpha = uint8_t(AlphaByte());
    AddRecentColour(m_color);
    SaveViewAndMode();
    CXDialog::accept();
}

void ModalColourPickerDialog::reject()
{
    SetEyeDropper(false);
    m_color = m_initial;
    SaveViewAndMode();
    CXDialog::reject();
}
