#include "ScriptEditCtrl.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include "document/StringIds.h"
#include "document/import/FileImport.h"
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
#include "script/statements/editor/ui/ScriptPrefsPages.h"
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
constexpr int kLineNumberMargin = 0;
constexpr int kSymbolMargin = 1;
constexpr int kOutlineMargin = 2;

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
    setSelectionBackgroundColor(ToQColor(settings.nSelBackActive));
    setSelectionForegroundColor(ToQColor(settings.nSelTextActive));
    setMarginsBackgroundColor(ToQColor(settings.nLineNumberBack));
    setMarginsForegroundColor(ToQColor(settings.nLineNumberText));
    setMarginsFont(font);
    SendScintilla(SCI_SETMARGINBACKN, kSymbolMargin, ToQColor(settings.nSidebarBack));
    DefineCurrentLineMarker(ToQColor(settings.nCurrentLineMarker));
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
    setMarginWidth(kSymbolMargin, settings.bMargin && CanShowMargin() && !m_bGreyed ? m_nMarginWidth : 1);
    setReadOnly(!m_bEditable || IsSimplified());
    if (m_nErrorLine >= 0)
    {
        CheckSyntax();
    }
    recolor();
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
        nFrom = int(SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, nFrom)));
        nTo = int(SendScintilla(SCI_GETLINEENDPOSITION, SendScintilla(SCI_LINEFROMPOSITION, nTo)));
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
    SetMatchingBracket(-1);
    if (!m_bSettingSelection)
    {
        Q_EMIT EditChanged();
    }
}

