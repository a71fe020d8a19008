#include "player/host/NativePlayerWnd.h"

#include <algorithm>

#include <QFile>

#include "player/display/ButtonRecords.h"
#include "player/display/EditText.h"
#include "player/host/AlsaAudioOut.h"
#include "player/host/MovieFolderFiles.h"
#include "player/script/ScriptMessages.h"
#include "player/script/ScriptValue.h"
#include "swf/model/SwfCodes.h"

NativePlayerWnd::NativePlayerWnd(IPlayerClock* pClock)
    : SPlayer(pClock)
{
}

NativePlayerWnd::~NativePlayerWnd()
{
    SetActionRunner(nullptr); // borrowed, and may be gone already; see ~SPlayer
    Reset();
    SetAudioOut(nullptr); // the mixer stops before the device it plays on goes
}

namespace
{
// The desktop opens a local file with the handler of its type, which for some types runs it; a movie
// may show only pages, which the browser opens.
bool IsLocalPage(const QUrl& url)
{
    const QString strName = url.path().toLower();
    return strName.endsWith(QLatin1String(".html")) || strName.endsWith(QLatin1String(".htm")) ||
           strName.endsWith(QLatin1String(".xhtml"));
}
} // namespace

QUrl BrowserUrlFor(const QString& strAddress)
{
    if (strAddress.startsWith(QLatin1Char('/')))
    {
        const QUrl file = QUrl::fromLocalFile(strAddress);
        return IsLocalPage(file) ? file : QUrl();
    }
    const QUrl url(strAddress);
    const QString strScheme = url.scheme().toLower();
    const bool bWeb = strScheme == QLatin1String("http") || strScheme == QLatin1String("https");
    if (!url.isValid() ||
        !(bWeb || strScheme == QLatin1String("mailto") || strScheme == QLatin1String("file")))
    {
        return QUrl();
    }
    if ((bWeb && url.host().isEmpty()) || (strScheme == QLatin1String("file") && !IsLocalPage(url)))
    {
        return QUrl();
    }
    return url;
}

void NativePlayerWnd::Attach(IPlayerHostView* pView)
{
    m_pView = pView;
    if (!pView)
    {
        m_rcStage = SRect::Make(0, 0, 0, 0);
    }
    // Play in a window is heard on the sound card; without a window the player plays on the silent
    // device. A card that cannot be opened leaves the mixer dropping its sounds, never waiting.
    if (pView && !m_pDevice && CAlsaAudioOut::IsAvailable())
    {
        m_pDevice = std::make_unique<CAlsaAudioOut>();
        SetAudioOut(m_pDevice.get());
    }
    else if (!pView && m_pDevice)
    {
        SetAudioOut(nullptr);
        m_pDevice.reset();
    }
}

void NativePlayerWnd::SetViewRect(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax)
{
    if (xmin < xmax && ymin < ymax)
    {
        m_rcView = SRect::Make(xmin, xmax, ymin, ymax);
    }
    else
    {
        if ((m_nScaleMode & 15) == 3)
        {
            m_nScaleMode &= ~15u;
        }
        m_rcView.SetEmpty();
    }
    UpdateView(2);
}

void NativePlayerWnd::ResetDirtyRects()
{
    m_display.ResetDirtyRects();
}

// Plays a movie held in memory: the root clip takes the bytes as a stream named "pipe"; the movie starts
// from inside as soon as its first frame is complete.
bool NativePlayerWnd::PlayFromMemory(const uint8_t* pData, int64_t nLength)
{
    m_display.ResetBackground();
    ResetPlayer();
    m_bFirstLoad = false;
    SClip* pClip = GetLevel(0, false);
    if (!pClip || !pData || nLength <= 0 || nLength > INT32_MAX)
    {
        return false;
    }
    int nRecord = 0; // the stream record: only its address is used while the stream is open
    pClip->m_pStreamRecord = &nRecord;
    pClip->m_strUrl = "pipe";
    pClip->PushData(pData, int32_t(nLength));
    pClip->StartCheck();
    if (pClip->m_bHeaderParsed)
    {
        OnMovieSize(int(pClip->m_rcFrame.Width() / 20), int(pClip->m_rcFrame.Height() / 20));
    }
    pClip->m_pStreamRecord = nullptr;
    pClip->m_strUrl.clear();
    return pClip->m_nError == CLIP_OK;
}

