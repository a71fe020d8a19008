#include "effects/EffectPresets.h"

#include <map>
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "effects/WholeObjectEffects.h"
#include "foundation/Archive.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"

namespace
{
std::vector<uint8_t> ReadAll(const QString& strPath)
{
    QFile f(strPath);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray a = f.readAll();
    return std::vector<uint8_t>(a.begin(), a.end());
}

void WriteAll(const QString& strPath, const std::vector<uint8_t>& bytes)
{
    QFile f(strPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

class EffectPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_pTarget = new CSymbolObj(&m_scene);
        m_scene.AddChildTail(m_pTarget);
    }

    QString MakeFolder(const char* pszName)
    {
        QDir(m_dir.path()).mkpath(QString::fromLatin1(pszName));
        return m_dir.path() + QLatin1Char('/') + QString::fromLatin1(pszName) + QLatin1Char('/');
    }

    QTemporaryDir m_dir;
    CSceneObj m_scene{nullptr};
    CSymbolObj* m_pTarget = nullptr;
};
} // namespace

TEST_F(EffectPresets, APresetKeepsTheEffectAndTakesTheFileTitleAsName)
{
    CEffectFade fade(true, nullptr);
    fade.SetFrameCount(7);
    fade.SetNameRaw(QStringLiteral("old name"));
    fade.Easing().m_aAmount[SEffectEasing::CHANNEL_ALPHA] = 3;
    fade.Easing().m_abEaseIn[SEffectEasing::CHANNEL_ALPHA] = true;
    const QString strPath = MakeFolder("Fade") + QStringLiteral("Slow fade.sfx");
    QString strReason;
    ASSERT_TRUE(WriteEffectPreset(fade, strPath, &strReason)) << strReason.toStdString();
    EXPECT_EQ(fade.GetName(), QStringLiteral("Slow fade"));

    // The marker, then "Fade" as an archive string: its length, then UTF-16 when the archive writes
    // wide strings, so only the marker and that a length follows are fixed here.
    const std::vector<uint8_t> bytes = ReadAll(strPath);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);

    CEffectObj* p = LoadEffectPreset(m_pTarget, strPath);
    ASSERT_NE(p, nullptr);
    auto* pLoaded = DynamicDowncast<CEffectFade>(p);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_TRUE(pLoaded->IsFadeOut());
    EXPECT_EQ(pLoaded->GetFrameCount(), 7);
    EXPECT_EQ(pLoaded->GetEasing(), fade.GetEasing());
    EXPECT_EQ(pLoaded->GetName(), QStringLiteral("Slow fade"));
    EXPECT_EQ(pLoaded->GetParent(), &m_pTarget->GetEffectList());
    delete p;
}

// An effect's name names its preset file: it is kept valid as a file name, and the effect's own label
// given as its name leaves it with no name of its own.
TEST_F(EffectPresets, AnEffectsNameIsAFileNameAndItsLabelIsNoName)
{
    CEffectFade fade(true, nullptr);
    const QString strLabel = fade.GetDisplayLabel();
    ASSERT_FALSE(strLabel.isEmpty());
    const struct
    {
        const char* pszOld;
        QString strGiven;
        const char* pszStored;
    } aCases[] = {
        {"", QStringLiteral("Glide/Right"), "Glide_Right"},
        {"", QStringLiteral(" a:b|c "), "a_b_c"},
        {"", QStringLiteral("CON"), "_CON"},
        {"", QStringLiteral("..x"), "__x"},
        {"", QStringLiteral("Intro"), "Intro"},
        {"Intro", strLabel, ""},
        {"Intro", QStringLiteral(" ") + strLabel, ""},
        {"", strLabel, ""},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.strGiven.toStdString());
        fade.SetNameRaw(QString::fromUtf8(c.pszOld));
        fade.SetName(c.strGiven);
        EXPECT_EQ(fade.GetName(), QString::fromUtf8(c.pszStored));
    }

    // A preset saved under the label's own name leaves the effect unnamed, and so does reading it.
    fade.SetNameRaw(QStringLiteral("Intro"));
    const QString strPath = MakeFolder("Fade") + strLabel + QStringLiteral(".sfx");
    ASSERT_TRUE(WriteEffectPreset(fade, strPath, nullptr));
    EXPECT_EQ(fade.GetName(), QString());
    std::unique_ptr<CEffectObj> pLoaded(LoadEffectPreset(m_pTarget, strPath));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetName(), QString());
    EXPECT_EQ(pLoaded->GetLabel(), strLabel);
}

