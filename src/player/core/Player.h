#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "player/core/PlayerInterfaces.h"
#include "player/display/DisplayList.h"
#include "player/host/OffscreenBitmap.h"
#include "player/script/ScriptMessages.h"
#include "player/stream/Clip.h"

class CSoundMix;
class IPreviewObjects;
class IScriptOutput;
class SObjectInstance;

// Where a loaded movie or variables go: a level, or (level -1) the clip a target path names.
struct SLoadRecord
{
    int nLevel = 0;
    std::string strTarget;
    bool bVariables = false;
};

// The host's paint callback: called with the bitmap's painter when the off-screen bitmap has just been
// made and the movie has no background, so the host paints what lies under the movie.
struct SHostPaintCallback
{
    void (*pCallback)(SHostPaintCallback* pSelf) = nullptr;
    void* pContext = nullptr;
    QImage* pImage = nullptr; // written by the player just before each call
    SRect rc;                 // the host's own
};

// The platform-independent heart of the built-in player: the level-0 movie, the display list, the
// off-screen bitmap, time keeping and frame stepping, levels, quality, the script value stack, and the
// mouse and drag state. Everything that touches the outside goes through the virtual operations that
// the host class implements (NativePlayerWnd).
class SPlayer
{
public:
    explicit SPlayer(IPlayerClock* pClock = nullptr);
    virtual ~SPlayer();
    SPlayer(const SPlayer&) = delete;
    SPlayer& operator=(const SPlayer&) = delete;

    // ---- Host operations ----
    virtual bool StartTimers(int nFrameMs, int nCaretMs) = 0;
    virtual void StopTimers() = 0;
    virtual void InvalidateWindow(const SRect& rcPixels) = 0;
    virtual SRect GetClientRect() = 0;
    virtual void OnMovieSize(int nWidth, int nHeight) = 0;
    virtual void SetFullScreen(bool bOn) = 0;
    // Fetch what a load request names (an HTTP POST of the data, or a GET or a file read) and hand it
    // to DeliverLoad, now or later; false when it cannot be fetched. A null record discards the answer.
    // fnAnswered (may be empty) runs once the answer has come, unless the request failed.
    virtual bool LoadURL(const std::string& strUrl, const std::string& strPost, const SLoadRecord* pRecord,
                         const std::function<void()>& fnAnswered = {}) = 0;
    virtual bool LoadFile(const std::string& strUrl, const SLoadRecord* pRecord) = 0;
    virtual void StreamClosed(void* pStreamRecord) = 0;
    virtual void FSCommand(const char* pCommand, const char* pArgs) = 0;
    virtual bool UpdateCursor() = 0;
    virtual void Blit() = 0;
    virtual void HitTest(SPoint pt, bool bDown, bool bRedraw) = 0;
    // The clipboard of text fields: the host's, or a text kept by the player without one.
    virtual void SetClipboardText(const QString& str) { m_strClipboard = str; }
    virtual QString GetClipboardText() { return m_strClipboard; }
    // getURL to a browser window: only the player of the active document's stage window, with the
    // option on, opens addresses in the user's browser; every other player neither traces nor opens.
    virtual bool IsActiveStagePlayer() { return false; }
    // An absolute address or file path for the user's browser.
    virtual void OpenInBrowser(const QString&) {}

    // ---- Time and frames ----
    uint32_t GetTime();
    void FrameTick(bool bPolling);
    void DoActions();
    void UpdateView(int nMode);
    void UpdateScreen();
    void InvalidateAll();
    void StartPlaying();
    void StopPlaying();

    // ---- Levels ----
    SClip* GetLevel(int nLevel, bool bKeep);
    void RemoveLevel(int nLevel);
    // A level that a running script removes goes once the scripts of this frame have run: its clips
    // hold the actions being run, and level 0 takes the whole player with it.
    void RemoveLevelAfterActions(int nLevel);
    void RemoveAllLevels();
    void ResetPlayer();

