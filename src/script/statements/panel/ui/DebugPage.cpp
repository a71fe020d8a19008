#include "DebugPage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QActionGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "script/statements/editor/ScriptEditorSettings.h"
#include "script/statements/panel/DebugOutputHold.h"
#include "script/statements/panel/StringIds.h"
#include "swf/writer/SwfServices.h"
#include "ui/framework/frame/XMainFrame.h"
#include "ui/framework/progress/ProgressDlg.h"

namespace
{
constexpr int kMaxOutput = 32000;

// ---- The simulated download's settings ----
const QString kSettings = QStringLiteral("Settings");
const QString kSpeedSettingEntry = QStringLiteral("DebugSpeedSetting");
const QString kCustomSpeedEntry = QStringLiteral("DebugSpeed"); // the 4 bytes of a float
constexpr double kDefaultCustomSpeed = 512.0;
constexpr double kLowestCustomSpeed = 0.1;
constexpr double kHighestCustomSpeed = 100000.0;
// The menu's "No speed limit"; a speed of an unknown setting.
constexpr double kUnlimitedMenuSpeed = 167772160.0;
constexpr double kUnknownSettingSpeed = 1.0;
constexpr int kProgressRange = 1000;
const QString kAutoShowEntry = QStringLiteral("AutoShowDebug");
// The auto-show button's glyph: a panel whose text lines come up.
constexpr int kGlyphSize = 16;

QIcon AutoShowGlyph()
{
    QPixmap pixmap(kGlyphSize, kGlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(1, 3, 13, 11);
    p.fillRect(2, 4, 12, 2, QColor(0x30, 0x60, 0xC0));
    p.drawLine(4, 8, 11, 8);
    p.drawLine(4, 11, 9, 11);
    return QIcon(pixmap);
}

// The movie written for play traces its statements while a panel has "Echo script" on.
bool IsEchoScriptOn()
{
    const CDebugPage* p = CDebugPage::GetActive();
    return p && p->IsEchoScript();
}

struct SSpeed
{
    unsigned nText;
    double dKbps; // 0: the custom speed
};
const SSpeed kSpeeds[CDebugPage::SPEED_COUNT] = {
    {IDS_DEBUG_SPEED_NONE, kUnlimitedMenuSpeed},
    {IDS_DEBUG_SPEED_CUSTOM, 0},
    {IDS_DEBUG_SPEED_DIALUP, 56.6},
    {IDS_DEBUG_SPEED_ISDN, 64},
    {IDS_DEBUG_SPEED_CABLE, 512},
    {IDS_DEBUG_SPEED_ADSL, 1536},
    {IDS_DEBUG_SPEED_T1, 3072},
};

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
    BuildOptionButtons(pDialog, pRow);
    BuildSpeedControls(pDialog, pRow);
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
    // The newest panel sets the download of the movie playing on the stage.
    m_pPreviousSimulation = SetDownloadSimulation(this);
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
    if (&DownloadSimulation() == this)
    {
        SetDownloadSimulation(a.empty() ? m_pPreviousSimulation : a.back());
    }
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
        p->ShowForOutput();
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
    if (CDebugOutputHold::IsOutputKept())
    {
        return;
    }
    m_strOutput.clear();
    ShowOutput();
}

void CDebugPage::SetOutputStopped(bool bStopped)
{
    m_bStopped = bStopped;
    m_pStopButton->setText(LoadResString(bStopped ? IDS_DEBUG_START : IDS_DEBUG_STOP));
}

void CDebugPage::BuildOptionButtons(QWidget* pDialog, QHBoxLayout* pRow)
{
    m_pEchoButton = new QCheckBox(LoadResString(IDS_DEBUG_ECHO_SCRIPT), pDialog);
    m_pEchoButton->setObjectName(QStringLiteral("EchoScriptButton"));
    m_pAutoShowButton = new QToolButton(pDialog);
    m_pAutoShowButton->setObjectName(QStringLiteral("AutoShowButton"));
    m_pAutoShowButton->setIcon(AutoShowGlyph());
    m_pAutoShowButton->setCheckable(true);
    m_pAutoShowButton->setChecked(IsAutoShowDebug());
    m_pAutoShowButton->setToolTip(LoadResString(IDS_DEBUG_AUTO_SHOW));
    pRow->addWidget(m_pEchoButton);
    pRow->addWidget(m_pAutoShowButton);
    connect(m_pEchoButton, &QCheckBox::toggled, this, [this](bool bOn) { SetEchoScript(bOn); });
    connect(m_pAutoShowButton, &QToolButton::clicked, this, [this] { ToggleAutoShow(); });
    // The writer asks at each statement whether to trace it; only a panel can say yes. What it has to
    // tell about the movie it writes (names, masks, device fonts) is output here too.
    SSwfServices services = GetSwfServices();
    if (services.pfnIsStageDebugOutputOn == nullptr || services.pfnReportScriptMessage == nullptr)
    {
        if (services.pfnIsStageDebugOutputOn == nullptr)
        {
            services.pfnIsStageDebugOutputOn = &IsEchoScriptOn;
        }
        if (services.pfnReportScriptMessage == nullptr)
        {
            services.pfnReportScriptMessage = &CDebugPage::DebugOutput;
        }
        SetSwfServices(services);
    }
}

void CDebugPage::SetEchoScript(bool bEcho)
{
    m_bEchoScript = bEcho;
    if (m_pEchoButton->isChecked() != bEcho)
    {
        m_pEchoButton->setChecked(bEcho);
    }
}

bool CDebugPage::IsAutoShowDebug()
{
    return Profile::GetInt(kSettings, kAutoShowEntry, 1) != 0;
}

void CDebugPage::ToggleAutoShow()
{
    const bool bOn = !IsAutoShowDebug();
    Profile::WriteInt(kSettings, kAutoShowEntry, bOn ? 1 : 0);
    m_pAutoShowButton->setChecked(bOn);
}

void CDebugPage::ShowForOutput()
{
    CXMainFrame* pFrame = GetMainFrame();
    if (pFrame && !isVisible() && IsAutoShowDebug())
    {
        pFrame->ShowPanel(this);
    }
}

void CDebugPage::ShowOutput()
{
    m_pOutput->setPlainText(m_strOutput);
    m_pOutput->verticalScrollBar()->setValue(m_pOutput->verticalScrollBar()->maximum());
}

// ---- The simulated download ----

void CDebugPage::BuildSpeedControls(QWidget* pDialog, QHBoxLayout* pRow)
{
    m_nSpeedSetting = Profile::GetInt(kSettings, kSpeedSettingEntry, SPEED_NONE);
    const QByteArray custom = Profile::GetBinary(kSettings, kCustomSpeedEntry);
    float fCustom = float(kDefaultCustomSpeed);
    if (custom.size() == int(sizeof(float)))
    {
        std::memcpy(&fCustom, custom.constData(), sizeof(float));
    }
    m_dCustomSpeed = std::isfinite(fCustom)
                         ? std::clamp(double(fCustom), kLowestCustomSpeed, kHighestCustomSpeed)
                         : kDefaultCustomSpeed;
    m_pSpeedButton = new QToolButton(pDialog);
    m_pSpeedButton->setObjectName(QStringLiteral("SpeedButton"));
    m_pSpeedButton->setText(LoadResString(IDS_DEBUG_SPEED));
    m_pSpeedButton->setPopupMode(QToolButton::InstantPopup);
    auto* pMenu = new QMenu(m_pSpeedButton);
    auto* pGroup = new QActionGroup(pMenu);
    for (int i = 0; i < SPEED_COUNT; ++i)
    {
        QAction* pAction = pMenu->addAction(LoadResString(kSpeeds[i].nText));
        pAction->setCheckable(true);
        pAction->setData(i);
        pGroup->addAction(pAction);
        connect(pAction, &QAction::triggered, this, [this, i] { SetSpeedSetting(i); });
    }
    m_pSpeedButton->setMenu(pMenu);
    m_pSpeedLabel = new QLabel(LoadResString(IDS_DEBUG_SPEED_LABEL), pDialog);
    m_pCustomSpeed = new QDoubleSpinBox(pDialog);
    m_pCustomSpeed->setObjectName(QStringLiteral("CustomSpeed"));
    m_pCustomSpeed->setRange(kLowestCustomSpeed, kHighestCustomSpeed);
    m_pCustomSpeed->setDecimals(1);
    m_pCustomSpeed->setValue(m_dCustomSpeed);
    m_pKbpsLabel = new QLabel(LoadResString(IDS_DEBUG_KBPS), pDialog);
    m_pPauseButton = new QToolButton(pDialog);
    m_pPauseButton->setObjectName(QStringLiteral("PauseButton"));
    m_pPauseButton->setText(LoadResString(IDS_DEBUG_PAUSE));
    m_pPlayButton = new QToolButton(pDialog);
    m_pPlayButton->setObjectName(QStringLiteral("PlayButton"));
    m_pPlayButton->setText(LoadResString(IDS_DEBUG_PLAY));
    m_pProgress = new QProgressBar(pDialog);
    m_pProgress->setObjectName(QStringLiteral("DownloadProgress"));
    m_pProgress->setRange(0, kProgressRange);
    m_pProgress->setTextVisible(false);
    for (QWidget* p :
         std::initializer_list<QWidget*>{m_pSpeedButton, m_pSpeedLabel, m_pCustomSpeed, m_pKbpsLabel,
                                         m_pPauseButton, m_pPlayButton, m_pProgress})
    {
        pRow->addWidget(p);
    }
    connect(m_pCustomSpeed, &QDoubleSpinBox::valueChanged, this, [this](double d) { SetCustomSpeed(d); });
    connect(m_pPauseButton, &QToolButton::clicked, this, [this] { SetPaused(true); });
    connect(m_pPlayButton, &QToolButton::clicked, this, [this] { SetPaused(false); });
    ShowSpeedControls();
}

// The custom speed's box for the custom setting; Pause or Play, and the progress, while a limited download
// runs.
void CDebugPage::ShowSpeedControls()
{
    for (QAction* pAction : m_pSpeedButton->menu()->actions())
    {
        pAction->setChecked(pAction->data().toInt() == m_nSpeedSetting);
    }
    const bool bCustom = m_nSpeedSetting == SPEED_CUSTOM;
    m_pSpeedLabel->setVisible(bCustom);
    m_pCustomSpeed->setVisible(bCustom);
    m_pKbpsLabel->setVisible(bCustom);
    const bool bLimited = m_nSpeedSetting != SPEED_NONE && m_bStreaming;
    m_pPauseButton->setVisible(bLimited && !m_bPaused);
    m_pPlayButton->setVisible(bLimited && m_bPaused);
    m_pProgress->setVisible(bLimited);
    m_pProgress->setValue(int(m_fProgress));
}

void CDebugPage::SetSpeedSetting(int nSetting)
{
    m_nSpeedSetting = nSetting;
    Profile::WriteInt(kSettings, kSpeedSettingEntry, nSetting);
    ShowSpeedControls();
}

void CDebugPage::SetCustomSpeed(double dKbps)
{
    m_dCustomSpeed = std::clamp(dKbps, kLowestCustomSpeed, kHighestCustomSpeed);
    const float fSpeed = float(m_dCustomSpeed);
    Profile::WriteBinary(kSettings, kCustomSpeedEntry,
                         QByteArray(reinterpret_cast<const char*>(&fSpeed), sizeof(fSpeed)));
    if (m_pCustomSpeed->value() != m_dCustomSpeed)
    {
        m_pCustomSpeed->setValue(m_dCustomSpeed);
    }
}

double CDebugPage::GetSpeedKbps() const
{
    if (m_nSpeedSetting < 0 || m_nSpeedSetting >= SPEED_COUNT)
    {
        return kUnknownSettingSpeed;
    }
    return m_nSpeedSetting == SPEED_CUSTOM ? m_dCustomSpeed : kSpeeds[m_nSpeedSetting].dKbps;
}

double CDebugPage::GetDownloadSpeed()
{
    return m_nSpeedSetting == SPEED_NONE ? kNoSpeedLimit : GetSpeedKbps();
}

void CDebugPage::SetPaused(bool bPaused)
{
    m_bPaused = bPaused;
    ShowSpeedControls();
}

void CDebugPage::SetDownloadProgress(float fPerMille)
{
    m_fProgress = fPerMille;
    ShowSpeedControls();
}

void CDebugPage::BeginDownload()
{
    m_bPaused = false;
    m_bStreaming = true;
    m_fProgress = 0;
    ShowSpeedControls();
    // Out of sight (hidden, or a tab behind another), the panel's progress would go unseen: the progress
    // window shows it instead (the player closes it when the download ends).
    if (!isVisible())
    {
        ProgressOpen(QGuiApplication::applicationDisplayName(), true, false, false);
        m_bOpenedProgress = true;
    }
}

void CDebugPage::EndDownload()
{
    m_bPaused = false;
    m_bStreaming = false;
    ShowSpeedControls();
    if (m_bOpenedProgress && IsProgressOpen())
    {
        ProgressClose();
    }
    m_bOpenedProgress = false;
}