TEST_F(EffectPresets, TypeNamesMatchWithoutRegardToCase)
{
    struct Case
    {
        const char* pszType;
        const char* pszClass;
    };
    const Case cases[] = {{"Fade", "CEffectFade"},  {"zoom", "CEffectZoom"},   {"MOVE", "CEffectTransform"},
                          {"Place", "CEffectShow"}, {"remove", "CEffectHide"}, {"Blurry", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszType);
        CEffectObj* p = CreateEffectOfType(QString::fromLatin1(c.pszType), nullptr);
        if (!c.pszClass)
        {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->GetRuntimeClass()->m_lpszClassName, c.pszClass);
        EXPECT_EQ(GetEffectTypeName(*p).compare(QString::fromLatin1(c.pszType), Qt::CaseInsensitive), 0);
        delete p;
    }
}

// A preset of an early version: no marker, the record of a fade whose effect part is schema 1 (frame
// span, three channels and alpha), in a folder named in lower case. Everything later versions added
// reads with its default.
TEST_F(EffectPresets, OldPresetsReadWithDefaultsAndTheFolderAsType)
{
    CEffectFade fresh(false, nullptr);
    CMemFile fileFresh;
    {
        CArchive ar(&fileFresh, CArchive::store);
        fresh.Serialize(ar);
    }
    // The node record is what precedes the effect body: schema byte, 200 bytes of body today, the
    // fade's schema byte and direction.
    std::vector<uint8_t> bytes = fileFresh.GetBytes();
    bytes.resize(bytes.size() - (1 + 200 + 1 + 4));
    CMemFile fileBody;
    {
        CArchive ar(&fileBody, CArchive::store);
        ar << uint8_t(1) << int32_t(4) << int32_t(6);
        ar << int32_t(0) << 0.0 << 0.0 << int32_t(0) << 0.0 << 0.0; // position
        ar << int32_t(0);                                           // same scale
        ar << int32_t(0) << 0.0 << 0.0 << int32_t(0) << 0.0 << 0.0; // scale
        ar << int32_t(0);                                           // same angle
        ar << int32_t(0) << 0.0 << 0.0 << int32_t(0) << 0.0 << 0.0; // angles
        ar << int32_t(0) << 0.0 << int32_t(0) << 0.0;               // alpha
        ar << uint8_t(2) << int32_t(1);                             // fade schema, fading out
    }
    bytes.insert(bytes.end(), fileBody.GetBytes().begin(), fileBody.GetBytes().end());
    const QString strPath = MakeFolder("fade") + QStringLiteral("Old.sfx");
    WriteAll(strPath, bytes);

    CEffectObj* p = LoadEffectPreset(m_pTarget, strPath);
    ASSERT_NE(p, nullptr);
    auto* pFade = DynamicDowncast<CEffectFade>(p);
    ASSERT_NE(pFade, nullptr);
    EXPECT_TRUE(pFade->IsFadeOut());
    EXPECT_EQ(pFade->GetStartFrame(), 4);
    EXPECT_EQ(pFade->GetFrameCount(), 6);
    EXPECT_EQ(pFade->GetSmoothing(), 0);
    EXPECT_TRUE(pFade->IsContinueFromPrevious());
    EXPECT_EQ(pFade->GetTransformPageOptions(), 0);
    EXPECT_TRUE(pFade->GetEasing().IsEmpty());
    EXPECT_EQ(pFade->GetAudioLevel(0), -1.0);
    EXPECT_EQ(pFade->GetKeyCount(), -1);
    EXPECT_EQ(pFade->GetName(), QStringLiteral("Old"));
    delete p;
}

TEST_F(EffectPresets, MissingFilesUnknownTypesAndNoTargetGiveNothing)
{
    EXPECT_EQ(LoadEffectPreset(m_pTarget, m_dir.path() + QStringLiteral("/none.sfx")), nullptr);
    const QString strPath = MakeFolder("Sparkle") + QStringLiteral("x.sfx");
    WriteAll(strPath, {1, 2, 3});
    EXPECT_EQ(LoadEffectPreset(m_pTarget, strPath), nullptr);
    EXPECT_EQ(LoadEffectPreset(nullptr, strPath), nullptr);
}

