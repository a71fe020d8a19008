#pragma once

#include <vector>

#include <QString>
#include <QStringList>

class CActionObj;
class CActionRecords;
struct CActionRecord;
class CBrivoObj;

// Brings imported SWF actions back as guided statements. The action stack is simulated with
// expression texts: pushes and operators build script expressions, and the actions that do
// something (frame jumps, assignments, URL and host calls, drags, labels) become statements that
// take those texts. Only the wait-for-frame blocks are rebuilt as blocks; a branch survives as a
// comment with its condition, and actions no statement expresses leave no trace.
//
// One decompiler keeps the constant pool from one block to the next, as the player does within a
// movie: a block without its own ConstantPool uses the last one seen.
class CActionDecompiler
{
public:
    // How an expression text may be used (its kind).
    enum
    {
        KIND_STRING = -2,  // a string literal's content, without quotes
        KIND_LITERAL = -1, // a number, true, false, or a string that reads as a number
        KIND_NAME = 0,     // a name, member reference, null or register
        KIND_COMPLETE = 1  // a call, unary operation, conversion, new, array or object literal
        // 2 to 7: a binary expression of that precedence level
    };
    struct SEntry
    {
        QString strText;
        int nKind = KIND_NAME;
        bool bCall = false; // made by a function or method call, or new: it may do something
    };

    // Translates every record, in order, into statements appended under pParent (an event or a
    // statement that holds statements). Expressions left over at the end are dropped.
    void Decompile(const CActionRecords& records, CBrivoObj* pParent);
    // Translates one record under pParent: the statement made (null when none) and, for a
    // wait-for-frame action, how many of the following records belong inside it.
    CActionObj* DecompileRecord(const CActionRecord& record, CBrivoObj* pParent, int& nBlockLength);

    const std::vector<SEntry>& GetStack() const { return m_aStack; }
    void ClearStack() { m_aStack.clear(); }

private:
    CActionObj* CreateStatement(const CActionRecord& record, CBrivoObj* pParent, int& nBlockLength);
    void Push(const CActionRecord& record);
    void ReadConstantPool(const CActionRecord& record);
    bool HasEntries(size_t n) const { return m_aStack.size() >= n; }
    SEntry Pop();
    // Pops a count and then that many entries (top first); false, with nothing popped, when the
    // stack does not hold them.
    bool PopCounted(size_t nBefore, QStringList& aItems);

    void Binary(const CActionRecord& record);
    void GetVariable();
    void GetMember(bool bProperty);
    void CallFunction(bool bMethod, bool bNew);
    void InitArray(bool bObject);
    void Unary(uint8_t nCode);

    CActionObj* SetVariable(CBrivoObj* pParent);
    CActionObj* SetMember(CBrivoObj* pParent, bool bProperty);
    CActionObj* GotoFrame2(const CActionRecord& record, CBrivoObj* pParent);
    CActionObj* WaitForFrame2(const CActionRecord& record, CBrivoObj* pParent, int& nBlockLength);
    CActionObj* GetUrl(const CActionRecord& record, CBrivoObj* pParent);
    CActionObj* StartDrag(CBrivoObj* pParent);
    CActionObj* FrameLabel(const CActionRecord& record, CBrivoObj* pParent);

    std::vector<SEntry> m_aStack; // the top at the end
    QStringList m_aConstantPool;
};

// One block with a decompiler of its own (no constant pool from an earlier block).
void DecompileActions(const CActionRecords& records, CBrivoObj* pParent);

// The level a getURL target loads into: the number after a leading "_level" or "_flash" (any letter
// case; 0 when no digits follow), -1 for any other target.
int GetLevelOfTarget(const QString& strTarget);
