#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "model/ActionObjParent.h"

class CSwf;
class CScriptLexer;

// The condition word of a mouse or key handler: the condition field of an SWF button condition
// record in its low 16 bits, written to the movie unchanged. The key code of "keyPress" sits in
// bits 9 to 15.
enum : uint32_t
{
    EVENT_ROLL_OVER = 0x0001,       // IdleToOverUp
    EVENT_ROLL_OUT = 0x0002,        // OverUpToIdle
    EVENT_PRESS = 0x0004,           // OverUpToOverDown
    EVENT_RELEASE = 0x0008,         // OverDownToOverUp
    EVENT_DRAG_OUT = 0x0110,        // OverDownToOutDown and OverDownToIdle
    EVENT_DRAG_OVER = 0x00A0,       // OutDownToOverDown and IdleToOverDown
    EVENT_RELEASE_OUTSIDE = 0x0040, // OutDownToIdle
    EVENT_KEY_MASK = 0xFE00,        // key code << 9
};

// The header of a mouse or key handler: on (press,release) or onSelfEvent (keyPress("<Left>")).
QString FormatEventHeader(uint32_t nConditions, bool bSelf);
// The printed key of a condition word: a named key between double quotes ("<Left>" with its quotes), a
// printable character between double quotes, "0x07" for any other code; empty without a key.
QString KeyNameFromCode(uint32_t nConditions);
// The condition bits of a key text as typed: a key name in any letter case ("Left", "<PageDown>"),
// "0x41", or a character; shifted into place.
uint32_t KeyCodeFromName(const QString& strText);

// Base of every event: one top-level part of an object's script (a handler such as "on (press)", a
// frame handler, a comment, an include, a function). An event knows its text and where its parts
// stand in the owner's script text: the leading text (comments and blank lines before it), the
// header line, the body and the closing text. The event classes refine the kind tests.
//
// A plain event is a mouse or key handler: its condition word says which mouse and key changes run
// it, and the self flag whether it is the object's own ("onSelfEvent") or the button's ("on").
//
// The record: the node record, a schema byte, the condition word and the self flag. Records before
// schema 8 also held the event's text pieces; the body text of those is kept.
class CEventObj : public CActionObjParent
{
    DECLARE_SERIAL(CEventObj)
public:
    static constexpr int kSchema = 8;

    // Kind flags of a plain event.
    enum : uint32_t
    {
        EK_BUTTON = 1,     // "on (...)"
        EK_SELF = 2,       // "onSelfEvent (...)"
        EK_CHANGED = 4,    // the changed event
        EK_COMMENT = 8,    // comment lines
        EK_INCLUDE = 16,   // #include
        EK_IMPORT = 32,    // import
        EK_FUNCTION = 64,  // function
        EK_CLASS = 128,    // class
        EK_SPECIAL = 256,  // special events
        EK_FRAME = 512,    // "onFrame (...)"
        EK_COMPILES = 1024 // yields code when compiled
    };

    CEventObj();
    explicit CEventObj(CBrivoObj* pOwner);

    void Serialize(CArchive& ar) override;
    void Reset(bool bReleaseScriptObjects) override;
    bool IsEqual(const CBrivoObj* pOther) const override;
    bool IsEvent() const override { return true; }
    QString GetTypeName() const override { return QStringLiteral("event"); }

    // ---- Kinds ----
    uint32_t GetKindFlags() const { return m_nKind; }
    void SetKindFlags(uint32_t n) { m_nKind = n; }
    bool IsButtonEvent() const { return (m_nKind & EK_BUTTON) != 0; }
    bool IsSelfEvent() const { return (m_nKind & (EK_SELF | EK_CHANGED)) != 0; }
    bool IsChangedEvent() const { return (m_nKind & EK_CHANGED) != 0; }
    bool IsComment() const { return (m_nKind & EK_COMMENT) != 0; }
    bool IsInclude() const { return (m_nKind & EK_INCLUDE) != 0; }
    bool IsImport() const { return (m_nKind & EK_IMPORT) != 0; }
    bool IsFunction() const { return (m_nKind & EK_FUNCTION) != 0; }
    bool IsClass() const { return (m_nKind & EK_CLASS) != 0; }
    bool IsSpecial() const { return (m_nKind & EK_SPECIAL) != 0; }
    bool IsFrameEvent() const { return (m_nKind & EK_FRAME) != 0; }
    // Yields code when compiled without a writer.
    virtual bool YieldsCode() const { return (m_nKind & EK_COMPILES) != 0; }
    // Which of the object's own moments a special event stands for.
    enum EMoment
    {
        MOMENT_NONE,
        MOMENT_LOAD,
        MOMENT_INIT,
        MOMENT_ENTER_FRAME
    };
    virtual EMoment GetMoment() const { return MOMENT_NONE; }
    // An enterFrame handler that also runs on the first frame shown.
    virtual bool IsEveryFrame() const { return false; }

