#pragma once

#include "document/DocumentScriptHost.h"

class CBrivoDoc;

// The application documents' answers to the movie's scripting object: title, file, window flags and
// saving. Commands run as the document's own menu commands; the main frame's host (FrameScripting)
// runs its commands and the stage view's zoom first.
class CBrivoDocScriptHost : public IDocumentScriptHost
{
public:
    void SetTitle(IDocumentOwner& owner, const QString& strTitle) override;
    QString GetPathName(IDocumentOwner& owner) override;
    void SetPathName(IDocumentOwner& owner, const QString& strPath) override;
    bool GetWindowFlag(IDocumentOwner& owner, int nFlag) override;
    void SetWindowFlag(IDocumentOwner& owner, int nFlag, bool bOn) override;
    bool RunCommand(IDocumentOwner& owner, int nId) override;
    // A copy (bReplace false) leaves the document's file, title and modified state as they were.
    bool Save(IDocumentOwner& owner, const QString& strPath, bool bReplace) override;
    QStringList ChooseImportFiles(IDocumentOwner& owner, int nKind) override;
    QString GetDefaultPublishProfile() override;

protected:
    // The application document of an owner; null for another kind of owner.
    static CBrivoDoc* DocumentOf(IDocumentOwner& owner);
};
