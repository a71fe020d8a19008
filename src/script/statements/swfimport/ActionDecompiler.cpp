#include "ActionDecompiler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "foundation/ScriptNames.h"
#include "foundation/TextUtil.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/statements/ClipStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/LoadStatements.h"
#include "script/statements/Statements.h"
#include "swf/model/ActionRecords.h"
#include "swf/model/SwfCodes.h"

namespace
{
// 2^63: doubles at or past it have no 64-bit integer.
constexpr double kTwoTo63 = 9223372036854775808.0;

using SEntry = CActionDecompiler::SEntry;

// ---- Reading operands ----

// A cursor over a record's payload that answers false instead of reading past its end.
class CPayloadReader
{
public:
    explicit CPayloadReader(const QByteArray& data)
        : m_data(data)
    {
    }
    bool AtEnd() const { return m_nPos >= m_data.size(); }
    bool U8(uint8_t& n)
    {
        if (m_nPos + 1 > m_data.size())
        {
            return false;
        }
        n = uint8_t(m_data[m_nPos++]);
        return true;
    }
    bool U16(uint16_t& n)
    {
        uint8_t lo = 0, hi = 0;
        if (m_nPos + 2 > m_data.size() || !U8(lo) || !U8(hi))
        {
            return false;
        }
        n = uint16_t(lo | (hi << 8));
        return true;
    }
    bool U32(uint32_t& n)
    {
        uint16_t lo = 0, hi = 0;
        if (m_nPos + 4 > m_data.size() || !U16(lo) || !U16(hi))
        {
            return false;
        }
        n = uint32_t(lo) | (uint32_t(hi) << 16);
        return true;
    }
    // A zero-terminated string; at the end of the payload without its zero, what is there.
    bool String(QString& str)
    {
        if (AtEnd())
        {
            return false;
        }
        qsizetype nEnd = m_data.indexOf('\0', m_nPos);
        if (nEnd < 0)
        {
            nEnd = m_data.size();
        }
        str = DecodeSwfString(m_data.mid(m_nPos, nEnd - m_nPos));
        m_nPos = nEnd + 1;
        return true;
    }

