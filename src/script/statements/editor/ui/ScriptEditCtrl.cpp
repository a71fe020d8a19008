#include "ScriptEditCtrl.h"

#include <algorithm>

#include <QFontDatabase>
#include <QPainter>

#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/editor/ScriptTextEditing.h"
#include "script/statements/editor/StringIds.h"
#include "script/statements/editor/ui/ScriptEditColours.h"
#include "script/statements/editor/ui/ScriptEditLexer.h"
#include "ui/framework/dialogs/AutoToolTips.h"

namespace
{
// Markers: the current line's diamond in the margin, and the syntax error's line.
constexpr int kMarkerCurrentLine = 0;
constexpr int kMarkerError = 1;
// Indicators: the statement range's background, the error line's text colour.
constexpr int kIndicatorStatement = 8;
constexpr int kIndicatorErrorText = 9;
constexpr int kIndicatorSecondary = 10;

std::vector<ScriptEditCtrl*>& OpenEditors()
{
    static std::vector<ScriptEditCtrl*> s_aEditors;
    return s_aEditors;
}

bool s_bSettingsLoaded = false;

// The number of blanks, tabs and line breaks at the start of a text.
int LeadingBlanks(const QString& str)
{
    int n = 0;
    while (n < str.size() && (str[n] == u' ' || str[n] == u'\t' || str[n] == u'\n' || str[n] == u'\r'))
    {
        ++n;
    }
    return n;
}
} // namespace

ScriptEditCtrl::ScriptEditCtrl(QWidget* pParent)
    : QsciScintilla(pParent)
{
    if (!s_bSettingsLoaded)
    {
        s_bSettingsLoaded = true;
        ScriptEditorSettings::Shared().Load();
        ScriptEditorSettings::SetApplyHook(
            []
            {
                for (ScriptEditCtrl* p : OpenEditors())
                {
                    p->ApplySettings();
                }
            });
    }
    OpenEditors().push_back(this);
    setUtf8(true);
    setEolMode(EolUnix);
    setAutoIndent(false);
    setBraceMatching(NoBraceMatch);
    setTabIndents(true);
    setBackspaceUnindents(false);
    m_pLexer = new ScriptEditLexer(this);
    setLexer(m_pLexer);
    setMarginType(kLineNumberMargin, NumberMargin);
    setMarginType(kSymbolMargin, SymbolMarginColor);
    setMarginMarkerMask(kLineNumberMargin, 0);
    setMarginMarkerMask(kSymbolMargin, 1 << kMarkerCurrentLine);
    markerDefine(Background, kMarkerError);
    indicatorDefine(StraightBoxIndicator, kIndicatorStatement);
    SendScintilla(SCI_INDICSETALPHA, kIndicatorStatement, 255L);
    SendScintilla(SCI_INDICSETUNDER, kIndicatorStatement, 1L);
    indicatorDefine(TextColorIndicator, kIndicatorErrorText);
    indicatorDefine(StraightBoxIndicator, kIndicatorSecondary);
    SendScintilla(SCI_INDICSETALPHA, kIndicatorSecondary, 60L);
    SendScintilla(SCI_INDICSETUNDER, kIndicatorSecondary, 1L);
    setMarginWidth(kOutlineMargin, 0);
    ApplyOutlining(ScriptEditorSettings::Shared().bOutlining);
    connect(this, &QsciScintilla::cursorPositionChanged, this, [this] { OnCursorMoved(); });
    connect(this, &QsciScintilla::linesChanged, this, [this] { UpdateCurrentLineMarker(); });
    // A new text keeps the caret's offset but may move its line, and carries the marker elsewhere;
    // the caret-moved signal only comes when the caret's offset changed, so every update of the view
    // looks at the marker.
    connect(this, &QsciScintilla::textChanged, this, [this] { UpdateCurrentLineMarker(); });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { UpdateCurrentLineMarker(); });
    connect(this, &QsciScintilla::textChanged, this,
            [this]
            {
                if (!ScriptEditorSettings::Shared().bAutoSyntax)
                {
                    ClearErrorMarker();
                }
            });
    ApplySettings();
}

