#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

#include "SyntheticMouse.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "document/undo/StateList.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "model/MovieSettings.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "stage/tests/MatrixExpect.h"
#include "stage/ui/SelectTool.h"
#include "stage/ui/ViewWnd.h"

// A point (pixels) within a twentieth of a pixel of (x, y).
inline void ExpectAt(const CDoublePoint& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 0.06);
    EXPECT_NEAR(p.y, y, 0.06);
}

// The stage window of a small movie driven by synthetic mouse and key events, shared by the tool tests.
class CToolHost : public IStageHost
{
public:
    CBrivoDoc* GetActiveBrivoDoc() override { return m_pDoc; }
    CBrivoTool* GetCurrentTool() override { return m_pTool; }
    void SetStatusText(const QString& str) override { m_strStatus = str; }
    void ShowStageContextMenu(CViewWnd*, int nMenuId, const QPoint& pt) override
    {
        m_nMenuId = nMenuId;
        m_ptMenu = pt;
    }
    CBrivoObj* GetAuthoredComponent() override { return m_pAuthored; }
    CBrivoDoc* m_pDoc = nullptr;
    CBrivoObj* m_pAuthored = nullptr; // what the Author Component panel edits
    bool SendCommand(int nId) override
    {
        m_nCommand = nId;
        return true;
    }
    int m_nMenuId = 0;  // the last context menu asked for
    int m_nCommand = 0; // the last command sent
    QPoint m_ptMenu;
    CBrivoTool* m_pTool = nullptr;
    QString m_strStatus;
};

