#pragma once

#include <functional>

#include <QString>

#include "foundation/Color.h"
#include "panels/base/ui/SymbolPage.h"

class QComboBox;
class QDoubleSpinBox;
class CColorMenuButton;
class CGraphicObj;

// Control ids of the shape page.
enum : int
{
    IDD_SHAPE_PAGE = 5136,
    IDC_SHAPE_FILL_COLOR = 1691,
    IDC_SHAPE_FILL_STYLE = 1694,
    IDC_SHAPE_LINE_COLOR = 1947,
    IDC_SHAPE_LINE_STYLE = 1949,
    IDC_SHAPE_LINE_WIDTH = 1950,
};

// The Object panel's page for vector shapes: the outline (style, colour, width) and the fill (its kind
// and colour) of the selected shapes, or, with nothing selected and a drawing tool current, of the
// style the tool gives its next shape. Each changed value is written to every selected shape under
// one undo step named after the first change ("Change line widths for ", "... within ").
class CShapePage : public CSymbolPage
{
    Q_OBJECT
public:
    CShapePage();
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

protected:
    void BuildPage(QVBoxLayout* pBody) override;

private:
    // The values as read from the shape and as the controls hold them.
    struct SValues
    {
        int nLineStyle = 0;
        double dLineWidth = 0;
        CColor clrLine{0, 0, 0, 255};
        int nFillKind = 1;
        CColor clrFill{122, 186, 255, 255};
        bool operator==(const SValues&) const = default;
    };
    static SValues ReadShape(const CGraphicObj* pShape);
    // Writes the changed values into one shape; answers whether it changed. strFirstChange receives
    // the undo text of the first change.
    bool ApplyToShape(CGraphicObj* pShape, const std::function<void(const char*, const char*)>& fnRecord);

    SValues m_values;
    SValues m_loaded;
    std::vector<uint32_t> m_aCustomDashes;
    bool m_bHeaderOnly = false;
    QComboBox* m_pLineStyle = nullptr;
    CColorMenuButton* m_pLineColor = nullptr;
    QDoubleSpinBox* m_pLineWidth = nullptr;
    QComboBox* m_pFillStyle = nullptr;
    CColorMenuButton* m_pFillColor = nullptr;
};
