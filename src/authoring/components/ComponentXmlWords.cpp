#include "ComponentXmlWords.h"

#include "authoring/StringIds.h"
#include "foundation/StringTable.h"

namespace
{
struct SWord
{
    int nValue;
    const char* pszWord;
};

// Written words first for each value; later entries with the same value are read only.
constexpr SWord kPropertyTypes[] = {
    {0, "Group"},    {1, "Int"},      {2, "Number"},        {3, "String"},
    {4, "Boolean"},  {5, "Color"},    {6, "Documentation"}, {7, "ObjectProperties"},
    {8, "FileList"}, {9, "FileOpen"}, {10, "Folder"},       {8, "ImageList"},
};

constexpr SWord kControlTypes[] = {
    {0, "group"},
    {1, "edit"},
    {2, "list"},
    {3, "combo"},
    {4, "spin"},
    {5, "color+alpha"},
    {6, "color"},
    {8, "large edit"},
    {9, "URL"},
    {10, "Local file"},
    {11, "Static text"},
    {12, "properties"},
    {13, "Other File"},
    {14, "Audio File"},
    {15, "Video File"},
    {16, "Image File"},
    {17, "Animation File"},
    {18, "Vector File"},
    {19, "Text File"},
    {20, "checkbox"},
    {21, "pushbutton"},
    {22, "popup edit"},
    {23, "folderCtrl"},
    {13, "File List"},
};

constexpr SWord kWizardFileTypes[] = {
    {1, "Bzm"}, {2, "Image"}, {3, "Video"}, {4, "Audio"}, {5, "Text"}, {6, "HTML"}, {7, "XML"}, {8, "Other"},
};

constexpr SWord kHandleKinds[] = {
    {16, "InRect"}, {32, "OnRect"},  {48, "InEllipse"}, {64, "OnEllipse"},
    {80, "OnEdge"}, {96, "OnPoint"}, {112, "NoLimit"},
};

constexpr SWord kHandlePositions[] = {
    {0, "TopLeft"},    {1, "Top"},    {2, "TopRight"},    {3, "Left"},   {5, "Right"},
    {6, "BottomLeft"}, {7, "Bottom"}, {8, "BottomRight"}, {4, "Center"}, {4, "Entire"},
};

constexpr int kNoLimit = 112;
constexpr int kOnPoint = 96;
constexpr int kCentre = 4;

template <size_t N>
QString WordOf(const SWord (&aTable)[N], int nValue)
{
    for (const SWord& w : aTable)
    {
        if (w.nValue == nValue)
        {
            return QString::fromLatin1(w.pszWord);
        }
    }
    return QString();
}

template <size_t N>
int ValueOf(const SWord (&aTable)[N], const QString& strWord, int nMissing = -1)
{
    for (const SWord& w : aTable)
    {
        if (strWord.compare(QLatin1String(w.pszWord), Qt::CaseInsensitive) == 0)
        {
            return w.nValue;
        }
    }
    return nMissing;
}

int HandleKind(int nCode)
{
    const int nKind = (-nCode) & 0xF0;
    return (nKind >= 16 && nKind <= kOnPoint) ? nKind : kNoLimit;
}
} // namespace

QString XmlPropertyTypeName(int nType)
{
    return WordOf(kPropertyTypes, nType);
}

QString XmlControlTypeName(int nControl)
{
    return WordOf(kControlTypes, nControl);
}

QString XmlWizardFileTypeName(int nType)
{
    return WordOf(kWizardFileTypes, nType);
}

int PropertyTypeFromXml(const QString& strWord)
{
    return ValueOf(kPropertyTypes, strWord);
}

int ControlTypeFromXml(const QString& strWord)
{
    return ValueOf(kControlTypes, strWord);
}

int WizardFileTypeFromXml(const QString& strWord)
{
    return ValueOf(kWizardFileTypes, strWord);
}

QString XmlHandleKindName(int nCode)
{
    return WordOf(kHandleKinds, HandleKind(nCode));
}

QString XmlHandlePositionName(int nCode)
{
    const int nPosition = (-nCode) & 0x0F;
    if (nPosition == kCentre || nPosition > 8)
    {
        const int nKind = HandleKind(nCode);
        return (nKind == kOnPoint || nKind == kNoLimit) ? QStringLiteral("Center") : QStringLiteral("Entire");
    }
    return WordOf(kHandlePositions, nPosition);
}

QString XmlCounterFlagName(bool bCounter)
{
    return bCounter ? QStringLiteral("Enable") : QStringLiteral("Disable");
}

int HandleCodeFromXml(const QString& strKind, const QString& strPosition)
{
    return -(ValueOf(kHandleKinds, strKind, kNoLimit) | ValueOf(kHandlePositions, strPosition, 0));
}

bool CounterFlagFromXml(const QString& strWord)
{
    return strWord.compare(QLatin1String("Enable"), Qt::CaseInsensitive) == 0;
}

bool XmlBooleanValue(const QString& strWord)
{
    return strWord.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           strWord.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || strWord == u"1";
}

QString YesNoText(bool b)
{
    return LoadResString(b ? IDS_YES : IDS_NO);
}

QString WizardFileTypeDisplayText(int nType)
{
    return FormatResString(IDS_WIZARD_FILES_OF_TYPE, {XmlWizardFileTypeName(nType)});
}

int WizardFileTypeFromDisplayText(const QString& strText)
{
    int nFound = -1;
    for (int nType = 1; nType <= 8; ++nType)
    {
        if (WizardFileTypeDisplayText(nType).compare(strText, Qt::CaseInsensitive) == 0)
        {
            nFound = nType;
        }
    }
    return nFound;
}

QString ScriptTextToHex(const QString& strText)
{
    static const char kDigits[] = "0123456789abcdef";
    QString strOut;
    strOut.reserve(strText.size() * 4);
    for (const QChar c : strText)
    {
        const unsigned n = c.unicode();
        for (const unsigned nByte : {n & 0xFFu, n >> 8})
        {
            strOut += QLatin1Char(kDigits[nByte >> 4]);
            strOut += QLatin1Char(kDigits[nByte & 0xF]);
        }
    }
    return strOut;
}

QString HexToScriptText(const QString& strHex)
{
    auto digit = [](QChar c) -> unsigned
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
        {
            return u - u'0';
        }
        if (u >= u'a' && u <= u'f')
        {
            return u - u'a' + 10;
        }
        return (u >= u'A' && u <= u'F') ? u - u'A' + 10 : 0;
    };
    QString strOut;
    for (qsizetype i = 0; i + 4 <= strHex.size(); i += 4)
    {
        const unsigned nLow = digit(strHex[i]) << 4 | digit(strHex[i + 1]);
        const unsigned nHigh = digit(strHex[i + 2]) << 4 | digit(strHex[i + 3]);
        strOut += QChar(static_cast<char16_t>(nHigh << 8 | nLow));
    }
    return strOut;
}
