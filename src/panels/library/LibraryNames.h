#pragma once

#include <QString>

class CDocObj;
struct CRuntimeClass;

// Names under which things enter or stay in a movie's content library.
namespace librarynames
{
// Whether the library holds an item of the name (of the class's family; any kind when null).
bool IsTaken(CDocObj* pDoc, const QString& strName, const CRuntimeClass* pClass = nullptr);
// The name itself when it is free (any kind); else the first free of "Logo_Copy", "Logo_Copy_2",
// "Logo_Copy_3" ...
QString ProposeCopyName(CDocObj* pDoc, const QString& strName);
// The first free of "Logo_0", "Logo_1" ... within the class's family (any kind when null).
QString ProposeNumberedName(CDocObj* pDoc, const QString& strName, const CRuntimeClass* pClass);
} // namespace librarynames