void ScriptEditCtrl::SetMatchingBracket(int nPos)
{
    m_nMatchingBracket = nPos;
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

// ---- Editing commands ----

void ScriptEditCtrl::Reformat()
{
    QString strText = text();
    int nLine = 0, nIndex = 0;
    getCursorPosition(&nLine, &nIndex);
    const int nFirst = firstVisibleLine();
    if (!ReformatScriptText(strText, true))
    {
        return;
    }
    beginUndoAction();
    SendScintilla(SCI_SETTARGETRANGE, 0L, long(SendScintilla(SCI_GETLENGTH)));
    const QByteArray utf8 = strText.toUtf8();
    SendScintilla(SCI_REPLACETARGET, utf8.size(), utf8.constData());
    endUndoAction();
    setFirstVisibleLine(nFirst);
    setCursorPosition(std::min(nLine, lines() - 1), 0);
    ensureCursorVisible();
    UpdateCurrentLineMarker();
    Q_EMIT EditChanged();
}

void ScriptEditCtrl::CopyRangeAsScript(int nStart, int nEnd)
{
    if (nStart >= nEnd)
    {
        return;
    }
    const QString strText = TrimmedStatementRange(text(), nStart, nEnd);
    if (strText.isEmpty())
    {
        return;
    }
    auto* pData = new QMimeData;
    pData->setData(ClipboardMimeType(IDS_CLIPBOARD_ACTION), strText.toUtf8());
    QApplication::clipboard()->setMimeData(pData);
}

void ScriptEditCtrl::RunStatementAction(int nAction)
{
    if (nAction == kStatementPaste)
    {
        // A paste repeated within half the double-click time is the same request.
        if (m_lastPaste.isValid() && m_lastPaste.elapsed() <= QApplication::doubleClickInterval() / 2)
        {
            return;
        }
        m_lastPaste.start();
    }
    else if (m_nStatementStart < 0 || (nAction != kStatementDelete && m_nStatementEnd <= m_nStatementStart))
    {
        return; // nothing marked to act on
    }
    Q_EMIT StatementKeyAction(nAction);
}

void ScriptEditCtrl::UndoScript()
{
    if (m_fnUndo)
    {
        m_fnUndo(false);
    }
    else
    {
        undo();
    }
}

void ScriptEditCtrl::RedoScript()
{
    if (m_fnUndo)
    {
        m_fnUndo(true);
    }
    else
    {
        redo();
    }
}

void ScriptEditCtrl::InsertTab()
{
    // One indentation step: a tab character, or spaces to the next multiple of the indent.
    const ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    const int nStep = settings.nIndent > 0 ? settings.nIndent : 4;
    const int nCaret = GetCaret();
    QString strInsert = QStringLiteral("\t");
    if (!settings.bKeepTabs)
    {
        const QString strText = text();
        int nColumn = 0;
        for (int i = nCaret > 0 ? GetLineStart(strText, nCaret - 1) : 0; i < nCaret; ++i)
        {
            nColumn = strText[i] == u'\t' ? (nColumn / nStep + 1) * nStep : nColumn + 1;
        }
        strInsert = QString(nStep - nColumn % nStep, u' ');
    }
    insert(strInsert);
    SetCaret(nCaret + int(strInsert.size()));
}

void ScriptEditCtrl::IndentSelectionLine(bool bOutdent)
{
    // A selection inside one line: its line is indented, and the selection moves with its text.
    int nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    const int nLengthBefore = int(text().size());
    int nLine = 0, nIndex = 0;
    lineIndexFromPosition(ToBytePos(nStart), &nLine, &nIndex);
    if (bOutdent)
    {
        unindent(nLine);
    }
    else
    {
        indent(nLine);
    }
    const int nShift = int(text().size()) - nLengthBefore;
    SetSelection(std::max(0, nStart + nShift), std::max(0, nEnd + nShift));
}

void ScriptEditCtrl::TypeClosingBrace()
{
    int nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    SBraceOutdent edit;
    beginUndoAction();
    if (ComputeClosingBraceEdit(text(), nStart, nEnd, edit))
    {
        SendScintilla(SCI_SETTARGETRANGE, ToBytePos(edit.nFrom), ToBytePos(edit.nTo));
        const QByteArray utf8 = edit.strInsert.toUtf8();
        SendScintilla(SCI_REPLACETARGET, utf8.size(), utf8.constData());
        SetCaret(edit.nFrom + int(edit.strInsert.size()));
    }
    else if (nEnd > nStart)
    {
        removeSelectedText();
    }
    insert(QStringLiteral("}"));
    SetCaret(GetCaret() + 1);
    endUndoAction();
}

void ScriptEditCtrl::InsertNewLine()
{
    int nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    beginUndoAction();
    if (nEnd > nStart)
    {
        removeSelectedText();
    }
    const int nCaret = GetCaret();
    const QString strInsert = QStringLiteral("\n") + NewLineIndent(text(), nCaret);
    insert(strInsert);
    SetCaret(nCaret + int(strInsert.size()));
    endUndoAction();
}

bool ScriptEditCtrl::HandleNavigationOnly(QKeyEvent* e)
{
    switch (e->key())
    {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        QsciScintilla::keyPressEvent(e);
        return true;
    default:
        break;
    }
    const bool bCtrl = e->modifiers() & Qt::ControlModifier;
    if (bCtrl && e->key() == Qt::Key_A)
    {
        selectAll();
    }
    else if (bCtrl && (e->key() == Qt::Key_C || e->key() == Qt::Key_Insert))
    {
        copy();
    }
    else if (bCtrl && e->key() == Qt::Key_BracketRight && !IsSimplified())
    {
        NavigateBracket(true);
    }
    e->accept();
    return true;
}

void ScriptEditCtrl::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (IsSimplified())
    {
        // The statement view's editing keys act on the whole statement or event at the caret.
        const bool bCtrl = mods == Qt::ControlModifier, bShift = mods == Qt::ShiftModifier;
        int nAction = 0;
        if (e->key() == Qt::Key_Delete && (mods == Qt::NoModifier || bShift))
        {
            nAction = bShift ? kStatementCut : kStatementDelete;
        }
        else if ((bCtrl && e->key() == Qt::Key_X))
        {
            nAction = kStatementCut;
        }
        else if ((bCtrl && (e->key() == Qt::Key_C || e->key() == Qt::Key_Insert)))
        {
            nAction = kStatementCopy;
        }
        else if ((bCtrl && e->key() == Qt::Key_V) || (bShift && e->key() == Qt::Key_Insert))
        {
            nAction = kStatementPaste;
        }
        if (nAction)
        {
            e->accept();
            RunStatementAction(nAction);
            return;
        }
        // The arrows move from statement to statement; with Shift they would extend the selection.
        int nMove = 0;
        switch (e->key())
        {
        case Qt::Key_Left:
            nMove = kStatementBack;
            break;
        case Qt::Key_Right:
            nMove = kStatementForward;
            break;
        case Qt::Key_Up:
            nMove = kStatementUp;
            break;
        case Qt::Key_Down:
            nMove = kStatementDown;
            break;
        default:
            break;
        }
        if (nMove && (mods == Qt::NoModifier || bShift))
        {
            e->accept();
            Q_EMIT StatementKeyAction(bShift ? int(unsigned(nMove) | kStatementShift) : nMove);
            return;
        }
    }
    if (!m_bEditable || IsSimplified())
    {
        HandleNavigationOnly(e);
        return;
    }
    int nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    const bool bOneLine = nEnd > nStart && !QStringView(text()).mid(nStart, nEnd - nStart).contains(u'\n');
    switch (e->key())
    {
    case Qt::Key_Tab:
        if (mods == Qt::NoModifier && nStart == nEnd)
        {
            InsertTab();
            return;
        }
        if (mods == Qt::NoModifier && bOneLine)
        {
            IndentSelectionLine(false);
            return;
        }
        break;
    case Qt::Key_Backtab:
        if (bOneLine)
        {
            IndentSelectionLine(true);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier)))
        {
            InsertNewLine();
            return;
        }
        break;
    case Qt::Key_BraceRight:
        TypeClosingBrace();
        UpdateBracketAfterTyping();
        return;
    case Qt::Key_Escape:
        NavigateBracket(false);
        return;
    case Qt::Key_BracketRight:
        if (mods == Qt::ControlModifier)
        {
            NavigateBracket(true);
            return;
        }
        break;
    case Qt::Key_Z:
    case Qt::Key_Y:
        if (mods == Qt::ControlModifier ||
            (e->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)))
        {
            if (e->key() == Qt::Key_Y || (mods & Qt::ShiftModifier))
            {
                RedoScript();
            }
            else
            {
                UndoScript();
            }
            return;
        }
        break;
    case Qt::Key_A:
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
        {
            SetSelection(GetCaret(), GetCaret()); // Deselect All
            return;
        }
        break;
    case Qt::Key_PageDown:
        if (mods == Qt::NoModifier && firstVisibleLine() + int(SendScintilla(SCI_LINESONSCREEN)) >= lines())
        {
            // On the last page, Page Down goes to the end of the text.
            SetCaret(int(text().size()));
            return;
        }
        break;
    case Qt::Key_V:
    case Qt::Key_Insert:
        if ((e->key() == Qt::Key_V && mods == Qt::ControlModifier) ||
            (e->key() == Qt::Key_Insert && mods == Qt::ShiftModifier))
        {
            const QMimeData* pData = QApplication::clipboard()->mimeData();
            if (pData && pData->hasFormat(ClipboardMimeType(IDS_CLIPBOARD_EVENT)))
            {
                Q_EMIT PasteEventsRequested();
                return;
            }
        }
        break;
    default:
        break;
    }
    QsciScintilla::keyPressEvent(e);
    if (!e->text().isEmpty())
    {
        UpdateBracketAfterTyping();
    }
}

