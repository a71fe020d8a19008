#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "foundation/Color.h"
#include "foundation/Matrix3.h"
#include "panels/base/ui/SymbolPage.h"
#include "ui/framework/controls/ObjectPropertiesEditor.h"

class QCheckBox;
class QImage;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QToolButton;
class CBitsJPEG;
class CColorMenuButton;
class CDocObj;
class CFillStyle;
class CGradient;
class CGraphicObj;
class CLibraryPicker;
class QMenu;
class CLineStyle;

// Control ids of the shape page.
enum : int
{
    IDD_SHAPE_PAGE = 5136,
    IDC_SHAPE_DEFINE_AS_FONT = 1410, // "Fill overlaps"
    IDC_SHAPE_ADD_TO_LIBRARY = 1690,
    IDC_SHAPE_FILL_COLOR = 1691,
    IDC_SHAPE_FILL_OPTIONS = 1693,
    IDC_SHAPE_FILL_STYLE = 1694,
    IDC_SHAPE_GRADIENT_BAR = 1696,
    IDC_SHAPE_IMAGE_OPEN = 1834,
    IDC_SHAPE_PICTURE = 1840,
    IDC_SHAPE_IMAGE_REFRESH = 1846,
    IDC_SHAPE_LINE_COLOR = 1947,
    IDC_SHAPE_LINE_STYLE = 1949,
    IDC_SHAPE_LINE_WIDTH = 1950,
    IDC_SHAPE_PICKER = 2804,
    IDC_SHAPE_IMAGE_DETAILS = 2788,
    IDC_SHAPE_PICTURE_TEXT = 2844,
    IDC_SHAPE_PICTURE_TEXT2 = 2845,
    IDC_SHAPE_GRADIENT_TYPE = 2860,
    IDC_SHAPE_BITMAP_TYPE = 2863,
    IDC_SHAPE_YSIZE = 3227,
    IDC_SHAPE_XSIZE = 3228,
};

// Commands of the fill transform menu.
enum : int
{
    ID_SHAPE_FIT_TO_SHAPE = 33542,
    ID_SHAPE_RESET_TRANSFORM = 33543,
    ID_SHAPE_EDIT_TRANSFORM = 33544,
};

// The Object panel's page for vector shapes: their size, outline (style, colour, width) and fill (its
// kind, colour, gradient or image, the fill transform, "Fill overlaps" and the link of the fill to a
// library item), or, with nothing selected and a drawing tool current, the style the tool gives its
// next shape. Each changed value is written to every selected shape under one undo step named after
// the first change ("Change line widths for ", "... within ").
class CShapePage : public CSymbolPage, public ObjectPropertiesEditor
{
    Q_OBJECT
public:
    // The fill kinds of the fill style box; the last is the entry of a linked fill.
    enum EFillKind
    {
        FILL_NONE = 0,
        FILL_SOLID = 1,
        FILL_GRADIENT = 2,
        FILL_IMAGE = 3,
        FILL_LINK = 4
    };
    // What the user changed since the last load, besides what differs from the loaded values.
    enum EDirty : unsigned
    {
        DIRTY_LINE_WIDTH = 0x01,
        DIRTY_LINE_STYLE = 0x02,
        DIRTY_FILL_TRANSFORM = 0x10,
        DIRTY_FILL_CONTENT = 0x20,
        DIRTY_FILL_KIND = 0x40,
        DIRTY_BREAK_LINK = 0x80,
    };

    CShapePage();
    ~CShapePage() override;
    CSubDlg* CreateSameClass() const override { return new CShapePage; }

    bool IsValidTarget(const CBrivoObj* pObject) const override;
    CBrivoObj* GetDrawingToolSettings() const override;
    void UpdateFromObject() override;
    bool IsModified() const override;
    bool Apply(bool bUndo) override;
    void CopyFrom(const CSubDlg* pOther) override;
    void DoDataExchange(bool bSave) override;
    void CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const override;

    // The shape the page shows: the edited symbol when it is a shape, else the drawing-tool settings.
    CGraphicObj* GetEditedShape() const;

    // The line style index of a dash list: 1 Solid, 2 Dash, ... 7 Alternative, 8 Custom.
    static int LineStyleIndexOf(const std::vector<uint32_t>& aDashes);
    static std::vector<uint32_t> DashesOfLineStyle(int nIndex);

