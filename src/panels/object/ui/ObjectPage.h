#pragma once

#include <map>
#include <memory>

#include <QPointer>
#include <QString>

#include "panels/base/ui/TextPropPage.h"

class CSymbolPage;

// Control ids of the Object panel.
enum : int
{
    IDD_OBJECT_PANEL = 5121,
    IDC_PAGE_PLACEHOLDER = 2078,
};

// The Object panel ("Properties"): it shows, for the kind of the object the user works on, one page
// derived from CSymbolPage, and replaces the page when the kind changes. A change of object within a
// kind reloads the same page; a page's state outlives a swap in the prototype of its class.
class CObjectPage : public CTextPropPage
{
    Q_OBJECT
public:
    explicit CObjectPage(QWidget* pParent = nullptr);
    ~CObjectPage() override;

    void OnInitDialog() override;
    int GetTemplateId() const override { return IDD_OBJECT_PANEL; }
    QString GetTitle() const override;
    void UpdateFromSelection() override;
    void ApplyToSelection() override;
    bool UpdatesWhileDragging() const override;
    bool CanDockInView() const override { return false; }
    CSubDlg* GetCurrentPage() const override;
    bool WantsButtonCmdUI() const override { return true; }

    // Shows the page for the current object (or for strClass when given: the frame asks for the shape
    // page when a drawing tool becomes current); loads it when bLoad.
    void ShowPageForSelection(bool bLoad, const QString* pstrClass = nullptr);
    // The prototype registered for an object class name; the empty name is the empty page.
    CSymbolPage* FindPageForClass(const QString& strClass) const;
    QWidget* GetPlaceholder() const { return m_pPlaceholder; }
    // The panel menu with the shown page's own commands under the panel's; a command goes to the page
    // first.
    void BuildPanelMenu(QMenu* pMenu);
    bool OnPanelMenuCommand(int nId) override;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void RemoveCurrentPage();

    QWidget* m_pPlaceholder = nullptr;
    std::map<QString, std::unique_ptr<CSymbolPage>> m_aPrototypes;
    QPointer<CSymbolPage> m_pCurrent;
};

// Registers the Object panel's page prototypes: object class name to page (shared by the panel and the
// modal Object form).
void BuildObjectPageMap(std::map<QString, std::unique_ptr<CSymbolPage>>& aPages);
// Shows in pHost's placeholder the page for an object class: reuses the current page when it is of
// the prototype's class (loading it when bLoad), else replaces it. Answers the page shown (null when
// the class has none).
CSymbolPage* SwapObjectPage(QPointer<CSymbolPage>& pCurrent, CSymbolPage* pPrototype, QWidget* pPlaceholder,
                            CTextPropPageBase* pHost, bool bLoad);
// Whether a page is of its prototype's class.
bool IsPageOfPrototype(const CSymbolPage* pPage, const CSymbolPage* pPrototype);
// Takes a page away: it lets go of its object, hands its state to its prototype and goes.
void RemoveObjectPage(QPointer<CSymbolPage>& pCurrent);