    // ---- Mouse ----
    void TrackMouse(SPoint ptPixels);
    void UpdateDropTarget();
    void ToggleCaret();
    bool IsTextSelecting() const;
    // Gives the keyboard's text focus to a field (null: none); the caret shows at once.
    void SetTextFocus(SDisplayObject* pObject);
    SMatrix DeviceMatrix() const;
    // Clears the player's references to an object that goes away.
    void ForgetObject(SDisplayObject* pObject);

    // ---- URLs, FSCommand and loading (player/core/PlayerLoading.cpp) ----
    // Every getURL action: nFlags is the GetURL2 flags byte (0x80 variables, 0x40 the window is a
    // target path), 0 for GetURL.
    void GetURL(const std::string& strUrl, const std::string& strWindow, const std::string& strPost,
                int nFlags);
    void OpenURL(const std::string& strUrl, const std::string& strWindow, const std::string& strPost);
    void LoadRequest(const std::string& strUrl, int nLevel, const std::string& strPost,
                     const std::string& strTarget, int nFlags);
    // Traces and sends a request; the window, when there is one, shows in the trace.
    bool LoadURLRequest(const std::string& strUrl, const std::string& strPost, const SLoadRecord* pRecord,
                        const std::string& strWindow = {}, const std::function<void()>& fnAnswered = {});
    // What a request fetched: variables into their clip, a movie into its level.
    void DeliverLoad(const SLoadRecord& record, const std::string& strUrl, QByteArray data);
    SClip* ReplaceSpriteWithMovie(SClip* pTarget);
    bool IsLevelClip(const SClip* pClip) const;
    // A line of the debug output (URL traces).
    void PostDebugLine(const QString& strText);

    // ---- Keyboard focus (player/core/PlayerFocus.cpp) ----
    // Tab and Shift+Tab, the arrows, Enter and Space move and use the focus; true when the key was used.
    bool HandleFocusKey(int nKey, int nModifiers);
    int CollectFocusable();
    void FocusNext();
    void FocusPrevious();
    void FocusDirection(int nDirection); // 0 up, 1 down, 2 right, 3 left
    void PressFocus();
    void FocusObject(SDisplayObject* pObject, bool bDown, bool bRedraw);
    void SetFocus(SDisplayObject* pObject);
    // An object's bounds in device units, as focus rectangles take them.
    SRect FocusBounds(SDisplayObject* pObject);
    // A timeline rebuilt from its first frame may replace the focused text field by a new one: the field
    // that stands at the same depth with the same variable name takes back the focus and selection.
    void SaveTextFocus();
    void RestoreTextFocus(SDisplayObject* pParent);
    struct SSavedTextFocus
    {
        bool bSet = false;
        SDisplayObject* pParent = nullptr;
        std::string strVariable;
        uint16_t nDepth = 0;
        int nAnchor = 0;
        int nCaret = 0;
        bool bSelecting = false;
    } m_savedTextFocus;
    SDisplayObject* m_pFocus = nullptr; // the current keyboard focus
    SRect m_rcFocusObject;
    SDisplayObject* m_pSavedFocus = nullptr; // the focus before the last move
    SRect m_rcSavedFocus;
    std::vector<SDisplayObject*> m_aFocusable;

    // ---- Value stack ----
    void Push(const char* pText, int nType);
    std::string Pop(int* pType);
    void PushString(const char* pText) { Push(pText, 0); }
    void PushNumber(double d);
    void PushBoolean(bool b);
    std::string PopString();
    double PopNumber();
    std::string DescribeStack() const;
    int GetStackCount() const { return int(m_aStack.size()); }

