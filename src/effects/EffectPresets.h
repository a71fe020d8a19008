#pragma once

#include <functional>

#include <QString>

class CBrivoObj;
class CEffectObj;
class CSymbolObj;

// Effect presets: one effect with all its settings in a file of its own (".sfx"), kept in a folder
// per effect type named after the type. The file is the byte 0xFF, the type name as an archive
// string, then the effect's document record. Old presets start with the record itself; their type
// is the name of the folder that holds them.

// The effect's type name ("Fade", "3D Spin", ...), from the string table.
QString GetEffectTypeName(const CEffectObj& effect);

// Creates an empty effect of a type name (case ignored) with its creation defaults, or null when the
// name is not a known type.
CEffectObj* CreateEffectOfType(const QString& strTypeName, CBrivoObj* pOwner);
// The same for a type name's string id (IDS_EFFECT_TYPE_...).
CEffectObj* CreateEffectOfTypeId(unsigned nTypeNameId, CBrivoObj* pOwner);

// Writes the preset at strPath; the effect takes the file's title as its name first. False, with the
// reason in *pstrReason, when the file cannot be written.
bool WriteEffectPreset(CEffectObj& effect, const QString& strPath, QString* pstrReason);

// Reads a preset into a new effect whose parent is the target's effect list, or null when there is no
// target, the file cannot be opened or its type is unknown. A type name that is none of the known
// types is put to the user (see SetEffectTypeChooser); *pbDeclined tells that the user left the type
// unresolved. A damaged record throws the archive's exception, as a damaged document does.
CEffectObj* LoadEffectPreset(CSymbolObj* pTarget, const QString& strPath, bool* pbDeclined = nullptr);
// The same, telling the user when the file cannot be read or is damaged (then null, nothing thrown);
// a type the user declined to name is no error.
CEffectObj* LoadEffectPresetOrWarn(CSymbolObj* pTarget, const QString& strPath);

// Asks which type an old preset holds when its type name is none the loader knows: the chosen type
// name, or empty when the user cancels. Without a chooser such a preset is not loaded.
using EffectTypeChooserFn = std::function<QString()>;
// Installs the chooser and answers the one before.
EffectTypeChooserFn SetEffectTypeChooser(EffectTypeChooserFn fn);

// Where the Effect menu's preset commands find their files: the program answers the file of a preset
// command (38000 to 39999) from the effects folder's list, and asks the user for the Browse command;
// an empty path means none (cancelled, or no such preset).
using EffectPresetPathFn = std::function<QString(int nCommand)>;
// Installs the provider and answers the one before.
EffectPresetPathFn SetEffectPresetPathProvider(EffectPresetPathFn fn);
QString GetEffectPresetPath(int nCommand);
