// The movie as scripts see it: the properties and methods that component, wizard and template
// scripts read and write on the movie's scripting object.
#include <unordered_map>

#include "DocObj.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVNativeMethodTable.h"
#include "authoring/runtime/KVScope.h"
#include "model/BrivoScriptObject.h"
#include "model/ContentList.h"
#include "model/MovieScripting.h"
#include "model/MovieSettings.h"
#include "shapes/object/GraphicObj.h"
#include "text/TextObj.h"

namespace
{
using Args = std::vector<CKVValue>;

CDocObj* MovieOfCall(CKVScope* pScope)
{
    CBrivoObj* pNode = pScope ? NodeOfScriptValue(CKVValue(pScope->m_this)) : nullptr;
    return (pNode && pNode->IsDocObj()) ? static_cast<CDocObj*>(pNode) : nullptr;
}

CKVValue ScriptObjectOf(CBrivoObj* pNode)
{
    return CKVValue(pNode ? pNode->GetScriptObject() : KVObjectHandle());
}

CKVValue MethodAddNewScene(CKVScope* pScope, Args& a)
{
    if (CDocObj* pDoc = MovieOfCall(pScope))
    {
        CBrivoObj* pScene = pDoc->AddNewScene();
        if (pScene && !a.empty())
        {
            pScene->SetName(a[0].ToString());
        }
    }
    return CKVValue();
}

CKVValue MethodEditScene(CKVScope* pScope, Args& a)
{
    CDocObj* pDoc = MovieOfCall(pScope);
    if (!pDoc || a.empty())
    {
        return CKVValue();
    }
    const int nIndex = std::max(a[0].ToInteger(), 0);
    int n = 0;
    for (POSITION pos = pDoc->GetChildren().GetHeadPosition(); pos; ++n)
    {
        CBrivoObj* pChild = pDoc->GetChildren().GetNext(pos);
        if (n == nIndex)
        {
            pDoc->SelectWithModifiers(pChild, false, false, false);
            break;
        }
    }
    return CKVValue();
}

CKVValue MethodDeleteScene(CKVScope* pScope, Args&)
{
    if (CDocObj* pDoc = MovieOfCall(pScope))
    {
        pDoc->DeleteSelectedChildren();
    }
    return CKVValue();
}

CKVValue MethodRenameScene(CKVScope* pScope, Args& a)
{
    CDocObj* pDoc = MovieOfCall(pScope);
    CBrivoObj* pScene = pDoc ? pDoc->GetFirstSelectedChild() : nullptr;
    if (pScene && !a.empty())
    {
        pScene->SetName(a[0].ToString());
    }
    return CKVValue();
}

// Reading these names also marks the movie changed and refreshes its panels.
const SKVNativeMethod kMovieMethods[] = {
    {u"addNewScene", MethodAddNewScene},
    {u"editScene", MethodEditScene},
    {u"deleteScene", MethodDeleteScene},
    {u"renameScene", MethodRenameScene},
};

bool FindMovieMethod(const QString& strName, CKVValue& value)
{
    static CKVNativeMethodTable s_table(kMovieMethods);
    return s_table.Find(strName, value);
}

// The names scripts may write come first, up to the modified flag.
enum eMovieProperty
{
    mpBackgroundColor,
    mpFrameRate,
    mpHeight,
    mpWidth,
    mpModified,
    mpCurrentTimeline,
    mpHtmlParameters,
    mpDrawingToolSettings,
    mpTextToolSettings,
};

bool FindMovieProperty(const QString& strName, eMovieProperty& nProperty)
{
    static const std::unordered_map<QString, eMovieProperty> kProperties = {
        {QStringLiteral("backgroundColor"), mpBackgroundColor},
        {QStringLiteral("frameRate"), mpFrameRate},
        {QStringLiteral("height"), mpHeight},
        {QStringLiteral("width"), mpWidth},
        {QStringLiteral("modified"), mpModified},
        {QStringLiteral("currentTimeline"), mpCurrentTimeline},
        {QStringLiteral("htmlParameters"), mpHtmlParameters},
        {QStringLiteral("drawingToolSettings"), mpDrawingToolSettings},
        {QStringLiteral("textToolSettings"), mpTextToolSettings},
    };
    const auto it = kProperties.find(strName);
    if (it == kProperties.end())
    {
        return false;
    }
    nProperty = it->second;
    return true;
}

// The document's answers to the movie's names; installed with this file, so that every program that
// has movies has them.
class CMovieScripting : public IMovieScripting
{
public:
    CMovieScripting() { SetMovieScripting(this); }
    ~CMovieScripting() override { SetMovieScripting(nullptr); }
    bool GetProperty(CBrivoObj* pMovie, const QString& strName, CKVValue& value) override;
    bool SetProperty(CBrivoObj* pMovie, const QString& strName, const CKVValue& value) override;
} s_movieScripting;

// The library's items: an array in library order, or an object by name (a later item of a name
// replaces an earlier one). Both are made anew at each read.
bool GetLibraryProperty(CBrivoObj* pLibrary, const QString& strName, CKVValue& value)
{
    const bool bArray = strName == u"items";
    if (!bArray && strName != u"namedItems")
    {
        return false;
    }
    KVObjectHandle result =
        bArray ? MakeKVArray() : MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance()));
    for (POSITION pos = pLibrary->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* pItem = pLibrary->GetChildren().GetNext(pos);
        if (bArray)
        {
            static_cast<CKVArray*>(result.Get())->Append(ScriptObjectOf(pItem));
        }
        else if (!pItem->GetName().isEmpty())
        {
            result.Get()->SetProperty(pItem->GetName(), ScriptObjectOf(pItem), false);
        }
    }
    value = CKVValue(result);
    return true;
}

