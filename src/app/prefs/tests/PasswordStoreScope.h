#pragma once

#include <QFile>
#include <QString>

#include "ProfileScope.h"
#include "app/prefs/KnownPasswords.h"
#include "app/prefs/PasswordVerifier.h"
#include "foundation/Profile.h"

// A settings file of the test's own, read into an empty store. New verifiers take a thousand rounds
// instead of the program's hundred thousand, so that tests which make many stay quick; a test of the
// program's own count says so.
class CPasswordStoreScope
{
public:
    CPasswordStoreScope()
        : m_nOldRounds(CPasswordVerifier::SetRoundsForNewVerifiers(kTestRounds))
    {
        LoadKnownPasswords();
    }
    ~CPasswordStoreScope()
    {
        CPasswordVerifier::SetRoundsForNewVerifiers(m_nOldRounds);
        LoadKnownPasswords();
    }
    CPasswordStoreScope(const CPasswordStoreScope&) = delete;
    CPasswordStoreScope& operator=(const CPasswordStoreScope&) = delete;

    static constexpr uint32_t kTestRounds = 1000;

    // The settings file's bytes, to look for what must not be in it.
    static QByteArray SettingsBytes()
    {
        QFile file(Profile::GetFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    CProfileScope m_profile;
    uint32_t m_nOldRounds;
};
