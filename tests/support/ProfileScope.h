#pragma once

#include <QString>
#include <QTemporaryDir>

#include "foundation/Profile.h"

// Gives a test a profile of its own for as long as the scope lives, so that saved places,
// switches and options of one test never reach another.
class CProfileScope
{
public:
    CProfileScope()
        : m_strOld(Profile::GetFile())
    {
        Profile::SetFile(m_dir.filePath(QStringLiteral("profile.ini")));
    }
    ~CProfileScope() { Profile::SetFile(m_strOld); }
    CProfileScope(const CProfileScope&) = delete;
    CProfileScope& operator=(const CProfileScope&) = delete;

private:
    QTemporaryDir m_dir;
    QString m_strOld;
};
