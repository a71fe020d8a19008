#pragma once

// What every test of a document command checks: the command records one undo step with its
// description, Undo gives back the saved movie byte for byte as it was before, and Redo the movie
// as the command left it. A command that should change nothing records nothing and leaves the
// saved movie as it was.

#include <functional>
#include <initializer_list>

#include <QString>

#include <gtest/gtest.h>

#include "DocTestSupport.h"

class CSceneObj;
class CSymbolObj;

// A new movie of one scene in an application document, with an undo store without a memory limit.
struct SCommandMovie
{
    SCommandMovie();
    ~SCommandMovie();
    SCommandMovie(const SCommandMovie&) = delete;
    SCommandMovie& operator=(const SCommandMovie&) = delete;

    // A filled rectangle shape (twips) named strName, added on top of the scene's children.
    CSymbolObj* AddRectangle(const QString& strName, int left, int top, int right, int bottom);
    // Selects exactly these children of the scene; the last one given is the last selected (the
    // head of the selection list).
    void Select(std::initializer_list<CBrivoObj*> aObjects);
    // The scene's child of that name (after an undo the objects are new ones); null when none.
    CSymbolObj* Find(const QString& strName) const;

    CBrivoDoc app;
    CDocObj* pDoc = nullptr;
    CSceneObj* pScene = nullptr;
};

// The movie file saved before a command, after it, after Undo and after Redo, with the undo
// description the command left (empty when it recorded no state; then nothing is undone).
struct SCommandRound
{
    bztest::Bytes before;
    bztest::Bytes after;
    bztest::Bytes undone;
    bztest::Bytes redone;
    QString strDescription;
};

// Runs the command, then fnCheck on the changed movie (its objects still valid), then Undo and Redo
// when the command recorded a state, saving the movie at each point. The document is left as the
// command left it (after the Redo).
SCommandRound RunCommandRound(CBrivoDoc& app, const std::function<void()>& fnCommand,
                              const std::function<void()>& fnCheck = {});
// The command changed the movie; Undo gives back the file before it byte for byte, Redo the file
// after it.
::testing::AssertionResult UndoRedoRestore(const SCommandRound& r);

// Runs fnCommand on the document and checks the undo contract: with a description, one undo step
// named strDescription is recorded, Undo restores the saved bytes of before and Redo those of after
// (fnCheck runs on the changed movie before the undo, objects still valid); with an empty
// description, nothing is recorded and the saved movie is unchanged. The document is left as the
// command left it (after the Redo).
::testing::AssertionResult RunCommandWithUndo(CBrivoDoc& app, const std::function<void()>& fnCommand,
                                              const QString& strDescription,
                                              const std::function<void()>& fnCheck = {});
