#pragma once

#include <functional>

namespace orvane::gtk_backend {

// Queues `work` for the main loop's thread and returns at once.
void post_to_main_thread(std::function<void()> work);

// Runs `work` on the main loop's thread and waits until it has run. Called on the main
// thread itself, it runs `work` directly.
void run_on_main_thread(std::function<void()> work);

bool on_main_thread();

// Remembers the calling thread as the main thread; called once at start.
void mark_main_thread();

}  // namespace orvane::gtk_backend
