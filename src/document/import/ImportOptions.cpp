#include "ImportOptions.h"

#include <algorithm>

#include "FileImport.h"
#include "foundation/Profile.h"

namespace
{
IImportOptionsChooser* g_pChooser = nullptr;
} // namespace

IImportOptionsChooser* SetImportOptionsChooser(IImportOptionsChooser* p)
{
    IImportOptionsChooser* pPrevious = g_pChooser;
    g_pChooser = p;
    return pPrevious;
}

IImportOptionsChooser* GetImportOptionsChooser()
{
    return g_pChooser;
}

SSwfInsertOptions& KeptSwfInsertOptions()
{
    static SSwfInsertOptions s_options;
    return s_options;
}

SGifInsertOptions& KeptGifInsertOptions()
{
    static SGifInsertOptions s_options;
    return s_options;
}

SMetafileImportOptions& KeptMetafileImportOptions()
{
    static SMetafileImportOptions s_options;
    return s_options;
}

void ResetImportOptions()
{
    KeptSwfInsertOptions() = SSwfInsertOptions();
    KeptGifInsertOptions() = SGifInsertOptions();
    KeptMetafileImportOptions() = SMetafileImportOptions();
}

int ImportAsChoice(bool bToLibrary, bool bImportAsScene, bool bImportAsSprite)
{
    if (bToLibrary)
    {
        return IMPORT_AS_MOVIE_CLIP;
    }
    return bImportAsScene ? IMPORT_AS_SCENE : bImportAsSprite ? IMPORT_AS_MOVIE_CLIP : IMPORT_AS_GROUP;
}

void TakeImportAsChoice(const QString& strSection, const SAnimationImportOptions& chosen,
                        bool& bImportAsScene, bool& bImportAsSprite)
{
    if (chosen.bToLibrary)
    {
        return;
    }
    bImportAsSprite = chosen.nImportAs == IMPORT_AS_MOVIE_CLIP;
    bImportAsScene = chosen.nImportAs == IMPORT_AS_SCENE;
    WriteProfileFlags(strSection, {{"ImportAsScene", bImportAsScene}, {"ImportAsSprite", bImportAsSprite}});
}

bool IsImportItemSelected(const std::vector<int>& aSelected, int nIndex)
{
    return std::binary_search(aSelected.begin(), aSelected.end(), nIndex);
}

void ReadProfileFlags(const QString& strSection, std::initializer_list<SProfileFlag> aFlags)
{
    for (const SProfileFlag& f : aFlags)
    {
        f.bValue = Profile::GetInt(strSection, QString::fromLatin1(f.pszName), f.bValue ? 1 : 0) != 0;
    }
}

void WriteProfileFlags(const QString& strSection, std::initializer_list<SProfileFlag> aFlags)
{
    for (const SProfileFlag& f : aFlags)
    {
        Profile::WriteInt(strSection, QString::fromLatin1(f.pszName), f.bValue ? 1 : 0);
    }
}
