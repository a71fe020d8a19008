#include "player/host/ScriptRunner.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/StringTable.h"
#include "player/StringIds.h"
#include "player/core/PlayerInterfaces.h"
#include "player/host/HeadlessPlayer.h"
#include "player/script/ScriptMessages.h"
#include "player/stream/Clip.h"

namespace
{

// Collects the player's script output: plain lines from trace actions, composed messages and the action
// trace apart.
class CCollectingOutput : public IScriptOutput
{
public:
    explicit CCollectingOutput(const SScriptRunRequest& req, SScriptRunResult& result)
        : m_req(req)
        , m_result(result)
    {
    }
    void PostDebugOutput(const QString& strText, bool bScriptMessage, bool) override
    {
        if (bScriptMessage || strText.startsWith(QLatin1String("::")))
        {
            m_result.aMessages.append(strText);
        }
        else
        {
            m_result.aTrace.append(strText);
        }
    }
    bool IsActionTraceOn() const override { return m_req.bActionTrace; }
    int GetVerbosity() const override { return m_req.nVerbosity; }

private:
    const SScriptRunRequest& m_req;
    SScriptRunResult& m_result;
};

// ---- Input ----

struct SNamedKey
{
    const char* pName;
    int nQtKey;
    const char* pText;
};
// The runner's key names and the keys they are here.
constexpr SNamedKey kNamedKeys[] = {
    {"ArrowUp", Qt::Key_Up, ""},
    {"ArrowDown", Qt::Key_Down, ""},
    {"ArrowLeft", Qt::Key_Left, ""},
    {"ArrowRight", Qt::Key_Right, ""},
    {"Backspace", Qt::Key_Backspace, ""},
    {"Delete", Qt::Key_Delete, ""},
    {"End", Qt::Key_End, ""},
    {"Enter", Qt::Key_Return, ""},
    {"Escape", Qt::Key_Escape, ""},
    {"Home", Qt::Key_Home, ""},
    {"Insert", Qt::Key_Insert, ""},
    {"PageUp", Qt::Key_PageUp, ""},
    {"PageDown", Qt::Key_PageDown, ""},
    {"Space", Qt::Key_Space, " "},
    {"Tab", Qt::Key_Tab, ""},
    {"NumpadUp", Qt::Key_Up, ""},
    {"NumpadDown", Qt::Key_Down, ""},
    {"NumpadLeft", Qt::Key_Left, ""},
    {"NumpadRight", Qt::Key_Right, ""},
    {"NumpadHome", Qt::Key_Home, ""},
    {"NumpadEnd", Qt::Key_End, ""},
    {"NumpadPageUp", Qt::Key_PageUp, ""},
    {"NumpadPageDown", Qt::Key_PageDown, ""},
    {"NumpadInsert", Qt::Key_Insert, ""},
    {"NumpadDelete", Qt::Key_Delete, ""},
};

struct SEditCommand
{
    const char* pName;
    int nQtKey;
    Qt::KeyboardModifiers modifiers;
};
// The editing commands a key press makes in a text field.
const SEditCommand kEditCommands[] = {
    {"Enter", Qt::Key_Return, {}},
    {"Backspace", Qt::Key_Backspace, {}},
    {"Delete", Qt::Key_Delete, {}},
    {"SelectAll", Qt::Key_A, Qt::ControlModifier},
    {"Copy", Qt::Key_C, Qt::ControlModifier},
    {"Cut", Qt::Key_X, Qt::ControlModifier},
    {"Paste", Qt::Key_V, Qt::ControlModifier},
    {"MoveLeft", Qt::Key_Left, {}},
    {"MoveRight", Qt::Key_Right, {}},
    {"MoveLeftWord", Qt::Key_Left, Qt::ControlModifier},
    {"MoveRightWord", Qt::Key_Right, Qt::ControlModifier},
    {"MoveLeftLine", Qt::Key_Home, {}},
    {"MoveRightLine", Qt::Key_End, {}},
    {"MoveLeftDocument", Qt::Key_Home, Qt::ControlModifier},
    {"MoveRightDocument", Qt::Key_End, Qt::ControlModifier},
    {"SelectLeft", Qt::Key_Left, Qt::ShiftModifier},
    {"SelectRight", Qt::Key_Right, Qt::ShiftModifier},
    {"SelectLeftWord", Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier},
    {"SelectRightWord", Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier},
    {"SelectLeftLine", Qt::Key_Home, Qt::ShiftModifier},
    {"SelectRightLine", Qt::Key_End, Qt::ShiftModifier},
    {"SelectLeftDocument", Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier},
    {"SelectRightDocument", Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier},
};

// The toolkit's key of a typed character (0 when it has none of its own).
int QtKeyOfCharacter(QChar c)
{
    const QChar u = c.toUpper();
    if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ')
    {
        return u.unicode();
    }
    return 0;
}

// The modifier a held key gives, or none.
Qt::KeyboardModifiers ModifierOfKey(const QString& strName)
{
    if (strName == QLatin1String("LeftShift") || strName == QLatin1String("RightShift"))
    {
        return Qt::ShiftModifier;
    }
    if (strName == QLatin1String("LeftControl") || strName == QLatin1String("RightControl"))
    {
        return Qt::ControlModifier;
    }
    if (strName == QLatin1String("LeftAlt"))
    {
        return Qt::AltModifier;
    }
    return {};
}

// A key-down event's key: a named key, {"Char": c} or {"Numpad": c}. False for a value of another form.
bool ReadKey(const QJsonValue& key, SScriptRunInput* pEvent)
{
    if (key.isString())
    {
        for (const SNamedKey& k : kNamedKeys)
        {
            if (key.toString() == QLatin1String(k.pName))
            {
                pEvent->nQtKey = k.nQtKey;
                pEvent->strText = QString::fromLatin1(k.pText);
                return true;
            }
        }
        // Keys that type nothing and move nothing here (function keys, locks, modifiers).
        pEvent->nQtKey = 0;
        return true;
    }
    const QJsonObject o = key.toObject();
    const QString strChar =
        o.value(QLatin1String(o.contains(QLatin1String("Char")) ? "Char" : "Numpad")).toString();
    if (strChar.size() != 1)
    {
        return false;
    }
    pEvent->nQtKey = QtKeyOfCharacter(strChar[0]);
    pEvent->strText = strChar;
    return true;
}
} // namespace