ScriptEditCtrl::~ScriptEditCtrl()
{
    auto& a = OpenEditors();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

const std::vector<ScriptEditCtrl*>& ScriptEditCtrl::GetOpenEditors()
{
    return OpenEditors();
}

bool ScriptEditCtrl::IsSimplified() const
{
    return ScriptEditorSettings::Shared().bSimplified;
}

// ---- Positions ----

int ScriptEditCtrl::ToBytePos(int nCharPos) const
{
    const QString str = text();
    nCharPos = std::clamp(nCharPos, 0, int(str.size()));
    return int(QStringView(str).left(nCharPos).toUtf8().size());
}

int ScriptEditCtrl::ToCharPos(int nBytePos) const
{
    const QByteArray bytes = text().toUtf8();
    nBytePos = std::clamp(nBytePos, 0, int(bytes.size()));
    return int(QString::fromUtf8(bytes.left(nBytePos)).size());
}

int ScriptEditCtrl::GetCaret() const
{
    return ToCharPos(int(SendScintilla(SCI_GETCURRENTPOS)));
}

void ScriptEditCtrl::SetCaret(int nPos)
{
    SendScintilla(SCI_GOTOPOS, ToBytePos(nPos));
    UpdateCurrentLineMarker();
}

void ScriptEditCtrl::GetSelection(int& nStart, int& nEnd) const
{
    nStart = ToCharPos(int(SendScintilla(SCI_GETSELECTIONSTART)));
    nEnd = ToCharPos(int(SendScintilla(SCI_GETSELECTIONEND)));
}

void ScriptEditCtrl::SetSelection(int nStart, int nEnd)
{
    const int nLength = int(text().size());
    if (nEnd < 0)
    {
        nEnd = nLength;
    }
    nStart = std::clamp(nStart, 0, nLength);
    nEnd = std::clamp(std::max(nEnd, nStart), 0, nLength);
    {
        const CScopedFlag guard(m_bSettingSelection);
        SendScintilla(SCI_SETSEL, ToBytePos(nStart), ToBytePos(nEnd));
    }
    if (!isVisible())
    {
        // Hidden, the editor has no width of its own yet: scrolling the caret into it would leave
        // the lines cut at their start once it shows.
        SendScintilla(SCI_SETXOFFSET, 0);
    }
    UpdateCurrentLineMarker();
}

void ScriptEditCtrl::ReplaceRange(int nStart, int nEnd, const QString& strText)
{
    const int nLength = int(text().size());
    if (nStart < 0 || nEnd < nStart || nEnd > nLength)
    {
        nStart = nEnd = nLength;
    }
    const bool bReadOnly = isReadOnly();
    SendScintilla(SCI_SETREADONLY, 0L);
    beginUndoAction();
    SendScintilla(SCI_SETTARGETRANGE, ToBytePos(nStart), ToBytePos(nEnd));
    const QByteArray utf8 = strText.toUtf8();
    SendScintilla(SCI_REPLACETARGET, utf8.size(), utf8.constData());
    endUndoAction();
    SendScintilla(SCI_SETREADONLY, bReadOnly ? 1L : 0L);
    SetCaret(nStart);
}

// ---- Settings ----

void ScriptEditCtrl::ApplyColours()
{
    ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    settings.Load();
    const bool bColoured = m_bEditable && !m_bGreyed;
    QFont font(settings.GetFontFace());
    font.setPointSize(settings.nFontSize > 0 ? settings.nFontSize : 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (!QFontDatabase::hasFamily(font.family()))
    {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(settings.nFontSize > 0 ? settings.nFontSize : 9);
    }
    m_strFontFace = settings.GetFontFace();
    m_nFontSize = settings.nFontSize;
    ScriptEditorSettings greyed = settings;
    if (m_bGreyed || !m_bEditable)
    {
        // A greyed editor shows nothing on button face; an uneditable one plain text on button face.
        const QColor face = palette().color(QPalette::Button);
        const uint32_t nFace =
            uint32_t(face.red()) | (uint32_t(face.green()) << 8) | (uint32_t(face.blue()) << 16);
        const QColor textColour = palette().color(QPalette::WindowText);
        greyed.nBackColour = nFace;
        greyed.nTextColour = m_bGreyed ? nFace
                                       : uint32_t(textColour.red()) | (uint32_t(textColour.green()) << 8) |
                                             (uint32_t(textColour.blue()) << 16);
    }
    m_pLexer->ApplySettings(greyed, font, bColoured);
    setPaper(ToQColor(greyed.nBackColour));
    setColor(ToQColor(greyed.nTextColour));
    ApplySelectionColours(hasFocus());
    setMarginsBackgroundColor(ToQColor(settings.nLineNumberBack));
    setMarginsForegroundColor(ToQColor(settings.nLineNumberText));
    setMarginsFont(font);
    SendScintilla(SCI_SETMARGINBACKN, kSymbolMargin, ToQColor(settings.nSidebarBack));
    setMarkerBackgroundColor(ToQColor(settings.nErrorBack), kMarkerError);
    setIndicatorForegroundColor(ToQColor(settings.nErrorText), kIndicatorErrorText);
    setIndicatorForegroundColor(ToQColor(settings.nStatementBack), kIndicatorStatement);
    setIndicatorForegroundColor(palette().color(QPalette::Highlight), kIndicatorSecondary);
    setMatchedBraceForegroundColor(ToQColor(settings.nMatchingBracketText));
    setMatchedBraceBackgroundColor(ToQColor(settings.nMatchingBracketBack));
    setTabWidth(settings.nIndent > 0 ? settings.nIndent : 4);
    setIndentationWidth(settings.nIndent > 0 ? settings.nIndent : 4);
    setIndentationsUseTabs(settings.bKeepTabs);
    if (settings.nFontSize != 0)
    {
        m_nMarginWidth = std::abs(settings.nFontSize * 3 / 2);
    }
    const bool bNumbers = CanShowLineNumbers() && settings.bLineNumbers && !m_bGreyed;
    if (bNumbers)
    {
        setMarginWidth(kLineNumberMargin, QStringLiteral("00000"));
    }
    else
    {
        setMarginWidth(kLineNumberMargin, 0);
    }
    setMarginLineNumbers(kLineNumberMargin, bNumbers);
    const bool bMargin = settings.bMargin && CanShowMargin() && !m_bGreyed;
    setMarginWidth(kSymbolMargin, bMargin ? m_nMarginWidth : 1);
    if (bMargin)
    {
        DefineCurrentLineMarker(ToQColor(settings.nCurrentLineMarker));
    }
    else
    {
        // The diamond would spill out of a margin one pixel wide over the line numbers or the text.
        markerDefine(Invisible, kMarkerCurrentLine);
    }
    setReadOnly(!m_bEditable || IsSimplified());
    if (m_nErrorLine >= 0)
    {
        CheckSyntax();
    }
    recolor();
}

void ScriptEditCtrl::ApplySelectionColours(bool bActive)
{
    // The edit control draws a selection alike with and without the focus: the colours change with it.
    const ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    setSelectionBackgroundColor(ToQColor(bActive ? settings.nSelBackActive : settings.nSelBackInactive));
    setSelectionForegroundColor(ToQColor(bActive ? settings.nSelTextActive : settings.nSelTextInactive));
}

void ScriptEditCtrl::ApplySettings()
{
    ApplyColours();
    if (ScriptEditorSettings::Shared().bAutoSyntax)
    {
        MarkOwnerChanged();
    }
    else
    {
        ClearErrorMarker();
    }
    ShowStatementRange();
    Q_EMIT SettingsApplied();
}

void ScriptEditCtrl::SetEditable(bool bEditable)
{
    if (m_bEditable != bEditable)
    {
        m_bEditable = bEditable;
        ApplyColours();
    }
}

void ScriptEditCtrl::SetGreyed(bool bGreyed)
{
    if (m_bGreyed != bGreyed)
    {
        m_bGreyed = bGreyed;
        ApplyColours();
    }
}

void ScriptEditCtrl::ToggleLineNumbers()
{
    if (!CanShowLineNumbers())
    {
        return;
    }
    ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    settings.bLineNumbers = !settings.bLineNumbers;
    settings.Save();
    Q_EMIT SettingsChanged();
}

void ScriptEditCtrl::DefineCurrentLineMarker(const QColor& colour)
{
    // A diamond in the margin: a square of the line's height shrunk by 3 pixels on every side.
    const int nSide = std::max(4, QFontMetrics(m_pLexer->defaultFont()).height() - 6);
    QPixmap pixmap(nSide, nSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double d = nSide / 2.0;
    painter.drawPolygon(QPolygonF{QPointF(d, 0), QPointF(nSide, d), QPointF(d, nSide), QPointF(0, d)});
    painter.end();
    markerDefine(pixmap, kMarkerCurrentLine);
}

// ---- Syntax check ----

void ScriptEditCtrl::SetScriptOwner(CSymbolObj* pOwner)
{
    m_pOwner = pOwner;
}

void ScriptEditCtrl::UseOwnerErrors()
{
    m_bOwnerErrors = true;
}

void ScriptEditCtrl::MarkOwnerChanged()
{
    if (m_pOwner)
    {
        CheckSyntax();
    }
}

void ScriptEditCtrl::ClearErrorMarker()
{
    if (m_nErrorLine >= 0)
    {
        markerDeleteAll(kMarkerError);
        clearIndicatorRange(0, 0, std::max(0, lines() - 1), lineLength(std::max(0, lines() - 1)),
                            kIndicatorErrorText);
        m_nErrorLine = -1;
    }
}

void ScriptEditCtrl::CheckSyntax()
{
    if (!ScriptEditorSettings::Shared().bAutoSyntax)
    {
        return;
    }
    const QString strText = text();
    QString strError;
    int nPosition = -1;
    if (!TrimScriptBlanks(strText).isEmpty())
    {
        if (m_bOwnerErrors)
        {
            if (m_pOwner)
            {
                if (m_pOwner->IsScriptNeedsCheck() || m_pOwner->GetScriptText() != strText)
                {
                    m_pOwner->CheckScript();
                }
                if (!m_pOwner->IsScriptValid())
                {
                    strError = m_pOwner->GetScriptErrorText();
                    // The owner checks its text without the blanks in front.
                    nPosition = m_pOwner->GetScriptErrorPosition();
                    if (nPosition >= 0)
                    {
                        nPosition += LeadingBlanks(m_pOwner->GetScriptText());
                    }
                }
            }
        }
        else
        {
            ClearScriptError();
            if (!CheckScriptText(strText, false, false, QString()))
            {
                ClearScriptError();
                if (!CheckScriptText(strText, true, false, QString()))
                {
                    strError = GetScriptError();
                    nPosition = GetScriptErrorState().nTextOffset;
                }
            }
            ClearScriptError();
        }
        // A script free of errors may still hold a placeholder of a statement that was never filled in:
        // it compiles to nothing (or is refused when the movie is written), so its line is marked.
        QString strPlaceholder;
        int nPlaceholder = -1;
        if (strError.isEmpty() && FindScriptPlaceholder(strText, nPlaceholder, strPlaceholder))
        {
            strError = FormatResString(IDS_SCRIPT_PLACEHOLDER_LEFT, {strPlaceholder});
            nPosition = nPlaceholder;
        }
    }
    if (strError != m_strError)
    {
        m_strError = strError;
        Q_EMIT StatusMessage(strError);
        // The frame's status bar says what is wrong with the marked line (empty once it is right).
        CXAutoToolTips::ShowStatusMessage(strError);
    }
    ClearErrorMarker();
    if (strError.isEmpty() || nPosition < 0)
    {
        return;
    }
    // An error at an empty line is shown on the nearest line above that holds something.
    nPosition = std::min(nPosition, int(strText.size()));
    int nLine = 0, nIndex = 0;
    lineIndexFromPosition(ToBytePos(nPosition), &nLine, &nIndex);
    while (nLine > 0 && text(nLine).trimmed().isEmpty())
    {
        --nLine;
    }
    markerAdd(nLine, kMarkerError);
    fillIndicatorRange(nLine, 0, nLine, lineLength(nLine), kIndicatorErrorText);
    m_nErrorLine = nLine;
}

// ---- Highlights ----

void ScriptEditCtrl::SetStatementRange(int nStart, int nEnd, bool bFirstLine, bool bLastLine)
{
    m_nStatementStart = std::min(nStart, nEnd);
    m_nStatementEnd = std::max(nStart, nEnd);
    m_bStatementLines = bFirstLine && bLastLine;
    ShowStatementRange();
}

void ScriptEditCtrl::GetStatementRange(int& nStart, int& nEnd) const
{
    nStart = m_nStatementStart;
    nEnd = m_nStatementEnd;
}

std::vector<int> ScriptEditCtrl::GetStatementColouredLines() const
{
    std::vector<int> aLines;
    for (int nLine = 0; nLine < lines(); ++nLine)
    {
        const long nStart = SendScintilla(SCI_POSITIONFROMLINE, nLine);
        const long nEnd = SendScintilla(SCI_GETLINEENDPOSITION, nLine);
        for (long nPos = nStart; nPos < nEnd; ++nPos)
        {
            if (SendScintilla(SCI_INDICATORVALUEAT, kIndicatorStatement, nPos) != 0)
            {
                aLines.push_back(nLine);
                break;
            }
        }
    }
    return aLines;
}

void ScriptEditCtrl::SetSecondaryRange(int nStart, int nEnd, bool bWholeLines)
{
    m_nSecondaryStart = std::min(nStart, nEnd);
    m_nSecondaryEnd = std::max(nStart, nEnd);
    m_bSecondaryLines = bWholeLines;
    ShowSecondaryRange();
}

void ScriptEditCtrl::GetSecondaryRange(int& nStart, int& nEnd) const
{
    nStart = m_nSecondaryStart;
    nEnd = m_nSecondaryEnd;
}

void ScriptEditCtrl::FillRangeIndicator(int nIndicator, int nStart, int nEnd, bool bWholeLines)
{
    const int nLast = std::max(0, lines() - 1);
    clearIndicatorRange(0, 0, nLast, lineLength(nLast), nIndicator);
    const int nLength = int(text().size());
    if (nStart < 0 || nEnd <= nStart || nStart >= nLength)
    {
        return;
    }
    int nFrom = ToBytePos(nStart), nTo = ToBytePos(std::min(nEnd, nLength));
    if (bWholeLines)
    {
        // The range ends before nTo: a statement taken with its line break ends at the start of the
        // next line, which is not one of its lines.
        nFrom = int(SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, nFrom)));
        nTo = int(SendScintilla(SCI_GETLINEENDPOSITION, SendScintilla(SCI_LINEFROMPOSITION, nTo - 1)));
    }
    SendScintilla(SCI_SETINDICATORCURRENT, nIndicator);
    SendScintilla(SCI_INDICATORFILLRANGE, nFrom, long(nTo - nFrom));
}

void ScriptEditCtrl::ShowStatementRange()
{
    const bool bShown = ScriptEditorSettings::Shared().bStatementHighlight || IsSimplified();
    FillRangeIndicator(kIndicatorStatement, bShown ? m_nStatementStart : -1, m_nStatementEnd,
                       m_bStatementLines);
    ShowSecondaryRange();
}

void ScriptEditCtrl::ShowSecondaryRange()
{
    FillRangeIndicator(kIndicatorSecondary, IsSimplified() ? m_nSecondaryStart : -1, m_nSecondaryEnd,
                       m_bSecondaryLines);
}

void ScriptEditCtrl::UpdateCurrentLineMarker()
{
    int nLine = 0, nIndex = 0;
    getCursorPosition(&nLine, &nIndex);
    // The edit control carries markers along with the text: a text replaced from the start of the
    // marked line pushes the marker down to the last line, while the caret's line stays what it was.
    // So the marker's own line is what counts, not the line it was last put on.
    if (nLine != m_nCurrentLine || GetCurrentLineMarkerLine() != nLine)
    {
        markerDeleteAll(kMarkerCurrentLine);
        markerAdd(nLine, kMarkerCurrentLine);
        m_nCurrentLine = nLine;
    }
}

int ScriptEditCtrl::GetCurrentLineMarkerLine() const
{
    const int nLine = markerFindNext(0, 1 << kMarkerCurrentLine);
    // A second marked line (a marker pushed along by an edit) makes the marker wrong as well.
    return nLine >= 0 && markerFindNext(nLine + 1, 1 << kMarkerCurrentLine) < 0 ? nLine : -1;
}

void ScriptEditCtrl::OnCursorMoved()
{
    UpdateCurrentLineMarker();
    // The edit control reports a move when it next paints: a match shown for the caret where it is now
    // (a bracket just typed, or the one Ctrl+] came from) stays.
    if (m_nMatchingBracket >= 0 && GetCaret() != m_nMatchingBracketCaret)
    {
        SetMatchingBracket(-1);
    }
    if (!m_bSettingSelection)
    {
        Q_EMIT EditChanged();
    }
}

void ScriptEditCtrl::SetMatchingBracket(int nPos)
{
    m_nMatchingBracket = nPos;
    m_nMatchingBracketCaret = nPos < 0 ? -1 : GetCaret();
    SendScintilla(SCI_BRACEHIGHLIGHT, nPos < 0 ? -1L : long(ToBytePos(nPos)), -1L);
}

void ScriptEditCtrl::UpdateBracketAfterTyping()
{
    if (!ScriptEditorSettings::Shared().bBracketMatching)
    {
        return;
    }
    const int nCaret = GetCaret();
    const QString strText = text();
    if (nCaret > 0 && QStringView(u"()[]{}").contains(strText[nCaret - 1]))
    {
        SetMatchingBracket(FindMatchingBracketAt(strText, nCaret - 1));
    }
}

void ScriptEditCtrl::NavigateBracket(bool bMove)
{
    SetMatchingBracket(-1);
    const QString strText = text();
    const int nCaret = GetCaret();
    const int nBracket = BracketNearCaret(strText, nCaret);
    const int nMatch = nBracket < 0 ? -1 : FindMatchingBracketAt(strText, nBracket);
    if (nMatch < 0)
    {
        return;
    }
    if (bMove)
    {
        SetCaret(nMatch);
        SetMatchingBracket(nBracket);
        return;
    }
    // Escape shows the match; a match out of sight is scrolled just into view, the caret staying.
    int nLine = 0, nIndex = 0;
    lineIndexFromPosition(ToBytePos(nMatch), &nLine, &nIndex);
    const int nFirst = firstVisibleLine();
    const int nVisible = int(SendScintilla(SCI_LINESONSCREEN));
    if (nLine < nFirst)
    {
        setFirstVisibleLine(nLine);
    }
    else if (nLine >= nFirst + nVisible)
    {
        setFirstVisibleLine(nLine - nVisible + 1);
    }
    SetMatchingBracket(nMatch);
}
