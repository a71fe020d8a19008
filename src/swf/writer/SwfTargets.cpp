// CSwf: SetTarget tracking, variable paths for SWF 4 (slash syntax) and SWF 5 and later (dot syntax),
// variable and member access sequences, and the branch, loop and try scopes.
#include "foundation/ScriptNames.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfServices.h"

namespace
{
const QString kUnknownTarget = QStringLiteral("?");

// One name with nothing to convert: the object of a member path the script wrote (text in text.html).
bool IsPlainName(const QString& str)
{
    if (str.isEmpty() || !(str[0].isLetter() || str[0] == u'_' || str[0] == u'$'))
    {
        return false;
    }
    for (QChar c : str)
    {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'$'))
        {
            return false;
        }
    }
    const bool bPathWord = str.compare(QLatin1String("_root"), Qt::CaseInsensitive) == 0 ||
                           str.compare(QLatin1String("_parent"), Qt::CaseInsensitive) == 0;
    return !bPathWord;
}
} // namespace

// ---- SetTarget state ----

QString& CSwf::WantedAt(int nLevel)
{
    // Entries above the filled part are copies of the highest one ("?" when there is none).
    while (int(m_act.aWantedTargets.size()) <= nLevel)
    {
        m_act.aWantedTargets.push_back(m_act.aWantedTargets.empty() ? kUnknownTarget
                                                                    : m_act.aWantedTargets.back());
    }
    return m_act.aWantedTargets[size_t(nLevel)];
}

QString CSwf::GetWantedTarget()
{
    return WantedAt(m_act.nWantedLevel);
}

bool CSwf::IsWantedTargetUnknown()
{
    return GetWantedTarget() == kUnknownTarget;
}

void CSwf::SetWantedTarget(const QString& strPath)
{
    WantedAt(m_act.nWantedLevel) = strPath;
}

void CSwf::SetWantedTargetUnknown()
{
    SetWantedTarget(kUnknownTarget);
}

void CSwf::PushWantedTarget()
{
    const QString strTop = GetWantedTarget();
    ++m_act.nWantedLevel;
    WantedAt(m_act.nWantedLevel) = strTop;
}

void CSwf::DropWantedLevel()
{
    if (m_act.nWantedLevel > 0)
    {
        --m_act.nWantedLevel;
    }
}

void CSwf::ResetTargetStack()
{
    m_act.nWantedLevel = 0;
    m_act.aWantedTargets.clear();
}

bool CSwf::IsCurrentTargetUnknown() const
{
    return m_act.strCurrentTarget == kUnknownTarget;
}

void CSwf::SetCurrentTarget(const QString& strPath)
{
    m_act.strCurrentTarget = strPath;
    SetWantedTarget(strPath);
}

void CSwf::SetTargetUnknown()
{
    SetCurrentTarget(kUnknownTarget);
}

int CSwf::EmitSetTarget(const QString& strPath)
{
    if (!m_bActive)
    {
        return 0;
    }
    const QString strSlash = ToSlashTargetPath(strPath);
    const int n = BeginAction(ACTION_SET_TARGET);
    WriteString(strSlash);
    EndAction();
    SetCurrentTarget(strSlash);
    m_act.bTargetSet = !strSlash.isEmpty();
    return n;
}

int CSwf::EmitSetTarget2()
{
    if (!m_bActive)
    {
        return 0;
    }
    const int n = BeginAction(ACTION_SET_TARGET2);
    m_act.bTargetSet = true;
    SetTargetUnknown();
    return n;
}

int CSwf::BeginTargetRequest()
{
    if (!m_bActive)
    {
        return 0;
    }
    int n = 0;
    if (m_act.bTargetPending)
    {
        m_act.bTargetPending = false;
        DropWantedLevel();
        if (IsWantedTargetUnknown())
        {
            n += EmitPop(); // the target value that was left on the stack
        }
    }
    m_act.bTargetPending = true;
    return n;
}

bool CSwf::RequestTarget(const QString& strTarget)
{
    if (!m_bActive)
    {
        return false;
    }
    const QString strWanted = GetWantedTarget();
    const QString strResolved = JoinTargetPath(strWanted, ToSlashTargetPath(strTarget), u'/');
    QString strReference = strWanted;
    if (m_act.bTargetPending)
    {
        DropWantedLevel();
        PushWantedTarget();
        strReference = GetWantedTarget();
        SetWantedTarget(strWanted);
    }
    return strResolved != strReference;
}

