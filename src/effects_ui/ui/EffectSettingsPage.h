#pragma once

#include <map>
#include <vector>

#include "effects_ui/EffectPageValues.h"
#include "effects_ui/ui/EffectPage.h"

class QGridLayout;
class QGroupBox;
class QLabel;

// The base of the pages of an effect's own settings. Each field of such a page is bound to one
// setting of the effect: a scripted property ("_camerarotatestart"), whose expression can drive it,
// or a setting only the pages show ("fadeout"); a field without a setting is the page's own (an
// X=Y link). The effect fills the values and expression texts, and takes back what the user
// changed. A concrete page names its fields, lays out their controls and adds its own show and
// enable rules; everything else is here.
class CEffectSettingsPage : public CEffectPage
{
    Q_OBJECT
public:
    enum EFieldKind
    {
        FIELD_NUMBER, // an edit box with a double
        FIELD_WHOLE,  // an edit box with an int
        FIELD_FLAG,   // a check button, 0 or 1
        FIELD_CHOICE, // a group of radio buttons: the position of the chosen one
        FIELD_MENU,   // a drop-down: the position of the chosen item
        FIELD_COLOR,  // a colour button: 0x00BBGGRR
        FIELD_CHAR    // a character button: the character's code
    };
    struct SField
    {
        int nControlId; // a radio group: its first button
        EFieldKind nKind;
        const char* pszSetting = nullptr;
        // A scripted setting ("_...") is driven by its own expression unless bNoExpression;
        // pszExpression names another property whose expression the field shows.
        bool bNoExpression = false;
        const char* pszExpression = nullptr;
        std::vector<int> aButtons = {};    // a radio group's buttons in choice order
        std::vector<unsigned> aItems = {}; // a drop-down's items (string ids)
    };
    // The fields beyond a plain {id, kind, setting}: a radio group with its buttons in choice order,
    // a drop-down with its items, a scripted setting no expression drives on the page, and a value of
    // the page alone that shows an expression of the effect.
    static SField Choice(int nFirstButton, const char* pszSetting, std::vector<int> aButtons);
    static SField Menu(int nControlId, const char* pszSetting, std::vector<unsigned> aItems);
    static SField NoExpression(int nControlId, EFieldKind nKind, const char* pszSetting);
    static SField PageValue(int nControlId, EFieldKind nKind, const char* pszExpression);

    bool DoDataExchange(bool bSave) override;
    void LoadFromEffectValues(CEffectObj& effect) override;
    bool StoreIntoEffect(CEffectObj& effect, CEffectObj& shown) override;

    const std::vector<SField>& GetFields() const { return m_aFields; }
    // The value of the field with that control id (0 when there is none).
    double GetFieldValue(int nControlId) const;
    void SetFieldValue(int nControlId, double d);
    QString GetFieldExpression(int nControlId) const;
    void SetFieldExpression(int nControlId, const QString& str);
    // The scripted property whose expression drives the field (empty when none).
    static QString ExpressionPropertyOf(const SField& f);

protected:
    CEffectSettingsPage(int nTemplateId, unsigned nTitle, const std::vector<SField>& aFields,
                        QWidget* pParent);
    // Creates the control of a field, or of one button of a radio group (the page places it).
    QWidget* NewFieldControl(int nControlId, const QString& strCaption = {});
    QWidget* NewFieldControl(int nControlId, unsigned nCaption);
    QLabel* NewLabel(const QString& str, int nId = 0);
    QLabel* NewLabel(unsigned nText, int nId = 0);
    QGroupBox* NewGroup(unsigned nTitle, int nId = 0);
    // A group box holding field controls one under another, each with its caption.
    QGroupBox* NewButtonColumn(unsigned nTitle, int nGroupId,
                               std::initializer_list<std::pair<int, unsigned>> aButtons);
    // Gives a field's button its picture: beside its caption, or in its place (the caption then stays
    // the button's accessible name).
    void SetButtonPicture(int nControlId, int nIconId, bool bKeepCaption);
    // Replaces the items of a drop-down field.
    void SetMenuItems(int nControlId, const std::vector<unsigned>& aItems);
    // The controls the page made, by id: a page looks its controls up at every exchange.
    QWidget* GetControl(int nId) const override;
    void ShowId(int nId, bool bShow);
    void EnableId(int nId, bool bEnable);
    // Shows or enables several controls at once.
    void ShowControls(std::initializer_list<int> aIds, bool bShow);
    void EnableControls(std::initializer_list<int> aIds, bool bEnable);
    bool IsFieldOn(int nControlId) const { return GetFieldValue(nControlId) != 0; }
    // Shows a field's value again after a rule changed it.
    void ShowFieldValue(int nControlId);
    // The page's own rules: what a store adds (linked values) and how a load shows and enables.
    virtual void OnStore() {}
    virtual void UpdateControls() {}

private:
    int FindField(int nControlId) const;
    bool ExchangeField(bool bSave, size_t i);
    template <class T>
    T* Keep(T* p, int nId)
    {
        if (nId)
        {
            m_controls[nId] = p;
        }
        return p;
    }
    std::map<int, QWidget*> m_controls;

    std::vector<SField> m_aFields;
    std::vector<SSettingValue> m_aValues;
};

// The "Camera" page of the 3-D text effects: perspective, the camera's roll and zoom, and the
// camera's position and the point it looks at, each with a start, an optional middle and an end.
class CCameraDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5045
    };
    explicit CCameraDlg(QWidget* pParent = nullptr);

protected:
    void OnStore() override;
    void UpdateControls() override;
};
