#include "stage/ui/StartPageView.h"

#include <QUrl>

#include "stage/StartPageText.h"
#include "ui/framework/dialogs/ControlId.h"

CStartPageView::CStartPageView(CommandFn fnCommand, QWidget* pParent)
    : QTextBrowser(pParent)
    , m_fnCommand(std::move(fnCommand))
{
    SetControlId(this, IDC);
    setObjectName(QStringLiteral("StartPage"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, &CStartPageView::OnLink);
}

QVariant CStartPageView::loadResource(int nType, const QUrl& url)
{
    if (url.scheme() == QLatin1String("res") || url.scheme() == QLatin1String("app"))
    {
        return {};
    }
    return QTextBrowser::loadResource(nType, url);
}

void CStartPageView::OnLink(const QUrl& url)
{
    if (const int nCommand = startpage::CommandOfLink(url.toString()); nCommand && m_fnCommand)
    {
        m_fnCommand(nCommand);
    }
}
