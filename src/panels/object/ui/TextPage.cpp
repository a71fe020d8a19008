#include "panels/object/ui/TextPage.h"

#include <cfloat>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "document/DocObj.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/base/ui/TextPropPageBase.h"
#include "panels/object/StringIds.h"
#include "stage/ui/TextTool.h"
#include "text/GlyphCache.h"
#include "text/TextCaretEditor.h"
#include "text/TextObj.h"
#include "text/ui/FontCombo.h"
#include "text/ui/FontTypeChooser.h"
#include "text/ui/TextAdvancedDlg.h"
#include "text/ui/TextFlowChooser.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/DropdownPickers.h"

namespace
{
// Pixel fonts are drawn from bitmaps no larger than this.
constexpr int kLargestPixelFont = 1024;
// The movie versions that first show HTML fields and advanced anti-aliasing.
constexpr int kHtmlVersion = 5;
constexpr int kFlashTypeVersion = 8;
// Whether the pop-up editor was open when the program last ran.
const char* const kPopupSection = "TxPnl";
const char* const kPopupEntry = "popup";

bool IsAlias(const QString& strFace)
{
    return !strFace.isEmpty() && MapDeviceFontName(strFace) != strFace;
}

void SetChecked(QAbstractButton* p, bool b)
{
    const QSignalBlocker block(p);
    p->setChecked(b);
}
} // namespace

// The enabling rules of one load, from the page's values and the text.
struct CTextPage::SRules
{
    bool bReadonly = true;
    bool bAliasOrHtml = false;
    bool bGlyph = false;     // static text without device fonts, alias or HTML: drawn from outlines
    bool bFieldLike = false; // written as an edit-text field
    bool bStatic = true;
    bool bInput = false;
    int nSwfVersion = -1; // -1: chosen by the content
    bool bCanEditText = false;
    bool bInsertChar = false;
    bool bFontType = false;
};

CTextPage::CTextPage()
    : CSymbolPage(IDD_TEXT_PAGE)
{
}

CTextPage::~CTextPage()
{
    if (m_pPopup)
    {
        m_pPopup->SetPage(nullptr, QString(), true);
    }
}

bool CTextPage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsText();
}

CBrivoObj* CTextPage::GetTextToolSettings() const
{
    CDocObj* pDoc = GetDocObj();
    return pDoc ? pDoc->GetTextToolSettings() : nullptr;
}

CTextObj* CTextPage::GetPageText() const
{
    return DynamicDowncast<CTextObj>(GetTargets().pEditedSymbol);
}

int CTextPage::GetSwfVersion() const
{
    const CDocObj* pDoc = GetDocObj();
    return pDoc ? pDoc->GetSettings().m_nSwfVersion : CMovieSettings().m_nSwfVersion;
}

// ---- Building ----

void CTextPage::BuildPage(QVBoxLayout* pBody)
{
    m_c.Build(this, pBody);
    m_c.pFont->InitFontList();
    m_c.pFont->SetRecentFonts(m_aRecentFonts);
    connect(m_c.pSize, &QComboBox::editTextChanged, this, &CTextPage::OnSizeEdited);
    connect(m_c.pFont, &CFontCombo::FacePicked, this,
            [this](const QString&) { m_aRecentFonts = m_c.pFont->GetRecentFonts(); });
    connect(m_c.pFontType, &CIconChoiceButton::Chosen, this, &CTextPage::ApplyNow);
    connect(m_c.pFlow, &CIconChoiceButton::Chosen, this, &CTextPage::ApplyNow);
    connect(m_c.pAlignment, &CFlatButton::Command, this, [this](int, int) { ApplyNow(); });
    connect(m_c.pDeviceFonts, &QCheckBox::clicked, this, &CTextPage::ToggleDeviceFonts);
    connect(m_c.pFlashType, &QCheckBox::clicked, this, &CTextPage::ToggleAdvancedAntiAliasing);
    m_c.pFlashType->installEventFilter(this);
    connect(m_c.pCharacterOptions, &QPushButton::clicked, this, &CTextPage::EditCharacterOptions);
    connect(m_c.pEdit, &QPushButton::clicked, this, &CTextPage::OpenPopupEditor);
    connect(m_c.pInsertChar, &CFlatButton::Command, this,
            [this](int, int) { InsertCharacter(m_c.pInsertChar->GetChar()); });
    if (Profile::GetInt(QLatin1String(kPopupSection), QLatin1String(kPopupEntry), 0) != 0)
    {
        QMetaObject::invokeMethod(this, &CTextPage::OpenPopupEditor, Qt::QueuedConnection);
    }
}

