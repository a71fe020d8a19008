#pragma once

#include "foundation/Color.h"
#include "ui/framework/controls/ObjectPropertiesEditor.h"
#include "ui/framework/dialogs/XDialog.h"

class CColorPaletteButton;
class CColourField;
class CColourSlider;
class CFlatButton;
class CLibraryPicker;
class MRUColorPaletteButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QStackedWidget;
class XColorButton;

// The "Color Picker" dialog behind every "More Colors" command: all colours through a field and a slider
// in one of six channel modes, the web-safe palette, the standard named colours or the movie's library
// colours, with edits for the channels, the hex code and alpha, a swatch of new against initial colour and
// the recently used colours. The view and the mode are remembered in the profile ("MColPicker"). "+" adds
// the new colour to the library or deletes the library colour picked; a library colour is duplicated or
// deleted from the library view's menu.
class ModalColourPickerDialog : public CXDialog, public ObjectPropertiesEditor
{
    Q_OBJECT
public:
    enum
    {
        IDD = 5050,
        ID_STANDARD_LIST = 2552,
        ID_FIELD = 1001,
        ID_SLIDER = 1000,
        ID_PALETTE = 2100,
        ID_SWATCH = 2591,
        ID_RECENT = 2025,
        ID_ALPHA = 1066,
        ID_HEX = 1816,
        ID_LIBRARY = 2804,
        ID_ADD_TO_LIBRARY = 1690,
        ID_EYE_DROPPER = 1685
    };
    enum EView
    {
        VIEW_ALL,
        VIEW_WEBSAFE,
        VIEW_STANDARD,
        VIEW_LIBRARY
    };

    ModalColourPickerDialog(const CColor& clr, QWidget* pParent = nullptr);
    ~ModalColourPickerDialog() override;
    void SetAlphaEnabled(bool b);
    void SetUseNamedColours(bool b);
    void SetLibraryUnavailable(bool b);
    const CColor& GetColor() const { return m_color; }

    int GetView() const { return m_nView; }
    int GetMode() const { return m_nMode; }
    void SetView(int nView);
    void SetMode(int nMode);

    // The controls, for the owner's tests and for the gallery.
    QLineEdit* GetEdit(int nId) const;
    QComboBox* GetAlphaCombo() const { return m_pAlpha; }
    XColorButton* GetSwatch() const { return m_pSwatch; }
    QListWidget* GetStandardList() const { return m_pList; }
    CColorPaletteButton* GetPalette() const { return m_pPalette; }
    CLibraryPicker* GetLibraryPicker() const { return m_pLibrary; }
    CFlatButton* GetAddButton() const { return m_pAddButton; }
    CFlatButton* GetEyeDropper() const { return m_pEyeDropper; }

    // While on, the swatch takes the screen pixel under the pointer; a button-up ends it and the colour
    // sampled becomes the new colour.
    bool IsEyeDropperOn() const { return m_bEyeDropper; }
    void SetEyeDropper(bool bOn);

    // The library view's menu on the picked colour: duplicate it, delete it from the library. Each
    // action holds its command id as data.
    void FillLibraryMenu(QMenu& menu) const;
    // Runs a command of that menu; false when nothing is picked or the command is not in it.
    bool RunLibraryCommand(int nId);
    CLibraryPicker* GetEditorPicker() const override { return m_pLibrary; }

    void accept() override;
    void reject() override;

protected:
    void ReloadEditor() override;
    // Enter chooses the colour, as OK does.
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    void Apply(const CColor& clr, bool bFromEdits);
    // The colour the red, green and blue edits, or the hue, saturation and brightness edits, give.
    CColor ColourFromRgbEdits() const;
    CColor ColourFromHsvEdits() const;
    void OnRgbEdited();
    void OnHsvEdited();
    void OnHexEdited();
    void OnAlphaChanged(const QString& str);
    void WriteFields(const CColor& clr);
    void OnLibraryPick();
    // "+": deletes the library colour picked, or adds the new colour to the library and picks it.
    void OnAddOrDelete();
    // The tooltip of "+" follows the library's pick.
    void UpdateAddButton();
    void SaveViewAndMode();
    int AlphaByte() const;

    CColor m_color;
    CColor m_initial;
    bool m_bAlphaEnabled = true;
    bool m_bUseNamedColours = false;
    bool m_bLibraryUnavailable = false;
    bool m_bUpdating = false;
    bool m_bEyeDropper = false;
    int m_nView = 0;
    int m_nMode = 5;
    int m_nAlphaPercent = 100;

    QStackedWidget* m_pViews;
    CColourField* m_pField;
    CColourSlider* m_pSlider;
    CColorPaletteButton* m_pPalette;
    QListWidget* m_pList;
    CLibraryPicker* m_pLibrary;
    QLineEdit* m_aEdits[7]; // red, green, blue, hue, saturation, brightness, hex
    CFlatButton* m_aModes[6];
    CFlatButton* m_aViews[4];
    QComboBox* m_pAlpha;
    QWidget* m_aAlphaLabels[2];
    XColorButton* m_pSwatch;
    MRUColorPaletteButton* m_pStrip;
    CFlatButton* m_pAddButton = nullptr;
    CFlatButton* m_pEyeDropper = nullptr;
};
