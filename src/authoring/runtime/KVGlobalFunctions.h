#pragma once

#include <stdexcept>
#include <vector>

#include <QString>

#include "KVValue.h"

// The functions that scripts call by a plain name no object defines: the Math functions without
// "Math.", string methods with the string as first argument, conversions (Number, parseInt,
// isNaN ...), and the authoring-only functions that read and write text and variables files, open
// documents, make thumbnails and temporary folders. Undefined for a name none of them knows. A
// call made while another global function runs gives undefined.
CKVValue CallGlobalFunction(CKVScope* pScope, const QString& strName, std::vector<CKVValue>& aArgs);

// A built-in function that needs an argument it was not given; the evaluation that made the call
// is abandoned.
class CKVInvalidArgument : public std::invalid_argument
{
public:
    explicit CKVInvalidArgument(const QString& strFunction)
        : std::invalid_argument(strFunction.toStdString())
    {
    }
};
