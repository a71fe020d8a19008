#include "GeneratedSwfMovies.h"

#include <algorithm>
#include <cmath>

#include "DocTestSupport.h"
#include "document/import/SwfImport.h"
#include "images/BitsCore.h"
#include "images/BitsExport.h"
#include "shapes/tests/ShapeTestUtil.h"
#include "swf/model/SwfCodes.h"
#include "swf/reader/SwfArchive.h"
#include "swf/reader/SwfFile.h"
#include "swf/writer/Swf.h"
#include "text/GlyphCache.h"
#include "text/SwfFontWriter.h"

namespace gensw
{
namespace
{
constexpr uint16_t kEmbeddedFontId = 1;
constexpr uint16_t kDeviceFontId = 2;
constexpr uint16_t kFirstCaseId = 10;
constexpr uint16_t kBackdropDepth = 1;
constexpr uint16_t kFieldDepth = 2;
constexpr int kTwips = 20;
constexpr double kFixed = 65536.0; // 16.16
constexpr uint8_t kFontWideCodes = 0x04;
constexpr uint16_t kFontOffsetSize = 2;

SSwfMatrixRecord MatrixRecord(const SPlacement& p)
{
    SSwfMatrixRecord r;
    r.nScaleX = int32_t(std::lround(p.a * kFixed));
    r.nRotateSkew0 = int32_t(std::lround(p.b * kFixed));
    r.nRotateSkew1 = int32_t(std::lround(p.c * kFixed));
    r.nScaleY = int32_t(std::lround(p.d * kFixed));
    r.nTranslateX = p.tx;
    r.nTranslateY = p.ty;
    return r;
}

void Place(CSwf& swf, uint16_t nDepth, uint16_t nId, const SPlacement& p)
{
    swf.BeginTag(TAG_PLACE_OBJECT2);
    swf.WriteU8(0x06); // a character and a matrix
    swf.WriteU16(nDepth);
    swf.WriteU16(nId);
    const SSwfMatrixRecord r = MatrixRecord(p);
    swf.WriteMatrixRecord(&r);
    swf.EndTag();
}

void Remove(CSwf& swf, uint16_t nDepth)
{
    swf.BeginTag(TAG_REMOVE_OBJECT2);
    swf.WriteU16(nDepth);
    swf.EndTag();
}

// A device font: a DefineFont2 with its name and no glyphs, as players look the face up themselves.
void WriteDeviceFont(CSwf& swf, uint16_t nId, const QString& strFace)
{
    swf.BeginTag(TAG_DEFINE_FONT2);
    swf.WriteU16(nId);
    swf.WriteU8(kFontWideCodes);
    swf.WriteU8(0); // language
    swf.WriteString(strFace, true);
    swf.WriteU16(0);               // no glyphs
    swf.WriteU16(kFontOffsetSize); // the code table right after its own offset
    swf.EndTag();
}

// A rectangle (twips) filled with the one fill style the callback writes, as a shape of the tag.
template <typename TFill>
void WriteRectangleShape(CSwf& swf, uint16_t nTag, uint16_t nId, int32_t nLeft, int32_t nTop, int32_t nRight,
                         int32_t nBottom, const TFill& writeFill)
{
    swf.BeginTag(nTag);
    swf.WriteU16(nId);
    swf.WriteRect(nLeft, nTop, nRight, nBottom);
    swf.FlushBits();
    if (nTag == TAG_DEFINE_SHAPE4)
    {
        swf.WriteRect(nLeft, nTop, nRight, nBottom); // the edges' bounds
        swf.FlushBits();
        swf.WriteU8(0); // no strokes
    }
    swf.WriteU8(1); // one fill
    writeFill();
    swf.WriteU8(0); // no lines
    swf.WriteBits(1, 4, false);
    swf.WriteBits(0, 4, false);
    swf.WriteBits(0x05, 6, false); // move, fill 1 on the right
    swf.WriteSignedPair(nLeft, nTop);
    swf.WriteBits(1, 1, false);
    swf.WriteStraightEdge(nRight - nLeft, 0);
    swf.WriteStraightEdge(0, nBottom - nTop);
    swf.WriteStraightEdge(nLeft - nRight, 0);
    swf.WriteStraightEdge(0, nTop - nBottom);
    swf.WriteBits(0, 6, false);
    swf.EndTag();
}

// A rectangle of one solid colour, as a DefineShape.
void WriteRectangle(CSwf& swf, uint16_t nId, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                    uint32_t nArgb)
{
    WriteRectangleShape(swf, TAG_DEFINE_SHAPE, nId, nLeft, nTop, nRight, nBottom,
                        [&]
                        {
                            swf.WriteU8(0); // solid
                            swf.WriteRGB(nArgb, false);
                        });
}

std::vector<char32_t> CharactersOf(const std::vector<SEditTextCase>& cases)
{
    std::vector<char32_t> chars = {U' '};
    for (const SEditTextCase& c : cases)
    {
        for (QChar ch : c.field.m_strInitialText)
        {
            if (ch.unicode() >= 32)
            {
                chars.push_back(ch.unicode());
            }
        }
    }
    CSwfFontWriter::MakeCharacterSet(chars);
    return chars;
}
} // namespace

CEditTextCore MakeField(int nLeft, int nTop, int nRight, int nBottom, const QString& strText, int nHeight,
                        uint32_t nArgb)
{
    CEditTextCore f;
    f.m_aBounds[0] = nLeft * kTwips;
    f.m_aBounds[1] = nTop * kTwips;
    f.m_aBounds[2] = nRight * kTwips;
    f.m_aBounds[3] = nBottom * kTwips;
    f.m_bHasText = true;
    f.m_bReadOnly = true;
    f.m_bHasFont = true;
    f.m_nFontHeight = uint16_t(nHeight * kTwips);
    f.m_bHasTextColor = true;
    f.m_nTextArgb = nArgb;
    f.m_bNoSelect = true;
    f.m_bUseOutlines = true;
    f.m_strInitialText = strText;
    return f;
}

std::vector<SEditTextCase> EditTextCases()
{
    std::vector<SEditTextCase> cases;
    const auto add = [&cases](const char* pName, CEditTextCore field)
    {
        SEditTextCase c;
        c.pName = pName;
        c.field = field;
        cases.push_back(c);
        return &cases.back();
    };
    add("single line, embedded font",
        MakeField(20, 20, 240, 50, QStringLiteral("Hello, field"), 20, 0xFF202080));
    {
        CEditTextCore f = MakeField(30, 30, 260, 70, QStringLiteral("Bordered field"), 22, 0xFF000000);
        f.m_bBorder = true;
        f.m_bHasTextColor = false;
        add("bordered, black text", f);
    }
    {
        CEditTextCore f =
            MakeField(20, 20, 200, 150,
                      QStringLiteral("Several words that wrap onto more than one line here"), 16, 0xFF006000);
        f.m_bBorder = true;
        f.m_bMultiline = true;
        f.m_bWordWrap = true;
        f.m_bHasLayout = true;
        f.m_nAlign = 2; // centre
        add("bordered multi-line, centred", f);
    }
    {
        CEditTextCore f = MakeField(40, 40, 280, 80, QStringLiteral("Right aligned"), 18, 0xFF800000);
        f.m_bBorder = true;
        f.m_bHasLayout = true;
        f.m_nAlign = 1; // right
        add("bordered, right aligned", f);
    }
    {
        CEditTextCore f = MakeField(
            20, 20, 280, 160, QStringLiteral("Leading and margins\rsecond line\rthird"), 18, 0xFF000080);
        f.m_bMultiline = true;
        f.m_bHasLayout = true;
        f.m_nLeftMargin = 10 * kTwips;
        f.m_nRightMargin = 20 * kTwips;
        f.m_nIndent = 15 * kTwips;
        f.m_nLeading = 6 * kTwips;
        add("leading, margins and indent over a backdrop", f)->bBackdrop = true;
    }
    {
        CEditTextCore f = MakeField(0, 0, 180, 36, QStringLiteral("Turned and grown"), 18, 0xFF000000);
        f.m_bBorder = true;
        SEditTextCase* p = add("rotated and scaled by its placement", f);
        const double dAngle = 0.35, dScale = 1.3;
        p->placement = {dScale * std::cos(dAngle),
                        dScale * std::sin(dAngle),
                        -dScale * std::sin(dAngle),
                        dScale * std::cos(dAngle),
                        60 * kTwips,
                        40 * kTwips};
    }
    {
        CEditTextCore f = MakeField(30, 30, 230, 60, QStringLiteral("No border"), 20, 0xFFFFFFFF);
        add("without border over a backdrop", f)->bBackdrop = true;
    }
    {
        CEditTextCore f = MakeField(20, 20, 260, 56, QStringLiteral("Device font field"), 20, 0xFF000000);
        f.m_bUseOutlines = false;
        add("device font", f)->bDeviceFont = true;
    }
    {
        CEditTextCore f =
            MakeField(20, 20, 260, 120, QStringLiteral("Device font, bordered\rand centred"), 18, 0xFF000080);
        f.m_bUseOutlines = false;
        f.m_bBorder = true;
        f.m_bMultiline = true;
        f.m_bHasLayout = true;
        f.m_nAlign = 2;
        add("device font, bordered multi-line, centred", f)->bDeviceFont = true;
    }
    {
        CEditTextCore f = MakeField(20, 30, 260, 64, QStringLiteral("Type here"), 20, 0xFF000000);
        f.m_bReadOnly = false;
        f.m_bNoSelect = false;
        f.m_bBorder = true;
        f.m_strVariableName = QStringLiteral("answer");
        add("bordered input field with a variable", f);
    }
    return cases;
}

namespace
{
constexpr uint16_t kLosslessPictureId = 3;
constexpr uint16_t kJpegPictureId = 4;
constexpr int kPictureSize = 16;            // pixels
constexpr double kGradientSquare = 32768.0; // twips across the gradient square
} // namespace

std::vector<SGradientCase> GradientCases()
{
    constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00C000, kBlue = 0xFF0000FF, kYellow = 0xFFFFDC00,
                       kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
    std::vector<SGradientCase> cases;
    const auto add = [&cases](const char* pName, uint16_t nTag, uint8_t nType,
                              std::vector<std::pair<uint8_t, uint32_t>> stops)
    {
        SGradientCase c;
        c.pName = pName;
        c.nShapeTag = nTag;
        c.nFillType = nType;
        c.stops = std::move(stops);
        cases.push_back(c);
        return &cases.back();
    };
    add("linear, two stops, DefineShape", 2, 0x10, {{0, kRed}, {255, kBlue}});
    add("radial, three stops, DefineShape3", 32, 0x12, {{0, kYellow}, {128, kRed}, {255, kBlue}});
    for (const double dFocal : {-1.0, 0.0, 0.75, 1.0})
    {
        add("focal radial, DefineShape4", 83, 0x13, {{0, kYellow}, {255, kBlue}})->dFocal = dFocal;
    }
    {
        std::vector<std::pair<uint8_t, uint32_t>> fifteen;
        const uint32_t aColors[5] = {kRed, kGreen, kBlue, kYellow, kBlack};
        for (int i = 0; i < 15; ++i)
        {
            fifteen.emplace_back(uint8_t(i * 18), aColors[i % 5]);
        }
        add("15 stops, DefineShape4", 83, 0x10, fifteen);
        fifteen.resize(8);
        add("8 stops, DefineShape2", 22, 0x10, fifteen);
    }
    add("two stops at one ratio", 32, 0x10, {{0, kRed}, {128, kRed}, {128, kBlue}, {255, kBlue}});
    add("ratios out of order", 32, 0x10, {{0, kRed}, {200, kGreen}, {100, kBlue}, {255, kYellow}});
    {
        SGradientCase* p = add("pad, stops inside the square", 83, 0x10, {{60, kRed}, {190, kBlue}});
        p->dScaleX = p->dScaleY = 0.5;
    }
    {
        SGradientCase* p = add("reflect", 83, 0x10, {{0, kRed}, {255, kBlue}});
        p->nSpread = 1;
        p->dScaleX = p->dScaleY = 0.4;
    }
    {
        SGradientCase* p = add("repeat, radial", 83, 0x12, {{0, kRed}, {255, kBlue}});
        p->nSpread = 2;
        p->dScaleX = p->dScaleY = 0.4;
    }
    add("linear RGB interpolation", 83, 0x10, {{0, kRed}, {255, kGreen}})->nInterpolation = 1;
    add("rotated matrix", 22, 0x10, {{0, kRed}, {128, kWhite}, {255, kBlue}})->dAngle = 0.7;
    add("skewed matrix", 32, 0x10, {{0, kRed}, {128, kWhite}, {255, kBlue}})->dSkew = 0.8;
    {
        SGradientCase* p =
            add("very large matrix", 2, 0x12, {{0, kRed}, {1, kWhite}, {2, kBlue}, {255, kBlack}});
        p->dScaleX = p->dScaleY = 300;
    }
    {
        SGradientCase* p =
            add("very large rotated matrix", 32, 0x10, {{0, kRed}, {1, kWhite}, {2, kBlue}, {255, kGreen}});
        p->dScaleX = p->dScaleY = 500;
        p->dAngle = 1.0;
    }
    add("translucent gradient", 32, 0x10, {{0, 0x80008080}, {255, 0x28FF0000}});
    add("translucent lossless picture", 32, 0x41, {})->nPictureId = kLosslessPictureId;
    {
        SGradientCase* p = add("translucent JPEG picture", 32, 0x41, {});
        p->nPictureId = kJpegPictureId;
        p->bJpeg = true;
    }
    return cases;
}

namespace
{
// The translucent picture: (0, 128, 128) at alpha 128 on the left, ramps of colour and alpha on the
// right.
QImage TranslucentPicture()
{
    QImage image(kPictureSize, kPictureSize, QImage::Format_ARGB32);
    for (int y = 0; y < kPictureSize; ++y)
    {
        for (int x = 0; x < kPictureSize; ++x)
        {
            image.setPixel(
                x, y, x < kPictureSize / 2 ? qRgba(0, 128, 128, 128) : qRgba(255, 16 * x, 0, 16 * y + 8));
        }
    }
    return image;
}

// The picture as a DefineBitsLossless2 (premultiplied alpha, red, green, blue) and, written by the
// program's own encoder, as a DefineBitsJPEG3.
void WritePictures(CSwf& swf)
{
    const QImage image = TranslucentPicture();
    std::vector<uint8_t> raw;
    for (int y = 0; y < kPictureSize; ++y)
    {
        for (int x = 0; x < kPictureSize; ++x)
        {
            const QRgb p = image.pixel(x, y);
            const int a = qAlpha(p);
            raw.insert(raw.end(), {uint8_t(a), uint8_t(qRed(p) * a / 255), uint8_t(qGreen(p) * a / 255),
                                   uint8_t(qBlue(p) * a / 255)});
        }
    }
    const QByteArray packed =
        qCompress(QByteArray(reinterpret_cast<const char*>(raw.data()), qsizetype(raw.size())));
    swf.BeginTag(TAG_DEFINE_BITS_LOSSLESS2);
    swf.WriteU16(kLosslessPictureId);
    swf.WriteU8(5); // 32-bit
    swf.WriteU16(kPictureSize);
    swf.WriteU16(kPictureSize);
    swf.WriteBytes(packed.constData() + 4, size_t(packed.size() - 4)); // qCompress puts the length first
    swf.EndTag();
    CBitsJPEG jpeg;
    jpeg.SetImage(image);
    jpeg.SetExportFormat(BITS_FORMAT_JPEG);
    jpeg.SetQuality(90);
    jpeg.SetCharacterId(kJpegPictureId);
    jpeg.WriteToSwf(swf);
}

void WriteFill(CSwf& swf, const SGradientCase& c, int32_t nLeft, int32_t nTop, int32_t nRight,
               int32_t nBottom)
{
    swf.WriteU8(c.nFillType);
    SSwfMatrixRecord m;
    const double w = nRight - nLeft, h = nBottom - nTop;
    if (c.nFillType == 0x41)
    {
        // The picture's pixels spread over the cell.
        m.nScaleX = int32_t(std::lround(w / kPictureSize * kFixed));
        m.nScaleY = int32_t(std::lround(h / kPictureSize * kFixed));
        m.nTranslateX = nLeft;
        m.nTranslateY = nTop;
        swf.WriteU16(c.nPictureId);
        swf.WriteMatrixRecord(&m);
        swf.FlushBits();
        return;
    }
    const double sx = w * c.dScaleX / kGradientSquare, sy = h * c.dScaleY / kGradientSquare;
    m.nScaleX = int32_t(std::lround(sx * std::cos(c.dAngle) * kFixed));
    m.nRotateSkew0 = int32_t(std::lround(sx * std::sin(c.dAngle) * kFixed));
    m.nRotateSkew1 = int32_t(std::lround((-sy * std::sin(c.dAngle) + c.dSkew * sy) * kFixed));
    m.nScaleY = int32_t(std::lround(sy * std::cos(c.dAngle) * kFixed));
    m.nTranslateX = (nLeft + nRight) / 2;
    m.nTranslateY = (nTop + nBottom) / 2;
    swf.WriteMatrixRecord(&m);
    swf.FlushBits();
    const bool bAlpha = c.nShapeTag >= TAG_DEFINE_SHAPE3;
    swf.WriteU8(uint32_t(c.nSpread) << 6 | uint32_t(c.nInterpolation) << 4 | uint32_t(c.stops.size()));
    for (const auto& [nRatio, nArgb] : c.stops)
    {
        swf.WriteU8(nRatio);
        swf.WriteRGB(nArgb, bAlpha);
    }
    if (c.nFillType == 0x13)
    {
        swf.WriteU16(uint32_t(int32_t(std::lround(c.dFocal * 256))) & 0xFFFF);
    }
}

void WriteGradientShape(CSwf& swf, uint16_t nId, const SGradientCase& c, int32_t nLeft, int32_t nTop,
                        int32_t nRight, int32_t nBottom)
{
    WriteRectangleShape(swf, c.nShapeTag, nId, nLeft, nTop, nRight, nBottom,
                        [&] { WriteFill(swf, c, nLeft, nTop, nRight, nBottom); });
}

void ShowFrame(CSwf& swf)
{
    swf.BeginTag(TAG_SHOW_FRAME);
    swf.EndTag();
}
} // namespace

QByteArray WriteImportCasesMovie(const std::vector<SEditTextCase>& fields,
                                 const std::vector<SGradientCase>& gradients)
{
    CSwf swf;
    swf.SetVersion(kSwfVersion);
    swf.BeginTag(TAG_SET_BACKGROUND_COLOR);
    swf.WriteRGB(0xFFF0F0E0, false);
    swf.EndTag();
    CGlyphCache& embedded = *CGlyphCache::Find(QString::fromLatin1(kEmbeddedFace), false, false);
    CSwfFontWriter::WriteDefineFont2(swf, embedded, CharactersOf(fields), embedded.GetFaceName(), nullptr);
    WriteDeviceFont(swf, kDeviceFontId, QString::fromLatin1(kDeviceFace));
    WritePictures(swf);
    uint16_t nId = kFirstCaseId;
    bool bBackdropShown = false;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const SEditTextCase& c = fields[i];
        if (i > 0)
        {
            Remove(swf, kFieldDepth);
        }
        if (bBackdropShown)
        {
            Remove(swf, kBackdropDepth);
            bBackdropShown = false;
        }
        if (c.bBackdrop)
        {
            const uint16_t nBackdrop = nId++;
            WriteRectangle(swf, nBackdrop, 10 * kTwips, 10 * kTwips, 300 * kTwips, 170 * kTwips, 0xFF4080C0);
            Place(swf, kBackdropDepth, nBackdrop, SPlacement());
            bBackdropShown = true;
        }
        CEditTextCore field;
        field.CopyFrom(&c.field);
        field.SetCharacterId(nId++);
        field.m_nFontId = c.bDeviceFont ? kDeviceFontId : kEmbeddedFontId;
        field.WriteToSwf(swf);
        Place(swf, kFieldDepth, field.GetCharacterId(), c.placement);
        ShowFrame(swf);
    }
    if (!fields.empty())
    {
        Remove(swf, kFieldDepth);
    }
    if (bBackdropShown)
    {
        Remove(swf, kBackdropDepth);
    }
    const int nCellWidth = kStageWidth / kGridColumns * kTwips,
              nCellHeight = kStageHeight / kGridRows * kTwips;
    constexpr int kInset = 4 * kTwips;
    for (size_t i = 0; i < gradients.size(); ++i)
    {
        const int32_t nLeft = int32_t(i % kGridColumns) * nCellWidth + kInset;
        const int32_t nTop = int32_t(i / kGridColumns) * nCellHeight + kInset;
        WriteGradientShape(swf, nId, gradients[i], nLeft, nTop, nLeft + nCellWidth - 2 * kInset,
                           nTop + nCellHeight - 2 * kInset);
        Place(swf, uint16_t(kFieldDepth + i), nId++, SPlacement());
    }
    ShowFrame(swf);
    swf.WriteEndTag();
    return bztest_shapes::FinishMovie(bztest_shapes::Written(swf), kStageWidth, kStageHeight,
                                      int(fields.size()) + 1);
}

