#include "ModelTestNodes.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVScope.h"
#include "document/DocObj.h"
#include "model/BrivoScriptObject.h"

namespace
{
QString N(const char16_t* psz)
{
    return QString::fromUtf16(psz);
}

// Runs the texts a node hands to the runtime: records them and answers with a chosen success.
class CFakeEvaluator : public IScriptEvaluator
{
public:
    CFakeEvaluator() { m_pPrevious = SetScriptEvaluator(this); }
    ~CFakeEvaluator() override { SetScriptEvaluator(m_pPrevious); }
    CKVValue EvaluateExpressionText(const QString& str, CKVScope&, bool& bSuccess) override
    {
        m_aTexts.append(str);
        bSuccess = m_bSucceed;
        return m_result;
    }
    CKVValue ExecuteStatementsText(const QString& str, CKVScope& scope, bool& bSuccess) override
    {
        m_aTexts.append(str);
        m_aThis.push_back(NodeOfScriptValue(CKVValue(scope.m_this)));
        bSuccess = m_bSucceed;
        return CKVValue();
    }
    QStringList m_aTexts;
    std::vector<CBrivoObj*> m_aThis;
    bool m_bSucceed = true;
    CKVValue m_result;

private:
    IScriptEvaluator* m_pPrevious;
};

struct SMovie
{
    CBrivoDoc app;
    CDocObj* pDoc = app.GetDocObj();
    CBrivoObj* pScene = AddNode<CTestScene>(pDoc, N(u"scene"));
    CBrivoObj* a = AddNode(pScene, N(u"a"));
    CBrivoObj* b = AddNode(pScene, N(u"b"));
};

CKVValue Call(CBrivoObj* pNode, const QString& strMethod, std::vector<CKVValue> aArgs)
{
    return pNode->GetScriptObject().Get()->CallMethod(nullptr, strMethod, aArgs);
}

CKVValue Read(CBrivoObj* pNode, const QString& strName)
{
    return pNode->GetScriptObject().Get()->GetPropertyValue(strName, false);
}
} // namespace

TEST(CBrivoObjScript, NodePropertiesThroughTheWrapper)
{
    SMovie m;
    EXPECT_EQ(Read(m.a, N(u"name")).ToString(), N(u"a"));
    EXPECT_EQ(NodeOfScriptValue(Read(m.a, N(u"_parent"))), m.pScene);
    EXPECT_EQ(NodeOfScriptValue(Read(m.a, N(u"_root"))), m.pDoc);
    EXPECT_EQ(NodeOfScriptValue(Read(m.a, N(u"_scene"))), m.pScene);
    EXPECT_TRUE(Read(m.pDoc, N(u"_parent")).IsNull());
    EXPECT_TRUE(Read(m.pScene, N(u"isScene")).ToBoolean());
    EXPECT_FALSE(Read(m.a, N(u"isScene")).ToBoolean());
    EXPECT_TRUE(Read(m.pDoc, N(u"isDoc")).ToBoolean());
    EXPECT_TRUE(Read(m.a, N(u"library")).IsObject());
    EXPECT_EQ(Read(m.a, N(u"linkageExportFrame")).ToInteger(), 1);
    EXPECT_EQ(m.a->GetScriptObject().Get()->ToString(), N(u"scene.a"));
    EXPECT_TRUE(Read(m.pScene, N(u"selection")).IsArray());
    EXPECT_EQ(Read(m.pScene, N(u"selection")).GetMember(N(u"length"), true).ToInteger(), 0);
    const CKVValue children = Read(m.pScene, N(u"children"));
    ASSERT_TRUE(children.IsArray());
    EXPECT_EQ(NodeOfScriptValue(children.GetObjectPointer()->GetPropertyValue(N(u"1"), true)), m.b);
}

TEST(CBrivoObjScript, NamedChildrenKeepTheLaterOfTwoEqualNames)
{
    SMovie m;
    CBrivoObj* pLater = AddNode<CBrivoObj>(m.pScene, N(u"a"));
    CKVValue named = Read(m.pScene, N(u"namedChildren"));
    EXPECT_EQ(NodeOfScriptValue(named.GetMember(N(u"a"), true)), pLater);
}

