#include "effects_ui/ui/EffectPresetMenu.h"

#include <utility>

#include <QDir>
#include <QFileDialog>
#include <QMenu>

#include "app/files/ContentTrees.h"
#include "app/ui/StringIds.h"
#include "effects/EffectPresets.h"
#include "effects_ui/StringIds.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "panels/timeline/ui/AddMenus.h"

namespace
{
CEffectPresetMenu::FileQuestion& TheFileQuestion()
{
    static CEffectPresetMenu::FileQuestion s_fn;
    return s_fn;
}

// The effect the next insertion by command takes instead of a new one.
CEffectObj* g_pPendingEffect = nullptr;

CEffectObj* TakePendingEffect(int, CBrivoObj*)
{
    return std::exchange(g_pPendingEffect, nullptr);
}

QString FileFilter()
{
    return LoadResString(IDS_EFFECT_PRESET_FILTER);
}
} // namespace

void CEffectPresetMenu::Fill(QMenu* pMenu, CSymbolObj* pTarget)
{
    pMenu->clear();
    m_presets.clear();
    InsertEffectMenu(pMenu);
    pMenu->addSeparator();
    AddMenuCommand(pMenu, kBrowseCommand, IDS_HTML_BROWSE);
    // The presets: the effects folder holds a folder per effect type.
    CEffectFileTree::EnsureLoaded();
    int nCommand = kFirstPresetCommand;
    const auto addFiles = [this, &nCommand](QMenu* pInto, const CFileTree& folder)
    {
        for (const CFileSpec& file : folder.GetFiles())
        {
            if (nCommand > kLastPresetCommand)
                return;
            QAction* pAction = pInto->addAction(file.GetName());
            pAction->setData(nCommand);
            m_presets[nCommand++] = file.GetFullPath();
        }
    };
    const CEffectFileTree& tree = CEffectFileTree::Global();
    if (!tree.IsEmpty())
        pMenu->addSeparator();
    for (const auto& pFolder : tree.GetSubFolders())
    {
        if (pFolder->GetFileCount() > 0)
            addFiles(pMenu->addMenu(pFolder->GetFolderName()), *pFolder);
    }
    addFiles(pMenu, tree);
    EnableEffectMenuItems(pMenu, pTarget);
    for (const auto& [nId, strPath] : m_presets)
    {
        if (QAction* pAction = FindMenuCommand(pMenu, nId))
            pAction->setEnabled(pTarget && pTarget->CanInsertEffect(nId));
    }
}

QString CEffectPresetMenu::GetPresetPath(int nCommand) const
{
    const auto it = m_presets.find(nCommand);
    return it == m_presets.end() ? QString() : it->second;
}

CEffectObj* CEffectPresetMenu::InsertPreset(CSymbolObj* pSymbol, CEffectObj* pEffect)
{
    // The symbol's insertion by command places the effect: it makes its effect through the factory,
    // which hands over this one for the one call.
    g_pPendingEffect = pEffect;
    const PFN_EFFECT_FACTORY pfnOld = SetEffectFactory(&TakePendingEffect);
    CEffectObj* pPlaced = pSymbol->AddEffectByCommand(kBrowseCommand, 0);
    SetEffectFactory(pfnOld);
    if (CEffectObj* pUnused = std::exchange(g_pPendingEffect, nullptr))
        CBrivoObj::DeleteObject(pUnused);
    return pPlaced;
}

QString CEffectPresetMenu::GetPresetFolder(const CEffectObj& effect, bool bCreate)
{
    const QString strFolder = QDir(CEffectFileTree::FolderPath()).filePath(GetEffectTypeName(effect));
    if (bCreate)
        QDir().mkpath(strFolder);
    return strFolder;
}

CEffectPresetMenu::FileQuestion CEffectPresetMenu::SetFileQuestion(FileQuestion fn)
{
    FileQuestion old = std::move(TheFileQuestion());
    TheFileQuestion() = std::move(fn);
    return old;
}

QString CEffectPresetMenu::AskFile(bool bSave, const QString& strProposed, QWidget* pParent)
{
    if (TheFileQuestion())
        return TheFileQuestion()(bSave, strProposed, pParent);
    if (bSave)
    {
        QFileDialog dlg(pParent, QString(), strProposed, FileFilter());
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("sfx"));
        dlg.selectFile(strProposed);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().front()
                                                                                 : QString();
    }
    return QFileDialog::getOpenFileName(pParent, QString(), strProposed, FileFilter());
}
