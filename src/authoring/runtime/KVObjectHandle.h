#pragma once

#include "foundation/SmartHandle.h"

class CKVObjectBase;

// A counted reference to a script object; headers that only pass script objects along need no more.
using KVObjectHandle = CSmartHandle<CKVObjectBase>;
