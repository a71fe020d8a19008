#pragma once

#include <cstdint>

#include <QString>

class CArchive;
class CBrivoObj;
class CMovieDocument;

// The library kinds a fill can link to by name.
enum ELibraryKind
{
    LIBRARY_SOLID_COLOR, // CSolidColorObj: a CSolidColor handle
    LIBRARY_GRADIENT,    // CGradientObj: a CGradient handle
    LIBRARY_IMAGE        // CImageObj: a CBitsJPEG handle
};

// What fills ask of the movie document: which document they belong to, the library items they link to
// by name, and the paste rules. The document layer installs one; without it fills belong to no
// document and every link is unchecked.
class IFillDocumentServices
{
public:
    virtual ~IFillDocumentServices() = default;
    virtual CMovieDocument* GetArchiveDocument(CArchive& ar) = 0;
    virtual CMovieDocument* GetObjectDocument(CBrivoObj* pObject) = 0;
    virtual CMovieDocument* GetActiveDocument() = 0;
    // The data handle (an index into the kind's shared table, 0 for empty) of the library item of that
    // name and kind; false when there is no such item.
    virtual bool FindLibraryData(CMovieDocument* pDoc, const QString& strName, ELibraryKind nKind,
                                 uint32_t& nHandle) = 0;
    // Makes a library item of the data under the name (replacing one of that name, or else under a free
    // name); answers the item's name.
    virtual QString AddLibraryData(CMovieDocument* pDoc, uint32_t nHandle, const QString& strName,
                                   ELibraryKind nKind, bool bReplace) = 0;
    // Objects are being written to or read from an archive for a paste or duplicate.
    virtual bool IsCopyingObjects(CMovieDocument* pDoc) = 0;
    // The paste-conflict question for a linked fill whose pasted data differs from the library item of
    // its name: 2 rename (the new name in strName), 3 use an existing item (its name in strName), any
    // other answer keeps the link. Answers are remembered for the paste when asked to.
    virtual int AskPasteConflict(CMovieDocument* pDoc, ELibraryKind nKind, QString& strName) = 0;
};

void SetFillDocumentServices(IFillDocumentServices* pServices);
IFillDocumentServices* GetFillDocumentServices();
