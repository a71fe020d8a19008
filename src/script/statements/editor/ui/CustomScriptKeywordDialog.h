#pragma once

#include <QDialog>

#include "script/statements/editor/ScriptEditorSettings.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Custom Keywords": edits the user keyword list of a copy of the editor settings — add, edit in place,
// delete, sort, and exchange with other installations through a keyword file. After OK the copy's list
// holds the non-empty rows in list order.
class CustomScriptKeywordDialog : public QDialog
{
    Q_OBJECT
public:
    CustomScriptKeywordDialog(QWidget* pParent, const ScriptEditorSettings& settings);

    const ScriptEditorSettings& GetSettings() const { return m_settings; }
    QListWidget* GetList() const { return m_pList; }

    void AddKeyword();
    void DeleteKeyword();
    void DeleteAll();
    void Sort();
    // Appends the keywords no row holds yet; false for a file that is no keyword file.
    bool ImportFile(const QString& strPath);
    bool ExportFile(const QString& strPath) const;
    void accept() override;

private:
    QStringList Rows() const;
    void FillList(const QStringList& aKeywords);
    void OnItemEdited(QListWidgetItem* pItem);
    void RemoveEmptyRows();
    void UpdateButtons();

    ScriptEditorSettings m_settings;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pDeleteAll = nullptr;
    QPushButton* m_pSort = nullptr;
    QPushButton* m_pExport = nullptr;
    bool m_bFilling = false;
};