int CSwf::PrepareTargetValue()
{
    if (!m_bActive)
    {
        return 0;
    }
    int n = 0;
    if (IsWantedTargetUnknown())
    {
        n += EmitReadPropertyOf(QString(), 11); // _target of the own timeline
    }
    if (m_act.bTargetPending)
    {
        m_act.bPushTargetPending = true;
    }
    else
    {
        PushWantedTarget();
    }
    return n;
}

int CSwf::EmitTargetPath()
{
    return EmitSimpleAction(ACTION_TARGET_PATH);
}

int CSwf::EmitSetTargetStatement(const QString& strTarget)
{
    if (!m_bActive)
    {
        return 0;
    }
    const QString strSlash = ToSlashTargetPath(strTarget);
    const QString strCurrent = m_act.strCurrentTarget;
    if (m_act.bTargetPending)
    {
        // The pending request's entry is dropped; a fresh copy of the enclosing one takes its place.
        DropWantedLevel();
        PushWantedTarget();
    }
    const QString strWanted = GetWantedTarget();
    const bool bAbsolute = !m_act.bTargetSet || strWanted.isEmpty() || strSlash.isEmpty() ||
                           strSlash.startsWith(QLatin1String("_level"));
    if (bAbsolute)
    {
        m_act.bTargetPending = false;
        return EmitSetTarget(strSlash);
    }
    int n = 0;
    if (strWanted == kUnknownTarget)
    {
        if (m_act.bTargetPending)
        {
            SetWantedTarget(strCurrent);
        }
        n += EmitReadPropertyOf(strSlash, 11);
        n += EmitSetTarget2();
        return n;
    }
    const QString strResolved = JoinTargetPath(strWanted, strSlash, u'/');
    if (strResolved == strCurrent)
    {
        SetWantedTarget(strResolved);
        m_act.bTargetPending = false;
        return 0;
    }
    if (m_act.bTargetPending)
    {
        SetWantedTarget(strCurrent);
    }
    return n + EmitSetTarget(strResolved);
}

// ---- Single actions ----

int CSwf::EmitSimpleAction(uint8_t nCode)
{
    if (!m_bActive)
    {
        return 0;
    }
    const int n = BeginAction(nCode);
    EndAction();
    return n;
}

// ---- Paths ----

namespace
{
// The position of the last of ':', '/' and '.', in one pass from the end; -1 when there is none.
qsizetype LastPathSeparator(const QString& str)
{
    qsizetype n = str.size() - 1;
    for (const QChar* p = str.constData(); n >= 0; --n)
    {
        const char16_t c = p[n].unicode();
        if (c == u':' || c == u'/' || c == u'.')
        {
            break;
        }
    }
    return n;
}
} // namespace

void CSwf::SplitVariablePath(QString& strObject, QString& strMember, bool bResolveAliases) const
{
    if (strMember.isEmpty())
    {
        strMember = strObject;
        strObject.clear();
    }
    const qsizetype nSeparator = LastPathSeparator(strMember);
    if (nSeparator >= 0)
    {
        if (!strObject.isEmpty() && !strObject.endsWith(u'/') && !strObject.endsWith(u'.'))
        {
            strObject += m_nVersion < 5 ? u'/' : u'.';
        }
        strObject += strMember.left(nSeparator);
        strMember = strMember.mid(nSeparator + 1);
    }
    if (!strObject.isEmpty())
    {
        strObject = NormalisedTargetPath(strObject, m_nVersion < 5);
    }
    if (bResolveAliases && strObject.isEmpty())
    {
        for (size_t i = 0; i < m_act.aAliasNames.size() && i < m_act.aAliasPaths.size(); ++i)
        {
            if (m_act.aAliasNames[i] == strMember)
            {
                strMember = m_act.aAliasPaths[i];
                SplitVariablePath(strObject, strMember, false);
                return;
            }
        }
    }
}

QString CSwf::JoinVariablePath(const QString& strObject, const QString& strMember) const
{
    if (strObject.isEmpty())
    {
        return strMember;
    }
    return NormalisedTargetPath(strObject, m_nVersion < 5) + (m_nVersion < 5 ? u':' : u'.') + strMember;
}

