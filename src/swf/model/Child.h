#pragma once

#include "foundation/Object.h"

// Base of every SWF-structured record that has an owner: tags, styles, gradients, shape and colour
// records. The parent link is not owned; it lets a record find the tag it belongs to (a colour is
// written as RGB or RGBA according to that tag's code).
class CChild : public CObject
{
    DECLARE_SERIAL(CChild)
public:
    static constexpr int kSchema = 2;

    CChild() = default;
    explicit CChild(CChild* pParent)
        : m_pParent(pParent)
    {
    }
    ~CChild() override = default;

    void Serialize(CArchive& ar) override;

    // A new record of the same run-time class (null when the class cannot be created by name), with
    // its parent set when one is given.
    virtual CChild* CreateEmpty(CChild* pParent) const;
    virtual CChild* Clone(CChild* pParent) const;
    virtual void CopyFrom(const CChild* pOther);
    virtual bool IsEqual(const CChild* pOther) const;
    virtual bool IsDifferent(const CChild* pOther) const;

    CChild* SetParent(CChild* pParent)
    {
        m_pParent = pParent;
        return pParent;
    }
    CChild* GetParent() const { return m_pParent; }
    // The first ancestor (starting at the parent, not at this record) of the class or a derived one.
    CChild* FindParentOfKind(const CRuntimeClass* pClass) const;
    template <typename T>
    T* FindParentOf() const
    {
        return static_cast<T*>(FindParentOfKind(T::GetThisClass()));
    }

protected:
    CChild* m_pParent = nullptr; // not owned; null for a free-standing record
};
