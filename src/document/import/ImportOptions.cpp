#include "ImportOptions.h"

#include <algorithm>
#include <utility>

#include <QFileInfo>

#include "FileImport.h"
#include "foundation/Profile.h"
#include "foundation/ServiceSlot.h"

namespace
{
CServiceSlot<IImportOptionsChooser> s_chooser;
} // namespace

IImportOptionsChooser* SetImportOptionsChooser(IImportOptionsChooser* p)
{
    return s_chooser.Install(p);
}

IImportOptionsChooser* GetImportOptionsChooser()
{
    return s_chooser.Get();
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

namespace
{
SMetafileImportOptions s_aPasteOptions[2];
QString s_strOpening;
EMetafilePaste s_nCurrentPaste = METAFILE_PASTE;
} // namespace

void ResetImportOptions()
{
    KeptSwfInsertOptions() = SSwfInsertOptions();
    KeptGifInsertOptions() = SGifInsertOptions();
    KeptMetafileImportOptions() = SMetafileImportOptions();
    for (SMetafileImportOptions& o : s_aPasteOptions)
    {
        o = SMetafileImportOptions();
    }
}

CFileOpeningScope::CFileOpeningScope(const QString& strPath)
    : m_strPrevious(std::exchange(s_strOpening, QFileInfo(strPath).absoluteFilePath()))
{
}

CFileOpeningScope::~CFileOpeningScope()
{
    s_strOpening = m_strPrevious;
}

bool IsFileBeingOpened(const QString& strPath)
{
    return !s_strOpening.isEmpty() && QFileInfo(strPath).absoluteFilePath() == s_strOpening;
}

SMetafileImportOptions& KeptMetafilePasteOptions(EMetafilePaste nWhich)
{
    return s_aPasteOptions[nWhich == METAFILE_PASTE_SPECIAL ? 1 : 0];
}

EMetafilePaste CurrentMetafilePaste()
{
    return s_nCurrentPaste;
}

CMetafilePasteScope::CMetafilePasteScope(EMetafilePaste nWhich)
    : m_nPrevious(s_nCurrentPaste)
{
    s_nCurrentPaste = nWhich;
}

CMetafilePasteScope::~CMetafilePasteScope()
{
    s_nCurrentPaste = m_nPrevious;
}

bool ChooseMetafilePasteOptions(SMetafileImportOptions& o)
{
    const QString strSection = QStringLiteral("InsertEMF");
    SMetafileImportOptions& kept = KeptMetafilePasteOptions(CurrentMetafilePaste());
    ReadProfileFlags(strSection,
                     {{"MergeAsOneShape", kept.bMergeAsOneShape}, {"TextAsShape", kept.bTextAsShape}});
    o = kept;
    o.bShowNewScene = false;
    o.bNewScene = false;
    IImportOptionsChooser* pChooser = GetImportOptionsChooser();
    if (!pChooser)
    {
        return true;
    }
    if (!pChooser->ChooseMetafileOptions(o))
    {
        return false;
    }
    o.bNewScene = false;
    kept.bMergeAsOneShape = o.bMergeAsOneShape;
    kept.bTextAsShape = o.bTextAsShape;
    WriteProfileFlags(strSection,
                      {{"MergeAsOneShape", kept.bMergeAsOneShape}, {"TextAsShape", kept.bTextAsShape}});
    return true;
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
