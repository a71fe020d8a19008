#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "swf/model/Character.h"
#include "swf/model/Tag.h"

class CCharacterMap;

// JPEGTables (8): the quantisation and Huffman tables the DefineBits images of a file share, kept as
// the table stream itself (SOI, DQT and DHT segments, EOI), which is what the bitmap reader puts in
// front of each DefineBits image.
class CJPEGTables : public CTag
{
    DECLARE_DYNCREATE(CJPEGTables)
public:
    CJPEGTables()
        : CTag(8)
    {
    }

    // Checks the segment structure: SOI first (an EOI before it is allowed), each segment within the
    // body; the bytes up to EOI or SOS are kept.
    bool ReadFromSwf(CSwfArchive& ar) override;
    void WriteToSwf(CSwf& swf) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    const QByteArray& GetTableBytes() const { return m_tables; }
    void SetTableBytes(const QByteArray& tables) { m_tables = tables; }

private:
    QByteArray m_tables;
};

// ImportAssets (57) and ImportAssets2 (71): a character another SWF provides at run time, by URL and
// name. A tag naming several assets keeps the last.
class CImportAssetTag : public CCharacter
{
    DECLARE_DYNCREATE(CImportAssetTag)
public:
    explicit CImportAssetTag(uint16_t nCode = 57)
        : CCharacter(nCode)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    // ImportAssets below SWF 8, ImportAssets2 from 8 on, with the one asset.
    void WriteToSwf(CSwf& swf) override;
    void PrepareForSwf(CSwf& /*swf*/) override {}
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    QString GetLinkageURL() const override { return m_strImportURL; }
    void SetLinkageURL(const QString& str) override { m_strImportURL = str; }
    QString GetLinkageImportName() const override { return m_strImportName; }
    void SetLinkageImportName(const QString& str) override { m_strImportName = str; }

private:
    QString m_strImportURL;
    QString m_strImportName;
};

// ExportAssets (56): names under which characters of the file are exported.
class CExportAssets : public CTag
{
    DECLARE_DYNCREATE(CExportAssets)
public:
    CExportAssets()
        : CTag(56)
    {
    }

    bool ReadFromSwf(CSwfArchive& ar) override;
    void CopyFrom(const CChild* pOther) override;
    bool IsEqual(const CChild* pOther) const override;

    const std::vector<std::pair<uint16_t, QString>>& GetAssets() const { return m_aAssets; }
    // Gives each named character of the map its export name.
    void ApplyTo(CCharacterMap& map) const;

private:
    std::vector<std::pair<uint16_t, QString>> m_aAssets;
};
