#include "DirectEditingContext.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "model/StringIds.h"

IMPLEMENT_SERIAL(CDirectEditingContextObj, CSpriteObj, VERSIONABLE_SCHEMA | 1)

CDirectEditingContextObj::~CDirectEditingContextObj() = default;

void CDirectEditingContextObj::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        Reset(false);
    }
    CSpriteObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, 1);
}

QString CDirectEditingContextObj::GetInstanceName() const
{
    static const QString s_strName = LoadResString(IDS_SYMBOL_EDITOR);
    return s_strName;
}
