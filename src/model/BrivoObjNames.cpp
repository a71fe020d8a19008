// Names of nodes, their target and rooted paths, the outline text and slash-path resolution.
#include "BrivoObj.h"
#include "foundation/ScriptNames.h"
#include "foundation/TextUtil.h"
#include "model/ContentList.h"
#include "model/EffectObj.h"
#include "model/MovieDocument.h"

namespace
{
const QString kIndentUnit = QStringLiteral("  ");

QString TrimBlanksAndBreaks(const QString& str)
{
    qsizetype nStart = 0;
    qsizetype nEnd = str.size();
    auto isTrimmed = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (nStart < nEnd && isTrimmed(str[nStart]))
    {
        ++nStart;
    }
    while (nEnd > nStart && isTrimmed(str[nEnd - 1]))
    {
        --nEnd;
    }
    return str.mid(nStart, nEnd - nStart);
}

QString TrimTrailingBreaks(QString str)
{
    while (!str.isEmpty() && (str.endsWith(u'\r') || str.endsWith(u'\n')))
    {
        str.chop(1);
    }
    return str;
}

// The walk of target paths: the node, then the nearest symbol at or above each parent.
CBrivoObj* NextSymbolUp(CBrivoObj* p)
{
    CBrivoObj* pParent = p->GetParent();
    return pParent ? pParent->FindSymbolAncestor() : nullptr;
}

// The walk of rooted paths also stops at the movie document.
CBrivoObj* NextSymbolOrDocumentUp(CBrivoObj* p)
{
    for (CBrivoObj* q = p->GetParent(); q; q = q->GetParent())
    {
        if (q->IsSymbol() || q->IsDocObj())
        {
            return q;
        }
    }
    return nullptr;
}
} // namespace

QString CBrivoObj::GetInstanceName() const
{
    const QString str = GetName();
    return str.isEmpty() ? GetDisplayName() : str;
}

QString CBrivoObj::GetPathName() const
{
    return MakeValidIdentifierOrEmpty(GetName());
}

QString CBrivoObj::GetTargetPath() const
{
    QStringList aParts;
    for (CBrivoObj* p = const_cast<CBrivoObj*>(this); p; p = NextSymbolUp(p))
    {
        aParts.prepend(p->GetInstanceName());
    }
    return aParts.join(u'.');
}

QString CBrivoObj::GetRootedPath() const
{
    QString str;
    CBrivoObj* p = const_cast<CBrivoObj*>(this);
    while (p)
    {
        if (p->IsDocObj())
        {
            str = p->GetInstanceName() + u':' + str;
            p = p->GetParent();
            continue;
        }
        str = str.isEmpty() ? p->GetInstanceName() : p->GetInstanceName() + u'\\' + str;
        p = NextSymbolOrDocumentUp(p);
    }
    return str;
}

void CBrivoObj::SetName(const QString& strNameIn)
{
    QString strNew = TrimBlanksAndBreaks(strNameIn);
    if (IsEffect())
    {
        // An effect's name names the preset file it is saved to, so it must be one; the display
        // label itself is kept as no name, and the effect goes on following its label.
        strNew = strNew == static_cast<const CEffectObj*>(this)->GetDisplayLabel()
                     ? QString()
                     : MakeValidFileName(strNew);
    }
    if (NeedsInstanceName())
    {
        bool bKnownProperty = false;
        const QString strConverted = MakeValidVariableNameOrEmpty(strNew, &bKnownProperty);
        if (strConverted.compare(strNew, Qt::CaseInsensitive) != 0)
        {
            AddToRenameLog(strNew, strConverted);
        }
        if (bKnownProperty)
        {
            AddToRenameLog(strConverted, QString());
        }
        strNew = strConverted;
    }
    if (strNew == m_strName)
    {
        return;
    }
    const QString strOld = m_strName;
    SetNameRaw(strNew);
    CMovieDocument* pDoc = GetDocObj();
    if (pDoc && m_pParent && m_pParent->IsContentList() && m_pParent == pDoc->GetContentList())
    {
        pDoc->OnLibraryItemRenamed(this, strOld, strNew);
    }
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->OnOwnerRenamed();
    }
    const CObjectList& instances = GetInstances();
    for (POSITION p = instances.GetHeadPosition(); p;)
    {
        instances.GetNext(p)->EditLink().strItemName = strNew;
    }
}

void CBrivoObj::SetNameRaw(const QString& strName)
{
    const QString strNew = NeedsInstanceName() ? MakeValidVariableNameOrEmpty(strName) : strName;
    if (strNew != m_strName)
    {
        m_strName = strNew;
    }
}

void CBrivoObj::SetScriptContext(const QString& strEvent) const
{
    CBrivoObj* pSymbol = const_cast<CBrivoObj*>(this)->FindSymbolAncestor();
    QString str =
        pSymbol ? pSymbol->GetTargetPath() + QStringLiteral("::") + GetInstanceName() : GetInstanceName();
    if (!strEvent.isEmpty())
    {
        str += u' ' + strEvent;
    }
    SetScriptContextText(str);
}

