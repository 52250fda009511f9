#include "main_app.h"