    // ---- Scripts: target paths, variables and properties (player/script/ScriptPaths.cpp) ----
    // The SWF version of the level-0 movie: it decides the script rules and the text encoding.
    int GetSwfVersion() const { return m_root.m_nVersion; }
    bool IsUtf8() const { return m_root.m_nVersion >= 6; }
    SDisplayObject* FindTarget(SDisplayObject* pStart, const char* pPath, bool bAllowVariables);
    SClip* FindClip(SDisplayObject* pStart, const char* pPath);
    SObjectInstance* FindObject(SObjectInstance* pStart, const char* pPath, bool bAllowVariables);
    SDisplayObject* SplitTarget(const char* pPath, SDisplayObject* pStart, std::string* pRest, bool* pbFound);
    SObjectInstance* SplitTargetObject(const char* pPath, SObjectInstance* pStart, std::string* pRest,
                                       bool* pbFound);
    SClip* SplitTargetClip(const char* pPath, SDisplayObject* pStart, std::string* pRest, bool* pbFound);
    bool GetTargetPath(SDisplayObject* pObject, bool bWithLevel, std::string* pOut);
    bool GetTargetPathOf(SObjectInstance* pObject, bool bWithLevel, std::string* pOut);
    static int LevelNumberOf(const char* pText);
    bool GetVariable(SObjectInstance* pObject, SClip* pClip, const char* pName, std::string* pOut, int* pType,
                     bool bQuiet, bool bFindObjects, bool bSplit);
    bool GetVariableAt(SDisplayObject* pObject, const char* pName, std::string* pOut, int* pType, bool bQuiet,
                       bool bFindObjects, bool bSplit);
    bool ReadScrollName(SClip* pClip, const std::string& strName, int* pResult);
    bool GetVariableInClip(SClip* pClip, SClip* pHome, const char* pName, std::string* pOut, int* pType,
                           bool bQuiet, bool bFindObjects, bool bSplit);
    // A null value removes the variable.
    void SetVariable(SObjectInstance* pObject, SClip* pClip, const char* pName, const char* pValue, int nType,
                     bool bUpdate, bool bSplit);
    void SetVariableAt(SDisplayObject* pObject, const char* pName, const char* pValue, int nType,
                       bool bUpdate, bool bSplit);
    void SetVariableInClip(SClip* pClip, SClip* pHome, const char* pName, const char* pValue, int nType,
                           bool bUpdate, bool bSplit);
    double GetPropertyNumber(SClip* pClip, int nIndex);
    std::string GetPropertyText(SClip* pClip, int nIndex, int* pType);
    void SetPropertyNumber(SClip* pClip, int nIndex, double dValue);
    void SetPropertyText(SClip* pClip, int nIndex, const char* pText, int nType);
    SClip* ResolveFrame(const char* pTarget, SClip* pClip, int* pFrame);
    int CallFrame(SClip* pClip, int nFrame);
    void ForgetClip(SClip* pClip);

    // ---- Hooks ----
    // A runner set here is borrowed: the player never deletes it, and stops using it when the player is
    // destroyed (a host may destroy its runner first). Null runs no actions.
    void SetActionRunner(IActionRunner* p) { m_pActions = p; }
    // A new device takes effect for the sounds started after it; those playing stop.
    void SetAudioOut(IAudioOut* p);
    // The mixer of this player's sounds, made on first use with the player's device and clock.
    CSoundMix* GetSoundMix();
    // Stops the sounds a clip started (event sounds and its stream), before the clip's data goes.
    void StopSounds(const SClip* pClip);
    void SetPreviewObjects(const IPreviewObjects* p) { m_pPreviewObjects = p; }
    void SetScriptOutput(IScriptOutput* p) { m_pScriptOutput = p; }
    IScriptOutput* GetScriptOutput() const { return m_pScriptOutput; }
    IActionRunner* GetActionRunner() const { return m_pActions; }
    const IPreviewObjects* GetPreviewObjects() const { return m_pPreviewObjects; }
    IAudioOut* GetAudioOut() const { return m_pAudioOut; }

