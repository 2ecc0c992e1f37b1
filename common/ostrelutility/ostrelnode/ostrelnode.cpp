/*
 * Fetches the node class table from the current script state, so the result follows whichever
 * state is current at the call.
 */
#include "common/ostrelutility/ostrelnode/ostrelnode.h"

#include "platform/engine/script_state.h"

OstrelNodeModule& ostrelnode() { return platform::currentState().get<OstrelNodeModule>(); }
