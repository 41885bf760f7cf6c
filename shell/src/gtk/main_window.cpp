/*
 * Creates the single web view window and connects its page to the command bridge. open builds a
 * WebKit context with its own data and cache folders, injects the page script into top frames on
 * the service's host, and registers two message handlers that can reply. It then adds the session
 * cookie asynchronously; only once the cookie is stored does it show the window, load the URL and
 * hand the window to ready. Command messages are checked against the service's origin, parsed and
 * dispatched with a responder that answers once. Link messages are answered at once and, if their
 * checks pass, opened in the system handler.
 */
#include "gtk/main_window.hpp"

#include <libsoup/soup.h>

#include <atomic>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <memory>

#include "core/external_link.hpp"
#include "gtk/main_thread.hpp"
#include "gtk/native_dialogs.hpp"
#include "gtk/page_script.hpp"

namespace orvane::gtk_backend {
namespace {

constexpr const char* kForeignPageMessage = "Appel refusé : cette page n'appartient pas à l'application.";

// Answers one bridge call exactly once, on the main thread, as the JSON text the page
// script reads.
struct PendingReply {
  // Holds its own references to the reply and the JS context, released in the destructor, so an
  // answer that arrives late still has both.
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  // Atomic because a responder may be called from several threads; the first exchange wins and
  // later answers are dropped.
  std::atomic<bool> answered{false};

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
};

Responder make_responder(WebKitScriptMessageReply* reply, JSCValue* message) {
  // The shared_ptr keeps PendingReply alive while any copy of the responder or any queued send
  // exists.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  return [pending](BridgeAnswer answer) {
    if (pending->answered.exchange(true)) return;
    // The JSON text is produced on the calling thread; the JS string and the reply are made where
    // send runs, which is always the main thread.
    auto send = [pending, text = answer.to_json()] {
      JSCValue* value = jsc_value_new_string(pending->context, text.c_str());
      webkit_script_message_reply_return_value(pending->reply, value);
      g_object_unref(value);
    };
    if (on_main_thread()) send();
    else post_to_main_thread(std::move(send));
  };
}

std::string origin_of(const std::string& url) {
  const auto slash = url.find('/', url.find("://") + 3);
  return url.substr(0, slash);
}

std::string js_string(JSCValue* value) {
  // Messages that are not strings read as an empty string.
  if (!jsc_value_is_string(value)) return {};
  char* text = jsc_value_to_string(value);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

}  // namespace

// origin_ is taken once from the initial URL, and every later page check compares against it.
MainWindow::MainWindow(const MainWindowRequest& request, MainWindowDeps deps)
    : deps_(std::move(deps)), label_(request.settings.label), origin_(origin_of(request.url)),
      url_(request.url) {}

void MainWindow::open(const MainWindowRequest& request, MainWindowDeps deps,
                      std::function<void(MainWindow*, std::optional<Failure>)> ready) {
  // Heap-allocated; its address is the user data of every signal connected below.
  auto* self = new MainWindow(request, std::move(deps));
  const WindowSettings& settings = request.settings;

  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", self->deps_.web_data_dir.c_str(), "base-cache-directory",
      self->deps_.web_cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Only the service's own pages get the bridge, and only in the top frame. Patterns cannot
  // name a port: the page script checks the full origin itself.
  const std::string allowed = "http://" + request.cookie.host + "/*";
  // WebKit reads the allow list up to the terminating null.
  const char* allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(
      page_script(self->deps_.invocation_key, self->origin_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kCommandHandler, nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kLinkHandler, nullptr);
  // Passing self as user data lets the static handlers reach this window.
  g_signal_connect(content, "script-message-with-reply-received::orvane", G_CALLBACK(on_command), self);
  g_signal_connect(content, "script-message-with-reply-received::orvaneLink", G_CALLBACK(on_link), self);

  self->view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                             "user-content-manager", content, nullptr));
  // The view was created with these as properties, so the local references are released right
  // after.
  g_object_unref(content);
  g_object_unref(context);
  g_signal_connect(self->view_, "script-dialog", G_CALLBACK(on_script_dialog), self);

  self->window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(self->window_, settings.title.c_str());
  gtk_window_set_default_size(self->window_, settings.width, settings.height);
  gtk_window_set_resizable(self->window_, settings.resizable);
  // The minimum applies to the page area, the window's inner size.
  gtk_widget_set_size_request(GTK_WIDGET(self->view_), settings.min_width, settings.min_height);
  gtk_container_add(GTK_CONTAINER(self->window_), GTK_WIDGET(self->view_));
  // The destroy handler only calls deps_.destroyed; it does not free the MainWindow.
  g_signal_connect(self->window_, "destroy", G_CALLBACK(on_destroy), self);

  // A max age of -1 makes this a session cookie for the service host, with path /.
  SoupCookie* cookie = soup_cookie_new(request.cookie.name.c_str(), request.cookie.value.c_str(),
                                       request.cookie.host.c_str(), "/", -1);
  // HttpOnly hides the cookie from page scripts, and Lax limits when it is sent on cross-site
  // requests.
  soup_cookie_set_http_only(cookie, TRUE);
  soup_cookie_set_same_site_policy(cookie, SOUP_SAME_SITE_POLICY_LAX);

