/*
 * Holds the one validation buffer, zeroed at start, so no text is pending.
 */
#include "engine/core/validation.h"

val_buf xValBuf = {};
