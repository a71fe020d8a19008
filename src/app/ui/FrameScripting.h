#pragma once

class CBrivoFrame;

// While the main frame lives, movie scripts run the frame's commands (File > Close, Save, Export, ...)
// as its menus do and read and set the stage view's zoom; null removes the frame's answers.
void InstallFrameScripting(CBrivoFrame* pFrame);
