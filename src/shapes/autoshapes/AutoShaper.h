#pragma once

#include <vector>

#include <QString>

#include "foundation/DoubleRect.h"

class CShapeRecords;
class QObject;

// One auto-shape kind: what the system shows of it (cursor, icon, chooser button, names) and its
// default parameters. The shapers are stateless and live from start-up to exit, registered by kind id.
class CAutoShaper
{
public:
    CAutoShaper(int nKind, int nCursorId, int nIconId, int nButtonId, unsigned nNameId,
                const char16_t* pszTypeName);
    virtual ~CAutoShaper() = default;
    CAutoShaper(const CAutoShaper&) = delete;
    CAutoShaper& operator=(const CAutoShaper&) = delete;

    virtual int GetCursorId() const { return m_nCursorId; }
    virtual int GetIconId() const { return m_nIconId; }
    virtual int GetButtonId() const { return m_nButtonId; }
    // The chooser dialog's button of this kind: the dialog's child named by the button id.
    virtual QObject* GetButton(QObject* pDialog) const;
    virtual void GetDisplayName(QString& str) const;
    virtual void GetTypeName(QString& str) const { str = m_strTypeName; }
    // Appends the parameter records: the rectangle's corners (tag -1), then the control points.
    virtual void StoreParameters(CShapeRecords& records, const std::vector<CDoublePoint>& aPoints,
                                 const std::vector<int>& aTags, const CDoubleRect& rc) const;
    virtual void InitParameters(CShapeRecords& records, const CDoubleRect& rc) const;
    virtual void GetDefaultControlPoints(std::vector<CDoublePoint>& aPoints, std::vector<int>& aTags,
                                         const CDoubleRect& rc) const = 0;

    int GetKind() const { return m_nKind; }

private:
    int m_nKind;
    int m_nCursorId;
    int m_nIconId;
    int m_nButtonId;
    unsigned m_nNameId;
    QString m_strTypeName;
    mutable QString m_strDisplayName; // loaded on first use
};

// The registered shaper of a kind id; null for 0; the invalid-argument error beyond the registry.
const CAutoShaper* GetAutoShaper(int nKind);
int GetAutoShaperCount();
// The kind whose chooser button has that control id, 0 when none.
int FindAutoShapeKindByButton(int nButtonId);
// The icon of a shape of a kind (651 for a plain shape).
int GetAutoShapeIconId(int nKind);