    // Movies from SWF 6 on hold UTF-8; older ones the author's code page, which Latin-1 stands for
    // when the bytes are no UTF-8.
    static QString DecodeSwfString(const QByteArray& bytes)
    {
        const QString str = QString::fromUtf8(bytes);
        return str.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : str;
    }

private:
    const QByteArray& m_data;
    qsizetype m_nPos = 0;
};

// The text an entry stands for as an operand or argument: string literals quoted.
QString Operand(const SEntry& e)
{
    return e.nKind == CActionDecompiler::KIND_STRING ? QuoteScriptString(e.strText) : e.strText;
}

// An operand of a binary operator: bracketed when it binds no tighter than the operator, and a
// negative number bracketed so that "5 - -1" cannot read as a decrement.
QString BinaryOperand(const SEntry& e, int nPrecedence)
{
    const QString str = Operand(e);
    if (e.nKind >= nPrecedence || (e.nKind == CActionDecompiler::KIND_LITERAL && str.startsWith(u'-')))
    {
        return u'(' + str + u')';
    }
    return str;
}

bool IntegerOf(const QString& str, int& n)
{
    bool bOk = false;
    const double d = str.toDouble(&bOk);
    // A count or index beyond what an int holds is no integer the statements can use.
    bOk = bOk && d >= double(INT_MIN) && d <= double(INT_MAX);
    n = bOk ? int(d) : 0;
    return bOk;
}

// A name read from the stack as a path: slash syntax in dot syntax.
QString DotPath(const QString& str)
{
    return str.contains(u'/') ? SlashPathToDotPath(str, true) : str;
}

// The object part of a member access: nothing for no object. A property's object is a target path,
// so a computed one is evaluated as a path; a member's object is a value, bracketed when it is an
// expression ("(new Object()).m"); a method's object pushed as a string names its path.
QString ObjectPart(const SEntry& object, bool bProperty)
{
    if (object.strText.isEmpty())
    {
        return QString();
    }
    const bool bComputed = object.nKind >= CActionDecompiler::KIND_COMPLETE;
    if ((bProperty && bComputed) || (!bProperty && object.nKind == CActionDecompiler::KIND_STRING))
    {
        return QStringLiteral("eval(") + object.strText + QStringLiteral(").");
    }
    return bComputed ? u'(' + object.strText + QStringLiteral(").") : DotPath(object.strText) + u'.';
}

// The function part of a call: eval(...) for a computed name.
QString FunctionPart(const SEntry& name)
{
    return name.nKind >= CActionDecompiler::KIND_COMPLETE ? QStringLiteral("eval(") + name.strText + u')'
                                                          : DotPath(name.strText);
}

// A key of an object literal: a name as it stands, anything else quoted.
QString PropertyKey(const QString& str)
{
    const auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    const bool bName = !str.isEmpty() && !str[0].isDigit() && std::all_of(str.begin(), str.end(), isNameChar);
    return bName ? str : QuoteScriptString(str);
}

struct SBinary
{
    uint8_t nCode;
    const char* pszText;
    int nPrecedence;
};

const SBinary* FindBinary(uint8_t nCode)
{
    static const SBinary kOperators[] = {
        {ACTION_MULTIPLY, "*", 2},
        {ACTION_DIVIDE, "/", 2},
        {ACTION_MODULO, "%", 2},
        {ACTION_ADD, " plus ", 3},
        {ACTION_ADD2, "+", 3},
        {ACTION_SUBTRACT, "-", 3},
        {ACTION_STRING_ADD, " add ", 3},
        {ACTION_LESS, "<", 4},
        {ACTION_LESS2, "<", 4},
        {ACTION_GREATER, ">", 4},
        {ACTION_STRING_LESS, " lt ", 4},
        {ACTION_STRING_GREATER, " gt ", 4},
        {ACTION_EQUALS, "==", 5},
        {ACTION_EQUALS2, "==", 5},
        {ACTION_STRING_EQUALS, " eq ", 5},
        {ACTION_AND, "&&", 6},
        {ACTION_OR, "||", 7},
    };
    for (const SBinary& op : kOperators)
    {
        if (op.nCode == nCode)
        {
            return &op;
        }
    }
    return nullptr;
}

// The frame of GotoFrame2 and WaitForFrame2: "target:frame" literals name a clip; a constant whole
// number is a frame number, a constant string a label, anything else a frame expression.
template <typename TStatement>
void SetFrameFrom(TStatement* p, const SEntry& entry)
{
    SEntry frame = entry;
    const qsizetype nColon = entry.nKind < 0 ? entry.strText.indexOf(u':') : -1;
    if (nColon >= 0)
    {
        p->SetTargetPath(DotPath(entry.strText.left(nColon)));
        frame.strText = entry.strText.mid(nColon + 1);
    }
    const QString strFrame = Operand(frame);
    int n = 0;
    QString strLabel;
    if (EvaluateIntegerText(strFrame, n))
    {
        p->SetFrameKind(CActionGotoFrame::FRAME_NUMBER);
        p->SetFrame(QString::number(n));
    }
    else if (EvaluateStringText(strFrame, strLabel))
    {
        p->SetFrameKind(CActionGotoFrame::FRAME_LABEL);
        p->SetFrame(strLabel);
    }
    else
    {
        p->SetFrameKind(CActionGotoFrame::FRAME_NUMBER);
        p->SetFrame(strFrame);
    }
}

SScriptField Literal(const QString& str)
{
    SScriptField field;
    field.strText = str;
    return field;
}
} // namespace

// ---- Blocks ----

void CActionDecompiler::Decompile(const CActionRecords& records, CBrivoObj* pParent)
{
    struct SOpenBlock
    {
        CBrivoObj* pParent;
        int nEnd;
    };
    std::vector<SOpenBlock> aOpen;
    CBrivoObj* pCurrent = pParent;
    int nEnd = 0;
    for (int i = 0; i < records.GetSize(); ++i)
    {
        // Blocks that end here close first, the innermost before the ones around it.
        while (!aOpen.empty() && i >= nEnd)
        {
            pCurrent = aOpen.back().pParent;
            nEnd = aOpen.back().nEnd;
            aOpen.pop_back();
        }
        int nBlockLength = 0;
        CActionObj* pStatement = DecompileRecord(records[i], pCurrent, nBlockLength);
        if (pStatement != nullptr && nBlockLength > 0)
        {
            aOpen.push_back({pCurrent, nEnd});
            nEnd = i + 1 + nBlockLength;
            pCurrent = pStatement;
        }
    }
    m_aStack.clear();
}

