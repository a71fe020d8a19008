#pragma once

// Lets previews show movie documents: installs the generator that reads a movie document file and
// makes its movie (CSwfPreview::LoadMovieDocument). Every preview window calls it; calling it again
// does nothing.
void InstallMovieDocumentPreviews();
