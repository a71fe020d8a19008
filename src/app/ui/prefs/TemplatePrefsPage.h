#pragma once

#include "ui/framework/sheets/XPropertyPage.h"

class CFileTreeButton;
class CFolderChoice;
class QCheckBox;

// "Templates": the folders movie, project and HTML templates are offered from, the default movie and HTML
// templates (what File > New and the HTML export start from), and whether the "New Movie or Project"
// dialog opens at start-up. While the page is open the template menus follow the folders chosen; however
// the sheet closes, the template lists show the stored folders again.
class CTemplatePrefsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5937,
        IDC_MOVIE_DEFAULT_FOLDER = 2838,
        IDC_MOVIE_SPECIFY_FOLDER = 2839,
        IDC_MOVIE_FOLDER = 2840,
        IDC_MOVIE_BROWSE = 2841,
        IDC_MOVIE_TEMPLATE = 3114,
        IDC_HTML_TEMPLATE = 3115,
        IDC_HTML_DEFAULT_FOLDER = 3193,
        IDC_HTML_SPECIFY_FOLDER = 3194,
        IDC_HTML_FOLDER = 3195,
        IDC_HTML_BROWSE = 3196,
        IDC_PROJECT_DEFAULT_FOLDER = 3280,
        IDC_PROJECT_SPECIFY_FOLDER = 3281,
        IDC_PROJECT_FOLDER = 3282,
        IDC_PROJECT_BROWSE = 3283,
        IDC_SHOW_ON_STARTUP = 3305
    };
    explicit CTemplatePrefsPage(QWidget* pParent = nullptr);
    ~CTemplatePrefsPage() override;

    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;

    CFolderChoice* GetMovieFolder() const { return m_pMovie; }
    CFolderChoice* GetProjectFolder() const { return m_pProject; }
    CFolderChoice* GetHtmlFolder() const { return m_pHtml; }
    CFileTreeButton* GetMovieTemplateButton() const { return m_pMovieTemplate; }
    CFileTreeButton* GetHtmlTemplateButton() const { return m_pHtmlTemplate; }
    QCheckBox* GetShowOnStartupBox() const { return m_pShowOnStartup; }
    const QString& GetDefaultMovieTemplate() const { return m_strMovieTemplate; }

private:
    // The template lists of the folders the page shows now.
    void RerootMovieTemplates();
    void RerootHtmlTemplates();

    QString m_strMovieTemplate;
    QString m_strHtmlTemplate;
    bool m_bShowOnStartup = true;
    CFolderChoice* m_pMovie;
    CFolderChoice* m_pProject;
    CFolderChoice* m_pHtml;
    CFileTreeButton* m_pMovieTemplate;
    CFileTreeButton* m_pHtmlTemplate;
    QCheckBox* m_pShowOnStartup;
};
