#pragma once

// The Effect panel's page tests: a movie of one scene with a rectangle "R" and a text "T", and an
// Effect panel on it.
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "EffectMovieFixture.h"
#include "MovieBytes.h"
#include "SyntheticMouse.h"
#include "TestSupport.h"
#include "app/BrivoDoc.h"
#include "effects_ui/ui/EffectSettingsPage.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "text/TextObj.h"
#include "ui/framework/controls/FlatButton.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"
#include "ui/framework/sheets/XPropertySheet.h"

namespace
{
using F = CEffectSettingsPage;

// A movie of one scene with a rectangle and a text, and an Effect panel on it.
class EffectPagesTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_pScene = bztest::NewEffectMovie(m_doc);
        ASSERT_NE(m_pScene, nullptr);
        CSymbolObj* pRect = m_pScene->AddRectangleShape(2000, 2000, 4000, 3200, false, false);
        pRect->SetNameRaw(QStringLiteral("R"));
        auto* pText = new CTextObj(QStringLiteral("HHHH"), nullptr);
        pText->SetNameRaw(QStringLiteral("T"));
        m_pScene->AddChildTail(pText);
        CXGetDocument::SetActiveDocumentSource([this] { return &m_doc; });
        m_pPanel = std::make_unique<CEffectSheetDlg>();
        m_pPanel->InitPanel();
        m_pPanel->resize(520, 700);
        m_pPanel->show();
    }
    void TearDown() override
    {
        m_pPanel.reset();
        CXGetDocument::SetActiveDocumentSource(nullptr);
    }

    // The object of that name, looked up afresh (Undo replaces objects).
    CSymbolObj* Object(const QString& strName) const
    {
        for (POSITION pos = m_pScene->GetChildren().GetHeadPosition(); pos;)
        {
            auto* p = DynamicDowncast<CSymbolObj>(m_pScene->GetChildren().GetNext(pos));
            if (p && p->GetName() == strName)
            {
                return p;
            }
        }
        return nullptr;
    }
    CEffectObj* FirstEffect(const QString& strObject) const
    {
        CSymbolObj* p = Object(strObject);
        return p ? p->GetEffectAt(p->GetEffectList().GetChildren().GetHeadPosition()) : nullptr;
    }
    // Adds the effect of an Effect menu command to the object and shows it in the panel.
    CEffectObj* AddEffect(const QString& strObject, int nCommand, void (*pfnPrepare)(CEffectObj&) = nullptr)
    {
        CSymbolObj* p = Object(strObject);
        CEffectObj* e = p ? CreateEffectForCommand(nCommand, &p->GetEffectList()) : nullptr;
        if (!e)
        {
            return nullptr;
        }
        if (pfnPrepare)
        {
            pfnPrepare(*e);
        }
        p->AddEffect(e);
        Show(strObject);
        return e;
    }
    // Selects the object and its first effect, as a pick on the timeline does.
    void Show(const QString& strObject)
    {
        CSymbolObj* p = Object(strObject);
        m_pScene->SelectOnlyChild(p);
        p->GetEffectList().ClearSelection();
        p->GetEffectList().AddToSelection(FirstEffect(strObject), false);
        m_pPanel->UpdateFromSelection();
        // The panels' reload that the selection posted runs before the user acts on them.
        QCoreApplication::processEvents();
    }
    std::vector<CEffectPage*> Pages() const
    {
        std::vector<CEffectPage*> a;
        for (int i = 0; i < m_pPanel->GetSheet()->GetPageCount(); ++i)
        {
            if (auto* p = dynamic_cast<CEffectPage*>(m_pPanel->GetSheet()->GetPage(i)))
            {
                a.push_back(p);
            }
        }
        return a;
    }
    QStringList PageTitles() const
    {
        QStringList a;
        for (CEffectPage* p : Pages())
        {
            a << p->GetTitle();
        }
        return a;
    }
    template <class TPage>
    TPage* Page() const
    {
        auto* p = dynamic_cast<TPage*>(m_pPanel->GetSheet()->FindPage(typeid(TPage)));
        if (p)
        {
            m_pPanel->GetSheet()->SetActivePage(p);
        }
        return p;
    }
    int Steps() { return m_doc.GetUndoStore()->GetCount(); }
    QString LastStep() { return m_doc.GetUndoStore()->GetUndoDescription(); }

    CBrivoDoc m_doc;
    CSceneObj* m_pScene = nullptr;
    std::unique_ptr<CEffectSheetDlg> m_pPanel;
};

// What the user does and sees on a page, by control id.
inline void Click(QWidget* pPage, int nId)
{
    QWidget* p = FindControl(pPage, nId);
    ASSERT_NE(p, nullptr) << nId;
    bztest::ClickOn(p, p->rect().center());
    QCoreApplication::processEvents();
}
inline void Type(QWidget* pPage, int nId, const QString& str)
{
    auto* p = qobject_cast<QLineEdit*>(FindControl(pPage, nId));
    ASSERT_NE(p, nullptr) << nId;
    p->setFocus();
    p->setText(str);
    QTest::keyClick(p, Qt::Key_Return);
    QCoreApplication::processEvents();
}
inline void Choose(QWidget* pPage, int nId, int nPosition)
{
    auto* p = qobject_cast<CMenuButton*>(FindControl(pPage, nId));
    ASSERT_NE(p, nullptr) << nId;
    p->SelectByPosition(nPosition);
    Q_EMIT p->Command(nId, CBN_SELENDOK);
    QCoreApplication::processEvents();
}
inline bool Shown(QWidget* pPage, int nId)
{
    QWidget* p = FindControl(pPage, nId);
    return p && p->isVisibleTo(pPage);
}
inline bool Enabled(QWidget* pPage, int nId)
{
    QWidget* p = FindControl(pPage, nId);
    return p && p->isEnabled();
}
inline QString Text(QWidget* pPage, int nId)
{
    auto* p = qobject_cast<QLineEdit*>(FindControl(pPage, nId));
    return p ? p->text() : QString();
}

} // namespace
