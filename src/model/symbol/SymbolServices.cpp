#include "SymbolServices.h"

#include "SymbolObj.h"
#include "document/ContentList.h"
#include "document/DocObj.h"
#include "foundation/Profile.h"

namespace
{
ISymbolShapes g_noShapes;
ISymbolShapes* g_pShapes = &g_noShapes;
ISymbolDocumentCommands g_defaultCommands;
ISymbolDocumentCommands* g_pCommands = &g_defaultCommands;
int g_nAlignTo = -1; // the cached profile value; -1 until first read
} // namespace

ISymbolShapes* SetSymbolShapes(ISymbolShapes* p)
{
    ISymbolShapes* pOld = g_pShapes == &g_noShapes ? nullptr : g_pShapes;
    g_pShapes = p ? p : &g_noShapes;
    return pOld;
}

ISymbolShapes& SymbolShapes()
{
    return *g_pShapes;
}

ISymbolDocumentCommands* SetSymbolDocumentCommands(ISymbolDocumentCommands* p)
{
    ISymbolDocumentCommands* pOld = g_pCommands == &g_defaultCommands ? nullptr : g_pCommands;
    g_pCommands = p ? p : &g_defaultCommands;
    return pOld;
}

ISymbolDocumentCommands& SymbolDocumentCommands()
{
    return *g_pCommands;
}

int ISymbolDocumentCommands::GetAlignToPreference()
{
    if (g_nAlignTo < 0)
    {
        g_nAlignTo = Profile::GetInt(QStringLiteral("Movie"), QStringLiteral("AlignTo"), 0);
    }
    return g_nAlignTo;
}

void ISymbolDocumentCommands::SetAlignToPreference(int nValue)
{
    if (GetAlignToPreference() != nValue)
    {
        g_nAlignTo = nValue;
        Profile::WriteInt(QStringLiteral("Movie"), QStringLiteral("AlignTo"), nValue);
    }
}

CSymbolObj* ISymbolDocumentCommands::AddSymbolToLibrary(CDocObj* pDoc, CSymbolObj* pSymbol, bool)
{
    CBrivoObj* pLibrary = pDoc ? pDoc->GetContentList() : nullptr;
    if (!pLibrary || !pSymbol)
    {
        return nullptr;
    }
    pSymbol->SetParent(nullptr);
    pLibrary->AddChildTail(pSymbol);
    return pSymbol;
}