void ScriptEditCtrl::keyReleaseEvent(QKeyEvent* e)
{
    QsciScintilla::keyReleaseEvent(e);
    if (!e->isAutoRepeat())
    {
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)
        {
            Q_EMIT AssistantUpdateRequested();
        }
        Q_EMIT EditChanged();
    }
}

void ScriptEditCtrl::focusInEvent(QFocusEvent* e)
{
    QsciScintilla::focusInEvent(e);
    Q_EMIT EditFocusIn();
}

void ScriptEditCtrl::focusOutEvent(QFocusEvent* e)
{
    Q_EMIT EditFocusOut();
    QsciScintilla::focusOutEvent(e);
    SetMatchingBracket(-1);
    SetSecondaryRange(-1, -1);
}

int ScriptEditCtrl::PositionFromPoint(const QPoint& pt) const
{
    return ToCharPos(
        int(SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(pt.x()), long(pt.y()))));
}

void ScriptEditCtrl::mousePressEvent(QMouseEvent* e)
{
    // Clicks in the statement view go to the owner that gathers statements, when there is one.
    const bool bStatements = IsSimplified() && e->button() == Qt::LeftButton &&
                             isSignalConnected(QMetaMethod::fromSignal(&ScriptEditCtrl::StatementClicked));
    if (bStatements && (e->modifiers() & Qt::ShiftModifier))
    {
        // The statement view's Shift-click gathers whole statements: the caret stays where it is.
        e->accept();
        Q_EMIT StatementClicked(PositionFromPoint(e->position().toPoint()), true);
        return;
    }
    QsciScintilla::mousePressEvent(e);
    if (bStatements)
    {
        Q_EMIT StatementClicked(GetCaret(), false);
    }
}

void ScriptEditCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    QsciScintilla::mouseReleaseEvent(e);
    Q_EMIT AssistantUpdateRequested();
}

// ---- Context menu ----

QString ScriptEditCtrl::GetContextWord() const
{
    if (hasSelectedText())
    {
        const QString str = selectedText();
        for (QChar c : str)
        {
            if (!c.isLetterOrNumber())
            {
                return QString();
            }
        }
        return str;
    }
    const QString strText = text();
    int nStart = GetCaret(), nEnd = nStart;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (nStart > 0 && isWordChar(strText[nStart - 1]))
    {
        --nStart;
    }
    while (nEnd < strText.size() && isWordChar(strText[nEnd]))
    {
        ++nEnd;
    }
    return strText.mid(nStart, nEnd - nStart);
}

// ---- Outlining ----

void ScriptEditCtrl::SetOutliningAll(bool bOn)
{
    ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    if (settings.bOutlining != bOn)
    {
        settings.bOutlining = bOn;
        Profile::WriteInt(QString::fromLatin1(kScriptPanelSection), QStringLiteral("OutL"), bOn ? 1 : 0);
    }
    for (ScriptEditCtrl* p : GetOpenEditors())
    {
        p->ApplyOutlining(bOn);
    }
}

void ScriptEditCtrl::ApplyOutlining(bool bOn)
{
    if (m_bOutlining == bOn)
    {
        return;
    }
    m_bOutlining = bOn;
    m_pLexer->SetOutlining(bOn);
    if (bOn)
    {
        setFolding(BoxedTreeFoldStyle, kOutlineMargin);
        setMarginWidth(kOutlineMargin, 20);
        // The whole text is read for its blocks.
        recolor();
    }
    else
    {
        // Whatever was collapsed shows again before the outline goes.
        for (int nLine : OutlineHeaderLines())
        {
            SetBlockCollapsed(nLine, false);
        }
        setFolding(NoFoldStyle, kOutlineMargin);
        setMarginWidth(kOutlineMargin, 0);
    }
}

std::vector<int> ScriptEditCtrl::OutlineHeaderLines() const
{
    std::vector<int> aLines;
    if (!m_bOutlining)
    {
        return aLines;
    }
    auto* pSelf = const_cast<ScriptEditCtrl*>(this);
    // The levels come with the styling, which the editor otherwise does only when it paints.
    pSelf->SendScintilla(SCI_COLOURISE, 0UL, -1L);
    for (int i = 0, n = lines(); i < n; ++i)
    {
        const long nLevel = pSelf->SendScintilla(SCI_GETFOLDLEVEL, (unsigned long)i);
        if ((nLevel & SC_FOLDLEVELHEADERFLAG) != 0)
        {
            aLines.push_back(i);
        }
    }
    return aLines;
}

