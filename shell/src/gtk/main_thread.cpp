#include "gtk/main_thread.hpp"

#include <glib.h>

#include <future>
#include <thread>

namespace orvane::gtk_backend {
namespace {

std::thread::id main_thread_id;

gboolean run_job(gpointer data) {
  auto* work = static_cast<std::function<void()>*>(data);
  (*work)();
  delete work;
  return G_SOURCE_REMOVE;
}

}  // namespace

void mark_main_thread() { main_thread_id = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == main_thread_id; }

void post_to_main_thread(std::function<void()> work) {
  // An idle source on the default context always runs on the thread that runs its loop.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_job, new std::function<void()>(std::move(work)), nullptr);
}

void run_on_main_thread(std::function<void()> work) {
  if (on_main_thread()) {
    work();
    return;
  }
  std::promise<void> done;
  auto finished = done.get_future();
  post_to_main_thread([&] {
    work();
    done.set_value();
  });
  finished.wait();
}

}  // namespace orvane::gtk_backend
