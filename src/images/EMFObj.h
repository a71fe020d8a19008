#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QRect>
#include <QString>

class QPainter;

// A metafile read by our own record reader: the records of a Windows metafile (".wmf") or of an
// enhanced metafile (".emf") with the rectangle their coordinates cover. The system's metafile
// functions are not used: a Windows metafile keeps its own records, which the player below draws as
// it draws enhanced ones.
struct SMetafile
{
    enum EKind
    {
        KIND_WINDOWS,  // records: 16-bit function, 16-bit words of parameters
        KIND_ENHANCED, // records: 32-bit type, 32-bit parameters
    };
    struct SRecord
    {
        uint32_t nType = 0;
        std::vector<uint8_t> aParams; // the bytes after the record's type and size
    };
    EKind nKind = KIND_WINDOWS;
    std::vector<SRecord> aRecords;
    // Logical units the records draw in; in doubles, as a damaged header may span more than an int.
    QRectF rcBounds;
    // The picture's size in hundredths of a millimetre, as a metafile picture gives its extents.
    int nExtentX = 0;
    int nExtentY = 0;
};

// Loads a Windows metafile (plain or placeable), an enhanced metafile or a clipboard metafile
// picture into one metafile, and draws it as a preview over a checkerboard that marks its transparent
// background. Each object is loaded once; the file preview and the vector import make one per file.
class CEMFObj
{
public:
    // The key that starts a placeable Windows metafile.
    static constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;

    CEMFObj() = default;
    virtual ~CEMFObj() = default;

    // Each answers the metafile, or null on failure with the reason in GetLoadError().
    const SMetafile* LoadWindowsMetafile(const QString& strPath);
    const SMetafile* LoadEnhancedMetafile(const QString& strPath);
    // The bits of a Windows metafile with the mapping mode and extents of its metafile picture.
    const SMetafile* LoadClipboardMetafile(const QByteArray& bits, int nExtentX, int nExtentY);
    const SMetafile* GetMetafile() const { return m_pMetafile.get(); }
    QString GetLoadError() const { return m_strError; }
    bool IsPlaceable() const { return m_bPlaceable; }

    // Plays the metafile into the rectangle over the checkerboard; with bKeepAspect into its bounds'
    // aspect, shrunk to fit and never enlarged, centred. False when there is nothing to play.
    bool Draw(QPainter& painter, const QRect& rc, bool bKeepAspect) const;
    // The rectangle Draw plays into.
    QRect GetTarget(const QRect& rc, bool bKeepAspect) const;

    // Parsers over bytes in memory (the loaders read the file and call these).
    static std::unique_ptr<SMetafile> ParseWindowsMetafile(const uint8_t* p, size_t n, QString* pError);
    static std::unique_ptr<SMetafile> ParseEnhancedMetafile(const uint8_t* p, size_t n, QString* pError);

private:
    const SMetafile* Keep(std::unique_ptr<SMetafile> p);

    std::unique_ptr<SMetafile> m_pMetafile; // null until a load succeeds
    bool m_bPlaceable = false;
    // The placeable header's bounding box (valid when m_bPlaceable).
    QRect m_rcPlaceable;
    QString m_strError;
};
