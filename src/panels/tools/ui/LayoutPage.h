#pragma once

#include <functional>
#include <map>

#include <QString>

#include "panels/base/ui/TextPropPage.h"

class QLabel;
class QMenu;
class QToolButton;
class QWidget;
class CSubDlg;

// The Tools panel ("Layout"): a column of stage tool buttons, the current tool's option pane under
// "Options" and the view buttons (zoom factor, fit stage, fit selection, 100 %). A tool button only
// forwards its command to the main frame, which switches the tool; the frame's command states check the
// button of the current tool. The title follows the timeline being edited.
class CLayoutPage : public CTextPropPage
{
    Q_OBJECT
public:
    using OptionPageMaker = std::function<CSubDlg*()>;

    explicit CLayoutPage(QWidget* pParent = nullptr);
    ~CLayoutPage() override;

    void OnInitDialog() override;
    QString GetTitle() const override;
    bool IsApplicable() const override { return true; }
    void UpdateFromSelection() override;
    void UpdateSubPage() override;
    CSubDlg* GetCurrentPage() const override { return m_pOptionPage; }
    bool WantsButtonCmdUI() const override { return true; }
    void UpdateButtonCmdUI() override { UpdateButtons(); }

    // The option pane of each tool class; a tool without one shows no options.
    static void RegisterOptionPage(const QString& strToolClass, OptionPageMaker fnMake);

    // The zoom as the zoom button shows it: "150%", plain digits from 10000 on, "------%" above 99999.
    static QString ZoomText(double dZoom);
    // The zoom menu's command whose factor matches the zoom in whole per cent; 0 when none.
    static int ZoomCommandOf(double dZoom);
    int GetSelectedZoomCommand() const { return m_nZoomCommand; }

    // The compact layout (the main frame's compact mode): no tool buttons, one row of the captions
    // "Tools:" and "View:", the options, the zoom button and the view buttons with zoom in, zoom out and
    // close wizard.
    void SetCompactLayout(bool bCompact);
    bool IsCompactLayout() const { return m_bCompact; }

    QToolButton* GetButton(int nId) const;
    // The columns of tool buttons in the normal layout: two, or more when the panel is too short.
    int GetToolColumns() const { return m_nToolColumns; }
    QLabel* GetOptionsCaption() const { return m_pOptionsCaption; }
    // Checks and enables the tool buttons by the frame's command states.
    void UpdateButtons();
    // The auto-shape button's tooltip for a kind: the tool, the kind's name and the press-and-hold hint.
    static QString AutoShapeToolTip(int nKind);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnToolButton(int nId);
    void OnZoomChosen(int nCommand);
    void RemoveOptionPage();
    void ShowOptionPage();
    // The auto-shape button shows the kind the frame's tool draws, which its shape keys may have changed.
    void FollowAutoShapeKind();
    void ArrangeControls();
    // Rows of tool and view buttons, and the normal layout's height, with that many columns.
    static int ButtonRows(int nColumns);
    int NormalHeight(int nColumns) const;
    void FitColumnsToHeight();

    std::map<int, QToolButton*> m_aButtons;
    QToolButton* m_pZoomButton = nullptr;
    QMenu* m_pZoomMenu = nullptr;
    QLabel* m_pToolsCaption = nullptr;
    QLabel* m_pViewCaption = nullptr;
    QLabel* m_pOptionsCaption = nullptr;
    QWidget* m_pOptionsArea = nullptr;
    CSubDlg* m_pOptionPage = nullptr;
    QString m_strOptionClass;
    QString m_strBaseTitle;
    int m_nZoomCommand = 0;
    int m_nToolColumns = 2;
    bool m_bCompact = false;
};
