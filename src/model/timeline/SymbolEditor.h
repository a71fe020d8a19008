#pragma once

#include "SpriteObj.h"

// The context in which a library symbol is edited on its own: a movie clip whose child is the
// symbol, answering as a neutral frame around it (no timeline, effects or events of its own).
class CSymbolEditor : public CSpriteObj
{
    DECLARE_SERIAL(CSymbolEditor)
public:
    CSymbolEditor() = default;
    explicit CSymbolEditor(CBrivoObj* pParent)
        : CSpriteObj(pParent, 1)
    {
    }

    void Serialize(CArchive& ar) override;
    bool IsSymbolEditor() const override { return true; }
    // The editor holds the symbol being edited.
    bool IsSymbolEditorWithContent() const override { return GetChildCount() == 1; }
    QString GetInstanceName() const override;
    bool HasTimeline() const override { return false; }
    bool CanHaveEffects() override { return false; }
    bool AllowsEvents() const override { return false; }
    bool CanHaveButtonMouseEvents() const override { return false; }
    bool CanHaveSelfMouseEvents() const override { return false; }
    bool AllowsMouseEvents() const override { return false; }
    bool AllowsSelfMouseEvents() const override { return false; }
    bool AllowsEnterFrameAndLoadEvents() const override { return false; }
    bool AllowsFunctions() const override { return false; }
    bool AllowsClasses() const override { return false; }
    bool AllowsFrameEvents() const override { return false; }
    bool AllowsStatements() const override { return false; }
    CColor GetBackgroundColor(bool bBlend) const override;
    const CMatrix3& GetEditorContentMatrix() const;
    bool IsCheckerboardBackgroundShown() const { return false; }
};