QString CSwf::NormalisedTargetPath(const QString& strPath, bool bSlash) const
{
    QHash<QString, QString>& paths = bSlash ? m_slashTargetPaths : m_dotTargetPaths;
    const auto it = paths.constFind(strPath);
    if (it != paths.constEnd())
    {
        return it.value();
    }
    // A plain name keeps its spelling: the conversions make each name a valid member name, which renames
    // the words kept for later versions of the language (text, filters, get, ...), and a variable of
    // that name would be written under one name and read under another.
    const QString strTrimmed = strPath.trimmed();
    const QString strNormalised = IsPlainName(strTrimmed) ? strTrimmed
                                  : bSlash                ? ToSlashTargetPath(strPath)
                                                          : ToDotTargetPath(strPath);
    paths.insert(strPath, strNormalised);
    return strNormalised;
}

QString CSwf::ResolveVariablePath(QString strObject, QString strMember, bool bResolveAliases) const
{
    SplitVariablePath(strObject, strMember, bResolveAliases);
    return JoinVariablePath(strObject, strMember);
}

QString CSwf::NormaliseTargetToSlash(const QString& strPath)
{
    return ToSlashTargetPath(strPath);
}

int CSwf::PushCombinedTargetPath(const QString& strBase, const QString& strRelative, QChar chSeparator)
{
    return PushString(JoinTargetPath(strBase, strRelative, chSeparator));
}

QString CSwf::TempRegisterName(int n)
{
    return QStringLiteral("_t%1").arg(n);
}

QString CSwf::CharacterIdName(uint16_t nId)
{
    return QStringLiteral("_%1").arg(nId, 0, 16);
}

// ---- Variable and member access ----

int CSwf::PushVariablePath(const QString& strMember, const QString& strObject)
{
    // Most reads and writes name a plain variable of the current target, which resolves to itself:
    // pushed as it is, without the copies of splitting and joining it.
    if (strObject.isEmpty() && m_act.aAliasNames.empty() && LastPathSeparator(strMember) < 0)
    {
        return PushString(strMember);
    }
    return PushString(ResolveVariablePath(strObject, strMember, true));
}

int CSwf::PushTempVariablePath(int n)
{
    if (m_nVersion >= 5)
    {
        return 0;
    }
    return PushVariablePath(TempRegisterName(n), QStringLiteral("_level0"));
}

int CSwf::EmitGetVariablePath(const QString& strMember, const QString& strObject)
{
    const int n = PushVariablePath(strMember, strObject);
    return n + EmitGetVariable();
}

int CSwf::EmitGetVariableNamed(const QString& strName)
{
    return EmitGetVariablePath(strName, QString());
}

int CSwf::PushObjectValue(const QString& strObject)
{
    if (m_nVersion < 5)
    {
        return PushTargetPath(NormalisedTargetPath(strObject, true), false);
    }
    return PushVariableValue(NormalisedTargetPath(strObject, false));
}

int CSwf::PushMemberReference(QString strObject, QString strMember)
{
    if (m_nVersion < 5)
    {
        return PushString(ResolveVariablePath(strObject, strMember, true));
    }
    SplitVariablePath(strObject, strMember, true);
    return PushSplitReference(strObject, strMember);
}

int CSwf::PushSplitReference(const QString& strObject, const QString& strMember)
{
    if (strObject.isEmpty())
    {
        return PushString(strMember);
    }
    const int n = PushObjectValue(strObject);
    return n + PushString(strMember);
}

int CSwf::EmitGetMemberOrVariable(const QString& strObject, const QString& strMember)
{
    if (m_nVersion < 5)
    {
        const int n = PushMemberReference(strObject, strMember);
        return n + EmitGetVariable();
    }
    // The path is split once for both the pushes and the choice of read.
    QString strSplitObject = strObject;
    QString strSplitMember = strMember;
    SplitVariablePath(strSplitObject, strSplitMember, true);
    const int n = PushSplitReference(strSplitObject, strSplitMember);
    return n + (strSplitObject.isEmpty() ? EmitGetVariable() : EmitGetMember());
}

int CSwf::BeginStoreMember(const QString& strObject, const QString& strMember)
{
    return PushMemberReference(strObject, strMember);
}

