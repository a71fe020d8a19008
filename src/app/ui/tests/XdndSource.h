#pragma once
// A drag source of our own on the X server of a real-window session: it offers local files to a
// top-level window by the XDND protocol, as a file manager does when files are dropped on it (xdotool
// can only move the pointer; a drag that comes from outside the program needs a source).

#include <QString>
#include <QStringList>

namespace bztest_app
{
class CXdndSource
{
public:
    // Built only where the test program links the X client library.
    static bool IsAvailable()
    {
#if BZ_HAVE_X11
        return true;
#else
        return false;
#endif
    }
    explicit CXdndSource(const QString& strDisplay);
    ~CXdndSource();
    CXdndSource(const CXdndSource&) = delete;
    CXdndSource& operator=(const CXdndSource&) = delete;

    // Drags the files over the middle of the top-level window whose title holds strTitle and drops
    // them there; true once the window accepted the drop and took the file list. The window may still
    // be handling the drop (a question it asks) when this returns.
    bool Drop(const QString& strTitle, const QStringList& aPaths, QString* pstrWhyNot);

private:
    struct SState;
    SState* m_p = nullptr;
};
} // namespace bztest_app
