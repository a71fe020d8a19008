#include "app/StoredScripts.h"

#include <QFile>
#include <QFileInfo>

#include "app/files/FileLocation.h"
#include "app/files/FilePath.h"
#include "app/files/StringIds.h"
#include "authoring/runtime/KVFileAccess.h"
#include "document/DocObj.h"
#include "foundation/Profile.h"
#include "foundation/ServiceSlot.h"
#include "foundation/Sha1.h"
#include "foundation/StringTable.h"
#include "model/ContentList.h"
#include "model/MovieSettings.h"

namespace
{
// The remembered answers: one value per file, named by the digest of its canonical path (a path holds
// characters that a settings name may not), holding "1" or "0", a space and the digest of the file's
// content when the answer was given.
const QString kSection = QStringLiteral("StoredScripts");

// The default policy: nobody to ask, so nothing runs.
class CHoldBack : public IStoredScriptPolicy
{
public:
    bool AllowStoredScripts(const QString&, bool& bRemember) override
    {
        bRemember = false;
        return false;
    }
};

class CRunAll : public IStoredScriptPolicy
{
public:
    bool AllowStoredScripts(const QString&, bool& bRemember) override
    {
        bRemember = false;
        return true;
    }
};

CHoldBack s_holdBack;
CServiceSlot<IStoredScriptPolicy> s_policy(&s_holdBack);

QString HexDigest(const QByteArray& data)
{
    uint8_t aDigest[20] = {};
    Sha1Digest(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()), aDigest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(aDigest), sizeof aDigest).toHex());
}

QString CanonicalPath(const QString& strPath)
{
    const QString strReal = QFileInfo(strPath).canonicalFilePath();
    return strReal.isEmpty() ? QFileInfo(strPath).absoluteFilePath() : strReal;
}

QString AnswerName(const QString& strPath)
{
    return HexDigest(CanonicalPath(strPath).toUtf8());
}

QString ContentDigest(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? HexDigest(file.readAll()) : QString();
}

bool HasEventScripts(const CBrivoObj& node)
{
    for (const QString& strScript : node.GetComponentDefinition().m_aEventScripts)
    {
        if (!strScript.isEmpty())
        {
            return true;
        }
    }
    for (POSITION pos = node.GetChildren().GetHeadPosition(); pos;)
    {
        const auto* pChild = DynamicDowncast<CBrivoObj>(node.GetChildren().GetNext(pos));
        if (pChild && HasEventScripts(*pChild))
        {
            return true;
        }
    }
    return false;
}

bool IsInside(const QString& strReal, const QString& strFolder)
{
    const QString strPrefix = QFileInfo(strFolder).canonicalFilePath();
    return !strPrefix.isEmpty() && strReal.startsWith(strPrefix + u'/');
}

// The folders of one kind of the program's content: shipped beside it, the user's own and the one the
// user chose.
QStringList FoldersOf(FileLocation& location)
{
    return {location.GetOriginalDefaultFolder(), location.GetDefaultFolder(), location.GetFolder()};
}

QStringList ProgramFolders()
{
    ComponentsLocation components;
    MovieTemplateLocation templates;
    EffectsLocation effects;
    HTMLTemplateLocation pages;
    QStringList aFolders =
        FoldersOf(components) + FoldersOf(templates) + FoldersOf(effects) + FoldersOf(pages);
    aFolders.append(CFileSpec(CFileSpec::FS_APPDATA).GetDriveAndPath() +
                    FormatResString(IDS_PROFILE_NAME, {QString(), QStringLiteral("3")}));
    aFolders += Profile::GetString(QStringLiteral("Options"), QStringLiteral("ScriptFileFolders"))
                    .split(u';', Qt::SkipEmptyParts);
    return aFolders;
}
} // namespace

IStoredScriptPolicy* SetStoredScriptPolicy(IStoredScriptPolicy* pPolicy)
{
    return s_policy.Install(pPolicy);
}

CStoredScriptPolicyScope::CStoredScriptPolicyScope(IStoredScriptPolicy* pPolicy)
    : m_bInstalled(pPolicy != nullptr)
{
    if (m_bInstalled)
    {
        m_pPrevious = SetStoredScriptPolicy(pPolicy);
    }
}

CStoredScriptPolicyScope::~CStoredScriptPolicyScope()
{
    if (m_bInstalled)
    {
        SetStoredScriptPolicy(m_pPrevious);
    }
}

IStoredScriptPolicy& RunAllStoredScriptsPolicy()
{
    static CRunAll s_runAll;
    return s_runAll;
}

bool HasStoredScripts(const CDocObj& doc)
{
    const CContentList* pLibrary = doc.GetContentList();
    return !doc.GetSettings().m_aPendingAfterOpenScripts.empty() || HasEventScripts(doc) ||
           (pLibrary && HasEventScripts(*pLibrary));
}

bool IsInTemplateOrComponentFolders(const QString& strPath)
{
    const QString strReal = QFileInfo(strPath).canonicalFilePath();
    if (strReal.isEmpty())
    {
        return false;
    }
    ComponentsLocation components;
    MovieTemplateLocation templates;
    for (const QString& strFolder : FoldersOf(components) + FoldersOf(templates))
    {
        if (IsInside(strReal, strFolder))
        {
            return true;
        }
    }
    return false;
}

bool MayRunStoredScripts(const QString& strPath, const CDocObj& doc)
{
    if (!HasStoredScripts(doc) || IsInTemplateOrComponentFolders(strPath))
    {
        return true;
    }
    // An answer counts for the content it was given for: a file replaced by another asks again.
    const QStringList aRemembered =
        Profile::GetString(kSection, AnswerName(strPath)).split(u' ', Qt::SkipEmptyParts);
    if (aRemembered.size() == 2 && aRemembered[1] == ContentDigest(strPath))
    {
        return aRemembered[0] == QLatin1String("1");
    }
    bool bRemember = true;
    const bool bAllow = s_policy->AllowStoredScripts(CanonicalPath(strPath), bRemember);
    if (bRemember)
    {
        RememberStoredScriptAnswer(strPath, bAllow);
    }
    return bAllow;
}

void RememberStoredScriptAnswer(const QString& strPath, bool bAllow)
{
    const QString strDigest = ContentDigest(strPath);
    if (!strDigest.isEmpty())
    {
        Profile::WriteString(kSection, AnswerName(strPath),
                             (bAllow ? QStringLiteral("1 ") : QStringLiteral("0 ")) + strDigest);
    }
}

void InstallScriptFileFolders()
{
    SetKVScriptFolders(ProgramFolders);
}
