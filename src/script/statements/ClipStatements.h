#pragma once

#include "ActionObj.h"

// The guided statements that act on movie clips and sounds (duplicate, remove, drag, stop all
// sounds) and those that talk to the browser or the host (getURL, mailTo, javascript, fscommand).
// A field that may hold literal content or an expression keeps an expression flag beside it: 0
// prints the text quoted, non-zero prints it as written.

// ---- Movie clips and sounds ----

// target.duplicateMovieClip(name, depth);
class CActionDuplicateSprite : public CActionObj
{
    DECLARE_SERIAL(CActionDuplicateSprite)
public:
    static constexpr int kSchema = 3;
    CActionDuplicateSprite() = default;
    explicit CActionDuplicateSprite(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    const QString& GetNewName() const { return m_strName; }
    bool IsNameExpression() const { return m_nExpression != 0; }
    const QString& GetDepth() const { return m_strDepth; }
    void SetCopy(const QString& strName, bool bExpression, const QString& strDepth)
    {
        m_strName = strName, m_nExpression = bExpression ? 1 : 0, m_strDepth = strDepth;
    }

private:
    QString m_strName;
    int32_t m_nExpression = 0;
    QString m_strDepth = QStringLiteral("1");
};

// target.removeMovieClip();
class CActionRemoveSprite : public CActionObj
{
    DECLARE_SERIAL(CActionRemoveSprite)
public:
    static constexpr int kSchema = 1;
    CActionRemoveSprite() = default;
    explicit CActionRemoveSprite(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return GetTargetPrefix() + QStringLiteral("removeMovieClip();"); }
};

// startDrag(_target, lock, left, top, right, bottom); the bounds only while constrained.
class CActionStartDrag : public CActionObj
{
    DECLARE_SERIAL(CActionStartDrag)
public:
    static constexpr int kSchema = 4;
    CActionStartDrag() = default;
    explicit CActionStartDrag(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    QString GetDisplayText() const override;
    const QString& GetLockText() const { return m_strLock; }
    void SetLockText(const QString& str) { m_strLock = str; }
    // The lock as a flag: "true" or "false".
    void SetLocked(bool b) { m_strLock = b ? QStringLiteral("true") : QStringLiteral("false"); }
    bool IsConstrained() const { return m_nConstrain != 0; }
    // Left, top, right and bottom; any given bound constrains the drag.
    void SetBounds(const QString& strLeft, const QString& strTop, const QString& strRight,
                   const QString& strBottom);
    void SetConstrained(bool b) { m_nConstrain = b ? 1 : 0; }
    const QString& GetLeft() const { return m_strLeft; }
    const QString& GetTop() const { return m_strTop; }
    const QString& GetRight() const { return m_strRight; }
    const QString& GetBottom() const { return m_strBottom; }

private:
    QString Format(const QString& strEmptyBound) const;
    QString m_strLock = QStringLiteral("false");
    int32_t m_nConstrain = 0;
    QString m_strLeft;
    QString m_strRight;
    QString m_strTop;
    QString m_strBottom;
};

class CActionStopDrag : public CActionObj
{
    DECLARE_SERIAL(CActionStopDrag)
public:
    static constexpr int kSchema = 1;
    CActionStopDrag() = default;
    explicit CActionStopDrag(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    bool HasOptions() const override { return false; }
    QString GetText() const override { return QStringLiteral("stopDrag();"); }
};

class CActionStopSounds : public CActionObj
{
    DECLARE_SERIAL(CActionStopSounds)
public:
    static constexpr int kSchema = 1;
    CActionStopSounds() = default;
    explicit CActionStopSounds(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    bool HasOptions() const override { return false; }
    QString GetText() const override { return QStringLiteral("stopAllSounds();"); }
};

// A statement of older movie files that set a clip's position, scale, rotation, opacity and visibility
// in one step. Nothing makes one any more: loading replaces it by one assignment per property it set
// (ConvertTransformStatements), so it keeps the base text.
class CActionTransform : public CActionObj
{
    DECLARE_SERIAL(CActionTransform)
public:
    static constexpr int kSchema = 4;
    // In the order of the stored groups: x, y, x scale, y scale, rotation, alpha, visible.
    static constexpr int kPropertyCount = 7;
    static const char* PropertyName(int i);

    CActionTransform() = default;
    void Serialize(CArchive& ar) override;
    // 0: the property is not set; otherwise one more than the assignment's operator code.
    int GetMode(int i) const { return m_anModes[i]; }
    void SetMode(int i, int nMode) { m_anModes[i] = nMode; }
    void SetValue(int i, double d) { m_adValues[i] = d; }
    void SetExpression(int i, const QString& str) { m_astrExpressions[i] = str; }
    // The expression text when there is one, else the number as the script writes it.
    QString GetValueText(int i) const;

private:
    int32_t m_anModes[kPropertyCount] = {};
    double m_adValues[kPropertyCount] = {};
    QString m_astrExpressions[kPropertyCount];
};

// Replaces every transform statement below pOwner, in nested blocks too, by assignments of the
// properties it set, placed where it stood and in property order.
void ConvertTransformStatements(CBrivoObj* pOwner);

// ---- Browser and host ----

// One text that may be literal content or an expression.
struct SScriptField
{
    QString strText;
    int32_t nExpression = 0;
    // The text quoted as a string literal, or unchanged for an expression.
    QString Printed() const;
    bool operator==(const SScriptField& o) const
    {
        return strText == o.strText && nExpression == o.nExpression;
    }
};

// getURL(url, window, "GET" or "POST");
class CActionGotoURL : public CActionObj
{
    DECLARE_SERIAL(CActionGotoURL)
public:
    static constexpr int kSchema = 5;
    CActionGotoURL() = default;
    explicit CActionGotoURL(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    SScriptField m_url;
    SScriptField m_window;
    int32_t m_nVariables = 0; // 0 none, 1 GET, 2 POST
};

// mailTo(to, cc, subject, body);
class CActionMailto : public CActionObj
{
    DECLARE_SERIAL(CActionMailto)
public:
    static constexpr int kSchema = 4;
    CActionMailto() = default;
    explicit CActionMailto(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    SScriptField m_aFields[4]; // to, cc, subject, body
};

// javascript(text);
class CActionJavascript : public CActionObj
{
    DECLARE_SERIAL(CActionJavascript)
public:
    static constexpr int kSchema = 4;
    CActionJavascript() = default;
    explicit CActionJavascript(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override { return QStringLiteral("javascript(%1);").arg(m_text.Printed()); }
    SScriptField m_text;
};

// fscommand(command, argument); the argument is left out when it is an empty literal.
class CActionFSCommand : public CActionObj
{
    DECLARE_SERIAL(CActionFSCommand)
public:
    static constexpr int kSchema = 4;
    CActionFSCommand() = default;
    explicit CActionFSCommand(CBrivoObj* pParent);
    void Serialize(CArchive& ar) override;
    QString GetName() const override;
    QString GetText() const override;
    SScriptField m_command;
    SScriptField m_argument;
};
