#pragma once

#include <functional>

#include <QString>

#include "app/prefs/Password.h"

class QWidget;

// How the Object Attributes dialog asks for the password ("key") of a protection: the application
// answers with its password dialogs, tests with their own answers. Without a prompt a key button does
// nothing.
enum class EAttributeKeyPrompt
{
    set,    // the protection has no key: a new password, typed twice
    change, // its key is known: the old one, a new one (empty to remove the key)
    enter   // its key is not known: the password
};

struct SAttributeKeyRequest
{
    EAttributeKeyPrompt nKind = EAttributeKeyPrompt::set;
    QString strLabel;       // the protection's check box label, without "&"
    CPassword key;          // the protection's current key
    QString strDescription; // proposed; the prompt gives back what the user left there
    QString strPassword;    // after OK: the password typed (the new one for set and change)
};

// Answers whether the user pressed OK.
using AttributeKeyPrompt = std::function<bool(QWidget* pParent, SAttributeKeyRequest& request)>;
void SetAttributeKeyPrompt(AttributeKeyPrompt fn);
bool AskAttributeKey(QWidget* pParent, SAttributeKeyRequest& request);
