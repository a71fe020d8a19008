#include "app/ui/TestProbe.h"

#include <functional>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QWidget>

namespace
{
constexpr int kMaxDepth = 40; // deeper than any window of ours; guards against cycles

QString Plain(QString str)
{
    // Menu and button texts carry their mnemonics and shortcuts: "&File", "Undo\tCtrl+Z".
    str = str.section(u'\t', 0, 0);
    str.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return str.trimmed();
}

bool IsShown(QAccessibleInterface* p)
{
    if (!p->isValid() || p->state().invisible || p->state().offscreen || p->rect().isEmpty())
    {
        return false;
    }
    // Pages behind a tab and panels of a closed dock keep their items: only what a user could see counts.
    const QObject* pObject = p->object();
    if (pObject && pObject->isWidgetType())
    {
        const auto* pWidget = static_cast<const QWidget*>(pObject);
        return pWidget->isVisible() && !pWidget->visibleRegion().isEmpty() &&
               pWidget->window()->frameGeometry().intersects(p->rect());
    }
    return true;
}

// The accessible items a widget draws itself (menu entries, tabs, tree rows), without its child widgets.
QAccessibleInterface* FindInItems(QAccessibleInterface* p, int nDepth,
                                  const std::function<bool(QAccessibleInterface*)>& fn)
{
    for (int i = 0; p && nDepth < kMaxDepth && i < p->childCount(); ++i)
    {
        QAccessibleInterface* c = p->child(i);
        if (!c || (c->object() && c->object()->isWidgetType()) || !IsShown(c))
        {
            continue;
        }
        if (fn(c))
        {
            return c;
        }
        if (QAccessibleInterface* pFound = FindInItems(c, nDepth + 1, fn))
        {
            return pFound;
        }
    }
    return nullptr;
}

QAccessibleInterface* FindInWidget(QWidget* pWidget, int nDepth,
                                   const std::function<bool(QAccessibleInterface*)>& fn)
{
    // The web player's page is not looked into: its accessible items are the web engine's, whose classes
    // are built without type information, and the sanitizer build stopped at the first look at one.
    if (nDepth > kMaxDepth || !pWidget->isVisible() || pWidget->inherits("QWebEngineView"))
    {
        return nullptr;
    }
    QAccessibleInterface* p = QAccessible::queryAccessibleInterface(pWidget);
    if (p && IsShown(p))
    {
        if (fn(p))
        {
            return p;
        }
        if (QAccessibleInterface* pFound = FindInItems(p, 0, fn))
        {
            return pFound;
        }
    }
    for (QObject* pChild : pWidget->children())
    {
        if (pChild->isWidgetType() && !static_cast<QWidget*>(pChild)->isWindow())
        {
            if (QAccessibleInterface* pFound = FindInWidget(static_cast<QWidget*>(pChild), nDepth + 1, fn))
            {
                return pFound;
            }
        }
    }
    return nullptr;
}

// Walks the visible controls and items of every visible window, pop-ups (menus) first, until fn
// answers true.
QAccessibleInterface* FindItem(const std::function<bool(QAccessibleInterface*)>& fn)
{
    QList<QWidget*> aWindows = QApplication::topLevelWidgets();
    std::stable_sort(aWindows.begin(), aWindows.end(),
                     [](QWidget* a, QWidget* b)
                     { return a->windowType() == Qt::Popup && b->windowType() != Qt::Popup; });
    for (QWidget* pWindow : aWindows)
    {
        if (QAccessibleInterface* pFound = FindInWidget(pWindow, 0, fn))
        {
            return pFound;
        }
    }
    return nullptr;
}

QAccessibleInterface* FindNamed(const QString& strName)
{
    return FindItem(
        [&](QAccessibleInterface* p)
        {
            const QObject* pObject = p->object();
            return Plain(p->text(QAccessible::Name)) == strName ||
                   (pObject && pObject->isWidgetType() && pObject->objectName() == strName);
        });
}

QString OneLine(QString str)
{
    return str.replace(u'\r', QStringLiteral("\\n")).replace(u'\n', QStringLiteral("\\n"));
}

QString NamesInside(QAccessibleInterface* p)
{
    QStringList aNames;
    auto collect = [&](QAccessibleInterface* q)
    {
        const QString str = Plain(q->text(QAccessible::Name));
        if (!str.isEmpty() && q != p)
        {
            aNames << OneLine(str);
        }
        return false;
    };
    if (p->object() && p->object()->isWidgetType())
    {
        FindInWidget(static_cast<QWidget*>(p->object()), 0, collect);
    }
    else
    {
        FindInItems(p, 0, collect);
    }
    return aNames.join(u'\t');
}

} // namespace