int CSwf::EmitSetMemberOrVariable(const QString& strObject, const QString& strMember)
{
    return HasObjectAfterSplit(strObject, strMember) ? EmitSetMember() : EmitSetVariable();
}

int CSwf::EmitDeleteMember(const QString& strObject, const QString& strMember)
{
    if (!HasObjectAfterSplit(strObject, strMember))
    {
        // Nothing to delete the name from: it is a variable of the current target.
        const int n = PushMemberReference(strObject, strMember);
        return n + EmitDelete2();
    }
    const int n = PushMemberReference(strObject, strMember);
    return n + EmitDelete();
}

bool CSwf::HasObjectAfterSplit(QString strObject, QString strMember) const
{
    if (m_nVersion < 5)
    {
        return false; // SWF 4 addresses everything through variable path strings
    }
    SplitVariablePath(strObject, strMember, true);
    return !strObject.isEmpty();
}

int CSwf::PushVariableValue(const QString& strPath)
{
    if (m_nVersion < 5)
    {
        const int n = PushString(strPath);
        return n + EmitGetVariable();
    }
    return EmitGetMemberOrVariable(QString(), strPath);
}

int CSwf::FinishStoreVariable(const QString& /*strPath*/)
{
    return EmitSetVariable();
}

int CSwf::PushTargetPath(const QString& strTarget, bool bIsExpression)
{
    if (!m_bActive)
    {
        return 0;
    }
    const SSwfServices& services = GetSwfServices();
    if (bIsExpression && services.pfnCompileExpression != nullptr)
    {
        return services.pfnCompileExpression(*this, strTarget);
    }
    return PushString(ToSlashTargetPath(strTarget));
}

// ---- Scopes ----

void CSwf::OpenBranchScope()
{
    m_act.aBranchStack.push_back(std::move(m_act.branchList));
    m_act.branchList.emplace();
}

void CSwf::CloseBranchScopeList()
{
    if (m_act.aBranchStack.empty())
    {
        m_act.branchList.reset();
        return;
    }
    m_act.branchList = std::move(m_act.aBranchStack.back());
    m_act.aBranchStack.pop_back();
}

void CSwf::OpenLoopBreakList()
{
    m_act.aBreakStack.push_back(std::move(m_act.breakList));
    m_act.breakList.emplace();
}

void CSwf::CloseLoopBreakList()
{
    if (m_act.aBreakStack.empty())
    {
        m_act.breakList.reset();
        return;
    }
    m_act.breakList = std::move(m_act.aBreakStack.back());
    m_act.aBreakStack.pop_back();
}

void CSwf::PushLoopStart()
{
    m_act.aLoopStartStack.push_back(m_act.nLoopStart);
    m_act.nLoopStart = -1;
}

void CSwf::PopLoopStart()
{
    if (m_act.aLoopStartStack.empty())
    {
        m_act.nLoopStart = -1;
        return;
    }
    m_act.nLoopStart = m_act.aLoopStartStack.back();
    m_act.aLoopStartStack.pop_back();
}

void CSwf::SaveLoopState()
{
    m_act.aLoopSaves.push_back({std::move(m_act.breakList), m_act.nLoopStart});
    m_act.breakList.reset();
    m_act.nLoopStart = -1;
}

void CSwf::RestoreLoopState()
{
    if (m_act.aLoopSaves.empty())
    {
        return;
    }
    m_act.breakList = std::move(m_act.aLoopSaves.back().breakList);
    m_act.nLoopStart = m_act.aLoopSaves.back().nLoopStart;
    m_act.aLoopSaves.pop_back();
}

uint32_t CSwf::BeginTry()
{
    m_act.aTryExitLists.emplace_back();
    return GetBytePosition();
}

void CSwf::EndTryBlockSize(uint32_t& nBlockStart, uint32_t nSizeField)
{
    PatchBlockSize(nBlockStart, nSizeField);
}

void CSwf::PatchBlockSize(uint32_t& nBlockStart, uint32_t nSizeField)
{
    if (!m_bActive)
    {
        return;
    }
    const uint32_t nPosition = GetBytePosition();
    const uint32_t nSize = nPosition - nBlockStart;
    if (nSize > 0xFFFF)
    {
        m_bActionOverflow = true;
    }
    PatchU16At(nSizeField, nSize);
    nBlockStart = nPosition;
}
