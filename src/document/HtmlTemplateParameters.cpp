#include "document/HtmlTemplateParameters.h"

#include <QStringDecoder>
#include <QStringList>

#include "authoring/components/ComponentXmlWords.h"
#include "authoring/runtime/KVObjectBase.h"
#include "document/ComponentDefinitionXml.h"
#include "document/XmlTextReader.h"
#include "model/BrivoObj.h"

namespace
{
const char16_t* const kReservedNames[] = {u"testinbrowser",
                                          u"bgcolor",
                                          u"version",
                                          u"swfwidth",
                                          u"swfheight",
                                          u"id",
                                          u"movie",
                                          u"generator",
                                          u"hasanchor",
                                          u"keywords",
                                          u"defauthor",
                                          u"fscommandtags",
                                          u"keywordscommenttags",
                                          u"urlscommenttags",
                                          u"anchortags",
                                          u"adtag"};

// The value a new parameter of the type starts with.
CKVValue DefaultValueOfType(int nType)
{
    switch (nType)
    {
    case 1:
    case 2:
    case 5:
        return CKVValue(0);
    case 3:
        return CKVValue(QString());
    case 4:
        return CKVValue(false);
    default:
        return CKVValue();
    }
}

// The declaration block of a placeholder: every "parameter" element of a "parameters" root.
void DeclareBlock(const QString& strXml, CBrivoObj* pOwner)
{
    const std::unique_ptr<CXMLTag> pRoot = ParseXmlText(strXml, QStringLiteral("parameters"));
    if (!pRoot || pRoot->GetName() != QLatin1String("parameters"))
    {
        return;
    }
    for (const CXMLTag* e : pRoot->ChildrenNamed(QStringLiteral("parameter")))
    {
        auto field = [e](const char* pszName)
        { return e->GetAttributeOrChildText(QString::fromLatin1(pszName)); };
        DeclareTemplateParameter(pOwner, field("name"), field("prompt"), field("type"), field("control"),
                                 field("controlparams"), field("assocproperty"), field("export"));
    }
}
} // namespace

bool IsReservedHtmlParameterName(const QString& strName)
{
    for (const char16_t* psz : kReservedNames)
    {
        if (strName == QStringView(psz))
        {
            return true;
        }
    }
    return false;
}

void AddTemplateParameter(CBrivoObj* pOwner, const SHtmlTemplateParameter& entry)
{
    if (!pOwner || IsReservedHtmlParameterName(entry.strName))
    {
        return;
    }
    const CComponentDefinition& current = pOwner->GetComponentDefinition();
    for (const QString& str : current.m_aParameterNames)
    {
        if (str == entry.strName)
        {
            return;
        }
    }
    CComponentDefinition& d = pOwner->EditComponentDefinition();
    d.AddParameter(entry.strName, QString(), entry.strPrompt, entry.nType, entry.nControl,
                   entry.strAssocProperty, entry.bExport);
    d.m_aParameterControlParams.back() = entry.strControlParams;
    pOwner->OnComponentDefinitionEdited();

    const KVObjectHandle scope = pOwner->GetComponentScope();
    if (CKVObjectBase* pScope = scope.Get())
    {
        CKVValue value;
        if (!pScope->GetProperty(entry.strName, value, true) || value.IsUndefined())
        {
            pScope->SetProperty(entry.strName, DefaultValueOfType(entry.nType), false);
        }
    }
}

void DeclareTemplateParameter(CBrivoObj* pOwner, const QString& strName, const QString& strPrompt,
                              const QString& strType, const QString& strControl,
                              const QString& strControlParams, const QString& strAssocProperty,
                              const QString& strExport)
{
    SHtmlTemplateParameter entry;
    entry.strName = strName;
    entry.strPrompt = strPrompt;
    entry.nType = strType.isEmpty() ? 3 : PropertyTypeFromXml(strType);
    entry.nControl = strControl.isEmpty() ? 1 : ControlTypeFromXml(strControl);
    entry.strControlParams = strControlParams;
    entry.strAssocProperty = strAssocProperty;
    entry.bExport = !strExport.isEmpty() && XmlBooleanValue(strExport);
    AddTemplateParameter(pOwner, entry);
}

void ScanHtmlTemplateParameters(const QString& strText, CBrivoObj* pOwner)
{
    qsizetype nPos = 0;
    for (qsizetype i = strText.indexOf(QLatin1String("[[")); i >= 0;
         i = strText.indexOf(QLatin1String("[["), nPos))
    {
        const qsizetype nStart = i + 2;
        const qsizetype nEnd = strText.indexOf(QLatin1String("]]"), nStart);
        const QString strContent = nEnd < 0 ? QString() : strText.mid(nStart, nEnd - nStart);
        nPos = nStart;
        if (strContent.startsWith(u'<'))
        {
            DeclareBlock(strContent, pOwner);
        }
        else if (strContent.isEmpty())
        {
            continue; // an empty placeholder names nothing
        }
        else if (!strContent.startsWith(u'(') && !strContent.startsWith(u'#'))
        {
            SHtmlTemplateParameter entry;
            entry.strName = strContent;
            entry.strPrompt = strContent;
            AddTemplateParameter(pOwner, entry);
        }
    }
}

QString DecodeHtmlTemplate(const QByteArray& bytes, bool* pbEightBit)
{
    const bool bUtf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (pbEightBit)
    {
        *pbEightBit = !bytes.isEmpty() && !bUtf16;
    }
    if (!bUtf16 && !bytes.startsWith("\xEF\xBB\xBF"))
    {
        // Without a mark, text that reads as UTF-8 is taken so (what this system writes); older
        // templates in Windows-1252 fall back to that.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString strText = decoder(bytes);
        if (!decoder.hasError())
        {
            return strText;
        }
    }
    return DecodeDefinitionDocument(bytes);
}
