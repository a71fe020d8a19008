#include "effects_ui/ui/EffectSettingsPage.h"

#include <algorithm>
#include <utility>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "effects_ui/StringIds.h"
#include "foundation/Color.h"
#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/DropdownPickers.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"

// ---- CEffectSettingsPage ----

CEffectSettingsPage::CEffectSettingsPage(int nTemplateId, unsigned nTitle, const std::vector<SField>& aFields,
                                         QWidget* pParent)
    : CEffectPage(nTemplateId, pParent)
    , m_aFields(aFields)
{
    SetTitle(LoadResString(nTitle));
    m_aValues.resize(m_aFields.size());
    for (size_t i = 0; i < m_aFields.size(); ++i)
    {
        const SField& f = m_aFields[i];
        m_aValues[i].m_strProperty = f.pszSetting ? QLatin1String(f.pszSetting) : QString();
        m_aValues[i].m_strExpressionProperty = ExpressionPropertyOf(f);
    }
}

CEffectSettingsPage::SField CEffectSettingsPage::Choice(int nFirstButton, const char* pszSetting,
                                                        std::vector<int> aButtons)
{
    SField f{nFirstButton, FIELD_CHOICE, pszSetting};
    f.aButtons = std::move(aButtons);
    return f;
}

CEffectSettingsPage::SField CEffectSettingsPage::Menu(int nControlId, const char* pszSetting,
                                                      std::vector<unsigned> aItems)
{
    SField f{nControlId, FIELD_MENU, pszSetting};
    f.aItems = std::move(aItems);
    return f;
}

CEffectSettingsPage::SField CEffectSettingsPage::NoExpression(int nControlId, EFieldKind nKind,
                                                              const char* pszSetting)
{
    SField f{nControlId, nKind, pszSetting};
    f.bNoExpression = true;
    return f;
}

CEffectSettingsPage::SField CEffectSettingsPage::PageValue(int nControlId, EFieldKind nKind,
                                                           const char* pszExpression)
{
    SField f{nControlId, nKind};
    f.pszExpression = pszExpression;
    return f;
}

QString CEffectSettingsPage::ExpressionPropertyOf(const SField& f)
{
    if (f.pszExpression)
    {
        return QLatin1String(f.pszExpression);
    }
    // Drop-downs pick among fixed choices: no expression drives them on the page.
    if (f.bNoExpression || !f.pszSetting || f.pszSetting[0] != '_' || f.nKind == FIELD_MENU)
    {
        return {};
    }
    return QLatin1String(f.pszSetting);
}

int CEffectSettingsPage::FindField(int nControlId) const
{
    for (size_t i = 0; i < m_aFields.size(); ++i)
    {
        const SField& f = m_aFields[i];
        if (f.nControlId == nControlId ||
            std::find(f.aButtons.begin(), f.aButtons.end(), nControlId) != f.aButtons.end())
        {
            return int(i);
        }
    }
    return -1;
}

double CEffectSettingsPage::GetFieldValue(int nControlId) const
{
    const int i = FindField(nControlId);
    return i < 0 ? 0.0 : m_aValues[size_t(i)].m_dValue;
}

void CEffectSettingsPage::SetFieldValue(int nControlId, double d)
{
    if (const int i = FindField(nControlId); i >= 0)
    {
        m_aValues[size_t(i)].m_dValue = d;
    }
}

QString CEffectSettingsPage::GetFieldExpression(int nControlId) const
{
    const int i = FindField(nControlId);
    return i < 0 ? QString() : m_aValues[size_t(i)].m_strExpression;
}

void CEffectSettingsPage::SetFieldExpression(int nControlId, const QString& str)
{
    if (const int i = FindField(nControlId); i >= 0)
    {
        m_aValues[size_t(i)].m_strExpression = str;
    }
}

void CEffectSettingsPage::ShowFieldValue(int nControlId)
{
    if (const int i = FindField(nControlId); i >= 0)
    {
        ExchangeField(false, size_t(i));
    }
}

QWidget* CEffectSettingsPage::NewFieldControl(int nControlId, unsigned nCaption)
{
    return NewFieldControl(nControlId, LoadResString(nCaption));
}

