#pragma once

#include <QString>
#include <QStringList>

#include "model/BrivoObj.h"
#include "model/ModelServices.h"

// Node classes standing for the placeable objects that other subsystems build on the node base:
// enough type answers to exercise names, paths, library links and searches.
class CTestSymbol : public CBrivoObj
{
    DECLARE_SERIAL(CTestSymbol)
public:
    CTestSymbol() = default;
    explicit CTestSymbol(CBrivoObj* pParent)
        : CBrivoObj(pParent)
    {
    }
    CTestSymbol(const CTestSymbol& source, CBrivoObj* pParent)
        : CBrivoObj(source, pParent)
    {
    }
    bool IsSymbol() const override { return true; }
    bool IsGroup() const override { return true; }
    bool NeedsInstanceName() const override { return true; }
    bool CanBeLibraryItem() const override { return true; }
    bool IsTargetable() const override { return true; }
    QString GetDisplayName() const override { return QStringLiteral("Group"); }
    bool GetExcluded() const override { return m_bExcluded; }
    void SetExcluded(bool b) override { m_bExcluded = b; }
    bool m_bExcluded = false;
};

class CTestScene : public CTestSymbol
{
    DECLARE_SERIAL(CTestScene)
public:
    CTestScene() = default;
    explicit CTestScene(CBrivoObj* pParent)
        : CTestSymbol(pParent)
    {
    }
    bool IsScene() const override { return true; }
    bool IsGroup() const override { return false; }
    bool IsTimelineContainer() const override { return true; }
    QString GetDisplayName() const override { return QStringLiteral("Scene"); }
};

class CTestText : public CTestSymbol
{
    DECLARE_SERIAL(CTestText)
public:
    CTestText() = default;
    explicit CTestText(CBrivoObj* pParent)
        : CTestSymbol(pParent)
    {
    }
    bool IsText() const override { return true; }
    bool IsGroup() const override { return false; }
    QString GetTextVariableName() const override { return m_strVariable; }
    void SetTextVariableName(const QString& str) override { m_strVariable = str; }
    bool NeedsInstance(int) const override { return m_bNeedsInstance; }
    QString m_strVariable;
    bool m_bNeedsInstance = false;
};

// Records what the tree tells the outline trees, in order.
class CRecordingTrees : public IOutlineTrees
{
public:
    CRecordingTrees() { m_pPrevious = SetOutlineTrees(this); }
    ~CRecordingTrees() override { SetOutlineTrees(m_pPrevious); }
    void OnNodeSelected(CBrivoObj* p) override { m_aEvents.append(QStringLiteral("+") + p->GetName()); }
    void OnNodeDeselected(CBrivoObj* p) override { m_aEvents.append(QStringLiteral("-") + p->GetName()); }
    void OnNodeDetached(CBrivoObj* p) override { m_aEvents.append(QStringLiteral("x") + p->GetName()); }
    QStringList m_aEvents;

private:
    IOutlineTrees* m_pPrevious;
};

// Builds a node with a name under a parent (appended at the tail).
template <typename T = CTestSymbol>
T* AddNode(CBrivoObj* pParent, const QString& strName)
{
    auto* p = new T;
    p->SetNameRaw(strName);
    if (pParent)
    {
        pParent->AddChildTail(p);
    }
    return p;
}

// Names of a node's children in list order.
QStringList ChildNames(const CBrivoObj* pNode);
// Names of a node's selected children, primary first.
QStringList SelectedNames(const CBrivoObj* pNode);
// Deletes a root node now, with everything queued for deletion.
void DestroyTree(CBrivoObj* pRoot);