QString CBrivoObj::GetOutlineText(int nDepth) const
{
    QString strIndent;
    for (int i = 0; i < nDepth; ++i)
    {
        strIndent += kIndentUnit;
    }
    QString str;
    if (IsEvent())
    {
        str = GetOutlineOwnText();
    }
    else
    {
        str = strIndent + ((IsText() && nDepth == 0) ? GetOutlineOwnText() : GetInstanceName());
    }
    str = TrimTrailingBreaks(str) + u'\n';
    if (CanShowChildren())
    {
        if (IsExpanded())
        {
            for (POSITION p = GetChildren().GetHeadPosition(); p;)
            {
                str += TrimTrailingBreaks(GetChildren().GetNext(p)->GetOutlineText(nDepth + 1)) + u'\n';
            }
        }
        else if (HasChildren())
        {
            str += strIndent + kIndentUnit + QStringLiteral("...\n");
        }
    }
    str.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    str.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return str;
}

CBrivoObj* CBrivoObj::FindChildByInstanceName(const QString& strName) const
{
    const QString strConverted = MakeValidMemberNameOrEmpty(strName);
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        CBrivoObj* pChild = GetChildren().GetNext(p);
        if (pChild->NeedsInstance(0) && pChild->GetPathName().compare(strConverted, Qt::CaseInsensitive) == 0)
        {
            return pChild;
        }
    }
    return nullptr;
}

CBrivoObj* CBrivoObj::ResolveTargetPath(const QString& strPath)
{
    if (strPath == u"this" || (!strPath.isEmpty() && strPath == m_strName))
    {
        return this;
    }
    CBrivoObj* pAnswer = ResolvePathFrom(strPath.trimmed(), this);
    CBrivoObj* pDoc = GetDocObj();
    if (pAnswer && pAnswer == pDoc && this != pDoc)
    {
        pAnswer = FindSceneAncestor();
    }
    return pAnswer;
}

CBrivoObj* CBrivoObj::ResolvePathFrom(const QString& strPath, CBrivoObj* pStart)
{
    CBrivoObj* pDoc = pStart->GetDocObj();
    CBrivoObj* pSymbol = pStart->FindSymbolAncestor();
    CBrivoObj* s = pSymbol ? pSymbol : pDoc;
    CBrivoObj* pParentOfS = (s && s->GetParent()) ? s->GetParent() : pDoc;
    CBrivoObj* pScene = pStart->FindSceneAncestor();
    CBrivoObj* c = pScene ? pScene : pDoc;
    if (strPath.isEmpty())
    {
        return s;
    }
    if (strPath.startsWith(u'/'))
    {
        return c ? ResolvePathFrom(strPath.mid(1), c) : nullptr;
    }
    if (strPath.startsWith(QStringLiteral("../")))
    {
        return pParentOfS ? ResolvePathFrom(strPath.mid(3), pParentOfS) : nullptr;
    }
    if (strPath == u"..")
    {
        return pParentOfS;
    }
    const qsizetype nSlash = strPath.indexOf(u'/');
    const QString strFirst = nSlash < 0 ? strPath : strPath.left(nSlash);
    const QString strRest = nSlash < 0 ? QString() : strPath.mid(nSlash + 1);
    if (s && s != pDoc)
    {
        if (CBrivoObj* pChild = s->FindChildByInstanceName(strFirst))
        {
            if (CBrivoObj* pFound = ResolvePathFrom(strRest, pChild))
            {
                return pFound;
            }
        }
    }
    if (pDoc && (s == c))
    {
        // Names at the top of a scene may also name objects of the other scenes.
        for (POSITION p = pDoc->GetChildren().GetHeadPosition(); p;)
        {
            CBrivoObj* pSceneNode = pDoc->GetChildren().GetNext(p);
            if (CBrivoObj* pChild = pSceneNode->FindChildByInstanceName(strFirst))
            {
                if (CBrivoObj* pFound = ResolvePathFrom(strRest, pChild))
                {
                    return pFound;
                }
            }
        }
    }
    return nullptr;
}

void CBrivoObj::FixTextVariableNames(bool bUseNames)
{
    if (!IsText())
    {
        for (POSITION p = GetChildren().GetHeadPosition(); p;)
        {
            GetChildren().GetNext(p)->FixTextVariableNames(bUseNames);
        }
        return;
    }
    const QString strVariable = GetTextVariableName();
    auto takeNameAsVariable = [this]()
    {
        const QString strName = GetName();
        SetTextVariableName(strName);
        SetName(strName + QStringLiteral("_txt"));
    };
    if (strVariable.startsWith(QChar(0x0007)))
    {
        if (NeedsInstance(0))
        {
            qsizetype i = 0;
            while (i < strVariable.size() && strVariable[i] == QChar(0x0007))
            {
                ++i;
            }
            SetTextVariableName(strVariable.mid(i));
        }
        else if (bUseNames && !GetName().isEmpty())
        {
            takeNameAsVariable();
        }
        else
        {
            SetTextVariableName(QString());
        }
    }
    else if (strVariable == QString(QChar(0x0008)))
    {
        if (bUseNames && !NeedsInstance(0))
        {
            takeNameAsVariable();
        }
        else
        {
            SetTextVariableName(QString());
        }
    }
}
