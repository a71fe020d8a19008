#pragma once

#include "document/DocumentActivityObserver.h"
#include "ui/framework/dialogs/XDialog.h"

class CDocObj;
class QPlainTextEdit;

// The single "Report" window: a resizable window with a read-only text, which shows a movie's change
// report and follows the documents (activating a movie with a report shows it, any other movie
// closes the window).
class CDetailsDlg : public CXDialog, public DocumentActivityObserver
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5057,
        IDC_TEXT = 1417
    };
    ~CDetailsDlg() override;

    CDocObj* GetMovie() const { return m_pMovie; }
    void SetMovie(CDocObj* pMovie) { m_pMovie = pMovie; }
    // The report as stored: every line ends in CR LF.
    const QString& GetText() const { return m_strText; }
    void SetText(const QString& strText);
    QPlainTextEdit* GetEdit() const { return m_pEdit; }
    bool OnInitDialog() override;

    // Line ends become CR LF (a CR already before a LF is kept once).
    static QString NormaliseLineEnds(const QString& strText);

    void OnDocumentActivated(CBrivoDoc* pDoc) override;
    void OnDocumentClose(CBrivoDoc* pDoc) override;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    friend CDetailsDlg* GetReportWindow(CDocObj* pMovie);
    CDetailsDlg();
    void FollowDocument(CBrivoDoc* pDoc, bool bClosing);

    QString m_strText;
    CDocObj* m_pMovie = nullptr; // borrowed; forgotten when that movie closes
    QPlainTextEdit* m_pEdit;
};

// The one report window, made on first use; it records the movie it reports on.
CDetailsDlg* GetReportWindow(CDocObj* pMovie);
// The instance, or null.
CDetailsDlg* FindReportWindow();
void ShowReportWindow(CDetailsDlg* pDlg);
void SetReportText(CDetailsDlg* pDlg, const QString& strText);
void CloseReportWindow();
// Makes the report window the place where movies show their change reports.
void InstallReportWindow();