namespace testprobe
{
QString Answer(const QString& strRequest)
{
    const QString strVerb = strRequest.section(u' ', 0, 0);
    const QString strName = strRequest.section(u' ', 1).trimmed();
    if (strVerb == u"focus")
    {
        QWidget* p = QApplication::focusWidget();
        return p ? QString::fromLatin1(p->metaObject()->className()) + u' ' + p->objectName()
                 : QStringLiteral("none");
    }
    if (strVerb == u"active")
    {
        // A window is shown (and listed by "windows") before the window system maps it and hands it
        // the keyboard; keys typed in between go elsewhere.
        QWidget* p = QApplication::activeWindow();
        return p ? p->windowTitle() : QStringLiteral("none");
    }
    if (strVerb == u"windows")
    {
        QStringList aTitles;
        for (QWidget* p : QApplication::topLevelWidgets())
        {
            if (p->isVisible() && !p->windowTitle().isEmpty())
            {
                aTitles << p->windowTitle();
            }
        }
        return aTitles.join(u'\t');
    }
    if (strVerb == u"labels")
    {
        for (QWidget* p : QApplication::topLevelWidgets())
        {
            if (p->isVisible() && p->windowTitle() == strName)
            {
                QStringList aTexts;
                for (const QLabel* pLabel : p->findChildren<QLabel*>())
                {
                    if (pLabel->isVisible() && !pLabel->text().isEmpty())
                    {
                        aTexts << OneLine(pLabel->text());
                    }
                }
                return aTexts.join(u'\t');
            }
        }
        return QStringLiteral("none");
    }
    if (strVerb == u"count")
    {
        int n = 0;
        FindItem(
            [&](QAccessibleInterface* q)
            {
                n += Plain(q->text(QAccessible::Name)) == strName ? 1 : 0;
                return false;
            });
        return QString::number(n);
    }
    if (strVerb == u"match")
    {
        QAccessibleInterface* p = FindItem([&](QAccessibleInterface* q)
                                           { return Plain(q->text(QAccessible::Name)).startsWith(strName); });
        return p ? OneLine(Plain(p->text(QAccessible::Name))) : QStringLiteral("none");
    }
    QAccessibleInterface* p = strName.isEmpty() ? nullptr : FindNamed(strName);
    if (!p)
    {
        return QStringLiteral("none");
    }
    if (strVerb == u"find")
    {
        const QRect rc = p->rect();
        return QStringLiteral("%1 %2 %3 %4").arg(rc.x()).arg(rc.y()).arg(rc.width()).arg(rc.height());
    }
    if (strVerb == u"value")
    {
        const QString strValue = p->text(QAccessible::Value);
        return OneLine(strValue.isEmpty() ? p->text(QAccessible::Name) : strValue);
    }
    if (strVerb == u"state")
    {
        const QAccessible::State state = p->state();
        QStringList a{state.disabled ? QStringLiteral("disabled") : QStringLiteral("enabled")};
        if (state.checked || state.pressed)
        {
            a << QStringLiteral("checked");
        }
        return a.join(u' ');
    }
    if (strVerb == u"names")
    {
        return NamesInside(p);
    }
    if (strVerb == u"selected")
    {
        return p->state().selected ? QStringLiteral("yes") : QStringLiteral("no");
    }
    return QStringLiteral("unknown request");
}

void InstallFromEnvironment()
{
    const QString strPath = qEnvironmentVariable(kVariable);
    if (strPath.isEmpty())
    {
        return;
    }
    auto* pServer = new QLocalServer(qApp);
    // Only this user may ask.
    pServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!pServer->listen(strPath))
    {
        qWarning("test probe: cannot listen at %s", qPrintable(strPath));
        return;
    }
    QObject::connect(pServer, &QLocalServer::newConnection, pServer,
                     [pServer]
                     {
                         while (QLocalSocket* pSocket = pServer->nextPendingConnection())
                         {
                             QObject::connect(pSocket, &QLocalSocket::disconnected, pSocket,
                                              &QObject::deleteLater);
                             QObject::connect(pSocket, &QLocalSocket::readyRead, pSocket,
                                              [pSocket]
                                              {
                                                  while (pSocket->canReadLine())
                                                  {
                                                      const QString strLine =
                                                          QString::fromUtf8(pSocket->readLine()).trimmed();
                                                      pSocket->write(Answer(strLine).toUtf8() + '\n');
                                                  }
                                              });
                         }
                     });
}
} // namespace testprobe
