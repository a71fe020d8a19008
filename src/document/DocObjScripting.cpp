// The movie as scripts see it: the properties and methods that component, wizard and template
// scripts read and write on the movie's scripting object.
#include <unordered_map>

#include "DocObj.h"
#include "DocObjScriptMethods.h"
#include "DocumentOwner.h"
#include "DocumentScriptHost.h"
#include "MovieFolders.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "model/BrivoScriptObject.h"
#include "model/ContentList.h"
#include "model/MovieScripting.h"
#include "model/MovieSettings.h"
#include "shapes/object/GraphicObj.h"
#include "text/TextObj.h"

namespace
{
IDocumentScriptHost s_defaultHost;
IDocumentScriptHost* s_pHost = &s_defaultHost;

// The names scripts may write come first, up to unclosable.
enum eMovieProperty
{
    mpBackgroundColor,
    mpFrameRate,
    mpHeight,
    mpWidth,
    mpName,
    mpModified,
    mpPath,
    mpZoomFactor,
    mpCloseToHide,
    mpAppearInUI,
    mpUnclosable,
    mpBaseFolder, // write only: every stored kind at once
    mpCurrentTimeline,
    mpHtmlParameters,
    mpDrawingToolSettings,
    mpTextToolSettings,
    mpPlaying,
    mpCurrentPublishProfile,
    mpApplyingAfterReplaceContent,
};

bool FindMovieProperty(const QString& strName, eMovieProperty& nProperty)
{
    static const std::unordered_map<QString, eMovieProperty> kProperties = {
        {QStringLiteral("backgroundColor"), mpBackgroundColor},
        {QStringLiteral("frameRate"), mpFrameRate},
        {QStringLiteral("height"), mpHeight},
        {QStringLiteral("width"), mpWidth},
        {QStringLiteral("name"), mpName},
        {QStringLiteral("modified"), mpModified},
        {QStringLiteral("path"), mpPath},
        {QStringLiteral("zoomFactor"), mpZoomFactor},
        {QStringLiteral("closeToHide"), mpCloseToHide},
        {QStringLiteral("appearInUI"), mpAppearInUI},
        {QStringLiteral("unclosable"), mpUnclosable},
        {QStringLiteral("playing"), mpPlaying},
        {QStringLiteral("currentTimeline"), mpCurrentTimeline},
        {QStringLiteral("htmlParameters"), mpHtmlParameters},
        {QStringLiteral("drawingToolSettings"), mpDrawingToolSettings},
        {QStringLiteral("textToolSettings"), mpTextToolSettings},
        {QStringLiteral("baseFolder"), mpBaseFolder},
        {QStringLiteral("currentPublishProfile"), mpCurrentPublishProfile},
        {QStringLiteral("applyingAfterReplaceContent"), mpApplyingAfterReplaceContent},
    };
    const auto it = kProperties.find(strName);
    if (it == kProperties.end())
    {
        return false;
    }
    nProperty = it->second;
    return true;
}

// The movie's base folders by name, with their folder kinds.
bool FindFolderProperty(const QString& strName, int& nKind)
{
    static const std::unordered_map<QString, int> kFolders = {
        {QStringLiteral("baseBZMFolder"), 0},     {QStringLiteral("baseAVIFolder"), 6},
        {QStringLiteral("baseFLVFolder"), 5},     {QStringLiteral("baseGIFFolder"), 7},
        {QStringLiteral("basePNGFolder"), 8},     {QStringLiteral("baseSWFFolder"), 1},
        {QStringLiteral("baseEXEFolder"), 4},     {QStringLiteral("baseHTMLFolder"), 2},
        {QStringLiteral("basePublishFolder"), 2},
    };
    const auto it = kFolders.find(strName);
    if (it == kFolders.end())
    {
        return false;
    }
    nKind = it->second;
    return true;
}

// A folder written by a script: remembered for the file prompts and, for the kinds the movie stores, kept
// in the movie, which then counts as changed so that the folder is saved with it.
void WriteBaseFolder(CDocObj* pDoc, int nKind, const QString& strPath)
{
    const CMovieSettings before = pDoc->GetSettings();
    SetBaseFolder(*pDoc, nKind, strPath);
    if (!std::equal(std::begin(before.m_astrBaseFolders), std::end(before.m_astrBaseFolders),
                    std::begin(pDoc->GetSettings().m_astrBaseFolders)))
    {
        pDoc->SetModified(true);
    }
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
        if (!FindLibraryMethod(strName, value))
        {
            return false;
        }
        CBrivoObj* pMovie = pLibrary->GetDocObj();
        if (pMovie && pMovie->IsDocObj())
        {
            static_cast<CDocObj*>(pMovie)->UpdatePanels();
            static_cast<CDocObj*>(pMovie)->SetModified(true);
        }
        return true;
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

void RefreshMovie(CDocObj* pDoc)
{
    pDoc->OnModified();
    pDoc->UpdatePanels();
    pDoc->SetModified(true);
}

void WriteDocumentProperty(CDocObj* pDoc, IDocumentOwner& owner, eMovieProperty nProperty,
                           const CKVValue& value)
{
    switch (nProperty)
    {
    case mpName:
        DocumentScriptHost().SetTitle(owner, value.ToString());
        break;
    case mpPath:
        DocumentScriptHost().SetPathName(owner, value.ToString());
        break;
    case mpCloseToHide:
        DocumentScriptHost().SetWindowFlag(owner, IDocumentScriptHost::WINDOW_CLOSE_TO_HIDE,
                                           value.ToBoolean());
        break;
    case mpAppearInUI:
        DocumentScriptHost().SetWindowFlag(owner, IDocumentScriptHost::WINDOW_HIDDEN, !value.ToBoolean());
        RefreshMovie(pDoc);
        break;
    case mpUnclosable:
        DocumentScriptHost().SetWindowFlag(owner, IDocumentScriptHost::WINDOW_UNCLOSABLE, value.ToBoolean());
        break;
    default:
        break;
    }
}

bool CMovieScripting::GetProperty(CBrivoObj* pNode, const QString& strName, CKVValue& value)
{
    if (pNode->IsContentList())
    {
        return GetLibraryProperty(pNode, strName, value);
    }
    auto* pDoc = static_cast<CDocObj*>(pNode);
    int nFolderKind = 0;
    if (FindFolderProperty(strName, nFolderKind))
    {
        value = CKVValue(GetBaseFolder(*pDoc, nFolderKind, true));
        return true;
    }
    eMovieProperty nProperty;
    if (!FindMovieProperty(strName, nProperty) || nProperty == mpBaseFolder)
    {
        if (FindMovieCommandMethod(strName, value))
        {
            return true;
        }
        if (!FindMovieMethod(strName, value))
        {
            return false;
        }
        pDoc->UpdatePanels();
        pDoc->SetModified(true);
        return true;
    }
    const CMovieSettings& s = pDoc->GetSettings();
    IDocumentOwner* pOwner = pDoc->GetOwner();
    double dZoom = 1.0;
    switch (nProperty)
    {
    case mpName:
        if (pOwner)
        {
            value = CKVValue(pOwner->GetTitle());
        }
        break;
    case mpPath:
        if (pOwner)
        {
            value = CKVValue(DocumentScriptHost().GetPathName(*pOwner));
        }
        break;
    case mpZoomFactor:
        if (pOwner && DocumentScriptHost().GetZoomFactor(*pOwner, dZoom))
        {
            value = CKVValue(dZoom);
        }
        break;
    case mpCloseToHide:
    case mpUnclosable:
        if (pOwner)
        {
            value = CKVValue(DocumentScriptHost().GetWindowFlag(
                *pOwner, nProperty == mpCloseToHide ? IDocumentScriptHost::WINDOW_CLOSE_TO_HIDE
                                                    : IDocumentScriptHost::WINDOW_UNCLOSABLE));
        }
        break;
    case mpAppearInUI:
        if (pOwner)
        {
            value =
                CKVValue(!DocumentScriptHost().GetWindowFlag(*pOwner, IDocumentScriptHost::WINDOW_HIDDEN));
        }
        break;
    case mpPlaying:
        value = CKVValue(pDoc->IsPlaying());
        break;
    case mpCurrentPublishProfile:
    {
        const QString strProfile = s.m_bHtmlDefaultTemplate ? QString() : s.m_strHtmlTemplate;
        value = CKVValue(strProfile.isEmpty() ? DocumentScriptHost().GetDefaultPublishProfile() : strProfile);
        break;
    }
    case mpApplyingAfterReplaceContent:
        value = CKVValue(IsApplyingAfterOpenScripts(*pDoc));
        break;
    case mpBaseFolder: // write only
        break;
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
    eMovieProperty nProperty = mpBaseFolder;
    int nFolderKind = -1;
    if (pNode->IsContentList() || (!FindFolderProperty(strName, nFolderKind) &&
                                   (!FindMovieProperty(strName, nProperty) || nProperty > mpBaseFolder)))
    {
        return false; // the node's own names and store
    }
    auto* pDoc = static_cast<CDocObj*>(pNode);
    CKVValue current;
    if (pDoc->GetProperty(strName, current, false) && current.LooseEquals(value))
    {
        return true;
    }
    if (nFolderKind >= 0)
    {
        WriteBaseFolder(pDoc, nFolderKind, value.ToString());
        return true;
    }
    if (nProperty == mpBaseFolder)
    {
        for (const int nKind : {6, 5, 7, 8, 1, 4, 2})
        {
            WriteBaseFolder(pDoc, nKind, value.ToString());
        }
        return true;
    }
    IDocumentOwner* pOwner = pDoc->GetOwner();
    if (nProperty >= mpName && nProperty != mpModified && nProperty != mpZoomFactor)
    {
        // The document's own names: a movie without a document ignores them.
        if (pOwner)
        {
            WriteDocumentProperty(pDoc, *pOwner, nProperty, value);
        }
        return true;
    }
    CMovieSettings& s = pDoc->EditSettings();
    bool bRefresh = true;
    switch (nProperty)
    {
    case mpZoomFactor:
        if (pOwner)
        {
            DocumentScriptHost().SetZoomFactor(*pOwner, value.ToNumber());
        }
        break;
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
        RefreshMovie(pDoc);
    }
    return true;
}
} // namespace

IDocumentScriptHost* SetDocumentScriptHost(IDocumentScriptHost* p)
{
    IDocumentScriptHost* pOld = s_pHost == &s_defaultHost ? nullptr : s_pHost;
    s_pHost = p ? p : &s_defaultHost;
    return pOld;
}

IDocumentScriptHost& DocumentScriptHost()
{
    return *s_pHost;
}
