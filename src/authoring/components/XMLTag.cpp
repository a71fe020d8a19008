#include "XMLTag.h"

#include "foundation/TextUtil.h"

void CXMLTag::SetAttribute(const QString& strName, const QString& strValue)
{
    if (strName.isEmpty())
    {
        return;
    }
    if (strValue.isEmpty())
    {
        m_attributes.erase(strName);
    }
    else
    {
        m_attributes[strName] = strValue;
    }
}

QString CXMLTag::GetAttribute(const QString& strName) const
{
    const auto it = m_attributes.find(strName);
    return it == m_attributes.end() ? QString() : it->second;
}

int CXMLTag::AddChild(std::unique_ptr<CXMLTag> pChild)
{
    if (!pChild)
    {
        return -1;
    }
    m_aChildren.push_back(std::move(pChild));
    return static_cast<int>(m_aChildren.size()) - 1;
}

CXMLTag& CXMLTag::AddElement(const QString& strName)
{
    m_aChildren.push_back(std::make_unique<CXMLTag>(strName));
    return *m_aChildren.back();
}

std::vector<const CXMLTag*> CXMLTag::ChildrenNamed(const QString& strName) const
{
    std::vector<const CXMLTag*> aFound;
    for (const auto& pChild : m_aChildren)
    {
        if (pChild->m_strName == strName)
        {
            aFound.push_back(pChild.get());
        }
    }
    return aFound;
}

QString CXMLTag::GetAttributeOrChildText(const QString& strName) const
{
    QString strValue = GetAttribute(strName);
    for (const CXMLTag* pChild : ChildrenNamed(strName))
    {
        if (!pChild->m_aChildren.empty() && pChild->m_aChildren.front()->IsTextNode())
        {
            strValue = pChild->m_aChildren.front()->m_strText;
        }
    }
    return strValue;
}

QString CXMLTag::ToText(const QString& strIndentation) const
{
    QString strOut;
    AppendText(strOut, strIndentation);
    return strOut;
}

void CXMLTag::AppendText(QString& strOut, const QString& strIndentation) const
{
    strOut += strIndentation;
    if (IsTextNode())
    {
        strOut += m_strText;
        strOut += u'\n';
        return;
    }
    strOut += u'<';
    strOut += m_strName;
    for (const auto& [strName, strValue] : m_attributes)
    {
        strOut += u' ';
        strOut += strName;
        strOut += u'=';
        strOut += QuoteXmlAttribute(strValue);
    }
    if (m_aChildren.empty())
    {
        strOut += QLatin1String("/>\n");
        return;
    }
    strOut += QLatin1String(">\n");
    const QString strInner = strIndentation + u'\t';
    for (const auto& pChild : m_aChildren)
    {
        pChild->AppendText(strOut, strInner);
    }
    strOut += strIndentation;
    strOut += QLatin1String("</");
    strOut += m_strName;
    strOut += QLatin1String(">\n");
}
