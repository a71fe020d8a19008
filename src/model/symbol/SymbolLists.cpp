#include "SymbolLists.h"

#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"

IMPLEMENT_SERIAL(CEffectList, CBrivoObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CEventList, CBrivoObj, VERSIONABLE_SCHEMA | 1)

QString CEffectList::GetDisplayName() const
{
    return LoadResString(7116);
}

QString CEventList::GetDisplayName() const
{
    return LoadResString(7119);
}
