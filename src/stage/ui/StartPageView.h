#pragma once

#include <functional>

#include <QTextBrowser>

// The browser that shows the start page over an empty movie's view: its "app:" links become commands
// of the main window, any other link is left alone, and the page's own resource addresses ("res:") name
// nothing the program ships, so they show nothing.
class CStartPageView : public QTextBrowser
{
    Q_OBJECT
public:
    enum : int
    {
        IDC = 199
    };
    using CommandFn = std::function<void(int nCommand)>;
    explicit CStartPageView(CommandFn fnCommand, QWidget* pParent = nullptr);

    QVariant loadResource(int nType, const QUrl& url) override;

private:
    void OnLink(const QUrl& url);

    CommandFn m_fnCommand;
};
