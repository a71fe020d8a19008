#pragma once

#include "ActionObj.h"

// The guided statement kinds that carry free text, control a timeline, report, jump or mark a block.
// Each prints one statement and stores a version byte and its fields after the statement record.

// ---- Free text ----

// Any statement text that has no kind of its own, kept as typed without trailing semicolons.
class CActionStatement : public CActionObj
{
    DECLARE_SERIAL(CActionStatement)
public:
    static constexpr int kSchema = 3;
    CActionStatement() = default;
    explicit CActionStatement(CBrivoObj* pParent, const QString& strText = QString());
    void Serialize(CArchive& ar) override;
    QString GetName() const override { return QString(); }
    // Stores the text without its trailing semicolons.
    void SetName(const QString& strText) override;
    QString GetText() const override;
    const QString& GetStatementText() const { return m_strText; }

private:
    QString m_strText;
};

// A comment in block form (/* */) or line form (//); the text may hold newlines.
class CActionComment : public CActionObj
{
    DECLARE_SERIAL(CActionComment)
public:
    static constexpr int kSchema = 2;
    CActionComment() = default;
    CActionComment(CBrivoObj* pParent, bool bBlock);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    const QString& GetCommentText() const { return m_strText; }
    void SetCommentText(const QString& str) { m_strText = str; }
    bool IsBlockComment() const { return m_bBlock; }
    void SetBlockComment(bool b) { m_bBlock = b; }

private:
    QString m_strText;
    bool m_bBlock = false;
};

// ---- Timeline control ----

