#pragma once

#include <vector>

#include <QString>

#include "app/prefs/Password.h"
#include "app/prefs/PasswordVerifier.h"

class IPasswordList;

// One known password as the store, its settings and its list files hold it: never its text. The
// digest is the record movies keep (known once the password was typed or recognised in this run);
// the verifier is the salted hash kept in the settings file.
struct SKnownPassword
{
    QString strDescription;
    CPassword password; // empty when only the verifier is known
    CPasswordVerifier verifier;

    // Whether the two stand for the same password: their digests, else their verifiers, else one's
    // digest checked against the other's verifier.
    bool IsSamePassword(const SKnownPassword& other) const;
};

// The process-wide list of the passwords the user has given, each with a description: an object whose
// password is in it is unlocked without asking. It is read from the settings (section "Passwords":
// "Count", "Key_%d", "Description_%d", numbered from 1) on first use and read again after every save;
// the generation grows at every load and every change, so that cached answers are checked again.
// A "Password_%d" value (a password in the clear, as settings of older programs held it) is read as
// a password and replaced by its verifier at once.
bool LoadKnownPasswords();
// Writes every entry and reloads; false when the settings file could not be written.
bool SaveKnownPasswords();
// The first entry whose password is the record's, -1 when none (an empty record is never known).
int FindKnownPassword(const CPassword& password);
bool IsKnownPassword(const CPassword& password);
int FindKnownPasswordText(const QString& strText);
int GetKnownPasswordCount();
QString GetKnownPasswordDescription(int nIndex);
// A copy of an entry (an empty one for an index out of range).
SKnownPassword GetKnownPassword(int nIndex);
// A password that is known already only takes the new description; another is appended. An empty
// text adds nothing. Saved when bSave.
void AddKnownPassword(const QString& strText, const QString& strDescription, bool bSave);
// The same for an entry of the Passwords page or a password list (its digest or its verifier).
void AddKnownPasswordEntry(const SKnownPassword& entry, bool bSave);
void ClearKnownPasswords(bool bSave);
// Copies the entries aside and back, for dialogs whose Cancel undoes what they remembered.
void SaveKnownPasswordsSnapshot();
void RestoreKnownPasswordsSnapshot();
int GetKnownPasswordsGeneration();

// The store as the object model asks it whether a password is known.
IPasswordList& KnownPasswordList();
