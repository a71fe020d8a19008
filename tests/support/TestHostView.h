#pragma once

#include <QStringList>

#include "player/host/NativePlayerWnd.h"

// A host window for the player's tests: a client area of the size given, no timers or screen, and the
// addresses the player asks it to show in a browser kept in a list (it opens nothing). It answers as the
// active stage window when told to.
struct STestHostView : IPlayerHostView
{
    explicit STestHostView(SRect rcClient = SRect::Make(0, 100, 0, 100), bool bActiveStage = false)
        : m_rcClient(rcClient)
        , m_bActiveStage(bActiveStage)
    {
    }
    bool StartTimers(int, int) override { return true; }
    void StopTimers() override {}
    SRect GetClientRect() override { return m_rcClient; }
    void CopyToScreen(const QImage&, const SRect&) override {}
    void SetCursorKind(int) override {}
    void SetFullScreen(bool) override {}
    bool IsActiveStagePlayer() override { return m_bActiveStage; }
    void OpenInBrowser(const QString& strAddress) override { m_aOpened.append(strAddress); }

    SRect m_rcClient;
    bool m_bActiveStage;
    QStringList m_aOpened;
};
