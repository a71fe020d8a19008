#pragma once

#include "panels/base/ui/TextPropPage.h"
#include "panels/library/ui/ContentDrop.h"

class CContentTree;
class QPushButton;
class QRadioButton;
class QToolButton;

// The Content panel: the library tree with the choice between the Library view
// (the movie's content library) and the Movie view (what the movie holds and
// uses), the import menus and the buttons that add the selected items to the
// stage, delete them, reload them and show their properties.
class CContentPage : public CTextPropPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5053,
        IDC_TREE = 1334,
        IDC_MOVIE = 1333,
        IDC_LIBRARY = 1332,
        IDC_IMPORT_TO_STAGE = 1327,
        IDC_IMPORT_TO_LIBRARY = 1326,
        IDC_RELOAD = 1329,
        IDC_DELETE = 1324,
        IDC_PROPERTIES = 1328,
        IDC_ADD_TO_STAGE = 1323
    };
    explicit CContentPage(QWidget* pParent = nullptr);
    ~CContentPage() override;

    QString GetTitle() const override;
    int GetTemplateId() const override { return IDD; }
    void OnInitDialog() override;
    void UpdateFromSelection() override;
    void PrepareActivation() override;

    CContentTree* GetTree() const { return m_pTree; }
    QWidget* GetControl(int nId) const;
    // The view choice: 0 Movie, 1 Library.
    void SetViewChoice(int n);
    int GetViewChoice() const { return m_nView; }
    void OnAddToStage();
    void OnDelete();

private:
    // The stage window takes library drops through the panel: it maps its points
    // into the movie.
    class CStageDropSource;
    void RegisterStageDropTarget();

    CContentTree* m_pTree = nullptr;
    QToolButton* m_pImportToStage = nullptr;
    QToolButton* m_pImportToLibrary = nullptr;
    QPushButton* m_pAddToStage = nullptr;
    QRadioButton* m_pMovie = nullptr;
    QRadioButton* m_pLibrary = nullptr;
    std::unique_ptr<CStageDropSource> m_pStageSource;
    int m_nView = 1;
};
