// The export settings of a movie: written as one undo step, and seen in the exported SWF's bytes.
#include "app/ExportSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "Oracle.h"
#include "app/BrivoDoc.h"
#include "app/ExportMediaSettings.h"
#include "app/MovieExport.h"
#include "document/DocObj.h"
#include "model/MovieSettings.h"

namespace
{
// What the header and tag list of a SWF file say about its export settings.
struct SSwfFacts
{
    QByteArray signature;
    int nVersion = 0;
    bool bProtected = false; // has the tag (25) that asks importers to keep text as text
};

SSwfFacts ReadFacts(const QByteArray& file)
{
    SSwfFacts facts;
    if (file.size() < 8)
    {
        return facts;
    }
    facts.signature = file.left(3);
    facts.nVersion = quint8(file[3]);
    QByteArray body = file.mid(8);
    if (facts.signature == "CWS")
    {
        // qUncompress wants the length first, big-endian.
        const quint32 nLength = qFromLittleEndian<quint32>(file.constData() + 4) - 8;
        QByteArray prefixed(4, '\0');
        qToBigEndian(nLength, prefixed.data());
        body = qUncompress(prefixed + body);
    }
    if (body.isEmpty())
    {
        return facts;
    }
    // The frame rectangle's bit count decides its length; then rate and count, then the tags.
    const int nBits = quint8(body[0]) >> 3;
    int nPos = (5 + 4 * nBits + 7) / 8 + 4;
    while (nPos + 2 <= body.size())
    {
        const quint16 nHeader = qFromLittleEndian<quint16>(body.constData() + nPos);
        nPos += 2;
        qint64 nLength = nHeader & 0x3f;
        if (nLength == 0x3f && nPos + 4 <= body.size())
        {
            nLength = qFromLittleEndian<quint32>(body.constData() + nPos);
            nPos += 4;
        }
        if ((nHeader >> 6) == 25)
        {
            facts.bProtected = true;
        }
        if ((nHeader >> 6) == 0)
        {
            break;
        }
        nPos += int(nLength);
    }
    return facts;
}

struct SCase
{
    int nVersion;
    bool bCompress;
    bool bProtect;
    const char* pszSignature;
};
// Below SWF 6 a movie is never compressed, whatever was asked.
constexpr SCase kCases[] = {
    {7, true, true, "CWS"}, {6, false, true, "FWS"}, {5, true, false, "FWS"}, {8, true, false, "CWS"}};

// A one-scene movie with the case's settings applied as the sheet applies them.
QByteArray ExportWith(const SCase& c, const QString& strFolder, CBrivoDoc& doc)
{
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->ResetScenes();
    SSwfPageSettings swf = SSwfPageSettings::FromMovie(pDoc);
    SScriptPageSettings script = SScriptPageSettings::FromMovie(pDoc);
    swf.nVersionIndex = script.nVersionIndex = c.nVersion - 4;
    swf.bCompress = c.bCompress;
    swf.bImportTextAsText = c.bProtect;
    swf.FinishOk();
    script.FinishOk();
    ApplyExportSettings(pDoc, swf, script);
    const QString strPath = strFolder + QStringLiteral("/v%1.swf").arg(c.nVersion);
    EXPECT_TRUE(ExportSwfFile(pDoc, strPath, strFolder).bOk);
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(ExportSettings, TheExportedHeaderShowsVersionCompressionAndProtection)
{
    QTemporaryDir dir;
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.nVersion);
        CBrivoDoc doc;
        const SSwfFacts facts = ReadFacts(ExportWith(c, dir.path(), doc));
        EXPECT_EQ(facts.signature, QByteArray(c.pszSignature));
        EXPECT_EQ(facts.nVersion, c.nVersion);
        EXPECT_EQ(facts.bProtected, c.bProtect);
    }
}

