#pragma once

// The dialogs behind the document commands' questions: Add To Library for Add to Library, and Edit
// Guide for the guide insert and edit commands. The stage window adds what only it knows (its context
// point, the guide under the pointer) by deriving from CGuideDialogs.

#include "app/BrivoDocViewCommands.h"

class IAddToLibraryChooser;

IAddToLibraryChooser* AddToLibraryDialogChooser();

class CGuideDialogs : public IGuideCommandView
{
public:
    bool GetRememberedAcrossScenes() override;
    bool RunGuideDialog(CBrivoDoc*, SGuideDialog& dialog) override;
};