TEST(CBrivoObjScript, WritesChangeOnlyWhatDiffers)
{
    SMovie m;
    m.app.SetModifiedFlag(false);
    CKVObjectBase* pWrapper = m.a->GetScriptObject().Get();
    EXPECT_TRUE(pWrapper->SetProperty(N(u"name"), CKVValue(u"a"), false));
    EXPECT_FALSE(m.app.IsModified()); // the same name changes nothing
    EXPECT_TRUE(pWrapper->SetProperty(N(u"name"), CKVValue(u"renamed"), false));
    EXPECT_EQ(m.a->GetName(), N(u"renamed"));
    EXPECT_TRUE(m.app.IsModified());
    // Names the node does not know live in the wrapper.
    EXPECT_TRUE(pWrapper->SetProperty(N(u"myValue"), CKVValue(42), false));
    EXPECT_EQ(Read(m.a, N(u"myValue")).ToInteger(), 42);
    // A library item given by a script object that is no node unlinks.
    EXPECT_TRUE(
        pWrapper->SetProperty(N(u"libraryItem"), CKVValue(CBrivoObj::CreatePlainScriptObject()), false));
    EXPECT_TRUE(m.a->GetLibraryItemName().isEmpty());
}

TEST(CBrivoObjScript, SelectionMethods)
{
    SMovie m;
    CBrivoObj* c = AddNode(m.pScene, N(u"c"));
    KVObjectHandle names = MakeKVArray();
    static_cast<CKVArray*>(names.Get())->Append(CKVValue(u"a"));
    static_cast<CKVArray*>(names.Get())->Append(CKVValue(u"c"));
    m.pScene->SelectOnlyChild(m.b);
    Call(m.pScene, N(u"select"), {CKVValue(names)});
    QStringList selected = SelectedNames(m.pScene);
    selected.sort();
    EXPECT_EQ(selected, QStringList({N(u"a"), N(u"c")}));
    Call(m.pScene, N(u"deselect"), {m.a->GetScriptObject()});
    EXPECT_EQ(SelectedNames(m.pScene), QStringList({N(u"c")}));
    Call(m.b, N(u"select"), {});
    EXPECT_EQ(SelectedNames(m.pScene), QStringList({N(u"b")}));
    Call(m.pScene, N(u"selectNone"), {});
    EXPECT_FALSE(m.pScene->HasSelection());
    Call(m.pScene, N(u"selectAll"), {});
    EXPECT_EQ(m.pScene->GetSelection().GetCount(), 3);
    EXPECT_TRUE(Call(c, N(u"arrange"), {CKVValue(u"FRONT")}).ToBoolean());
    EXPECT_EQ(ChildNames(m.pScene), QStringList({N(u"c"), N(u"a"), N(u"b")}));
    EXPECT_FALSE(Call(c, N(u"arrange"), {CKVValue(u"front")}).ToBoolean());
    EXPECT_TRUE(Call(m.pScene, N(u"arrangeSelection"), {}).IsUndefined());
}

TEST(CBrivoObjScript, DeleteThisLeavesADetachedWrapper)
{
    SMovie m;
    KVObjectHandle wrapper = m.b->GetScriptObject();
    Call(m.b, N(u"deleteThis"), {});
    EXPECT_EQ(ChildNames(m.pScene), QStringList({N(u"a")}));
    CBrivoObj::FlushPendingDeletes();
    CKVValue value;
    EXPECT_FALSE(wrapper.Get()->GetProperty(N(u"name"), value, false));
    EXPECT_FALSE(wrapper.Get()->SetProperty(N(u"name"), CKVValue(u"x"), false));
    EXPECT_EQ(wrapper.Get()->ToString(), QString());
}

