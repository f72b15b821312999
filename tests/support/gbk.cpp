/*
 * Converts through Utf8ToGbk, turning a reported failure into an exception.
 */
#include "support/gbk.h"

#include <stdexcept>

#include "platform/code_page.h"

std::string Gbk(const std::string& utf8) {
    std::string gbk;
    if (!Utf8ToGbk(utf8, gbk)) throw std::runtime_error("text not representable in GBK");
    return gbk;
}