bool ScriptEditCtrl::SetBlockCollapsed(int nLine, bool bCollapsed)
{
    const bool bExpanded = SendScintilla(SCI_GETFOLDEXPANDED, (unsigned long)nLine) != 0;
    if (bExpanded != bCollapsed)
    {
        return false;
    }
    SendScintilla(SCI_FOLDLINE, (unsigned long)nLine,
                  bCollapsed ? long(SC_FOLDACTION_CONTRACT) : long(SC_FOLDACTION_EXPAND));
    return true;
}

void ScriptEditCtrl::ToggleOutlineBlocks(bool bExpand)
{
    int nFirst = -1;
    for (int nLine : OutlineHeaderLines())
    {
        if (SetBlockCollapsed(nLine, !bExpand) && nFirst < 0)
        {
            nFirst = nLine;
        }
    }
    if (nFirst >= 0)
    {
        setCursorPosition(nFirst, 0);
    }
}

bool ScriptEditCtrl::HasOutlineBlock(bool bCollapsed) const
{
    for (const SOutlineBlock& b : SaveOutlineState())
    {
        if (b.bCollapsed == bCollapsed)
        {
            return true;
        }
    }
    return false;
}

std::vector<ScriptEditCtrl::SOutlineBlock> ScriptEditCtrl::SaveOutlineState() const
{
    std::vector<SOutlineBlock> aBlocks;
    auto* pSelf = const_cast<ScriptEditCtrl*>(this);
    for (int nLine : OutlineHeaderLines())
    {
        const long nLast = pSelf->SendScintilla(SCI_GETLASTCHILD, (unsigned long)nLine, -1L);
        SOutlineBlock b;
        b.nEnd = ToCharPos(int(pSelf->SendScintilla(SCI_GETLINEENDPOSITION, (unsigned long)nLast)));
        b.nStart = ToCharPos(int(pSelf->SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)nLine)));
        b.bCollapsed = pSelf->SendScintilla(SCI_GETFOLDEXPANDED, (unsigned long)nLine) == 0;
        aBlocks.push_back(b);
    }
    return aBlocks;
}

void ScriptEditCtrl::RestoreOutlineState(const std::vector<SOutlineBlock>& aBlocks)
{
    const std::vector<int> aLines = OutlineHeaderLines();
    const std::vector<SOutlineBlock> aNow = SaveOutlineState();
    if (aNow.size() != aBlocks.size())
    {
        return;
    }
    for (size_t i = 0; i < aNow.size(); ++i)
    {
        if (aNow[i].nStart != aBlocks[i].nStart || aNow[i].nEnd != aBlocks[i].nEnd)
        {
            return;
        }
    }
    for (size_t i = 0; i < aLines.size(); ++i)
    {
        SetBlockCollapsed(aLines[i], aBlocks[i].bCollapsed);
    }
}

namespace
{
void ToggleMarginSetting()
{
    ScriptEditorSettings& shared = ScriptEditorSettings::Shared();
    shared.bMargin = !shared.bMargin;
    shared.Save();
}
} // namespace

