#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class CArchive;

// The byte-block form of node records: a flag byte, then either the raw bytes as an array (flag 0)
// or the uncompressed length and a zlib stream as an array (flag 1). Blocks of at least nThreshold
// bytes are compressed when asked; undo snapshots store them raw.
void StoreCompressibleBytes(CArchive& ar, const std::vector<uint8_t>& aBytes, bool bCompress,
                            size_t nThreshold);
// Throws CArchiveException when a compressed block does not inflate to its stated length.
std::vector<uint8_t> LoadCompressibleBytes(CArchive& ar);

// Event scripts travel in blocks as UTF-16LE characters with a terminating zero; an empty script is
// an empty block.
std::vector<uint8_t> ScriptToBlockBytes(const QString& strScript);
// The characters up to the first zero or the end of the block.
QString BlockBytesToScript(const std::vector<uint8_t>& aBytes);
