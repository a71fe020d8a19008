#pragma once

#include <QString>

#include "foundation/DoublePoint.h"
#include "foundation/Matrix3.h"
#include "foundation/SmartHandle.h"

class CBrivoObj;
class CCharacter;
class CColor;
class CMovieDocument;
class CKVValue;
class CMediaCore;
class CSymbolObj;

// What a new vector shape is built from: the shape factories of a container compute the rectangle
// and the degenerate-axis scales, the shape subsystem builds the object.
struct SShapeRequest
{
    enum EKind
    {
        SHAPE_EMPTY,     // a single move-to at (left, top)
        SHAPE_RECTANGLE, // a closed rectangle
        SHAPE_OVAL,      // four quarter-ellipse curves inside the rectangle
        SHAPE_LINE,      // one straight edge from (left, top) to (right, bottom)
        SHAPE_CONTOUR    // the edges of a script contour object
    };
    EKind nKind = SHAPE_EMPTY;
    int left = 0; // twips
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The geometry matrix's axis scales: 0 on an axis where the rectangle was degenerate (it is then
    // drawn two units wide and scaled to nothing).
    double dScaleX = 1;
    double dScaleY = 1;
    bool bNoFill = false;
    bool bNoLine = false;
    const CKVValue* pContour = nullptr; // SHAPE_CONTOUR only
};

// What the symbols need of vector shape objects (the shape subsystem installs its implementation;
// without one there are no shapes and every factory answers null).
class ISymbolShapes
{
public:
    virtual ~ISymbolShapes() = default;
    // Whether the object is a vector shape object.
    virtual bool IsVectorShape(const CSymbolObj*) const { return false; }
    // A new shape object with pParent as parent, not yet in its children: its matrix the identity,
    // one layer with the drawing-tool settings' first styles as asked, the geometry, the fill
    // fitted, re-centred on its origin and its geometry matrix scaled as asked. Null when it
    // cannot be made.
    virtual CSymbolObj* CreateShape(CSymbolObj* /*pParent*/, CMovieDocument*, const SShapeRequest&)
    {
        return nullptr;
    }
    // Moves a shape's vertices from one placement to another without changing its matrix.
    virtual bool TransformVertices(CSymbolObj*, const CMatrix3& /*from*/, const CMatrix3& /*to*/)
    {
        return false;
    }
    // Merging shapes into one: a new empty shape with pContainer as parent that takes pFirst's
    // shape settings (not yet in the children), then each source's layers mapped through its
    // local matrix and appended, sharing equal styles when asked, and at the end the re-centring.
    virtual CSymbolObj* CreateMergedShape(CSymbolObj* /*pContainer*/, CSymbolObj* /*pFirst*/)
    {
        return nullptr;
    }
    virtual void AppendShape(CSymbolObj* /*pTarget*/, CSymbolObj* /*pSource*/, bool /*bShareStyles*/) {}
    virtual void Recenter(CSymbolObj*) {}
    // A new shape character, not an object of the movie, that fills the rectangle (twips) with the
    // colour and has no outline; the caller owns it. Buttons write such a rectangle as the area that
    // catches the mouse. Null without a shape subsystem.
    virtual CCharacter* CreateFilledRectangle(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/,
                                              const CColor& /*fill*/)
    {
        return nullptr;
    }
};
ISymbolShapes* SetSymbolShapes(ISymbolShapes* p);
ISymbolShapes& SymbolShapes();

// What the symbols' script methods need of the movie document's commands (the document subsystem
// installs its implementation; without one, alignment and library insertion do nothing).
class ISymbolDocumentCommands
{
public:
    virtual ~ISymbolDocumentCommands() = default;
    // Runs one Align command (33218 to 33245) on the object's selected children with the current
    // "AlignTo" preference; true when anything was aligned.
    virtual bool RunAlignCommand(CMovieDocument*, int /*nCommand*/, CBrivoObj* /*pObject*/) { return false; }
    // Profile value Movie\AlignTo (0 all selected, 1 the last selected, 2 the parent, 3 the stage).
    virtual int GetAlignToPreference();
    virtual void SetAlignToPreference(int nValue);
    // Inserts an instance of a library symbol at a point (twips) into the document's open
    // container, here pContainer; the new instance or null.
    virtual CBrivoObj* InsertLibraryInstance(CMovieDocument*, CSymbolObj* /*pContainer*/,
                                             CSymbolObj* /*pItem*/, const CDoublePoint& /*ptTwips*/,
                                             bool /*bSelect*/)
    {
        return nullptr;
    }
    // Adds a symbol to the content library: answers the item used, the symbol itself or an equal
    // item that was already there (the caller then releases its own). The default appends it.
    virtual CSymbolObj* AddSymbolToLibrary(CMovieDocument* pDoc, CSymbolObj* pSymbol, bool bFlag);
    // Adds a media item sharing the character to the content library under strName (made unique
    // there): answers the name of the item used, an equal item already there keeping its own; empty
    // when nothing was added (the default).
    virtual QString AddMediaToLibrary(CMovieDocument*, const CSmartHandle<CMediaCore>& /*hMedia*/,
                                      const QString& /*strName*/)
    {
        return QString();
    }
    // The paste-conflict question for a pasted stream whose media differs from the library item of its
    // name: 2 add its media under the new name in strName, 3 follow the item named in strName, any
    // other answer keeps the link (the default).
    virtual int AskMediaPasteConflict(CMovieDocument*, QString& /*strName*/) { return 1; }
};
ISymbolDocumentCommands* SetSymbolDocumentCommands(ISymbolDocumentCommands* p);
ISymbolDocumentCommands& SymbolDocumentCommands();
