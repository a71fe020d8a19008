#include "SymbolServices.h"

#include "SymbolObj.h"
#include "foundation/Profile.h"
#include "foundation/ServiceSlot.h"
#include "model/ContentList.h"
#include "model/MovieDocument.h"

namespace
{
ISymbolShapes g_noShapes;
CServiceSlot<ISymbolShapes> g_shapes(&g_noShapes);
ISymbolDocumentCommands g_defaultCommands;
CServiceSlot<ISymbolDocumentCommands> g_commands(&g_defaultCommands);
int g_nAlignTo = -1; // the cached profile value; -1 until first read
} // namespace

ISymbolShapes* SetSymbolShapes(ISymbolShapes* p)
{
    return g_shapes.Install(p);
}

ISymbolShapes& SymbolShapes()
{
    return *g_shapes;
}

ISymbolDocumentCommands* SetSymbolDocumentCommands(ISymbolDocumentCommands* p)
{
    return g_commands.Install(p);
}

ISymbolDocumentCommands& SymbolDocumentCommands()
{
    return *g_commands;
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

CSymbolObj* ISymbolDocumentCommands::AddSymbolToLibrary(CMovieDocument* pDoc, CSymbolObj* pSymbol, bool)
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
