#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"

class CArchive;

inline QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

// A named node under a parent (appended at the tail), of the node class T.
template <typename T = CBrivoObj>
T* AddNode(CBrivoObj* pParent, const QString& strName)
{
    auto* p = new T;
    p->SetNameRaw(strName);
    if (pParent)
    {
        pParent->AddChildTail(p);
    }
    return p;
}

// A node that scripts address by its name, as placed objects are, so its names are made valid
// identifiers. The flag is cleared only to write a fixture with a name an older program allowed.
class CNamedTestNode : public CBrivoObj
{
    DECLARE_SERIAL(CNamedTestNode)
public:
    bool NeedsInstanceName() const override { return m_bNeedsName; }
    bool m_bNeedsName = true;
};

// A scene: the timeline container that the document's commands find below the movie.
class CTestSceneNode : public CBrivoObj
{
    DECLARE_SERIAL(CTestSceneNode)
public:
    bool IsScene() const override { return true; }
    bool IsSymbol() const override { return true; }
    bool IsTimelineContainer() const override { return true; }
};

// A new movie in an application document of its own, with its first scene.
struct STestMovie
{
    STestMovie();
    CBrivoDoc app;
    CDocObj* pDoc = nullptr;
    CSymbolObj* pScene = nullptr;
};

// A shape with the rectangle's outline (twips) and no fill, at the head of the parent's children.
class CGraphicObj;
CGraphicObj* AddOutlinedRectangle(CSymbolObj* pParent, int nLeft, int nTop, int nRight, int nBottom,
                                  uint32_t nArgb, uint16_t nWidth);

QStringList ChildNames(const CBrivoObj* pNode);
// Names of a node's selected children, primary first.
QStringList SelectedNamesOf(const CBrivoObj* pNode);

// A movie with two scenes, nested children, a selection, library items and an instance, component
// event scripts, and parameter, constant and wizard-file tables and values.
void BuildRichMovie(CDocObj* pDoc);

// Compares two subtrees in every field that node records hold; names the first difference.
::testing::AssertionResult TreesEqual(const CBrivoObj* pExpected, const CBrivoObj* pActual);
// The same for two movies: the node part, the settings, the guides, the library and export settings.
::testing::AssertionResult MoviesEqual(CDocObj* pExpected, CDocObj* pActual);

// The bytes of a movie saved into memory.
bztest::Bytes SaveToBytes(CBrivoDoc& app);
// The sample movies of the source tree (examples/*.bzm), by name.
QStringList ExampleMoviePaths();
// Opens each sample movie in a document of its own and runs the check on it, each under its name.
void ForEachExampleMovie(const std::function<void(CBrivoDoc&)>& fnCheck);
// Reads a movie from bytes into the application document, as a file open does.
void LoadFromBytes(CBrivoDoc& app, const bztest::Bytes& bytes);
// Bytes written through an archive bound to the application document.
bztest::Bytes WriteBytes(const std::function<void(CArchive&)>& fn, CBrivoDoc* pOwner = nullptr);
