// The HTML publish parameters of a movie: properties of its export settings' parameter object, written
// by these setters and by the movie's defaults; and copying a movie's parameter values into another.
#include "authoring/runtime/KVObjectBase.h"
#include "document/DocObj.h"
#include "model/ContentList.h"
#include "model/MovieSettings.h"

namespace
{
void SetHtmlParameter(CDocObj& doc, const char16_t* pszName, const CKVValue& value)
{
    CExportSettingsObj* pSettings = doc.GetExportSettings();
    if (!pSettings)
    {
        return;
    }
    const KVObjectHandle scope = pSettings->GetComponentScope();
    if (CKVObjectBase* pScope = scope.Get())
    {
        pScope->SetProperty(QString::fromUtf16(pszName), value, false);
    }
}
} // namespace

void CDocObj::SetHtmlPlay(bool b)
{
    SetHtmlParameter(*this, u"play", CKVValue(b));
}

void CDocObj::SetHtmlLoop(bool b)
{
    SetHtmlParameter(*this, u"loop", CKVValue(b));
}

void CDocObj::SetHtmlMenu(bool b)
{
    SetHtmlParameter(*this, u"menu", CKVValue(b));
}

void CDocObj::SetHtmlFullsize(bool b)
{
    SetHtmlParameter(*this, u"fullsize", CKVValue(b));
}

void CDocObj::SetHtmlDeviceFont(bool b)
{
    SetHtmlParameter(*this, u"devicefont", CKVValue(b));
}

void CDocObj::SetHtmlBase(const QString& str)
{
    SetHtmlParameter(*this, u"base", CKVValue(str));
}

void CDocObj::SetHtmlQuality(const QString& str)
{
    SetHtmlParameter(*this, u"quality", CKVValue(str));
}

void CDocObj::SetHtmlScale(const QString& str)
{
    SetHtmlParameter(*this, u"scale", CKVValue(str));
}

void CDocObj::SetHtmlWMode(const QString& str)
{
    SetHtmlParameter(*this, u"wmode", CKVValue(str));
}

void CDocObj::SetHtmlAlign(const QString& str)
{
    SetHtmlParameter(*this, u"align", CKVValue(str));
}

void CDocObj::SetHtmlSAlign(const QString& str)
{
    SetHtmlParameter(*this, u"salign", CKVValue(str));
}

void CDocObj::SetHtmlAllowScriptAccess(const QString& str)
{
    SetHtmlParameter(*this, u"allowscriptaccess", CKVValue(str));
}

CKVValue CDocObj::GetHtmlParameter(const QString& strName) const
{
    CKVValue value;
    if (CExportSettingsObj* pSettings = GetExportSettings())
    {
        const KVObjectHandle scope = pSettings->GetComponentScope();
        if (CKVObjectBase* pScope = scope.Get())
        {
            pScope->GetProperty(strName, value, true);
        }
    }
    return value;
}

bool CDocObj::CopyParametersTo(CDocObj* pOther)
{
    if (!pOther)
    {
        return false;
    }
    const KVObjectHandle from = GetComponentScope();
    const KVObjectHandle to = pOther->GetComponentScope();
    CKVObjectBase* pFrom = from.Get();
    CKVObjectBase* pTo = to.Get();
    if (pFrom && pTo)
    {
        QStringList aNames;
        pFrom->GetPropertyNames(aNames);
        for (const QString& strName : aNames)
        {
            CKVValue value;
            if (pFrom->GetProperty(strName, value, true))
            {
                pTo->SetProperty(strName, value, false);
            }
        }
        // What the replacing movie's parameter object recorded as changed runs after it opens.
        QStringList aChanged;
        pTo->GetChangedNames(aChanged);
        pOther->EditSettings().m_aPendingAfterOpenScripts.assign(aChanged.begin(), aChanged.end());
    }
    return true;
}
