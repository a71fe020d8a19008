#pragma once

#include <map>
#include <set>

#include "authoring/runtime/KVObjectBase.h"

class CEffectObj;

// The script object through which an effect's settings reach expressions: besides its plain
// properties it keeps a table of property names bound to expression texts. Reading such a property
// evaluates its text once, with this object as the this-object (so names resolve against its other
// properties, themselves evaluated on first use), and keeps the result as a plain property until the
// values are forgotten. A text that does not parse or run gives undefined; the evaluator reports
// the error. A property whose expression needs itself, directly or through others, is undefined.
class CEffectExpressionObject : public CKVObjectBase
{
public:
    CEffectExpressionObject();

    bool GetProperty(const QString& strName, CKVValue& value, bool bOwnOnly) override;

    QString GetExpression(const QString& strName) const;
    bool HasExpression(const QString& strName) const { return !GetExpression(strName).isEmpty(); }
    // An empty text removes the entry.
    void SetExpression(const QString& strName, const QString& strText);
    void RemoveAllExpressions() { m_expressions.clear(); }
    // The next read of every expression property evaluates it again.
    void ForgetValues();

private:
    std::map<QString, QString> m_expressions;
    std::set<QString> m_evaluating; // names whose expression runs now
    std::set<QString> m_cycled;     // of those, the ones read again during their own run
};

// A new expression object for an effect, filled as DefineEffectExpressions does.
KVObjectHandle MakeEffectExpressions(const CEffectObj& effect);

// Empties the object's values and defines what the effect publishes: "_eduration" (the frame
// count), the effect's stored expressions and one property per custom row, bound to the row's
// value text.
void DefineEffectExpressions(const CEffectObj& effect, CEffectExpressionObject& object);