void NativePlayerWnd::Reset()
{
    ResetPlayer();
}

void NativePlayerWnd::TogglePlay()
{
    if (m_root.m_bPlaying)
    {
        m_root.Stop();
    }
    else
    {
        m_root.Play(true);
    }
}

// ---- Host operations ----

bool NativePlayerWnd::StartTimers(int nFrameMs, int nCaretMs)
{
    if (!m_bStarted)
    {
        return false;
    }
    m_nFrameInterval = nFrameMs;
    m_nCaretInterval = nCaretMs;
    return m_pView ? m_pView->StartTimers(nFrameMs, nCaretMs) : true;
}

void NativePlayerWnd::StopTimers()
{
    if (m_pView)
    {
        m_pView->StopTimers();
    }
}

SRect NativePlayerWnd::GetClientRect()
{
    if (!m_pView)
    {
        return m_rcStage;
    }
    SRect rc = m_pView->GetClientRect();
    if (rc.IsEmpty())
    {
        return SRect::Make(0, 0, 0, 0);
    }
    return SRect::Make(0, std::max<int32_t>(int32_t(rc.Width()), 0), 0,
                       std::max<int32_t>(int32_t(rc.Height()), 0));
}

void NativePlayerWnd::SetFullScreen(bool bOn)
{
    if (m_pView)
    {
        m_pView->SetFullScreen(bOn);
    }
}

void NativePlayerWnd::StreamClosed(void*)
{
    m_root.m_pStreamRecord = nullptr;
}

int NativePlayerWnd::CursorKind() const
{
    if (!m_display.m_bCursorShown)
    {
        return CURSOR_NONE;
    }
    if (m_display.m_bOverSelectableText)
    {
        return CURSOR_TEXT;
    }
    if (m_display.m_pTrackedButton)
    {
        return CURSOR_BUTTON;
    }
    if (!m_rcView.IsEmpty())
    {
        return CURSOR_ZOOMED;
    }
    return CURSOR_NORMAL;
}

bool NativePlayerWnd::UpdateCursor()
{
    if (m_pView)
    {
        m_pView->SetCursorKind(CursorKind());
    }
    return true;
}

// ---- Drawing ----

bool NativePlayerWnd::EnsureBitmap()
{
    if (m_bitmap.IsValid())
    {
        return true;
    }
    SRect rc = GetClientRect();
    if (rc.IsEmpty() || rc.Width() <= 0 || rc.Height() <= 0)
    {
        return false;
    }
    if (!m_bitmap.Create(rc))
    {
        return false;
    }
    UpdateView(0);
    m_display.SetBitmap(&m_bitmap);
    if (m_display.m_nBackground == 0 && m_pPaintCallback && m_pPaintCallback->pCallback)
    {
        m_pPaintCallback->pImage = &m_bitmap.Image();
        m_pPaintCallback->pCallback(m_pPaintCallback);
    }
    InvalidateWindow(rc);
    return true;
}

void NativePlayerWnd::Blit()
{
    if (!EnsureBitmap())
    {
        return;
    }
    m_display.UpdateScreen();
    SRect rc = m_display.m_rcScreenUpdate;
    if (rc.IsEmpty())
    {
        return;
    }
    if (m_bStageOutline && m_display.m_nDrawMode == DRAWMODE_NORMAL)
    {
        SRect frame = m_display.m_camera.m_mat.TransformRect(m_root.m_rcFrame);
        if (m_display.m_bAntiAlias && !frame.IsEmpty())
        {
            frame = SRect::Make(frame.xmin / 4, frame.xmax / 4, frame.ymin / 4, frame.ymax / 4);
        }
        m_bitmap.DrawStageOutline(frame, m_display.m_nBackground == 0xFFFFFFFFu ? 0xFFFFFF
                                                                                : m_display.m_nBackground);
    }
    if (m_pView)
    {
        m_pView->CopyToScreen(m_bitmap.Image(), rc);
    }
}