QMenu* ScriptEditCtrl::CreateContextMenu()
{
    auto* pMenu = new QMenu(this);
    const bool bEditable = m_bEditable && !IsSimplified();
    const bool bSelection = hasSelectedText();
    auto add = [&](unsigned nText, bool bEnabled, std::function<void()> fn)
    {
        QAction* pAction = pMenu->addAction(LoadResString(nText), this, std::move(fn));
        pAction->setEnabled(bEnabled);
        return pAction;
    };
    if (IsSimplified())
    {
        // The statement view's menu: its commands act on the marked statement or event; what cannot
        // run now is left out.
        const bool bMarked = m_nSecondaryStart >= 0 && m_nSecondaryEnd > m_nSecondaryStart;
        auto addIf = [&](unsigned nText, bool bEnabled, std::function<void()> fn)
        {
            if (bEnabled)
            {
                add(nText, true, std::move(fn));
            }
        };
        addIf(IDS_MENU_UNDO, m_fnUndo || isUndoAvailable(), [this] { UndoScript(); });
        addIf(IDS_MENU_REDO, m_fnUndo || isRedoAvailable(), [this] { RedoScript(); });
        pMenu->addSeparator();
        addIf(IDS_MENU_CUT, bMarked && m_bEditable, [this] { RunStatementAction(kStatementCut); });
        addIf(IDS_MENU_COPY, bMarked, [this] { RunStatementAction(kStatementCopy); });
        addIf(IDS_MENU_PASTE, m_bEditable && !m_bPasteBlocked,
              [this] { RunStatementAction(kStatementPaste); });
        addIf(IDS_MENU_DELETE, bMarked && m_bEditable, [this] { RunStatementAction(kStatementDelete); });
        pMenu->addSeparator();
        QAction* pNumbers = add(IDS_MENU_LINE_NUMBERS, true, [this] { ToggleLineNumbers(); });
        pNumbers->setCheckable(true);
        pNumbers->setChecked(ScriptEditorSettings::Shared().bLineNumbers);
        QAction* pMargin = add(IDS_MENU_MARGIN, true, ToggleMarginSetting);
        pMargin->setCheckable(true);
        pMargin->setChecked(ScriptEditorSettings::Shared().bMargin);
        return pMenu;
    }
    if (bEditable)
    {
        add(IDS_MENU_UNDO, m_fnUndo || isUndoAvailable(), [this] { UndoScript(); });
        add(IDS_MENU_REDO, m_fnUndo || isRedoAvailable(), [this] { RedoScript(); });
        pMenu->addSeparator();
        if (bSelection)
        {
            add(IDS_MENU_CUT, true, [this] { cut(); });
        }
    }
    if (bSelection)
    {
        add(IDS_MENU_COPY, true, [this] { copy(); });
    }
    if (bEditable)
    {
        add(IDS_MENU_PASTE, true, [this] { paste(); });
        if (bSelection)
        {
            add(IDS_MENU_DELETE, true, [this] { removeSelectedText(); });
        }
        pMenu->addSeparator();
    }
    if (!text().isEmpty() && selectedText() != text())
    {
        add(IDS_MENU_SELECT_ALL, true, [this] { selectAll(); });
    }
    if (bSelection)
    {
        add(IDS_MENU_DESELECT_ALL, true, [this] { SetSelection(GetCaret(), GetCaret()); });
    }
    pMenu->addSeparator();
    const QString strWord = GetContextWord();
    ScriptEditorSettings& settings = ScriptEditorSettings::Shared();
    add(IDS_MENU_ADD_KEYWORD, !strWord.isEmpty() && !settings.IsUserKeyword(strWord),
        [strWord]
        {
            ScriptEditorSettings& shared = ScriptEditorSettings::Shared();
            shared.aUserKeywords << strWord;
            shared.Save();
        });
    add(IDS_MENU_REMOVE_KEYWORD, settings.IsUserKeyword(strWord),
        [strWord]
        {
            ScriptEditorSettings& shared = ScriptEditorSettings::Shared();
            shared.aUserKeywords.removeAll(strWord);
            shared.Save();
        });
    pMenu->addSeparator();
    if (m_bOutlining)
    {
        add(IDS_MENU_COLLAPSE_ALL, HasOutlineBlock(false), [this] { ToggleOutlineBlocks(false); });
        add(IDS_MENU_EXPAND_ALL, HasOutlineBlock(true), [this] { ToggleOutlineBlocks(true); });
    }
    if (CanShowLineNumbers())
    {
        QAction* pNumbers = add(IDS_MENU_LINE_NUMBERS, true, [this] { ToggleLineNumbers(); });
        pNumbers->setCheckable(true);
        pNumbers->setChecked(settings.bLineNumbers);
    }
    if (bEditable)
    {
        add(IDS_MENU_REFORMAT, true, [this] { Reformat(); });
    }
    if (CanShowMargin())
    {
        QAction* pMargin = add(IDS_MENU_MARGIN, true, ToggleMarginSetting);
        pMargin->setCheckable(true);
        pMargin->setChecked(settings.bMargin);
    }
    add(IDS_MENU_EDITOR_SETTINGS, true, [this] { OpenScriptEditorPreferences(this); });
    return pMenu;
}

void ScriptEditCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> pMenu(CreateContextMenu());
    pMenu->exec(e->globalPos());
}
