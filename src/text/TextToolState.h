#pragma once

// Whether the text tool is the stage's current tool. The text tool says so while it is current; a
// static text then answers a hit anywhere in its box, between its letters too, so that a click there
// reaches the text rather than what lies below.
void SetTextToolCurrent(bool bCurrent);
bool IsTextToolCurrent();