    // ---- Actions of the page's controls (also for tests) ----
    // "Details...": "Image Details" for the bitmap of the shape's fill and of the other selected shapes'
    // bitmap fills, as one step.
    void OnEditFillImage();
    // Chooses an entry of the fill style box (by its position).
    void OnFillStyleChosen(int nPosition);
    void OnFillTransformCommand(int nId);
    // Loads an image file into the fill; with nFilterIndex 2 to 5 a name without extension gets the
    // extension of that filter. Shows a warning and keeps the picture when the file does not load.
    bool LoadImageFile(const QString& strPath, int nFilterIndex = 0);
    // A pick in the library grid.
    void OnLibraryPick();
    // Links the shapes' first fills to the picked library item, or breaks their link.
    void SetFillLink(bool bLink, bool bUndo);
    // The "+" button: adds the fill to the library or changes its link.
    void OnAddToLibrary();
    // The picker's menu on the picked item: link the fill to it (not for a linked fill), duplicate it,
    // delete it from the library, its details. Each action holds its command id as data.
    void FillPickerMenu(QMenu& menu) const;
    // Runs a command of that menu; false when nothing is picked or the command is not enabled.
    bool RunPickerCommand(int nId);
    // ---- ObjectPropertiesEditor: the items of the page's movie picked in its grid ----
    CLibraryPicker* GetEditorPicker() const override { return m_pPicker; }
    CDocObj* GetEditorDocument() const override { return GetDocObj(); }
    void LinkToPickedItem() override { SetFillLink(true, true); }
    void ReloadEditor() override { LoadFromObject(); }

    const QString& GetFillLinkName() const { return m_values.strFillLink; }
    CLibraryPicker* GetLibraryPicker() const { return m_pPicker; }
    CGradient* GetGradient() const { return m_pGradient.get(); }

protected:
    void BuildPage(QVBoxLayout* pBody) override;

private:
    // The values as read from the shape and as the controls hold them.
    struct SValues
    {
        CDoublePoint size;
        int nLineStyle = 0;
        double dLineWidth = 0;
        CColor clrLine{0, 0, 0, 255};
        int nFillKind = FILL_SOLID;
        CColor clrFill{122, 186, 255, 255};
        int nGradientType = 0; // 0 linear, 1 radial
        int nBitmapType = 0;   // 0 single image, 1 tiled
        bool bFillOverlaps = false;
        QString strFillLink;
    };
    void ReadShape(CGraphicObj* pShape);
    unsigned ComputeDirty() const;
    std::unique_ptr<CLineStyle> BuildLineStyle() const;
    // bFitted: the fill was fitted to the shape (the page had no fill transform for it).
    std::unique_ptr<CFillStyle> BuildFill(CGraphicObj* pPrimary, bool& bFitted);
    void ShowPreview();
    void RebuildPicker();
    bool IsLocked() const;
    bool IsSizeChanged(CGraphicObj* pShape) const;

    SValues m_values;
    SValues m_loaded;
    std::vector<uint32_t> m_aCustomDashes;
    static constexpr int kCustomLineStyle = 8;
    static constexpr double kMaxLineWidth = 3276.75; // pixels
    static constexpr double kTolerance = 1e-10;
    static constexpr int kGradientSquare = 32768; // twips
    // The image shown while a fill has none of its own: the document's placeholder, else a grey square.
    static QImage PlaceholderImage(CDocObj* pDoc);
    // The custom line dialog on the page's custom dash list; false after Cancel.
    bool EditCustomDashes();
    std::optional<CMatrix3> m_fillMatrix; // unset: the next fill is fitted to the shape
    int m_nRefWidth = 0;
    int m_nRefHeight = 0;
    int m_nTransformMode = 0;
    unsigned m_nDirty = 0;
    std::unique_ptr<CGradient> m_pGradient;
    std::unique_ptr<CGradient> m_pLoadedGradient;
    std::shared_ptr<CBitsJPEG> m_pPreviewBits;
    bool m_bImageChanged = false;
    // A colour chosen on a colour button since the last load, even the one it showed: it goes to
    // every selected shape whose colour differs.
    bool m_bLineColorChosen = false;
    bool m_bFillColorChosen = false;
    bool m_bHeaderOnly = false;
    bool m_bClosedOutlines = false;
    // While the gradient bar's edit applies: the name it gives the edit's Undo step (empty for none).
    QString m_strGradientStep;

    QDoubleSpinBox* m_pXSize = nullptr;
    QDoubleSpinBox* m_pYSize = nullptr;
    QComboBox* m_pLineStyle = nullptr;
    CColorMenuButton* m_pLineColor = nullptr;
    QDoubleSpinBox* m_pLineWidth = nullptr;
    QComboBox* m_pFillStyle = nullptr;
    CColorMenuButton* m_pFillColor = nullptr;
    QComboBox* m_pGradientType = nullptr;
    QComboBox* m_pBitmapType = nullptr;
    QToolButton* m_pTransform = nullptr;
    QToolButton* m_pAddToLibrary = nullptr;
    QWidget* m_pGradientBar = nullptr;
    QCheckBox* m_pFillOverlaps = nullptr;
    QLabel* m_pPicture = nullptr;
    QLabel* m_pPictureText = nullptr;
    QLabel* m_pPictureText2 = nullptr;
    QToolButton* m_pImageOpen = nullptr;
    QToolButton* m_pImageRefresh = nullptr;
    QPushButton* m_pImageDetails = nullptr;
    CLibraryPicker* m_pPicker = nullptr;
};
