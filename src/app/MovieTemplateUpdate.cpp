#include "app/MovieTemplateUpdate.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "app/BrivoDoc.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "model/ComponentDefinition.h"

namespace
{
// The ".chm" file beside a movie file, when it exists.
QString HelpFileBeside(const QString& strPath)
{
    if (strPath.isEmpty())
    {
        return {};
    }
    const QFileInfo file(strPath);
    const QString strHelp = file.dir().filePath(file.completeBaseName() + QStringLiteral(".chm"));
    return QFileInfo(strHelp).isFile() ? strHelp : QString();
}

// The values of the movie's wizard parameters, by name; values that are objects belong to the movie
// that goes and are not kept.
std::vector<std::pair<QString, CKVValue>> WizardValuesOf(CDocObj* pDoc)
{
    std::vector<std::pair<QString, CKVValue>> aValues;
    KVObjectHandle hScope = pDoc->GetComponentScope();
    if (!hScope.Get())
    {
        return aValues;
    }
    for (const QString& strName : pDoc->GetComponentDefinition().m_aParameterNames)
    {
        const CKVValue value = hScope.Get()->GetPropertyValue(strName, true);
        if (!strName.isEmpty() && !value.IsUndefined() && !value.IsObject())
        {
            aValues.emplace_back(strName, value);
        }
    }
    return aValues;
}
} // namespace

QString FindMovieHelpFile(const CBrivoDoc& doc)
{
    QString strHelp = HelpFileBeside(doc.GetPathName());
    return strHelp.isEmpty() ? HelpFileBeside(doc.GetTemplatePath()) : strHelp;
}

bool UpdateMovieFromTemplate(CBrivoDoc& doc, QString& strTemplate)
{
    strTemplate = doc.GetTemplatePath();
    return !strTemplate.isEmpty() && UpdateMovieFromTemplatePath(doc, strTemplate);
}

bool UpdateMovieFromTemplatePath(CBrivoDoc& doc, QString& strTemplate)
{
    if (strTemplate.isEmpty())
    {
        return false;
    }
    if (!doc.GetPathName().isEmpty())
    {
        QDir::setCurrent(QFileInfo(doc.GetPathName()).absolutePath());
    }
    const auto aKept = WizardValuesOf(doc.GetDocObj());
    // The content is replaced, the movie keeps its file and title; a missing template offers another
    // file, and the path ends as the file used.
    if (!doc.ReplaceContentFromFile(strTemplate))
    {
        return false;
    }
    // The wizard settings the user made carry over wherever the template still has the parameter.
    CDocObj* pDoc = doc.GetDocObj();
    const std::vector<QString>& aNames = pDoc->GetComponentDefinition().m_aParameterNames;
    KVObjectHandle hScope = pDoc->GetComponentScope();
    bool bChanged = false;
    for (const auto& [strName, value] : aKept)
    {
        if (hScope.Get() && std::find(aNames.begin(), aNames.end(), strName) != aNames.end())
        {
            hScope.Get()->SetProperty(strName, value, false);
            bChanged = true;
        }
    }
    if (bChanged)
    {
        pDoc->ApplyChangedParameters();
    }
    return true;
}
