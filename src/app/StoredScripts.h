#pragma once

#include <QString>

class CDocObj;

// Scripts stored in a movie file (the After Open scripts it queued, the event scripts of its
// components and wizards) are code from whoever made the movie. They run when the movie comes from
// the program's template or component folders, or was made or saved here with its scripts allowed;
// any other movie asks once, and the answer is remembered for that file as long as its content stays
// as it was answered for. An export without a window runs none unless its command line asks.

// Who decides for a movie that no remembered answer covers. The program's window asks the user; the
// default, for exports without a window and for tests, holds the scripts back.
class IStoredScriptPolicy
{
public:
    virtual ~IStoredScriptPolicy() = default;
    // True lets the scripts of the movie read from strPath run; the answer is remembered unless
    // bRemember is left set to false.
    virtual bool AllowStoredScripts(const QString& strPath, bool& bRemember) = 0;
};
// Installs a policy (null: the default) and answers the previous one.
IStoredScriptPolicy* SetStoredScriptPolicy(IStoredScriptPolicy* pPolicy);
// The policy of the command-line switch -runScripts: every movie's scripts run, nothing is remembered.
IStoredScriptPolicy& RunAllStoredScriptsPolicy();
// Installs a policy for its lifetime (null: leaves the one in place).
class CStoredScriptPolicyScope
{
public:
    explicit CStoredScriptPolicyScope(IStoredScriptPolicy* pPolicy);
    ~CStoredScriptPolicyScope();
    CStoredScriptPolicyScope(const CStoredScriptPolicyScope&) = delete;
    CStoredScriptPolicyScope& operator=(const CStoredScriptPolicyScope&) = delete;

private:
    bool m_bInstalled = false;
    IStoredScriptPolicy* m_pPrevious = nullptr;
};

// Whether the movie holds scripts that would run without the user doing anything with it.
bool HasStoredScripts(const CDocObj& doc);
// Whether the file lies in the program's template or component folders (links resolved).
bool IsInTemplateOrComponentFolders(const QString& strPath);
// The decision for a movie just read from strPath: the scripts it holds may run.
bool MayRunStoredScripts(const QString& strPath, const CDocObj& doc);
// Remembers an answer for the file as it is now; a movie the program wrote from a template, or saved
// with its scripts allowed, is remembered as allowed.
void RememberStoredScriptAnswer(const QString& strPath, bool bAllow);

// The folders that authoring scripts reach besides their movie's own: the program's data folders and
// those the user listed in the settings value "ScriptFileFolders" of section "Options" (separated by
// ";"). The program installs them at start-up.
void InstallScriptFileFolders();
