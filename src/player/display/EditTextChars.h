#pragma once

// The characters a text field breaks lines and words at.

namespace edittext
{
// Where a line may wrap: a blank, a tab or a hyphen.
inline bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'-';
}

// A hard line break: carriage return or line feed.
inline bool IsBreak(char16_t c)
{
    return c == 13 || c == 10;
}
} // namespace edittext
