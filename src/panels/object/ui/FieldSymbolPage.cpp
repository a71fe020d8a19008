#include "panels/object/ui/FieldSymbolPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "model/DocUpdateScope.h"
#include "panels/base/ui/TextPropPageBase.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/dialogs/ControlId.h"

CFieldSymbolPage::CFieldSymbolPage(int nTemplateId, std::vector<SField> aFields)
    : CSymbolPage(nTemplateId)
    , m_aFields(std::move(aFields))
{
    for (const SField& f : m_aFields)
    {
        m_aValues.push_back(f.kind == EField::Check  ? QVariant(false)
                            : f.kind == EField::Text ? QVariant(QString())
                                                     : QVariant(0));
    }
}

void CFieldSymbolPage::BuildPage(QVBoxLayout* pBody)
{
    auto* pForm = new QFormLayout;
    m_pForm = pForm;
    pBody->addLayout(pForm);
    for (const SField& f : m_aFields)
    {
        QWidget* pControl = nullptr;
        switch (f.kind)
        {
        case EField::Check:
            pControl = new QCheckBox(f.strLabel, this);
            pForm->addRow(pControl);
            break;
        case EField::Integer:
        {
            auto* pSpin = new QSpinBox(this);
            pSpin->setRange(-100000, 100000);
            pControl = pSpin;
            pForm->addRow(f.strLabel, pControl);
            break;
        }
        case EField::Text:
            pControl = new QLineEdit(this);
            pForm->addRow(f.strLabel, pControl);
            break;
        case EField::Choice:
        {
            auto* pCombo = new QComboBox(this);
            pCombo->addItems(f.aChoices);
            pControl = pCombo;
            pForm->addRow(f.strLabel, pControl);
            break;
        }
        case EField::Radio:
            pControl = BuildRadioGroup(f, pForm);
            break;
        case EField::Color:
            pControl = new CColorMenuButton(false, false, this);
            pForm->addRow(f.strLabel, pControl);
            break;
        }
        SetControlId(pControl, f.nId);
        m_aControls.push_back(pControl);
    }
}

QWidget* CFieldSymbolPage::BuildRadioGroup(const SField& f, QFormLayout* pForm)
{
    // A frame titled with the label, holding the choices; the buttons take the ids that follow the
    // field's own in the order of the choices when the field names none.
    auto* pFrame = new QWidget(this);
    auto* pLayout = new QVBoxLayout(pFrame);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pGroup = new QButtonGroup(pFrame);
    for (int i = 0; i < f.aChoices.size(); ++i)
    {
        auto* pButton = new QRadioButton(f.aChoices[i], pFrame);
        SetControlId(pButton, i < int(f.aChoiceIds.size()) ? f.aChoiceIds[size_t(i)] : 0);
        pGroup->addButton(pButton, i);
        pLayout->addWidget(pButton);
    }
    if (f.strLabel.isEmpty())
    {
        pForm->addRow(pFrame);
    }
    else
    {
        pForm->addRow(f.strLabel, pFrame);
    }
    return pFrame;
}

CColor CFieldSymbolPage::ColorOf(const QVariant& v)
{
    const uint n = v.toUInt();
    return CColor(uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), uint8_t(n >> 24));
}

QWidget* CFieldSymbolPage::GetField(int nId) const
{
    for (size_t i = 0; i < m_aFields.size(); ++i)
    {
        if (m_aFields[i].nId == nId)
        {
            return i < m_aControls.size() ? m_aControls[i] : nullptr;
        }
    }
    return nullptr;
}

QVariant CFieldSymbolPage::GetValue(int nId) const
{
    for (size_t i = 0; i < m_aFields.size(); ++i)
    {
        if (m_aFields[i].nId == nId)
        {
            return m_aValues[i];
        }
    }
    return {};
}

void CFieldSymbolPage::SetValue(int nId, const QVariant& v)
{
    for (size_t i = 0; i < m_aFields.size(); ++i)
    {
        if (m_aFields[i].nId == nId)
        {
            m_aValues[i] = v;
        }
    }
}

void CFieldSymbolPage::UpdateFromObject()
{
    CSymbolPage::UpdateFromObject();
    CBrivoObj* pSymbol = GetEditedSymbol();
    if (!IsValidTarget(pSymbol))
    {
        return;
    }
    for (size_t i = 0; i < m_aFields.size(); ++i)
    {
        m_aValues[i] = m_aFields[i].fnGet(pSymbol);
    }
}

bool CFieldSymbolPage::IsModified() const
{
    if (CSymbolPage::IsModified())
    {
        return true;
    }
    CBrivoObj* pSymbol = GetEditedSymbol();
    if (!GetObject() || !IsValidTarget(pSymbol))
    {
        return false;
    }
    for (size_t i = 0; i < m_aFields.size(); ++i)
    {
        if (m_aValues[i] != m_aFields[i].fnGet(pSymbol))
        {
            return true;
        }
    }
    return false;
}

