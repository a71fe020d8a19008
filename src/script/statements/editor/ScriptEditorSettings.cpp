#include "ScriptEditorSettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "script/statements/editor/StringIds.h"

namespace
{
std::function<void()>& ApplyHook()
{
    static std::function<void()> s_fn;
    return s_fn;
}

uint32_t ToColorRef(const QColor& c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

// A system colour of the desktop's palette; without a graphical application, the classic one.
uint32_t SystemColour(QPalette::ColorGroup group, QPalette::ColorRole role, uint32_t nFallback)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        return nFallback;
    }
    return ToColorRef(QGuiApplication::palette().color(group, role));
}

// Per channel nA percent of one colour plus the rest of another (integer division by 100).
uint32_t MixColours(uint32_t a, uint32_t b, int nA)
{
    uint32_t n = 0;
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        const int ca = int((a >> nShift) & 0xFF), cb = int((b >> nShift) & 0xFF);
        n |= uint32_t((ca * nA + cb * (100 - nA)) / 100) << nShift;
    }
    return n;
}

QString Section()
{
    return QString::fromLatin1(kScriptPanelSection);
}
} // namespace

ScriptEditorSettings::ScriptEditorSettings()
{
    SetDefaults();
    BuildColourIndex();
}

ScriptEditorSettings& ScriptEditorSettings::Shared()
{
    static ScriptEditorSettings s_settings;
    return s_settings;
}

void ScriptEditorSettings::SetApplyHook(std::function<void()> fn)
{
    ApplyHook() = std::move(fn);
}

void ScriptEditorSettings::BuildColourIndex()
{
    using S = ScriptEditorSettings;
    m_colourIndex = {
        {QStringLiteral("TxtCol"), &S::nTextColour},
        {QStringLiteral("StrBG"), &S::nBackColour},
        {QStringLiteral("TSACol"), &S::nSelTextActive},
        {QStringLiteral("BSACol"), &S::nSelBackActive},
        {QStringLiteral("TSIACol"), &S::nSelTextInactive},
        {QStringLiteral("BSIACol1"), &S::nSelBackInactive},
        {QStringLiteral("LOCol"), &S::nOutlineLines},
        {QStringLiteral("BOCol"), &S::nOutlineBack},
        {QStringLiteral("TLNCol"), &S::nLineNumberText},
        {QStringLiteral("BLNCol"), &S::nLineNumberBack},
        {QStringLiteral("KwdCol"), &S::nKeywordColour},
        {QStringLiteral("CmtCol"), &S::nCommentColour},
        {QStringLiteral("NumTxt"), &S::nNumberColour},
        {QStringLiteral("OpTxt"), &S::nOperatorColour},
        {QStringLiteral("StrCol"), &S::nStringColour},
        {QStringLiteral("SBCol"), &S::nSidebarBack},
        {QStringLiteral("SEfg"), &S::nErrorText},
        {QStringLiteral("SEbg"), &S::nErrorBack},
        {QStringLiteral("SAbg"), &S::nStatementBack},
        {QStringLiteral("SBbg"), &S::nCurrentLineMarker},
        {QStringLiteral("MCFgCol"), &S::nMatchingBracketText},
        {QStringLiteral("MCBgCol"), &S::nMatchingBracketBack},
    };
}

void ScriptEditorSettings::SetDefaults()
{
    const auto active = QPalette::Active;
    const uint32_t nWindowText = SystemColour(active, QPalette::WindowText, 0x000000);
    const uint32_t nWindow = SystemColour(active, QPalette::Base, 0xFFFFFF);
    const uint32_t nButtonFace = SystemColour(active, QPalette::Button, 0xF0F0F0);
    nTextColour = nWindowText;
    nBackColour = nWindow;
    nSelTextActive = SystemColour(active, QPalette::HighlightedText, 0xFFFFFF);
    nSelBackActive = SystemColour(active, QPalette::Highlight, 0xD77800);
    nSelTextInactive = nWindowText;
    nSelBackInactive = MixColours(nButtonFace, nSelTextInactive, 70);
    nOutlineLines = 0x808080;
    nOutlineBack = nWindow;
    nLineNumberText = 0x009900;
    nLineNumberBack = nWindow;
    nKeywordColour = 0xFF0000;
    nCommentColour = 0x808080;
    nNumberColour = 0x0000FF;
    nOperatorColour = nTextColour;
    nStringColour = 0x009900;
    nSidebarBack = SystemColour(active, QPalette::Light, 0xE3E3E3);
    nErrorText = 0x0000FF;
    nErrorBack = 0x4FFFFF;
    nStatementBack = 0xEEEEEE;
    nCurrentLineMarker = 0x009900;
    nMatchingBracketText = nTextColour;
    nMatchingBracketBack = 0xCCFF99;

    bOutlining = false;
    bLineNumbers = true;
    bMargin = true;
    bKeepTabs = false;
    bAutoSyntax = true;
    bStatementHighlight = false;
    bBracketMatching = true;
    bSimplified = false;
    bReformatOnLoad = false;
    nIndent = 4;
    nFontSize = 9;
    strFont = LoadResString(IDS_SCRIPT_EDITOR_DEFAULT_FONT);
    aUserKeywords.clear();
}

