#pragma once

#include "ActionObj.h"

// The guided statements that own a block (if, loops, with, switch) and the lines that stand inside
// one (else, case, default). A block statement prints its line, its block one level deeper and its
// closing text; an else stands among the children of its if and opens the else part there.

// ---- Block base ----

// Base of every statement that owns a block of statements: its children, printed one level deeper
// between its opening line and its closing text. The record adds a version byte and no fields.
class CConditionalAction : public CActionObj
{
    DECLARE_SERIAL(CConditionalAction)
public:
    static constexpr int kSchema = 1;
    CConditionalAction() = default;
    explicit CConditionalAction(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    // The line, "{" on a line of its own unless the line ends with it, the children one level
    // deeper (an else after a closing brace on its if's level), then the closing text.
    QString GetIndentedText(int nLevel) const override;
};

// ---- Conditions ----

// "if (condition) {".
class CActionIf : public CConditionalAction
{
    DECLARE_SERIAL(CActionIf)
public:
    static constexpr int kSchema = 3;
    CActionIf() = default;
    explicit CActionIf(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    QString GetDisplayText() const override;
    const QString& GetCondition() const { return m_strCondition; }
    void SetCondition(const QString& str) { m_strCondition = str; }

private:
    QString m_strCondition;
};

// "else {" or "else if (condition) {": a child of its if that opens the else part.
class CActionElse : public CActionObj
{
    DECLARE_SERIAL(CActionElse)
public:
    static constexpr int kSchema = 4;
    CActionElse() = default;
    CActionElse(CBrivoObj* pParent, bool bElseIf);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    QString GetDisplayText() const override;
    bool IsElse() const override { return true; }
    const QString& GetCondition() const { return m_strCondition; }
    void SetCondition(const QString& str) { m_strCondition = str; }
    bool IsElseIf() const { return m_nElseIf != 0; }
    void SetElseIf(bool b) { m_nElseIf = b ? 1 : 0; }

private:
    QString m_strCondition;
    int32_t m_nElseIf = 0;
};

// "if (chance(25)) {": runs its block at random, the chance being a percentage expression.
class CActionIfRandom : public CConditionalAction
{
    DECLARE_SERIAL(CActionIfRandom)
public:
    static constexpr int kSchema = 2;
    CActionIfRandom() = default;
    explicit CActionIfRandom(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("if (chance(%1)) {").arg(m_strChance); }
    const QString& GetChance() const { return m_strChance; }
    void SetChance(const QString& str) { m_strChance = str; }

private:
    QString m_strChance;
};

// ---- Loops and with ----

// "for (init; condition; step) {" or, in the for-in form, "for (variable in object) {" (the variable
// in the initialiser, the object in the step; the condition is kept but not printed).
class CActionFor : public CConditionalAction
{
    DECLARE_SERIAL(CActionFor)
public:
    static constexpr int kSchema = 2;
    CActionFor() = default;
    CActionFor(CBrivoObj* pParent, bool bForIn);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    QString GetDisplayText() const override;
    // The placeholders of the form the loop has: a placeholder left from the other form is
    // replaced for good, so switching the form shows the new form's placeholders.
    QString GetListText() const override;
    const QString& GetInitialiser() const { return m_strInit; }
    const QString& GetCondition() const { return m_strCondition; }
    const QString& GetStep() const { return m_strStep; }
    bool IsForIn() const { return m_nForIn != 0; }
    void SetLoop(const QString& strInit, const QString& strCondition, const QString& strStep, bool bForIn)
    {
        m_strInit = strInit, m_strCondition = strCondition, m_strStep = strStep, m_nForIn = bForIn ? 1 : 0;
    }

private:
    QString Format(const QString& strInit, const QString& strCondition, const QString& strStep) const;
    QString m_strInit;
    QString m_strCondition;
    QString m_strStep;
    int32_t m_nForIn = 0;
};

// "while (condition) {", or in the do-while form "do {" closed by "} while (condition);". The
// closes-do flag marks the while that closes a preceding do block (the statement locator sets it).
class CActionWhile : public CConditionalAction
{
    DECLARE_SERIAL(CActionWhile)
public:
    static constexpr int kSchema = 5;
    CActionWhile() = default;
    explicit CActionWhile(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    QString GetDisplayText() const override;
    QString GetClosingText() const override;
    const QString& GetCondition() const { return m_strCondition; }
    void SetCondition(const QString& str) { m_strCondition = str; }
    bool IsDoWhile() const { return m_nDoWhile != 0; }
    void SetDoWhile(bool b) { m_nDoWhile = b ? 1 : 0; }
    bool ClosesDo() const { return m_bClosesDo; }
    void SetClosesDo(bool b) { m_bClosesDo = b; }

private:
    QString m_strCondition;
    int32_t m_nDoWhile = 0;
    bool m_bClosesDo = false;
};

// "do {": its block is closed by the while statement that follows it.
class CActionDo : public CConditionalAction
{
    DECLARE_SERIAL(CActionDo)
public:
    static constexpr int kSchema = 1;
    CActionDo() = default;
    explicit CActionDo(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("do {"); }
    QString GetDisplayText() const override;
    // The while that closes the block; set by the statement locator, never owned or stored.
    CActionWhile* GetClosingWhile() const { return m_pClosingWhile; }
    void SetClosingWhile(CActionWhile* p) { m_pClosingWhile = p; }

private:
    CActionWhile* m_pClosingWhile = nullptr;
};

// "with (object) {".
class CActionWith : public CConditionalAction
{
    DECLARE_SERIAL(CActionWith)
public:
    static constexpr int kSchema = 1;
    CActionWith() = default;
    explicit CActionWith(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override
    {
        return QStringLiteral("with (") + m_strObject + QStringLiteral(") {");
    }
    QString GetDisplayText() const override;
    const QString& GetObject() const { return m_strObject; }
    void SetObject(const QString& str) { m_strObject = str; }

private:
    QString m_strObject;
};

// ---- Switch ----

// "switch (value) {": its block holds the case and default labels and the statements after each.
class CActionSwitch : public CConditionalAction
{
    DECLARE_SERIAL(CActionSwitch)
public:
    static constexpr int kSchema = 1;
    CActionSwitch() = default;
    explicit CActionSwitch(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override
    {
        return QStringLiteral("switch (") + m_strValue + QStringLiteral(") {");
    }
    // A new switch: its line, a case and a default each with its break, and the closing brace.
    QString GetDisplayText() const override;
    // An empty value shows its placeholder, which then stays in the statement.
    QString GetListText() const override;
    const QString& GetValue() const { return m_strValue; }
    void SetValue(const QString& str) { m_strValue = str; }

private:
    QString m_strValue;
};

// "case value :"; the display text adds the break that a new case is inserted with.
class CActionCase : public CActionObj
{
    DECLARE_SERIAL(CActionCase)
public:
    static constexpr int kSchema = 1;
    CActionCase() = default;
    explicit CActionCase(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("case ") + m_strValue + QStringLiteral(" :"); }
    QString GetDisplayText() const override;
    QString GetListText() const override;
    const QString& GetValue() const { return m_strValue; }
    void SetValue(const QString& str) { m_strValue = str; }

private:
    QString m_strValue;
};

class CActionDefault : public CActionObj
{
    DECLARE_SERIAL(CActionDefault)
public:
    static constexpr int kSchema = 1;
    CActionDefault() = default;
    explicit CActionDefault(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("default :"); }
    QString GetDisplayText() const override;
    QString GetListText() const override { return GetText(); }
};
