// The classes that movie files name: each is registered under its name with the schema it writes today,
// an object of each written alone reads back as an object of the same class that writes the same bytes,
// and a record naming a class that is unknown or not kept in files fails to load.
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "media/MediaObj.h"
#include "model/letters/CharObj.h"

namespace
{
// Class name and the schema version it writes today.
const std::map<std::string, int> kSavedClasses = {
    // Script statements
    {"CActionAssign", 8},
    {"CActionBlock", 1},
    {"CActionBreak", 1},
    {"CActionCall", 3},
    {"CActionCallFunction", 3},
    {"CActionCase", 1},
    {"CActionCatch", 1},
    {"CActionCloseBlock", 1},
    {"CActionComment", 2},
    {"CActionContent", 3},
    {"CActionContinue", 1},
    {"CActionDeclaration", 2},
    {"CActionDefault", 1},
    {"CActionDo", 1},
    {"CActionDuplicateSprite", 3},
    {"CActionElse", 4},
    {"CActionFinally", 1},
    {"CActionFor", 2},
    {"CActionFSCommand", 4},
    {"CActionGotoFrame", 6},
    {"CActionGotoURL", 5},
    {"CActionIf", 3},
    {"CActionIfDroppedOn", 1},
    {"CActionIfFrameLoaded", 7},
    {"CActionIfNear", 6},
    {"CActionIfRandom", 2},
    {"CActionImport", 2},
    {"CActionInclude", 1},
    {"CActionJavascript", 4},
    {"CActionLabel", 2},
    {"CActionLoadMovie", 5},
    {"CActionMailto", 4},
    {"CActionMethod", 2},
    {"CActionObj", 5},
    {"CActionPlay", 1},
    {"CActionPlaySound", 7},
    {"CActionPreloadContent", 1},
    {"CActionRemoveSprite", 1},
    {"CActionReturn", 3},
    {"CActionSetTarget", 3},
    {"CActionStartDrag", 4},
    {"CActionStatement", 3},
    {"CActionStop", 1},
    {"CActionStopDrag", 1},
    {"CActionStopSounds", 1},
    {"CActionSwitch", 1},
    {"CActionThrow", 1},
    {"CActionTrace", 3},
    {"CActionTransform", 4},
    {"CActionTry", 1},
    {"CActionUnloadMovie", 2},
    {"CActionWait", 1},
    {"CActionWhile", 5},
    {"CActionWith", 1},
    {"CConditionalAction", 1},
    // Events
    {"CEventAtFrame", 2},
    {"CEventChanged", 1},
    {"CEventClass", 3},
    {"CEventComment", 1},
    {"CEventEnterFrame", 2},
    {"CEventFunction", 2},
    {"CEventImport", 1},
    {"CEventInclude", 1},
    {"CEventInit", 1},
    {"CEventLoad", 1},
    {"CEventObj", 8},
    {"CEventList", 1},
    // Effects
    {"CEffect3dSpin", 10},
    {"CEffect3dWave", 13},
    {"CEffectAlternate", 11},
    {"CEffectBlur", 3},
    {"CEffectCartwheel", 8},
    {"CEffectExplode", 9},
    {"CEffectFade", 2},
    {"CEffectFadeIn", 2},
    {"CEffectFadeOut", 2},
    {"CEffectHide", 1},
    {"CEffectObj", 24},
    {"CEffectRepeatFrames", 1},
    {"CEffectRevertText", 5},
    {"CEffectScaleLetter", 11},
    {"CEffectShow", 1},
    {"CEffectSlide", 1},
    {"CEffectSnake", 12},
    {"CEffectSoundPlay", 1},
    {"CEffectSqueeze", 12},
    {"CEffectTransform", 1},
    {"CEffectTypewriter", 2},
    {"CEffectWave", 9},
    {"CEffectZoom", 1},
    {"CEffectList", 1},
    {"CTextEffectObj", 1},
    {"CTextEffectWithCameraObj", 5},
    {"CTextEffectWithCascadeObj", 3},
    // Object model and movie
    {"CBrivoObj", 28},
    {"CDocObj", 76},
    {"CSceneObj", 21},
    {"CSpriteObj", 18},
    {"CSymbolObj", 57},
    {"CSymbolEditor", 1},
    {"CSimpleSymbolObj", 1},
    {"CButtonObj", 9},
    {"CCharObj", 1},
    {"CSolidColorObj", 2},
    {"CContentObj", 5},
    {"CContentList", 1},
    {"CExportSettingsObj", 1},
    {"CDirectEditingContextObj", 1},
    // Shapes, fills and geometry
    {"CGraphicObj", 7},
    {"CShapeCore", 11},
    {"CShapeRecord", 4},
    {"CShapeRecords", 1},
    {"CShapeWithStyle", 1},
    {"CEdge", 2},
    {"CFillStyle", 3},
    {"CFillStyleArray", 1},
    {"CFillSolid", 2},
    {"CFillGrad", 6},
    {"CFillLinearGrad", 1},
    {"CFillRadialGrad", 1},
    {"CFillBitmap", 9},
    {"CFillClippedBitmap", 1},
    {"CFillTiledBitmap", 1},
    {"CGradient", 3},
    {"CGradientObj", 2},
    {"CGradRecord", 1},
    {"CSolidColor", 1},
    // Value types
    {"CColor", 3},
    {"CColorTransform", 1},
    {"CMatrix", 1},
    {"CMatrix3", 2},
    {"CRGBA", 2},
    {"CLineStyle", 4},
    {"CLineStyleArray", 1},
    // Text and fonts
    {"CTextObj", 44},
    {"CTextCore", 2},
    {"CFontCore", 1},
    {"CLibFontObj", 1},
    // Images
    {"CImageObj", 6},
    {"CBitsCore", 20},
    {"CBitsJPEG", 10},
    {"CBitsObj", 10},
    {"CDib", 1},
    {"CPictureObj", 1},
    // Sound and video
    {"CMediaCore", 13},
    {"CMediaObj", 9},
    {"CMediaStreamObj", 7},
    {"CMediaContentObj", 2},
    {"CMediaTypeObj", 1},
    {"CAudioObj", 1},
    {"CVideoObj", 2},
    {"CSoundObj", 3},
    {"CSoundPCM", 4},
    {"CSoundMP3", 1},
    {"CSoundWave", 1},
    {"CSoundEffectObj", 1},
    {"CSoundtrackObj", 2},
    {"CExternalObj", 5},
    {"CSampleDescriptionObj", 1},
    {"CFLVTag", 1},
    // SWF records kept in movies
    {"CChild", 2},
    {"CTag", 1},
    {"CCharacter", 5},
    {"CDefineFont", 1},
    {"CDefineText", 1},
    {"CDoAction", 1},
    {"CDoInitAction", 1},
    // Records of this program's own that movies also keep
    {"CActionRecords", 1},
    {"CCharacterMap", 2},
    {"CSetBackgroundColor", 1}};

bool IsTestClass(const std::string& strName)
{
    return strName.find("Test") != std::string::npos || strName == "CDeepMarkerObj" ||
           strName == "CUnreadableScriptNode";
}

bztest::Bytes WriteAlone(CBrivoDoc& app, const CObject* pObject)
{
    return WriteBytes([pObject](CArchive& ar) { ar.WriteObject(pObject); }, &app);
}

std::unique_ptr<CObject> ReadAlone(CBrivoDoc& app, const bztest::Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = &app;
    return std::unique_ptr<CObject>(ar.ReadObject(nullptr));
}

// A class record naming strName with the schema word, then nothing of the object.
bztest::Bytes ClassRecord(const std::string& strName, uint16_t wSchema)
{
    return WriteBytes(
        [&](CArchive& ar)
        {
            ar << uint16_t(0xFFFF) << wSchema << uint16_t(strName.size());
            ar.Write(strName.data(), strName.size());
        });
}
} // namespace

