#pragma once

#include "panels/base/ui/TextPropPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class CComboboxButton;
class CFlatButton;
class CSceneObj;
class CSymbolObj;

// What the Export panel shows: positions in its menus (the last item of each defers to the level
// above) and percentages of full quality.
struct SExportPanelValues
{
    int nPreload = 4;
    int nShareFonts = 3;
    int nTextDefinedAs = 2;
    double dImageQuality = 100;
    double dShapeQuality = 100;
    double dImageResolution = 100;
    bool bUsesPhysics = false;

    // Object mode: the object's own settings (image quality and resolution keep their values).
    void ReadObject(CSymbolObj& object);
    // Scene mode: the scene's settings, the qualities as 100 minus its stored reductions.
    void ReadScene(CSceneObj& scene);
    // Copies to every selected sibling of the object only the settings that differ from the object's
    // own, as one undo step when bUndo; false when nothing differs or the object's parent is no symbol.
    bool WriteObject(CSymbolObj& object, bool bUndo) const;
    // Stores every setting in the scene, as one undo step when bUndo; false when nothing differs.
    bool WriteScene(CSceneObj& scene, bool bUndo) const;
};

// The docked "Export" panel: the export settings of the selected object, or of the current scene when
// no object is selected: preloading, font sharing, text as text or shapes, and the quality reductions.
// Its button opens the movie's Export Settings sheet on the page used last.
class CExportPage : public CTextPropPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5090
    };
    explicit CExportPage(QWidget* pParent = nullptr);
    ~CExportPage() override;

    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    QString GetTitle() const override;
    void UpdateFromSelection() override;
    void ApplyToSelection() override;

    // The object the panel shows (null in scene mode) and the scene.
    CSymbolObj* GetTargetObject() const;
    CSceneObj* GetTargetScene() const;
    const SExportPanelValues& GetValues() const { return m_values; }
    QString GetTitleText() const;
    // Opens the movie's Export Settings sheet.
    void OnExportSettings();

    // The controls, for the tests that use the panel as a user would.
    CComboboxButton* GetPreloadButton() const { return m_pPreload; }
    CComboboxButton* GetShareFontsButton() const { return m_pShareFonts; }
    CComboboxButton* GetTextAsButton() const { return m_pTextAs; }
    QLineEdit* GetShapeQualityEdit() const { return m_pShapeQuality; }
    QLineEdit* GetImageQualityEdit() const { return m_pImageQuality; }
    QCheckBox* GetPhysicsCheck() const { return m_pPhysics; }
    CFlatButton* GetSettingsButton() const { return m_pSettings; }

private:
    void FillMenus(bool bObjectMode);
    void LoadControls();
    bool ReadControls();
    void UpdateControlStates();

    SExportPanelValues m_values;
    bool m_bObjectMode = false;
    bool m_bMenusForObject = false;
    QLabel* m_pTitle = nullptr;
    CComboboxButton* m_pPreload = nullptr;
    CComboboxButton* m_pShareFonts = nullptr;
    CComboboxButton* m_pTextAs = nullptr;
    QLineEdit* m_pImageQuality = nullptr;
    QLineEdit* m_pShapeQuality = nullptr;
    QLineEdit* m_pImageResolution = nullptr;
    QCheckBox* m_pPhysics = nullptr;
    CFlatButton* m_pSettings = nullptr;
    std::vector<QWidget*> m_aImageRows; // the image quality and resolution rows, shown for scenes
    std::vector<QWidget*> m_aPreloadRow, m_aFontRows, m_aShapeRow;
};
