#include "DocTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include "authoring/runtime/KVObjectBase.h"
#include "foundation/Archive.h"
#include "model/ContentList.h"
#include "model/ContentObj.h"
#include "model/GuideLine.h"
#include "model/MovieSettings.h"
#include "model/SolidColorObj.h"
#include "shapes/LineStyle.h"
#include "shapes/core/ShapeCore.h"
#include "shapes/core/ShapeWithStyle.h"
#include "shapes/object/GraphicObj.h"
#include "swf/model/SolidColor.h"

IMPLEMENT_SERIAL(CNamedTestNode, CBrivoObj, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CTestSceneNode, CBrivoObj, VERSIONABLE_SCHEMA | 1)

namespace
{
QString PathOf(const CBrivoObj* p)
{
    QString str;
    for (; p; p = p->GetParent())
    {
        str = p->GetName() + u'/' + str;
    }
    return str;
}

std::vector<int> SelectionIndexes(const CBrivoObj* p)
{
    std::vector<int> a;
    for (POSITION pos = p->GetSelection().GetHeadPosition(); pos;)
    {
        a.push_back(p->GetChildIndex(p->GetSelection().GetNext(pos)));
    }
    return a;
}

bool SameComponentValues(CBrivoObj* a, CBrivoObj* b)
{
    if (a->HasComponentValues() != b->HasComponentValues())
    {
        return false;
    }
    if (!a->HasComponentValues())
    {
        return true;
    }
    CKVObjectBase* x = a->GetComponentScope().Get();
    CKVObjectBase* y = b->GetComponentScope().Get();
    // Properties that share a bucket of the map come back in the other order after a load.
    QStringList aNames;
    QStringList bNames;
    x->GetPropertyNames(aNames);
    y->GetPropertyNames(bNames);
    aNames.sort();
    bNames.sort();
    if (aNames != bNames)
    {
        return false;
    }
    for (const QString& strName : aNames)
    {
        const CKVValue u = x->GetPropertyValue(strName, true);
        const CKVValue v = y->GetPropertyValue(strName, true);
        if (u.GetType() != v.GetType() || !u.IsEquivalent(v))
        {
            return false;
        }
    }
    return true;
}
} // namespace

QStringList ChildNames(const CBrivoObj* pNode)
{
    QStringList a;
    for (POSITION p = pNode->GetChildren().GetHeadPosition(); p;)
    {
        a.append(pNode->GetChildren().GetNext(p)->GetName());
    }
    return a;
}

QStringList SelectedNamesOf(const CBrivoObj* pNode)
{
    std::vector<CBrivoObj*> a;
    pNode->CollectSelectionInOrder(a);
    QStringList names;
    for (CBrivoObj* p : a)
    {
        names.append(p->GetName());
    }
    return names;
}