QWidget* CEffectSettingsPage::NewFieldControl(int nControlId, const QString& strCaption)
{
    const int i = FindField(nControlId);
    const EFieldKind nKind = i >= 0 ? m_aFields[size_t(i)].nKind : FIELD_NUMBER;
    switch (nKind)
    {
    case FIELD_FLAG:
        return Keep(NewCheckBox(this, nControlId, strCaption), nControlId);
    case FIELD_CHOICE:
    {
        const SField& f = m_aFields[size_t(i)];
        auto* p = new CRadioboxButton(this, strCaption);
        SetControlId(p, nControlId);
        // Each button joins the group after the one before it in choice order (the pages make them in
        // that order), so that the ring numbers them 0, 1, 2 ...
        const auto it = std::find(f.aButtons.begin(), f.aButtons.end(), nControlId);
        auto* pBefore =
            it == f.aButtons.begin() ? nullptr : qobject_cast<CFlatButton*>(GetControl(*(it - 1)));
        p->JoinRadioGroup(pBefore ? pBefore : p);
        return Keep(p, nControlId);
    }
    case FIELD_MENU:
    {
        auto* p = new CComboboxButton(false, this);
        SetControlId(p, nControlId);
        p->setMinimumWidth(80);
        for (const unsigned nItem : m_aFields[size_t(i)].aItems)
        {
            p->AddItem(LoadResString(nItem), int(nItem));
        }
        return Keep(p, nControlId);
    }
    case FIELD_COLOR:
    {
        // Named colours: the button keeps the effect's colour as it is rather than the web colour
        // nearest to it.
        auto* p = new CColorMenuButton(false, true, this);
        SetControlId(p, nControlId);
        return Keep(p, nControlId);
    }
    case FIELD_CHAR:
    {
        auto* p = new CCursorCharButton(this);
        SetControlId(p, nControlId);
        return Keep(p, nControlId);
    }
    case FIELD_NUMBER:
    case FIELD_WHOLE:
        break;
    }
    return Keep(NewNumberEdit(this, nControlId), nControlId);
}

QLabel* CEffectSettingsPage::NewLabel(const QString& str, int nId)
{
    auto* p = new QLabel(str, this);
    if (nId)
    {
        SetControlId(p, nId);
    }
    return Keep(p, nId);
}

QLabel* CEffectSettingsPage::NewLabel(unsigned nText, int nId)
{
    return NewLabel(LoadResString(nText), nId);
}

QGroupBox* CEffectSettingsPage::NewGroup(unsigned nTitle, int nId)
{
    auto* p = new QGroupBox(LoadResString(nTitle), this);
    if (nId)
    {
        SetControlId(p, nId);
    }
    return Keep(p, nId);
}

QGroupBox* CEffectSettingsPage::NewButtonColumn(unsigned nTitle, int nGroupId,
                                                std::initializer_list<std::pair<int, unsigned>> aButtons)
{
    QGroupBox* pGroup = NewGroup(nTitle, nGroupId);
    auto* pLayout = new QVBoxLayout(pGroup);
    pLayout->setContentsMargins(4, 2, 4, 2);
    pLayout->setSpacing(1);
    for (const auto& [nId, nCaption] : aButtons)
    {
        pLayout->addWidget(NewFieldControl(nId, nCaption));
    }
    return pGroup;
}

void CEffectSettingsPage::SetButtonPicture(int nControlId, int nIconId, bool bKeepCaption)
{
    auto* pButton = qobject_cast<CFlatButton*>(GetControl(nControlId));
    if (!pButton)
    {
        return;
    }
    if (!bKeepCaption)
    {
        const QString strName = pButton->accessibleName();
        pButton->SetWindowText(QString());
        pButton->setAccessibleName(strName);
    }
    pButton->SetIconId(nIconId);
}

void CEffectSettingsPage::SetMenuItems(int nControlId, const std::vector<unsigned>& aItems)
{
    const int i = FindField(nControlId);
    auto* pButton = qobject_cast<CMenuButton*>(GetControl(nControlId));
    if (i < 0 || !pButton || m_aFields[size_t(i)].aItems == aItems)
    {
        return;
    }
    m_aFields[size_t(i)].aItems = aItems;
    pButton->ResetMenu();
    for (const unsigned nItem : aItems)
    {
        pButton->AddItem(LoadResString(nItem), int(nItem));
    }
}

QWidget* CEffectSettingsPage::GetControl(int nId) const
{
    const auto it = m_controls.find(nId);
    return it != m_controls.end() ? it->second : CEffectPage::GetControl(nId);
}

void CEffectSettingsPage::ShowId(int nId, bool bShow)
{
    ShowChild(GetControl(nId), bShow);
}

void CEffectSettingsPage::EnableId(int nId, bool bEnable)
{
    EnableChild(GetControl(nId), bEnable);
}