    // ---- Mouse and key conditions ----
    uint32_t GetConditionFlags() const { return m_nConditions; }
    // Stores the word; a changed word gives the event a new header.
    void SetConditionFlags(uint32_t n);
    bool GetSelfFlag() const { return m_bSelf; }
    // Switches between the button's handler and the object's own; plain events only.
    void SetSelfEvent(bool bSelf);
    void SetMouseEvent(bool bMouse) { SetSelfEvent(!bMouse); }
    bool IsMouseEvent() const { return IsButtonEvent(); }
    // The header of a new event of this kind, without braces.
    virtual QString FormatHeader() const { return FormatEventHeader(m_nConditions, m_bSelf); }
    // The text of a newly inserted event: its header and an empty body; nBrace is where its "{" is.
    QString GetNewEventText(int& nBrace) const;
    static QString GetEmptyBodyText() { return QStringLiteral(" {\n}\n"); }

    // ---- Frame (frame events; -1 for the others) ----
    int GetFrame() const { return m_nFrame; }
    void SetFrame(int nFrame) { m_nFrame = nFrame; }

    // ---- Text ----
    QString GetText() const { return m_strText; }
    void SetText(const QString& str) { m_strText = str, m_bDeclarationsStale = true; }
    // The header as read from the script, else the header this event prints.
    QString GetHeaderText() const { return m_strHeader.isEmpty() ? FormatHeader() : m_strHeader; }
    void SetHeaderText(const QString& str) { m_strHeader = str; }
    // The body as read from the owner's script, braces included.
    QString GetBodyText() const { return m_strBody; }
    void SetBodyText(const QString& str) { m_strBody = str, m_bDeclarationsStale = true; }
    // Where the body lies in the expanded text of the owner's script (includes put in place);
    // -1 when the event was not read from a script.
    void SetExpandedBodyRange(int nStart, int nEnd)
    {
        m_nExpandedBodyStart = nStart, m_nExpandedBodyEnd = nEnd, m_bDeclarationsStale = true;
    }
    // A function entry compiles its whole declaration; its block ("{" to "}") starts here in the
    // expanded text (-1: unknown, the body text is used).
    void SetExpandedBlockStart(int nStart) { m_nExpandedBlockStart = nStart; }
    // The name and the parameters of a function entry; empty for the other kinds.
    virtual QString GetDefinedFunctionName() const { return QString(); }
    virtual QStringList GetDefinedParameters() const { return QStringList(); }
    // Compiles the body's statements into the writer's current segment: from the owner's script
    // strScript when the event was read from it (so that errors name their line there), else
    // from the body text. Errors reach the debug output under the owner's path and the header.
    // Answers the number of bytes written.
    int CompileStatements(CSwf* pSwf, CBrivoObj* pOwner, const QString& strScript) const;
    // SWF 4 has no functions: a function's block is the code of a frame of its own, which callers reach
    // with Call, passing the arguments in the root variables _0, _1 ... and reading the result from the
    // root variable _. The parameters and the names the block declares are saved on the stack before
    // the block and given back after it, where every return lands. Answers the bytes of block code.
    int CompileAsSubroutine(CSwf* pSwf, CBrivoObj* pOwner, const QString& strScript) const;
    // The tag pass of the body, after its statements: frame labels become FrameLabel tags in the
    // writer's current (tag) stream; addLabel registers each with the timeline (false: a duplicate,
    // which is reported). Answers what the pass counted.
    int CompileCommands(CSwf* pSwf, CBrivoObj* pOwner, const QString& strScript,
                        const std::function<bool(const QString&)>& addLabel) const;
    // Writes the event as one SWF button condition record at the writer's position: the 16-bit
    // record size, the low 16 bits of the condition word, the body's actions with their constant
    // pool, and the end byte. A body that compiles to no actions leaves nothing behind. With
    // nParentLevels above 0 the code first sets its target that many timelines up. Answers where
    // the record starts, or -1 when nothing was written.
    int64_t CompileButtonRecord(CSwf* pSwf, CBrivoObj* pOwner, const QString& strScript,
                                int nParentLevels) const;
    // Rebuilds the text from the event's statements; answers the number of changes.
    virtual int RegenerateText() { return 0; }
    virtual bool HasStatements() const { return false; }

    // ---- Positions in the owner's script text ----
    int GetLeadingPosition() const { return m_anPositions[0]; }
    int GetHeaderPosition() const { return m_anPositions[1]; }
    int GetBodyPosition() const { return m_anPositions[2]; }
    int GetClosePosition() const { return m_anPositions[3]; }
    void SetPositions(int nLeading, int nHeader, int nBody, int nClose);