uint32_t* ScriptEditorSettings::FindColour(const QString& strName)
{
    auto it = m_colourIndex.find(strName);
    return it == m_colourIndex.end() ? nullptr : &(this->*(it->second));
}

QStringList ScriptEditorSettings::GetColourNames() const
{
    QStringList aNames;
    for (const auto& entry : m_colourIndex)
    {
        aNames << entry.first;
    }
    return aNames;
}

QString ScriptEditorSettings::GetFontFace() const
{
    return strFont.isEmpty() ? LoadResString(IDS_SCRIPT_EDITOR_DEFAULT_FONT) : strFont;
}

void ScriptEditorSettings::Load()
{
    SetDefaults();
    if (!QCoreApplication::instance())
    {
        return;
    }
    const QString strSection = Section();
    for (const auto& entry : m_colourIndex)
    {
        uint32_t& n = this->*(entry.second);
        n = uint32_t(Profile::GetInt(strSection, entry.first, int(n)));
    }
    auto readFlag = [&](const char* pszName, bool& b)
    { b = Profile::GetInt(strSection, QString::fromLatin1(pszName), b ? 1 : 0) != 0; };
    readFlag("BrMtch", bBracketMatching);
    bOutlining = false; // written, never read back
    readFlag("LNum", bLineNumbers);
    readFlag("Margin", bMargin);
    readFlag("SAHighlight", bStatementHighlight);
    readFlag("Tabs", bKeepTabs);
    readFlag("AutoSyn", bAutoSyntax);
    nIndent = Profile::GetInt(strSection, QStringLiteral("Indent"), nIndent);
    nFontSize = Profile::GetInt(strSection, QStringLiteral("FontSize"), nFontSize);
    strFont = Profile::GetString(strSection, QStringLiteral("Font"), strFont);
    readFlag("SimpScript", bSimplified);
    readFlag("RefmtOnLoad", bReformatOnLoad);

    aUserKeywords.clear();
    const QString strKeywords = Profile::GetString(strSection, QStringLiteral("UDK"));
    for (const QString& strWord : strKeywords.split(u'\n'))
    {
        if (!strWord.isEmpty())
        {
            aUserKeywords << strWord;
        }
    }
    if (this == &Shared())
    {
        PublishToStatements();
    }
}

void ScriptEditorSettings::Save()
{
    if (!QCoreApplication::instance())
    {
        return;
    }
    const QString strSection = Section();
    for (const auto& entry : m_colourIndex)
    {
        Profile::WriteInt(strSection, entry.first, int(this->*(entry.second)));
    }
    auto writeFlag = [&](const char* pszName, bool b)
    { Profile::WriteInt(strSection, QString::fromLatin1(pszName), b ? 1 : 0); };
    writeFlag("BrMtch", bBracketMatching);
    writeFlag("OutL", bOutlining);
    writeFlag("LNum", bLineNumbers);
    writeFlag("Margin", bMargin);
    writeFlag("SAHighlight", bStatementHighlight);
    writeFlag("Tabs", bKeepTabs);
    writeFlag("AutoSyn", bAutoSyntax);
    Profile::WriteInt(strSection, QStringLiteral("Indent"), nIndent);
    Profile::WriteInt(strSection, QStringLiteral("FontSize"), nFontSize);
    Profile::WriteString(strSection, QStringLiteral("Font"), strFont);
    writeFlag("SimpScript", bSimplified);
    writeFlag("RefmtOnLoad", bReformatOnLoad);
    QString strKeywords;
    for (const QString& strWord : aUserKeywords)
    {
        strKeywords += strWord + u'\n';
    }
    Profile::WriteString(strSection, QStringLiteral("UDK"), strKeywords);
    if (this == &Shared())
    {
        PublishToStatements();
    }
    if (ApplyHook())
    {
        ApplyHook()();
    }
}

void ScriptEditorSettings::PublishToStatements() const
{
    SScriptServices services = GetScriptServices();
    services.nIndentSize = nIndent > 0 ? nIndent : 4;
    services.bSimplifiedScripting = bSimplified;
    SetScriptServices(services);
}
