#pragma once

class QWidget;
struct SAttributeKeyRequest;

// The application's part in component passwords: the known-password store becomes the object model's
// password list, and the Object Attributes dialog asks for keys through the password dialogs.
void InstallComponentPasswords();
void UninstallComponentPasswords();

// Runs the password dialog of the request's kind over pParent; answers whether OK was pressed.
bool RunAttributeKeyDialog(QWidget* pParent, SAttributeKeyRequest& request);
