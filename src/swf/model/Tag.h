#pragma once

#include <cstdint>

#include "swf/model/Child.h"

class CSwf;
class CSwfArchive;

// A SWF record with a tag code. Tag classes read their body from a CSwfArchive and write the whole
// tag (header and body) into a CSwf; they also persist in movie documents so imported SWF material
// survives in a .bzm file.
class CTag : public CChild
{
    DECLARE_SERIAL(CTag)
public:
    static constexpr int kSchema = 1;

    CTag() = default;
    explicit CTag(uint16_t nCode, CChild* pParent = nullptr)
        : CChild(pParent)
        , m_nCode(nCode)
    {
    }

    void Serialize(CArchive& ar) override;
    // Copies the body length of another tag (the code is the class's own).
    void CopyFrom(const CChild* pOther) override;
    // Tags compare by code alone here; the tag classes compare their bodies.
    bool IsEqual(const CChild* pOther) const override;

    // Reads the tag body at the archive's position; the plain tag reads nothing.
    virtual bool ReadFromSwf(CSwfArchive& ar);
    // Writes the complete tag; the plain tag writes nothing.
    virtual void WriteToSwf(CSwf& swf);
    // Called by the writer before WriteToSwf for characters.
    virtual void PrepareForSwf(CSwf& swf);

    uint16_t GetCode() const { return m_nCode; }
    void SetCode(uint16_t nCode) { m_nCode = nCode; }
    uint32_t GetLength() const { return m_nLength; }
    void SetLength(uint32_t n) { m_nLength = n; }
    uint32_t GetSizeInFile() const { return m_nSizeInFile; }
    void SetSizeInFile(uint32_t n) { m_nSizeInFile = n; }

protected:
    uint16_t m_nCode = 0;
    uint32_t m_nLength = 0;     // body length from the header it was read from; 0 when built in memory
    uint32_t m_nSizeInFile = 0; // header and body bytes in the SWF input; 0 when built in memory
};
