/*
 * The one shared input record; as a global it starts zeroed.
 */
#include "game/input_state.h"

InputState input;
