#pragma once

// The import options asked through the Import and Import EMF/WMF dialogs, over the active window; the
// frame installs this chooser with the document's dialogs.

class IImportOptionsChooser;

IImportOptionsChooser* ImportOptionsDialogChooser();
