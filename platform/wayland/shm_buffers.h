// SPDX-License-Identifier: MIT
#pragma once
// Two wl_shm buffers of XRGB8888 device pixels that take turns: the one drawn into is never the
// one the compositor still reads (it is released first), and each knows what page it shows.

#include <wayland-client.h>

#include <cstdint>

#include "platform/shown_page.h"
#include "platform/wayland/picture_layout.h"
#include "platform/wayland/shm_painter.h"

namespace swirl {

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int width = 0, height = 0;
    bool busy = false;             // attached and not yet released by the compositor
    bool stale = true;             // shows nothing of the page yet: painted whole next time
    RowBand pendingRows;           // rows the page changed in since this buffer was painted
    ShownPage shown;               // what it shows
    PictureLayout layout;          // how it shows it
};

struct ShmBuffers {
    wl_shm* shm = nullptr;
    ShmBuffer pair[2];
};

// The buffers at that size, made anew where they differ; false when there is not the memory.
bool sizeBuffers(ShmBuffers& buffers, int width, int height);
// A buffer the compositor is not reading, or null while both are in use.
ShmBuffer* freeBuffer(ShmBuffers& buffers);
// Rows the page changed in: every buffer must repaint them before it is shown again.
void noteChangedRows(ShmBuffers& buffers, RowBand rows);
void endBuffers(ShmBuffers& buffers);

}  // namespace swirl
