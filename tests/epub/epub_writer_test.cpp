#include "epub/epub_writer.h"

#include <gtest/gtest.h>
