#include "ui/framework/dialogs/ReportWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/DocumentServices.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/StringIds.h"

namespace
{
CDetailsDlg* s_pReportWindow = nullptr;
// The movie whose report the window is about to show (set while a movie shows its report).
CDocObj* s_pReportingMovie = nullptr;

class CReportWindowService : public IChangeReportWindow
{
public:
    void ShowReport(const QString& strTitle, const QString& strText) override
    {
        CDetailsDlg* pDlg = GetReportWindow(s_pReportingMovie);
        pDlg->setWindowTitle(strTitle);
        pDlg->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        SetReportText(pDlg, strText);
        ShowReportWindow(pDlg);
    }
};
} // namespace

CDetailsDlg::CDetailsDlg()
    : CXDialog(IDD, nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LoadResString(IDS_REPORT));
    auto* pLayout = new QVBoxLayout(this);
    m_pEdit = new QPlainTextEdit(this);
    SetControlId(m_pEdit, IDC_TEXT);
    m_pEdit->setReadOnly(true);
    m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    m_pEdit->setFont(font);
    QPalette pal = m_pEdit->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    m_pEdit->setPalette(pal);
    pLayout->addWidget(m_pEdit);
    resize(480, 320);
}

CDetailsDlg::~CDetailsDlg()
{
    if (s_pReportWindow == this)
    {
        s_pReportWindow = nullptr;
    }
}

QString CDetailsDlg::NormaliseLineEnds(const QString& strText)
{
    QString str = strText;
    str.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    str.replace(QLatin1String("\r\r"), QLatin1String("\r"));
    return str;
}

void CDetailsDlg::SetText(const QString& strText)
{
    m_strText = NormaliseLineEnds(strText);
    QString strShown = m_strText;
    m_pEdit->setPlainText(strShown.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

bool CDetailsDlg::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CXDialog::OnInitDialog();
    m_pEdit->setFocus();
    return true;
}

bool CDetailsDlg::event(QEvent* e)
{
    const bool bResult = CXDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
    {
        m_pEdit->setFocus();
    }
    return bResult;
}

void CDetailsDlg::closeEvent(QCloseEvent* e)
{
    if (s_pReportWindow == this)
    {
        s_pReportWindow = nullptr;
    }
    CXDialog::closeEvent(e);
}

void CDetailsDlg::OnDocumentActivated(CBrivoDoc* pDoc)
{
    FollowDocument(pDoc, false);
}

void CDetailsDlg::OnDocumentClose(CBrivoDoc* pDoc)
{
    FollowDocument(pDoc, true);
}

void CDetailsDlg::FollowDocument(CBrivoDoc* pDoc, bool bClosing)
{
    if (s_pReportWindow != this)
    {
        return;
    }
    CDocObj* pMovie = pDoc ? pDoc->GetDocObj() : nullptr;
    if (pMovie && !bClosing && !pMovie->GetChangeReport().isEmpty())
    {
        s_pReportingMovie = pMovie;
        pMovie->ShowChangeReport();
        s_pReportingMovie = nullptr;
        return;
    }
    if (pMovie && pMovie == m_pMovie)
    {
        // The report stays on view, but the movie it came from is going: it is not kept.
        if (bClosing)
        {
            m_pMovie = nullptr;
        }
        return;
    }
    CloseReportWindow();
}

CDetailsDlg* GetReportWindow(CDocObj* pMovie)
{
    if (!s_pReportWindow)
    {
        s_pReportWindow = new CDetailsDlg;
    }
    s_pReportWindow->SetMovie(pMovie);
    return s_pReportWindow;
}

CDetailsDlg* FindReportWindow()
{
    return s_pReportWindow;
}

void ShowReportWindow(CDetailsDlg* pDlg)
{
    if (!pDlg)
    {
        return;
    }
    if (!pDlg->IsInitialized())
    {
        pDlg->OnInitDialog();
        pDlg->move(pDlg->screen()->availableGeometry().center() - pDlg->rect().center());
    }
    pDlg->show();
    pDlg->raise();
    pDlg->activateWindow();
}

void SetReportText(CDetailsDlg* pDlg, const QString& strText)
{
    if (pDlg)
    {
        pDlg->SetText(strText);
    }
}

void CloseReportWindow()
{
    if (CDetailsDlg* pDlg = s_pReportWindow)
    {
        s_pReportWindow = nullptr;
        pDlg->close();       // it deletes itself
        pDlg->deleteLater(); // also when it was never shown
    }
}

void InstallReportWindow()
{
    static CReportWindowService s_service;
    SetChangeReportWindow(&s_service);
}