void CEffectSettingsPage::ShowControls(std::initializer_list<int> aIds, bool bShow)
{
    for (const int nId : aIds)
    {
        ShowId(nId, bShow);
    }
}

void CEffectSettingsPage::EnableControls(std::initializer_list<int> aIds, bool bEnable)
{
    for (const int nId : aIds)
    {
        EnableId(nId, bEnable);
    }
}

void CEffectSettingsPage::LoadFromEffectValues(CEffectObj& effect)
{
    LoadSettingValues(effect, m_aValues.data(), int(m_aValues.size()));
}

bool CEffectSettingsPage::StoreIntoEffect(CEffectObj& effect, CEffectObj& shown)
{
    return SaveSettingValues(effect, shown, m_aValues.data(), int(m_aValues.size()));
}

bool CEffectSettingsPage::ExchangeField(bool bSave, size_t i)
{
    const SField& f = m_aFields[i];
    SSettingValue& v = m_aValues[i];
    QWidget* pControl = GetControl(f.nControlId);
    switch (f.nKind)
    {
    case FIELD_NUMBER:
        return ExchangeNumber(bSave, qobject_cast<QLineEdit*>(pControl), v.m_dValue);
    case FIELD_WHOLE:
    {
        int n = RoundToInt(v.m_dValue);
        if (!ExchangeWhole(bSave, qobject_cast<QLineEdit*>(pControl), n))
        {
            return false;
        }
        v.m_dValue = n;
        return true;
    }
    case FIELD_FLAG:
    {
        bool b = v.m_dValue != 0;
        ExchangeCheck(bSave, qobject_cast<CFlatButton*>(pControl), b);
        v.m_dValue = b ? 1 : 0;
        return true;
    }
    case FIELD_CHOICE:
        if (auto* p = qobject_cast<CFlatButton*>(pControl))
        {
            if (!bSave)
            {
                p->SelectValueInGroup(RoundToInt(v.m_dValue));
            }
            else if (const int n = p->GetGroupSelection(); n >= 0)
            {
                v.m_dValue = n;
            }
        }
        return true;
    case FIELD_MENU:
        if (auto* p = qobject_cast<CMenuButton*>(pControl))
        {
            if (!bSave)
            {
                p->SelectByPosition(RoundToInt(v.m_dValue));
            }
            else if (const int n = p->GetCurSel(); n >= 0)
            {
                v.m_dValue = n;
            }
        }
        return true;
    case FIELD_COLOR:
        if (auto* p = qobject_cast<XColorButton*>(pControl))
        {
            if (bSave)
            {
                v.m_dValue = p->GetColor().GetColorRef() & 0xFFFFFFu;
            }
            else
            {
                p->SetColor(CColor(uint32_t(v.m_dValue) & 0xFFFFFFu, 255));
            }
        }
        return true;
    case FIELD_CHAR:
        if (auto* p = qobject_cast<CCursorCharButton*>(pControl))
        {
            if (!bSave)
            {
                p->SetChar(RoundToInt(v.m_dValue));
            }
            else if (p->GetChar() != -1)
            {
                v.m_dValue = p->GetChar();
            }
        }
        return true;
    }
    return true;
}

bool CEffectSettingsPage::DoDataExchange(bool bSave)
{
    CEffectPage::DoDataExchange(bSave);
    for (size_t i = 0; i < m_aFields.size(); ++i)
    {
        if (!ExchangeField(bSave, i))
        {
            return false;
        }
        if (m_aValues[i].m_strExpressionProperty.isEmpty())
        {
            continue;
        }
        // Every button of a radio group shares the group's expression.
        const SField& f = m_aFields[i];
        RegisterExpression(f.nControlId, &m_aValues[i].m_strExpression);
        for (const int nButton : f.aButtons)
        {
            RegisterExpression(nButton, &m_aValues[i].m_strExpression);
        }
    }
    if (bSave)
    {
        OnStore();
        return true;
    }
    EnableExpressionFreeControls();
    UpdateControls();
    EnableControlsByExpression();
    return true;
}

// ---- CCameraDlg ----

