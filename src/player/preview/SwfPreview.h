#pragma once

#include <cstdint>

#include <QByteArray>
#include <QRect>
#include <QString>

// The movie a preview shows: the bytes of one uncompressed SWF file, read from a SWF file or taken
// from the end of a projector executable, with its frame rectangle. The installed Flash Player control
// that a preview used to show it through is not available here: the preview control plays these bytes
// on the program's own player (player/ui/PreviewControl.h).
class CSwfPreview
{
public:
    enum EKind
    {
        KIND_NONE = 0,
        KIND_DOCUMENT = 3,
        KIND_FILE = 4,
        KIND_PROJECTOR = 5
    };

    // Each answers 0 on failure and the movie's size in bytes otherwise.
    int64_t LoadSwfFile(const QString& strPath);
    int64_t LoadSwfBytes(const QByteArray& bytes);
    int64_t LoadProjector(const QString& strPath);
    void CopyFrom(const CSwfPreview& other) { *this = other; }

    bool UsesPlayer() const { return m_nKind != KIND_NONE && !m_bytes.isEmpty(); }
    const QByteArray& Bytes() const { return m_bytes; }
    EKind Kind() const { return m_nKind; }
    // The frame rectangle in twips.
    QRect FrameRect() const { return m_rcFrame; }
    // Where the movie shows in a window rectangle: at one pixel per 20 twips, centred, when it fits;
    // otherwise scaled down into it with its aspect ratio kept, centred.
    QRect PlacementIn(const QRect& rcWindow) const;

private:
    int64_t Parse();

    QByteArray m_bytes;
    EKind m_nKind = KIND_NONE;
    QRect m_rcFrame;
};

// Whether the preview control shows files of this name's extension.
bool IsPreviewableExtension(const QString& strFile);
