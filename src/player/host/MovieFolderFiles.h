#pragma once

#include <QString>

// The one rule by which a playing movie reaches files: a name relative to the movie's folder that stays
// inside it, also after its links are followed. Absolute paths, drive or scheme prefixes ("C:", "file:")
// and names that climb out with ".." give nothing, and so does a link inside the folder that points
// outside it: a movie cannot read other files of the machine through a load.
//
// The path of the file, or an empty string when the name breaks the rule. With bMustExist the file must
// exist (its links are then followed); otherwise a name that does not exist yet is checked by its text
// and the links of the folders above it.
QString ResolveMovieFolderFile(const QString& strFolder, const QString& strName, bool bMustExist = true);