namespace
{
// One row of the camera page: start, has-middle toggle, middle, end, and the middle's unit label.
struct SCameraRow
{
    int nStart;
    int nHasMiddle;
    int nMiddle;
    int nEnd;
    int nMiddleUnit; // 0: none
};
constexpr SCameraRow kRotation = {2560, 1800, 1992, 1592, 1993};
constexpr SCameraRow kZoom = {2568, 1804, 1997, 1600, 1998};
constexpr SCameraRow kPositions[3] = {
    {2557, 1797, 1989, 1589, 0}, {2558, 1798, 1990, 1590, 0}, {2559, 1799, 1991, 1591, 0}};
constexpr SCameraRow kTargets[3] = {
    {2562, 1801, 1994, 1594, 0}, {2563, 1802, 1995, 1595, 0}, {2564, 1803, 1996, 1596, 0}};
constexpr int kPerspective = 2105;
constexpr int kCascade = 1262;
constexpr int kZoomLabel = 2785;
constexpr int kZoomStartUnit = 2569;
constexpr int kZoomEndUnit = 1601;

using F = CEffectSettingsPage;
const std::vector<F::SField> kCameraFields = {{kPerspective, F::FIELD_FLAG, "_cameraisperspective"},
                                              {kCascade, F::FIELD_FLAG, "_cameraiscascading"},
                                              {2560, F::FIELD_NUMBER, "_camerarotatestart"},
                                              {1800, F::FIELD_FLAG, "_camerahasrotatemiddle"},
                                              {1992, F::FIELD_NUMBER, "_camerarotatemiddle"},
                                              {1592, F::FIELD_NUMBER, "_camerarotateend"},
                                              {2568, F::FIELD_NUMBER, "_camerazoomstart"},
                                              {1804, F::FIELD_FLAG, "_camerahaszoommiddle"},
                                              {1997, F::FIELD_NUMBER, "_camerazoommiddle"},
                                              {1600, F::FIELD_NUMBER, "_camerazoomend"},
                                              {2557, F::FIELD_NUMBER, "_cameraxposstart"},
                                              {2558, F::FIELD_NUMBER, "_camerayposstart"},
                                              {2559, F::FIELD_NUMBER, "_camerazposstart"},
                                              {1797, F::FIELD_FLAG, "_camerahasxposmiddle"},
                                              {1798, F::FIELD_FLAG, "_camerahasyposmiddle"},
                                              {1799, F::FIELD_FLAG, "_camerahaszposmiddle"},
                                              {1989, F::FIELD_NUMBER, "_cameraxposmiddle"},
                                              {1990, F::FIELD_NUMBER, "_camerayposmiddle"},
                                              {1991, F::FIELD_NUMBER, "_camerazposmiddle"},
                                              {1589, F::FIELD_NUMBER, "_cameraxposend"},
                                              {1590, F::FIELD_NUMBER, "_camerayposend"},
                                              {1591, F::FIELD_NUMBER, "_camerazposend"},
                                              {2562, F::FIELD_NUMBER, "_cameraxtarstart"},
                                              {2563, F::FIELD_NUMBER, "_cameraytarstart"},
                                              {2564, F::FIELD_NUMBER, "_cameraztarstart"},
                                              {1801, F::FIELD_FLAG, "_camerahasxtarmiddle"},
                                              {1802, F::FIELD_FLAG, "_camerahasytarmiddle"},
                                              {1803, F::FIELD_FLAG, "_camerahasztarmiddle"},
                                              {1994, F::FIELD_NUMBER, "_cameraxtarmiddle"},
                                              {1995, F::FIELD_NUMBER, "_cameraytarmiddle"},
                                              {1996, F::FIELD_NUMBER, "_cameraztarmiddle"},
                                              {1594, F::FIELD_NUMBER, "_cameraxtarend"},
                                              {1595, F::FIELD_NUMBER, "_cameraytarend"},
                                              {1596, F::FIELD_NUMBER, "_cameraztarend"}};

std::vector<SCameraRow> AllCameraRows()
{
    std::vector<SCameraRow> a = {kRotation, kZoom};
    a.insert(a.end(), std::begin(kPositions), std::end(kPositions));
    a.insert(a.end(), std::begin(kTargets), std::end(kTargets));
    return a;
}
} // namespace