bool CTextPage::eventFilter(QObject* pObj, QEvent* e)
{
    if (pObj == m_c.pFlashType && e->type() == QEvent::MouseButtonDblClick && m_c.pFlashType->isEnabled())
    {
        EditFlashTypeSettings();
        return true;
    }
    return CSymbolPage::eventFilter(pObj, e);
}

// ---- Loading ----

void CTextPage::UpdateFromObject()
{
    CSymbolPage::UpdateFromObject();
    CTextObj* pText = GetPageText();
    const auto* pTextTool = dynamic_cast<const CTextTool*>(GetCurrentTool());
    m_bInPlace = pText && pTextTool && pTextTool->GetEditedText() == pText;
    if (pText)
    {
        m_values = STextPageValues::Read(*pText);
    }
    m_nCodePage = FontCodePage(m_values.strFace, m_values.nBold > 0, m_values.nItalic > 0);
}

CTextPage::SRules CTextPage::ComputeRules() const
{
    SRules r;
    const STargets t = GetTargets();
    const CTextObj* pText = GetPageText();
    r.bReadonly = !CanEdit() || !pText || (!t.bToolMode && t.pObject && t.pObject->ArePropertiesLocked());
    r.bAliasOrHtml = m_values.bHtml || IsAlias(m_values.strFace);
    r.bStatic = m_values.nTextType == 0;
    r.bInput = m_values.nTextType == 2;
    r.bGlyph = r.bStatic && !m_values.bUseDeviceFonts && !r.bAliasOrHtml;
    r.bFieldLike = m_values.bUseDeviceFonts || r.bAliasOrHtml || !r.bStatic;
    r.nSwfVersion = GetSwfVersion();
    const bool bOtherTool = GetCurrentTool() && GetCurrentTool()->GetRuntimeClass() &&
                            QLatin1String(GetCurrentTool()->GetRuntimeClass()->m_lpszClassName) ==
                                QLatin1String("CComponentTool");
    r.bCanEditText = pText && !bOtherTool && !m_bInPlace && (!m_values.bUseParentName || !r.bStatic) &&
                     !pText->HasMixedStyles();
    r.bInsertChar = m_bInPlace;
    r.bFontType = !IsAlias(m_values.strFace) && !m_values.bUseDeviceFonts && !r.bAliasOrHtml;
    return r;
}

