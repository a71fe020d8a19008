#pragma once

#include <vector>

#include "effects_ui/EffectPageValues.h"
#include "effects_ui/ui/EffectPage.h"

// The base of the pages of an effect's own settings. Each field of such a page is bound to one
// scripted property of the effect ("_camerarotatestart"): the effect fills the value and its
// expression text, and takes back what the user changed. A concrete page names its fields, lays
// out their controls and adds its own show and enable rules; everything else is here.
class CEffectSettingsPage : public CEffectPage
{
    Q_OBJECT
public:
    enum EFieldKind
    {
        FIELD_NUMBER, // an edit box with a double
        FIELD_WHOLE,  // an edit box with an int
        FIELD_FLAG    // a check button, 0 or 1
    };
    struct SField
    {
        int nControlId;
        EFieldKind nKind;
        const char* pszProperty;
    };

    bool DoDataExchange(bool bSave) override;
    void LoadFromEffectValues(CEffectObj& effect) override;
    bool StoreIntoEffect(CEffectObj& effect, CEffectObj& shown) override;

    // The value of the field with that control id (0 when there is none).
    double GetFieldValue(int nControlId) const;
    void SetFieldValue(int nControlId, double d);

protected:
    CEffectSettingsPage(int nTemplateId, const std::vector<SField>& aFields, QWidget* pParent);
    // Creates the control of one field (the page places it).
    QWidget* NewFieldControl(int nControlId, const QString& strCaption = {});
    // The page's own rules: what a store adds (linked values) and how a load shows and enables.
    virtual void OnStore() {}
    virtual void UpdateControls() {}

private:
    int FindField(int nControlId) const;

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