TEST(SavedClassRegistry, EverySavedClassIsRegisteredWithTheSchemaItWrites)
{
    for (const auto& [strName, nSchema] : kSavedClasses)
    {
        SCOPED_TRACE(strName);
        const CRuntimeClass* pClass = CRuntimeClass::FromName(strName);
        ASSERT_NE(pClass, nullptr);
        EXPECT_TRUE(pClass->IsSerializable());
        EXPECT_TRUE(pClass->m_wSchema & VERSIONABLE_SCHEMA);
        EXPECT_EQ(pClass->GetSchemaWord(), nSchema);
    }
    // Nothing else is kept in files under a name of its own.
    for (const CRuntimeClass* pClass : CRuntimeClass::GetRegisteredClasses())
    {
        const std::string strName = pClass->m_lpszClassName;
        if (pClass->IsSerializable() && !IsTestClass(strName))
        {
            EXPECT_TRUE(kSavedClasses.count(strName)) << strName;
        }
    }
}

// A new object may hold values that reading settles (an unset frame, the owner it was written for); once
// read, an object writes the bytes it was read from, as a reopened movie saves what it was opened from.
TEST(SavedClassRegistry, AnObjectOfEverySavedClassReadsBackAsItWasWritten)
{
    STestMovie movie;
    for (const auto& [strName, nSchema] : kSavedClasses)
    {
        SCOPED_TRACE(strName);
        const CRuntimeClass* pClass = CRuntimeClass::FromName(strName);
        // Letters are made by their text's layout and write nothing of their own.
        if (!pClass || !pClass->m_pfnCreateObject || pClass == RUNTIME_CLASS(CCharObj))
        {
            continue;
        }
        std::unique_ptr<CObject> pObject(pClass->CreateObject());
        try
        {
            std::unique_ptr<CObject> pRead = ReadAlone(movie.app, WriteAlone(movie.app, pObject.get()));
            ASSERT_NE(pRead, nullptr);
            EXPECT_EQ(pRead->GetRuntimeClass(), pClass);
            const bztest::Bytes bytes = WriteAlone(movie.app, pRead.get());
            std::unique_ptr<CObject> pAgain = ReadAlone(movie.app, bytes);
            ASSERT_NE(pAgain, nullptr);
            EXPECT_EQ(pAgain->GetRuntimeClass(), pClass);
            EXPECT_EQ(WriteAlone(movie.app, pAgain.get()), bytes);
        }
        catch (const CException& e)
        {
            ADD_FAILURE() << e.GetErrorMessage().toStdString();
        }
    }
}

