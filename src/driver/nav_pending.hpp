// The navigator's outcome now comes from the navigator core.
#pragma once

#include "navigate/nav.hpp"