void NativePlayerWnd::OnSize()
{
    SRect rc = SRect::Make(0, m_bitmap.Width(), 0, m_bitmap.Height());
    m_bitmap.Free();
    m_display.SetBitmap(&m_bitmap);
    InvalidateWindow(rc);
}

void NativePlayerWnd::Paint(const SRect& rcPixels)
{
    SRect rc = rcPixels;
    if (m_display.m_bAntiAlias && !rc.IsEmpty())
    {
        rc = SRect::Make(rc.xmin * 4, rc.xmax * 4, rc.ymin * 4, rc.ymax * 4);
    }
    m_display.InvalidateRect(rc);
    Blit();
    m_display.m_rcScreenUpdate.SetEmpty();
}

// ---- Mouse ----

void NativePlayerWnd::HitTest(SPoint pt, bool bDown, bool bRedraw)
{
    SDisplayObject* pHit = m_display.HitTestButton(pt);
    if (m_display.TrackButton(pHit, bDown))
    {
        if (!m_display.m_rcFocus.IsEmpty())
        {
            m_display.InvalidateRect(m_display.m_rcFocus);
            m_display.m_rcFocus.SetEmpty();
        }
        DoActions();
        if (bRedraw)
        {
            UpdateScreen();
        }
        UpdateCursor();
    }
    SRect rcBitmap = SRect::Make(0, m_bitmap.Width(), 0, m_bitmap.Height());
    if (m_bitmap.IsValid() && rcBitmap.Contains(pt))
    {
        m_ptLastMouse = pt;
        m_nLastMouseState = bDown ? 1 : 0;
    }
    else
    {
        m_nLastMouseState = -1;
    }
}

void NativePlayerWnd::OnMouseMove(int x, int y, bool bDown)
{
    if (!m_bStarted)
    {
        return;
    }
    SPoint pt{x, y};
    TrackMouse(pt);
    if (m_bPanning)
    {
        // The view follows the mouse, but never moves the movie frame away from a side it fits on.
        SRect frame = m_display.m_camera.m_mat.TransformRect(m_root.m_rcFrame);
        if (m_display.m_bAntiAlias && !frame.IsEmpty())
        {
            frame = SRect::Make(frame.xmin / 4, frame.xmax / 4, frame.ymin / 4, frame.ymax / 4);
        }
        SRect client = GetClientRect();
        int32_t dx = m_ptPan.x - x, dy = m_ptPan.y - y;
        int32_t loX = std::min(frame.xmin - client.xmin, 0), hiX = std::max(frame.xmax - client.xmax, 0);
        int32_t loY = std::min(frame.ymin - client.ymin, 0), hiY = std::max(frame.ymax - client.ymax, 0);
        dx = std::clamp(dx, loX, hiX);
        dy = std::clamp(dy, loY, hiY);
        SRect moved = client;
        moved.Offset(dx, dy);
        SMatrix inv = DeviceMatrix().Inverted();
        m_rcView = inv.TransformRect(moved);
        UpdateView(1);
        UpdateScreen();
        m_ptPan = pt;
        return;
    }
    if (bDown && IsTextSelecting())
    {
        MouseToText(pt, true, false);
        return;
    }
    HitTest(pt, bDown, true);
}

// A press, drag or release in the focused text field (or, for a press, in the field under it).
void NativePlayerWnd::MouseToText(SPoint ptPixels, bool bDown, bool bPress)
{
    const SPoint ptTwips = DeviceMatrix().Inverted().TransformPoint(ptPixels);
    if (bPress)
    {
        SDisplayObject* pField = FindTextFieldAt(&m_display.m_root, ptTwips);
        // A press on a link of an HTML field opens its address in its window.
        if (const SHtmlStyle* pLink =
                pField ? pField->m_pEditText->LinkAt(pField->GlobalToLocal(ptTwips)) : nullptr)
        {
            const bool bUtf8 = IsUtf8();
            GetURL(WideToMovieText(pLink->strUrl, bUtf8), WideToMovieText(pLink->strTarget, bUtf8),
                   std::string(), 0);
            return;
        }
        if (pField && (pField->m_pEditText->IsReadOnly() && !pField->m_pEditText->IsSelectable()))
        {
            pField = nullptr;
        }
        SetTextFocus(pField);
    }
    if (!m_pFocusedText)
    {
        return;
    }
    m_pFocusedText->m_pEditText->OnMouse(m_pFocusedText->GlobalToLocal(ptTwips), bDown, bPress, GetTime());
    UpdateScreen();
}

