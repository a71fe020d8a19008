#pragma once

#include "panels/base/ui/TextPropPage.h"
#include "panels/library/ui/ContentDrop.h"

class CSceneTree;
class CContentDropTarget;
class QToolButton;

// The Outline panel: the movie's object tree with a row of buttons above it (an
// insert menu, delete, bring forward, send backward, and the three toggles that
// hide, lock or outline every object of the edited container at once). The tree
// itself follows the movie; the panel enables its buttons.
class COutlinePage : public CTextPropPage, public CContentDropSource
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5123,
        IDC_TREE = 2342,
        IDC_INSERT = 1886,
        IDC_DELETE = 1413,
        IDC_UP = 1718,
        IDC_DOWN = 1719,
        IDC_HIDDEN = 731,
        IDC_LOCKED = 726,
        IDC_OUTLINE = 733
    };
    explicit COutlinePage(QWidget* pParent = nullptr);

    QString GetTitle() const override;
    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    void UpdateFromSelection() override;
    void PrepareActivation() override;
    CSceneTree* GetTree() const override { return m_pTree; }
    CDocObj* GetDocObj() const override { return CTextPropPage::GetDocObj(); }

    // The buttons' actions.
    void OnDelete();
    void OnMove(bool bUp);
    void OnToggle(int nFlag);
    QToolButton* GetButton(int nId) const;

    // The option "OpenSpriteOnDoubleClick" of section "Options", read once and
    // cached.
    static bool GetOpenSpriteOnDoubleClick();
    static void SetOpenSpriteOnDoubleClick(bool b);

private:
    void SendFrameCommand(int nId);
    CSceneTree* m_pTree = nullptr;
    CContentDropTarget* m_pDropTarget = nullptr;
    bool m_bFirstPaint = true;
};
