#include "ActionObj.h"

#include "foundation/Archive.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"

IMPLEMENT_SERIAL(CActionObj, CBrivoObj, VERSIONABLE_SCHEMA | CActionObj::kSchema)

namespace
{
bool IsClassNamed(const CObject* p, const char* pszName)
{
    for (const CRuntimeClass* c = p->GetRuntimeClass(); c; c = c->m_pBaseClass)
    {
        if (qstrcmp(c->m_lpszClassName, pszName) == 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

CActionObj::CActionObj() = default;

CActionObj::CActionObj(CBrivoObj* pParent)
    : CActionObjParent(pParent)
{
}

void CActionObj::Reset(bool bReleaseScriptObjects)
{
    CBrivoObj::Reset(bReleaseScriptObjects);
    SetPositions(-1, -1, -1, -1, -1, -1);
}

void CActionObj::Serialize(CArchive& ar)
{
    CBrivoObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    const unsigned v = ExchangeSchemaByte(ar, kSchema);
    if (ar.IsStoring())
    {
        ar << m_strTargetPath;
        for (int n : m_anPositions)
        {
            ar << int32_t(n);
        }
        return;
    }
    m_strTargetPath.clear();
    SetPositions(-1, -1, -1, -1, -1, -1);
    if (v == 2 || v == 3)
    {
        // These versions named the target by an expression when the flag was set.
        int32_t nExpression = 0;
        QString strExpression;
        ar >> m_strTargetPath >> nExpression >> strExpression;
        if (nExpression != 0 && !strExpression.isEmpty())
        {
            m_strTargetPath = QStringLiteral("eval(") + strExpression + u')';
        }
    }
    else if (v == 4)
    {
        ar >> m_strTargetPath;
    }
    else if (v >= 5)
    {
        ar >> m_strTargetPath;
        for (int& n : m_anPositions)
        {
            int32_t nRead = -1;
            ar >> nRead;
            n = nRead;
        }
    }
}

// ---- Printing ----

QString CActionObj::Indentation(int nLevel)
{
    return QString(std::max(0, nLevel * GetScriptServices().nIndentSize), u' ');
}

QString CActionObj::GetIndentedText(int nLevel) const
{
    QString str = Indentation(nLevel) + GetText();
    str.remove(u'\r');
    return str;
}

QString CActionObj::NormaliseExpressionText(const QString& strText)
{
    if (!strText.contains(u'\n'))
    {
        return strText;
    }
    QString str = strText;
    str.replace(u'\n', u' ');
    str.replace(QStringLiteral("\t"), Indentation(1));
    QString strOut;
    strOut.reserve(str.size());
    bool bQuoted = false;
    for (qsizetype i = 0; i < str.size(); ++i)
    {
        const QChar c = str[i];
        if (c == u'"')
        {
            bQuoted = !bQuoted;
        }
        else if (c == u' ' && !bQuoted && !strOut.isEmpty() && strOut.back() == u' ')
        {
            continue;
        }
        strOut += c;
    }
    return strOut;
}

QString CActionObj::OrPlaceholder(const QString& str, unsigned nId)
{
    return str.isEmpty() ? LoadResString(nId) : str;
}

QString CActionObj::NameFromTable(unsigned nId)
{
    return LoadResString(nId);
}

// ---- Shape of the list ----

std::vector<CActionObj*> CActionObj::GetStatements() const
{
    std::vector<CActionObj*> a;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = DynamicDowncast<CActionObj>(GetChildren().GetNext(pos)))
        {
            a.push_back(p);
        }
    }
    return a;
}

QString PrintStatementLines(const CBrivoObj* pOwner, int nLevel)
{
    QString str;
    if (!pOwner)
    {
        return str;
    }
    for (POSITION pos = pOwner->GetChildren().GetHeadPosition(); pos;)
    {
        if (const auto* p = DynamicDowncast<CActionObj>(pOwner->GetChildren().GetNext(pos)))
        {
            str += p->GetIndentedText(nLevel) + u'\n';
        }
    }
    return str;
}

bool CActionObj::EndsBlock() const
{
    if (IsCloseBlock())
    {
        return true;
    }
    const CBrivoObj* pParent = GetParent();
    return pParent && pParent->GetChildren().GetCount() == 1;
}

// ---- Target ----

void CActionObj::SetTargetPath(const QString& strPath)
{
    if (strPath != m_strTargetPath)
    {
        m_strTargetPath = strPath;
    }
}

QString CActionObj::GetTargetPrefix() const
{
    return m_strTargetPath.isEmpty() ? QString() : m_strTargetPath + u'.';
}

QString CActionObj::GetSlashTarget() const
{
    return ToSlashTargetPath(m_strTargetPath);
}

CBrivoObj* CActionObj::GetContainer()
{
    if (m_strTargetPath.isEmpty())
    {
        return CBrivoObj::GetContainer();
    }
    CBrivoObj* pParent = GetParent();
    CBrivoObj* pBase = pParent ? pParent->GetContainer() : nullptr;
    if (!pBase || !UsesTargetPath())
    {
        return pBase;
    }
    return pBase->ResolveTargetPath(m_strTargetPath);
}

bool CActionObj::HasSymbolOwner() const
{
    CBrivoObj* pSymbol = const_cast<CActionObj*>(this)->FindSymbolAncestor();
    return pSymbol && !pSymbol->IsScene();
}

bool CActionObj::IsInsideSetTarget() const
{
    for (const CBrivoObj* p = this; p; p = p->GetParent())
    {
        if (IsClassNamed(p, "CActionSetTarget"))
        {
            return true;
        }
    }
    return false;
}

bool CActionObj::NeedsRootPath(bool bAnyContainer)
{
    CBrivoObj* pContainer = GetContainer();
    return pContainer && !pContainer->IsScene() && (bAnyContainer || !pContainer->IsDocObj());
}

bool CActionObj::IsTargetOwnScene()
{
    CBrivoObj* pContainer = GetContainer();
    return pContainer && pContainer == FindSceneAncestor();
}

void CActionObj::SetPositions(int nTextStart, int nTextEnd, int nLineStart, int nLineEnd, int nLeadStart,
                              int nTailEnd)
{
    m_anPositions[0] = nTextStart;
    m_anPositions[1] = nTextEnd;
    m_anPositions[2] = nLineStart;
    m_anPositions[3] = nLineEnd;
    m_anPositions[4] = nLeadStart;
    m_anPositions[5] = nTailEnd;
}

// ---- Statement lists ----

namespace
{
// The four answers of one search over a statement tree.
struct SFound
{
    CActionObj* pExact = nullptr;
    CActionObj* pEnclosing = nullptr;
    CActionObj* pLastBefore = nullptr;
    CActionObj* pFirstAfter = nullptr;
};

CActionObj* FirstStatement(const CBrivoObj* pOwner)
{
    for (POSITION pos = pOwner->GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = DynamicDowncast<CActionObj>(pOwner->GetChildren().GetNext(pos)))
        {
            return p;
        }
    }
    return nullptr;
}

// A position inside a free block's first line, before its first statement, belongs to the block.
bool IsOnBlockLine(CActionObj* s, int nPosition)
{
    if (!s->IsBlock() || nPosition >= s->GetLineEnd())
    {
        return false;
    }
    CActionObj* f = FirstStatement(s);
    return f && ((!f->IsCloseBlock() && nPosition < f->GetLineStart()) ||
                 (f->IsCloseBlock() && nPosition < f->GetTextStart()));
}

void Search(const CBrivoObj* pOwner, int nPosition, bool bLineRule, SFound& r)
{
    for (POSITION pos = pOwner->GetChildren().GetHeadPosition(); pos && !r.pExact;)
    {
        auto* s = DynamicDowncast<CActionObj>(pOwner->GetChildren().GetNext(pos));
        if (!s)
        {
            continue;
        }
        if (!r.pLastBefore || s->GetTextStart() <= nPosition)
        {
            r.pLastBefore = s;
        }
        if (!r.pFirstAfter && s->GetTextStart() >= nPosition)
        {
            r.pFirstAfter = s;
        }
        bool bLineCheck = true;
        if (nPosition < s->GetTextStart())
        {
            if (!r.pEnclosing)
            {
                r.pEnclosing = s;
                bLineCheck = false;
            }
        }
        else
        {
            const bool bInText =
                s->IsCloseBlock() ? nPosition < s->GetTextEnd() : nPosition <= s->GetTextEnd();
            if (bInText || IsOnBlockLine(s, nPosition))
            {
                r.pExact = r.pEnclosing = s;
                bLineCheck = false;
            }
            else if (s->IsBlock() && nPosition < s->GetLineEnd())
            {
                bLineCheck = false;
            }
        }
        if (bLineCheck && !r.pExact && s->GetLineStart() <= nPosition && nPosition <= s->GetLineEnd())
        {
            CActionObj* pFirst = FirstStatement(s);
            bool bTake = bLineRule || !pFirst || nPosition < pFirst->GetLeadStart();
            if (r.pEnclosing)
            {
                bTake = bTake && r.pEnclosing->GetTextEnd() < nPosition;
                if (IsClassNamed(r.pEnclosing, "CActionDo") && IsClassNamed(s, "CActionWhile"))
                {
                    bTake = bTake && nPosition >= s->GetTextStart();
                }
            }
            if (bTake)
            {
                r.pEnclosing = s;
            }
        }
        if (!r.pExact && s->HasChildren())
        {
            Search(s, nPosition, bLineRule, r);
        }
    }
}
} // namespace

int CollectStatements(const CBrivoObj* pOwner, std::vector<CActionObj*>& aList)
{
    int n = 0;
    for (POSITION pos = pOwner->GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* p = DynamicDowncast<CActionObj>(pOwner->GetChildren().GetNext(pos)))
        {
            aList.push_back(p);
            n += 1 + CollectStatements(p, aList);
        }
    }
    return n;
}

CActionObj* FindStatementAt(const CBrivoObj* pOwner, int nPosition, bool bLineRule)
{
    SFound r;
    Search(pOwner, nPosition, bLineRule, r);
    return r.pExact ? r.pExact : r.pEnclosing;
}

CActionObj* FindStatementAtOrBefore(const CBrivoObj* pOwner, int nPosition)
{
    SFound r;
    Search(pOwner, nPosition, false, r);
    return r.pExact ? r.pExact : (r.pEnclosing ? r.pEnclosing : r.pLastBefore);
}

CActionObj* FindStatementAtOrAfter(const CBrivoObj* pOwner, int nPosition)
{
    SFound r;
    Search(pOwner, nPosition, false, r);
    return r.pExact ? r.pExact : (r.pEnclosing ? r.pEnclosing : r.pFirstAfter);
}
