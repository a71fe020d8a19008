#include "MovieScripts.h"

#include <functional>
#include <set>

#include "document/DocObj.h"
#include "model/ContentList.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "script/statements/editor/ScriptTextEditing.h"

namespace
{
// Every symbol of the movie, depth first: the scenes and what they hold, then the library's masters.
void ForEachSymbol(const CDocObj* pDoc, const std::function<void(CSymbolObj*)>& fn)
{
    std::set<const CBrivoObj*> seen;
    std::function<void(const CBrivoObj*)> visit = [&](const CBrivoObj* pObject)
    {
        if (!pObject || !seen.insert(pObject).second)
        {
            return;
        }
        if (auto* pSymbol = const_cast<CSymbolObj*>(AsSymbol(pObject)))
        {
            fn(pSymbol);
        }
        const CObjectList& children = pObject->GetChildren();
        for (POSITION pos = children.GetHeadPosition(); pos;)
        {
            visit(children.GetNext(pos));
        }
    };
    if (!pDoc)
    {
        return;
    }
    const CObjectList& scenes = pDoc->GetChildren();
    for (POSITION pos = scenes.GetHeadPosition(); pos;)
    {
        visit(scenes.GetNext(pos));
    }
    visit(pDoc->GetContentList());
}
} // namespace

bool MovieHasObjects(const CDocObj* pDoc)
{
    if (!pDoc)
    {
        return false;
    }
    const CObjectList& scenes = pDoc->GetChildren();
    for (POSITION pos = scenes.GetHeadPosition(); pos;)
    {
        if (scenes.GetNext(pos)->HasChildren())
        {
            return true;
        }
    }
    return false;
}

bool AreMovieScriptsValid(CDocObj* pDoc)
{
    bool bValid = true;
    ForEachSymbol(pDoc, [&](CSymbolObj* pSymbol) { bValid = bValid && pSymbol->IsScriptValid(); });
    return bValid;
}

bool ReformatMovieScripts(CDocObj* pDoc, bool bTrack, const QString& strUndo)
{
    if (!pDoc)
    {
        return false;
    }
    bool bChanged = false;
    CDocUpdateScope scope(pDoc);
    ForEachSymbol(pDoc,
                  [&](CSymbolObj* pSymbol)
                  {
                      QString strText = pSymbol->GetScriptText();
                      if (strText.isEmpty() || (!bTrack && !strText.contains(u'\t')))
                      {
                          return;
                      }
                      if (!ReformatScriptText(strText, bTrack))
                      {
                          return;
                      }
                      if (!bChanged)
                      {
                          pDoc->AnnounceChange(strUndo, false, 0);
                          bChanged = true;
                      }
                      pSymbol->SetScriptText(strText);
                  });
    if (bChanged)
    {
        pDoc->OnModified();
    }
    return bChanged;
}
