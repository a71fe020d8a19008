#pragma once

// The options an import asks for before it runs, and the program's dialogs that ask: the animation
// options of SWF movies, movie documents and animated GIF files (which frames or scenes, and what they
// become) and the options of a metafile (insert and Paste Special). Without a chooser installed the
// inserts ask nothing and take the options they last stored.

#include <initializer_list>
#include <vector>

#include <QString>
#include <QStringList>

enum EAnimationImportSource : int
{
    IMPORT_SOURCE_GIF = 0,
    IMPORT_SOURCE_SWF = 1,
    IMPORT_SOURCE_MOVIE = 2
};

// What the import-as choice offers.
enum EAnimationImportAs : int
{
    IMPORT_AS_GROUP = 0,
    IMPORT_AS_MOVIE_CLIP = 1,
    IMPORT_AS_SCENE = 2
};

struct SAnimationImportOptions
{
    int nSource = IMPORT_SOURCE_SWF;
    bool bToLibrary = false; // only a movie clip may be chosen
    int nItemCount = 0;      // frames, or scenes of a movie document
    QStringList aItemNames;  // the scenes' names (a movie document)
    QString strSummary;      // shown by Show File Information
    int nImportAs = IMPORT_AS_MOVIE_CLIP;
    bool bIncludeBackground = false;
    bool bImportScripts = false; // SWF
    bool bTextAsShape = false;   // SWF
    bool bMasked = false;
    int nFrameContent = 0;      // GIF: 0 as imported, 1 fill transparent pixels, 2 fill and make full size
    std::vector<int> aSelected; // out: the chosen frames or scenes, ascending
    bool bOpening = false;      // the movie is being opened from this very file
};

struct SMetafileImportOptions
{
    bool bShowNewScene = true; // the file insert offers a new scene, Paste Special does not
    bool bMergeAsOneShape = false;
    bool bTextAsShape = false;
    bool bNewScene = false;
};

// The options of the SWF insert (profile section "InsertSWF").
struct SSwfInsertOptions
{
    bool bIncludeBackground = false;
    bool bImportAsScene = false;
    bool bImportAsSprite = true;
    bool bMasked = false;
    bool bImportAction = false;
    bool bTextAsShape = false;
};

struct SGifInsertOptions;

// The options the inserts keep while the program runs, shared by every movie: an insert starts from
// them (the profile's values win where it has some) and keeps what the user confirmed.
SSwfInsertOptions& KeptSwfInsertOptions();
SGifInsertOptions& KeptGifInsertOptions();
SMetafileImportOptions& KeptMetafileImportOptions();
// Puts them back to the options the program starts with.
void ResetImportOptions();

// The file a movie is being opened from, while File > Open imports a file of another kind (empty
// otherwise): its insert asks under the caption of an open.
class CFileOpeningScope
{
public:
    explicit CFileOpeningScope(const QString& strPath);
    ~CFileOpeningScope();
    CFileOpeningScope(const CFileOpeningScope&) = delete;
    CFileOpeningScope& operator=(const CFileOpeningScope&) = delete;

private:
    QString m_strPrevious;
};
bool IsFileBeingOpened(const QString& strPath);

// Paste and Paste Special each keep their own metafile options while the program runs (merge into one
// shape, text as shapes), both read from and stored under the metafile insert's profile section.
enum EMetafilePaste : int
{
    METAFILE_PASTE = 0,
    METAFILE_PASTE_SPECIAL = 1
};
SMetafileImportOptions& KeptMetafilePasteOptions(EMetafilePaste nWhich);
// The command whose options a metafile paste asks for: Paste's, unless a scope of Paste Special is open.
EMetafilePaste CurrentMetafilePaste();
class CMetafilePasteScope
{
public:
    explicit CMetafilePasteScope(EMetafilePaste nWhich);
    ~CMetafilePasteScope();
    CMetafilePasteScope(const CMetafilePasteScope&) = delete;
    CMetafilePasteScope& operator=(const CMetafilePasteScope&) = delete;

private:
    EMetafilePaste m_nPrevious;
};
// Shows the current paste command's metafile options (no new scene is offered) and keeps and stores
// what was chosen; false when cancelled. Without a chooser the kept options stand.
bool ChooseMetafilePasteOptions(SMetafileImportOptions& options);

class IImportOptionsChooser
{
public:
    virtual ~IImportOptionsChooser() = default;
    // Each shows the options and answers false when cancelled; on true the options are as chosen.
    virtual bool ChooseAnimationOptions(SAnimationImportOptions& options) = 0;
    virtual bool ChooseMetafileOptions(SMetafileImportOptions& options) = 0;
};

// Installs the chooser (null: none); answers the previous one.
IImportOptionsChooser* SetImportOptionsChooser(IImportOptionsChooser* p);
IImportOptionsChooser* GetImportOptionsChooser();

// The import-as number of the dialog from an insert's two flags: a movie clip into the library, else a
// scene, a movie clip or a group.
int ImportAsChoice(bool bToLibrary, bool bImportAsScene, bool bImportAsSprite);
// Takes the import-as choice back into the insert's two flags and stores them in the profile section,
// unless the insert went into the library (which offers the movie clip alone and keeps the stored
// choice).
void TakeImportAsChoice(const QString& strSection, const SAnimationImportOptions& chosen,
                        bool& bImportAsScene, bool& bImportAsSprite);
// Whether nIndex is among the ascending aSelected.
bool IsImportItemSelected(const std::vector<int>& aSelected, int nIndex);

// One option of an insert kept in the user profile as 0 or 1.
struct SProfileFlag
{
    const char* pszName;
    bool& bValue;
};
// Reads each flag from the profile section, its current value the default; writes them back.
void ReadProfileFlags(const QString& strSection, std::initializer_list<SProfileFlag> aFlags);
void WriteProfileFlags(const QString& strSection, std::initializer_list<SProfileFlag> aFlags);