void DecompileActions(const CActionRecords& records, CBrivoObj* pParent)
{
    CActionDecompiler().Decompile(records, pParent);
}

int GetLevelOfTarget(const QString& strTarget)
{
    for (const char* pszPrefix : {"_level", "_flash"})
    {
        if (strTarget.startsWith(QLatin1String(pszPrefix), Qt::CaseInsensitive))
        {
            qsizetype i = 6;
            while (i < strTarget.size() && strTarget[i].isDigit())
            {
                ++i;
            }
            return i > 6 ? strTarget.mid(6, i - 6).toInt() : 0;
        }
    }
    return -1;
}

// ---- One record ----

CActionObj* CActionDecompiler::DecompileRecord(const CActionRecord& record, CBrivoObj* pParent,
                                               int& nBlockLength)
{
    nBlockLength = 0;
    CActionObj* p = CreateStatement(record, pParent, nBlockLength);
    if (p != nullptr)
    {
        pParent->AddChildTail(p);
    }
    return p;
}

CActionObj* CActionDecompiler::CreateStatement(const CActionRecord& record, CBrivoObj* pParent,
                                               int& nBlockLength)
{
    CPayloadReader in(record.data);
    uint16_t nFrame = 0;
    uint8_t nSkip = 0;
    QString str;
    switch (record.code)
    {
    // ---- Timeline ----
    case ACTION_NEXT_FRAME:
    case ACTION_PREVIOUS_FRAME:
        return new CActionGotoFrame(pParent, CActionGotoFrame::FRAME_SKIP, false, QString(),
                                    record.code == ACTION_NEXT_FRAME ? QStringLiteral("1")
                                                                     : QStringLiteral("-1"));
    case ACTION_PLAY:
        return new CActionPlay(pParent);
    case ACTION_STOP:
        return new CActionStop(pParent);
    case ACTION_STOP_SOUNDS:
        return new CActionStopSounds(pParent);
    case ACTION_GOTO_FRAME:
        // The record counts frames from 0, the script from 1.
        return in.U16(nFrame) ? new CActionGotoFrame(pParent, CActionGotoFrame::FRAME_NUMBER, false,
                                                     QString(), QString::number(nFrame + 1))
                              : nullptr;
    case ACTION_GO_TO_LABEL:
        return in.String(str)
                   ? new CActionGotoFrame(pParent, CActionGotoFrame::FRAME_LABEL, false, QString(), str)
                   : nullptr;
    case ACTION_GOTO_FRAME2:
        return GotoFrame2(record, pParent);
    case ACTION_WAIT_FOR_FRAME:
    {
        if (!in.U16(nFrame) || !in.U8(nSkip))
        {
            return nullptr;
        }
        auto* p = new CActionIfFrameLoaded(pParent);
        p->SetFrameNumber(nFrame + 1);
        nBlockLength = nSkip;
        return p;
    }
    case ACTION_WAIT_FOR_FRAME2:
        return WaitForFrame2(record, pParent, nBlockLength);
    case ACTION_FRAME_LABEL_RECORD:
        return FrameLabel(record, pParent);
    // ---- Statements from the stack ----
    case ACTION_GET_URL:
        return GetUrl(record, pParent);
    case ACTION_SET_VARIABLE:
        return SetVariable(pParent);
    case ACTION_SET_PROPERTY:
    case ACTION_SET_MEMBER:
        return SetMember(pParent, record.code == ACTION_SET_PROPERTY);
    case ACTION_START_DRAG:
        return StartDrag(pParent);
    case ACTION_END_DRAG:
        return new CActionStopDrag(pParent);
    case ACTION_IF:
    {
        if (!HasEntries(1))
        {
            return nullptr;
        }
        // Branches are not rebuilt; the condition is kept where the branch stood.
        auto* p = new CActionComment(pParent, false);
        p->SetCommentText(QStringLiteral(" if/while/for?? ") + Pop().strText);
        return p;
    }
    // ---- Expressions ----
    case ACTION_PUSH:
        Push(record);
        return nullptr;
    case ACTION_CONSTANT_POOL:
        ReadConstantPool(record);
        return nullptr;
    case ACTION_GET_VARIABLE:
        GetVariable();
        return nullptr;
    case ACTION_GET_PROPERTY:
    case ACTION_GET_MEMBER:
        GetMember(record.code == ACTION_GET_PROPERTY);
        return nullptr;
    case ACTION_CALL_FUNCTION:
    case ACTION_CALL_METHOD:
    case ACTION_NEW_OBJECT:
        CallFunction(record.code == ACTION_CALL_METHOD, record.code == ACTION_NEW_OBJECT);
        return nullptr;
    case ACTION_INIT_ARRAY:
    case ACTION_INIT_OBJECT:
        InitArray(record.code == ACTION_INIT_OBJECT);
        return nullptr;
    case ACTION_NOT:
    case ACTION_TO_INTEGER:
    case ACTION_TO_NUMBER:
    case ACTION_TO_STRING:
    case ACTION_INCREMENT:
    case ACTION_DECREMENT:
    case ACTION_POP:
        // A call whose result is thrown away was made for what it does: trace("x"), stop() or
        // clip.play() as SWF 5 and later movies write them. It stays as a statement of its own
        // instead of vanishing with its value. A conversion such as Number(x) is no call and goes.
        if (HasEntries(1) && m_aStack.back().bCall)
        {
            return new CActionStatement(pParent, Pop().strText);
        }
        Unary(record.code);
        return nullptr;
    default:
        Binary(record);
        return nullptr;
    }
}

