#include "engine/program_variant.h"

#include "engine/undefined_operand.h"