CCameraDlg::CCameraDlg(QWidget* pParent)
    : CEffectSettingsPage(IDD, IDS_CAMERA_PAGE, kCameraFields, pParent)
{
    // Columns: the row's name, then start, has-middle, middle and end, each field with its unit beside it.
    enum
    {
        COL_START = 1,
        COL_START_UNIT,
        COL_TOGGLE,
        COL_MIDDLE,
        COL_MIDDLE_UNIT,
        COL_END,
        COL_END_UNIT,
        COL_COUNT
    };
    auto* pGrid = new QGridLayout(this);
    pGrid->setContentsMargins(6, 6, 6, 6);
    const auto label = [this](const QString& str, int nId = 0) { return NewLabel(str, nId); };
    pGrid->addWidget(NewFieldControl(kPerspective, LoadResString(IDS_CAMERA_PERSPECTIVE)), 0, 0, 1,
                     COL_TOGGLE);
    pGrid->addWidget(NewFieldControl(kCascade, LoadResString(IDS_CAMERA_CASCADE)), 0, COL_TOGGLE, 1,
                     COL_COUNT - COL_TOGGLE);
    pGrid->addWidget(label(LoadResString(IDS_COLUMN_START)), 1, COL_START);
    pGrid->addWidget(label(LoadResString(IDS_COLUMN_MIDDLE)), 1, COL_MIDDLE);
    pGrid->addWidget(label(LoadResString(IDS_COLUMN_END)), 1, COL_END);
    int nLine = 2;
    const auto addRow =
        [&](QLabel* pLabel, const SCameraRow& r, const QString& strUnit, int nStartUnit, int nEndUnit)
    {
        pGrid->addWidget(pLabel, nLine, 0);
        pGrid->addWidget(NewFieldControl(r.nStart), nLine, COL_START);
        pGrid->addWidget(NewFieldControl(r.nHasMiddle), nLine, COL_TOGGLE);
        pGrid->addWidget(NewFieldControl(r.nMiddle), nLine, COL_MIDDLE);
        pGrid->addWidget(NewFieldControl(r.nEnd), nLine, COL_END);
        if (!strUnit.isEmpty())
        {
            if (nStartUnit)
            {
                pGrid->addWidget(label(strUnit, nStartUnit), nLine, COL_START_UNIT);
            }
            pGrid->addWidget(label(strUnit, r.nMiddleUnit), nLine, COL_MIDDLE_UNIT);
            if (nEndUnit)
            {
                pGrid->addWidget(label(strUnit, nEndUnit), nLine, COL_END_UNIT);
            }
        }
        ++nLine;
    };
    addRow(label(LoadResString(IDS_CAMERA_ROTATION)), kRotation, QStringLiteral("°"), 0, 0);
    addRow(label(LoadResString(IDS_CAMERA_ZOOM), kZoomLabel), kZoom, QStringLiteral("%"), kZoomStartUnit,
           kZoomEndUnit);
    const unsigned kAxes[3] = {IDS_AXIS_X, IDS_AXIS_Y, IDS_AXIS_Z};
    pGrid->addWidget(label(LoadResString(IDS_CAMERA_POSITION)), nLine++, 0, 1, COL_TOGGLE);
    for (int i = 0; i < 3; ++i)
    {
        addRow(label(LoadResString(kAxes[i])), kPositions[i], {}, 0, 0);
    }
    pGrid->addWidget(label(LoadResString(IDS_CAMERA_TARGET)), nLine++, 0, 1, COL_TOGGLE);
    for (int i = 0; i < 3; ++i)
    {
        addRow(label(LoadResString(kAxes[i])), kTargets[i], {}, 0, 0);
    }
    pGrid->setRowStretch(nLine, 1);
    pGrid->setColumnStretch(COL_COUNT, 1);
}

void CCameraDlg::OnStore()
{
    // A row without a middle of its own keeps a sensible one for when it gets one.
    for (const SCameraRow& r : AllCameraRows())
    {
        if (GetFieldValue(r.nHasMiddle) == 0)
        {
            SetFieldValue(r.nMiddle, (GetFieldValue(r.nStart) + GetFieldValue(r.nEnd)) / 2);
        }
    }
}

void CCameraDlg::UpdateControls()
{
    // Zoom means something only to a perspective camera; a middle field only with its toggle.
    const bool bPerspective = GetFieldValue(kPerspective) != 0;
    for (const int nId :
         {kZoomLabel, kZoom.nStart, kZoomStartUnit, kZoom.nHasMiddle, kZoom.nEnd, kZoomEndUnit})
    {
        EnableId(nId, bPerspective);
    }
    for (const SCameraRow& r : AllCameraRows())
    {
        const bool bMiddle = GetFieldValue(r.nHasMiddle) != 0 && (r.nStart != kZoom.nStart || bPerspective);
        EnableId(r.nMiddle, bMiddle);
        if (r.nMiddleUnit)
        {
            EnableId(r.nMiddleUnit, bMiddle);
        }
    }
}
