#pragma once

class QWidget;

// Small helpers of dialogs, panels and document commands: showing and enabling controls without
// needless repaints, placing one control relative to another, telling whether a widget edits text
// (so keyboard commands go to it rather than to the stage), and letting the main window repaint during
// a long operation without accepting user input.

// Hides or shows; showing an already visible widget does nothing. Answers whether the widget was
// visible before (0 for no widget).
int ShowWindowState(QWidget* pWidget, bool bShow);
// Enables or disables, repainting when the state changes; a widget inside a disabled container is
// repainted as well so that it draws greyed. Answers whether the widget was disabled (1 for none).
int EnableWindowState(QWidget* pWidget, bool bEnable);
inline int ShowControl(QWidget* pWidget, bool bShow)
{
    return ShowWindowState(pWidget, bShow);
}
inline int EnableControl(QWidget* pWidget, bool bEnable)
{
    return EnableWindowState(pWidget, bEnable);
}

// Placement flags of AlignWindowTo. Horizontal: the first matching flag wins, likewise vertical.
enum : unsigned
{
    ALIGN_LEFT = 0x01,
    ALIGN_RIGHT = 0x02,
    ALIGN_TOP = 0x04,
    ALIGN_BOTTOM = 0x08,
    ALIGN_RIGHT_OF = 0x10,
    ALIGN_BELOW = 0x20,
    ALIGN_LEFT_OF = 0x40,
    ALIGN_CENTRE_VERTICALLY = 0x100
};
// Moves a widget next to or onto the edges of another, keeping its size.
void AlignWindowTo(const QWidget* pReference, QWidget* pWidget, unsigned nFlags, int nOffset);

// True for the text-editing widgets: line edits, text edits and the script editor.
bool IsEditControl(const QWidget* pWidget);

// Runs every pending event except user input, which is dropped rather than deferred: the main window
// keeps painting during a long document operation while the user cannot start another command.
void PumpNonInputMessages();
