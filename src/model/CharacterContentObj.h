#pragma once

#include "model/ContentObj.h"

// A library item that stands for one character of the movie (an image's bitmap, a media item's sound
// or video): its linkage attributes are the character's, so that the item and the character never
// disagree about them. Without a character the getters answer the defaults and the setters do nothing.
class CCharacterContentObj : public CContentObj
{
public:
    using CContentObj::CContentObj;

    bool HasAssetAttributes() const override { return true; }
    bool GetLinkageExport() const override;
    void SetLinkageExport(bool b) override;
    QString GetLinkageExportName() const override;
    void SetLinkageExportName(const QString& str) override;
    int GetLinkageExportFrame() const override;
    void SetLinkageExportFrame(int n) override;
    QString GetLinkageClassName() const override;
    void SetLinkageClassName(const QString& str) override;
    bool GetLinkageImportForRS() const override;
    void SetLinkageImportForRS(bool b) override;
    QString GetLinkageURL() const override;
    void SetLinkageURL(const QString& str) override;
    QString GetLinkageImportName() const override;
    void SetLinkageImportName(const QString& str) override;

protected:
    // The character whose attributes these are; null while the item has none.
    virtual CHasAssetAttributes* GetLinkedCharacter() const = 0;
};