void CTextPage::LoadControls(const SRules& r)
{
    const STextPageValues& v = m_values;
    m_c.pType->setCurrentIndex(v.nTextType);
    m_c.pFont->SelectFontName(v.strFace);
    m_c.pFont->setToolTip(LoadResString(IDS_TEXT_FONT_TOOLTIP).arg(m_c.pFont->GetCurrentFace()));
    m_strLastSize = v.nSize < 0 ? QStringLiteral("---") : QString::number(v.nSize);
    {
        const QSignalBlocker block(m_c.pSize);
        m_c.pSize->setEditText(m_strLastSize);
    }
    m_c.pSize->setToolTip(LoadResString(IDS_TEXT_SIZE_TOOLTIP).arg(std::max(0, v.nSize)));
    m_c.pColor->SetColor(v.color);
    SetChecked(m_c.pBold, v.nBold == 1);
    SetChecked(m_c.pItalic, v.nItalic == 1);
    m_c.pFontType->SetSelection(v.nFontType);
    m_c.pFontType->SetPixelFontsAllowed(v.nSize < kLargestPixelFont + 1);
    m_c.pFontType->SetFlashTypeAllowed(r.nSwfVersion < 0 || r.nSwfVersion >= kFlashTypeVersion);
    // Only outline text justifies fully; a field shows a full justification as left.
    const bool bFullAlignment = v.nAlignment >= 3;
    m_c.pAlignment->SetAllChoices(r.bGlyph);
    m_c.pAlignment->SetSelection(!r.bGlyph && bFullAlignment ? 0 : v.nAlignment);
    const bool bVertical = r.bGlyph && (v.nTextFlow & 1) != 0;
    m_c.pAlignment->SetVertical(bVertical);
    m_c.pFlow->SetSelection(r.bGlyph ? v.nTextFlow : 0);
    SetChecked(m_c.pAutoKern, r.bGlyph && v.nAutoKern == 1);
    if (!r.bGlyph)
    {
        m_c.pSpacing->setValue(0);
    }
    else if (v.dCharacterSpacing == DBL_MAX)
    {
        m_c.pSpacing->SetMixed();
    }
    else
    {
        m_c.pSpacing->setValue(v.dCharacterSpacing);
    }
    SetChecked(m_c.pMargins, v.bMargins);
    if (v.dIndent == DBL_MAX)
    {
        m_c.pIndent->SetMixed();
    }
    else
    {
        m_c.pIndent->setValue(!r.bGlyph && v.dIndent < 0 ? 0.0 : v.dIndent);
    }
    // The indent of a field or of device text cannot hang.
    m_c.pIndent->SetLowerLimit(!r.bStatic || v.bUseDeviceFonts ? 0 : -m_c.pIndent->maximum());
    CTextObj* pText = GetPageText();
    const bool bWidthShown = v.bMargins || !r.bStatic;
    const CDoubleRect rcBox = pText ? pText->GetBoxRect() : CDoubleRect();
    m_c.pWidth->setValue(bWidthShown || rcBox.IsUnset() ? v.dWidth : rcBox.GetWidth() / 20);
    SetChecked(m_c.pAutoHeight, r.bStatic || v.bAutoHeight);
    m_c.pHeightUnits->setCurrentIndex(v.bHeightInPixels ? 0 : 1);
    m_c.pHeight->setValue(v.bHeightInPixels ? v.nBoxHeight : v.nBoxLines);
    if (v.dLineSpacing == DBL_MAX)
    {
        m_c.pLeading->SetMixed();
    }
    else
    {
        m_c.pLeading->setValue(v.dLineSpacing);
    }
    const bool bHtmlVersion = r.nSwfVersion < 0 || r.nSwfVersion >= kHtmlVersion;
    SetChecked(m_c.pHtml, bHtmlVersion && v.bHtml);
    SetChecked(m_c.pWordWrap, v.bWordWrap);
    SetChecked(m_c.pSelectable, r.bFieldLike && v.bSelectable);
    SetChecked(m_c.pBorder, r.bFieldLike && v.bBorder);
    SetChecked(m_c.pPassword, r.bFieldLike && v.bPassword);
    SetChecked(m_c.pMultiline, v.bMultiline);
    SetChecked(m_c.pDeviceFonts, v.bUseDeviceFonts || r.bAliasOrHtml);
    SetChecked(m_c.pFlashType, v.bAdvancedAntiAliasing);
    m_c.pVariable->setText(r.bStatic ? QString() : v.strVariable);
    m_c.pMaxChars->setText(r.bInput ? QString::number(v.nMaxChars) : QString());
    SetChecked(m_c.pTrackAsMenu, v.bTrackAsMenu);
}

