/*
 * Turns window messages into calls of a std::function. The constructor registers the window class
 * and passes the State to CreateWindowExA; the window procedure stores that pointer with the
 * window and reads it back for later messages. If registration or creation fails, the handle stays
 * null and Target returns null.
 */
#include "platform/progress_receiver.h"

#include <windows.h>

#include <utility>

struct ProgressReceiver::State {
    Callback callback;
    HWND window = nullptr;
};

namespace {

constexpr const char* kClassName = "VelkornProgressReceiver";

// Every message of the receiver's class goes to the callback stored with its window; the
// window's own housekeeping messages go to the default procedure.
LRESULT CALLBACK ReceiverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Arrives while CreateWindowExA is still running, so the pointer is stored before the
    // constructor receives the handle.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message >= WM_USER) {
        const auto* state =
            reinterpret_cast<const ProgressReceiver::State*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (state && state->callback) state->callback(message, wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterReceiverClass() {
    WNDCLASSA cls{};
    cls.lpfnWndProc = &ReceiverProcedure;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = kClassName;
    // A second receiver in the process finds the class already registered, which counts as
    // success.
    return RegisterClassA(&cls) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

ProgressReceiver::ProgressReceiver(Callback callback) : state_(new State{std::move(callback), nullptr}) {
    if (!RegisterReceiverClass()) return;
    state_->window = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleA(nullptr), state_.get());
}

ProgressReceiver::~ProgressReceiver() {
    // Runs before state_ is freed, so the procedure's stored pointer stays valid throughout.
    // DestroyWindow works only on the thread that created the window.
    if (state_->window) DestroyWindow(state_->window);
}

VelkornProgressTarget ProgressReceiver::Target() const { return state_->window; }