void NativePlayerWnd::OnMouseDown(int x, int y)
{
    if (!m_bStarted)
    {
        return;
    }
    HitTest({x, y}, true, true);
    if (!m_display.m_pTrackedButton)
    {
        MouseToText({x, y}, true, true);
    }
    if (!m_display.m_pTrackedButton && !m_pFocusedText && !m_rcView.IsEmpty())
    {
        m_bPanning = true;
        m_ptPan = {x, y};
    }
}

void NativePlayerWnd::OnMouseUp(int x, int y)
{
    if (!m_bStarted)
    {
        return;
    }
    if (m_bPanning)
    {
        m_bPanning = false;
        return;
    }
    if (IsTextSelecting())
    {
        MouseToText({x, y}, false, false);
    }
    HitTest({x, y}, false, true);
}

// ---- Keys ----

// DefineButton2 condition actions with a key code in bits 9 to 15 of their condition word run when
// that key is pressed.
void NativePlayerWnd::QueueKeyActions(SDisplayObject* pParent, int nCode, bool* pUsed)
{
    for (SDisplayObject* p = pParent->m_pFirstChild; p; p = p->m_pNext)
    {
        if (p->CharType() == CHAR_BUTTON)
        {
            ForEachConditionAction(*p->m_pChar,
                                   [&](uint16_t nCondition, const uint8_t* pActions, int32_t nLength)
                                   {
                                       int nKey = nCondition >> 9;
                                       if (nKey == 0 || nKey != nCode)
                                       {
                                           return true;
                                       }
                                       m_display.m_actions.Push(pActions, nLength, p->m_pClip, p, 0);
                                       *pUsed = true;
                                       return false;
                                   });
        }
        QueueKeyActions(p, nCode, pUsed);
    }
}

bool NativePlayerWnd::OnKey(int nCode, int nModifiers)
{
    m_nLastKeyCode = nCode;
    bool bUsed = false;
    QueueKeyActions(&m_display.m_root, nCode, &bUsed);
    if (bUsed)
    {
        DoActions();
    }
    if (m_pFocusedText && nCode != PKEY_TAB)
    {
        TypeInFocusedField(nCode, nModifiers);
        bUsed = true;
    }
    else if (HandleFocusKey(nCode, nModifiers))
    {
        bUsed = true;
    }
    if (bUsed)
    {
        UpdateScreen();
    }
    return bUsed;
}

namespace
{
bool IsInTree(const SDisplayObject* pParent, const SDisplayObject* pObject)
{
    for (const SDisplayObject* p = pParent->m_pFirstChild; p; p = p->m_pNext)
    {
        if (p == pObject || IsInTree(p, pObject))
        {
            return true;
        }
    }
    return false;
}
} // namespace

void NativePlayerWnd::TypeInFocusedField(int nCode, int nModifiers)
{
    SDisplayObject* pObject = m_pFocusedText;
    SEditText* pField = pObject->m_pEditText;
    const std::string strVariable = pField->VariableName();
    if (pField->HandleKey(nCode, nModifiers, *this) && !strVariable.empty())
    {
        // The typed text goes back into the variable the field shows; a frame named after the variable
        // with "_changed" (a label or number, a path before ':' allowed) then runs in the field's timeline.
        const std::string strText = pField->GetText(IsUtf8());
        std::string strValue;
        int nType = 0;
        const bool bExists =
            GetVariableAt(pObject->m_pParent, strVariable.c_str(), &strValue, &nType, true, false, true);
        if (bExists ? strValue != strText : !strText.empty())
        {
            SetVariableAt(pObject->m_pParent, strVariable.c_str(), strText.c_str(), 0, true, true);
            int nFrame = -1;
            if (SClip* pClip = ResolveFrame((strVariable + "_changed").c_str(), pObject->m_pClip, &nFrame))
            {
                CallFrame(pClip, nFrame);
                // The field keeps the focus unless the frame's actions took it away with the field.
                if (m_pFocusedText != pObject && IsInTree(&m_display.m_root, pObject))
                {
                    SetTextFocus(pObject);
                }
            }
        }
    }
    m_bCaretVisible = true;
    if (m_pFocusedText)
    {
        m_pFocusedText->Modify();
    }
}