void CTextPage::EnableControls(const SRules& r)
{
    const bool bEdit = !r.bReadonly;
    const bool bHtmlVersion = r.nSwfVersion < 0 || r.nSwfVersion >= kHtmlVersion;
    const bool bFlashVersion = r.nSwfVersion < 0 || r.nSwfVersion >= kFlashTypeVersion;
    const bool bIndentShown = m_values.bMargins || !r.bStatic;
    const struct
    {
        QWidget* pControl;
        bool bEnabled;
    } aRules[] = {
        // Kind, font, size, colour and leading follow only the page's own state.
        {m_c.pType, bEdit},
        {m_c.pFont, bEdit},
        {m_c.pSize, bEdit},
        {m_c.pColor, bEdit},
        {m_c.pLeading, bEdit},
        {m_c.pEdit, r.bCanEditText && bEdit && !(m_pPopup && m_pPopup->isVisible())},
        {m_c.pFlow, bEdit && r.bGlyph},
        {m_c.pAutoKern, bEdit && r.bGlyph},
        {m_c.pSpacing, bEdit && r.bGlyph},
        {m_c.pAlignment, bEdit && !m_values.bHtml},
        {m_c.pBold, bEdit && !m_values.bHtml},
        {m_c.pItalic, bEdit && !m_values.bHtml},
        {m_c.pDeviceFonts, bEdit && !r.bAliasOrHtml},
        {m_c.pInsertChar, bEdit && r.bInsertChar},
        {m_c.pFontType, bEdit && r.bFontType && !m_values.bHtml},
        {m_c.pFlashType, bEdit && bFlashVersion && r.bFontType && !m_values.bHtml},
        {m_c.pCharacterOptions, bEdit && !r.bStatic && !m_values.bUseDeviceFonts && !r.bAliasOrHtml},
        {m_c.pMargins, bEdit && r.bStatic},
        {m_c.pIndentIcon, bEdit && bIndentShown},
        {m_c.pIndent, bEdit && bIndentShown},
        {m_c.pWidthLabel, bEdit && bIndentShown},
        {m_c.pWidth, bEdit && bIndentShown},
        {m_c.pLeadingIcon, bEdit && bIndentShown},
        {m_c.pAutoHeight, bEdit && !r.bStatic},
        {m_c.pHeightUnits, bEdit && !r.bStatic && !m_values.bAutoHeight},
        {m_c.pHeight, bEdit && !r.bStatic && !m_values.bAutoHeight},
        {m_c.pHtml, bEdit && bHtmlVersion},
        {m_c.pWordWrap, bEdit && !r.bStatic},
        {m_c.pBorder, bEdit && r.bFieldLike},
        {m_c.pSelectable, bEdit && r.bFieldLike},
        {m_c.pPassword, bEdit && r.bFieldLike},
        {m_c.pMultiline, bEdit && r.bInput},
        {m_c.pVariableLabel, bEdit && !r.bStatic},
        {m_c.pVariable,
         bEdit && !r.bStatic && (bHtmlVersion || (GetPageText() && GetPageText()->NeedsInstance(0)))},
        {m_c.pMaxCharsLabel, bEdit && r.bInput},
        {m_c.pMaxChars, bEdit && r.bInput},
        {m_c.pTrackAsMenu, bEdit},
    };
    for (const auto& rule : aRules)
    {
        EnableChild(rule.pControl, rule.bEnabled);
    }
    // A disabled anti-aliasing button shows unchecked, a disabled alignment or flow the first value.
    if (!m_c.pFlashType->isEnabled())
    {
        SetChecked(m_c.pFlashType, false);
    }
    if (!m_c.pAlignment->isEnabled())
    {
        m_c.pAlignment->SetSelection(0);
    }
    m_c.pColor->SetShowWhenDisabled(true);
    if (m_pPopup && m_pPopup->isVisible())
    {
        m_pPopup->SetPage(r.bCanEditText ? this : nullptr, m_values.strText, false);
    }
}

STextPageValues CTextPage::ReadControls() const
{
    // The device-font and anti-aliasing buttons, the embedding and the text change the values
    // themselves; the other controls are read.
    STextPageValues v = m_values;
    v.nTextType = m_c.pType->currentIndex();
    v.strFace = m_c.pFont->GetCurrentFace();
    const QString strSize = m_c.pSize->currentText().trimmed();
    v.nSize = strSize == QLatin1String("---") ? STextPageValues::kMixedSize : strSize.toInt();
    v.color = m_c.pColor->GetColor();
    v.nBold = m_c.pBold->isChecked() ? 1 : 0;
    v.nItalic = m_c.pItalic->isChecked() ? 1 : 0;
    v.nFontType = m_c.pFontType->GetSelection();
    v.nAlignment = m_c.pAlignment->GetSelection();
    v.nTextFlow = m_c.pFlow->GetSelection();
    v.nAutoKern = m_c.pAutoKern->isChecked() ? 1 : 0;
    v.dCharacterSpacing = m_c.pSpacing->GetValueOr(DBL_MAX);
    v.bMargins = m_c.pMargins->isChecked();
    v.dIndent = m_c.pIndent->GetValueOr(DBL_MAX);
    v.dWidth = m_c.pWidth->value();
    v.bAutoHeight = m_c.pAutoHeight->isChecked();
    v.bHeightInPixels = m_c.pHeightUnits->currentIndex() == 0;
    const int nHeight = int(std::lround(m_c.pHeight->value()));
    if (v.bHeightInPixels)
    {
        v.nBoxHeight = nHeight;
    }
    else
    {
        v.nBoxLines = nHeight;
    }
    v.dLineSpacing = m_c.pLeading->GetValueOr(DBL_MAX);
    v.bHtml = m_c.pHtml->isChecked();
    v.bWordWrap = m_c.pWordWrap->isChecked();
    v.bSelectable = m_c.pSelectable->isChecked();
    v.bBorder = m_c.pBorder->isChecked();
    v.bPassword = m_c.pPassword->isChecked();
    v.bMultiline = m_c.pMultiline->isChecked();
    v.strVariable = m_c.pVariable->text();
    v.nMaxChars = m_c.pMaxChars->text().toInt();
    v.bTrackAsMenu = m_c.pTrackAsMenu->isChecked();
    return v;
}

