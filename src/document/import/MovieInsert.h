#pragma once

#include <memory>

#include <QString>

#include "foundation/DoublePoint.h"

class CBrivoObj;
class CDocObj;
class CSymbolObj;

// The options of the movie document insert (profile section "InsertBZM").
struct SMovieInsertOptions
{
    bool bIncludeBackground = false;
    bool bImportAsScene = false;
    bool bImportAsSprite = true;
    bool bMasked = false;
};

// The answers to a library item of an inserted movie whose name this movie's library already uses
// for something else.
enum EContentConflictAnswer : int
{
    CONFLICT_CANCEL = -1,         // stop the insert
    CONFLICT_REPLACE = 0,         // the incoming item replaces the existing one
    CONFLICT_RENAME_INCOMING = 1, // the incoming item takes strIncomingName
    CONFLICT_RENAME_EXISTING = 2, // the existing item takes strExistingName
};

struct SContentConflict
{
    CBrivoObj* pIncoming = nullptr; // the copy made for this movie, not yet in its library
    CBrivoObj* pExisting = nullptr;
    QString strIncomingName; // proposed, then as answered
    QString strExistingName;
    bool bApplyToAll = false; // with CONFLICT_REPLACE: replace further conflicts without asking
};

// Asks the user how to settle a conflict; the program installs its dialog. The names it answers are
// ones the dialog has checked (not empty, not used).
class IContentConflictResolver
{
public:
    virtual ~IContentConflictResolver() = default;
    virtual EContentConflictAnswer Resolve(CDocObj& target, CDocObj& source, SContentConflict& conflict) = 0;
};
// Installs the resolver (null: none, the incoming item takes a free name); answers the previous one.
IContentConflictResolver* SetContentConflictResolver(IContentConflictResolver* p);

// Reads a movie document (or backup) into a hidden movie of its own for an insert; null when the file
// cannot be read. The movie is released with the pointer.
using InsertSourceMovie = std::unique_ptr<CDocObj, void (*)(CDocObj*)>;
InsertSourceMovie LoadMovieForInsert(const QString& strPath);
// The file a movie read by LoadMovieForInsert came from; empty for other movies.
QString GetInsertSourcePath(const CDocObj& source);

// Inserts a component (a movie document) as a movie clip with the default options, after checking
// that the movie's settings suit it: a component for a later SWF version or exposing SWF6 or Physics
// properties the movie does not expose asks whether the movie's settings should follow it (bQuiet:
// they follow without a question); either way the component is inserted. pPosition (twips) moves it
// there. The inserted symbol, or null.
// Gives an inserted symbol a name no other symbol beside it has: its own name followed by "_Copy",
// then "_Copy_2", "_Copy_3", ... (spaces become underscores). True when the name was changed.
bool MakeUniqueInstanceName(CSymbolObj& symbol);
// The n-th generated name from strBase: "_Copy" for 1, "_Copy_n" after, spaces as underscores.
QString NumberedCopyName(const QString& strBase, int n);

CSymbolObj* InsertComponentMovie(CDocObj& doc, CDocObj& component, const CDoublePoint* pPosition,
                                 bool bNoAnnounce, bool bQuiet);
