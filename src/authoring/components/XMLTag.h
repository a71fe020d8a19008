#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>

// One node of the small XML trees that component definitions, keyword lists and upload lists travel
// in: a named element with attributes and children, or (made only by the reader) a text node with an
// empty name. Attribute values are never empty: setting an empty value removes the attribute. The
// attributes are kept sorted by name, so the same tree always gives the same text.
class CXMLTag
{
public:
    CXMLTag() = default;
    explicit CXMLTag(const QString& strName)
        : m_strName(strName)
    {
    }
    CXMLTag(const CXMLTag&) = delete;
    CXMLTag& operator=(const CXMLTag&) = delete;

    const QString& GetName() const { return m_strName; }
    void SetName(const QString& strName) { m_strName = strName; }
    QString GetText() const { return m_strText; }
    void SetText(const QString& strText) { m_strText = strText; }
    // A node without a name that holds some text.
    bool IsTextNode() const { return m_strName.isEmpty() && !m_strText.isEmpty(); }

    void SetAttribute(const QString& strName, const QString& strValue);
    QString GetAttribute(const QString& strName) const;
    const std::map<QString, QString>& GetAttributes() const { return m_attributes; }

    // Takes ownership and answers the child's index; a null node gives -1.
    int AddChild(std::unique_ptr<CXMLTag> pChild);
    // Appends a new element of that name and answers it.
    CXMLTag& AddElement(const QString& strName);
    const std::vector<std::unique_ptr<CXMLTag>>& GetChildren() const { return m_aChildren; }
    // The child elements of that name (exact comparison), in document order.
    std::vector<const CXMLTag*> ChildrenNamed(const QString& strName) const;
    // The attribute, unless a child element of that name whose first child is a text node overrides it.
    QString GetAttributeOrChildText(const QString& strName) const;

    // The node and its subtree as text, each line starting with the indentation and ending with a
    // line feed; children are indented by one more tab.
    QString ToText(const QString& strIndentation = QString()) const;

private:
    void AppendText(QString& strOut, const QString& strIndentation) const;

    QString m_strName;
    QString m_strText;
    std::map<QString, QString> m_attributes;
    std::vector<std::unique_ptr<CXMLTag>> m_aChildren;
};