bool NativePlayerWnd::OnInputText(const QString& strText)
{
    if (!m_pFocusedText || strText.isEmpty())
    {
        return false;
    }
    for (QChar c : strText)
    {
        // A changed-text frame may have taken the focus away from the field.
        if (c.unicode() >= 32 && m_pFocusedText)
        {
            TypeInFocusedField(c.unicode(), 0);
        }
    }
    UpdateScreen();
    return true;
}

namespace
{
struct SQtKey
{
    int nQtKey;
    int nCode;       // the player's key code
    int nVirtualKey; // what Key.getCode answers
};
constexpr SQtKey kQtKeys[] = {
    {Qt::Key_Left, PKEY_LEFT, 0x25},
    {Qt::Key_Right, PKEY_RIGHT, 0x27},
    {Qt::Key_Up, PKEY_UP, 0x26},
    {Qt::Key_Down, PKEY_DOWN, 0x28},
    {Qt::Key_Home, PKEY_HOME, 0x24},
    {Qt::Key_End, PKEY_END, 0x23},
    {Qt::Key_Insert, PKEY_INSERT, 0x2D},
    {Qt::Key_Delete, PKEY_DELETE, 0x2E},
    {Qt::Key_Backspace, PKEY_BACKSPACE, 0x08},
    {Qt::Key_Return, PKEY_ENTER, 0x0D},
    {Qt::Key_Enter, PKEY_ENTER, 0x0D},
    {Qt::Key_PageUp, PKEY_PAGE_UP, 0x21},
    {Qt::Key_PageDown, PKEY_PAGE_DOWN, 0x22},
    {Qt::Key_Tab, PKEY_TAB, 0x09},
    {Qt::Key_Backtab, PKEY_TAB, 0x09},
    {Qt::Key_Escape, PKEY_ESCAPE, 0x1B},
};
// The virtual-key code of a key of the toolkit, as Key.getCode and Key.isDown name keys; 0 for a key that
// has none here.
int VirtualKeyOf(int nQtKey)
{
    for (const SQtKey& k : kQtKeys)
    {
        if (k.nQtKey == nQtKey)
        {
            return k.nVirtualKey;
        }
    }
    if ((nQtKey >= Qt::Key_A && nQtKey <= Qt::Key_Z) || (nQtKey >= Qt::Key_0 && nQtKey <= Qt::Key_9) ||
        nQtKey == Qt::Key_Space)
    {
        return nQtKey;
    }
    switch (nQtKey)
    {
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    default:
        return 0;
    }
}
// Control with X, C, V and A edits through the clipboard.
constexpr SQtKey kControlKeys[] = {
    {Qt::Key_X, PKEY_CUT, 'X'},
    {Qt::Key_C, PKEY_COPY, 'C'},
    {Qt::Key_V, PKEY_PASTE, 'V'},
    {Qt::Key_A, PKEY_SELECT_ALL, 'A'},
};
} // namespace

bool NativePlayerWnd::OnQtKey(int nQtKey, Qt::KeyboardModifiers modifiers, const QString& strText)
{
    if (const int nVirtualKey = VirtualKeyOf(nQtKey))
    {
        m_abKeyDown[nVirtualKey] = true;
    }
    int nModifiers = 0;
    if (modifiers & Qt::ShiftModifier || nQtKey == Qt::Key_Backtab)
    {
        nModifiers |= PMOD_SHIFT;
    }
    if (modifiers & Qt::ControlModifier)
    {
        nModifiers |= PMOD_CONTROL;
    }
    if (nModifiers & PMOD_CONTROL)
    {
        for (const SQtKey& k : kControlKeys)
        {
            if (k.nQtKey == nQtKey)
            {
                SetLastKeyCode(k.nVirtualKey);
                return OnKey(k.nCode, nModifiers);
            }
        }
    }
    for (const SQtKey& k : kQtKeys)
    {
        if (k.nQtKey == nQtKey)
        {
            SetLastKeyCode(k.nVirtualKey);
            return OnKey(k.nCode, nModifiers);
        }
    }
    if ((nQtKey >= Qt::Key_A && nQtKey <= Qt::Key_Z) || (nQtKey >= Qt::Key_0 && nQtKey <= Qt::Key_9) ||
        nQtKey == Qt::Key_Space)
    {
        SetLastKeyCode(nQtKey);
    }
    bool bUsed = false;
    for (QChar c : strText)
    {
        if (c.unicode() >= 32)
        {
            bUsed = OnKey(c.unicode(), nModifiers) || bUsed;
        }
    }
    return bUsed;
}