// ---- The expression stack ----

SEntry CActionDecompiler::Pop()
{
    SEntry e = std::move(m_aStack.back());
    m_aStack.pop_back();
    return e;
}

bool CActionDecompiler::PopCounted(size_t nBefore, QStringList& aItems)
{
    if (!HasEntries(nBefore + 1))
    {
        return false;
    }
    int nCount = 0;
    IntegerOf(m_aStack[m_aStack.size() - 1 - nBefore].strText, nCount);
    if (nCount < 0 || !HasEntries(nBefore + 1 + size_t(nCount)))
    {
        return false;
    }
    std::vector<SEntry> aBefore;
    for (size_t i = 0; i < nBefore; ++i)
    {
        aBefore.push_back(Pop());
    }
    Pop(); // the count
    for (int i = 0; i < nCount; ++i)
    {
        aItems << Operand(Pop());
    }
    // The entries above the count go back for the caller to pop.
    for (auto it = aBefore.rbegin(); it != aBefore.rend(); ++it)
    {
        m_aStack.push_back(*it);
    }
    return true;
}

void CActionDecompiler::Push(const CActionRecord& record)
{
    CPayloadReader in(record.data);
    uint8_t nType = 0;
    while (in.U8(nType))
    {
        SEntry e;
        e.nKind = KIND_LITERAL;
        uint8_t n8 = 0;
        uint16_t n16 = 0;
        uint32_t n32 = 0;
        switch (nType)
        {
        case 0:
        {
            if (!in.String(e.strText))
            {
                e.strText.clear();
            }
            // A string that reads as a number is kept as that number's literal.
            bool bNumber = false;
            const double d = e.strText.toDouble(&bNumber);
            // Only a value inside the 64-bit range has an integer text (converting 1e300 is undefined).
            const bool bInRange = bNumber && std::fabs(d) < kTwoTo63;
            const bool bCanonical = bNumber && ((bInRange && e.strText == QString::number(qint64(d))) ||
                                                e.strText == NumberToString(d));
            e.nKind = bCanonical ? KIND_LITERAL : KIND_STRING;
            break;
        }
        case 1:
        {
            if (!in.U32(n32))
            {
                return;
            }
            float f = 0;
            std::memcpy(&f, &n32, sizeof f);
            e.strText = NumberToString(f);
            break;
        }
        case 2:
            e.strText = QStringLiteral("null");
            e.nKind = KIND_NAME;
            break;
        case 3:
            e.strText = QStringLiteral("undefined");
            e.nKind = KIND_NAME;
            break;
        case 4:
            if (!in.U8(n8))
            {
                return;
            }
            e.strText = QStringLiteral("_t") + QChar(u'0' + n8);
            e.nKind = KIND_NAME;
            break;
        case 5:
            if (!in.U8(n8))
            {
                return;
            }
            e.strText = n8 != 0 ? QStringLiteral("true") : QStringLiteral("false");
            break;
        case 6:
        {
            // The high half of the double comes first.
            uint32_t nHigh = 0, nLow = 0;
            if (!in.U32(nHigh) || !in.U32(nLow))
            {
                return;
            }
            const uint64_t nBits = (uint64_t(nHigh) << 32) | nLow;
            double d = 0;
            std::memcpy(&d, &nBits, sizeof d);
            e.strText = NumberToString(d);
            break;
        }
        case 7:
            if (!in.U32(n32))
            {
                return;
            }
            e.strText = QString::number(int32_t(n32));
            break;
        case 8:
        case 9:
            if (nType == 8 ? !in.U8(n8) : !in.U16(n16))
            {
                return;
            }
            n16 = nType == 8 ? n8 : n16;
            e.strText = n16 < m_aConstantPool.size() ? m_aConstantPool[n16] : QString();
            e.nKind = KIND_STRING;
            break;
        default:
            continue; // a type without a value
        }
        m_aStack.push_back(std::move(e));
    }
}

