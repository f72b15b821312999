/*
 * Converts between GBK and UTF-8 through iconv, each call opening a descriptor that is closed on
 * return. The directions differ on bad input: GbkToUtf8 writes '?' and goes on, while Utf8ToGbk
 * returns false. Without a converter, GbkToUtf8 returns its input bytes unchanged.
 */
#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// One iconv descriptor for the duration of one conversion.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    Converter cd("UTF-8", "GBK");
    if (!cd.ok()) return std::string(gbk);
    std::string out;
    char* in = const_cast<char*>(gbk.data());
    size_t inLeft = gbk.size();
    std::vector<char> buffer(gbk.size() * 3 + 8);
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        const size_t r = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (r == static_cast<size_t>(-1)) {
            // A full buffer is no error: iconv has already advanced in and inLeft, so the next
            // round continues from there.
            if (errno == E2BIG) continue;
            // Dropping one byte per failure guarantees that the loop ends.
            out += '?';
            ++in;
            --inLeft;
        }
    }
    return out;
}

bool Utf8ToGbk(std::string_view utf8, std::string& gbk) {
    Converter cd("GBK", "UTF-8");
    if (!cd.ok()) return false;
    std::string in(utf8);
    // Overwritten before converting, so the old content is lost even when false is returned.
    gbk.assign(utf8.size() * 2 + 4, '\0');
    char* ip = in.data();
    char* op = gbk.data();
    size_t il = in.size(), ol = gbk.size();
    if (iconv(cd.get(), &ip, &il, &op, &ol) == static_cast<size_t>(-1)) return false;
    gbk.resize(gbk.size() - ol);
    return true;
}
