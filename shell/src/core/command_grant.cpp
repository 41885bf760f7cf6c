#include "core/app_config.hpp"

namespace orvane {

// Everything the web UI may ask of the shell. Deliberately absent: any command that starts,
// writes to or stops a program, and the dialog facility's separate question and confirmation
// commands (the page's own confirm() is answered by the shell instead).
std::set<std::string, std::less<>> main_window_commands() {
  return {
      // updater
      "updater.check", "updater.download", "updater.install", "updater.downloadAndInstall",
      // process
      "process.exit", "process.restart",
      // dialogs
      "dialog.message", "dialog.open", "dialog.save",
      // application information
      "app.name", "app.version", "app.identifier", "app.packageKind", "app.frameworkVersion",
      "app.supportsMultipleWindows", "app.addListener", "app.removeListener",
      // events
      "event.emit", "event.emitTo", "event.listen", "event.unlisten",
      // window
      "window.close", "window.hide", "window.show", "window.setTitle", "window.toggleMaximize",
      "window.title", "window.theme", "window.innerPosition", "window.outerPosition",
      "window.innerSize", "window.outerSize", "window.scaleFactor", "window.currentMonitor",
      "window.primaryMonitor", "window.cursorPosition", "window.all", "window.activityName",
      "window.sceneIdentifier", "window.isAlwaysOnTop", "window.isClosable",
      "window.isDecorated", "window.isEnabled", "window.isFocused", "window.isFullscreen",
      "window.isMaximizable", "window.isMaximized", "window.isMinimizable",
      "window.isMinimized", "window.isResizable", "window.isVisible",
      // web view
      "webview.all", "webview.position", "webview.size",
      // paths
      "path.basename", "path.dirname", "path.extname", "path.isAbsolute", "path.join",
      "path.normalize", "path.resolve", "path.resolveDirectory",
      // images, menus, tray icons, resources
      "image.new", "image.fromBytes", "image.fromPath", "image.rgba", "image.size",
      "menu.new", "menu.append", "menu.prepend", "menu.insert", "menu.remove", "menu.items",
      "menu.setText", "menu.setEnabled", "menu.popup",
      "tray.new", "tray.getById", "tray.setIcon", "tray.setMenu", "tray.setTooltip",
      "tray.setVisible", "tray.remove", "resources.close",
  };
}

}  // namespace orvane
