// SPDX-License-Identifier: MIT
// The kit's threads on POSIX: pthreads with a stack size of the kit's choosing.
#include <pthread.h>

#include "platform/os/desktop_system.h"

namespace swirl {

namespace {

// Runs a caller's function on a pthread, using the KitThread itself as the start argument:
// startKitThread stores body and argument there before creation, and runBody reads them back on
// the new thread. Once started is cleared, a further join returns at once and isKitThread answers
// false.
void* runBody(void* start) {
    const auto* thread = static_cast<const KitThread*>(start);
    thread->body(thread->argument);
    return nullptr;
}

}  // namespace

bool startKitThread(KitThread& thread, size_t stackBytes, void (*body)(void*), void* argument) {
    thread.started = false;
    thread.body = body;
    thread.argument = argument;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_t id{};
    // A stack size the system refuses, such as one below PTHREAD_STACK_MIN, stops here, so no
    // thread runs on a default stack instead.
    const bool made = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                      pthread_create(&id, &attributes, runBody, &thread) == 0;
    pthread_attr_destroy(&attributes);
    if (!made) return false;
    thread.handle = static_cast<uintptr_t>(id);
    thread.started = true;
    return true;
}

void joinKitThread(KitThread& thread) {
    if (!thread.started) return;
    pthread_join(static_cast<pthread_t>(thread.handle), nullptr);
    thread.started = false;
}

bool isKitThread(const KitThread& thread) {
    return thread.started && pthread_equal(static_cast<pthread_t>(thread.handle), pthread_self()) != 0;
}

}  // namespace swirl
