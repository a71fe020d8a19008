#pragma once

#include "script/statements/editor/ui/QsciHeaders.h"

class ScriptEditorSettings;

// Colours the script language in the script editors: keywords, built-in names and the user's keywords,
// numbers, operators, strings, comments and back-quoted placeholders, in the colours of the editor
// settings.
class ScriptEditLexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    enum EStyle
    {
        StyleText = 0,
        StyleKeyword,
        StyleComment,
        StyleString,
        StyleNumber,
        StyleOperator,
        StyleCount
    };

    explicit ScriptEditLexer(QObject* pParent = nullptr);

    const char* language() const override { return "BrivoScript"; }
    QString description(int nStyle) const override;
    void styleText(int nStart, int nEnd) override;

    // Takes the colours, paper and font for every style; an uncoloured lexer draws everything as text.
    void ApplySettings(const ScriptEditorSettings& settings, const QFont& font, bool bColoured);
    // With outlining on, each styling also gives every line its outline level, from which the editor
    // draws the blocks that can be collapsed.
    void SetOutlining(bool bOn) { m_bOutlining = bOn; }

private:
    void SetOutlineLevels(const QString& strText);

    bool m_bColoured = true;
    bool m_bOutlining = false;
};
