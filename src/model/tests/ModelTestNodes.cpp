#include "ModelTestNodes.h"

#include <gtest/gtest.h>

IMPLEMENT_SERIAL(CTestSymbol, CBrivoObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CTestScene, CTestSymbol, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CTestText, CTestSymbol, VERSIONABLE_SCHEMA | 1)

QStringList ChildNames(const CBrivoObj* pNode)
{
    QStringList a;
    for (POSITION p = pNode->GetChildren().GetHeadPosition(); p;)
    {
        a.append(pNode->GetChildren().GetNext(p)->GetName());
    }
    return a;
}

QStringList SelectedNames(const CBrivoObj* pNode)
{
    std::vector<CBrivoObj*> a;
    pNode->CollectSelectionInOrder(a);
    QStringList names;
    for (CBrivoObj* p : a)
    {
        names.append(p->GetName());
    }
    return names;
}

void DestroyTree(CBrivoObj* pRoot)
{
    CBrivoObj::DeleteObject(pRoot);
    CBrivoObj::FlushPendingDeletes();
}