void CActionDecompiler::ReadConstantPool(const CActionRecord& record)
{
    CPayloadReader in(record.data);
    uint16_t nCount = 0;
    m_aConstantPool.clear();
    if (!in.U16(nCount))
    {
        return;
    }
    QString str;
    for (int i = 0; i < nCount && in.String(str); ++i)
    {
        m_aConstantPool << str;
    }
}

void CActionDecompiler::Binary(const CActionRecord& record)
{
    const SBinary* pOp = FindBinary(record.code);
    if (pOp == nullptr || !HasEntries(2))
    {
        return; // no expression: other actions leave the stack alone
    }
    const SEntry right = Pop();
    const SEntry left = Pop();
    m_aStack.push_back({BinaryOperand(left, pOp->nPrecedence) + QLatin1String(pOp->pszText) +
                            BinaryOperand(right, pOp->nPrecedence),
                        pOp->nPrecedence});
}

void CActionDecompiler::Unary(uint8_t nCode)
{
    if (!HasEntries(1))
    {
        return;
    }
    const SEntry e = Pop();
    QString str;
    switch (nCode)
    {
    case ACTION_NOT:
        str = u'!' + (e.nKind >= 2 ? u'(' + Operand(e) + u')' : Operand(e));
        break;
    case ACTION_TO_INTEGER:
        str = QStringLiteral("int(") + Operand(e) + u')';
        break;
    case ACTION_TO_NUMBER:
        str = QStringLiteral("Number(") + Operand(e) + u')';
        break;
    case ACTION_TO_STRING:
        str = QStringLiteral("String(") + Operand(e) + u')';
        break;
    case ACTION_INCREMENT:
    case ACTION_DECREMENT:
        str = u'(' + BinaryOperand(e, 3) + (nCode == ACTION_INCREMENT ? u'+' : u'-') + QStringLiteral("1)");
        break;
    default: // Pop: the value was dropped; the text stays for whoever reads the stack
        str = QStringLiteral("void(") + Operand(e) + u')';
        break;
    }
    m_aStack.push_back({str, KIND_COMPLETE});
}

void CActionDecompiler::GetVariable()
{
    if (!HasEntries(1))
    {
        return;
    }
    const SEntry name = Pop();
    if (name.nKind >= KIND_COMPLETE)
    {
        m_aStack.push_back({QStringLiteral("eval(") + name.strText + u')', KIND_COMPLETE});
        return;
    }
    // "/clip:x" names a variable of a clip in the slash syntax of SWF 4.
    const qsizetype nColon = name.strText.indexOf(u':');
    const QString str = nColon < 0 ? name.strText
                                   : SlashPathToDotPath(name.strText.left(nColon), true) + u'.' +
                                         name.strText.mid(nColon + 1);
    m_aStack.push_back({str, KIND_NAME});
}

