#pragma once

#include <QToolButton>

class CFileTree;
class QMenu;

// A button whose drop-down menu lists the files of one file tree (sub-folders as sub-menus), captioned
// with the file chosen; choosing an item sends fileChosen with the item's full path.
class CFileTreeButton : public QToolButton
{
    Q_OBJECT
public:
    // The menu's commands run from nFirst to nLast.
    CFileTreeButton(unsigned nFirst, unsigned nLast, QWidget* pParent = nullptr);

    // Fills the menu again from the tree as it is now.
    void Rebuild(CFileTree& tree);
    // The caption: the file name of the path (nothing for an empty path); the tooltip the whole path.
    void ShowFile(const QString& strPath);
    QMenu* GetFileMenu() const { return m_pMenu; }
    // What a click on the menu item with that command does.
    void Choose(int nCommand);

Q_SIGNALS:
    void fileChosen(const QString& strPath);

private:
    unsigned m_nFirst;
    unsigned m_nLast;
    QMenu* m_pMenu;
};
