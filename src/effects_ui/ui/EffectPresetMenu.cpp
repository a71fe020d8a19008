#include "effects_ui/ui/EffectPresetMenu.h"

#include <utility>

#include <QDialog>
#include <QDir>
#include <QMenu>

#include "app/files/ContentTrees.h"
#include "app/files/FileTree.h"
#include "effects/EffectCommands.h"
#include "effects/EffectPresets.h"
#include "effects_ui/StringIds.h"
#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "panels/timeline/ui/AddMenus.h"
#include "ui/framework/dialogs/FileDialogEx.h"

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
    // The add-effect menu of the timeline and the Insert menu: the kinds, "Browse..." and the presets.
    InsertEffectMenu(pMenu);
    EnableEffectMenuItems(pMenu, pTarget);
}

QString CEffectPresetMenu::GetPresetPath(int nCommand)
{
    CFileSpec file;
    return IsEffectPresetCommand(nCommand) && FindFileTreeCommand(unsigned(nCommand), file)
               ? file.GetFullPath()
               : QString();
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
    {
        CBrivoObj::DeleteObject(pUnused);
    }
    return pPlaced;
}

QString CEffectPresetMenu::GetPresetFolder(const CEffectObj& effect, bool bCreate)
{
    const QString strFolder = QDir(CEffectFileTree::FolderPath()).filePath(GetEffectTypeName(effect));
    if (bCreate)
    {
        QDir().mkpath(strFolder);
    }
    return strFolder;
}

CEffectPresetMenu::FileQuestion CEffectPresetMenu::SetFileQuestion(FileQuestion fn)
{
    FileQuestion old = std::move(TheFileQuestion());
    TheFileQuestion() = std::move(fn);
    return old;
}

QString CEffectPresetMenu::AskFile(bool bSave, const QString& strProposed, const QString& strTitle,
                                   QWidget* pParent)
{
    if (TheFileQuestion())
    {
        return TheFileQuestion()(bSave, strProposed, strTitle, pParent);
    }
    // Saving proposes a file in the preset folder; browsing starts in that folder. Either way the prompt
    // keeps its state with the other preset prompts.
    CFileDialogEx dialog(!bSave, QStringLiteral("sfx"), bSave ? strProposed : QString(), FileFilter(),
                         pParent, 0, bSave ? QString() : strProposed);
    dialog.SetTitle(strTitle);
    dialog.SetStateId(FILE_STATE_EFFECT_PRESET);
    return dialog.DoModal() == QDialog::Accepted ? dialog.GetPathName() : QString();
}