  // Carries what the asynchronous callback needs; the callback takes ownership through unique_ptr.
  struct Pending {
    MainWindow* self;
    bool visible;
    std::function<void(MainWindow*, std::optional<Failure>)> ready;
  };
  webkit_cookie_manager_add_cookie(
      webkit_website_data_manager_get_cookie_manager(data), cookie, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        GError* error = nullptr;
        MainWindow* w = pending->self;
        if (!webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, &error)) {
          Failure failure{error ? error->message : "cookie refusé"};
          g_clear_error(&error);
          // Handlers are disconnected before the window is destroyed, so destroy does not reach
          // deps_.destroyed. The MainWindow is then deleted and ready receives null.
          g_signal_handlers_disconnect_by_data(w->window_, w);
          gtk_widget_destroy(GTK_WIDGET(w->window_));
          delete w;
          pending->ready(nullptr, failure);
          return;
        }
        // The page loads only after the cookie is stored, so the first request can carry it.
        if (pending->visible) gtk_widget_show_all(GTK_WIDGET(w->window_));
        webkit_web_view_load_uri(w->view_, w->url_.c_str());
        pending->ready(w, std::nullopt);
      },
      new Pending{self, settings.visible, std::move(ready)});
  soup_cookie_free(cookie);
  g_object_unref(data);
}

bool MainWindow::page_belongs_to_service() const {
  const char* uri = webkit_web_view_get_uri(view_);
  if (!uri) return false;
  const std::string page(uri);
  // The origin must be followed by a slash, so for an origin ending in :80 a page at :8080/ fails,
  // because the next character is 8.
  return page.size() > origin_.size() && page.compare(0, origin_.size(), origin_) == 0 &&
         page[origin_.size()] == '/';
}

void MainWindow::send_to_channel(std::uint64_t channel, const boost::json::value& message) {
  // The guard makes the script do nothing when the page script has not defined its global.
  const std::string script = "window.__ORVANE__ && window.__ORVANE__.deliver(" +
                             std::to_string(channel) + ", " + boost::json::serialize(message) + ");";
  // No callback is passed, so the script's result and any error are ignored.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

gboolean MainWindow::on_command(WebKitUserContentManager*, JSCValue* message,
                                WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Created first, so each path below answers the page exactly once.
  Responder respond = make_responder(reply, message);
  if (!self->page_belongs_to_service()) {
    respond(BridgeAnswer::failure(kForeignPageMessage));
    return TRUE;
  }
  const auto call = parse_bridge_call(js_string(message));
  if (!call) {
    respond(BridgeAnswer::failure(kMalformedCallMessage));
    return TRUE;
  }
  // Channel messages may come from any thread and are delivered on the main thread. self is
  // captured as a raw pointer and must still exist when they run.
  const ChannelSender channels = [self](std::uint64_t id, boost::json::value message) {
    auto send = [self, id, message = std::move(message)] { self->send_to_channel(id, message); };
    if (on_main_thread()) send();
    else post_to_main_thread(std::move(send));
  };
  self->deps_.bridge.dispatch(self->label_, *call, channels, respond);
  return TRUE;
}

gboolean MainWindow::on_link(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Answers success at once, whatever follows, so the page never learns whether the link was
  // opened.
  make_responder(reply, message)(BridgeAnswer::success());
  boost::system::error_code ec;
  const auto parsed = boost::json::parse(js_string(message), ec);
  // Malformed messages and pages outside the service are dropped without a word, as are wrong keys
  // and refused links below.
  if (ec || !parsed.is_object() || !self->page_belongs_to_service()) return TRUE;
  const auto& link = parsed.get_object();
  const auto text = [&](const char* name) -> std::string {
    const auto* v = link.if_contains(name);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
  };
  if (!self->deps_.bridge.key_matches(text("key"))) return TRUE;
  const std::string href = text("href");
  if (!opens_in_system_handler(text("target"), href)) return TRUE;
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(self->window_, href.c_str(), GDK_CURRENT_TIME, &error)) {
    // The address may carry private tokens: it is not logged.
    self->deps_.log.line(std::string(kLogTag) + " could not open a link in the system's handler: " +
                         (error ? error->message : "unknown error"));
    g_clear_error(&error);
  }
  return TRUE;
}

gboolean MainWindow::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Copied into a std::string before any dialog is shown.
  const std::string text = webkit_script_dialog_get_message(dialog);
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      // The page goes on at once; the box stays until the user closes it.
      show_message_box(self->window_, "Orvane", text, MessageKind::info, nullptr);
      // TRUE marks the dialog as handled, so WebKit shows none of its own.
      return TRUE;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: {
      // The page waits until the dialog is closed; only an accepted answer gives true.
      webkit_script_dialog_ref(dialog);
      // The extra reference keeps the dialog alive until the user answers. The callback sets the
      // result, closes the dialog and drops that reference.
      ask_question(self->window_, "Orvane", text, [dialog](bool accepted) {
        webkit_script_dialog_confirm_set_confirmed(dialog, accepted);
        webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
      });
      return TRUE;
    }
    default:
      return FALSE;  // prompts and leave-page questions: the web view's own dialogs
  }
}

void MainWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // deps_.destroyed may be empty, so it is checked first; the window object is not freed here.
  if (self->deps_.destroyed) self->deps_.destroyed();
}

}  // namespace orvane::gtk_backend
