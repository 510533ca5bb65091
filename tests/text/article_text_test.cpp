#include "text/article_text.h"

#include <gtest/gtest.h>