void CActionDecompiler::GetMember(bool bProperty)
{
    if (!HasEntries(2))
    {
        return;
    }
    SEntry name = Pop();
    const SEntry object = Pop();
    int nIndex = 0;
    const bool bInteger = name.nKind == KIND_LITERAL && IntegerOf(name.strText, nIndex);
    if (bProperty && bInteger)
    {
        name = {GetSwfPropertyName(nIndex), KIND_STRING};
    }
    QString str;
    if (name.nKind < 0 && !(bInteger && !bProperty))
    {
        str = ObjectPart(object, bProperty) + name.strText;
    }
    else
    {
        // An element or a computed member: object[name].
        str = ObjectPart(object, bProperty);
        str = str.isEmpty() ? QStringLiteral("\"#ERROR#\"") : str.chopped(1) + u'[' + Operand(name) + u']';
    }
    m_aStack.push_back({str, KIND_NAME});
}

void CActionDecompiler::CallFunction(bool bMethod, bool bNew)
{
    const size_t nBefore = bMethod ? 2 : 1;
    QStringList aArguments;
    if (!PopCounted(nBefore, aArguments))
    {
        return;
    }
    const SEntry name = Pop();
    QString str;
    if (bMethod)
    {
        const SEntry object = Pop();
        str = ObjectPart(object, false);
        if (name.strText.isEmpty())
        {
            str.chop(1); // the object itself is called
        }
        else
        {
            str += FunctionPart(name);
        }
    }
    else
    {
        str = (bNew ? QStringLiteral("new ") : QString()) + FunctionPart(name);
    }
    m_aStack.push_back({str + u'(' + aArguments.join(u',') + u')', KIND_COMPLETE, true});
}

void CActionDecompiler::InitArray(bool bObject)
{
    if (!HasEntries(1))
    {
        return;
    }
    int nCount = 0;
    IntegerOf(m_aStack.back().strText, nCount);
    const size_t nEntries = size_t(std::max(nCount, 0)) * (bObject ? 2 : 1);
    if (nCount < 0 || !HasEntries(nEntries + 1))
    {
        return;
    }
    Pop();
    QStringList aItems;
    if (!bObject)
    {
        for (size_t i = 0; i < nEntries; ++i)
        {
            aItems << Operand(Pop());
        }
        m_aStack.push_back({u'[' + aItems.join(u',') + u']', KIND_COMPLETE});
        return;
    }
    // Name and value pairs, the last pair on top: printed in the order they were pushed.
    for (int i = 0; i < nCount; ++i)
    {
        const SEntry value = Pop();
        const SEntry name = Pop();
        aItems.prepend(PropertyKey(name.strText) + u':' + Operand(value));
    }
    m_aStack.push_back({u'{' + aItems.join(u',') + u'}', KIND_COMPLETE});
}

// ---- Statements from the stack ----

CActionObj* CActionDecompiler::SetVariable(CBrivoObj* pParent)
{
    if (!HasEntries(2))
    {
        return nullptr;
    }
    const SEntry value = Pop();
    const SEntry name = Pop();
    auto* p = new CActionAssign(pParent);
    const qsizetype nColon = name.nKind < 0 ? name.strText.indexOf(u':') : -1;
    if (nColon >= 0)
    {
        p->SetTargetPath(SlashPathToDotPath(name.strText.left(nColon), true));
        p->SetVariableName(name.strText.mid(nColon + 1));
    }
    else
    {
        p->SetVariableName(name.strText);
    }
    p->SetExpression(Operand(value));
    return p;
}

CActionObj* CActionDecompiler::SetMember(CBrivoObj* pParent, bool bProperty)
{
    if (!HasEntries(3))
    {
        return nullptr;
    }
    const SEntry value = Pop();
    SEntry name = Pop();
    const SEntry object = Pop();
    int nIndex = 0;
    if (bProperty && name.nKind == KIND_LITERAL && IntegerOf(name.strText, nIndex))
    {
        name.strText = GetSwfPropertyName(nIndex);
    }
    auto* p = new CActionAssign(pParent);
    p->SetVariableName(name.strText);
    p->SetTargetPath(DotPath(object.strText));
    p->SetExpression(value.strText.isEmpty() && value.nKind != KIND_STRING ? QStringLiteral("\"\"")
                                                                           : Operand(value));
    return p;
}

