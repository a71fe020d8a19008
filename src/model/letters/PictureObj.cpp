#include "PictureObj.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"

IMPLEMENT_SERIAL(CPictureObj, CSymbolObj, VERSIONABLE_SCHEMA | 1)

CPictureObj::CPictureObj() = default;

CPictureObj::~CPictureObj() = default;

void CPictureObj::Serialize(CArchive& ar)
{
    CSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, 1);
}
