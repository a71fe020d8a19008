#pragma once

#include "model/BrivoObj.h"

// The content library of one movie: its children are the library items and library symbols. Its
// record is the node record with its children.
class CContentList : public CBrivoObj
{
    DECLARE_SERIAL(CContentList)
public:
    CContentList();
    explicit CContentList(CBrivoObj* pOwner);

    bool IsContentList() const override { return true; }
    // The direct entry of that name whose class is of the family of pClass (any class when null);
    // instances are admitted.
    CBrivoObj* FindItem(const QString& strName, const CRuntimeClass* pClass) const;
};

// The export settings of one movie; the HTML parameters are properties of its script object. Its
// record is the plain node record.
class CExportSettingsObj : public CBrivoObj
{
    DECLARE_SERIAL(CExportSettingsObj)
public:
    CExportSettingsObj();
    explicit CExportSettingsObj(CBrivoObj* pOwner);
};
