#pragma once

#include <functional>
#include <vector>

#include <QVariant>

#include "foundation/Color.h"
#include "panels/base/ui/SymbolPage.h"

class QFormLayout;

// A symbol page whose own values are a table of fields (check boxes, whole numbers, texts, choices,
// radio groups, colours),
// each read from and written to the edited symbol by a pair of functions. Loading, the modified test,
// the page-state copy, the control keys and the apply to every selected object of the page's kind
// follow the table; a page adds what its table cannot say (enabling rules, linked values).
class CFieldSymbolPage : public CSymbolPage
{
public:
    enum class EField
    {
        Check,
        Integer,
        Text,
        Choice,
        Radio, // one radio button per choice, the value its index
        Color, // a colour button, the value 0xAARRGGBB
    };
    struct SField
    {
        int nId;
        EField kind;
        QString strLabel;
        QStringList aKeys; // the locked-controls keys that name the control
        std::function<QVariant(CBrivoObj*)> fnGet;
        // Null for a value the page writes itself (ApplyToTarget of the page).
        std::function<void(CBrivoObj*, const QVariant&)> fnSet;
        QStringList aChoices = {};
        std::vector<int> aChoiceIds = {}; // the control ids of a Radio field's buttons
    };

    CFieldSymbolPage(int nTemplateId, std::vector<SField> aFields);

    void UpdateFromObject() override;
    bool IsModified() const override;
    void CopyFrom(const CSubDlg* pOther) override;
    bool Apply(bool bUndo) override;
    void DoDataExchange(bool bSave) override;
    void CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const override;

    // The page's value and control of a field id.
    QVariant GetValue(int nId) const;
    void SetValue(int nId, const QVariant& v);
    QWidget* GetField(int nId) const;
    // The form the fields stand in (null before the page is built).
    QFormLayout* GetForm() const { return m_pForm; }
    // The colours of Color fields as their values hold them.
    static QVariant ColorValue(const CColor& c) { return QVariant(uint(c.GetArgb())); }
    static CColor ColorOf(const QVariant& v);

protected:
    void BuildPage(QVBoxLayout* pBody) override;
    // Writes the page's values to one target of the page's kind; pFirst is the edited symbol whose
    // values the page loaded. The base writes each table value that differs from pFirst's.
    virtual void ApplyToTarget(CBrivoObj* pFirst, CBrivoObj* pTarget);
    // Whether a target's protection keeps it as it is.
    virtual bool IsProtected(const CBrivoObj* pTarget) const;
    // The enabling and showing rules of the page's own controls, after each load.
    virtual void UpdateOwnControls(bool bLocked) { Q_UNUSED(bLocked); }
    // Whether the page's own values may change: not a library instance, properties not locked, and
    // the page can edit.
    bool IsPageLocked() const;

private:
    QWidget* BuildRadioGroup(const SField& f, QFormLayout* pForm);

    QFormLayout* m_pForm = nullptr;
    std::vector<SField> m_aFields;
    std::vector<QVariant> m_aValues;
    std::vector<QWidget*> m_aControls;
};
