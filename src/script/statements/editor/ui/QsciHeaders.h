#pragma once

// QScintilla's headers use Qt's "signals" and "slots" words, which this program builds without
// (QT_NO_KEYWORDS): they are defined for these headers only.
#if defined(QT_NO_KEYWORDS) && !defined(signals)
#define BZ_QSCI_KEYWORDS 1
#define signals Q_SIGNALS
#define slots Q_SLOTS
#endif
#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>
#ifdef BZ_QSCI_KEYWORDS
#undef signals
#undef slots
#undef BZ_QSCI_KEYWORDS
#endif