    // ---- Declarations of the script (frame labels and markers) ----
    // Reads the labels the body sets, whether it stops or jumps (the two markers), preloads content and
    // plays a sound from the body, when they are stale: a new event, and every change of its text or of
    // its place in the owner's script, makes them so.
    void UpdateDeclarations(CBrivoObj* pOwner, const QString& strScript);
    const QStringList& GetDeclaredLabels() const { return m_aLabels; }
    void SetDeclaredLabels(const QStringList& a) { m_aLabels = a, m_bDeclarationsStale = false; }
    bool HasFirstMarker() const { return m_bFirstMarker; }
    bool HasSecondMarker() const { return m_bSecondMarker; }
    void SetMarkers(bool bFirst, bool bSecond) { m_bFirstMarker = bFirst, m_bSecondMarker = bSecond; }
    // Whether the body preloads content and whether it plays a sound, read with the labels (never saved).
    bool PreloadsContent() const { return m_bPreload; }
    bool PlaysSound() const { return m_bSound; }
    void MarkDeclarationsStale() { m_bDeclarationsStale = true; }
    bool AreDeclarationsStale() const { return m_bDeclarationsStale; }

    // ---- Hooks of the owner ----
    virtual void OnGoingAway() {}
    virtual void RefreshAfterChange() {}

protected:
    // Keeps the kind bits of a plain event in step with its self flag.
    void SyncPlainKind();

    uint32_t m_nKind = 0;
    uint32_t m_nConditions = 0;
    bool m_bSelf = false;
    int m_nFrame = -1;
    QString m_strText;
    QString m_strHeader;
    QString m_strBody;
    int m_nExpandedBodyStart = -1;
    int m_nExpandedBodyEnd = -1;
    int m_nExpandedBlockStart = -1;
    int m_anPositions[4] = {0, 0, 0, 0};
    QStringList m_aLabels;
    bool m_bFirstMarker = false;
    bool m_bSecondMarker = false;
    bool m_bPreload = false;
    bool m_bSound = false;
    bool m_bDeclarationsStale = true; // read at the first request

private:
    // Runs one pass of the script compiler over the body: over the owner's script strScript when the
    // event was read from it, else over the body text (or what the braces of its text enclose).
    // With bBlock, over a function's block alone.
    int RunBodyPass(CBrivoObj* pOwner, const QString& strScript,
                    const std::function<int(CScriptLexer*)>& pass, bool bBlock = false) const;
};

// A handler of one frame of a timeline ("onFrame (n)").
//
// The record: the plain event's, a schema byte, the frame and the after-placed-objects flag.
class CEventAtFrame : public CEventObj
{
    DECLARE_SERIAL(CEventAtFrame)
public:
    static constexpr int kSchema = 2;

    CEventAtFrame() { m_nKind = EK_FRAME; }
    CEventAtFrame(CBrivoObj* pOwner, int nFrame)
        : CEventObj(pOwner)
    {
        m_nKind = EK_FRAME;
        m_nFrame = nFrame;
    }
    void Serialize(CArchive& ar) override;
    QString FormatHeader() const override;
    bool IsAfterPlacedObjectEvents() const { return m_bAfterPlaced; }
    void SetAfterPlacedObjectEvents(bool b) { m_bAfterPlaced = b; }

private:
    bool m_bAfterPlaced = false;
};

// ---- What the symbols need of the script subsystem; it installs the real services ----

class CEventList;

// Parses a script text into event objects appended to the list and records their positions.
// Mode 1 is the editor's, mode 2 the compiler's. A negative result reports a failure; the text of
// the failure is GetLastScriptConverterError().
using PFN_SCRIPT_CONVERTER = int (*)(CBrivoObj* pOwner, CEventList* pList, const QString& strText, int nMode);
// Makes the event for a script command ("on (release)" and the others), with the owner as parent;
// null for commands it does not know.
using PFN_EVENT_FACTORY = CEventObj* (*)(int nCommand, CBrivoObj* pOwner);
// The text of the statement a command makes inside the event, as it is first shown (placeholders
// where required values are still empty), and whether it has options; false when no statement is made.
using PFN_STATEMENT_TEXT = bool (*)(int nCommand, CEventObj* pEvent, QString& strText, bool& bHasOptions);

struct SScriptServices
{
    PFN_SCRIPT_CONVERTER pfnConvert = nullptr;
    PFN_EVENT_FACTORY pfnCreateEvent = nullptr;
    PFN_STATEMENT_TEXT pfnStatementText = nullptr;
    bool bSimplifiedScripting = false; // the script editor's "Simplified Scripting" preference
    int nIndentSize = 4;
};
SScriptServices SetScriptServices(const SScriptServices& services);
const SScriptServices& GetScriptServices();
QString GetLastScriptConverterError();
// The conversion that texts of older event records pass through while they load; the script
// statements install it. Without one the text stays as stored.
using PFN_OLD_EXPRESSION_CONVERTER = QString (*)(const QString& strText);
void SetOldExpressionConverter(PFN_OLD_EXPRESSION_CONVERTER pfn);
QString ConvertOldEventText(const QString& strText);
// What the statements of an event record older than version 3 go through once they are read: the
// script statements install the replacement of statements that no longer exist. Without one they stay.
using PFN_OLDER_STATEMENTS_CONVERTER = void (*)(CBrivoObj* pEvent);
void SetOlderStatementsConverter(PFN_OLDER_STATEMENTS_CONVERTER pfn);
void SetLastScriptConverterError(const QString& str);
