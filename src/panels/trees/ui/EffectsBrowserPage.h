#pragma once

#include <memory>

#include <QStringList>

#include "panels/base/ui/TextPropPage.h"
#include "panels/trees/ui/PaletteTree.h"

class QMenu;

// The tree of the Effects panel: every effect kind of the add-effect menu, its groups as folders, and,
// where the menu lists the preset files of the effects folder, an "Effects folder" item holding them.
// A click puts the item's effect on the selected object, replacing the selected effect when the
// current frame lies in it; an Alt-click always inserts. It is a palette: nothing is renamed or
// selected in the movie.
class CEffectsTree : public CPaletteTree
{
    Q_OBJECT
public:
    enum : int
    {
        IDC = 1334,
        // Context menu commands.
        ID_REPLACE_IN_TIMELINE = 33571,
        ID_INSERT_IN_TIMELINE = 33572
    };
    explicit CEffectsTree(QWidget* pParent = nullptr);
    ~CEffectsTree() override;

    bool AllowsMultiSelect() const override { return false; }
    bool SelectionChangesDocument() const override { return true; }

    // The effect command of an item (an effect kind or a preset file); -1 for folders and "None". A
    // preset's command is the one its file has now: every new fill of a preset menu numbers the files
    // afresh, so a number kept from this tree's fill could name another preset.
    static int CommandOf(const QTreeWidgetItem* pItem);
    static bool IsFolder(const QTreeWidgetItem* pItem);
    // The item of a command, null when the tree lists none.
    Item FindCommandItem(int nCommand) const;
    // The folder the tree was filled from (the effects folder at that time).
    const QString& GetFilledFolder() const { return m_strFilledFolder; }
    // True when the tree is empty or the effects folder is no longer the one it was filled from.
    bool NeedsFill() const;
    // Fills the tree anew from the add-effect menu, keeping which folders are open.
    void Reload() override;

    // Puts the item's effect on the selected object: inserted, or in place of the selected effect.
    void AddItemEffect(Item item, bool bInsert);
    void BuildContextMenu(QMenu& menu, Item hit) override;
    void RunContextCommand(int nCommand, Item hit) override;
    bool OnItemClick(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, const QPoint& pt, Item item,
                     bool bKeyboard) override;

protected:
    void Populate() override;
    void RebuildTree() override;
    bool OnItemSelected(Item item, Data data) override;
    bool OnItemAltClicked(Item item, Data data) override;

private:
    bool HasSelectedEffect() const;
    QStringList ExpandedPaths() const;
    void ExpandPaths(const QStringList& aPaths);

    // Hears when the presets are read again (a preset saved, the effects folder changed) and refills
    // the tree once the event loop runs again.
    class CPresetListener;
    void OnPresetsReloaded();

    std::unique_ptr<CPresetListener> m_pPresetListener;
    QStringList m_aFilledPresets; // the preset files the tree lists
    QString m_strFilledFolder;
    bool m_bFilled = false;
    bool m_bPopulating = false;
    bool m_bReloadPending = false;
    bool m_bMouseClick = false;
    bool m_bReloading = false;
};

// The docked "Effects" panel: the effects tree filling the panel, enabled while the selected object
// can take effects.
class CEffectsBrowserPage : public CTextPropPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5909
    };
    explicit CEffectsBrowserPage(QWidget* pParent = nullptr);

    int GetTemplateId() const override { return IDD; }
    QString GetTitle() const override;
    void OnInitDialog() override;
    void UpdateFromSelection() override;
    CEffectsTree* GetTree() const { return m_pTree; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void UpdateTreeState();

    CEffectsTree* m_pTree = nullptr;
    bool m_bFirstFill = false;
};
