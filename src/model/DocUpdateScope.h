#pragma once

class CMovieDocument;

// The edit batch of one command on a movie: nested batches only count; the outermost end refreshes
// the panels and views once. A movie without an application document has no batch.
class CDocUpdateScope
{
public:
    explicit CDocUpdateScope(CMovieDocument* pDoc);
    ~CDocUpdateScope();
    CDocUpdateScope(const CDocUpdateScope&) = delete;
    CDocUpdateScope& operator=(const CDocUpdateScope&) = delete;

private:
    CMovieDocument* m_pDoc = nullptr;
};
