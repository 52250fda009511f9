#include "global_variables.h"
