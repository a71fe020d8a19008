#include "document/import/PasteFormats.h"

#include <memory>

#include <QImage>
#include <QMimeData>

#include "document/DocObj.h"
#include "document/import/ImportOptions.h"

namespace
{
// The MIME types each standard format arrives under.
std::vector<QString> MimeTypesOf(int nFormat)
{
    switch (nFormat)
    {
    case CLIPFORMAT_ENHANCED_METAFILE:
        return {QStringLiteral("image/emf"), QStringLiteral("image/x-emf")};
    case CLIPFORMAT_METAFILE_PICTURE:
        return {QStringLiteral("image/wmf"), QStringLiteral("image/x-wmf")};
    default:
        return {};
    }
}

bool Offers(const QMimeData& data, int nFormat)
{
    switch (nFormat)
    {
    case CLIPFORMAT_BITMAP:
        return data.hasImage();
    case CLIPFORMAT_UNICODE_TEXT:
        return data.hasText() && !data.text().isEmpty();
    default:
        for (const QString& strMime : MimeTypesOf(nFormat))
        {
            if (data.hasFormat(strMime))
            {
                return true;
            }
        }
        return false;
    }
}
} // namespace

std::vector<int> OfferedStandardFormats(const QMimeData& data)
{
    std::vector<int> a;
    for (int nFormat : {CLIPFORMAT_ENHANCED_METAFILE, CLIPFORMAT_METAFILE_PICTURE, CLIPFORMAT_BITMAP,
                        CLIPFORMAT_UNICODE_TEXT})
    {
        if (Offers(data, nFormat))
        {
            a.push_back(nFormat);
        }
    }
    return a;
}

bool PasteStandardFormat(CDocObj& doc, const QMimeData& data, int nFormat, CSymbolObj* pTarget, int nMode,
                         bool bAnnounce)
{
    if (!Offers(data, nFormat))
    {
        return false;
    }
    // The paste sees the chosen format alone.
    auto pOnly = std::make_unique<QMimeData>();
    switch (nFormat)
    {
    case CLIPFORMAT_BITMAP:
        pOnly->setImageData(data.imageData());
        break;
    case CLIPFORMAT_UNICODE_TEXT:
        pOnly->setText(data.text());
        break;
    default:
        for (const QString& strMime : MimeTypesOf(nFormat))
        {
            if (data.hasFormat(strMime))
            {
                pOnly->setData(strMime, data.data(strMime));
            }
        }
        break;
    }
    // A drawing asks for Paste Special's own metafile options.
    CMetafilePasteScope scope(METAFILE_PASTE_SPECIAL);
    return doc.PasteFromMimeData(*pOnly, pTarget, nMode, bAnnounce);
}
