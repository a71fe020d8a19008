#include "StatementKinds.h"

#include "script/statements/BlockStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/Statements.h"

namespace
{
bool IsElseIf(const CBrivoObj* p)
{
    const auto* pElse = DynamicDowncast<CActionElse>(const_cast<CBrivoObj*>(p));
    return pElse != nullptr && pElse->IsElseIf();
}
} // namespace

bool OpensBlock(const CBrivoObj* p)
{
    return Is<CActionIf>(p) || Is<CActionIfRandom>(p) || Is<CActionSwitch>(p) || Is<CActionFor>(p) ||
           Is<CActionTry>(p) || Is<CActionFinally>(p) || Is<CActionDo>(p) || Is<CActionIfFrameLoaded>(p) ||
           Is<CActionSetTarget>(p) || Is<CActionWith>(p) || Is<CActionBlock>(p);
}

bool IsElseOrCatch(const CBrivoObj* p)
{
    return Is<CActionElse>(p) || Is<CActionCatch>(p);
}

bool IsCaseLabel(const CBrivoObj* p)
{
    return Is<CActionCase>(p) || Is<CActionDefault>(p);
}

bool IsWhile(const CBrivoObj* p)
{
    return Is<CActionWhile>(p);
}

bool MayHaveContinuation(const CBrivoObj* p)
{
    return Is<CActionIf>(p) || IsElseIf(p) || Is<CActionTry>(p) || Is<CActionCatch>(p) || Is<CActionDo>(p);
}

bool ContinuesStatement(const CBrivoObj* pFirst, const CBrivoObj* pNext)
{
    if (Is<CActionIf>(pFirst) || IsElseIf(pFirst))
    {
        return Is<CActionElse>(pNext);
    }
    if (Is<CActionTry>(pFirst) || Is<CActionCatch>(pFirst))
    {
        return Is<CActionCatch>(pNext) || Is<CActionFinally>(pNext);
    }
    return Is<CActionDo>(pFirst) && Is<CActionWhile>(pNext);
}
