#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a movie of several frames in this player and in the independent one, with the same input (events
// in the form both players read, or null), and gives what each traces.
namespace acttest
{
// This player's trace lines joined by the separator; the messages it reported, joined by '|', go to
// pMessages when given.
QString OwnMovieTrace(const QByteArray& movie, int nFrames, const char* pInput, const QString& strSeparator,
                      QString* pMessages = nullptr);
// The independent player's trace lines; a failed run fails the calling test and gives no lines.
QStringList IndependentMovieTrace(const QByteArray& movie, int nFrames, const char* pInput);
} // namespace acttest
