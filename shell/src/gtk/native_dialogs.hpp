#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::gtk_backend {

enum class MessageKind { info, warning, error };

// A message box with one OK button. `closed` runs when the user has closed it. Main thread.
void show_message_box(GtkWindow* parent, const std::string& title, const std::string& message,
                      MessageKind kind, std::function<void()> closed);

// The same, waiting in a nested loop until it is closed; only for the start-up step, before
// the application's loop runs.
void run_message_box(const std::string& title, const std::string& message, MessageKind kind);

// A question with a cancel and an accept button; `answered(true)` only when accepted.
void ask_question(GtkWindow* parent, const std::string& title, const std::string& question,
                  std::function<void(bool)> answered);

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct FileDialogOptions {
  std::string title;
  bool save = false;
  bool directory = false;
  bool multiple = false;
  std::string default_path;
  std::vector<FileFilter> filters;
};

// The system's file chooser. `chosen` receives the chosen paths, empty when cancelled.
void choose_files(GtkWindow* parent, const FileDialogOptions& options,
                  std::function<void(std::vector<std::string>)> chosen);

}  // namespace orvane::gtk_backend
