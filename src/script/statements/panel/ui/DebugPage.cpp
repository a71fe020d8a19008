#include "DebugPage.h"

#include <vector>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/panel/StringIds.h"

namespace
{
constexpr int kMaxOutput = 32000;

std::vector<CDebugPage*>& Pages()
{
    static std::vector<CDebugPage*> s_aPages;
    return s_aPages;
}

IScriptErrorOutput*& OutputBeforePanels()
{
    static IScriptErrorOutput* s_p = nullptr;
    return s_p;
}

// Output that arrived while no panel existed.
QString& PendingOutput()
{
    static QString s_str;
    return s_str;
}

// The preview player's messages, passed on to the panel.
class CPreviewOutput : public IScriptOutput
{
public:
    void PostDebugOutput(const QString& strText, bool, bool) override { CDebugPage::DebugOutput(strText); }
};
} // namespace

CDebugPage::CDebugPage(QWidget* pParent)
    : CTextPropPage(pParent)
{
    setObjectName(QStringLiteral("CDebugPage"));
    // The output box exists from the start: output may arrive before the panel is first shown.
    QWidget* pDialog = GetDialog();
    auto* pColumn = new QVBoxLayout(pDialog);
    pColumn->setContentsMargins(2, 2, 2, 2);
    auto* pRow = new QHBoxLayout;
    auto* pClear = new QToolButton(pDialog);
    pClear->setObjectName(QStringLiteral("ClearButton"));
    pClear->setText(LoadResString(IDS_DEBUG_CLEAR));
    m_pStopButton = new QToolButton(pDialog);
    m_pStopButton->setObjectName(QStringLiteral("StopButton"));
    m_pStopButton->setText(LoadResString(IDS_DEBUG_STOP));
    pRow->addWidget(pClear);
    pRow->addWidget(m_pStopButton);
    pRow->addStretch(1);
    pColumn->addLayout(pRow);
    m_pOutput = new QPlainTextEdit(pDialog);
    m_pOutput->setObjectName(QStringLiteral("DebugOutput"));
    m_pOutput->setReadOnly(true);
    m_pOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(ScriptEditorSettings::Shared().GetFontFace(), 9);
    if (!QFontDatabase::hasFamily(font.family()))
    {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    m_pOutput->setFont(font);
    pColumn->addWidget(m_pOutput, 1);
    setMinimumSize(100, 200);
    connect(pClear, &QToolButton::clicked, this, [this] { ClearOutput(); });
    connect(m_pStopButton, &QToolButton::clicked, this, [this] { SetOutputStopped(!m_bStopped); });
    // The first panel takes compile errors over; the last one gives them back.
    IScriptErrorOutput* pPrevious = SetScriptErrorOutput(this);
    if (Pages().empty())
    {
        OutputBeforePanels() = pPrevious;
    }
    Pages().push_back(this);
    if (!PendingOutput().isEmpty())
    {
        AppendOutput(PendingOutput());
        PendingOutput().clear();
    }
}

CDebugPage::~CDebugPage()
{
    auto& a = Pages();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
    SetScriptErrorOutput(a.empty() ? OutputBeforePanels() : a.back());
}

QString CDebugPage::GetTitle() const
{
    return LoadResString(IDS_DEBUG_PANEL_TITLE);
}

CDebugPage* CDebugPage::GetActive()
{
    return Pages().empty() ? nullptr : Pages().back();
}

IScriptOutput* CDebugPage::GetPreviewOutput()
{
    static CPreviewOutput s_output;
    return &s_output;
}

void CDebugPage::DebugOutput(const QString& strText)
{
    if (CDebugPage* p = GetActive())
    {
        p->AppendOutput(strText);
    }
    else
    {
        PendingOutput() += strText + u'\n';
    }
}

void CDebugPage::AppendOutput(const QString& strText)
{
    if (m_bStopped)
    {
        return;
    }
    // Every kind of line break becomes one; the text always ends a line.
    QString str = strText;
    str.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    str.replace(u'\r', u'\n');
    if (!str.isEmpty() && !str.endsWith(u'\n'))
    {
        while (!str.isEmpty() && str.back().isSpace())
        {
            str.chop(1);
        }
        str += u'\n';
    }
    m_strOutput += str;
    if (m_strOutput.size() <= kMaxOutput)
    {
        // Only added to: the box takes the new lines.
        m_pOutput->moveCursor(QTextCursor::End);
        m_pOutput->insertPlainText(str);
        m_pOutput->verticalScrollBar()->setValue(m_pOutput->verticalScrollBar()->maximum());
        return;
    }
    // Too long: the last characters are kept, from the first whole line among them.
    m_strOutput = m_strOutput.right(kMaxOutput);
    const qsizetype nLine = m_strOutput.indexOf(u'\n');
    if (nLine >= 0)
    {
        m_strOutput.remove(0, nLine + 1);
    }
    ShowOutput();
}

void CDebugPage::ClearOutput()
{
    m_strOutput.clear();
    ShowOutput();
}

void CDebugPage::SetOutputStopped(bool bStopped)
{
    m_bStopped = bStopped;
    m_pStopButton->setText(LoadResString(bStopped ? IDS_DEBUG_START : IDS_DEBUG_STOP));
}

void CDebugPage::ShowOutput()
{
    m_pOutput->setPlainText(m_strOutput);
    m_pOutput->verticalScrollBar()->setValue(m_pOutput->verticalScrollBar()->maximum());
}