// Every saved class reads the versions it wrote before: a media record that an older program wrote
// under version 8 loads (its fields are those of today's version).
TEST(SavedClassRegistry, AnOlderVersionOfAMediaRecordLoads)
{
    STestMovie movie;
    CMediaObj media;
    bztest::Bytes bytes = WriteAlone(movie.app, &media);
    const size_t nVersionByte = 6 + std::strlen("CMediaObj");
    ASSERT_GT(bytes.size(), nVersionByte);
    ASSERT_EQ(bytes[2], CMediaObj::kSchema);
    ASSERT_EQ(bytes[nVersionByte], CMediaObj::kSchema);
    bytes[2] = bytes[nVersionByte] = 8;
    std::unique_ptr<CObject> pRead;
    ASSERT_NO_THROW(pRead = ReadAlone(movie.app, bytes));
    EXPECT_NE(DynamicDowncast<CMediaObj>(pRead.get()), nullptr);
}

TEST(SavedClassRegistry, ARecordNamingAClassNotKeptInFilesFailsToLoad)
{
    STestMovie movie;
    const struct
    {
        const char* pszName;
        uint16_t wSchema;
    } aCases[] = {
        {"CNoSuchClass", 1},       // unknown
        {"CSceneObx", 21},         // a damaged name
        {"CBrivoDoc", 0xFFFF},     // the program's document, never written into files
        {"CDefineSprite", 0xFFFF}, // a SWF record read from SWF files only
        {"CObject", 1},            // the root, not creatable
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        try
        {
            ReadAlone(movie.app, ClassRecord(c.pszName, c.wSchema));
            ADD_FAILURE() << "loaded";
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(e.m_cause, CArchiveException::badClass);
        }
    }
}
