#pragma once

// The settings live with the other settings of brindlemark.ini; the
// preparation reads them as plain values.
#include "settings/image_settings.h"
