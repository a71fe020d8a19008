#pragma once

#include <map>

#include <QString>

#include "ui/framework/sheets/XPropertyPage.h"

class CBrivoDoc;
class CEffectObj;
class CEffectPage;
class CFlatButton;
class QLineEdit;

// What a settings page needs of the Effect panel that hosts it: the effect it shows, and the
// panel's part of the apply-and-update cycle.
class IEffectPageHost
{
public:
    virtual ~IEffectPageHost() = default;
    virtual CEffectObj* GetShownEffect() const = 0;
    virtual CBrivoDoc* GetHostDocument() const = 0;
    // False while the panel rebuilds its pages: edits are then ignored.
    virtual bool IsReady() const = 0;
    // Applies the header when it changed, otherwise stores the active page into the selected effects.
    virtual void ApplyChanges() = 0;
    // Reloads the header and every page.
    virtual void UpdateFromSelection() = 0;
    virtual void StorePage(CEffectPage* pPage) = 0;
    virtual void LoadPage(CEffectPage* pPage) = 0;
    // After an apply changed the effect: its object is placed anew and the timeline and stage redrawn.
    virtual void RefreshAfterChange(CEffectObj* pEffect) = 0;
    // The pages the effect has are no longer those shown: the panel builds them again soon.
    virtual void RequestResetPages() = 0;
};

// The process-wide effect-authoring mode: the "Author" box of the Effect panel, honoured only
// while the "Options" value "AllowAuthoring" is on.
bool IsEffectAuthoringAllowed();
// Stores "AllowAuthoring"; a change shows in every panel of the main window (the Effect panel's "Author"
// box at its next load).
void SetEffectAuthoringAllowed(bool bAllow);
bool IsEffectAuthoringMode();
// Answers whether the mode changed.
bool SetEffectAuthoringMode(bool bOn);

// The base of every settings page of an effect. A page keeps no copy of the effect: it asks the
// host panel for the shown effect, fills its members from it, hands them back to store, and runs the
// apply-and-update cycle whenever one of its controls was edited (an edit box left or confirmed
// with Enter, a button clicked, a drop-down choice made). Each setting that scripts can drive has
// an expression text; in effect-authoring mode a control whose setting has one is disabled.
class CEffectPage : public CXPropertyPage
{
    Q_OBJECT
public:
    explicit CEffectPage(int nTemplateId = 0, QWidget* pParent = nullptr);
    ~CEffectPage() override;

    void SetHostPanel(IEffectPageHost* pHost) { m_pHost = pHost; }
    IEffectPageHost* GetHostPanel() const { return m_pHost; }
    // The effect the host panel shows; null without a host.
    CEffectObj* GetEffect() const;

    bool OnInitDialog() override;
    // The effects of an object protected against changes show their settings without letting them
    // be edited.
    bool WantsEnabled() const override;

    // ---- The effect's side of the exchange ----
    // Fills the page's members from the effect.
    virtual void LoadFromEffectValues(CEffectObj& effect) = 0;
    // Stores the page's members into an effect, each only where the page differs from the shown
    // effect; answers whether the effect changed.
    virtual bool StoreIntoEffect(CEffectObj& effect, CEffectObj& shown) = 0;

    // ---- The panel protocol ----
    virtual void ApplyChanges();
    virtual void StoreToEffect();
    virtual void RequestReload();
    virtual void LoadFromEffect();
    // Applies at once unless the host panel is rebuilding its pages.
    void ApplyNow();
    // The whole cycle: one undo step announced, the page stored into the selected effects, the
    // panel reloaded when something changed; nothing left behind when nothing did.
    void ApplyAndUpdate();

    // ---- Expressions ----
    void RegisterExpression(int nControlId, QString* pText) { m_expressions[nControlId] = pText; }
    void EnableExpressionFreeControls();
    void EnableControlsByExpression();
    bool IsInsideExchange() const { return m_bInExchange; }
    // The page's control with that id (0 is none).
    virtual QWidget* GetControl(int nId) const;

protected:
    // Runs the data exchange with the page marked as inside it; after a load the page keeps the least
    // size of what it shows.
    bool Exchange(bool bSave);
    // A control the page handles itself does not apply the page on its own.
    static void SetOwnHandler(QWidget* pControl);

private:
    void KeepLeastSize();
    IEffectPageHost* m_pHost = nullptr;
    std::map<int, QString*> m_expressions;
    bool m_bInExchange = false;
};

// ---- Exchange of numbers between edit boxes and values ----
// Doubles show up to 15 significant digits; a text that is not a finite number is refused with
// the framework's message, and the store stops.
bool ExchangeNumber(bool bSave, QLineEdit* pEdit, double& d);
bool ExchangeWhole(bool bSave, QLineEdit* pEdit, int& n);
void ExchangeCheck(bool bSave, CFlatButton* pButton, bool& b);
// A framework check box with its caption.
CFlatButton* NewCheckBox(QWidget* pParent, int nId, const QString& strCaption);
QLineEdit* NewNumberEdit(QWidget* pParent, int nId);
