#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "authoring/runtime/KVValue.h"

class CBrivoObj;
class TemplateEntry;

// The editing controls of a component parameter (its definition's control column).
enum ePropertyControlType : int
{
    pcNone = -1,
    pcGroup = 0,
    pcEdit = 1,
    pcList = 2,
    pcCombo = 3,
    pcSpin = 4,
    pcColorAlpha = 5,
    pcColor = 6,
    pcLargeEdit = 8,
    pcUrl = 9,
    pcLocalFile = 10,
    pcStaticText = 11,
    pcObjectProperties = 12,
    pcOtherFiles = 13, // 13 to 19: the file kinds, in the order of kFileKinds
    pcAudioFiles = 14,
    pcVideoFiles = 15,
    pcImageFiles = 16,
    pcAnimationFiles = 17,
    pcVectorFiles = 18,
    pcTextFiles = 19,
    pcCheckbox = 20,
    pcPushbutton = 21,
    pcPopupEdit = 22,
    pcFolderPicker = 23
};

// One row of a component's parameter table, with the parameter's current value: what a property item
// of the Parameters grid is built from.
struct SPropRecord
{
    QString strName;
    QString strDisplayName;
    QString strPrompt;
    int nType = -1;
    int nControl = -1;
    QString strControlParams;
    QString strDisplayParams;
    QString strAssocProperty;
    bool bExport = false;
    CKVValue value;
    int nData = 0; // the row index + 1
};

// Row nIndex of the parameter table of pDefinition's component, the value taken from pObject's scope;
// false when the row has no item (an empty name, no type or no control).
bool GetComponentParameter(CBrivoObj* pDefinition, CBrivoObj* pObject, int nIndex, SPropRecord& record);

// A property item of the Parameters grid: from the parameter's type and control it decides how the
// script value becomes the item's value, how that value is shown and edited, which dialog a click
// opens and how the edited value goes back into a script value. The value is held typed: int for
// integers, double for numbers, bool for booleans, uint (0xAARRGGBB) for colours, QString for the rest.
class CProp
{
public:
    // The item's flag word, by bit.
    enum EFlag : uint32_t
    {
        PF_LIST = 1u << 0,
        PF_BUTTON = 1u << 1,
        PF_SPIN = 1u << 2,
        PF_COLOR = 1u << 3,
        PF_COLOR_ALPHA = 1u << 4,
        PF_LARGE_EDIT = 1u << 5,
        PF_URL = 1u << 6,
        PF_LOCAL_FILE = 1u << 7,
        PF_STATIC_TEXT = 1u << 8,
        PF_FILE_LIST = 1u << 9,
        PF_SINGLE_FILE = 1u << 10,
        PF_FILE_KIND = 1u << 11, // << k for file kind k (control 13 + k)
        PF_POPUP_EDIT = 1u << 18,
        PF_FOLDER = 1u << 19,
        PF_OBJECT_PROPERTIES = 1u << 20
    };
    static constexpr int kMinInt = -2147483647 - 1;
    static constexpr int kMaxInt = 2147483647;

    explicit CProp(const SPropRecord& record);
    // Sets everything from the record; also refreshes an item in place.
    void Init(const SPropRecord& record);

    const QString& GetName() const { return m_strName; }
    // The display name when there is one, else the name.
    QString GetCaption() const { return m_strCaption.isEmpty() ? m_strName : m_strCaption; }
    const QString& GetDescription() const { return m_strDescription; }
    int GetType() const { return m_nType; }
    int GetControl() const { return m_nControl; }
    const QString& GetControlParams() const { return m_strControlParams; }
    const QString& GetDisplayParams() const { return m_strDisplayParams; }
    const QString& GetAssocProperty() const { return m_strAssocProperty; }
    const QString& GetLinkTarget() const { return m_strLinkTarget; }
    int GetData() const { return m_nData; }
    bool IsGroup() const { return m_bGroup; }
    bool Has(EFlag f) const { return (m_nFlags & f) != 0; }
    uint32_t GetFlags() const { return m_nFlags; }
    // Whether the drop-down list takes typed text ("combo") or only its options ("list").
    bool AllowsEdit() const { return m_bAllowEdit; }
    const QStringList& GetOptions() const { return m_aOptions; }
    int GetMinimum() const { return m_nMinimum; }
    int GetMaximum() const { return m_nMaximum; }
    int GetSpinStep() const { return m_nSpinStep; }
    // The colour of a colour item, 0xAARRGGBB.
    uint32_t GetColor() const { return m_value.toUInt(); }
    bool IsBooleanButton() const
    {
        return m_nType == 4 && (m_nControl == pcCheckbox || m_nControl == pcPushbutton);
    }
    // The value is typed into the row (a text, a number, a list choice) rather than chosen by a click.
    bool HasEditableValue() const;

    // ---- The value ----
    const QVariant& GetValue() const { return m_value; }
    // Stores a value; unsigned integers of an integer item are kept as int.
    void StoreValue(const QVariant& value);
    // The value of a typed or chosen text, in the item's value type (a list's label is its value).
    void SetValueFromText(const QString& strText);
    // The text the value column shows: a list value as its label, a number without trailing zeros.
    QString FormatValueText() const;
    // The text a click button shows: the folder, the file names, the button caption, or its prompt.
    QString GetButtonText() const;
    // The value as a script value: integers clamped into the spin range, a file list's text evaluated
    // into its array.
    CKVValue ToScriptValue() const;

    // ---- Helpers of the conversion ----
    // Between list values and their labels (only when both lists have the same, non-zero length).
    QString MapValueLabel(const QString& strText, bool bToLabel) const;
    // The entries a file value names (single file: the whole text; file list: the evaluated array).
    bool ReadFileList(std::vector<TemplateEntry>& aEntries) const;
    static QString WriteFileList(const std::vector<TemplateEntry>& aEntries);
    // The file prompt of a file item's kind: filter (string-table form), title, state ids.
    void GetFileDialogSettings(QString& strFilter, QString& strTitle, int& nStateId, int& nSecondaryId) const;
    // The file kind (13 to 19) of a file or file list item.
    int GetFileKind() const;

    static QStringList SplitList(const QString& strText);
    static void ParseSpinRange(const QString& strText, int& nMinimum, int& nMaximum, int& nStep);

private:
    void InitValue(const CKVValue& value);
    void InitOptions(const QString& strStart);
    QString StringValue(const CKVValue& value) const;

    QString m_strName;
    QString m_strCaption;
    QString m_strDescription;
    int m_nType = -1;
    int m_nControl = -1;
    QString m_strControlParams;
    QString m_strDisplayParams;
    QString m_strAssocProperty;
    bool m_bExport = false;
    QString m_strLinkTarget;
    int m_nData = 0;
    bool m_bGroup = false;
    uint32_t m_nFlags = 0;
    bool m_bAllowEdit = true;
    QStringList m_aOptions;
    QString m_strMatched; // the list value the starting text matched, empty when none
    int m_nMinimum = kMinInt;
    int m_nMaximum = kMaxInt;
    int m_nSpinStep = 1;
    QVariant m_value;
};
