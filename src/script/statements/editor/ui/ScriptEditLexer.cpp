#include "ScriptEditLexer.h"

#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/ScriptTextEditing.h"
#include "script/statements/editor/ui/QsciHeaders.h"
#include "script/statements/editor/ui/ScriptEditColours.h"

ScriptEditLexer::ScriptEditLexer(QObject* pParent)
    : QsciLexerCustom(pParent)
{
}

QString ScriptEditLexer::description(int nStyle) const
{
    static const char* const s_apNames[] = {"Text", "Keyword", "Comment", "String", "Number", "Operator"};
    return nStyle >= 0 && nStyle < StyleCount ? QString::fromLatin1(s_apNames[nStyle]) : QString();
}

void ScriptEditLexer::ApplySettings(const ScriptEditorSettings& settings, const QFont& font, bool bColoured)
{
    m_bColoured = bColoured;
    const QColor paper = ToQColor(settings.nBackColour);
    const uint32_t anColours[StyleCount] = {settings.nTextColour,    settings.nKeywordColour,
                                            settings.nCommentColour, settings.nStringColour,
                                            settings.nNumberColour,  settings.nOperatorColour};
    setDefaultPaper(paper);
    setDefaultFont(font);
    setDefaultColor(ToQColor(settings.nTextColour));
    for (int i = 0; i < StyleCount; ++i)
    {
        setColor(ToQColor(bColoured ? anColours[i] : settings.nTextColour), i);
        setPaper(paper, i);
        setFont(font, i);
    }
}

void ScriptEditLexer::styleText(int /*nStart*/, int nEnd)
{
    QsciScintilla* pEditor = editor();
    if (!pEditor)
    {
        return;
    }
    // Scripts are short, and a block comment may open anywhere above: the text is styled from its start.
    const QString strText = pEditor->text();
    const QByteArray utf8 = strText.toUtf8();
    nEnd = std::min<int>(nEnd, int(utf8.size()));
    if (m_bOutlining)
    {
        SetOutlineLevels(strText);
    }
    startStyling(0);
    if (!m_bColoured)
    {
        setStyling(int(utf8.size()), StyleText);
        return;
    }
    const bool bAscii = utf8.size() == strText.size();
    ScanScriptColours(strText, ScriptEditorSettings::Shared(),
                      [&](int nFrom, int nLength, EScriptColour colour)
                      {
                          const int nBytes =
                              bAscii ? nLength
                                     : int(QStringView(strText).mid(nFrom, nLength).toUtf8().size());
                          setStyling(nBytes, int(colour));
                      });
}

void ScriptEditLexer::SetOutlineLevels(const QString& strText)
{
    QsciScintilla* pEditor = editor();
    const std::vector<SOutlineLine> aLines = ComputeOutlineLines(strText);
    for (size_t i = 0; i < aLines.size(); ++i)
    {
        long nLevel = QsciScintillaBase::SC_FOLDLEVELBASE + aLines[i].nLevel;
        if (aLines[i].bOpensBlock)
        {
            nLevel |= QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
        }
        pEditor->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, (unsigned long)i, nLevel);
    }
}
