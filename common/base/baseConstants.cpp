#include "common/base/baseConstants.h"

#include "platform/engine/script_state.h"

BaseDefine& basedefine() { return platform::currentState().get<BaseDefine>(); }
