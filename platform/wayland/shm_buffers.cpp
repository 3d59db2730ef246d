// SPDX-License-Identifier: MIT
// The two wl_shm buffers, in memory files of their own (see shm_buffers.h).
#include "platform/wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace swirl {

namespace {

// The listener's data is the ShmBuffer itself, so it must stay at one address while its wl_buffer
// lives.
void onRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {onRelease};

// Takes an empty buffer too, and leaves it empty, so dropping twice does no harm. The painted
// state stays behind, and stale marks it as void.
void dropBuffer(ShmBuffer& one) {
    if (one.buffer != nullptr) wl_buffer_destroy(one.buffer);
    if (one.pixels != nullptr) munmap(one.pixels, one.bytes);
    one.buffer = nullptr;
    one.pixels = nullptr;
    one.bytes = 0;
    one.width = one.height = 0;
    one.busy = false;
    one.stale = true;
}

bool makeBuffer(wl_shm* shm, ShmBuffer& one, int width, int height) {
    const size_t bytes = size_t(width) * size_t(height) * 4;
    const int file = memfd_create("swirl-picture", MFD_CLOEXEC);
    if (file < 0) return false;
    int grown = 0;
    // A new memory file has no length, and touching mapped pages past its end would kill the
    // program, so it is grown first, again if a signal interrupts.
    do {
        grown = ftruncate(file, static_cast<off_t>(bytes));
    } while (grown != 0 && errno == EINTR);
    void* pixels = grown == 0 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0) : MAP_FAILED;
    if (pixels == MAP_FAILED) {
        close(file);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<int32_t>(bytes));
    one.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The wl_buffer keeps the pool's memory alive, libwayland sends its own duplicate of the
    // descriptor, and the mapping outlasts the close.
    wl_shm_pool_destroy(pool);
    close(file);
    wl_buffer_add_listener(one.buffer, &kBufferListener, &one);
    one.pixels = static_cast<uint32_t*>(pixels);
    one.bytes = bytes;
    one.width = width;
    one.height = height;
    one.busy = false;
    one.stale = true;
    return true;
}

}  // namespace

// Ends with both buffers at the size or with neither. Misfits all go before any is made, so old
// and new memory don't add up.
bool sizeBuffers(ShmBuffers& buffers, int width, int height) {
    for (ShmBuffer& one : buffers.pair) {
        if (one.buffer != nullptr && one.width == width && one.height == height) continue;
        // A buffer still read by the compositor may be destroyed: it keeps its copy of the picture.
        dropBuffer(one);
    }
    for (ShmBuffer& one : buffers.pair) {
        if (one.buffer != nullptr) continue;
        if (!makeBuffer(buffers.shm, one, width, height)) {
            for (ShmBuffer& each : buffers.pair) dropBuffer(each);
            return false;
        }
    }
    return true;
}

ShmBuffer* freeBuffer(ShmBuffers& buffers) {
    for (ShmBuffer& one : buffers.pair)
        if (one.buffer != nullptr && !one.busy) return &one;
    return nullptr;
}

void noteChangedRows(ShmBuffers& buffers, RowBand rows) {
    if (rows.empty()) return;
    for (ShmBuffer& one : buffers.pair) {
        // One band spans all changes: rows 10 to 20, then 50 to 60, leave 10 to 60 pending.
        one.pendingRows.top = std::min(one.pendingRows.top, rows.top);
        one.pendingRows.bottom = std::max(one.pendingRows.bottom, rows.bottom);
    }
}

// The wl_shm is not released here.
void endBuffers(ShmBuffers& buffers) {
    for (ShmBuffer& one : buffers.pair) dropBuffer(one);
}

}  // namespace swirl