void NativePlayerWnd::OnQtKeyUp(int nQtKey)
{
    if (const int nVirtualKey = VirtualKeyOf(nQtKey))
    {
        m_abKeyDown[nVirtualKey] = false;
    }
}

void NativePlayerWnd::ReleaseKeys()
{
    std::fill(std::begin(m_abKeyDown), std::end(m_abKeyDown), false);
}

// ---- Loading ----

namespace
{
bool IsHttpUrl(const std::string& s)
{
    return QString::fromStdString(s.substr(0, 7)).compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0;
}
} // namespace

// A failed request reports when it ends; the movie plays on meanwhile.
bool NativePlayerWnd::FetchHttp(bool bPost, const std::string& strUrl, const std::string& strPost,
                                const SLoadRecord* pRecord, const std::function<void()>& fnAnswered)
{
    if (!m_pRequests)
    {
        m_pRequests = std::make_unique<CUrlRequests>();
    }
    const SLoadRecord record = pRecord ? *pRecord : SLoadRecord();
    const bool bRecord = pRecord != nullptr;
    return m_pRequests->Fetch(bPost, QString::fromStdString(strUrl), QByteArray::fromStdString(strPost),
                              [this, record, bRecord, strUrl, fnAnswered](const SUrlResult& r)
                              {
                                  if (!r.bOk)
                                  {
                                      ReportCannotLoadMovie(this, nullptr, strUrl.c_str());
                                      return;
                                  }
                                  if (bRecord)
                                  {
                                      DeliverLoad(record, strUrl, r.body);
                                  }
                                  if (fnAnswered)
                                  {
                                      fnAnswered();
                                  }
                              });
}

bool NativePlayerWnd::LoadURL(const std::string& strUrl, const std::string& strPost,
                              const SLoadRecord* pRecord, const std::function<void()>& fnAnswered)
{
    if (!IsHttpUrl(strUrl))
    {
        const bool bOk = LoadFile(strUrl, pRecord);
        if (bOk && fnAnswered)
        {
            fnAnswered();
        }
        return bOk;
    }
    return FetchHttp(true, strUrl, strPost, pRecord, fnAnswered);
}

bool NativePlayerWnd::LoadFile(const std::string& strUrl, const SLoadRecord* pRecord)
{
    if (IsHttpUrl(strUrl))
    {
        return FetchHttp(false, strUrl, std::string(), pRecord);
    }
    QString strName = MovieTextToWide(strUrl, IsUtf8());
    if (strName.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
    {
        strName = strName.mid(7);
    }
    const QString strPath = ResolveMovieFile(strName);
    if (strPath.isEmpty())
    {
        return false;
    }
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        return false;
    }
    QByteArray data = file.readAll();
    if (pRecord && !data.isEmpty())
    {
        DeliverLoad(*pRecord, strUrl, std::move(data));
    }
    return true;
}

// Only names relative to the movie's folder that stay inside it, links followed, are read: a movie cannot
// reach other files of the machine through a load (the rule of player/host/MovieFolderFiles.h).
QString NativePlayerWnd::ResolveMovieFile(const QString& strName) const
{
    return ResolveMovieFolderFile(m_strMovieFolder, strName);
}

bool NativePlayerWnd::HasPendingLoads() const
{
    return m_pRequests && m_pRequests->Pending() > 0;
}

void NativePlayerWnd::WaitForLoads(int nLimitMs)
{
    if (m_pRequests)
    {
        m_pRequests->WaitForAll(nLimitMs);
    }
}

// The preview window answers the commands a projector knows by doing nothing; nothing a movie names
// is ever run.
void NativePlayerWnd::FSCommand(const char*, const char*)
{
}
