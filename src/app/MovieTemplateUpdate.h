#pragma once

#include <QString>

class CBrivoDoc;

// The movie's own help file: the ".chm" file beside the movie's file, else the one beside the template
// it was made from; empty when neither exists.
QString FindMovieHelpFile(const CBrivoDoc& doc);

// Brings a movie up to date with the template it was made from, keeping the values of its wizard
// parameters wherever the template still has them; a missing template offers to choose another file.
// strTemplate ends as the template used (empty when there was none). The movie keeps its own file and
// title and is not saved.
bool UpdateMovieFromTemplate(CBrivoDoc& doc, QString& strTemplate);
// The same from a given template, with the movie's folder as the current folder.
bool UpdateMovieFromTemplatePath(CBrivoDoc& doc, QString& strTemplate);
