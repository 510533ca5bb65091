#include "text/charset.h"

#include <gtest/gtest.h>
