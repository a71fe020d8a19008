#pragma once

#include <QStringList>

#include "model/EventObj.h"
#include "model/SwfTimeline.h"

// The entries of an event list besides mouse, key and frame handlers: the object's own moments
// (load, init, enterFrame), a text field's change, function and class definitions, and the lines
// that yield no code (comments, includes, imports). Each prints its header line and stores its
// settings after the event record.

// Base of the object's own moments; stored under the frame event's record.
class CEventSpecial : public CEventAtFrame
{
public:
    CEventSpecial() { m_nKind = EK_SPECIAL | EK_COMPILES, m_nFrame = -1; }
};

// "onSelfEvent (enterFrame)"; with the flag the handler also runs on the first frame shown.
class CEventEnterFrame : public CEventSpecial
{
    DECLARE_SERIAL(CEventEnterFrame)
public:
    static constexpr int kSchema = 2;
    CEventEnterFrame() { m_nFrame = -2; }
    void Serialize(CArchive& ar) override;
    QString FormatHeader() const override;
    EMoment GetMoment() const override { return MOMENT_ENTER_FRAME; }
    bool IsEveryFrame() const override { return m_bEveryFrame; }
    void SetEveryFrame(bool b) { m_bEveryFrame = b; }

private:
    bool m_bEveryFrame = false;
};

// "onSelfEvent (load)" and "onSelfEvent (init)".
class CEventLoad : public CEventSpecial
{
    DECLARE_SERIAL(CEventLoad)
public:
    static constexpr int kSchema = 1;
    void Serialize(CArchive& ar) override;
    QString FormatHeader() const override { return QStringLiteral("onSelfEvent (load)"); }
    EMoment GetMoment() const override { return MOMENT_LOAD; }
};

class CEventInit : public CEventSpecial
{
    DECLARE_SERIAL(CEventInit)
public:
    static constexpr int kSchema = 1;
    void Serialize(CArchive& ar) override;
    QString FormatHeader() const override { return QStringLiteral("onSelfEvent (init)"); }
    EMoment GetMoment() const override { return MOMENT_INIT; }
};

// A text field's change: "on (changed)" in its parent, "onSelfEvent (changed)" in the field itself.
class CEventChanged : public CEventAtFrame
{
    DECLARE_SERIAL(CEventChanged)
public:
    static constexpr int kSchema = 1;
    CEventChanged() { m_nKind = EK_CHANGED | EK_COMPILES, m_nFrame = -4; }
    void Serialize(CArchive& ar) override;
    QString FormatHeader() const override;
    void SetChangedSelf(bool b) { m_bSelf = b; }
};

// "function move (dx,dy) : Number".
class CEventFunction : public CEventAtFrame
{
    DECLARE_SERIAL(CEventFunction)
public:
    static constexpr int kSchema = 2;
    CEventFunction() { m_nKind = EK_FUNCTION | EK_COMPILES, m_nFrame = -3; }
    void Serialize(CArchive& ar) override;
    QString FormatHeader() const override;
    const QString& GetFunctionName() const { return m_strName; }
    const QString& GetReturnType() const { return m_strReturnType; }
    const QStringList& GetParameters() const { return m_aParameters; }
    void SetSignature(const QString& strName, const QStringList& aParameters, const QString& strReturnType);
    QString GetDefinedFunctionName() const override { return m_strName; }
    QStringList GetDefinedParameters() const override;

private:
    QString m_strName;
    QString m_strReturnType;
    QStringList m_aParameters;
};

// "dynamic class shapes.Circle extends shapes.Shape implements IDrawable". In a movie a class is a
// one-frame sprite exported as "__Packages." and its qualified name, whose init code defines it.
class CEventClass : public CEventAtFrame, public ISwfClassEvent
{
    DECLARE_SERIAL(CEventClass)
public:
    static constexpr int kSchema = 3;
    CEventClass() { m_nKind = EK_CLASS | EK_COMPILES, m_nFrame = -5; }
    void Serialize(CArchive& ar) override;
    QString FormatHeader() const override;
    QString GetQualifiedClassName() const;
    QString GetSwfClassName() const override { return GetQualifiedClassName(); }
    QString GetSwfBaseClassName() const override { return m_strExtends; }
    void WriteClassDefinition(CSwf& swf) override;
    // The separator of package and name is the later of "." and "/".
    void SetQualifiedClassName(const QString& strText);
    const QString& GetExtends() const { return m_strExtends; }
    const QString& GetImplements() const { return m_strImplements; }
    bool IsDynamic() const { return m_bDynamic; }
    bool IsInterface() const { return m_bInterface; }
    bool IsIntrinsic() const { return m_bIntrinsic; }
    void SetDeclaration(const QString& strExtends, const QString& strImplements, bool bDynamic,
                        bool bInterface, bool bIntrinsic);

private:
    void WritePackageObjects(CSwf& swf, CBrivoObj* pOwner) const;

    QString m_strPackage;
    QString m_strName;
    QString m_strExtends;
    QString m_strImplements;
    bool m_bDynamic = false;
    bool m_bInterface = false;
    bool m_bIntrinsic = false;
};

// A top-level comment line or block.
class CEventComment : public CEventObj
{
    DECLARE_SERIAL(CEventComment)
public:
    static constexpr int kSchema = 1;
    CEventComment() { m_nKind = EK_COMMENT; }
    void Serialize(CArchive& ar) override;
    QString FormatHeader() const override;
    void SetComment(bool bBlock, const QString& strText) { m_bBlock = bBlock, m_strComment = strText; }
    const QString& GetCommentText() const { return m_strComment; }
    bool IsBlockComment() const { return m_bBlock; }

private:
    QString m_strComment;
    bool m_bBlock = false;
};

// include "file.as"
class CEventInclude : public CEventObj
{
    DECLARE_SERIAL(CEventInclude)
public:
    static constexpr int kSchema = 1;
    CEventInclude() { m_nKind = EK_INCLUDE; }
    void Serialize(CArchive& ar) override;
    QString FormatHeader() const override;
    const QString& GetEntryText() const { return m_strFile; }
    void SetEntryText(const QString& str) { m_strFile = str; }

private:
    QString m_strFile;
};

// import package.Name
class CEventImport : public CEventObj
{
    DECLARE_SERIAL(CEventImport)
public:
    static constexpr int kSchema = 1;
    CEventImport() { m_nKind = EK_IMPORT; }
    void Serialize(CArchive& ar) override;
    QString FormatHeader() const override;
    QString GetQualifiedImportName() const;
    void SetQualifiedImportName(const QString& strText);

private:
    QString m_strPackage;
    QString m_strName;
};

// Splits "a.b.C" (or "a/b/C") at the later separator into package and name; without one the
// package is empty.
void SplitQualifiedName(const QString& strText, QString& strPackage, QString& strName);
