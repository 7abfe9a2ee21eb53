#pragma once
// Three modules that include one another in a ring, not in pairs.
#include "engine/expression_tables.h"
