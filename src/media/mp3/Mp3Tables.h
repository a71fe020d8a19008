#pragma once

#include <cstdint>

// The constant tables of the Layer III decoder: the Huffman code tables as two-bit decoding trees and the
// synthesis window.

// A decoding tree walked two bits at a time: node n is entries 4n to 4n + 3, chosen by the next two bits.
// An entry whose high byte is non-zero is a leaf: high byte the code word's whole length in bits, low
// byte the value (x in the high nibble and y in the low; for count1 trees the bits v w x y). Otherwise the
// entry is the number of the next node. A code that ends after the first of two bits fills both entries.
struct SMp3HuffTree
{
    const uint16_t* pNodes = nullptr; // null for the tables without codes (0, 4, 14)
    // The entry reached from the root by the next 8 bits, 256 of them: a leaf for a code of up to 8 bits,
    // else the inner node the walk goes on from, 2 bits at a time.
    const uint16_t* pFirst = nullptr;
    int nLinBits = 0; // bits of the escape that follows a value of 15
};

// table_select 0 to 31.
const SMp3HuffTree& Mp3BigValueTree(int nTable);
// count1table_select 0 (table A) or 1 (table B).
const SMp3HuffTree& Mp3Count1Tree(int nSelect);

// The code word data behind the trees: number of entries and the arrays, for tables 1 to 33 (32 and 33
// are the count1 tables); 0 for a table without codes.
int Mp3CodeTableEntries(int nTable, const uint16_t** ppCodes, const uint8_t** ppLengths, int* pWidth);

// The synthesis window D[i], i from 0 to 511, on the scale of ISO/IEC 11172-3.
float Mp3SynthesisWindow(int i);
