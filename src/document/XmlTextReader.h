#pragma once

#include <memory>

#include <QString>

#include "authoring/components/XMLTag.h"

// Reads the text of a definition document (or another list kept as XML) into a tree: the root
// element, or nothing when the text is not well formed. Declarations ("<?...?>") and comments
// before an element are skipped; whatever follows the root element is not looked at. The end tag of
// a child list must name its element (strParentName for the root's own list only matters when it is
// not empty).
std::unique_ptr<CXMLTag> ParseXmlText(const QString& strText, const QString& strParentName);