bool CMovieScripting::GetProperty(CBrivoObj* pNode, const QString& strName, CKVValue& value)
{
    if (pNode->IsContentList())
    {
        return GetLibraryProperty(pNode, strName, value);
    }
    auto* pDoc = static_cast<CDocObj*>(pNode);
    eMovieProperty nProperty;
    if (!FindMovieProperty(strName, nProperty))
    {
        if (!FindMovieMethod(strName, value))
        {
            return false;
        }
        pDoc->UpdatePanels();
        pDoc->SetModified(true);
        return true;
    }
    const CMovieSettings& s = pDoc->GetSettings();
    switch (nProperty)
    {
    case mpBackgroundColor:
        value = CKVValue(static_cast<int>(s.m_clrBackground.GetArgb()));
        break;
    case mpFrameRate:
        value = CKVValue(s.m_dFrameRate);
        break;
    case mpHeight:
        value = CKVValue(s.m_stageSize.y);
        break;
    case mpWidth:
        value = CKVValue(s.m_stageSize.x);
        break;
    case mpModified:
        value = CKVValue(pDoc->IsModified());
        break;
    case mpCurrentTimeline:
        value = ScriptObjectOf(pDoc->GetOpenTimelineContainer());
        break;
    case mpHtmlParameters:
        if (CExportSettingsObj* pSettings = pDoc->GetExportSettings())
        {
            value = CKVValue(pSettings->GetComponentScope());
        }
        break;
    case mpDrawingToolSettings:
        value = ScriptObjectOf(pDoc->GetDrawingToolSettings());
        break;
    case mpTextToolSettings:
        value = ScriptObjectOf(pDoc->GetTextToolSettings());
        break;
    }
    return true;
}

bool CMovieScripting::SetProperty(CBrivoObj* pNode, const QString& strName, const CKVValue& value)
{
    eMovieProperty nProperty;
    if (pNode->IsContentList() || !FindMovieProperty(strName, nProperty) || nProperty >= mpCurrentTimeline)
    {
        return false; // the node's own names and store
    }
    auto* pDoc = static_cast<CDocObj*>(pNode);
    CKVValue current;
    if (pDoc->GetProperty(strName, current, false) && current.LooseEquals(value))
    {
        return true;
    }
    CMovieSettings& s = pDoc->EditSettings();
    bool bRefresh = true;
    switch (nProperty)
    {
    case mpBackgroundColor:
    {
        const auto nArgb = static_cast<uint32_t>(value.ToInteger());
        CColor color(static_cast<uint8_t>(nArgb >> 16), static_cast<uint8_t>(nArgb >> 8),
                     static_cast<uint8_t>(nArgb), static_cast<uint8_t>(nArgb >> 24));
        color.UpdateHsv();
        if (!(color == s.m_clrBackground))
        {
            s.m_clrBackground = color;
        }
        break;
    }
    case mpFrameRate:
        // Marked modified too, so that closing the movie asks to save the new rate.
        pDoc->SetFrameRate(value.ToNumber());
        pDoc->SetModified(true);
        bRefresh = false;
        break;
    case mpHeight:
        s.m_stageSize.y = value.ToNumber();
        break;
    case mpWidth:
        s.m_stageSize.x = value.ToNumber();
        break;
    default: // modified
        pDoc->SetModified(value.ToBoolean());
        bRefresh = false;
        break;
    }
    if (bRefresh)
    {
        pDoc->OnModified();
        pDoc->UpdatePanels();
        pDoc->SetModified(true);
    }
    return true;
}
} // namespace
