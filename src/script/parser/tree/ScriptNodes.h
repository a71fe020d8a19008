#pragma once

// Every class of the syntax tree.
#include "ScriptBinary.h"
#include "ScriptIds.h"
#include "ScriptLiterals.h"
#include "ScriptStatements.h"
#include "ScriptTernary.h"
#include "ScriptUnary.h"
