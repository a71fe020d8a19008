#pragma once

#include <QString>
#include <QStringList>

#include "model/BrivoObj.h"

class CSwf;

// Base of every event: one top-level part of an object's script (a handler such as "on (press)", a
// frame handler, a comment, an include, a function). An event knows its text and where its parts
// stand in the owner's script text: the leading text (comments and blank lines before it), the
// header line, the body and the closing text. The event classes refine the kind tests.
//
// The record: the node record, a schema byte, the frame (-1 for none), the kind flags and the text.
class CEventObj : public CBrivoObj
{
    DECLARE_SERIAL(CEventObj)
public:
    static constexpr int kSchema = 1;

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

    // ---- Frame (frame events; -1 for the others) ----
    int GetFrame() const { return m_nFrame; }
    void SetFrame(int nFrame) { m_nFrame = nFrame; }

    // ---- Text ----
    QString GetText() const { return m_strText; }
    void SetText(const QString& str) { m_strText = str; }
    QString GetHeaderText() const { return m_strHeader; }
    void SetHeaderText(const QString& str) { m_strHeader = str; }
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
    const QStringList& GetDeclaredLabels() const { return m_aLabels; }
    void SetDeclaredLabels(const QStringList& a) { m_aLabels = a; }
    bool HasFirstMarker() const { return m_bFirstMarker; }
    bool HasSecondMarker() const { return m_bSecondMarker; }
    void SetMarkers(bool bFirst, bool bSecond) { m_bFirstMarker = bFirst, m_bSecondMarker = bSecond; }
    void MarkDeclarationsStale() { m_bDeclarationsStale = true; }
    bool AreDeclarationsStale() const { return m_bDeclarationsStale; }

    // ---- Hooks of the owner ----
    virtual void OnGoingAway() {}
    virtual void RefreshAfterChange() {}

protected:
    uint32_t m_nKind = 0;
    int m_nFrame = -1;
    QString m_strText;
    QString m_strHeader;
    int m_anPositions[4] = {0, 0, 0, 0};
    QStringList m_aLabels;
    bool m_bFirstMarker = false;
    bool m_bSecondMarker = false;
    bool m_bDeclarationsStale = false;
};

// A handler of one frame of a timeline ("onFrame (n)").
class CEventAtFrame : public CEventObj
{
    DECLARE_SERIAL(CEventAtFrame)
public:
    CEventAtFrame() { m_nKind = EK_FRAME; }
    CEventAtFrame(CBrivoObj* pOwner, int nFrame)
        : CEventObj(pOwner)
    {
        m_nKind = EK_FRAME;
        m_nFrame = nFrame;
    }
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
// Makes the statement of a command, adds its text to the event, and answers whether it has
// options; false when no statement is made.
using PFN_STATEMENT_INSERTER = bool (*)(int nCommand, CEventObj* pEvent, bool& bHasOptions);

struct SScriptServices
{
    PFN_SCRIPT_CONVERTER pfnConvert = nullptr;
    PFN_EVENT_FACTORY pfnCreateEvent = nullptr;
    PFN_STATEMENT_INSERTER pfnInsertStatement = nullptr;
    bool bSimplifiedScripting = false; // the script editor's "Simplified Scripting" preference
    int nIndentSize = 4;
};
SScriptServices SetScriptServices(const SScriptServices& services);
const SScriptServices& GetScriptServices();
QString GetLastScriptConverterError();
void SetLastScriptConverterError(const QString& str);
