#pragma once

#include <QString>

#include "swf/model/HasAssetAttributes.h"
#include "swf/model/Tag.h"

class CBrivoObj;
class CCharacterMap;

// A tag that defines a character: a 16-bit character id, the asset linkage attributes and the output
// kind that chooses the segment of its definition in the writer.
class CCharacter : public CTag, public CHasAssetAttributes
{
    DECLARE_SERIAL(CCharacter)
public:
    static constexpr int kSchema = 5;
    // Output kind 4: the kind is taken from the symbol of the owner object.
    static constexpr int kOutputKindFromOwner = 4;

    CCharacter() = default;
    explicit CCharacter(uint16_t nCode, CChild* pParent = nullptr)
        : CTag(nCode, pParent)
    {
    }

    void Serialize(CArchive& ar) override;
    // Reads the character id; definition tags call it first, then read their own body.
    bool ReadFromSwf(CSwfArchive& ar) override;

    virtual void SetOwnerObject(CBrivoObj* pOwner) { m_pOwnerObject = pOwner; }
    // Replaces every reference to character nOldId inside this definition; true when something
    // changed. A plain character holds no references.
    virtual bool RemapCharacterId(uint16_t nOldId, uint16_t nNewId);

    uint16_t GetCharacterId() const { return m_nCharacterId; }
    void SetCharacterId(uint16_t nId) { m_nCharacterId = nId; }
    int GetOutputKind() const { return m_nOutputKind; }
    void SetOutputKind(int n) { m_nOutputKind = n; }
    CBrivoObj* GetOwnerObject() const { return m_pOwnerObject; }
    CCharacterMap* GetCharacterMap() const;

    // ---- Linkage attributes ----
    bool HasAssetAttributes() const override { return true; }
    bool GetLinkageExport() const override { return m_bLinkageExport; }
    void SetLinkageExport(bool b) override { m_bLinkageExport = b; }
    QString GetLinkageExportName() const override { return m_strLinkageExportName; }
    void SetLinkageExportName(const QString& str) override { m_strLinkageExportName = str; }
    int GetLinkageExportFrame() const override { return m_nLinkageExportFrame; }
    void SetLinkageExportFrame(int n) override { m_nLinkageExportFrame = n; }
    QString GetLinkageClassName() const override { return m_strLinkageClassName; }
    void SetLinkageClassName(const QString& str) override { m_strLinkageClassName = str; }
    bool GetLinkageImportForRS() const override { return m_bLinkageImportForRS; }
    void SetLinkageImportForRS(bool b) override { m_bLinkageImportForRS = b; }
    QString GetLinkageURL() const override { return m_strLinkageURL; }
    void SetLinkageURL(const QString& str) override { m_strLinkageURL = str; }
    QString GetLinkageImportName() const override { return m_strLinkageImportName; }
    void SetLinkageImportName(const QString& str) override { m_strLinkageImportName = str; }
    // Hands the character to the writer under a new id.
    bool WriteAsAsset(CSwf& swf, int nFrame) override;

protected:
    bool m_bLinkageExport = false;
    QString m_strLinkageExportName;
    int32_t m_nLinkageExportFrame = 1;
    QString m_strLinkageClassName;
    bool m_bLinkageImportForRS = false;
    QString m_strLinkageURL;
    QString m_strLinkageImportName;
    uint16_t m_nCharacterId = 0;
    int32_t m_nOutputKind = 0;
    CBrivoObj* m_pOwnerObject = nullptr; // not owned
};
