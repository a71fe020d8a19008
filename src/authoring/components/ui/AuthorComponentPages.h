#pragma once

#include <cstdint>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "document/ComponentDefinitionXml.h"
#include "model/ComponentDefinition.h"

class CBrivoObj;
class CXMLTag;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

// One page of the component and wizard authoring panels: it edits one part of the definition that the
// authored object carries. The page keeps its own working copy; nothing reaches the object before the
// panel applies. A page never keeps the object itself, only its key, so it survives the object's
// deletion.
class CAuthorComponentBase : public QWidget
{
    Q_OBJECT
public:
    explicit CAuthorComponentBase(int nTemplateId, QWidget* pParent = nullptr);

    int GetTemplateId() const { return m_nTemplateId; }
    // The tab caption.
    virtual QString GetCaption() const = 0;
    bool IsPageEnabled() const { return m_nKey != 0; }

    // Loads the working copy from the object (null: no object) and reloads the controls.
    virtual void SetObject(CBrivoObj* pObject);
    virtual void ApplyToObject(CBrivoObj*) {}
    // Whether the working copy differs from what the object holds.
    virtual bool IsModified(CBrivoObj*) { return false; }
    virtual void DeleteAll() {}
    virtual void ExportToXml(CXMLTag&) {}
    virtual void ImportFromXml(const CXMLTag&) {}
    // Parses a definition document and imports its root; a text that does not parse changes nothing.
    bool ImportFromXmlText(const QString& strText);

    // Controls to working copy (bSave) or back.
    virtual void UpdateData(bool bSave);
    CBrivoObj* GetAuthoredObject() const;

Q_SIGNALS:
    // The working copy changed; the panel re-tests whether there is anything to apply.
    void ItemChanged();

protected:
    void NotifyItemChange() { Q_EMIT ItemChanged(); }
    // Enables the page's controls while it has an authored object.
    void EnableControls();

private:
    int m_nTemplateId;
    uint64_t m_nKey = 0;
};

// The common page of the parameter, constant and wizard-file tables: a grid of rows with in-place edit
// boxes and drop-down lists, and buttons to add, delete, reorder and empty rows and to import and
// export them. The working copy is one table of a definition; the grid shows it and every save
// exchange rebuilds it from the grid.
class CAuthorComponentMCBase : public CAuthorComponentBase
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5040,
        IDC_LIST = 1956,
        IDC_ADD = 1888,
        IDC_DELETE = 1414,
        IDC_UP = 2022,
        IDC_DOWN = 2021,
        IDC_DELETE_ALL = 3083,
        IDC_IMPORT = 3084,
        IDC_EXPORT = 3085
    };
    struct SColumn
    {
        unsigned nTitle;
        int nWidth;
    };
    explicit CAuthorComponentMCBase(QWidget* pParent = nullptr);

    QTableWidget* GetListCtrl() const { return m_pList; }
    QToolButton* GetButton(int nId) const;
    const CComponentDefinition& GetData() const { return m_data; }

    void SetObject(CBrivoObj* pObject) override;
    void ApplyToObject(CBrivoObj* pObject) override;
    bool IsModified(CBrivoObj* pObject) override;
    void DeleteAll() override;
    void UpdateData(bool bSave) override;

    void AddRow();
    void DeleteRow();
    void MoveRowUp();
    void MoveRowDown();
    // Reads a definition document from disk into the rows (false: the file could not be read).
    bool ImportFromFile(const QString& strPath);
    bool ExportToFile(const QString& strPath);

    // ---- The cell rules of a page ----
    virtual std::vector<SColumn> GetColumns() const = 0;
    virtual bool IsEditCell(int nRow, int nColumn) const;
    // The items of a drop-down cell; empty: the cell has no drop-down list.
    virtual QStringList GetDropDownItems(int nRow, int nColumn) const;
    virtual bool IsCellDisabled(int, int) const { return false; }
    QString CellText(int nRow, int nColumn) const;
    // Writes a cell as an in-place editor commits it.
    void SetCellText(int nRow, int nColumn, const QString& strText);

protected:
    // The page's table: loaded from a definition, written into one, and the grid rows of it.
    virtual void LoadTable(const CComponentDefinition& from) = 0;
    virtual void StoreTable(CComponentDefinition& to) const = 0;
    virtual bool SameTable(const CComponentDefinition& a, const CComponentDefinition& b) const = 0;
    virtual void ClearTable() = 0;
    virtual int GetRowCount() const = 0;
    virtual QStringList RowTexts(int nRow) const = 0;
    // Appends a grid row to the table (rows without a name are dropped by the caller).
    virtual void AppendRow(const QStringList& aCells) = 0;
    // A committed cell may change others of its row (the parameters' control follows the type).
    virtual void OnCellCommitted(int, int) {}

    void ReadListIntoData();
    void FillListFromData();

    CComponentDefinition m_data;

private:
    void OnImport();
    void OnExport();
    void EnableButtons();
    void SelectRow(int nRow);

    QTableWidget* m_pList = nullptr;
    std::vector<QToolButton*> m_aButtons;
    bool m_bFilling = false;
};

class CAuthorComponentParameters : public CAuthorComponentMCBase
{
    Q_OBJECT
public:
    explicit CAuthorComponentParameters(CBrivoObj* pObject = nullptr, QWidget* pParent = nullptr);
    QString GetCaption() const override;
    void ExportToXml(CXMLTag& root) override;
    void ImportFromXml(const CXMLTag& root) override;
    void ApplyToObject(CBrivoObj* pObject) override;

