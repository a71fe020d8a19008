#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QPoint>
#include <QPointer>
#include <QString>

#include "panels/base/ui/TextPropPageBase.h"
#include "ui/framework/dialogs/XDialog.h"

class QTimer;
class CSymbolPage;

// The modal Object form: the Object panel's page for a list of objects named by the caller (the
// property list, the wizard), opened at a screen position. Enter and Escape apply and close it; a
// click outside it closes it. While it is open, the frame's panel reload reloads its page too.
class CObjectPageModal : public CXDialog, public CTextPropPageBase
{
    Q_OBJECT
public:
    // strNames: object names or target paths separated by ";". strLocked: the control groups the page
    // disables ("-all+symbolname").
    CObjectPageModal(CDocObj* pDoc, const QString& strNames, std::optional<QPoint> position = {},
                     const QString& strLocked = QString(), QWidget* pParent = nullptr);
    ~CObjectPageModal() override;

    bool OnInitDialog() override;
    int DoModal();
    // The form that is open now, or null.
    static CObjectPageModal* GetOpenForm();

    // Reloads the page from the named objects.
    void Reload();
    CSymbolPage* GetCurrentPage() const { return m_pCurrent; }
    // Ends the form with nResult (the Close button, a click outside it). What was typed into the page
    // is applied first, as the edit's losing the focus would have applied it.
    void CloseForm(int nResult);
    // Where a form of size szForm opens for a requested top-left corner inside the work area.
    static QPoint KeepInside(QPoint ptRequested, QSize szForm, const QRect& rcWorkArea);

    // ---- The host interface ----
    CDocObj* GetDocObj() const override;
    CBrivoObj* GetCurrentScene() const override;
    CBrivoObj* GetOpenTimelineContainer() const override { return GetCurrentScene(); }
    CBrivoObj* GetActiveTimelineContainer() const override { return GetCurrentScene(); }
    CBrivoObj* GetEditedSymbol() const override { return GetCurrentSymbol(); }
    CBrivoObj* GetCurrentSymbol() const override;
    CEffectObj* GetSelectedEffect() const override { return nullptr; }
    CEventObj* GetSelectedEvent() const override { return nullptr; }
    CBrivoObj* GetSelectedStatement() const override { return nullptr; }
    CBrivoTool* GetOptionsTool() const override { return nullptr; }
    void CollectSelectedSymbols(std::vector<CBrivoObj*>& a, bool bKeepInstances,
                                bool& bFromDocument) const override;
    bool IsModalHost() const override { return true; }
    QString GetLockedControlsSpec() const override { return m_strLocked; }

private:
    void ShowPage(bool bLoad);
    // Closes the form when the left button goes down outside it.
    void CheckOutsideClick();

    CDocObj* m_pDoc;
    QString m_strNames;
    std::optional<QPoint> m_position;
    QString m_strLocked;
    QWidget* m_pPlaceholder = nullptr;
    std::map<QString, std::unique_ptr<CSymbolPage>> m_aPrototypes;
    QPointer<CSymbolPage> m_pCurrent;
    bool m_bReloading = false;
    QTimer* m_pTimer = nullptr;
};
