#pragma once

#include "model/symbol/SymbolObj.h"

class CDefineButtonTag;

// A button: a symbol whose children are its states, one group per state (Up, Over, Down, Hit). Over,
// Down and Hit may follow the Up state instead of having a child of their own; the automatic Hit
// state may be a rectangle around the Up state's bounds.
class CButtonObj : public CSymbolObj
{
    DECLARE_SERIAL(CButtonObj)
public:
    static constexpr int kSchema = 9;

    // State numbers of the children.
    enum
    {
        STATE_UP = 1,
        STATE_OVER = 2,
        STATE_DOWN = 3,
        STATE_HIT = 4
    };

    CButtonObj();
    explicit CButtonObj(CBrivoObj* pParent);

    void Serialize(CArchive& ar) override;
    void Reset(bool bReleaseScriptObjects) override;
    void ResetButton();
    bool IsButton() const override { return true; }
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag) override;
    QString GetDisplayName() const override;
    QString GetTypeName() const override { return QStringLiteral("button"); }
    int GetStateIconIndex() const override { return 530; }
    int GetImageIndex() const override { return 9; }
    int GetContextMenuId() const override { return 9019; }
    CDoubleRect ComputeBounds(int nMode, bool bExtra) override;
    bool HasDrawableContent() override { return true; }
    bool IsAnonymous() override { return false; }
    bool IsNamedInstance(CSwf* pSwf, bool bRequireName) override;
    bool CanHaveButtonMouseEvents() const override;
    bool CanHaveSelfMouseEvents() const override { return CanHaveButtonMouseEvents(); }
    CSymbolObj* ConvertToButton(bool = true, bool = true) override { return this; }

    // ---- States ----
    static QString GetButtonStateName(int n);
    static QString GetStateChildName(int n);
    CSymbolObj* GetStateChild(int n) const;
    void CreateDefaultStates();
    void UpdateUpStateName();
    bool SetAutoOverState(bool b);
    bool SetAutoDownState(bool b);
    bool SetAutoHitState(bool b);
    bool GetAutoOverState() const { return m_bAutoOver; }
    bool GetAutoDownState() const { return m_bAutoDown; }
    bool GetAutoHitState() const { return m_bAutoHit; }
    bool GetUseBoundingBox() const { return m_bUseBoundingBox; }
    void SetUseBoundingBox(bool b) { m_bUseBoundingBox = b; }
    bool GetShowAllStates() const { return m_bShowAllStates; }
    void SetShowAllStates(bool b) { m_bShowAllStates = b; }
    void MakeOverState() { MakeState(STATE_OVER); }
    void MakeDownState() { MakeState(STATE_DOWN); }
    void MakeHitState();
    void CreateHitRectangle(const CDoubleRect& rc);
    bool UseBoundsForHitRectangle() const;

    // The shape object that fills the Hit state with a transparent rectangle; the shapes subsystem
    // installs it. Without one the Hit child stays empty.
    using PFN_RECTANGLE_SHAPE = CSymbolObj* (*)(CBrivoObj* pParent, const CDoubleRect& rc);
    static PFN_RECTANGLE_SHAPE SetRectangleShapeFactory(PFN_RECTANGLE_SHAPE pfn);

    // ---- Movie output (ButtonObjSwf.cpp) ----
    bool WriteDefinition(CSwf* pSwf, int nOwnCharacter, int nFrame) override;
    // The DefineButton2 of an exported movie, built from the state children; wrapped in a one-frame
    // sprite that names it "_button" when the button is an instance.
    bool WriteDefineButton2(CSwf* pSwf);
    // What the stage and its preview show of the button, as one sprite: every state with "show all
    // states" (the others dimmed while some are edited), else the states being edited, else the Up
    // state alone; the edited states stand in front.
    bool WritePreview(CSwf* pSwf);

private:
    uint16_t WriteHitShape(CSwf* pSwf, CSymbolObj* pUp);
    void WriteInstanceWrapper(CSwf* pSwf);
    void WriteButtonConditions(CSwf* pSwf, uint32_t nActionOffset);
    bool SetAutoState(bool& bFlag, int nState, bool b);
    CSymbolObj* NewStateChild(int nState);
    void MakeState(int nState);
    void LoadOldStateNumbers(unsigned v);

    bool m_bAutoOver = true;
    bool m_bAutoDown = true;
    bool m_bAutoHit = true;
    bool m_bUseBoundingBox = false;
    bool m_bShowAllStates = false;
};

// The movie-clip class "BUTTONWRAPPER" of the sprites that wrap buttons (SWF 6 and later): its
// properties "menu", "tabEnabled", "tabIndex", "enabled", "trackAsMenu" and "useHandCursor" read and
// write those of the wrapped button "_button". Defined at most once per exported movie: a holder sprite
// labelled with the class name carries its init actions.
void WriteButtonWrapperClass(CSwf* pSwf);
// Makes every instance of a wrapper sprite a "BUTTONWRAPPER": the sprite is exported as "_" and its id
// in lower-case hexadecimal with the class (SWF 6 and later).
void RegisterButtonWrapperClass(CSwf* pSwf, uint16_t nSpriteId);
