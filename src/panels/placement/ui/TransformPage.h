#pragma once

#include <functional>

#include "panels/base/ui/TextPropPage.h"
#include "panels/placement/TransformValues.h"

class CDocObj;
class CFillStyle;
class CFlatButton;
class CSymbolObj;
class CTransformPointControls;
class QLineEdit;

// The docked "Transform" panel: the position of the current object's reference point, the size of
// its box as placed, its axis scales, rotation and skew, and its aspect lock; copy, paste and
// reset of these, flips and quarter turns, and the option to transform several objects as a
// group. An edit applies to every selected object of the container as one undo step; only the
// values the user changed are written. While the Fill Transform tool is current the panel is
// "Fill Transform" and edits the matrix of the selected shape's gradient or image fill instead,
// its Reset fitting the fill to the shape.
class CTransformPage : public CTextPropPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5154
    };
    explicit CTransformPage(QWidget* pParent = nullptr);
    ~CTransformPage() override;

    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    QString GetTitle() const override;
    bool IsApplicable() const override;

    void UpdateFromSelection() override;
    void ApplyToSelection() override;

    // ---- Buttons ----
    void OnCopy();
    void OnPaste();
    void OnReset();
    // The flip and quarter-turn buttons, by control id.
    void OnFlipOrTurn(int nButton);

    const STransformValues& GetLoaded() const { return m_loaded; }
    QLineEdit* GetEdit(int nId) const;
    CTransformPointControls* GetPointControls() const { return m_pPoints; }

private:
    void BuildControls();
    bool DoDataExchange(bool bSave);
    void OnLinkedEdit(int nId);
    CSymbolObj* GetCurrentObject() const;
    // The fill the panel edits while the Fill Transform tool is current, or null.
    CFillStyle* GetEditedFill() const;
    // The values that fit the fill to the object's shape (an image that tiles takes its own size).
    void ResetFillValues(CSymbolObj& object, const CFillStyle& fill);

    STransformValues m_values;
    STransformValues m_loaded;
    // What the last exchange into the panel left fixed, and the lock it was given while its box is
    // not shown.
    STransformLimits m_limits;
    bool m_bHiddenLock = false;
    bool m_bLinkGuard = false;
    bool m_bPasting = false;
    CFlatButton* m_pLock = nullptr;
    CTransformPointControls* m_pPoints = nullptr;
};
