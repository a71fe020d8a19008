#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include <QString>
#include <QStringList>

// The settings every script editor shares: colours, font, indentation and the switches for line
// numbers, margin, bracket matching, the automatic syntax check, statement highlighting and simplified
// mode, and the user's own keywords. One object lives for the whole run; it is kept in the profile
// section "ScriptPanel" under the value names below. Colours are 0x00BBGGRR values (red in the low
// byte), as the profile has always stored them.
class ScriptEditorSettings
{
public:
    ScriptEditorSettings();

    // The one object every editor reads.
    static ScriptEditorSettings& Shared();

    // Every field to its default; the system colours are read now, so defaults follow the desktop.
    void SetDefaults();
    // Defaults, then the profile's values over them (nothing more without an application object).
    void Load();
    // Writes every value, then applies the settings to every open editor (see SetApplyHook).
    void Save();

    // The colour stored under a value name ("TxtCol", "KwdCol", ...); null for an unknown name.
    uint32_t* FindColour(const QString& strName);
    // The 22 colour value names in the order they are read and written (sorted by name).
    QStringList GetColourNames() const;

    // What a save does after writing: the editors install it to re-apply the settings everywhere.
    static void SetApplyHook(std::function<void()> fn);

    // ---- Colours ----
    uint32_t nTextColour = 0;          // TxtCol
    uint32_t nBackColour = 0;          // StrBG
    uint32_t nSelTextActive = 0;       // TSACol
    uint32_t nSelBackActive = 0;       // BSACol
    uint32_t nSelTextInactive = 0;     // TSIACol
    uint32_t nSelBackInactive = 0;     // BSIACol1
    uint32_t nOutlineLines = 0;        // LOCol
    uint32_t nOutlineBack = 0;         // BOCol
    uint32_t nLineNumberText = 0;      // TLNCol
    uint32_t nLineNumberBack = 0;      // BLNCol
    uint32_t nKeywordColour = 0;       // KwdCol
    uint32_t nCommentColour = 0;       // CmtCol
    uint32_t nNumberColour = 0;        // NumTxt
    uint32_t nOperatorColour = 0;      // OpTxt
    uint32_t nStringColour = 0;        // StrCol
    uint32_t nSidebarBack = 0;         // SBCol
    uint32_t nErrorText = 0;           // SEfg
    uint32_t nErrorBack = 0;           // SEbg
    uint32_t nStatementBack = 0;       // SAbg
    uint32_t nCurrentLineMarker = 0;   // SBbg
    uint32_t nMatchingBracketText = 0; // MCFgCol
    uint32_t nMatchingBracketBack = 0; // MCBgCol

    // ---- Switches ----
    bool bOutlining = false;          // OutL (written only)
    bool bLineNumbers = true;         // LNum
    bool bMargin = true;              // Margin
    bool bKeepTabs = false;           // Tabs
    bool bAutoSyntax = true;          // AutoSyn
    bool bStatementHighlight = false; // SAHighlight
    bool bBracketMatching = true;     // BrMtch
    bool bSimplified = false;         // SimpScript
    bool bReformatOnLoad = false;     // RefmtOnLoad

    int nIndent = 4;   // Indent (tab size)
    int nFontSize = 9; // FontSize in points
    QString strFont;   // Font

    QStringList aUserKeywords; // UDK

    // The font face to make a font with: an empty face falls back to "Courier New".
    QString GetFontFace() const;
    bool IsUserKeyword(const QString& strWord) const { return aUserKeywords.contains(strWord); }

private:
    void BuildColourIndex();
    // Pushes the indent and simplified mode to the statements, which print with them.
    void PublishToStatements() const;

    std::map<QString, uint32_t ScriptEditorSettings::*> m_colourIndex;
};

// The profile section of the script panel and its editors.
inline constexpr const char* kScriptPanelSection = "ScriptPanel";
