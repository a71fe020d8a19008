// Text in an inserted metafile: a text object in the font, size, weight, slant, colour and turn it was
// drawn with, or the outlines of its glyphs when the insert is told to make text into shapes. (Text
// needs the fonts of a GUI application, so this runs with the window tests.)
#include <cmath>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/import/FileImport.h"
#include "document/import/ImportOptions.h"
#include "foundation/Profile.h"
#include "images/tests/MetafileFixtures.h"
#include "shapes/object/GraphicObj.h"
#include "text/TextObj.h"
#include "text/TextStyles.h"

namespace
{
using metafilefixtures::Bytes;
using metafilefixtures::EmfRawRecord;
using metafilefixtures::EmfRecord;
using metafilefixtures::Put16;
using metafilefixtures::Put32;
using metafilefixtures::Values;

// A font of the object table: height, escapement (tenths of a degree), weight, italic, face name.
void Font(Bytes& records, int nIndex, int nHeight, int nEscapement, int nWeight, bool bItalic,
          const QString& strFace)
{
    Bytes b = Values({nIndex, nHeight, 0, nEscapement, nEscapement, nWeight});
    for (int i = 0; i < 8; ++i)
    {
        b.push_back(i == 0 && bItalic ? 1 : 0);
    }
    for (int i = 0; i < 32; ++i)
    {
        Put16(b, i < strFace.size() ? strFace[i].unicode() : 0);
    }
    EmfRawRecord(records, 82, b);
    EmfRecord(records, 37, {nIndex});
}

// A wide-character text drawn at the reference point.
void Text(Bytes& records, int x, int y, const QString& str)
{
    Bytes b = Values({0, 0, 100, 100, 1, 0, 0, x, y, int(str.size()), 76, 0, 0, 0, 0, 0, 0});
    for (QChar c : str)
    {
        Put16(b, c.unicode());
    }
    while (b.size() % 4)
    {
        b.push_back(0);
    }
    EmfRawRecord(records, 84, b);
}

const QString kFace = QStringLiteral("DejaVu Sans");

class MetafileText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The options an earlier insert kept in memory are forgotten with the profile's.
        Profile::Remove(QStringLiteral("InsertEMF"));
        ResetImportOptions();
        m_doc.GetDocObj()->InitNewMovie();
        m_doc.GetDocObj()->ResetScenes();
        // Red bold italic text, then a plain one turned a quarter turn anticlockwise.
        Bytes records;
        EmfRecord(records, 18, {1});        // transparent background
        EmfRecord(records, 24, {0x0000FF}); // red text
        Font(records, 1, -20, 0, 700, true, kFace);
        Text(records, 10, 10, QStringLiteral("Hello"));
        Font(records, 2, -10, 900, 400, false, kFace);
        Text(records, 60, 80, QStringLiteral("Up"));
        m_strPath = m_dir.filePath(QStringLiteral("words.emf"));
        QFile file(m_strPath);
        const Bytes bytes = metafilefixtures::EmfOf(QRect(0, 0, 100, 100), records);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    void TearDown() override
    {
        Profile::Remove(QStringLiteral("InsertEMF"));
        ResetImportOptions();
    }

    CBrivoObj* Insert()
    {
        int nResult = 0;
        CBrivoObj* p = m_doc.GetDocObj()->InsertFile(IMPORT_VECTOR, m_strPath, false, nResult);
        EXPECT_NE(p, nullptr) << nResult;
        return p;
    }

    QTemporaryDir m_dir;
    QString m_strPath;
    CBrivoDoc m_doc;
};

CTextObj* FindText(CBrivoObj* pGroup, const QString& str)
{
    for (POSITION pos = pGroup->GetChildren().GetHeadPosition(); pos;)
    {
        auto* p = DynamicDowncast<CTextObj>(pGroup->GetChildren().GetNext(pos));
        if (p && p->GetText() == str)
        {
            return p;
        }
    }
    return nullptr;
}
} // namespace

