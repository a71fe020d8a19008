#pragma once

#include <vector>

#include <QByteArray>

#include <zlib.h>

// zlib level 9 alone on a movie's body (everything after the 8-byte header), as the "CWS" export
// compresses it: the reference the export benchmarks measure against. Answers the compressed length.
inline uLong CompressBody9(const QByteArray& movie, std::vector<Bytef>& out)
{
    const uLong nBody = uLong(movie.size() - 8);
    uLongf nOut = compressBound(nBody);
    out.resize(nOut);
    compress2(out.data(), &nOut, reinterpret_cast<const Bytef*>(movie.constData()) + 8, nBody, 9);
    return nOut;
}
