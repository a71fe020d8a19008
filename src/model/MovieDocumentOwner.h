#pragma once

class CMovieDocument;

// What owns a movie document, as an archive names it (the application document).
class IMovieDocumentOwner
{
public:
    virtual ~IMovieDocumentOwner() = default;
    virtual CMovieDocument* GetMovieDocument() = 0;
};
