/*
 * Registers the bridge commands that need GTK: native message and file dialogs, process exit and
 * restart, the WebKitGTK version, and window queries and actions. Handlers read JSON object
 * arguments through small helpers and answer through the Responder. Dialog commands answer later
 * from the dialog's callback, the others before they return. Window commands go through
 * with_window, which fails with a fixed message when there is no main window and otherwise turns
 * the reader's value into the success answer.
 */
#include <webkit2/webkit2.h>

#include <boost/json.hpp>

#include "gtk/desktop_application.hpp"
#include "gtk/native_dialogs.hpp"

namespace orvane::gtk_backend {
namespace {

namespace json = boost::json;

constexpr const char* kNoWindowMessage = "La fenêtre principale n'est pas ouverte.";

// Arguments must be a JSON object; as_object throws for any other kind of value.
const json::object& object_args(const Invocation& call) { return call.args.as_object(); }

// A missing or null value gives the fallback; a value that is not a string makes as_string throw.
std::string text_arg(const json::object& args, const char* name, std::string fallback = {}) {
  const auto* v = args.if_contains(name);
  if (!v || v->is_null()) return fallback;
  return std::string(v->as_string());
}

// A missing or null value reads as false; a value that is not a boolean makes as_bool throw.
bool flag_arg(const json::object& args, const char* name) {
  const auto* v = args.if_contains(name);
  return v && !v->is_null() && v->as_bool();
}

// Any kind other than warning or error, including a missing one, gives info.
MessageKind kind_arg(const json::object& args) {
  const std::string kind = text_arg(args, "kind", "info");
  if (kind == "warning") return MessageKind::warning;
  if (kind == "error") return MessageKind::error;
  return MessageKind::info;
}

// With no filters key the list is empty. Each item needs a name string and an extensions array,
// and at throws when either key is missing.
std::vector<FileFilter> filters_arg(const json::object& args) {
  std::vector<FileFilter> filters;
  const auto* list = args.if_contains("filters");
  if (!list || list->is_null()) return filters;
  for (const auto& item : list->as_array()) {
    FileFilter filter{std::string(item.at("name").as_string()), {}};
    for (const auto& extension : item.at("extensions").as_array()) {
      filter.extensions.emplace_back(extension.as_string());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// Window commands answer from the current state of the main window.
template <class F>
CommandHandler with_window(DesktopApplication& app, F read) {
  // app is captured by reference, so it must outlive every registered handler.
  return [&app, read](const Invocation& call, Responder respond) {
    GtkWindow* window = app.main_window();
    if (!window) {
      respond(BridgeAnswer::failure(kNoWindowMessage));
      return;
    }
    respond(BridgeAnswer::success(read(window, call)));
  };
}

// Before the widget is realized it has no GDK window, and the answer is false.
bool has_state(GtkWindow* window, GdkWindowState state) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk && (gdk_window_get_state(gdk) & state);
}

}  // namespace

void add_desktop_commands(CommandBridge& bridge, DesktopApplication& app, const AppConfig& config) {
  // Dialogs: each answers when the user has closed it.
  bridge.add("dialog.message", [&app, &config](const Invocation& call, Responder respond) {
    const auto& args = object_args(call);
    // The title falls back to the product name when it is missing or null.
    const std::string message = text_arg(args, "message");
    show_message_box(app.main_window(), text_arg(args, "title", config.product_name), message,
                     kind_arg(args), [respond] { respond(BridgeAnswer::success()); });
  });
  // Builds the handler for open (save false) or save (save true). Directory and multiple selection
  // are forced off when saving.
  const auto file_dialog = [&app](bool save) {
    return [&app, save](const Invocation& call, Responder respond) {
      const auto& args = object_args(call);
      FileDialogOptions options{
          .title = text_arg(args, "title"),
          .save = save,
          .directory = !save && flag_arg(args, "directory"),
          .multiple = !save && flag_arg(args, "multiple"),
          .default_path = text_arg(args, "defaultPath"),
          .filters = filters_arg(args),
      };
      // Copied out so the completion callback does not need options.
      const bool multiple = options.multiple;
      choose_files(app.main_window(), options, [respond, multiple](std::vector<std::string> paths) {
        // An empty selection answers success with no value.
        if (paths.empty()) return respond(BridgeAnswer::success());
        // A single-choice dialog answers one path string; a multiple one answers an array, even
        // when only one path was chosen.
        if (!multiple) return respond(BridgeAnswer::success(json::value(paths.front())));
        json::array list;
        for (auto& p : paths) list.emplace_back(p);
        respond(BridgeAnswer::success(std::move(list)));
      });
    };
  };
  bridge.add("dialog.open", file_dialog(false));
  bridge.add("dialog.save", file_dialog(true));

  // Process
  bridge.add("process.exit", [&app](const Invocation& call, Responder respond) {
    const auto* code = object_args(call).if_contains("code");
    // A missing or null code exits with 0. to_number throws for a value that is not a number
    // convertible to int.
    const int exit_code = code && !code->is_null() ? static_cast<int>(code->to_number<int>()) : 0;
    // The reply goes out before the exit is requested, so the page gets its answer before the loop
    // is asked to stop.
    respond(BridgeAnswer::success());
    app.request_exit(exit_code);
  });
  bridge.add("process.restart", [&app](const Invocation&, Responder respond) {
    // Same order as exit: answer first, then post the restart.
    respond(BridgeAnswer::success());
    app.request_restart();
  });

  // Application
  bridge.add("app.frameworkVersion", [](const Invocation&, Responder respond) {
    // The string is built from the library's run-time major, minor and micro numbers, joined by
    // dots.
    respond(BridgeAnswer::success(json::value(
        "WebKitGTK " + std::to_string(webkit_get_major_version()) + "." +
        std::to_string(webkit_get_minor_version()) + "." + std::to_string(webkit_get_micro_version()))));
  });

  // Window
  bridge.add("window.setTitle", with_window(app, [](GtkWindow* w, const Invocation& call) {
               // A missing title key throws in at; a title that is not a string throws in
               // as_string.
               const std::string title(object_args(call).at("title").as_string());
               gtk_window_set_title(w, title.c_str());
               return json::value(nullptr);
             }));
  bridge.add("window.title", with_window(app, [](GtkWindow* w, const Invocation&) {
               const char* title = gtk_window_get_title(w);
               return json::value(title ? title : "");
             }));
  bridge.add("window.close", with_window(app, [](GtkWindow* w, const Invocation&) {
               gtk_window_close(w);
               return json::value(nullptr);
             }));
  bridge.add("window.show", with_window(app, [](GtkWindow* w, const Invocation&) {
               gtk_window_present(w);
               return json::value(nullptr);
             }));
  bridge.add("window.hide", with_window(app, [](GtkWindow* w, const Invocation&) {
               gtk_widget_hide(GTK_WIDGET(w));
               return json::value(nullptr);
             }));
  bridge.add("window.toggleMaximize", with_window(app, [](GtkWindow* w, const Invocation&) {
               if (gtk_window_is_maximized(w)) gtk_window_unmaximize(w);
               else gtk_window_maximize(w);
               return json::value(nullptr);
             }));
  bridge.add("window.isMaximized", with_window(app, [](GtkWindow* w, const Invocation&) {
               return json::value(static_cast<bool>(gtk_window_is_maximized(w)));
             }));
  bridge.add("window.isMinimized", with_window(app, [](GtkWindow* w, const Invocation&) {
               return json::value(has_state(w, GDK_WINDOW_STATE_ICONIFIED));
             }));
  bridge.add("window.isFullscreen", with_window(app, [](GtkWindow* w, const Invocation&) {
               return json::value(has_state(w, GDK_WINDOW_STATE_FULLSCREEN));
             }));
  bridge.add("window.isFocused", with_window(app, [](GtkWindow* w, const Invocation&) {
               return json::value(static_cast<bool>(gtk_window_is_active(w)));
             }));
  bridge.add("window.isVisible", with_window(app, [](GtkWindow* w, const Invocation&) {
               return json::value(static_cast<bool>(gtk_widget_is_visible(GTK_WIDGET(w))));
             }));
  bridge.add("window.isResizable", with_window(app, [](GtkWindow* w, const Invocation&) {
               return json::value(static_cast<bool>(gtk_window_get_resizable(w)));
             }));
  bridge.add("window.isDecorated", with_window(app, [](GtkWindow* w, const Invocation&) {
               return json::value(static_cast<bool>(gtk_window_get_decorated(w)));
             }));
  bridge.add("window.scaleFactor", with_window(app, [](GtkWindow* w, const Invocation&) {
               return json::value(gtk_widget_get_scale_factor(GTK_WIDGET(w)));
             }));
  bridge.add("window.innerSize", with_window(app, [](GtkWindow* w, const Invocation&) {
               // Measures the window's child, the web view, when there is one, so the window frame
               // is left out; otherwise it measures the window itself.
               GtkWidget* child = gtk_bin_get_child(GTK_BIN(w));
               GtkAllocation area;
               gtk_widget_get_allocation(child ? child : GTK_WIDGET(w), &area);
               // The allocation is in logical pixels; scaling gives device pixels, so 800 by 600
               // at scale 2 answers 1600 by 1200.
               const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
               return json::value(json::object{{"width", area.width * scale},
                                               {"height", area.height * scale}});
             }));
}

}  // namespace orvane::gtk_backend
