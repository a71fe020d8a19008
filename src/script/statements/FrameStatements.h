#pragma once

#include "ActionObj.h"
#include "BlockStatements.h"

// A frame label as the jumps and the labels of frames name it: an underscore before a leading digit,
// and ".", "/" and ":" (path separators of the player) replaced by "_".
QString MakeFrameLabelName(const QString& strText);

// gotoAndPlay and its relatives: a jump to a frame number or expression, to a frame label, by a
// number of frames, or to a frame of a scene, then playing on or stopping there. The scene is empty,
// a scene name, or one of the scene tokens ("<current scene>", "<first scene>", "<last scene>",
// "<previous scene>", "<next scene>").

class CActionGotoFrame : public CActionObj
{
    DECLARE_SERIAL(CActionGotoFrame)
public:
    static constexpr int kSchema = 6;
    enum EKind
    {
        FRAME_NUMBER = 0, // a number or an expression
        FRAME_LABEL = 1,
        FRAME_SKIP = 2 // "1" next, "-1" previous
    };

    CActionGotoFrame() = default;
    CActionGotoFrame(CBrivoObj* pParent, int nKind, bool bPlay, const QString& strScene,
                     const QString& strFrame);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    // With a scene: the scene it names, found from the timeline that holds the statement (null when
    // there is none); without one, the timeline its target path names.
    CBrivoObj* GetContainer() override;
    int GetFrameKind() const { return m_nKind; }
    // Switching to the label kind gives the frame text the form of a label.
    void SetFrameKind(int nKind);
    const QString& GetFrame() const { return m_strFrame; }
    void SetFrame(const QString& str);
    const QString& GetScene() const { return m_strScene; }
    void SetScene(const QString& str) { m_strScene = str; }
    bool IsPlay() const { return m_nPlay != 0; }
    void SetPlay(bool b) { m_nPlay = b ? 1 : 0; }
    bool IsLegacyRecord() const { return m_bLegacy; }
    // Puts the target right for a scene first (FixSceneTarget), then prints the line.
    QString GetIndentedText(int nLevel) const override;
    // A jump into a scene addresses the root timeline where a clip's script would address the clip.
    void FixSceneTarget();
    // Once the whole movie is read: a record of the first versions drops a scene that a clip's jump
    // cannot use and from then on behaves like a new statement.
    void FixLegacyRecord();

private:
    void LoadOlder(CArchive& ar, unsigned v);
    QString m_strScene;
    int32_t m_nKind = FRAME_NUMBER;
    QString m_strFrame;
    int32_t m_nPlay = 1;
    bool m_bLegacy = false; // read from a record before version 3; not stored
};

// "if (frameLoaded(10)) {", "if (sceneFrameLoaded("Scene 2", 1)) {": runs its block once the frame is
// loaded. Scene, frame kind and frame mean what they mean for a jump; the label kind prints the
// label quoted, the skip kind a frame ahead of the current one.
class CActionIfFrameLoaded : public CConditionalAction
{
    DECLARE_SERIAL(CActionIfFrameLoaded)
public:
    static constexpr int kSchema = 7;

    CActionIfFrameLoaded() = default;
    explicit CActionIfFrameLoaded(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    // Puts the target right for a scene first (FixSceneTarget), then prints the block.
    QString GetIndentedText(int nLevel) const override;

    int GetFrameKind() const { return m_nKind; }
    void SetFrameKind(int nKind);
    const QString& GetFrame() const { return m_strFrame; }
    void SetFrame(const QString& str);
    void SetFrameNumber(int n) { m_nKind = CActionGotoFrame::FRAME_NUMBER, m_strFrame = QString::number(n); }
    const QString& GetScene() const { return m_strScene; }
    void SetScene(const QString& str) { m_strScene = str; }
    // The label for the label kind; false for the others.
    bool GetFrameLabel(QString& strLabel) const;
    bool IsLegacyRecord() const { return m_bLegacy; }
    // A scene test addresses the root timeline where a clip's script would address the clip.
    void FixSceneTarget();

private:
    void LoadOlder(CArchive& ar, unsigned v);
    QString m_strScene;
    int32_t m_nKind = CActionGotoFrame::FRAME_NUMBER;
    QString m_strFrame;
    bool m_bLegacy = false; // read from a record before version 4; not stored
};