TEST(CBrivoObjScript, ConstantAndFileDeclarations)
{
    CTestSymbol node;
    CComponentDefinition& d = node.EditComponentDefinition();
    d.m_aConstantNames = {N(u"LIMIT"), N(u"TITLE"), QString()};
    d.m_aConstantTypes = {ptInt, ptString, ptInt};
    d.m_aConstantValues = {N(u"10"), N(u"say \"hi\""), N(u"1")};
    d.m_aConstantExported = {true, false, true};
    d.m_aConstantComments = {QString(), QString(), QString()};
    EXPECT_EQ(node.BuildConstantDeclarations(false),
              N(u"const LIMIT:int=10;\r\nconst TITLE:String='say \"hi\"';\r\n"));
    EXPECT_EQ(node.BuildConstantDeclarations(true), N(u"const LIMIT:int=10;\r\n"));
    d.m_aWizardFileNames = {N(u"logo.png")};
    d.m_aWizardFileTypes = {2};
    d.m_aWizardFileExported = {true};
    const QString strFiles = node.BuildFileDeclarations(false);
    EXPECT_EQ(strFiles.count(N(u"files.")), 8);
    EXPECT_TRUE(strFiles.contains(N(u"files.Image=[\"logo.png\"];\r\n")));
    EXPECT_TRUE(strFiles.contains(N(u"files.Bzm=[];\r\n")));
}

TEST(CBrivoObjScript, ParametersReadFromTheFirstTargetAndWriteToAll)
{
    SMovie m;
    CFakeEvaluator evaluator;
    m.a->EditComponentDefinition().AddParameter(N(u"speed"), N(u"Speed"), QString(), ptNumber, 1,
                                                N(u"this.x;this.y"), true);
    m.a->SetEventScript(ceApplyBefore, N(u"trace(1);"));
    m.a->GetComponentScope().Get()->SetProperty(N(u"speed"), CKVValue(3), false);
    m.a->ApplyChangedParameters();
    ASSERT_FALSE(evaluator.m_aTexts.isEmpty());
    EXPECT_EQ(evaluator.m_aTexts.first(), N(u"trace(1);this.x=this.y=parameters.speed;\r\n"));
    EXPECT_EQ(evaluator.m_aThis.front(), m.a);
    evaluator.m_aTexts.clear();
    m.a->SetEventScript(ceUpdate, N(u"u();"));
    m.a->RunUpdateEvent();
    ASSERT_FALSE(evaluator.m_aTexts.isEmpty());
    EXPECT_EQ(evaluator.m_aTexts.first(),
              N(u"if (parameters == undefined) {\r\nparameters = new Object;\r\n}\r\n"
                "parameters.speed=this.x;\r\nu();"));
}

TEST(CBrivoObjScript, UpdateClimbsToTheRootAndAFailedScriptStops)
{
    SMovie m;
    CFakeEvaluator evaluator;
    m.a->SetEventScript(ceUpdate, N(u"a();"));
    m.pScene->SetEventScript(ceUpdate, N(u"scene();"));
    m.pDoc->SetEventScript(ceUpdate, N(u"doc();"));
    m.a->RunUpdateEvent();
    EXPECT_EQ(evaluator.m_aTexts, QStringList({N(u"a();"), N(u"scene();"), N(u"doc();")}));
    evaluator.m_bSucceed = false;
    m.a->RunEvent(ceAfterOpen); // empty script: counts as success
    m.a->RunUpdateEvent();
    EXPECT_TRUE(m.a->HasComponentScriptFailed());
    evaluator.m_aTexts.clear();
    evaluator.m_bSucceed = true;
    m.a->RunUpdateEvent();
    EXPECT_FALSE(evaluator.m_aTexts.contains(N(u"a();")));
    m.a->ResetComponentDefinition();
    EXPECT_FALSE(m.a->HasComponentScriptFailed());
}

TEST(CBrivoObjScript, IdleScriptRunsOnlyWhenPresent)
{
    SMovie m;
    CFakeEvaluator evaluator;
    SetScriptContextText(N(u"before"));
    m.a->RunIdleEvent();
    EXPECT_TRUE(evaluator.m_aTexts.isEmpty());
    EXPECT_EQ(GetScriptContextText(), N(u"before"));
    m.a->SetEventScript(ceIdle, N(u"idle();"));
    m.a->RunIdleEvent();
    EXPECT_EQ(evaluator.m_aTexts, QStringList({N(u"idle();")}));
    SetScriptContextText(QString());
}