CActionObj* CActionDecompiler::GotoFrame2(const CActionRecord& record, CBrivoObj* pParent)
{
    CPayloadReader in(record.data);
    uint8_t nFlags = 0;
    if (!HasEntries(1) || !in.U8(nFlags))
    {
        return nullptr;
    }
    // A scene bias, when present, is left out: frames count within the whole movie here.
    auto* p = new CActionGotoFrame(pParent, CActionGotoFrame::FRAME_NUMBER, (nFlags & 1) != 0, QString(),
                                   QString());
    SetFrameFrom(p, Pop());
    return p;
}

CActionObj* CActionDecompiler::WaitForFrame2(const CActionRecord& record, CBrivoObj* pParent,
                                             int& nBlockLength)
{
    CPayloadReader in(record.data);
    uint8_t nSkip = 0;
    if (!HasEntries(1) || !in.U8(nSkip))
    {
        return nullptr;
    }
    auto* p = new CActionIfFrameLoaded(pParent);
    SetFrameFrom(p, Pop());
    nBlockLength = nSkip;
    return p;
}

CActionObj* CActionDecompiler::GetUrl(const CActionRecord& record, CBrivoObj* pParent)
{
    CPayloadReader in(record.data);
    QString strUrl, strTarget;
    in.String(strUrl);
    in.String(strTarget);
    if (strUrl.size() >= 10 && strUrl.startsWith(QLatin1String("fscommand:"), Qt::CaseInsensitive))
    {
        auto* p = new CActionFSCommand(pParent);
        p->m_command = Literal(strUrl.mid(10));
        p->m_argument = Literal(strTarget);
        return p;
    }
    if (strUrl.size() >= 11 && strUrl.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
    {
        auto* p = new CActionJavascript(pParent);
        p->m_text = Literal(strUrl.mid(11));
        return p;
    }
    const int nLevel = GetLevelOfTarget(strTarget);
    if (nLevel < 0)
    {
        auto* p = new CActionGotoURL(pParent);
        p->m_url = Literal(strUrl);
        p->m_window = Literal(strTarget);
        return p;
    }
    CActionLoadMovie* p =
        strUrl.isEmpty() ? new CActionUnloadMovie(pParent, true) : new CActionLoadMovie(pParent, true, false);
    p->m_url = Literal(strUrl);
    p->SetLevel(QString::number(nLevel));
    return p;
}

CActionObj* CActionDecompiler::StartDrag(CBrivoObj* pParent)
{
    if (!HasEntries(3))
    {
        return nullptr;
    }
    int nConstrain = 0;
    IntegerOf(m_aStack[m_aStack.size() - 3].strText, nConstrain);
    if (nConstrain != 0 && !HasEntries(7))
    {
        return nullptr;
    }
    const SEntry target = Pop();
    const SEntry lock = Pop();
    Pop(); // the constraint flag, read above
    auto* p = new CActionStartDrag(pParent);
    int nLock = 0;
    IntegerOf(lock.strText, nLock);
    p->SetLocked(nLock != 0 || lock.strText == u"true");
    if (nConstrain != 0)
    {
        const QString strBottom = Operand(Pop()), strRight = Operand(Pop());
        const QString strTop = Operand(Pop()), strLeft = Operand(Pop());
        p->SetBounds(strLeft, strTop, strRight, strBottom);
        p->SetConstrained(true);
    }
    p->SetTargetPath(DotPath(target.strText));
    return p;
}

CActionObj* CActionDecompiler::FrameLabel(const CActionRecord& record, CBrivoObj* pParent)
{
    QString strLabel;
    bool bAnchor = false;
    if (!record.GetFrameLabel(strLabel, bAnchor))
    {
        return nullptr;
    }
    auto* p = new CActionLabel(pParent);
    p->SetLabelName(strLabel);
    p->SetAnchor(bAnchor);
    return p;
}