SRectangle MovingRectangleOf(int i)
{
    return {20 * i, 10 * i, 20 * i + 200 + 40 * (i % 5), 10 * i + 100 + 20 * (i % 4)};
}

QByteArray WriteMovingRectanglesMovie(int nCount)
{
    CSwf swf;
    swf.SetVersion(kSwfVersion);
    for (int i = 0; i < nCount; ++i)
    {
        const SRectangle r = MovingRectangleOf(i);
        const auto nId = uint16_t(kFirstCaseId + i);
        WriteRectangle(swf, nId, r.nLeft, r.nTop, r.nRight, r.nBottom, 0xFF000000u | uint32_t(i * 40503));
        SPlacement placement;
        placement.tx = kRectangleStepX * i;
        Place(swf, uint16_t(i + 1), nId, placement);
    }
    ShowFrame(swf);
    for (int i = 0; i < nCount; ++i)
    {
        if (!MovingRectangleMoves(i))
        {
            continue;
        }
        SPlacement placement;
        placement.tx = kRectangleStepX * i + kRectangleMoveX;
        placement.ty = kRectangleMoveY;
        swf.BeginTag(TAG_PLACE_OBJECT2);
        swf.WriteU8(0x05); // a move, with a matrix
        swf.WriteU16(uint16_t(i + 1));
        const SSwfMatrixRecord record = MatrixRecord(placement);
        swf.WriteMatrixRecord(&record);
        swf.EndTag();
    }
    ShowFrame(swf);
    swf.WriteEndTag();
    return bztest_shapes::FinishMovie(bztest_shapes::Written(swf), kStageWidth, kStageHeight, 2);
}

QByteArray ImportSaveReopenExport(const QByteArray& original, QString* pReport)
{
    CBrivoDoc imported;
    CDocObj* pDoc = imported.GetDocObj();
    pDoc->InitNewMovie();
    pDoc->ResetScenes();
    CSwfFile swf(pDoc);
    swf.ImportData(original, QStringLiteral("original.swf"));
    AddConversionNotes(swf);
    if (pReport)
    {
        *pReport = swf.GetReport();
    }
    ImportSwfMovie(pDoc, swf, SSwfConvertOptions(), true);
    CBrivoDoc reopened;
    LoadFromBytes(reopened, SaveToBytes(imported));
    SSwfOptions options;
    options.pDocument = reopened.GetDocObj();
    options.strOutputPath = QStringLiteral("movie.swf");
    CSwf out(options);
    return out.GetResult() ? out.GetFileBytes(false) : QByteArray();
}
} // namespace gensw
