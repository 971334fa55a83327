// Everything the system's code uses of the kit.
#pragma once
#include "kit/app.h"
#include "kit/base.h"
#include "kit/text.h"
#include "kit/widgets.h"