    // Set by every new player; cleared by the stage view to stop running actions.
    static bool s_bRunActions;

    // The last key the host pressed, as scripts read it: the key code or typed character its key press
    // gave (Key.getAscii) and its virtual-key code (Key.getCode); 0 before any key.
    int m_nLastKeyCode = 0;
    int m_nLastVirtualKey = 0;
    // The virtual keys the host holds down now (Key.isDown).
    bool m_abKeyDown[256] = {};

    // ---- State ----
    SClip m_root;
    SDisplayList m_display;
    SOffscreenBitmap m_bitmap;
    SHostPaintCallback* m_pPaintCallback = nullptr;
    bool m_bFollowMainTimeline = false;
    SDisplayObject* m_pFollowedSprite = nullptr;
    bool m_bHighQuality = true;
    bool m_bAutoQuality = false;
    int m_nTicksSinceChange = 1000;
    bool m_bBestQuality = false;
    int m_nSoundBufTime = 5;
    int m_nSlowTicks = 0, m_nFastTicks = 0, m_nTicks = 0;
    bool m_bFirstLoad = true;
    std::string m_strRootUrl;
    uint32_t m_nScaleMode = 0x1000;
    SRect m_rcView;
    SPoint m_ptPan;
    bool m_bPanning = false;
    bool m_bAbort = false;
    SScriptMessageLog m_scriptMessages;
    SDisplayObject* m_pFocusedText = nullptr;
    bool m_bCaretVisible = false;
    SDisplayObject* m_pDragged = nullptr;
    bool m_bDragging = false;
    SPoint m_ptDragOffset;
    SPoint m_ptMouse; // twips
    int m_nActionsDepth = 0;
    std::vector<int> m_aLevelsToRemove; // removed by scripts while they ran (RemoveLevelAfterActions)
    int m_nLookupDepth = 0;             // nested variable lookups and assignments (kMaxLookupDepth)
    uint32_t m_nNextFrameTime = 0;
    bool m_bStarted = false;
    bool m_bTimersRunning = false;
    int m_nLastMouseState = -1; // -1 none, 0 up, 1 down
    SPoint m_ptLastMouse;
    uint32_t m_nStartTime = 0;
    // The random generators of this movie's scripts, so that two players of one movie on the same clock
    // draw the same numbers: the random action's shift register (0 until its first use seeds it from
    // the clock) and Math.random's C library generator (seed 1: the movie never calls srand).
    uint32_t m_nRandomState = 0;
    uint32_t m_nMathRandomState = 1;
    // Actions' worth of data copied by the running scripts and not yet counted against the action limit
    // (player/script/ScriptLimits.h).
    int64_t m_nScriptWork = 0;
    // The bytes of script objects alive past which this player's scripts stop (ScriptLimits.h).
    int64_t m_nScriptHeapLimit = int64_t(512) << 20;

private:
    IPlayerClock* m_pClock = nullptr;
    IActionRunner* m_pActions = nullptr;
    std::unique_ptr<IActionRunner> m_pOwnRunner; // the action interpreter every player starts with
    IScriptOutput* m_pScriptOutput = nullptr;
    // The first clip whose streaming sound plays on a device, which the frame tick follows; null when none.
    SClip* FindSoundSyncClip() const;

    CSilentAudioOut m_silent;
    IAudioOut* m_pAudioOut = &m_silent;
    std::unique_ptr<CSoundMix> m_pSoundMix; // null until the first sound
    const IPreviewObjects* m_pPreviewObjects = nullptr;
    std::vector<std::pair<std::string, int>> m_aStack;
    QString m_strClipboard;
    std::vector<SClip*> m_aStepping;
};

// A getURL address made absolute for the browser: an address with ":" (a scheme) or a path from the
// root stays as it is; any other name is joined to the folder (a leading "./" gives way to it).
QString MakeAbsolutePath(const QString& strPath, const QString& strFolder);
