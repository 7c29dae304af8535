#pragma once

// What the Windows runner needs of the UI engine inside the application
// library: plain C, so the runner stays free of Qt. The library exports
// zuvo_engine_embedding(), which returns this table.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The engine, the application and the view that shows it.
typedef struct ZuvoView ZuvoView;

typedef void (*ZuvoFrameCallback)(void *context);

typedef struct ZuvoEmbedding
{
    // Starts the engine and the application's entry with the given UTF-8
    // arguments and creates a view of width × height physical pixels. Null
    // when any of them cannot be created.
    ZuvoView *(*createView)(int width, int height, int argc, const char *const *argv);
    // The view's own window (an HWND), to be embedded as a child.
    void *(*viewWindow)(ZuvoView *view);
    // Offers a message of the top-level window to the engine and its plugins;
    // nonzero, with *result set, when they handled it.
    int (*handleTopLevelMessage)(ZuvoView *view, void *window, unsigned message, uintptr_t wparam,
                                 intptr_t lparam, intptr_t *result);
    void (*reloadSystemFonts)(ZuvoView *view);
    // Runs callback once, after the next frame has been drawn.
    void (*onNextFrame)(ZuvoView *view, ZuvoFrameCallback callback, void *context);
    void (*forceRedraw)(ZuvoView *view);
    // Shuts the view, the application and the engine down.
    void (*destroyView)(ZuvoView *view);
} ZuvoEmbedding;

typedef const ZuvoEmbedding *(*ZuvoEmbeddingEntry)(void);

#define ZUVO_EMBEDDING_ENTRY "zuvo_engine_embedding"

#ifdef __cplusplus
}
#endif
