#include "text/feed_links.h"

#include <gtest/gtest.h>
