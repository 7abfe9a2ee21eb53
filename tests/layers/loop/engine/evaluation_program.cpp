// Uses the ring without being part of it.
#include "engine/undefined_operand.h"
