#include "XdndSource.h"

#if BZ_HAVE_X11

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QUrl>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

namespace bztest_app
{
namespace
{
constexpr long kXdndVersion = 5;
constexpr int kAnswerMs = 20000; // the sanitizer build of the program under load answers in seconds
constexpr int kPollMs = 50;
} // namespace

struct CXdndSource::SState
{
    Display* pDisplay = nullptr;
    Window source = 0;
    Atom aware = 0, selection = 0, enter = 0, position = 0, status = 0, drop = 0, finished = 0, copy = 0,
         uriList = 0, targets = 0, netName = 0, utf8 = 0;

    Atom Intern(const char* psz) const { return XInternAtom(pDisplay, psz, False); }

    QString TitleOf(Window w) const
    {
        Atom type = 0;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        QString str;
        if (XGetWindowProperty(pDisplay, w, netName, 0, 1024, False, utf8, &type, &nFormat, &nItems, &nAfter,
                               &pData) == Success &&
            pData)
        {
            str = QString::fromUtf8(reinterpret_cast<const char*>(pData), int(nItems));
        }
        if (pData)
        {
            XFree(pData);
        }
        return str;
    }

    bool IsAware(Window w) const
    {
        Atom type = 0;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        const bool bAware = XGetWindowProperty(pDisplay, w, aware, 0, 1, False, AnyPropertyType, &type,
                                               &nFormat, &nItems, &nAfter, &pData) == Success &&
                            nItems > 0;
        if (pData)
        {
            XFree(pData);
        }
        return bAware;
    }

    // The drop-aware window under the root (the window manager's frames in between) titled so.
    Window FindTarget(Window w, const QString& strTitle) const
    {
        if (IsAware(w) && TitleOf(w).contains(strTitle))
        {
            return w;
        }
        Window root = 0, parent = 0;
        Window* pChildren = nullptr;
        unsigned int nChildren = 0;
        Window found = 0;
        if (XQueryTree(pDisplay, w, &root, &parent, &pChildren, &nChildren))
        {
            for (unsigned int i = 0; i < nChildren && !found; ++i)
            {
                found = FindTarget(pChildren[i], strTitle);
            }
            if (pChildren)
            {
                XFree(pChildren);
            }
        }
        return found;
    }

    void Send(Window target, Atom message, long l1, long l2, long l3, long l4) const
    {
        XEvent e;
        std::memset(&e, 0, sizeof(e));
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = message;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(source);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(pDisplay, target, False, NoEventMask, &e);
        XFlush(pDisplay);
    }

    // Hands the file list (or the list of what we offer) to a window that asks for the selection.
    void Answer(const XSelectionRequestEvent& r, const QByteArray& uris) const
    {
        XEvent reply;
        std::memset(&reply, 0, sizeof(reply));
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = None;
        if (r.selection == selection && r.target == uriList)
        {
            XChangeProperty(pDisplay, r.requestor, r.property, uriList, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uris.constData()), int(uris.size()));
            reply.xselection.property = r.property;
        }
        else if (r.selection == selection && r.target == targets)
        {
            const Atom aOffered[] = {targets, uriList};
            XChangeProperty(pDisplay, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(aOffered), 2);
            reply.xselection.property = r.property;
        }
        XSendEvent(pDisplay, r.requestor, False, NoEventMask, &reply);
        XFlush(pDisplay);
    }

    // Handles what arrives until fnDone holds or the time is up; answers selection requests meanwhile.
    bool Pump(const QByteArray& uris, const std::function<bool(const XEvent&)>& fnDone) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kAnswerMs)
        {
            while (XPending(pDisplay) > 0)
            {
                XEvent e;
                XNextEvent(pDisplay, &e);
                if (e.type == SelectionRequest)
                {
                    Answer(e.xselectionrequest, uris);
                }
                if (fnDone(e))
                {
                    return true;
                }
            }
            pollfd fd{ConnectionNumber(pDisplay), POLLIN, 0};
            poll(&fd, 1, kPollMs);
        }
        return false;
    }
};

CXdndSource::CXdndSource(const QString& strDisplay)
    : m_p(new SState)
{
    m_p->pDisplay = XOpenDisplay(strDisplay.toLocal8Bit().constData());
    if (!m_p->pDisplay)
    {
        return;
    }
    SState& s = *m_p;
    const std::pair<Atom*, const char*> aAtoms[] = {
        {&s.aware, "XdndAware"},       {&s.selection, "XdndSelection"}, {&s.enter, "XdndEnter"},
        {&s.position, "XdndPosition"}, {&s.status, "XdndStatus"},       {&s.drop, "XdndDrop"},
        {&s.finished, "XdndFinished"}, {&s.copy, "XdndActionCopy"},     {&s.uriList, "text/uri-list"},
        {&s.targets, "TARGETS"},       {&s.netName, "_NET_WM_NAME"},    {&s.utf8, "UTF8_STRING"},
    };
    for (const auto& [pAtom, pszName] : aAtoms)
    {
        *pAtom = s.Intern(pszName);
    }
    s.source = XCreateSimpleWindow(s.pDisplay, DefaultRootWindow(s.pDisplay), 0, 0, 1, 1, 0, 0, 0);
}

CXdndSource::~CXdndSource()
{
    if (m_p->pDisplay)
    {
        XDestroyWindow(m_p->pDisplay, m_p->source);
        XCloseDisplay(m_p->pDisplay);
    }
    delete m_p;
}

bool CXdndSource::Drop(const QString& strTitle, const QStringList& aPaths, QString* pstrWhyNot)
{
    SState& s = *m_p;
    if (!s.pDisplay)
    {
        *pstrWhyNot = QStringLiteral("no connection to the X server");
        return false;
    }
    QByteArray uris;
    for (const QString& strPath : aPaths)
    {
        uris += QUrl::fromLocalFile(strPath).toEncoded() + "\r\n";
    }
    const Window target = s.FindTarget(DefaultRootWindow(s.pDisplay), strTitle);
    if (!target)
    {
        *pstrWhyNot = QStringLiteral("no window that takes drops is titled ") + strTitle;
        return false;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(s.pDisplay, target, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(s.pDisplay, target, DefaultRootWindow(s.pDisplay), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);
    XSetSelectionOwner(s.pDisplay, s.selection, s.source, CurrentTime);

    s.Send(target, s.enter, kXdndVersion << 24, long(s.uriList), 0, 0);
    s.Send(target, s.position, 0, (long(x) << 16) | long(y), CurrentTime, long(s.copy));
    bool bAccepted = false;
    const bool bAnswered = s.Pump(uris,
                                  [&](const XEvent& e)
                                  {
                                      if (e.type != ClientMessage || e.xclient.message_type != s.status)
                                      {
                                          return false;
                                      }
                                      bAccepted = (e.xclient.data.l[1] & 1) != 0;
                                      return true;
                                  });
    if (!bAnswered || !bAccepted)
    {
        *pstrWhyNot = bAnswered ? QStringLiteral("the window refused the files")
                                : QStringLiteral("the window did not answer the drag");
        return false;
    }
    s.Send(target, s.drop, 0, CurrentTime, 0, 0);
    // The window takes the list during the drop; it reports the end only once it has handled it.
    const bool bTaken =
        s.Pump(uris,
               [&](const XEvent& e)
               {
                   return (e.type == SelectionRequest && e.xselectionrequest.target == s.uriList) ||
                          (e.type == ClientMessage && e.xclient.message_type == s.finished);
               });
    if (!bTaken)
    {
        *pstrWhyNot = QStringLiteral("the window did not take the dropped files");
    }
    return bTaken;
}
} // namespace bztest_app
#endif
