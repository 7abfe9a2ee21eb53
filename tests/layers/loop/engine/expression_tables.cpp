#include "engine/expression_tables.h"

#include "engine/program_variant.h"