bool ParseScriptRunInput(const QByteArray& json, std::vector<SScriptRunInput>* pEvents, QString* pError)
{
    pEvents->clear();
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (!doc.isArray())
    {
        *pError = parse.error != QJsonParseError::NoError
                      ? parse.errorString()
                      : QStringLiteral("the input is not a list of events");
        return false;
    }
    int nFrame = 1;
    Qt::KeyboardModifiers held;
    bool bFocus = true;
    bool bKeyDownLast = false; // the last event read was a key-down, whose character or command may follow
    for (const QJsonValue& v : doc.array())
    {
        const QJsonObject o = v.toObject();
        const QString strType = o.value(QLatin1String("type")).toString();
        const QJsonArray pos = o.value(QLatin1String("pos")).toArray();
        SScriptRunInput e;
        e.nAfterFrame = nFrame;
        e.x = pos.size() == 2 ? pos[0].toInt() : 0;
        e.y = pos.size() == 2 ? pos[1].toInt() : 0;
        e.modifiers = held;
        const SScriptRunInput* pPending = bKeyDownLast ? &pEvents->back() : nullptr;
        bKeyDownLast = false;
        if (strType == QLatin1String("Wait"))
        {
            ++nFrame;
        }
        else if (strType == QLatin1String("MouseMove") || strType == QLatin1String("MouseDown") ||
                 strType == QLatin1String("MouseUp"))
        {
            if (pos.size() != 2)
            {
                *pError = QStringLiteral("%1 without a position").arg(strType);
                return false;
            }
            // Only the left button presses buttons and fields.
            if (strType != QLatin1String("MouseMove") &&
                o.value(QLatin1String("btn")).toString(QStringLiteral("Left")) != QLatin1String("Left"))
            {
                continue;
            }
            e.kind = strType == QLatin1String("MouseMove")   ? SScriptRunInput::MouseMove
                     : strType == QLatin1String("MouseDown") ? SScriptRunInput::MouseDown
                                                             : SScriptRunInput::MouseUp;
            pEvents->push_back(e);
        }
        else if (strType == QLatin1String("KeyDown") || strType == QLatin1String("KeyUp"))
        {
            const QJsonValue key = o.value(QLatin1String("key"));
            const Qt::KeyboardModifiers modifier =
                key.isString() ? ModifierOfKey(key.toString()) : Qt::KeyboardModifiers();
            if (strType == QLatin1String("KeyUp"))
            {
                held &= ~modifier;
                e.kind = SScriptRunInput::KeyUp;
                if (ReadKey(key, &e) && e.nQtKey != 0 && bFocus)
                {
                    e.strText.clear();
                    pEvents->push_back(e);
                }
                continue;
            }
            held |= modifier;
            e.kind = SScriptRunInput::Key;
            if (!ReadKey(key, &e))
            {
                *pError = QStringLiteral("a key this player cannot press");
                return false;
            }
            if (!bFocus || (e.nQtKey == 0 && e.strText.isEmpty()))
            {
                continue;
            }
            pEvents->push_back(e);
            bKeyDownLast = true;
        }
        else if (strType == QLatin1String("TextInput") || strType == QLatin1String("TextControl"))
        {
            e.kind = SScriptRunInput::Key;
            if (strType == QLatin1String("TextInput"))
            {
                const QString strChar = o.value(QLatin1String("codepoint")).toString();
                if (strChar.isEmpty())
                {
                    *pError = QStringLiteral("TextInput without a character");
                    return false;
                }
                e.strText = strChar == QLatin1String("\n") ? QString() : strChar;
                e.nQtKey =
                    strChar == QLatin1String("\n") ? int(Qt::Key_Return) : QtKeyOfCharacter(strChar[0]);
            }
            else
            {
                const QString strCode = o.value(QLatin1String("code")).toString();
                const SEditCommand* pCommand = nullptr;
                for (const SEditCommand& c : kEditCommands)
                {
                    if (strCode == QLatin1String(c.pName))
                    {
                        pCommand = &c;
                    }
                }
                if (!pCommand)
                {
                    *pError = QStringLiteral("the editing command %1 is not played here").arg(strCode);
                    return false;
                }
                e.nQtKey = pCommand->nQtKey;
                e.modifiers |= pCommand->modifiers;
            }
            // What the key-down before it typed already.
            const bool bSamePress =
                pPending && pPending->nQtKey == e.nQtKey &&
                (e.strText.isEmpty() || pPending->strText.compare(e.strText, Qt::CaseInsensitive) == 0);
            if (bSamePress)
            {
                pEvents->back().strText = e.strText;
                pEvents->back().modifiers = e.modifiers;
            }
            else if (bFocus)
            {
                pEvents->push_back(e);
            }
        }
        else if (strType == QLatin1String("SetClipboardText"))
        {
            e.kind = SScriptRunInput::Clipboard;
            e.strText = o.value(QLatin1String("text")).toString();
            pEvents->push_back(e);
        }
        else if (strType == QLatin1String("FocusLost") || strType == QLatin1String("FocusGained"))
        {
            bFocus = strType == QLatin1String("FocusGained");
        }
        else if (strType != QLatin1String("MouseWheel"))
        {
            *pError = QStringLiteral("the event %1 is not played here").arg(strType);
            return false;
        }
    }
    return true;
}

