// Independent UTF-8 to GBK conversion for the tests (the C library's converter), so that
// expected report bytes do not come from the library's own catalogue.
#pragma once

#include <string>

std::string Gbk(const std::string& utf8);
