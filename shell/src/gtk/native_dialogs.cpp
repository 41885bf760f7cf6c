/*
 * Native GTK message, question and file dialogs whose results come back through callbacks rather
 * than return values. Message boxes and questions share one response hookup that moves the
 * callback to the heap. On the response it disconnects, frees the callback and destroys the dialog
 * before calling back, so a callback may open another dialog. Only run_message_box blocks, in a
 * nested loop. The file chooser holds its native dialog through the reference it was created with
 * and drops it in its own response handler.
 */
#include "gtk/native_dialogs.hpp"

#include <filesystem>

namespace orvane::gtk_backend {
namespace {

// A switch with no default: info, and any value outside the enum, falls through to the information
// icon.
GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::warning: return GTK_MESSAGE_WARNING;
    case MessageKind::error: return GTK_MESSAGE_ERROR;
    case MessageKind::info: break;
  }
  return GTK_MESSAGE_INFO;
}

GtkWidget* make_message_box(GtkWindow* parent, const std::string& title,
                            const std::string& message, MessageKind kind) {
  // Modal only when there is a parent to block; with no parent the flags are empty and the box is
  // centred on screen instead. The message is passed through "%s" so that percent signs in it show
  // literally rather than being read as format directives.
  GtkWidget* dialog = gtk_message_dialog_new(parent, parent ? GTK_DIALOG_MODAL : GtkDialogFlags{},
                                             message_type(kind), GTK_BUTTONS_OK, "%s",
                                             message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  if (!parent) gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  return dialog;
}

// The callback becomes a heap std::function whose pointer is the signal's user data; the handler
// is its only owner and frees it. The unary + turns the captureless lambda into the plain function
// pointer G_CALLBACK needs.
template <class F>
void on_response(GtkWidget* dialog, F callback) {
  using Callback = std::function<void(int)>;
  auto* stored = new Callback(std::move(callback));
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* d, int response, gpointer data) {
        auto* cb = static_cast<Callback*>(data);
        // Disconnect first: destroying the dialog must not answer a second time.
        g_signal_handlers_disconnect_by_data(d, data);
        // Moved out before the delete and the destroy, so the callback runs last, after both the
        // dialog and its storage are gone.
        Callback run = std::move(*cb);
        delete cb;
        gtk_widget_destroy(GTK_WIDGET(d));
        run(response);
      }),
      stored, nullptr, GConnectFlags{});
}

}  // namespace

void show_message_box(GtkWindow* parent, const std::string& title, const std::string& message,
                      MessageKind kind, std::function<void()> closed) {
  GtkWidget* dialog = make_message_box(parent, title, message, kind);
  // `closed` may be empty, hence the check; the response code is ignored because the box has only
  // OK.
  on_response(dialog, [closed = std::move(closed)](int) {
    if (closed) closed();
  });
  gtk_window_present(GTK_WINDOW(dialog));
}

// gtk_dialog_run returns on any response, including closing the window, and the dialog is
// destroyed right after; nothing is called back.
void run_message_box(const std::string& title, const std::string& message, MessageKind kind) {
  GtkWidget* dialog = make_message_box(nullptr, title, message, kind);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

void ask_question(GtkWindow* parent, const std::string& title, const std::string& question,
                  std::function<void(bool)> answered) {
  // Modal even when parent is null, unlike the message box. With no stock buttons, the cancel and
  // OK buttons are added with explicit responses.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", question.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "Annuler", GTK_RESPONSE_CANCEL, "OK",
                         GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  on_response(dialog, [answered = std::move(answered)](int response) {
    // Closing the window or pressing cancel both give a response other than OK, so both answer
    // false.
    answered(response == GTK_RESPONSE_OK);
  });
  gtk_window_present(GTK_WINDOW(dialog));
}

void choose_files(GtkWindow* parent, const FileDialogOptions& options,
                  std::function<void(std::vector<std::string>)> chosen) {
  // Save wins over directory: options with both set open a save dialog.
  const GtkFileChooserAction action = options.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* accept = options.save ? "Enregistrer" : "Ouvrir";
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      options.title.empty() ? nullptr : options.title.c_str(), parent, action, accept, "Annuler");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  // Multiple selection is turned on only outside save mode, even when `multiple` is set.
  gtk_file_chooser_set_select_multiple(files, options.multiple && !options.save);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);

  if (!options.default_path.empty()) {
    const std::filesystem::path path(options.default_path);
    // In save mode a path that is not an existing folder is split: "/home/u/report.pdf" opens
    // /home/u with "report.pdf" as the suggested name, and a bare "report.pdf" has no parent, so
    // only the name is set. Otherwise the whole path is the starting folder.
    if (options.save && !std::filesystem::is_directory(path)) {
      if (path.has_parent_path()) {
        gtk_file_chooser_set_current_folder(files, path.parent_path().c_str());
      }
      gtk_file_chooser_set_current_name(files, path.filename().c_str());
    } else {
      gtk_file_chooser_set_current_folder(files, path.c_str());
    }
  }
  for (const auto& filter : options.filters) {
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      // Each extension becomes a glob, so "png" gives "*.png".
      gtk_file_filter_add_pattern(f, ("*." + extension).c_str());
    }
    gtk_file_chooser_add_filter(files, f);
  }

  using Callback = std::function<void(std::vector<std::string>)>;
  g_signal_connect_data(
      chooser, "response",
      G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
        // The unique_ptr owns the callback from here on and frees it when the handler returns,
        // after it has run.
        std::unique_ptr<Callback> cb(static_cast<Callback*>(data));
        g_signal_handlers_disconnect_by_data(dialog, data);
        std::vector<std::string> paths;
        if (response == GTK_RESPONSE_ACCEPT) {
          // The returned list and its strings belong to the caller; each name is copied into
          // `paths` before both are freed.
          GSList* list = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
          for (GSList* item = list; item; item = item->next) {
            paths.emplace_back(static_cast<char*>(item->data));
          }
          g_slist_free_full(list, g_free);
        }
        // Drops the reference from gtk_file_chooser_native_new; the paths are already copied, and
        // a cancel leaves them empty.
        g_object_unref(dialog);
        (*cb)(std::move(paths));
      }),
      new Callback(std::move(chosen)), nullptr, GConnectFlags{});
  // Returns at once; the answer arrives only through the response handler above.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace orvane::gtk_backend
