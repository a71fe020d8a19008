#pragma once

class CArchive;

// What the image classes ask of the movie document, which sits above them: whether an archive is
// capturing the document into its undo store (images are then recorded by handle instead of by value,
// so that an undo step does not copy every picture). The document installs the answer at start-up;
// without it every archive records images by value.
using UndoCaptureQuery = bool (*)(const CArchive& ar);
void SetUndoCaptureQuery(UndoCaptureQuery pfnQuery);
bool IsArchiveUndoCapture(const CArchive& ar);
