#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include <QByteArray>
#include <QString>

#include "swf/model/CharacterMap.h"
#include "swf/model/Child.h"
#include "swf/model/DefineSprite.h"

class CMovieDocument;
class CSwfArchive;
class CSwfInflatingBody;

// An imported SWF file: the header fields, the characters by id, the root timeline and a plain-text
// import report. It creates no document objects; the insert commands convert the root timeline's
// placed characters. A plain ("FWS") or compressed ("CWS") movie of any version is read, also one
// appended to a stand-alone player executable.
class CSwfFile : public CChild
{
    DECLARE_DYNCREATE(CSwfFile)
public:
    // Compressed bodies are inflated into memory whole (read while they are inflated); none may
    // announce more than this.
    static constexpr uint32_t kMaxInflatedSize = 256u * 1024 * 1024;

    explicit CSwfFile(CMovieDocument* pOwner = nullptr);
    ~CSwfFile() override;
    CSwfFile(const CSwfFile&) = delete;
    CSwfFile& operator=(const CSwfFile&) = delete;

    // Reads the file and imports it. nCharacterId -1 imports everything; another id reads only that
    // character (a bitmap picked out of a SWF file). False, with nothing in the report, when the
    // file cannot be opened.
    bool ImportFile(const QString& strPath, int nCharacterId = -1);
    // Imports SWF bytes; the name stands for the file in the report.
    bool ImportData(const QByteArray& data, const QString& strName, int nCharacterId = -1);
    // The whole import from an archive positioned at the start of the data. True only when as many
    // frames were read as the header announces; what was read stays either way.
    bool ImportSwf(CSwfArchive& ar, int nCharacterId);
    // The header step: for a plain movie the position after the header (pBody null); for a
    // compressed movie the announced size of the body (everything after the first 8 bytes), which
    // pBody is then inflating. 0 on failure.
    uint32_t OpenSwf(CSwfArchive& ar, std::unique_ptr<CSwfInflatingBody>& pBody);

    uint8_t GetVersion() const { return m_nVersion; }
    uint32_t GetFileLength() const { return m_nFileLength; }
    // Left, top, right, bottom in twips.
    const int32_t* GetFrameRect() const { return m_aFrameRect; }
    uint16_t GetFrameRate() const { return m_nFrameRate; } // 8.8 fixed point
    uint16_t GetFrameCount() const { return m_nFrameCount; }
    CCharacterMap& GetCharacterMap() { return *m_pCharacterMap; }
    const CCharacterMap& GetCharacterMap() const { return *m_pCharacterMap; }
    CDefineSprite& GetRootSprite() { return *m_pRootSprite; }
    const CDefineSprite& GetRootSprite() const { return *m_pRootSprite; }
    const QString& GetReport() const { return m_strReport; }
    // A line of the report from the conversion that follows the import (what it changes).
    void AppendReportLine(const QString& strLine) { AppendLine(strLine); }
    // Why the import failed or stopped early (empty when nothing went wrong).
    const QString& GetError() const { return m_strError; }
    // Content was found that cannot be imported (sounds, morph shapes, masks, refused scripts...): the
    // caller warns once with the text IDS_IMPORT_SOME_NOT_IMPORTED.
    bool HasUnimportedContent() const { return m_bUnimported; }
    // Told of each frame read, with how far through the movie's body the reading is (0 to 1) and the
    // frames read in the timeline that read it; answering false stops the import, which then fails as
    // cancelled.
    void SetFrameProgress(std::function<bool(double, int)> fn) { m_fnFrameProgress = std::move(fn); }
    bool IsCancelled() const { return m_bCancelled; }

private:
    bool ReadFrameHeader(CSwfArchive& ar);
    void AppendLine(const QString& strLine);
    void AppendRow(unsigned nLabelId, uint32_t nCount, uint32_t nBytes);
    void WriteCategories();
    void Fail(const QString& strError);
    // Empty characters and timeline, for a start or after a body that turned out damaged.
    void NewContent();
    // When the body being read turned out not to inflate: everything read from it is dropped, as if
    // it had been inflated before any of it was read, and the import fails. nReportLength: the
    // report before the body was read.
    bool BodyFailed(CSwfInflatingBody* pBody, qsizetype nReportLength);

    CMovieDocument* m_pOwner = nullptr; // not owned
    std::function<bool(double, int)> m_fnFrameProgress;
    bool m_bCancelled = false;
    uint8_t m_nVersion = 0;
    uint32_t m_nFileLength = 0;
    int32_t m_aFrameRect[4] = {};
    uint16_t m_nFrameRate = 0;
    uint16_t m_nFrameCount = 0;
    std::unique_ptr<CCharacterMap> m_pCharacterMap;
    std::unique_ptr<CDefineSprite> m_pRootSprite;
    QString m_strReport;
    QString m_strError;
    bool m_bUnimported = false;
};
