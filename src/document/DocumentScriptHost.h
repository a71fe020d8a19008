#pragma once

#include <QString>
#include <QStringList>

class IDocumentOwner;

// What the movie's scripting object reads and writes of the document that owns the movie: its file,
// its window flags, its view's zoom, its commands and saving. The program installs the host; the
// default is that of a movie without a document window, which answers nothing and runs nothing.
class IDocumentScriptHost
{
public:
    enum EWindowFlag
    {
        WINDOW_CLOSE_TO_HIDE = 0, // closing the movie hides it
        WINDOW_HIDDEN = 1,        // open without being shown
        WINDOW_UNCLOSABLE = 2     // the user cannot close it
    };
    virtual ~IDocumentScriptHost() = default;
    virtual void SetTitle(IDocumentOwner&, const QString&) {}
    virtual QString GetPathName(IDocumentOwner&) { return QString(); }
    virtual void SetPathName(IDocumentOwner&, const QString&) {}
    virtual bool GetWindowFlag(IDocumentOwner&, int) { return false; }
    virtual void SetWindowFlag(IDocumentOwner&, int, bool) {}
    // The stage view's zoom; false without a view.
    virtual bool GetZoomFactor(IDocumentOwner&, double&) { return false; }
    virtual void SetZoomFactor(IDocumentOwner&, double) {}
    // A menu command as the menus run it on this movie; false when it did not run.
    virtual bool RunCommand(IDocumentOwner&, int) { return false; }
    // Writes the movie to strPath; with bReplace the file becomes the document's own.
    virtual bool Save(IDocumentOwner&, const QString&, bool) { return false; }
    // Asks for the files of an import kind (sound, video, image, animation, vector, text) with the
    // file dialog of that kind; empty when the user cancels or there is no one to ask.
    virtual QStringList ChooseImportFiles(IDocumentOwner&, int) { return QStringList(); }
    // The publish profile of a movie that names none: the program's own HTML templates folder.
    virtual QString GetDefaultPublishProfile() { return QString(); }
};

// Installs a host (null restores the default) and answers the old one.
IDocumentScriptHost* SetDocumentScriptHost(IDocumentScriptHost* p);
IDocumentScriptHost& DocumentScriptHost();