TEST_F(MetafileText, TextStaysTextWithTheFontItWasDrawnWith)
{
    CBrivoObj* pGroup = Insert();
    ASSERT_NE(pGroup, nullptr);
    ASSERT_EQ(pGroup->GetChildCount(), 2);
    struct
    {
        const char* pszText;
        int nSize;
        bool bBold;
        bool bItalic;
        double dAngle; // of the text's x axis, degrees
    } const aCases[] = {
        {"Hello", 20, true, true, 0},
        {"Up", 10, false, false, -90},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszText);
        CTextObj* pText = FindText(pGroup, QString::fromLatin1(c.pszText));
        ASSERT_NE(pText, nullptr);
        const int n = int(pText->GetText().size());
        EXPECT_EQ(pText->GetFontFaceInRange(0, n), kFace);
        EXPECT_EQ(pText->GetFontSizeInRange(0, n), c.nSize);
        EXPECT_EQ(pText->GetBoldInRange(0, n) != 0, c.bBold);
        EXPECT_EQ(pText->GetItalicInRange(0, n) != 0, c.bItalic);
        const CColor color = pText->GetColorInRange(0, n);
        EXPECT_EQ(color, CColor(255, 0, 0, 255));
        const CMatrix3 m = pText->GetLocalMatrix();
        EXPECT_NEAR(std::remainder(std::atan2(m(0, 1), m(0, 0)) * 180 / M_PI - c.dAngle, 360.0), 0, 0.01);
    }
    // The first letter of the unturned text stands on the baseline below its reference point: x at
    // the point (10 units, 20 twips each), y below it by about the font's ascent.
    CTextObj* pHello = FindText(pGroup, QStringLiteral("Hello"));
    QPoint letter(0, 0);
    pHello->GetFirstGlyphPosition(letter);
    const CDoublePoint at = pHello->GetLocalMatrix().TransformPoint(CDoublePoint(letter.x(), letter.y()));
    const CDoublePoint hello = at;
    CTextObj* pUp = FindText(pGroup, QStringLiteral("Up"));
    pUp->GetFirstGlyphPosition(letter);
    const CDoublePoint up = pUp->GetLocalMatrix().TransformPoint(CDoublePoint(letter.x(), letter.y()));
    // Both in the group's space: "Up" was drawn 50 units right of "Hello" and its baseline is its
    // reference point moved left by its ascent (the text is turned), so it lies right of and below.
    EXPECT_NEAR(up.x - hello.x, 50 * 20 + 10 * 20 * 0.8, 10 * 20 * 0.5);
    EXPECT_GT(up.y - hello.y, 40 * 20);
}

TEST_F(MetafileText, TextAsShapesGivesTheOutlinesOfItsGlyphs)
{
    Profile::WriteInt(QStringLiteral("InsertEMF"), QStringLiteral("TextAsShape"), 1);
    CBrivoObj* pGroup = Insert();
    ASSERT_NE(pGroup, nullptr);
    ASSERT_GT(pGroup->GetChildCount(), 0);
    for (POSITION pos = pGroup->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* p = pGroup->GetChildren().GetNext(pos);
        EXPECT_NE(DynamicDowncast<CGraphicObj>(p), nullptr);
        EXPECT_EQ(DynamicDowncast<CTextObj>(p), nullptr);
    }
}

// Text the drawing's clip hides wholly is left out; text the clip shows stays.
TEST_F(MetafileText, TextWhollyOutsideTheClipIsLeftOut)
{
    Bytes records;
    EmfRecord(records, 18, {1});            // transparent background
    EmfRecord(records, 30, {0, 0, 50, 50}); // the clip: the top-left quarter
    Font(records, 1, -10, 0, 400, false, kFace);
    Text(records, 10, 10, QStringLiteral("Seen"));
    Text(records, 60, 80, QStringLiteral("Hidden"));
    const QString strPath = m_dir.filePath(QStringLiteral("clipped.emf"));
    QFile file(strPath);
    const Bytes bytes = metafilefixtures::EmfOf(QRect(0, 0, 100, 100), records);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    file.close();
    int nResult = 0;
    CBrivoObj* p = m_doc.GetDocObj()->InsertFile(IMPORT_VECTOR, strPath, false, nResult);
    ASSERT_NE(p, nullptr) << nResult;
    QStringList aTexts;
    if (auto* pText = DynamicDowncast<CTextObj>(p))
    {
        aTexts.append(pText->GetText());
    }
    for (POSITION pos = p->GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* pText = DynamicDowncast<CTextObj>(p->GetChildren().GetNext(pos)))
        {
            aTexts.append(pText->GetText());
        }
    }
    EXPECT_EQ(aTexts, QStringList{QStringLiteral("Seen")});
}
