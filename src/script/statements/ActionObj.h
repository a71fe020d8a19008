#pragma once

#include <vector>

#include <QString>

#include "model/ActionObjParent.h"

// Base of every guided statement: one statement of an object's script in object form. A statement
// knows its own settings, prints itself as one statement of the script language and is stored in
// the movie file under its class name. The statements of a script hang under their event; those of
// a block under the statement that owns the block.
//
// Script positions are character offsets into the owning event's script text, -1 when unset; the
// statement locator sets them when it splits a text into statements. The line range covers the
// statement's line and what follows it there (an opening brace); the extended range begins at or
// before the line range.
//
// The record (schema 5): the node record, a version byte, the target path and the six positions.
class CActionObj : public CActionObjParent
{
    DECLARE_SERIAL(CActionObj)
public:
    static constexpr int kSchema = 5;

    CActionObj();
    explicit CActionObj(CBrivoObj* pParent);

    // The statement of an insert command (35101 to 35175) with the values the command presets, its
    // parent link set but not yet in the parent's list; null for ids that make none. The caller owns it.
    static CActionObj* CreateForCommand(int nCommand, CBrivoObj* pParent);

    void Serialize(CArchive& ar) override;
    void Reset(bool bReleaseScriptObjects) override;
    bool IsAction() const override { return true; }
    CBrivoObj* GetContainer() override;

    // ---- Printing ----
    // The text that closes the statement's block.
    virtual QString GetClosingText() const { return QStringLiteral("}"); }
    // Whether the statement has settings worth showing after it was inserted.
    virtual bool HasOptions() const { return true; }
    // One statement without indentation or trailing newline.
    virtual QString GetText() const { return QStringLiteral("//\n"); }
    // GetText with placeholders standing for empty required values.
    virtual QString GetDisplayText() const { return GetText(); }
    // The one-line text of the statement in a list of statements.
    virtual QString GetListText() const { return GetDisplayText(); }
    // Indentation of nLevel steps, then the text; carriage returns are dropped.
    virtual QString GetIndentedText(int nLevel) const;

    // ---- Shape of the list ----
    virtual bool IsElse() const { return false; }
    virtual bool IsCloseBlock() const { return false; }
    virtual bool IsBlock() const { return false; }
    // A close block, or the only statement of its parent's list (a body without braces).
    virtual bool EndsBlock() const;

    // ---- Target ----
    // The clip path the statement addresses, in dot syntax; empty for its own timeline.
    QString GetTargetPath() const override { return m_strTargetPath; }
    virtual void SetTargetPath(const QString& strPath);
    bool HasTargetPath() const { return !m_strTargetPath.isEmpty(); }
    // The target path and ".", or nothing: clip.play(); rather than play();.
    QString GetTargetPrefix() const;
    QString GetSlashTarget() const;
    virtual bool UsesTargetPath() const { return false; }
    bool HasSymbolOwner() const;
    bool IsInsideSetTarget() const;
    bool NeedsRootPath(bool bAnyContainer);
    bool IsTargetOwnScene();

    // ---- Script positions ----
    int GetTextStart() const { return m_anPositions[0]; }
    int GetTextEnd() const { return m_anPositions[1]; }
    int GetLineStart() const { return m_anPositions[2]; }
    int GetLineEnd() const { return m_anPositions[3]; }
    int GetLeadStart() const { return m_anPositions[4]; }
    int GetTailEnd() const { return m_anPositions[5]; }
    void SetPositions(int nTextStart, int nTextEnd, int nLineStart, int nLineEnd, int nLeadStart,
                      int nTailEnd);

    // The statements of this statement's block, in list order.
    std::vector<CActionObj*> GetStatements() const;

    // An expression typed over several lines as one line: newlines become spaces, tabs the indent,
    // and runs of spaces outside double-quoted strings one space. A text without a newline is kept.
    static QString NormaliseExpressionText(const QString& strText);
    // Spaces for nLevel steps of the script editor's indent.
    static QString Indentation(int nLevel);

protected:
    // The name of a statement kind: its insert command's description and short name.
    static QString NameFromTable(unsigned nId);
    // The text, or the placeholder string nId when it is empty: how a statement shows an empty
    // required value (never stored or compiled).
    static QString OrPlaceholder(const QString& str, unsigned nId);

    QString m_strTargetPath;
    int m_anPositions[6] = {-1, -1, -1, -1, -1, -1};
};

// Statement lists: the children of an event or of a block statement, searched in print order (a
// statement, then its block, then its next sibling).

// The statements of pOwner's list (an event's or a block's) as script lines: each printed nLevel steps
// in and followed by a line feed.
QString PrintStatementLines(const CBrivoObj* pOwner, int nLevel);
// Appends every statement below pOwner in print order; answers how many were added.
int CollectStatements(const CBrivoObj* pOwner, std::vector<CActionObj*>& aList);
// The statement whose text holds nPosition, else the one whose line range holds it; null when
// neither. bLineRule lets a statement's line range win over its block's first statement.
CActionObj* FindStatementAt(const CBrivoObj* pOwner, int nPosition, bool bLineRule);
// As FindStatementAt, else the last statement starting at or before nPosition (the first one when
// all start after it).
CActionObj* FindStatementAtOrBefore(const CBrivoObj* pOwner, int nPosition);
// As FindStatementAt, else the first statement starting at or after nPosition.
CActionObj* FindStatementAtOrAfter(const CBrivoObj* pOwner, int nPosition);

// The constructor with a parent, the name from the string table and the record (a version byte
// only) of a statement kind without fields.
#define BZ_STATEMENT_WITHOUT_FIELDS(class_name, name_id)                                                     \
    class_name::class_name(CBrivoObj* pParent)                                                               \
        : CActionObj(pParent)                                                                                \
    {                                                                                                        \
    }                                                                                                        \
    QString class_name::GetName() const                                                                      \
    {                                                                                                        \
        return NameFromTable(name_id);                                                                       \
    }                                                                                                        \
    void class_name::Serialize(CArchive& ar)                                                                 \
    {                                                                                                        \
        CActionObj::Serialize(ar);                                                                           \
        CLoadFailObjs guard(ar, this);                                                                       \
        ExchangeSchemaByte(ar, kSchema);                                                                     \
    }
