// SPDX-License-Identifier: MIT
// The kit's threads on Windows: a stack reserved at the kit's chosen size.
#include <process.h>
#include <windows.h>

#include "platform/os/desktop_system.h"

namespace swirl {

namespace {

// Runs a caller's function on a thread from _beginthreadex, which gets the KitThread as its
// argument; body and argument are set first because the new thread may read them at once. The
// handle stays open until joinKitThread, and isKitThread needs it to look up the thread's id.
unsigned __stdcall runBody(void* start) {
    const auto* thread = static_cast<const KitThread*>(start);
    thread->body(thread->argument);
    return 0;
}

}  // namespace

bool startKitThread(KitThread& thread, size_t stackBytes, void (*body)(void*), void* argument) {
    thread.started = false;
    thread.body = body;
    thread.argument = argument;
    // Without the reservation flag, stackBytes would set the stack's initially committed size
    // rather than its reserved size.
    const uintptr_t handle = _beginthreadex(nullptr, static_cast<unsigned>(stackBytes), runBody, &thread,
                                            STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0) return false;
    thread.handle = handle;
    thread.started = true;
    return true;
}

void joinKitThread(KitThread& thread) {
    if (!thread.started) return;
    const auto handle = reinterpret_cast<HANDLE>(thread.handle);
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
    thread.started = false;
}

bool isKitThread(const KitThread& thread) {
    return thread.started && GetThreadId(reinterpret_cast<HANDLE>(thread.handle)) == GetCurrentThreadId();
}

}  // namespace swirl
