#pragma once

#include <cstdint>

#include "swf/model/Child.h"

class CSwf;
class CSwfArchive;
class CTag;

// Creates the tag object for a SWF tag code; the tag classes register themselves by code.
using PFN_CREATE_SWF_TAG = CTag* (*)(uint16_t nCode, CSwfArchive& ar);
void RegisterSwfTagClass(uint16_t nCode, PFN_CREATE_SWF_TAG pfnCreate);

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

    // The tag factory: reads one record header and creates the object for its code (a plain tag, body
    // skipped, for codes without a class), reads its body and leaves the input at the end of the body
    // whatever the reader consumed. With an id filter (-1: none) only the character of that id is read
    // in full; other tags come back with their code alone. Null at the end of the input or when the
    // tag's reader fails. The caller owns the tag.
    static CTag* CreateTagFromSwf(CSwfArchive& ar, CChild* pParent, int nIdFilter);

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
