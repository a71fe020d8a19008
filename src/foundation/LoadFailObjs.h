#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class CArchive;
class CObject;

// Scoped guard constructed at the start of every Serialize (after the base class's record): while an
// object is being loaded it stands on the loading stack, so that after a failed load or paste the
// objects not yet attached to a parent can be freed.
class CLoadFailObjs
{
public:
    CLoadFailObjs(CArchive& ar, CObject* pObject);
    virtual ~CLoadFailObjs();
    CLoadFailObjs(const CLoadFailObjs&) = delete;
    CLoadFailObjs& operator=(const CLoadFailObjs&) = delete;

    // Clears every stack entry equal to the object (called when an object is destroyed while listed).
    static void ForgetObject(CObject* pObject);

private:
    CObject* m_pPushed = nullptr;
    int m_nUncaughtAtStart = 0;
};

// The objects whose Serialize runs in the load direction; index 0 is the bottom. Entries may be null.
std::vector<CObject*>& LoadingObjectStack();
// Whether the object's Serialize is still running in the load direction (it stands on the loading stack).
bool IsStillBeingLoaded(const CObject* pObject);

// Frees what a failed load or paste left behind, from the top of the loading stack down to index
// nFrom, and removes those entries.
void DeleteFailedLoadObjects(int nFrom);

// Returns the stored schema byte when it is not newer than nMaximum; otherwise shows the paste or file
// message (once per operation) and throws CUserException.
unsigned CheckSchemaVersion(CArchive& ar, uint8_t nStored, int nMaximum);

// The schema byte of a record: stores the current version or loads the stored one, and passes it
// through CheckSchemaVersion in both directions. Answers the version the fields follow.
uint8_t ExchangeSchemaByte(CArchive& ar, uint8_t nCurrent);

void ShowNewerFileWarning(const QString& strFilePath, const QString& strCreatorBuildName);
void ShowNewerPasteWarning();
void ResetNewerFileWarning();
void ResetNewerPasteWarning();

// Name of the running program build, filled by the document code when the first document is set up.
const QString& GetRunningBuildName();
void SetRunningBuildName(const QString& str);
// The part of a build name that tells its date or version: the text in parentheses, else characters
// 11 to 20. Later builds compare greater.
QString BuildDatePart(const QString& strName);
// Whether a creator name read from a file is a build name as builds write it ("Brivo Zanth (3.0.0)",
// "Brivo Zanth 2 (2008.06.20)"): printable, short, starting with "Brivo", with a date part of digits
// and dots. A damaged file hands any bytes here; only such a name may say which build wrote the file.
bool IsBuildName(const QString& strName);
// Creator build name of the movie file being read.
const QString& GetCurrentFileCreatorName();
void SetCurrentFileCreatorName(const QString& str);

// ---- What the version check needs of the movie document an archive belongs to ----

class ISerialDocument
{
public:
    virtual ~ISerialDocument() = default;
    virtual bool IsPasteInProgress() const = 0;
    virtual bool AreVersionWarningsOn() const = 0;
    virtual QString GetCreatorBuildName() const = 0;
};

// The document layer installs the function that finds an archive's movie document.
using PFN_SERIAL_DOCUMENT = ISerialDocument* (*)(CArchive& ar);
void SetSerialDocumentResolver(PFN_SERIAL_DOCUMENT pfn);
ISerialDocument* GetSerialDocument(CArchive& ar);

// ---- Clean-up of failed loads per family of objects ----

// A family (document nodes, SWF records) registers how its orphans are freed. pfnClaims answers whether
// the object belongs to the family; pfnDispose frees it when it has no owner and leaves it otherwise.
struct SFailedLoadHandler
{
    bool (*pfnClaims)(CObject* pObject);
    void (*pfnDispose)(CObject* pObject);
};
void RegisterFailedLoadHandler(const SFailedLoadHandler& handler);

// True when a failed ReadObject may leave the object to DeleteFailedLoadObjects (its family is known
// and it stands on the loading stack); otherwise the archive frees it itself.
bool IsLeftForFailedLoadCleanup(CObject* pObject);
