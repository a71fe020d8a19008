#pragma once

#include <functional>

#include <QString>

#include "effects/EffectCommands.h"

class CEffectObj;
class CSymbolObj;
class QMenu;
class QWidget;

// The Effect panel's load menu: the effect kinds, "Browse..." for a preset file anywhere and the presets
// of the effects folder (one sub-menu per effect type, commands from 38000), each enabled when the
// object takes it; and the preset files the panel reads and writes.
class CEffectPresetMenu
{
public:
    static constexpr int kBrowseCommand = ID_EFFECT_BROWSE;
    static constexpr int kFirstPresetCommand = ID_EFFECT_PRESET_FIRST;
    static constexpr int kLastPresetCommand = ID_EFFECT_PRESET_LAST;

    // Fills the menu anew for the object (null: everything disabled).
    void Fill(QMenu* pMenu, CSymbolObj* pTarget);
    // The preset file of a preset command of the last filled menu; empty for other commands.
    static QString GetPresetPath(int nCommand);

    // Places a preset's effect (read for this symbol) as a new effect of the menu is placed: at the
    // timeline's selection or current frame, in place of the selected effect there without asking. The
    // symbol takes the effect; one it cannot carry is deleted. Answers the effect placed, or null.
    static CEffectObj* InsertPreset(CSymbolObj* pSymbol, CEffectObj* pEffect);

    // The folder of an effect type's presets (the effects folder and the type's name), made when asked.
    static QString GetPresetFolder(const CEffectObj& effect, bool bCreate);

    // What asks the user for a preset file: to open (strProposed a folder) or to save (a proposed path),
    // in a dialog with the title given (empty: the dialog's own); the path chosen, or empty when
    // cancelled. The program's file dialogs unless tests install theirs.
    using FileQuestion = std::function<QString(bool bSave, const QString& strProposed,
                                               const QString& strTitle, QWidget* pParent)>;
    static FileQuestion SetFileQuestion(FileQuestion fn);
    static QString AskFile(bool bSave, const QString& strProposed, const QString& strTitle, QWidget* pParent);
};