void CTextPage::DoDataExchange(bool bSave)
{
    CSymbolPage::DoDataExchange(bSave);
    if (!m_c.pType)
    {
        return;
    }
    if (bSave)
    {
        // Enter applies while the font field still has the focus: its typed name is checked as leaving
        // the field would, so a listed face is the one read and any other name gives way to the last.
        m_c.pFont->Validate();
        m_values.TakeChanged(m_shown, ReadControls());
        // Typing on the stage changes the text's words and width without reloading the panels: only
        // what the user changed on this page is written back, everything else stays as the text has it
        // now (a size chosen after typing "Title" wrote back the "T" the page had loaded).
        if (const CTextObj* pText = GetPageText())
        {
            STextPageValues now = STextPageValues::Read(*pText);
            now.TakeChanged(m_shown, m_values);
            m_values = now;
        }
        return;
    }
    const SRules r = ComputeRules();
    LoadControls(r);
    EnableControls(r);
    // What the controls show now: a later read takes only what the user changed from it.
    m_shown = ReadControls();
    LockControls();
}

void CTextPage::OnSizeEdited(const QString& strText)
{
    // A size is a whole number as it is typed; anything else is refused at once.
    if (strText == QString::number(strText.toInt()) || strText == m_strLastSize)
    {
        m_strLastSize = strText;
        return;
    }
    QApplication::beep();
    const QSignalBlocker block(m_c.pSize);
    m_c.pSize->setEditText(m_strLastSize);
}

// ---- Applying ----

bool CTextPage::IsModified() const
{
    if (CSymbolPage::IsModified())
    {
        return true;
    }
    const CTextObj* pText = GetPageText();
    return pText && m_values != STextPageValues::Read(*pText);
}

bool CTextPage::Apply(bool bUndo)
{
    // One batch: the panels reload after every text is written.
    CDocUpdateScope batch(GetDocObj());
    // The base records the one step ("Changes to ") that covers the page's own values too.
    if (!CSymbolPage::Apply(bUndo))
    {
        return false;
    }
    CTextObj* pText = GetPageText();
    if (!pText)
    {
        return true;
    }
    const STextPageValues loaded = STextPageValues::Read(*pText);
    if (loaded == m_values)
    {
        return true;
    }
    std::vector<CTextObj*> aTargets;
    if (CBrivoObj* pObject = GetObject(); pObject && !GetTargets().bToolMode)
    {
        std::vector<CBrivoObj*> aSelected;
        CollectSelection(pObject, aSelected);
        for (CBrivoObj* p : aSelected)
        {
            auto* pOther = DynamicDowncast<CTextObj>(ResolveLibraryInstance(p));
            if (pOther && pOther != pText &&
                std::find(aTargets.begin(), aTargets.end(), pOther) == aTargets.end())
            {
                aTargets.push_back(pOther);
            }
        }
    }
    // The page's own text last: the others compare with its values as loaded.
    aTargets.push_back(pText);
    for (CTextObj* pTarget : aTargets)
    {
        pTarget->Invalidate();
        m_values.ApplyToText(loaded, *pTarget);
        pTarget->Invalidate();
    }
    return true;
}

void CTextPage::ApplyNow()
{
    ApplyAndRefresh();
}

void CTextPage::CopyFrom(const CSubDlg* pOther)
{
    CSymbolPage::CopyFrom(pOther);
    if (const auto* pPage = qobject_cast<const CTextPage*>(pOther))
    {
        m_values = pPage->m_values;
        m_aRecentFonts = pPage->m_aRecentFonts;
        if (m_c.pFont)
        {
            m_c.pFont->SetRecentFonts(m_aRecentFonts);
        }
    }
}

void CTextPage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    CSymbolPage::CollectControlsByKey(a, strKey);
    m_c.CollectByKey(a, strKey);
}

// ---- The object menu ----

