#pragma once

// The remembered folders live with the foundation, so that the movie can read its base folders.
#include "foundation/LastUsedFolders.h"
