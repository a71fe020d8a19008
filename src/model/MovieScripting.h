#pragma once

#include <QString>

class CBrivoObj;
class CKVValue;

// The movie's own names on its scripting object (stage, frame rate, background, scenes ...) and
// those of its library (its items), which the document answers. A node that is a movie or a library
// asks it before its own names; each operation answers false for a name that is not one of these,
// and the node then goes on as for any node.
class IMovieScripting
{
public:
    virtual ~IMovieScripting() = default;
    virtual bool GetProperty(CBrivoObj* pNode, const QString& strName, CKVValue& value) = 0;
    virtual bool SetProperty(CBrivoObj* pNode, const QString& strName, const CKVValue& value) = 0;
};

// Installs the movie's names (null: none, every name is the node's) and answers the previous ones.
IMovieScripting* SetMovieScripting(IMovieScripting* p);
// Null while nothing is installed.
IMovieScripting* GetMovieScripting();
