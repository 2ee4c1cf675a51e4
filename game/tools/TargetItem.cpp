#include "game/tools/TargetItem.h"
