// The Edit menu's copy and paste through the system clipboard (Qt's offscreen clipboard here): the
// program's record, a picture and the script text go on it, and the record pastes into another movie
// with its library link.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/ContentList.h"
#include "model/symbol/SymbolObj.h"

namespace
{
CSymbolObj* NewGroup(const QString& strName)
{
    auto* p = new CSymbolObj;
    p->SetNameRaw(strName);
    auto* pChild = new CSymbolObj;
    pChild->SetNameRaw(QStringLiteral("inner"));
    p->AddChildTail(pChild);
    return p;
}
} // namespace

TEST(SystemClipboard, CopyInOneMoviePastesIntoAnotherWithItsLibraryLink)
{
    CBrivoDoc a, b;
    for (CBrivoDoc* p : {&a, &b})
    {
        p->GetDocObj()->InitNewMovie();
        p->GetDocObj()->ResetScenes();
    }
    CDocObj* pSource = a.GetDocObj();
    auto* pScene = AsSymbol(pSource->GetFirstSelectedChild());
    ASSERT_TRUE(pScene);
    pSource->AddToLibrary(NewGroup(QStringLiteral("Star")), false);
    CSymbolObj* pInstance = NewGroup(QStringLiteral("star1"));
    pScene->AddChildTail(pInstance);
    pInstance->SetLibraryItemName(QStringLiteral("Star"));
    pInstance->SetScriptText(QStringLiteral("onFrame (1) {\n    stop();\n}"));
    pScene->SelectOnlyChild(pInstance);

    QGuiApplication::clipboard()->clear();
    pSource->CopySelectionToClipboard();
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(pData);
    EXPECT_TRUE(pData->hasFormat(QStringLiteral("application/x-brivo.object")));
    EXPECT_TRUE(pData->text().contains(QStringLiteral("stop();")));

    CDocObj* pTarget = b.GetDocObj();
    CBrivoObj* pTargetScene = pTarget->GetFirstSelectedChild();
    pTarget->PasteClipboardInto(nullptr);
    ASSERT_EQ(pTargetScene->GetChildCount(), 1);
    CBrivoObj* pPasted = pTargetScene->GetChildren().GetHead();
    EXPECT_EQ(pPasted->GetName(), QStringLiteral("star1"));
    EXPECT_EQ(pPasted->GetLibraryItemName(), QStringLiteral("Star"));
    ASSERT_EQ(pTarget->GetContentList()->GetChildCount(), 1);
    EXPECT_EQ(pTarget->GetContentList()->GetChildren().GetHead()->GetName(), QStringLiteral("Star"));
}
