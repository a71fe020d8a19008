#include "PictureObj.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "shapes/core/ShapeCore.h"

IMPLEMENT_SERIAL(CPictureObj, CSymbolObj, VERSIONABLE_SCHEMA | 1)

CPictureObj::CPictureObj()
    : m_pShape(std::make_unique<CShapeCore>())
{
}

CPictureObj::~CPictureObj() = default;

void CPictureObj::Serialize(CArchive& ar)
{
    CSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, 1);
}