    std::vector<SColumn> GetColumns() const override;
    bool IsEditCell(int nRow, int nColumn) const override;
    QStringList GetDropDownItems(int nRow, int nColumn) const override;
    bool IsCellDisabled(int nRow, int nColumn) const override;

protected:
    void LoadTable(const CComponentDefinition& from) override;
    void StoreTable(CComponentDefinition& to) const override;
    bool SameTable(const CComponentDefinition& a, const CComponentDefinition& b) const override;
    void ClearTable() override { m_data.ClearParameters(); }
    int GetRowCount() const override { return m_data.GetParameterCount(); }
    QStringList RowTexts(int nRow) const override;
    void AppendRow(const QStringList& aCells) override;
    void OnCellCommitted(int nRow, int nColumn) override;
};

class CAuthorComponentConstants : public CAuthorComponentMCBase
{
    Q_OBJECT
public:
    explicit CAuthorComponentConstants(CBrivoObj* pObject = nullptr, QWidget* pParent = nullptr);
    QString GetCaption() const override;
    void ExportToXml(CXMLTag& root) override;
    void ImportFromXml(const CXMLTag& root) override;

    std::vector<SColumn> GetColumns() const override;
    bool IsEditCell(int nRow, int nColumn) const override;
    QStringList GetDropDownItems(int nRow, int nColumn) const override;

protected:
    void LoadTable(const CComponentDefinition& from) override;
    void StoreTable(CComponentDefinition& to) const override;
    bool SameTable(const CComponentDefinition& a, const CComponentDefinition& b) const override;
    void ClearTable() override { m_data.ClearConstants(); }
    int GetRowCount() const override { return static_cast<int>(m_data.m_aConstantNames.size()); }
    QStringList RowTexts(int nRow) const override;
    void AppendRow(const QStringList& aCells) override;
};

class CAuthorComponentWizardFiles : public CAuthorComponentMCBase
{
    Q_OBJECT
public:
    explicit CAuthorComponentWizardFiles(CBrivoObj* pObject = nullptr, QWidget* pParent = nullptr);
    QString GetCaption() const override;
    void ExportToXml(CXMLTag& root) override;
    void ImportFromXml(const CXMLTag& root) override;

    std::vector<SColumn> GetColumns() const override;
    bool IsEditCell(int nRow, int nColumn) const override;
    QStringList GetDropDownItems(int nRow, int nColumn) const override;

protected:
    void LoadTable(const CComponentDefinition& from) override;
    void StoreTable(CComponentDefinition& to) const override;
    bool SameTable(const CComponentDefinition& a, const CComponentDefinition& b) const override;
    void ClearTable() override { m_data.ClearWizardFiles(); }
    int GetRowCount() const override { return static_cast<int>(m_data.m_aWizardFileNames.size()); }
    QStringList RowTexts(int nRow) const override;
    void AppendRow(const QStringList& aCells) override;
};

// The page of one event script: a script editor over the object's script of that event.
class CAuthorComponentScript : public CAuthorComponentBase
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_SCRIPT = 3279
    };
    CAuthorComponentScript(eComponentEvent nEvent, CBrivoObj* pObject = nullptr, QWidget* pParent = nullptr);

    eComponentEvent GetEvent() const { return m_nEvent; }
    QString GetCaption() const override;
    QPlainTextEdit* GetEditor() const { return m_pEditor; }
    const QString& GetScriptText() const { return m_strScript; }

    void SetObject(CBrivoObj* pObject) override;
    void ApplyToObject(CBrivoObj* pObject) override;
    bool IsModified(CBrivoObj* pObject) override;
    void DeleteAll() override;
    void ExportToXml(CXMLTag& root) override;
    void ImportFromXml(const CXMLTag& root) override;
    void UpdateData(bool bSave) override;

private:
    eComponentEvent m_nEvent;
    QString m_strScript;
    QPlainTextEdit* m_pEditor;
};

// The handles of a component movie clip: name, kind of region, position in it and counter flag per
// row. Renaming a handle resets its point and counter; reordering or changing its kind keeps them.
class CAuthorComponentHandles : public CAuthorComponentMCBase
{
    Q_OBJECT
public:
    explicit CAuthorComponentHandles(CBrivoObj* pObject = nullptr, QWidget* pParent = nullptr);
    QString GetCaption() const override;
    void SetObject(CBrivoObj* pObject) override;
    void ApplyToObject(CBrivoObj* pObject) override;
    bool IsModified(CBrivoObj* pObject) override;
    void ExportToXml(CXMLTag& root) override;
    void ImportFromXml(const CXMLTag& root) override;
    const std::vector<SComponentHandleRow>& GetHandles() const { return m_aHandles; }

    std::vector<SColumn> GetColumns() const override;
    bool IsEditCell(int nRow, int nColumn) const override;
    QStringList GetDropDownItems(int nRow, int nColumn) const override;

protected:
    void LoadTable(const CComponentDefinition&) override {}
    void StoreTable(CComponentDefinition&) const override {}
    bool SameTable(const CComponentDefinition&, const CComponentDefinition&) const override { return true; }
    void ClearTable() override { m_aHandles.clear(); }
    int GetRowCount() const override { return static_cast<int>(m_aHandles.size()); }
    QStringList RowTexts(int nRow) const override;
    void AppendRow(const QStringList& aCells) override;
    void OnCellCommitted(int nRow, int nColumn) override;

private:
    std::vector<SComponentHandleRow> m_aHandles;
};

// Display texts of the parameter enumerations, and back (without regard to case; -1 for any other).
QString PropertyTypeDisplayText(int nType);
int PropertyTypeFromDisplayText(const QString& strText);
QString ControlTypeDisplayText(int nControl);
int ControlTypeFromDisplayText(const QString& strText);
// "Yes", "true" and "yes" in any case, or exactly "1".
bool YesNoFromText(const QString& strText);
