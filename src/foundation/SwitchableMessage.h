#pragma once

class QString;

// Warnings the user can switch off: each is keyed by the string id of its short title, its box offers
// "Do not display this warning again", and the Warnings preference page switches it back on. Model code
// asks for them here; the program shows the box and answers for a warning switched off, while headless
// runs and tests show the text as any other message.
class ISwitchableMessages
{
public:
    virtual ~ISwitchableMessages() = default;
    // nType: MB_OK, MB_OKCANCEL or MB_YESNO with an icon; answers as a message box does.
    virtual int ShowSwitchableMessage(unsigned nKey, const QString& strText, unsigned nType) = 0;
};

// Installs the program's boxes (null: plain messages again); answers what was installed before.
ISwitchableMessages* SetSwitchableMessages(ISwitchableMessages* pBoxes);

int BzSwitchableMessageBox(unsigned nKey, const QString& strText, unsigned nType);
// Whether the warning is still shown: never recorded, or listed as shown ("SuppressWarning"\key 0 or 2).
// Switched off on the Warnings page, or with an answer remembered from its box, it is not.
bool IsSwitchableMessageOn(unsigned nKey);