bool CTextPage::AppendPanelMenuItems(QMenu* pMenu)
{
    QAction* pHit = pMenu->addAction(LoadResString(IDS_TEXT_BOUNDS_HIT_AREA));
    pHit->setCheckable(true);
    pHit->setChecked(m_values.bBoundsHitArea);
    pHit->setData(int(ID_TEXT_BOUNDS_HIT_AREA));
    QAction* pParent = pMenu->addAction(LoadResString(IDS_TEXT_USE_PARENT_NAME));
    pParent->setCheckable(true);
    pParent->setChecked(m_values.bUseParentName);
    pParent->setData(int(ID_TEXT_USE_PARENT_NAME));
    // A field shows its variable's value, never its parent's name.
    pParent->setEnabled(m_values.nTextType == 0);
    return CSymbolPage::AppendPanelMenuItems(pMenu);
}

bool CTextPage::OnPanelMenuCommand(int nId)
{
    if (nId != ID_TEXT_BOUNDS_HIT_AREA && nId != ID_TEXT_USE_PARENT_NAME)
    {
        return CSymbolPage::OnPanelMenuCommand(nId);
    }
    DoDataExchange(true);
    bool& b = nId == ID_TEXT_BOUNDS_HIT_AREA ? m_values.bBoundsHitArea : m_values.bUseParentName;
    b = !b;
    ApplyNow();
    return false;
}

// ---- Buttons with dialogs of their own ----

void CTextPage::ToggleDeviceFonts()
{
    DoDataExchange(true);
    m_values.bUseDeviceFonts = !m_values.bUseDeviceFonts;
    ApplyNow();
}

void CTextPage::ToggleAdvancedAntiAliasing()
{
    DoDataExchange(true);
    m_values.bAdvancedAntiAliasing = !m_values.bAdvancedAntiAliasing;
    ApplyNow();
}

void CTextPage::EditFlashTypeSettings()
{
    DoDataExchange(true);
    if (!m_values.bAdvancedAntiAliasing)
    {
        m_values.bAdvancedAntiAliasing = true;
        ApplyNow();
    }
    CFlashTypeDlg dlg(this);
    dlg.SetThickness(m_values.nThickness);
    dlg.SetSharpness(m_values.nSharpness);
    if (dlg.exec() == QDialog::Accepted)
    {
        m_values.nThickness = dlg.GetThickness();
        m_values.nSharpness = dlg.GetSharpness();
    }
    ApplyNow();
}

void CTextPage::EditCharacterOptions()
{
    DoDataExchange(true);
    CTextAdvancedDlg dlg(this);
    dlg.SetGroups(m_values.nEmbedGroups, m_values.strEmbedCharacters);
    if (dlg.exec() != QDialog::Accepted)
    {
        return;
    }
    m_values.nEmbedGroups = dlg.GetGroups();
    m_values.strEmbedCharacters = dlg.GetCharacters();
    ApplyNow();
}

void CTextPage::InsertCharacter(int nChar)
{
    CTextObj* pText = GetPageText();
    CDocObj* pDoc = GetDocObj();
    if (!pText || !pDoc || !m_bInPlace || nChar <= 0)
    {
        return;
    }
    const QString strChar = CodePageCharText(m_nCodePage, nChar);
    if (strChar.isEmpty())
    {
        return;
    }
    {
        CDocUpdateScope scope(pDoc);
        pText->Invalidate();
        CTextCaretEditor(*pText).InsertText(strChar, true);
        pText->Invalidate();
    }
    LoadFromObject();
}

// ---- The pop-up editor ----

void CTextPage::OpenPopupEditor()
{
    if (!m_pPopup)
    {
        m_pPopup = new TextEntryPopupDialog(false, window());
    }
    DoDataExchange(true);
    m_pPopup->SetPage(this, m_values.strText, true);
    m_pPopup->show();
    m_pPopup->raise();
    Profile::WriteInt(QLatin1String(kPopupSection), QLatin1String(kPopupEntry), 1);
    EnableChild(m_c.pEdit, false);
}

void CTextPage::OnTextPopupClosed()
{
    Profile::WriteInt(QLatin1String(kPopupSection), QLatin1String(kPopupEntry), 0);
    m_pPopup = nullptr;
    EnableChild(m_c.pEdit, true);
}

void CTextPage::SetTextFromPopup(const QString& strText)
{
    if (strText == m_values.strText)
    {
        return;
    }
    DoDataExchange(true);
    m_values.strText = strText;
    ApplyNow();
}
