#pragma once

#include <QString>

class CSwf;

// Asset linkage attributes (export for scripts, import for runtime sharing) shared by document objects
// and SWF characters. The defaults are those of objects without linkage: the queries answer false or
// an empty text, the export frame is 1 and the setters ignore their argument.
class CHasAssetAttributes
{
public:
    virtual ~CHasAssetAttributes() = default;

    virtual bool HasAssetAttributes() const { return false; }
    virtual bool GetLinkageExport() const { return false; }
    virtual void SetLinkageExport(bool /*b*/) {}
    virtual QString GetLinkageExportName() const { return {}; }
    virtual void SetLinkageExportName(const QString& /*str*/) {}
    virtual int GetLinkageExportFrame() const { return 1; }
    virtual void SetLinkageExportFrame(int /*n*/) {}
    // True for document objects that stand for an asset; characters answer false.
    virtual bool IsAssetObject() const { return false; }
    virtual QString GetLinkageClassName() const { return {}; }
    virtual void SetLinkageClassName(const QString& /*str*/) {}
    virtual bool GetLinkageImportForRS() const { return false; }
    virtual void SetLinkageImportForRS(bool /*b*/) {}
    virtual QString GetLinkageURL() const { return {}; }
    virtual void SetLinkageURL(const QString& /*str*/) {}
    virtual QString GetLinkageImportName() const { return {}; }
    virtual void SetLinkageImportName(const QString& /*str*/) {}
    // Writes the asset's definition into the SWF for the frame; false when nothing was written.
    virtual bool WriteAsAsset(CSwf& /*swf*/, int /*nFrame*/) { return false; }

    // Takes the seven linkage attributes of another object through the getters and setters.
    void CopyAssetAttributesFrom(const CHasAssetAttributes& source)
    {
        SetLinkageExport(source.GetLinkageExport());
        SetLinkageExportName(source.GetLinkageExportName());
        SetLinkageExportFrame(source.GetLinkageExportFrame());
        SetLinkageClassName(source.GetLinkageClassName());
        SetLinkageImportForRS(source.GetLinkageImportForRS());
        SetLinkageURL(source.GetLinkageURL());
        SetLinkageImportName(source.GetLinkageImportName());
    }

    // Imported for runtime sharing with both a URL and an import name: the definition is not written,
    // an ImportAssets record stands for it.
    bool IsRuntimeSharedImport() const
    {
        return GetLinkageImportForRS() && !GetLinkageURL().isEmpty() && !GetLinkageImportName().isEmpty();
    }
};
