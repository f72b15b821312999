#include "platform/progress_receiver.h"

#include <utility>

// The sink comes first so that the library's sink pointer is the state's address.
struct ProgressReceiver::State {
    VelkornProgressSink sink;
    Callback callback;
};

namespace {

void Deliver(VelkornProgressSink* sink, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const auto* state = reinterpret_cast<const ProgressReceiver::State*>(sink);
    if (state->callback) state->callback(message, wParam, lParam);
}

}  // namespace

ProgressReceiver::ProgressReceiver(Callback callback)
    : state_(new State{VelkornProgressSink{&Deliver}, std::move(callback)}) {}

ProgressReceiver::~ProgressReceiver() = default;

VelkornProgressTarget ProgressReceiver::Target() const { return &state_->sink; }