TEST(ExportSettings, ChangesAreOneUndoStepAndNoChangeIsNone)
{
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->ResetScenes();
    SSwfPageSettings swf = SSwfPageSettings::FromMovie(pDoc);
    SScriptPageSettings script = SScriptPageSettings::FromMovie(pDoc);
    EXPECT_FALSE(ApplyExportSettings(pDoc, swf, script));
    EXPECT_FALSE(doc.CanUndo());
    // A reduction of 12.5 shows as 88 per cent and, unchanged, is no change.
    pDoc->EditSettings().m_dImageQualityReduction = 12.5;
    swf = SSwfPageSettings::FromMovie(pDoc);
    EXPECT_DOUBLE_EQ(swf.dImageQuality, 88);
    EXPECT_FALSE(swf.DiffersFrom(pDoc));
    swf.nVersionIndex = script.nVersionIndex = 4 - 4;
    script.bGlobalMouseProperties = true;
    swf.dShapeQuality = 75;
    ASSERT_TRUE(ApplyExportSettings(pDoc, swf, script));
    EXPECT_EQ(pDoc->GetSwfVersion(), 4);
    EXPECT_EQ(pDoc->GetSettings().m_nGlobalMouseProperties, 1);
    EXPECT_DOUBLE_EQ(pDoc->GetSettings().m_dShapeQualityReduction, 25);
    // Another setting changed leaves the fractional reduction that was shown unchanged as it was.
    EXPECT_DOUBLE_EQ(pDoc->GetSettings().m_dImageQualityReduction, 12.5);
    ASSERT_TRUE(doc.CanUndo());
    doc.Undo();
    EXPECT_EQ(pDoc->GetSwfVersion(), 7);
    EXPECT_EQ(pDoc->GetSettings().m_nGlobalMouseProperties, 0);
    EXPECT_FALSE(doc.CanUndo());
    // The options a version has no use for are cleared when the sheet closes.
    script.nVersionIndex = 6 - 4;
    script.FinishOk();
    EXPECT_FALSE(script.bGlobalMouseProperties);
}

TEST(ExportSettingsOracle, TheIndependentPlayerAcceptsEachSetting)
{
    BZ_SKIP_WITHOUT_ORACLE();
    QTemporaryDir dir;
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.nVersion);
        CBrivoDoc doc;
        const bztest::SOracleResult check =
            bztest::RunOracle(QStringLiteral("check"), ExportWith(c, dir.path(), doc));
        EXPECT_EQ(check.nExitCode, 0) << check.strErrors.toStdString();
    }
}

TEST(ExportSettings, GifSettingsStayWithinWhatTheMovieAccepts)
{
    // The sheet hands its values to the movie through the movie's setters: GIF sides fit the file's
    // 16-bit fields and the colour depth stays 1 to 8 bits, whatever the values say.
    const struct
    {
        const char* pszName;
        int nWidth, nHeight, nColorIndex;
        int nExpectedWidth, nExpectedHeight, nExpectedBits;
    } kCases[] = {
        {"ordinary values are kept", 320, 240, 7, 320, 240, 8},
        {"sides beyond 16 bits are cut to the largest", 70000, 65536, 3, 65535, 65535, 4},
        {"a colour depth beyond 8 bits is cut to 8", 10, 10, 9, 10, 10, 8},
        {"a colour depth below 1 bit is raised to 1", 10, 10, -5, 10, 10, 1},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        CBrivoDoc app;
        CDocObj* pDoc = app.GetDocObj();
        SGifExportSettings gif = SGifExportSettings::FromMovie(pDoc);
        gif.picture.nWidth = c.nWidth;
        gif.picture.nHeight = c.nHeight;
        gif.nColorIndex = c.nColorIndex;
        gif.ApplyTo(pDoc);
        EXPECT_EQ(pDoc->GetSettings().m_nGifWidth, c.nExpectedWidth);
        EXPECT_EQ(pDoc->GetSettings().m_nGifHeight, c.nExpectedHeight);
        EXPECT_EQ(pDoc->GetSettings().m_nGifColorBits, c.nExpectedBits);
    }
}
