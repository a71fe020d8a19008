#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>

#include "foundation/Matrix3.h"
#include "swf/model/Character.h"
#include "swf/model/DisplayList.h"

class CCharacterMap;

// One state layer of a button: the state bits (Up 0x01, Over 0x02, Down 0x04, HitTest 0x08), the
// character, its depth and matrix.
struct SButtonRecord
{
    uint8_t nStateFlags = 0;
    uint16_t nCharacterId = 0;
    uint16_t nDepth = 0;
    CMatrix3 matrix;
};

// DefineButton (7): button records and the actions of the release of the button. Buttons of imported
// files are read only; the movie writer writes the program's own buttons.
class CDefineButton : public CCharacter
{
    DECLARE_DYNCREATE(CDefineButton)
public:
    explicit CDefineButton(uint16_t nCode = 7)
        : CCharacter(nCode)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& /*swf*/) override {}
    void PrepareForSwf(CSwf& /*swf*/) override {}
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;
    bool RemapCharacterId(uint16_t nOldId, uint16_t nNewId) override;

    void ClearButton();
    uint8_t GetTrackAsMenu() const { return m_nTrackAsMenu; }
    const std::vector<SButtonRecord>& GetButtonRecords() const { return m_aRecords; }
    // Per condition: the flags of the SWF BUTTONCONDACTION read as a 16-bit value (bit 0
    // IdleToOverUp ... bit 8 OverDownToIdle, bits 9 to 15 the key code), and its action bytes.
    const std::vector<uint16_t>& GetConditions() const { return m_aConditions; }
    const std::vector<QByteArray>& GetConditionActions() const { return m_aConditionActions; }
    // One per record of a DefineButton2; element 0 set by a DefineButtonCxform for a DefineButton.
    const std::vector<SSwfCxform>& GetRecordColorTransforms() const { return m_aRecordCxforms; }
    void SetRecordColorTransform(size_t nIndex, const SSwfCxform& cxform);

protected:
    // Records up to the zero byte that ends them; with colour transforms for DefineButton2.
    bool ReadButtonRecords(CSwfArchive& ar, bool bWithCxforms);

    uint8_t m_nTrackAsMenu = 0;
    std::vector<SButtonRecord> m_aRecords;
    std::vector<uint16_t> m_aConditions;
    std::vector<QByteArray> m_aConditionActions;
    std::vector<SSwfCxform> m_aRecordCxforms;
};

// DefineButton2 (34): records with colour transforms and any number of conditions.
class CDefineButton2 : public CDefineButton
{
    DECLARE_DYNCREATE(CDefineButton2)
public:
    CDefineButton2()
        : CDefineButton(34)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    bool IsEqual(const CChild* pOther) const override;
};

// DefineButtonCxform (23): the colour transform of a DefineButton.
class CDefineButtonCxform : public CTag
{
    DECLARE_DYNCREATE(CDefineButtonCxform)
public:
    CDefineButtonCxform()
        : CTag(23)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    uint16_t GetButtonId() const { return m_nButtonId; }
    const SSwfCxform& GetColorTransform() const { return m_cxform; }

private:
    uint16_t m_nButtonId = 0;
    SSwfCxform m_cxform;
};

// Gives the button of the map that the tag names its colour transform; nothing when the map holds no
// such button.
void ApplyButtonCxform(CCharacterMap& map, const CDefineButtonCxform& tag);