::testing::AssertionResult TreesEqual(const CBrivoObj* pExpected, const CBrivoObj* pActual)
{
    auto* e = const_cast<CBrivoObj*>(pExpected);
    auto* a = const_cast<CBrivoObj*>(pActual);
    const QString strWhere = PathOf(pExpected);
    auto fail = [&strWhere](const char* pszField)
    { return ::testing::AssertionFailure() << "differ at " << strWhere.toStdString() << " in " << pszField; };
    if (e->GetRuntimeClass() != a->GetRuntimeClass())
    {
        return fail("class");
    }
    const struct
    {
        const char* pszField;
        bool bEqual;
    } checks[] = {
        {"name", e->GetName() == a->GetName()},
        {"library item name", e->GetLibraryItemName() == a->GetLibraryItemName()},
        {"expanded", e->GetExpandedFlag() == a->GetExpandedFlag()},
        {"source file", e->GetSourceFileName() == a->GetSourceFileName()},
        {"source folder", e->GetSourceFolderRaw() == a->GetSourceFolderRaw()},
        {"source folder kind", e->GetSourceFolderKind() == a->GetSourceFolderKind()},
        {"event scripts",
         e->GetComponentDefinition().m_aEventScripts == a->GetComponentDefinition().m_aEventScripts},
        {"tables", e->GetComponentDefinition().IsEqualForComparison(a->GetComponentDefinition())},
        {"control parameters", e->GetComponentDefinition().m_aParameterControlParams ==
                                   a->GetComponentDefinition().m_aParameterControlParams},
        {"row states", e->GetComponentDefinition().m_aParameterRowStates ==
                           a->GetComponentDefinition().m_aParameterRowStates},
        {"component values", SameComponentValues(e, a)},
        {"selection", SelectionIndexes(e) == SelectionIndexes(a)},
        {"child count", e->GetChildCount() == a->GetChildCount()},
        {"own record", e->IsEqual(a)},
    };
    for (const auto& check : checks)
    {
        if (!check.bEqual)
        {
            return fail(check.pszField);
        }
    }
    for (POSITION p = e->GetChildren().GetHeadPosition(), q = a->GetChildren().GetHeadPosition(); p;)
    {
        auto result = TreesEqual(e->GetChildren().GetNext(p), a->GetChildren().GetNext(q));
        if (!result)
        {
            return result;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MoviesEqual(CDocObj* pExpected, CDocObj* pActual)
{
    if (auto result = TreesEqual(pExpected, pActual); !result)
    {
        return result;
    }
    if (!(pExpected->GetSettings() == pActual->GetSettings()))
    {
        return ::testing::AssertionFailure() << "settings differ";
    }
    if (pExpected->GetGuides().size() != pActual->GetGuides().size())
    {
        return ::testing::AssertionFailure() << "guide count differs";
    }
    for (size_t i = 0; i < pExpected->GetGuides().size(); ++i)
    {
        if (!(*pExpected->GetGuides()[i] == *pActual->GetGuides()[i]))
        {
            return ::testing::AssertionFailure() << "guide " << i << " differs";
        }
    }
    if (auto result = TreesEqual(pExpected->GetContentList(), pActual->GetContentList()); !result)
    {
        return result << " (library)";
    }
    if (auto result = TreesEqual(pExpected->GetExportSettings(), pActual->GetExportSettings()); !result)
    {
        return result << " (export settings)";
    }
    return ::testing::AssertionSuccess();
}

void BuildRichMovie(CDocObj* pDoc)
{
    CMovieSettings& s = pDoc->EditSettings();
    s.m_stageSize = CDoublePoint(640, 480);
    s.m_dFrameRate = 12.5;
    s.m_clrBackground = CColor(10, 20, 30, 255);
    s.m_nSwfVersion = 8;
    s.m_gridSpacing = CDoublePoint(15, 25);
    s.m_bShowGrid = true;
    s.m_clrGrid = CColor(1, 2, 3, 255);
    s.m_aFtpUploads = {{N(u"/root"), N(u"a.swf"), true, 1}};
    s.m_astrBaseFolders[2] = N(u"exe");
    s.m_aPendingAfterOpenScripts = {N(u"init();")};
    s.m_strExtraText = N(u"extra");
    pDoc->AddGuide(true, 120.5);
    pDoc->AddGuide(false, -3);

    CBrivoObj* pLibrary = pDoc->GetContentList();
    auto* pLogo = AddNode<CContentObj>(pLibrary, N(u"Logo"));
    pLogo->SetEventScript(ceUpdate, N(u"refreshLogo();"));
    auto* pSwatch = AddNode<CSolidColorObj>(pLibrary, N(u"Swatch"));
    SolidColorHandle color;
    color.Attach(new CSolidColor(CColor(200, 100, 50, 128)));
    pSwatch->SetSolidColor(color);

    CBrivoObj* pScene1 = AddNode(pDoc, N(u"Scene 1"));
    CBrivoObj* pScene2 = AddNode(pDoc, N(u"Scene 2"));
    CBrivoObj* pGroup = AddNode(pScene1, N(u"group"));
    AddNode(pGroup, N(u"leaf 1"));
    CBrivoObj* pLeaf2 = AddNode(pGroup, N(u"leaf 2"));
    AddNode(pLeaf2, N(u"deep"));
    auto* pInstance = AddNode<CContentObj>(pScene1, N(u"logoInstance"));
    pInstance->SetLibraryItemName(N(u"Logo"));
    AddNode(pScene2, N(u"other"));
    pGroup->StoreExpanded(false);
    pGroup->SetSourceFolder(N(u"/some/folder"));
    pScene1->SelectOnlyChild(pGroup);
    pGroup->AddToSelection(pLeaf2, false);

    pGroup->SetEventScript(ceApplyBefore, N(u"before();"));
    pGroup->SetEventScript(ceButton5, N(u"b5"));
    pGroup->SetEventScript(ceIdle, N(u"tick();"));
    CComponentDefinition& d = pGroup->EditComponentDefinition();
    d.AddParameter(N(u"speed"), N(u"Speed"), N(u"How fast"), 2, 4, N(u"this._x;this._y"), true);
    d.AddParameter(N(u"title"), N(u"Title"), QString(), 3, 1, QString(), false);
    d.m_aParameterControlParams = {N(u"0;100"), QString()};
    d.m_aParameterDisplayParams = {N(u"px"), QString()};
    d.m_aParameterRowStates = {true, false};
    d.m_aConstantNames = {N(u"LIMIT")};
    d.m_aConstantTypes = {1};
    d.m_aConstantValues = {N(u"10")};
    d.m_aConstantExported = {true};
    d.m_aConstantComments = {N(u"the limit")};
    d.m_aWizardFileNames = {N(u"logo.png"), N(u"movie.bzm")};
    d.m_aWizardFileTypes = {2, 1};
    d.m_aWizardFileExported = {true, false};
    pGroup->OnComponentDefinitionEdited();
    CKVObjectBase* pScope = pGroup->GetComponentScope().Get();
    pScope->SetProperty(N(u"speed"), CKVValue(2.5), false);
    pScope->SetProperty(N(u"title"), CKVValue(u"Hello"), false);
    pScope->SetProperty(N(u"count"), CKVValue(3), false);
    pScope->SetProperty(N(u"flag"), CKVValue(true), false);
    pDoc->GetExportSettings()->GetComponentScope().Get()->SetProperty(N(u"quality"), CKVValue(u"best"),
                                                                      false);
}

bztest::Bytes WriteBytes(const std::function<void(CArchive&)>& fn, CBrivoDoc* pOwner)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = pOwner;
    fn(ar);
    ar.Close();
    return file.GetBytes();
}

bztest::Bytes SaveToBytes(CBrivoDoc& app)
{
    return WriteBytes([&app](CArchive& ar) { app.Serialize(ar); }, &app);
}

void LoadFromBytes(CBrivoDoc& app, const bztest::Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = &app;
    app.Serialize(ar);
}

STestMovie::STestMovie()
{
    pDoc = app.GetDocObj();
    pDoc->InitNewMovie();
    pScene = AsSymbol(pDoc->ResetScenes());
}

CGraphicObj* AddOutlinedRectangle(CSymbolObj* pParent, int nLeft, int nTop, int nRight, int nBottom,
                                  uint32_t nArgb, uint16_t nWidth)
{
    CShapeCore core(0);
    auto* pLayer = new CShapeWithStyle;
    core.AddShapeWithStyle(pLayer);
    const int nLine = pLayer->GetLines().AddStyle(new CLineStyle(nullptr, nArgb, nWidth), true);
    pLayer->AddRectangle(nLeft, nTop, nRight, nBottom, nLine, 0, 0);
    auto* pShape = new CGraphicObj(pParent);
    pShape->SetShape(&core);
    pParent->AddChildHead(pShape);
    return pShape;
}

QStringList ExampleMoviePaths()
{
    const QDir examples(QStringLiteral(BZ_SOURCE_DIR "/examples"));
    QStringList aPaths;
    for (const QString& strName : examples.entryList({QStringLiteral("*.bzm")}, QDir::Files, QDir::Name))
    {
        aPaths.append(examples.filePath(strName));
    }
    return aPaths;
}

void ForEachExampleMovie(const std::function<void(CBrivoDoc&)>& fnCheck)
{
    const QStringList aPaths = ExampleMoviePaths();
    ASSERT_FALSE(aPaths.isEmpty());
    for (const QString& strPath : aPaths)
    {
        SCOPED_TRACE(QFileInfo(strPath).fileName().toStdString());
        CBrivoDoc app;
        QString strError;
        ASSERT_TRUE(app.OpenDocument(strPath, &strError)) << strError.toStdString();
        fnCheck(app);
    }
}