// A preset whose type name the program does not know, old (the folder names the type) or new (the
// file does): the user is asked which type it holds; the answer's type reads the record, and a
// cancelled question loads nothing and is no error to report.
TEST_F(EffectPresets, AnUnknownTypeIsPutToTheUser)
{
    CEffectTransform move(nullptr);
    move.SetFrameCount(5);
    const auto write = [&move](const QString& strPath, bool bMarked)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            if (bMarked)
            {
                ar << uint8_t(0xFF) << QStringLiteral("Sparkle");
            }
            move.Serialize(ar);
        }
        WriteAll(strPath, file.GetBytes());
    };
    const QString strOld = MakeFolder("Sparkle") + QStringLiteral("Old.sfx");
    const QString strNew = MakeFolder("Fade") + QStringLiteral("New.sfx");
    write(strOld, false);
    write(strNew, true);
    int nAsked = 0;
    QString strAnswer;
    const EffectTypeChooserFn previous = SetEffectTypeChooser(
        [&]
        {
            ++nAsked;
            return strAnswer;
        });
    bztest::CRecordingMessageService messages;
    for (const QString& strPath : {strOld, strNew})
    {
        SCOPED_TRACE(strPath.toStdString());
        nAsked = 0;
        strAnswer = QStringLiteral("Move");
        std::unique_ptr<CEffectObj> p(LoadEffectPresetOrWarn(m_pTarget, strPath));
        EXPECT_EQ(nAsked, 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(GetEffectTypeName(*p), QStringLiteral("Move"));
        EXPECT_EQ(p->GetFrameCount(), 5);
        EXPECT_EQ(p->GetParent(), &m_pTarget->GetEffectList());

        strAnswer.clear();
        EXPECT_EQ(LoadEffectPresetOrWarn(m_pTarget, strPath), nullptr);
        EXPECT_EQ(nAsked, 2);
    }
    EXPECT_TRUE(messages.m_aMessages.empty());
    // A known type asks nobody.
    nAsked = 0;
    CEffectFade fade(false, nullptr);
    const QString strFade = MakeFolder("Fade") + QStringLiteral("Known.sfx");
    ASSERT_TRUE(WriteEffectPreset(fade, strFade, nullptr));
    std::unique_ptr<CEffectObj> pFade(LoadEffectPreset(m_pTarget, strFade));
    EXPECT_NE(pFade, nullptr);
    EXPECT_EQ(nAsked, 0);
    SetEffectTypeChooser(previous);
    // Nobody to ask: the preset is not loaded.
    EXPECT_EQ(LoadEffectPreset(m_pTarget, strOld), nullptr);
}

TEST_F(EffectPresets, DamagedPresetsThrowTheArchiveError)
{
    CEffectZoom zoom(true, nullptr);
    const QString strPath = MakeFolder("Zoom") + QStringLiteral("z.sfx");
    ASSERT_TRUE(WriteEffectPreset(zoom, strPath, nullptr));
    std::vector<uint8_t> bytes = ReadAll(strPath);
    bytes.resize(bytes.size() - 30);
    WriteAll(strPath, bytes);
    EXPECT_ANY_THROW(delete LoadEffectPreset(m_pTarget, strPath));
}

// The Effect menu's preset commands: the program answers each command's file (a listed preset, or the
// one chosen with Browse); a cancelled choice adds nothing and a damaged file is reported, not thrown.
TEST_F(EffectPresets, PresetCommandsAddTheFileTheProgramNames)
{
    CEffectFade fade(true, nullptr);
    fade.SetFrameCount(9);
    const QString strGood = MakeFolder("Fade") + QStringLiteral("Slow.sfx");
    ASSERT_TRUE(WriteEffectPreset(fade, strGood, nullptr));
    const QString strDamaged = m_dir.path() + QStringLiteral("/Damaged.sfx");
    std::vector<uint8_t> damaged = ReadAll(strGood);
    damaged.resize(damaged.size() / 2);
    WriteAll(strDamaged, damaged);

    std::map<int, QString> paths{{38000, strGood}, {38001, strDamaged}, {38002, QString()}, {35048, strGood}};
    const EffectPresetPathFn previous =
        SetEffectPresetPathProvider([&paths](int nCommand) { return paths[nCommand]; });
    bztest::CRecordingMessageService messages;

    for (int nCommand : {38000, 35048})
    {
        SCOPED_TRACE(nCommand);
        std::unique_ptr<CEffectObj> p(CreateEffectForCommand(nCommand, &m_pTarget->GetEffectList()));
        ASSERT_NE(p, nullptr);
        auto* pFade = DynamicDowncast<CEffectFade>(p.get());
        ASSERT_NE(pFade, nullptr);
        EXPECT_TRUE(pFade->IsFadeOut());
        EXPECT_EQ(pFade->GetFrameCount(), 9);
        EXPECT_EQ(pFade->GetName(), QStringLiteral("Slow"));
    }
    EXPECT_TRUE(messages.m_aMessages.empty());

    EXPECT_EQ(CreateEffectForCommand(38002, &m_pTarget->GetEffectList()), nullptr); // cancelled or none
    EXPECT_TRUE(messages.m_aMessages.empty());
    EXPECT_EQ(CreateEffectForCommand(38001, &m_pTarget->GetEffectList()), nullptr);
    ASSERT_EQ(messages.m_aMessages.size(), 1u);
    EXPECT_TRUE(messages.m_aMessages[0].contains(strDamaged));
    // Without an object to fit the preset to, nobody is asked.
    paths[38000] = QStringLiteral("/nowhere/never-asked.sfx");
    EXPECT_EQ(CreateEffectForCommand(38000, nullptr), nullptr);
    EXPECT_EQ(messages.m_aMessages.size(), 1u);
    SetEffectPresetPathProvider(previous);
}
