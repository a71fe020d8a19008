#include "ScriptMovieServices.h"

namespace
{
IScriptMovieServices* g_pServices = nullptr;
} // namespace

IScriptMovieServices* SetScriptMovieServices(IScriptMovieServices* p)
{
    IScriptMovieServices* pPrevious = g_pServices;
    g_pServices = p;
    return pPrevious;
}

IScriptMovieServices* GetScriptMovieServices()
{
    return g_pServices;
}