void PlayScriptRunInput(NativePlayerWnd& player, const std::vector<SScriptRunInput>& aInput, int nFrame,
                        bool* pbDown)
{
    for (const SScriptRunInput& e : aInput)
    {
        if (e.nAfterFrame != nFrame)
        {
            continue;
        }
        SPoint pt = player.m_display.m_camera.m_mat.TransformPoint({e.x * 20, e.y * 20});
        if (player.m_display.m_bAntiAlias)
        {
            pt = {pt.x / 4, pt.y / 4};
        }
        switch (e.kind)
        {
        case SScriptRunInput::MouseMove:
            player.OnMouseMove(pt.x, pt.y, *pbDown);
            break;
        case SScriptRunInput::MouseDown:
            *pbDown = true;
            player.OnMouseDown(pt.x, pt.y);
            break;
        case SScriptRunInput::MouseUp:
            *pbDown = false;
            player.OnMouseUp(pt.x, pt.y);
            break;
        case SScriptRunInput::Key:
            player.OnQtKey(e.nQtKey, e.modifiers, e.strText);
            break;
        case SScriptRunInput::KeyUp:
            player.OnQtKeyUp(e.nQtKey);
            break;
        case SScriptRunInput::Clipboard:
            player.SetClipboardText(e.strText);
            break;
        }
    }
}

SScriptRunResult RunSwfScripts(const QByteArray& data, const SScriptRunRequest& req)
{
    SScriptRunResult result;
    const SSwfInput input = OpenSwfInput(data);
    if (!input.strError.isEmpty())
    {
        result.strError = input.strError;
        return result;
    }
    const QByteArray& swf = input.swf;
    // A header cut short leaves nothing to run, which would look like a movie that traces nothing.
    SClip probe;
    probe.PushData(reinterpret_cast<const uint8_t*>(swf.constData()),
                   int32_t(std::min<qsizetype>(swf.size(), 64)));
    if (!probe.m_bHeaderParsed && probe.m_nError != CLIP_ERR_MEMORY)
    {
        result.strError = LoadResString(IDS_PLAYER_HEADER_CUT);
        return result;
    }
    CCollectingOutput output(req, result);
    {
        CHeadlessPlayer headless;
        NativePlayerWnd& player = headless.Player();
        player.SetScriptOutput(&output);
        player.SetMovieFolder(req.strMovieFolder);
        player.SetStageRect(SRect::Make(0, 40, 0, 30));
        if (!player.PlayFromMemory(reinterpret_cast<const uint8_t*>(swf.constData()), swf.size()))
        {
            // A header that announces more than the player plays (a 4 GB length) is no foreign file.
            result.strError = LoadResString(player.m_root.m_nError == CLIP_ERR_MEMORY ? IDS_PLAYER_TOO_LARGE
                                                                                      : IDS_PLAYER_NOT_SWF);
            return result;
        }
        // Frame 1 has run once the movie started; each further frame is one tick of the clock.
        bool bDown = false;
        PlayScriptRunInput(player, req.aInput, 1, &bDown);
        for (int i = 1; i < req.nFrames && !player.m_bAbort; ++i)
        {
            headless.StepToNextFrame();
            PlayScriptRunInput(player, req.aInput, i + 1, &bDown);
        }
        result.bAborted = player.m_bAbort;
        player.SetScriptOutput(nullptr);
    }
    return result;
}
