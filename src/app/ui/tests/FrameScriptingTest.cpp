// Movie scripts reach the main frame: the stage view's zoom and the frame's own commands.
#include <QFileInfo>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVScope.h"

namespace
{
using bztest_app::BrivoAppTest;

CKVValue Read(CBrivoDoc* pDoc, const QString& strName)
{
    return pDoc->GetDocObj()->GetScriptObject().Get()->GetPropertyValue(strName, false);
}

void Write(CBrivoDoc* pDoc, const QString& strName, const CKVValue& value)
{
    pDoc->GetDocObj()->GetScriptObject().Get()->SetProperty(strName, value, false);
}

TEST_F(BrivoAppTest, MovieScriptsZoomTheStageAndRunTheFramesCommands)
{
    ASSERT_TRUE(Start());
    CBrivoDoc* pDoc = Active();
    ASSERT_TRUE(pDoc);
    ASSERT_TRUE(Read(pDoc, QStringLiteral("zoomFactor")).IsNumber());
    Write(pDoc, QStringLiteral("zoomFactor"), CKVValue(2.0));
    EXPECT_DOUBLE_EQ(Read(pDoc, QStringLiteral("zoomFactor")).ToNumber(), 2.0);

    // saveAs without a path runs File > Save As, which asks for the file.
    m_strSaveAnswer = Path("asked.bzm");
    CKVScope scope;
    scope.Init(pDoc->GetDocObj()->GetScriptObject(), CKVGlobal::GetInstance());
    bool bOk = false;
    scope.ExecuteScript(QStringLiteral("this.saveAs();"), bOk);
    EXPECT_TRUE(bOk);
    EXPECT_TRUE(QFileInfo::exists(m_strSaveAnswer));
    EXPECT_EQ(pDoc->GetPathName(), m_strSaveAnswer);
}
} // namespace
