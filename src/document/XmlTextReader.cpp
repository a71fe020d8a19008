#include "XmlTextReader.h"

#include <vector>

#include "script/parser/lexer/ScriptLexer.h"

namespace
{
// Reasons a text does not parse; they stay inside the reader.
enum eXmlCode : int
{
    xcOk = 0,
    xcEndOfText = 1,
    xcNoAttribute = 3,
    xcNoEquals = 4,
    xcNoValue = 5,
    xcUnexpected = 6,
    xcNoName = 7,
    xcWrongEndTag = 8,
    xcNoTagEnd = 9,
};

// Walks the lexemes of the script lexer in its markup mode.
class CXMLParser
{
public:
    explicit CXMLParser(const QString& strText)
        : m_source(strText)
        , m_lexer(&m_source)
    {
        m_source.Prepare();
        m_lexer.markup = true;
        m_lexer.Restart();
    }

    int ParseElement(const QString& strParent, std::unique_ptr<CXMLTag>& pElement);

private:
    const Lexeme& Current() const { return m_lexer.Current(); }
    bool IsEnd() const { return Current().kind == LexEnd; }
    bool Is(QLatin1String op) const { return Current().IsOperatorExact(op); }
    void Next() { m_lexer.Next(); }

    int SkipUpTo(QLatin1String closer);
    int ParseAttributes(CXMLTag& element);
    int ParseAttribute(CXMLTag& element);
    int ParseChildren(CXMLTag& element);
    int ParseChildList(CXMLTag& element);

    CScriptSource m_source;
    CScriptLexer m_lexer;
    int m_nDepth = 0;
};

// Deeper nesting than any list of the program needs is taken as a damaged text rather than read
// until the stack runs out.
constexpr int kMaxDepth = 256;

int CXMLParser::SkipUpTo(QLatin1String closer)
{
    while (!Is(closer))
    {
        if (IsEnd())
        {
            return xcEndOfText;
        }
        Next();
    }
    Next();
    return xcOk;
}

int CXMLParser::ParseElement(const QString& strParent, std::unique_ptr<CXMLTag>& pElement)
{
    pElement.reset();
    while (Is(QLatin1String("<?")) || Is(QLatin1String("<!--")))
    {
        const int nCode = SkipUpTo(Is(QLatin1String("<?")) ? QLatin1String("?>") : QLatin1String("-->"));
        if (nCode != xcOk)
        {
            return nCode;
        }
    }
    if (Is(QLatin1String("<")))
    {
        Next();
        if (Current().kind != LexWord)
        {
            return xcNoName;
        }
        auto pNew = std::make_unique<CXMLTag>(Current().GetText());
        Next();
        int nCode = ParseAttributes(*pNew);
        if (nCode != xcOk)
        {
            return nCode;
        }
        if (Is(QLatin1String("/>")))
        {
            Next();
        }
        else if (Is(QLatin1String(">")))
        {
            Next();
            nCode = ParseChildren(*pNew);
            if (nCode != xcOk)
            {
                return nCode;
            }
        }
        else
        {
            return xcNoTagEnd;
        }
        pElement = std::move(pNew);
        return xcOk;
    }
    if (Current().kind == LexMarkupText)
    {
        pElement = std::make_unique<CXMLTag>();
        pElement->SetText(Current().GetText());
        Next();
        return xcOk;
    }
    if (!strParent.isEmpty() && Is(QLatin1String("</")))
    {
        Next();
        if (Current().kind != LexWord)
        {
            return xcNoName;
        }
        if (Current().GetText() != strParent)
        {
            return xcWrongEndTag;
        }
        Next();
        if (!Is(QLatin1String(">")))
        {
            return xcNoTagEnd;
        }
        Next();
        return xcOk;
    }
    return IsEnd() ? xcEndOfText : xcUnexpected;
}

int CXMLParser::ParseAttributes(CXMLTag& element)
{
    for (;;)
    {
        const int nCode = ParseAttribute(element);
        if (nCode == xcNoAttribute)
        {
            return xcOk;
        }
        if (nCode != xcOk)
        {
            return nCode;
        }
    }
}

int CXMLParser::ParseAttribute(CXMLTag& element)
{
    if (Current().kind != LexWord)
    {
        return IsEnd() ? xcEndOfText : xcNoAttribute;
    }
    const QString strName = Current().GetText();
    Next();
    if (!Is(QLatin1String("=")))
    {
        return xcNoEquals;
    }
    Next();
    if (Current().kind != LexWord && Current().kind != LexString)
    {
        return xcNoValue;
    }
    element.SetAttribute(strName, Current().GetText());
    Next();
    return xcOk;
}

int CXMLParser::ParseChildren(CXMLTag& element)
{
    if (m_nDepth >= kMaxDepth)
    {
        return xcUnexpected;
    }
    ++m_nDepth;
    const int nCode = ParseChildList(element);
    --m_nDepth;
    return nCode;
}

int CXMLParser::ParseChildList(CXMLTag& element)
{
    for (;;)
    {
        std::unique_ptr<CXMLTag> pChild;
        const int nCode = ParseElement(element.GetName(), pChild);
        if (nCode != xcOk)
        {
            return nCode;
        }
        if (!pChild)
        {
            return xcOk;
        }
        element.AddChild(std::move(pChild));
    }
}
} // namespace

std::unique_ptr<CXMLTag> ParseXmlText(const QString& strText, const QString& strParentName)
{
    CXMLParser parser(strText);
    std::unique_ptr<CXMLTag> pRoot;
    if (parser.ParseElement(strParentName, pRoot) != xcOk)
    {
        return nullptr;
    }
    return pRoot;
}
