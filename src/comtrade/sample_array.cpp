#include "comtrade/sample_array.h"

#include "platform/large_block.h"

bool SampleStorage::Obtain(std::size_t bytes) {
    Release();
    data_ = static_cast<unsigned char*>(ObtainLargeBlock(bytes));
    if (!data_) return false;
    size_ = bytes;
    return true;
}

void SampleStorage::Release() {
    ReleaseLargeBlock(data_, size_);
    data_ = nullptr;
    size_ = 0;
}
