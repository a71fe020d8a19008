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
    virtual bool IsExported() const { return false; }
    virtual void SetExported(bool /*b*/) {}
    virtual QString GetExportName() const { return {}; }
    virtual void SetExportName(const QString& /*str*/) {}
    virtual int GetExportFrame() const { return 1; }
    virtual void SetExportFrame(int /*n*/) {}
    // True for document objects that stand for an asset; characters answer false.
    virtual bool IsAssetObject() const { return false; }
    virtual QString GetLinkageClassName() const { return {}; }
    virtual void SetLinkageClassName(const QString& /*str*/) {}
    virtual bool IsImportedForRuntimeSharing() const { return false; }
    virtual void SetImportedForRuntimeSharing(bool /*b*/) {}
    virtual QString GetImportURL() const { return {}; }
    virtual void SetImportURL(const QString& /*str*/) {}
    virtual QString GetImportName() const { return {}; }
    virtual void SetImportName(const QString& /*str*/) {}
    // Writes the asset's definition into the SWF for the frame; false when nothing was written.
    virtual bool WriteAsAsset(CSwf& /*swf*/, int /*nFrame*/) { return false; }

    // Takes the seven linkage attributes of another object through the getters and setters.
    void CopyAssetAttributesFrom(const CHasAssetAttributes& source)
    {
        SetExported(source.IsExported());
        SetExportName(source.GetExportName());
        SetExportFrame(source.GetExportFrame());
        SetLinkageClassName(source.GetLinkageClassName());
        SetImportedForRuntimeSharing(source.IsImportedForRuntimeSharing());
        SetImportURL(source.GetImportURL());
        SetImportName(source.GetImportName());
    }

    // Imported for runtime sharing with both a URL and an import name: the definition is not written,
    // an ImportAssets record stands for it.
    bool IsRuntimeSharedImport() const
    {
        return IsImportedForRuntimeSharing() && !GetImportURL().isEmpty() && !GetImportName().isEmpty();
    }
};
