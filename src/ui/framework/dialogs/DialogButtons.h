#pragma once

class CXDialog;
class QBoxLayout;
class QDialogButtonBox;

// The OK and Cancel buttons of a dialog (ids 1 and 2, OK the default), added at the layout's end
// and ending the dialog.
QDialogButtonBox* AddOkCancelButtons(CXDialog* pDialog, QBoxLayout* pLayout);
