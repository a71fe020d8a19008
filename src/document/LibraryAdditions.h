#pragma once

// How many items have entered the library of any movie so far in this run (an equal item found in
// the library instead counts none): a change of it across an operation tells that the operation added
// to a library.
unsigned GetLibraryAdditionCount();
