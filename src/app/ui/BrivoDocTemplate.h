#pragma once

#include <memory>
#include <vector>

#include <QString>

class CBrivoDoc;

// How sure a template is that it should open a path (the order matters: higher wins).
enum EDocMatch : int
{
    MATCH_NONE = 0,
    MATCH_MAYBE_FOREIGN = 1,
    MATCH_MAYBE_NATIVE = 2,
    MATCH_YES_FOREIGN = 3,
    MATCH_YES_NATIVE = 4,
    MATCH_ALREADY_OPEN = 5
};

// What the template needs of the window that shows its documents.
class IDocTemplateHost
{
public:
    virtual ~IDocTemplateHost() = default;
    // The document becomes the one the frame shows (its folder becomes the current folder when asked).
    virtual void ActivateDocument(CBrivoDoc* pDoc, bool bSetFolder) = 0;
    // A document was opened or created: the stage applies its initial zoom.
    virtual void OnDocumentOpened(CBrivoDoc*) {}
    virtual void OnDocumentsChanged() {}
    virtual void AddToRecentFileList(const QString&) {}
    virtual bool IsClosing() const { return false; }
};

// The one document template of the program: it knows the movie, backup and project file types, owns
// the open movie documents, opens files into them and makes new ones. All movies share one frame; an
// untouched, untitled movie is reused rather than kept beside the opened one.
class BrivoDocTemplate
{
public:
    explicit BrivoDocTemplate(IDocTemplateHost* pHost = nullptr);
    ~BrivoDocTemplate();
    BrivoDocTemplate(const BrivoDocTemplate&) = delete;
    BrivoDocTemplate& operator=(const BrivoDocTemplate&) = delete;

    void SetHost(IDocTemplateHost* pHost) { m_pHost = pHost; }

    // ".bzm", ".bzk" and ".bzp" (any letter case) are the program's own; anything else is foreign and
    // would be imported into a movie. A document open under the same path answers MATCH_ALREADY_OPEN.
    EDocMatch MatchDocType(const QString& strPath, CBrivoDoc** ppOpen = nullptr) const;

    // Opens a file (an empty path makes a new movie). Answers the document, or null on failure; the
    // document reports its own load errors.
    CBrivoDoc* OpenDocumentFile(const QString& strPath);
    // Re-reads an open document from its own file into the same object.
    bool ReloadDocument(CBrivoDoc* pDoc);
    // Destroys a document; answers false for one this template does not own.
    bool CloseDocument(CBrivoDoc* pDoc);

    // The open document whose file the path names (the same path, or another path to the same file:
    // a linked folder, a second link), leaving out pExcept; null when there is none.
    CBrivoDoc* FindOpenDocument(const QString& strPath, const CBrivoDoc* pExcept = nullptr) const;

    int GetDocumentCount() const { return int(m_aDocs.size()); }
    CBrivoDoc* GetDocument(int i) const { return m_aDocs[size_t(i)].get(); }
    // The document name followed by the untitled counter plus one ("Movie1"), the counter first moved
    // past numbers whose names other open movies than pExcept have.
    QString MakeDefaultTitle(const CBrivoDoc* pExcept = nullptr);
    void IncrementUntitledCount() { ++m_nUntitled; }

    // The document strings of the three file types (window title, document name, new-file name, filter
    // name, filter extension, file type id, file type name).
    static QStringList GetDocString(int nTemplateId);
    // The path of an argument as the shell passes it: the quotes around it dropped, made absolute, a
    // symbolic link replaced by its target.
    static QString NormalisePath(const QString& strPath);

    // Nothing was done in the movie yet: it holds nothing, or it is a new movie not yet changed that
    // holds only empty scenes. A file opened, or a template chosen, while it is the one movie open
    // takes its place.
    static bool IsUntouched(CBrivoDoc* pDoc);

private:
    static bool IsOpenUnder(const CBrivoDoc& doc, const QString& strPath);

    IDocTemplateHost* m_pHost;
    std::vector<std::unique_ptr<CBrivoDoc>> m_aDocs; // in creation order
    int m_nUntitled = 0;
    CBrivoDoc* m_pReloadTarget = nullptr;
};
