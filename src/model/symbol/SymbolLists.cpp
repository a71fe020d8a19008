#include "SymbolLists.h"

#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/EventObj.h"
#include "model/StringIds.h"

IMPLEMENT_SERIAL(CEffectList, CBrivoObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CEventList, CBrivoObj, VERSIONABLE_SCHEMA | 1)

QString CEffectList::GetDisplayName() const
{
    return LoadResString(IDS_EFFECTS_LIST);
}

QString CEventList::GetDisplayName() const
{
    return LoadResString(IDS_SCRIPTS_LIST);
}
