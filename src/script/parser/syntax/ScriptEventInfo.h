#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "script/parser/lexer/ScriptSource.h"

// What the top level of a symbol's script reads for one event handler: its kind, its header fields
// and the text ranges of header and body. The event classes of the script panel are made from it.
enum ScriptEventKind
{
    SCRIPT_EVENT_IMPORT,
    SCRIPT_EVENT_INCLUDE,
    SCRIPT_EVENT_COMMENT,
    SCRIPT_EVENT_FRAME,
    SCRIPT_EVENT_FUNCTION,
    SCRIPT_EVENT_CLASS,
    SCRIPT_EVENT_LOAD,
    SCRIPT_EVENT_ENTER_FRAME,
    SCRIPT_EVENT_CHANGED,
    SCRIPT_EVENT_MOUSE, // mouse and key handlers: a plain event with condition bits
};

struct CScriptEventInfo
{
    ScriptEventKind kind = SCRIPT_EVENT_MOUSE;
    QString text; // imported class path, include file name, comment text
    bool blockComment = false;
    int frame = 0; // zero-based
    bool afterPlacedObjectEvents = false;
    QString functionName;
    QString returnType;     // "" or "void" when none
    QStringList parameters; // "name" or "name:Type"
    QString className;
    QString baseClass;
    QString interfaces; // joined with ","
    bool isDynamic = false;
    bool isInterface = false;
    bool isIntrinsic = false;
    int conditions = 0; // SWF button condition bits
    bool selfEvent = false;
    bool mouseEvent = false;
    bool everyFrame = false; // the enter-frame handler includes the first frame
    CScriptPositionInfo headerStart;
    CScriptPositionInfo headerEnd;
    CScriptPositionInfo bodyStart;
    CScriptPositionInfo bodyEnd;

    bool IsFunctionEvent() const { return kind == SCRIPT_EVENT_FUNCTION; }
    bool IsClassEvent() const { return kind == SCRIPT_EVENT_CLASS; }
    bool IsFrameEvent() const { return kind == SCRIPT_EVENT_FRAME; }
    bool IsSpecialEvent() const { return kind == SCRIPT_EVENT_LOAD || kind == SCRIPT_EVENT_ENTER_FRAME; }
    bool IsChangedEvent() const { return kind == SCRIPT_EVENT_CHANGED; }
    bool HasNoBody() const
    {
        return kind == SCRIPT_EVENT_IMPORT || kind == SCRIPT_EVENT_INCLUDE || kind == SCRIPT_EVENT_COMMENT;
    }
    // A mouse event's script: none of function, class, frame, load, enter-frame or changed.
    bool IsMouseScript() const
    {
        return !IsFunctionEvent() && !IsClassEvent() && !IsFrameEvent() && !IsSpecialEvent() &&
               !IsChangedEvent();
    }
};

// What the top level asks of the symbol (scene, movie clip, button) whose script it reads: which kinds
// of event it may hold, and taking the events that were read. The symbol's own class answers.
class IScriptEventSymbol
{
public:
    virtual ~IScriptEventSymbol() = default;
    virtual QString GetName() const = 0;
    virtual bool CanHaveFrameEvents() const = 0;
    virtual bool CanHaveButtonMouseEvents() const = 0;
    virtual bool CanHaveSelfMouseEvents() const = 0;
    virtual bool CanHaveCommentEvents() const = 0;
    virtual bool CanHaveIncludeEvents() const = 0;
    virtual bool CanHaveImportEvents() const = 0;
    virtual bool CanHaveSelfEvents() const = 0; // load and enterFrame handlers
    virtual bool CanHaveFunctionEvents() const = 0;
    virtual bool CanHaveClassEvents() const = 0;
    virtual bool CanHaveChangedEvents() const = 0;
    // Brings the symbol's first (or, with bUseSecondList, second) event list up to date with the events
    // read, keeping event objects whose kind is unchanged at their position.
    virtual void ApplyEvents(const std::vector<CScriptEventInfo>& aEvents, bool bUseSecondList) = 0;
};
