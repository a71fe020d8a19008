// The library item pickers follow the movie through the trees' notices: whatever the object model
// tells the trees (items added to or taken from the library, names, selections) makes every shown
// picker collect its items again when it next paints.
#include <functional>

#include <gtest/gtest.h>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "model/ContentList.h"
#include "model/SolidColorObj.h"
#include "model/symbol/SymbolObj.h"
#include "panels/trees/ui/ObjectTree.h"
#include "panels/trees/ui/TreeNotices.h"
#include "swf/model/SolidColor.h"
#include "ui/framework/controls/LibraryPicker.h"

namespace
{
class LibraryPickerFollowsTreesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallTreeNotices();
        m_pDoc = m_app.GetDocObj();
        m_pDoc->InitNewMovie();
        m_pDoc->ResetScenes();
        AddColour(CColor(255, 0, 0, 255), "red");
        AddColour(CColor(0, 255, 0, 255), "green");
        m_picker.resize(120, 60);
        m_picker.show();
        m_picker.Rebuild(m_pDoc, CLibraryPicker::KIND_COLOR, QSize(12, 12), false);
        m_picker.viewport()->grab(); // the first paint
    }

    CSolidColorObj* AddColour(const CColor& clr, const char* pszName)
    {
        SolidColorHandle h(new CSolidColor(clr));
        return m_pDoc->AddSolidColorCopyToLibrary(h, QString::fromLatin1(pszName), false);
    }
    std::vector<CBrivoObj*> Shown()
    {
        m_picker.viewport()->grab(); // paints
        std::vector<CBrivoObj*> a;
        for (const CLibraryPicker::SItem& item : m_picker.GetItems())
        {
            a.push_back(item.pItem);
        }
        return a;
    }
    CObjectList& Library() { return m_pDoc->GetContentList()->GetChildren(); }

    CBrivoDoc m_app;
    CDocObj* m_pDoc = nullptr;
    CLibraryPicker m_picker;
};
} // namespace

TEST_F(LibraryPickerFollowsTreesTest, LibraryChangesShowAtTheNextPaint)
{
    ASSERT_EQ(Shown().size(), 2u);
    CBrivoObj* pRed = Library().GetHead();

    // A colour added to the library: the content list's children changed.
    CSolidColorObj* pBlue = AddColour(CColor(0, 0, 255, 255), "blue");
    ASSERT_NE(pBlue, nullptr);
    std::vector<CBrivoObj*> a = Shown();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a.back(), pBlue);

    // The selected colour leaves the library: it is no longer listed nor selected.
    m_picker.Select(pRed);
    ASSERT_EQ(m_picker.GetSelectedItem(), pRed);
    m_pDoc->GetContentList()->DeleteChildAt(Library().Find(pRed));
    a = Shown();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a.front()->GetName(), QStringLiteral("green"));
    EXPECT_EQ(m_picker.GetSelectedItem(), nullptr);
}

// The items are taken out of the list behind the notices' back; each notice alone brings the picker
// in line again.
TEST_F(LibraryPickerFollowsTreesTest, EveryTreeNoticeMarksThePickersForARebuild)
{
    CSymbolObj* pScene = AsSymbol(m_pDoc->GetChildren().GetHead());
    ASSERT_NE(pScene, nullptr);
    const std::pair<const char*, std::function<void(CBrivoObj*)>> aNotices[] = {
        {"children changed", [](CBrivoObj* p) { CBrivoTree::OnChildrenChanged(p); }},
        {"name changed", [](CBrivoObj* p) { CBrivoTree::UpdateObjectInAllTrees(p); }},
        {"removed", [](CBrivoObj* p) { CBrivoTree::OnNodeRemoved(p); }},
        {"selected", [](CBrivoObj* p) { CBrivoTree::OnNodeSelected(p, false); }},
        {"deselected", [](CBrivoObj* p) { CBrivoTree::OnNodeSelected(p, true); }},
        {"expanded", [](CBrivoObj* p) { CBrivoTree::OnObjectExpandedChanged(p); }},
        {"children view", [](CBrivoObj* p) { CBrivoTree::RefreshTreesShowingObject(p); }},
    };
    for (const auto& [pszNotice, fnNotify] : aNotices)
    {
        SCOPED_TRACE(pszNotice);
        const size_t nBefore = Shown().size();
        // A colour comes in without a word to anyone: the picker keeps what it had.
        auto* pColour = new CSolidColorObj;
        pColour->SetParent(m_pDoc->GetContentList());
        pColour->SetNameRaw(QStringLiteral("quiet"));
        pColour->SetSolidColor(SolidColorHandle(new CSolidColor(CColor(1, 2, 3, 255))));
        Library().AddTail(pColour);
        ASSERT_EQ(Shown().size(), nBefore);
        fnNotify(pScene);
        EXPECT_EQ(Shown().size(), nBefore + 1);
    }
}