// Runs the script of another frame: call("intro"); or, for an expression, call(name);.
class CActionCall : public CActionObj
{
    DECLARE_SERIAL(CActionCall)
public:
    static constexpr int kSchema = 3;
    CActionCall() = default;
    explicit CActionCall(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    const QString& GetLabelText() const { return m_strLabel; }
    bool IsExpression() const { return m_nExpression != 0; }
    void SetLabel(const QString& str, bool bExpression)
    {
        m_strLabel = str, m_nExpression = bExpression ? 1 : 0;
    }

private:
    QString m_strLabel;
    int32_t m_nExpression = 0;
};

// Gives the current frame a label; the label is the object's own name.
class CActionLabel : public CActionObj
{
    DECLARE_SERIAL(CActionLabel)
public:
    static constexpr int kSchema = 2;
    CActionLabel() = default;
    explicit CActionLabel(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    QString GetDisplayText() const override;
    QString GetLabelName() const;
    // Stores the text in the form a frame label takes ("2nd.part" becomes "_2nd_part").
    void SetLabelName(const QString& str);
    bool IsAnchor() const { return m_bAnchor; }
    void SetAnchor(bool b) { m_bAnchor = b; }

private:
    QString TextFor(const QString& strName) const;
    bool m_bAnchor = false;
};

// play(); and stop(); of the own timeline or of the target clip.
class CActionPlay : public CActionObj
{
    DECLARE_SERIAL(CActionPlay)
public:
    static constexpr int kSchema = 1;
    CActionPlay() = default;
    explicit CActionPlay(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    bool HasOptions() const override { return false; }
    QString GetText() const override { return GetTargetPrefix() + QStringLiteral("play();"); }
};

class CActionStop : public CActionObj
{
    DECLARE_SERIAL(CActionStop)
public:
    static constexpr int kSchema = 1;
    CActionStop() = default;
    explicit CActionStop(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    bool HasOptions() const override { return false; }
    QString GetText() const override { return GetTargetPrefix() + QStringLiteral("stop();"); }
};

// Waits a number of seconds.
class CActionWait : public CActionObj
{
    DECLARE_SERIAL(CActionWait)
public:
    static constexpr int kSchema = 1;
    CActionWait() = default;
    explicit CActionWait(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("wait(%1);").arg(m_nSeconds); }
    int GetSeconds() const { return m_nSeconds; }
    void SetSeconds(int n) { m_nSeconds = n; }

private:
    int32_t m_nSeconds = 1;
};

// ---- Exceptions, return and trace ----

// The openers "try {" and "finally {"; their statements and closing brace are separate statements.
class CActionTry : public CActionObj
{
    DECLARE_SERIAL(CActionTry)
public:
    static constexpr int kSchema = 1;
    CActionTry() = default;
    explicit CActionTry(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("try {"); }
};

class CActionFinally : public CActionObj
{
    DECLARE_SERIAL(CActionFinally)
public:
    static constexpr int kSchema = 1;
    CActionFinally() = default;
    explicit CActionFinally(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("finally {"); }
};

// "catch (e : Error) {": the exception variable and its optional type.
class CActionCatch : public CActionObj
{
    DECLARE_SERIAL(CActionCatch)
public:
    static constexpr int kSchema = 1;
    CActionCatch() = default;
    explicit CActionCatch(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    QString GetDisplayText() const override;
    QString GetListText() const override;
    void SetTargetPath(const QString&) override {}
    const QString& GetVariable() const { return m_strVariable; }
    const QString& GetType() const { return m_strType; }
    void SetVariable(const QString& strVariable, const QString& strType)
    {
        m_strVariable = strVariable, m_strType = strType;
    }

private:
    static QString Format(const QString& strVariable, const QString& strType);
    QString m_strVariable;
    QString m_strType;
};

// One-value statements: "throw value;", "return value;" (or "return;"), "trace(message);".
class CActionThrow : public CActionObj
{
    DECLARE_SERIAL(CActionThrow)
public:
    static constexpr int kSchema = 1;
    CActionThrow() = default;
    explicit CActionThrow(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("throw ") + m_strValue + u';'; }
    QString GetDisplayText() const override;
    const QString& GetValue() const { return m_strValue; }
    void SetValue(const QString& str) { m_strValue = str; }

private:
    QString m_strValue;
};

class CActionReturn : public CActionObj
{
    DECLARE_SERIAL(CActionReturn)
public:
    static constexpr int kSchema = 3;
    CActionReturn() = default;
    explicit CActionReturn(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    const QString& GetValue() const { return m_strValue; }
    void SetValue(const QString& str) { m_strValue = str; }

private:
    QString m_strValue;
};

class CActionTrace : public CActionObj
{
    DECLARE_SERIAL(CActionTrace)
public:
    static constexpr int kSchema = 3;
    CActionTrace() = default;
    explicit CActionTrace(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override
    {
        return QStringLiteral("trace(") + m_strMessage + QStringLiteral(");");
    }
    QString GetDisplayText() const override;
    const QString& GetMessage() const { return m_strMessage; }
    void SetMessage(const QString& str) { m_strMessage = str; }

private:
    QString m_strMessage;
};

// ---- Blocks and jumps ----

// "{" opening a free block; the statements up to its "}" are its children, the close block last.
class CActionBlock : public CActionObj
{
    DECLARE_SERIAL(CActionBlock)
public:
    static constexpr int kSchema = 1;
    CActionBlock() = default;
    explicit CActionBlock(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("{"); }
    bool IsBlock() const override { return true; }
};

class CActionCloseBlock : public CActionObj
{
    DECLARE_SERIAL(CActionCloseBlock)
public:
    static constexpr int kSchema = 1;
    CActionCloseBlock() = default;
    explicit CActionCloseBlock(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return GetClosingText(); }
    bool IsCloseBlock() const override { return true; }
};

class CActionBreak : public CActionObj
{
    DECLARE_SERIAL(CActionBreak)
public:
    static constexpr int kSchema = 1;
    CActionBreak() = default;
    explicit CActionBreak(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("break;"); }
};

class CActionContinue : public CActionObj
{
    DECLARE_SERIAL(CActionContinue)
public:
    static constexpr int kSchema = 1;
    CActionContinue() = default;
    explicit CActionContinue(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("continue;"); }
};
