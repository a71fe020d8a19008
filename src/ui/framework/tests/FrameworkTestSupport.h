#pragma once

#include "ProfileScope.h"
#include "SyntheticMouse.h"

using bztest::SendMouse;