void CFieldSymbolPage::CopyFrom(const CSubDlg* pOther)
{
    CSymbolPage::CopyFrom(pOther);
    if (const auto* pPage = dynamic_cast<const CFieldSymbolPage*>(pOther);
        pPage && pPage->m_aValues.size() == m_aValues.size())
    {
        m_aValues = pPage->m_aValues;
    }
}

void CFieldSymbolPage::DoDataExchange(bool bSave)
{
    CSymbolPage::DoDataExchange(bSave);
    for (size_t i = 0; i < m_aControls.size(); ++i)
    {
        QWidget* p = m_aControls[i];
        QVariant& v = m_aValues[i];
        if (auto* pCheck = qobject_cast<QCheckBox*>(p))
        {
            bSave ? void(v = pCheck->isChecked()) : pCheck->setChecked(v.toBool());
        }
        else if (auto* pSpin = qobject_cast<QSpinBox*>(p))
        {
            bSave ? void(v = pSpin->value()) : pSpin->setValue(v.toInt());
        }
        else if (auto* pEdit = qobject_cast<QLineEdit*>(p))
        {
            bSave ? void(v = pEdit->text()) : pEdit->setText(v.toString());
        }
        else if (auto* pCombo = qobject_cast<QComboBox*>(p))
        {
            bSave ? void(v = pCombo->currentIndex()) : pCombo->setCurrentIndex(v.toInt());
        }
        else if (auto* pColor = qobject_cast<CColorMenuButton*>(p))
        {
            bSave ? void(v = ColorValue(pColor->GetColor())) : pColor->SetColor(ColorOf(v));
        }
        else if (auto* pGroup = p ? p->findChild<QButtonGroup*>() : nullptr)
        {
            if (bSave)
            {
                v = std::max(0, pGroup->checkedId());
            }
            else if (QAbstractButton* pButton = pGroup->button(v.toInt()))
            {
                pButton->setChecked(true);
            }
        }
    }
    if (!bSave && !m_aControls.empty())
    {
        const bool bLocked = IsPageLocked();
        for (QWidget* p : m_aControls)
        {
            EnableChild(p, !bLocked);
        }
        UpdateOwnControls(bLocked);
        LockControls();
    }
}

bool CFieldSymbolPage::IsPageLocked() const
{
    const CBrivoObj* pObject = GetObject();
    return !CanEdit() || !pObject || pObject->HasLibraryItemName() || pObject->ArePropertiesLocked();
}

bool CFieldSymbolPage::IsProtected(const CBrivoObj* pTarget) const
{
    return pTarget->ArePropertiesLocked() || pTarget->HasLibraryItemName();
}

void CFieldSymbolPage::ApplyToTarget(CBrivoObj* pFirst, CBrivoObj* pTarget)
{
    for (size_t i = 0; i < m_aFields.size(); ++i)
    {
        // Only the values the user changed: a multiple selection keeps each object's others.
        if (m_aFields[i].fnSet && m_aValues[i] != m_aFields[i].fnGet(pFirst))
        {
            m_aFields[i].fnSet(pTarget, m_aValues[i]);
        }
    }
}

bool CFieldSymbolPage::Apply(bool bUndo)
{
    // One batch for the whole apply: the panels reload after the page's own values are written.
    CDocUpdateScope batch(GetDocObj());
    // The base records the one step ("Changes to ") that covers the page's own values as well.
    if (!CSymbolPage::Apply(bUndo))
    {
        return false;
    }
    CBrivoObj* pObject = GetObject();
    CBrivoObj* pFirst = GetEditedSymbol();
    if (!pObject || !IsValidTarget(pFirst) || !IsModified())
    {
        return true;
    }
    std::vector<CBrivoObj*> aSelected;
    CBrivoObj* pOwner = CollectSelection(pObject, aSelected);
    CDocUpdateScope scope(pOwner->GetDocObj());
    std::vector<CBrivoObj*> aTargets;
    // A library instance among the selection is locked: it shows its item's options, which change only
    // where the item itself is edited.
    for (CBrivoObj* pTarget : aSelected)
    {
        if (pTarget != pFirst && IsValidTarget(pTarget) && !IsProtected(pTarget))
        {
            aTargets.push_back(pTarget);
        }
    }
    // The edited symbol last: the others compare with its values as loaded.
    if (!IsProtected(pFirst) && !IsProtected(pObject))
    {
        aTargets.push_back(pFirst);
    }
    for (CBrivoObj* pTarget : aTargets)
    {
        pTarget->Invalidate();
        ApplyToTarget(pFirst, pTarget);
        pTarget->Invalidate();
    }
    return true;
}

void CFieldSymbolPage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    CSymbolPage::CollectControlsByKey(a, strKey);
    const bool bAll = strKey.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
    for (size_t i = 0; i < m_aFields.size() && i < m_aControls.size(); ++i)
    {
        if (!bAll && m_aFields[i].aKeys.contains(strKey, Qt::CaseInsensitive) &&
            std::find(a.begin(), a.end(), m_aControls[i]) == a.end())
        {
            a.push_back(m_aControls[i]);
        }
    }
}
