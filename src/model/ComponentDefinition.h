#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QString>

class CArchive;

// The fourteen component event scripts, numbered by their index in the movie file.
enum eComponentEvent : int
{
    ceUpdate = 0,
    ceApplyBefore = 1,
    ceApplyAfter = 2,
    ceAfterOpen = 3,
    ceBeforeSave = 4,
    ceBeforeClose = 5,
    ceBeforeExport = 6,
    ceBeforeUpload = 7,
    ceButton1 = 8,
    ceButton2 = 9,
    ceButton3 = 10,
    ceButton4 = 11,
    ceButton5 = 12,
    ceIdle = 13,
    kComponentEventCount = 14
};

// The name that identifies an event script while it runs ("Update", "Apply Before", ...).
QString GetComponentEventName(eComponentEvent nEvent);

// Parameter, constant and wizard-file type codes that matter to the model.
enum ePropertyType : int
{
    ptGroup = 0,
    ptInt = 1,
    ptNumber = 2,
    ptString = 3,
    ptBoolean = 4,
    ptColor = 5,
    ptDocumentation = 6,
    ptObjectProperties = 7,
    ptFileList = 8,
    ptFile = 9,
    ptFolder = 10
};

// Type codes 0, 6 and 7 are rows of the parameter list that carry no value.
bool PropertyTypeHasValue(int nType);

// Kinds of wizard files; 1 to 8, each with a name used in the generated declarations.
QString GetWizardFileTypeName(int nType);

// A node's component definition: the fourteen event scripts and the parameter, constant and
// wizard-file tables, each a set of parallel arrays of one length that the authoring pages keep in
// step. Readers index them with bounds checks; a missing element reads as empty, false or -1.
struct CComponentDefinition
{
    std::array<QString, kComponentEventCount> m_aEventScripts;

    // Parameter table.
    std::vector<QString> m_aParameterNames;
    std::vector<QString> m_aParameterDisplayNames;
    std::vector<QString> m_aParameterPrompts;
    std::vector<int32_t> m_aParameterTypes;
    std::vector<int32_t> m_aParameterControls;
    std::vector<QString> m_aParameterControlParams;
    std::vector<QString> m_aParameterDisplayParams;
    std::vector<QString> m_aParameterAssocProperties; // target expressions separated by ";"
    std::vector<bool> m_aParameterExported;
    std::vector<bool> m_aParameterRowStates; // open or closed row in the parameter list

    // Constant table.
    std::vector<QString> m_aConstantNames;
    std::vector<int32_t> m_aConstantTypes;
    std::vector<QString> m_aConstantValues;
    std::vector<bool> m_aConstantExported;
    std::vector<QString> m_aConstantComments;

    // Wizard-file table.
    std::vector<QString> m_aWizardFileNames;
    std::vector<int32_t> m_aWizardFileTypes;
    std::vector<bool> m_aWizardFileExported;

    bool HasDefinition() const;
    // No script and no element in any array.
    bool IsEmpty() const;
    void ClearParameters();
    void ClearConstants();
    void ClearWizardFiles();

    int GetParameterCount() const { return static_cast<int>(m_aParameterNames.size()); }
    // Appends a parameter to every array of the table.
    void AddParameter(const QString& strName, const QString& strDisplayName, const QString& strPrompt,
                      int nType, int nControl, const QString& strAssocProperty, bool bExported);

    // The eighteen arrays in file order, written by the node record; the reader takes every older
    // layout of the node record's schema v (from the parameter names on, reserved string included).
    void StoreTables(CArchive& ar) const;
    void LoadTables(CArchive& ar, unsigned v);
    // Equality of everything the node comparison compares (not the control parameters nor the row
    // states).
    bool IsEqualForComparison(const CComponentDefinition& other) const;

    template <typename T>
    static T At(const std::vector<T>& a, int nIndex, T missing)
    {
        return (nIndex >= 0 && nIndex < static_cast<int>(a.size())) ? a[static_cast<size_t>(nIndex)]
                                                                    : missing;
    }
};