// A 400 x 300 movie of one scene with two named rectangles, A (100..200 x 100..160 pixels) and
// B (250..300 x 100..200), on a stage window at 100 per cent.
class StageToolsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        CStateList::SetMaxUndoRedoBufferSize(0);
        m_pDocObj = m_doc.GetDocObj();
        m_pDocObj->InitNewMovie();
        m_pScene = DynamicDowncast<CSceneObj>(m_pDocObj->ResetScenes());
        ASSERT_NE(m_pScene, nullptr);
        m_pDocObj->SelectOnlyChild(m_pScene);
        CMovieSettings& s = m_pDocObj->EditSettings();
        s.m_stageSize = CDoublePoint(400, 300);
        Add("A", 100, 100, 200, 160);
        Add("B", 250, 100, 300, 200);
        m_pScene->DeselectAll(false);
        m_host.m_pDoc = &m_doc;
        m_host.m_pTool = &m_select;
        m_pView = std::make_unique<CViewWnd>(&m_host);
        m_pView->resize(600, 500);
        m_pView->show();
        m_pView->SetZoomAt(1.0, m_pView->GetStageCentre());
        // Clicks reach a tool only while the stage window has the focus.
        QApplication::setActiveWindow(m_pView.get());
        m_pView->setFocus();
        CBrivoTool::SetDragDistance(4);
        // Whatever the undo store held from building the fixture is not a gesture's.
        m_nStates = m_doc.GetUndoStore()->GetCount();
    }
    void TearDown() override
    {
        CBrivoTool::SetDragDistance(-1);
        CViewTool::s_bSpaceDown = false;
    }

    CSymbolObj* Add(const QString& strName, int l, int t, int r, int b)
    {
        CSymbolObj* p = m_pScene->AddRectangleShape(l * 20, t * 20, r * 20, b * 20, false, false);
        p->SetNameRaw(strName);
        return p;
    }
    CSymbolObj* Find(const QString& strName) const
    {
        for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = m_pScene->GetChildren().GetNext(pos);
            if (p->GetName() == strName)
            {
                return AsSymbol(p);
            }
        }
        return nullptr;
    }
    // After an undo the movie's objects are new ones.
    void Refresh() { m_pScene = DynamicDowncast<CSceneObj>(m_pDocObj->GetFirstSelectedChild()); }

    // Model pixels to client pixels.
    QPoint Px(double x, double y)
    {
        CDoublePoint q = m_pView->GetViewMatrix()->TransformPoint(CDoublePoint(x * 20, y * 20));
        return QPoint(int(std::lround(q.x / 20)), int(std::lround(q.y / 20)));
    }
    void Send(QEvent::Type type, const QPoint& pt, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
    {
        bztest::SendMouse(m_pView->viewport(), type, pt,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, mods);
    }
    void Click(const QPoint& pt, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        bztest::ClickOn(m_pView->viewport(), pt, mods);
    }
    void DoubleClick(const QPoint& pt)
    {
        Click(pt);
        Send(QEvent::MouseButtonDblClick, pt, Qt::LeftButton, Qt::NoModifier);
        Send(QEvent::MouseButtonRelease, pt, Qt::NoButton, Qt::NoModifier);
    }
    // Press, three moves along the way, release.
    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        bztest::DragOn(m_pView->viewport(), from, to, mods);
    }
    // A freehand stroke through points (model pixels): press at the first, a move to each further one,
    // release at the last.
    void Stroke(const std::vector<QPoint>& aPixels, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, Px(aPixels[0].x(), aPixels[0].y()), Qt::LeftButton, mods);
        for (size_t i = 1; i < aPixels.size(); ++i)
        {
            Send(QEvent::MouseMove, Px(aPixels[i].x(), aPixels[i].y()), Qt::LeftButton, mods);
        }
        Send(QEvent::MouseButtonRelease, Px(aPixels.back().x(), aPixels.back().y()), Qt::NoButton, mods);
    }
    // A zigzag stroke from (x, y): twelve steps of 6 pixels right, every other one 30 pixels down.
    void Zigzag(int x, int y)
    {
        std::vector<QPoint> a{QPoint(x, y)};
        for (int i = 1; i <= 12; ++i)
        {
            a.emplace_back(x + 6 * i, y + (i % 2 ? 30 : 0));
        }
        Stroke(a);
    }
    void Key(int nKey, Qt::KeyboardModifiers mods = Qt::NoModifier, bool bRepeat = false)
    {
        QKeyEvent e(QEvent::KeyPress, nKey, mods, QString(), bRepeat);
        QCoreApplication::sendEvent(m_pView.get(), &e);
        QKeyEvent u(QEvent::KeyRelease, nKey, mods, QString(), bRepeat);
        QCoreApplication::sendEvent(m_pView.get(), &u);
    }
    // Typed characters: each a key press carrying its text.
    void Type(const QString& str, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        for (QChar c : str)
        {
            const int nKey = c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
            QKeyEvent e(QEvent::KeyPress, nKey, mods, QString(c));
            QCoreApplication::sendEvent(m_pView.get(), &e);
            QKeyEvent u(QEvent::KeyRelease, nKey, mods, QString(c));
            QCoreApplication::sendEvent(m_pView.get(), &u);
        }
    }
    // With BZ_STAGE_SHOTS naming a folder, saves the stage window with its rulers there.
    void Shot(const QString& strName)
    {
        const QString strShots = qEnvironmentVariable("BZ_STAGE_SHOTS");
        m_pView->viewport()->repaint();
        if (!strShots.isEmpty())
        {
            m_pView->grab().save(QStringLiteral("%1/%2.png").arg(strShots, strName));
        }
    }
    // The same for the whole screen (pop-ups included), under a real X server.
    void ScreenShot(const QString& strName)
    {
        const QString strShots = qEnvironmentVariable("BZ_STAGE_SHOTS");
        m_pView->viewport()->repaint();
        if (!strShots.isEmpty() && QGuiApplication::primaryScreen())
        {
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QStringLiteral("%1/%2.png").arg(strShots, strName));
        }
    }
    // Makes the tool current, as the frame does.
    void UseTool(CBrivoTool* pTool)
    {
        if (m_host.m_pTool)
        {
            m_host.m_pTool->OnDeactivate(m_pView.get());
        }
        m_host.m_pTool = pTool;
        pTool->OnActivate(m_pView.get());
    }
    QStringList SelectedNames()
    {
        QStringList a;
        for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
        {
            CBrivoObj* p = m_pScene->GetChildren().GetNext(pos);
            if (m_pScene->IsChildSelected(p))
            {
                a << p->GetName();
            }
        }
        a.sort();
        return a;
    }
    CDoublePoint Translation(const QString& strName) { return Find(strName)->GetMatrix().GetTranslation(); }
    int NewStates() { return m_doc.GetUndoStore()->GetCount() - m_nStates; }
    // The movie as its file holds it.
    bztest::Bytes Saved()
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &m_doc;
        m_doc.Serialize(ar);
        ar.Close();
        return file.GetBytes();
    }

    CBrivoDoc m_doc;
    CDocObj* m_pDocObj = nullptr;
    CSceneObj* m_pScene = nullptr;
    CToolHost m_host;
    CSelectTool m_select;
    std::unique_ptr<CViewWnd> m_pView;
    int m_nStates = 0;
};
