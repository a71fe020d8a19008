#pragma once

#include "authoring/components/ui/PropListCtrl.h"
#include "panels/base/ui/TextPropPage.h"

class CBrivoObj;
class QMenu;

// The docked "Parameters" panel: the component parameters of the symbol the user works on. An edit
// writes the values to that symbol and to every other selected symbol as one undo step and lets the
// component apply them.
class CPropListPage : public CTextPropPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5129
    };
    explicit CPropListPage(QWidget* pParent = nullptr);

    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    QString GetTitle() const override;
    void UpdateFromSelection() override;
    void ApplyToSelection() override;
    // Whether the grid's values differ from the edited symbol's parameters.
    bool HasChanges() const;
    // Copies the grid's values into one target's parameters.
    void ApplyToObject(CBrivoObj* pEdited, CBrivoObj* pTarget);
    CPropListCtrl* GetGrid() const { return m_pGrid; }
    // The panel menu: the docking commands, then the main window's component commands that can be
    // carried out now (Remove Authoring, Author Component, Object Attributes..., Track as Menu).
    void BuildPanelMenu(QMenu* pMenu);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void OnItemChanged(QTreeWidgetItem* pItem);
    // A group row opened or closed: the symbol remembers it, which changes nothing of the movie.
    void OnGroupToggled(QTreeWidgetItem* pItem);
    // An "Object Properties" row was clicked: the modal object form edits the objects it names.
    void OnObjectProperties(const QPoint& ptScreen, QTreeWidgetItem* pItem);

    CPropListCtrl* m_pGrid = nullptr;
    bool m_bApplying = false;
    bool m_bChanging = false;
};
