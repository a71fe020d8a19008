#pragma once

#include <memory>

#include <QLineEdit>
#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/placement/ui/TransformPointControls.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/controls/MemDC.h"

// A 400 x 300 movie of one scene with rectangles A (100..200 x 100..160 pixels) and B (250..300 x
// 100..200), nothing selected, as the active document of the panels.
class CPlacementMovieTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        CDocObj* pDocObj = m_doc.GetDocObj();
        pDocObj->InitNewMovie();
        m_pScene = DynamicDowncast<CSceneObj>(pDocObj->ResetScenes());
        ASSERT_NE(m_pScene, nullptr);
        pDocObj->SelectOnlyChild(m_pScene);
        pDocObj->EditSettings().m_stageSize = CDoublePoint(400, 300);
        m_pA = Add("A", 100, 100, 200, 160);
        m_pB = Add("B", 250, 100, 300, 200);
        m_pScene->DeselectAll(false);
        CXGetDocument::SetActiveDocumentSource([this] { return &m_doc; });
        m_nStates = m_doc.GetUndoStore()->GetCount();
    }
    void TearDown() override { CXGetDocument::SetActiveDocumentSource(nullptr); }

    CSymbolObj* Add(const char* pszName, int l, int t, int r, int b)
    {
        CSymbolObj* p = m_pScene->AddRectangleShape(l * 20, t * 20, r * 20, b * 20, false, false);
        p->SetNameRaw(QString::fromLatin1(pszName));
        return p;
    }
    // An object of the scene by name, looked up afresh (Undo replaces objects).
    CSymbolObj* Find(const char* pszName) const
    {
        for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
        {
            if (CSymbolObj* p = AsSymbol(m_pScene->GetChildren().GetNext(pos));
                p && p->GetName() == QLatin1String(pszName))
            {
                return p;
            }
        }
        return nullptr;
    }
    void SelectObjects(std::initializer_list<CSymbolObj*> a)
    {
        m_pScene->DeselectAll(false);
        for (CSymbolObj* p : a)
        {
            m_pScene->AddToSelection(p, false);
        }
    }
    static void TypeInto(QLineEdit* pEdit, const QString& str)
    {
        pEdit->selectAll();
        QTest::keyClicks(pEdit, str);
        QTest::keyClick(pEdit, Qt::Key_Return);
    }
    // The object's box in its parent, in twips.
    static CDoubleRect PlacedBox(CSymbolObj* p)
    {
        return p->GetMatrix().TransformRect(p->GetBounds(0, true, false));
    }
    int NewSteps() { return m_doc.GetUndoStore()->GetCount() - m_nStates; }
    QString LastStep() { return m_doc.GetUndoStore()->GetUndoDescription(); }

    CBrivoDoc m_doc;
    CSceneObj* m_pScene = nullptr;
    CSymbolObj* m_pA = nullptr;
    CSymbolObj* m_pB = nullptr;
    int m_nStates = 0;
};

// One placement panel, made, shown at a size (an empty size keeps its own) and reloaded by Select.
template <class TPanel>
class CPlacementPanelTest : public CPlacementMovieTest
{
public:
    void SetUp() override
    {
        CPlacementMovieTest::SetUp();
        m_pPanel = std::make_unique<TPanel>();
        m_pPanel->InitPanel();
        if (!m_panelSize.isEmpty())
        {
            m_pPanel->resize(m_panelSize);
        }
        m_pPanel->show();
    }
    void TearDown() override
    {
        m_pPanel.reset();
        CPlacementMovieTest::TearDown();
    }
    void Select(std::initializer_list<CSymbolObj*> a)
    {
        SelectObjects(a);
        m_pPanel->UpdateFromSelection();
    }
    // A click on a handle of the panel's handle picker.
    void ClickHandle(int nHandle)
    {
        CHandlesCtrl* p = m_pPanel->GetPointControls()->GetPicker();
        p->grab(); // lays out the handles
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->GetHandlePoint(nHandle));
    }

    QSize m_panelSize;
    std::unique_ptr<TPanel> m_pPanel;
};
