#pragma once

#include <utility>
#include <vector>

#include <QColor>
#include <QLabel>
#include <QTextBrowser>

#include "ui/framework/controls/FlatButton.h"

// A static text that behaves as a web link: link, visited and hover colours, underline, a hand cursor, sized
// to its text; a click opens its address with the desktop's opener (a failure beeps and says why), or sends
// its command instead.
class CHyperLink : public QLabel
{
    Q_OBJECT
public:
    explicit CHyperLink(QWidget* pParent = nullptr, const QString& strText = {});
    void SetURL(const QString& strUrl);
    QString GetURL() const { return m_strUrl; }
    void SetVisited(bool b);
    bool IsVisited() const { return m_bVisited; }
    bool IsHovering() const { return m_bHovering; }
    // 1 always underlined, 0 never, -1 while hovering.
    void SetUnderline(int nMode);
    void SetAutoSize(bool b) { m_bAdjustToText = b; }
    void SetCommandId(int nId) { m_nCommandId = nId; }
    QColor GetTextColour() const;
    // Sizes the window to its text, keeping it centred or right-aligned where its alignment says so.
    void PositionWindow();

Q_SIGNALS:
    void Command(int nId, int nCode);

protected:
    void enterEvent(QEnterEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void ApplyLook();

    QColor m_clrLink{0, 0, 255};
    QColor m_clrVisited{255, 0, 255};
    QColor m_clrHover{255, 0, 0};
    bool m_bHovering = false;
    bool m_bVisited = false;
    int m_nUnderline = 1;
    bool m_bAdjustToText = true;
    QString m_strUrl;
    int m_nCommandId = 0;
};

// A flat button with its own images for the normal, hot and pressed states.
class CHotButton : public CFlatButton
{
    Q_OBJECT
public:
    explicit CHotButton(QWidget* pParent = nullptr);
    void SetImages(const QIcon& normal, const QIcon& hot, const QIcon& pressed);
    // Icons by id; an id that changes drops its icon, loaded again at the next paint.
    void SetHotIcons(int nNormalId, int nPressedId, int nHotId);
    // The image of the state: pressed first, then hot, else normal.
    const QIcon& GetStateImage() const;
    const QIcon& GetImage(int nIndex) const;
    void DrawIcon(QPainter& dc, QRect& rc, unsigned nState, bool bHasCaption) override;

private:
    mutable QIcon m_aImages[3]; // normal, hot, pressed
    int m_aIconIds[3] = {};
};

void DDX_HotButton(CHotButton& button, int nNormalId, int nPressedId, int nHotId);

// Splits an address at the first "&" that comes before "app:" (else before "url:") into the parts handled in
// turn.
QStringList SplitAppUrl(const QString& strAddress);

// An HTML view for a dialog or panel: "app:" links run program commands from its table, "url:" links open
// addresses outside it (an address that cannot be opened is reported); neither navigates the page.
class CHtmlCtrl : public QTextBrowser
{
    Q_OBJECT
public:
    explicit CHtmlCtrl(QWidget* pParent = nullptr);
    void SetHtml(const QString& strHtml);
    void SetCommandTable(std::vector<std::pair<QString, int>> aTable) { m_aCommands = std::move(aTable); }
    // Handles a followed link; true when the page should not navigate.
    bool OnBeforeNavigate(const QString& strAddress);
    virtual void RunCommand(const QString& strName);

Q_SIGNALS:
    // A command for the main window.
    void Command(int nId, int nCode);

private:
    std::vector<std::pair<QString, int>> m_aCommands;
};
