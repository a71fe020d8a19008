#include "ContentList.h"

IMPLEMENT_SERIAL(CContentList, CBrivoObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExportSettingsObj, CBrivoObj, VERSIONABLE_SCHEMA | 1)

CContentList::CContentList() = default;

CContentList::CContentList(CBrivoObj* pOwner)
    : CBrivoObj(pOwner)
{
}

CBrivoObj* CContentList::FindItem(const QString& strName, const CRuntimeClass* pClass) const
{
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* pItem = GetChildren().GetNext(p);
        if (pItem->GetName() == strName && (!pClass || pItem->IsKindOf(pClass)))
        {
            return pItem;
        }
    }
    return nullptr;
}

CExportSettingsObj::CExportSettingsObj() = default;

CExportSettingsObj::CExportSettingsObj(CBrivoObj* pOwner)
    : CBrivoObj(pOwner)
{
}
