#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QRect>
#include <QString>

// The movie a preview shows: the bytes of one uncompressed SWF file, read from a SWF file or taken
// from the end of a projector executable, with its frame rectangle. The preview control plays these bytes
// through the Flash player stand-in, or on the program's own player where the stand-in is missing
// (player/ui/PreviewControl.h); the movie's loads reach the folder of the file it came from.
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
    // Reads a movie document and generates its movie through the generator the program installs
    // (SetMovieDocumentGenerator); 0 without one, for a damaged document or after Abort.
    int64_t LoadMovieDocument(const QString& strPath);
    // Asks a movie document load under way on another thread to stop; the load then answers 0.
    void Abort() { m_bAbort = true; }
    bool IsBusy() const { return m_bBusy; }
    void CopyFrom(const CSwfPreview& other)
    {
        m_bytes = other.m_bytes;
        m_nKind = other.m_nKind;
        m_rcFrame = other.m_rcFrame;
        m_strFolder = other.m_strFolder;
    }
    // The folder of the file the movie came from (empty for bytes given as they are).
    const QString& MovieFolder() const { return m_strFolder; }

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
    QString m_strFolder;
    EKind m_nKind = KIND_NONE;
    QRect m_rcFrame;
    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bBusy{false};
};

// Makes the movie of a movie document file: the uncompressed SWF bytes, empty when the file cannot be
// read or generated or when bAbort is set meanwhile. Runs on the preview's loading thread.
using MovieDocumentGenerator =
    std::function<QByteArray(const QString& strPath, const std::atomic<bool>& bAbort)>;
// Installs the generator (an empty one removes it) and answers the old one.
MovieDocumentGenerator SetMovieDocumentGenerator(MovieDocumentGenerator generator);

// Whether the preview control shows files of this name's extension.
bool IsPreviewableExtension(const QString& strFile);
