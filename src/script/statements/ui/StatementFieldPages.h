#pragma once

#include <functional>
#include <vector>

#include <QVariant>

#include "script/statements/ui/ActionSubDlg.h"

class CBrivoObj;
class QCheckBox;
class QComboBox;

// One setting on a statement or event page: a text box, a check box or a list of choices, bound to
// one field of the edited object through its getter and setter.
struct SPageField
{
    enum EKind
    {
        TEXT,  // a QString, shown on one line
        CHECK, // a bool
        CHOICE // an int, the index of the chosen item
    };
    EKind eKind = TEXT;
    unsigned nLabel = 0;            // the label before a box, the text of a check box
    std::vector<unsigned> aChoices; // the items of a choice
    bool bSameRow = false;          // placed on the row of the field before
    bool bSetLast = false;          // set after every other field (the target path)
    // How a text is checked as the user types; with a toggle (the offset of the field of its
    // expression check box), it is checked only while that box is on.
    CActionScriptBox::ECheck eCheck = CActionScriptBox::CHECK_NONE;
    int nToggle = 0;
    bool bMultiLine = false; // a "..." button beside the box edits it over several lines
    std::function<QVariant(CBrivoObj*)> fnGet;
    std::function<void(CBrivoObj*, const QVariant&)> fnSet;
};

// A page made of fields: which object classes it edits (run-time class names) and its settings.
struct SFieldPageKind
{
    const char* pszPageClass;
    std::vector<const char*> aClasses;
    bool bEvent = false; // edits the event at the caret instead of a statement
    std::vector<SPageField> aFields;
};

// The page of a field table. Loading copies every field into its control; applying compares every
// control with its field and, when any differs, sets the differing fields in table order (the target
// path last) and hands the object back to the host. A text that shows a multi-line value on one line
// counts as unchanged while the box still shows it, so untouched line breaks survive.
class CActionFieldsDlg : public CActionSubDlg
{
    Q_OBJECT
public:
    CActionFieldsDlg(const SFieldPageKind& kind, IScriptAssistantHost* pHost, QWidget* pParent);

    bool CanEdit() const override;
    void LoadFields() override;
    bool Apply(int nFlags) override;

    // The control of the field at the index (a CActionScriptBox, QCheckBox or QComboBox).
    QWidget* GetFieldControl(size_t i) const { return m_aControls[i]; }
    size_t GetFieldCount() const { return m_aControls.size(); }

private:
    // The statement, or the event, under the caret when it is of one of the page's classes; else null.
    CBrivoObj* GetEditedObject() const;
    bool IsOfKind(const CBrivoObj* pObject) const;
    bool IsFieldChanged(size_t i, CBrivoObj* pObject) const;
    QVariant ReadControl(size_t i) const;
    // A script box whose check follows its expression toggle checks while the toggle is on.
    void UpdateToggledChecks();
    // Opens the expression dialog on the field; what the user confirms becomes its value.
    void OpenFieldEditor(size_t i);
    // Hands the changed statement or event back to the host.
    void HandBack(int nFlags);

    const SFieldPageKind& m_kind;
    std::vector<QWidget*> m_aControls;
};

// The field pages: every statement and event page that is a table of settings.
const std::vector<SFieldPageKind>& FieldPageKinds();
