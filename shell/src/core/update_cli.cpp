/*
 * Runs update commands without a window. update_command_of picks a command only from a single
 * flag. run_update_command resolves the channel and, for install, asks installation_refusal before
 * any network work. It then uses one ReleaseClient to check, download with progress and install,
 * writing French progress to out and a single failure line to err.
 */
#include "core/update_cli.hpp"

#include <boost/json/serialize.hpp>
#include <string_view>

#include "core/download_progress.hpp"
#include "core/installation.hpp"
#include "core/updater.hpp"

namespace orvane {
namespace {

// The command line keeps standard error to its one French line.
class SilentLog final : public Log {
 public:
  // Every client log line is discarded, so err carries only the line written by fail.
  void line(std::string_view) override {}
};

// Returns 1 so callers can end with a single return of fail.
int fail(std::ostream& err, const std::string& message) {
  err << message << '\n' << std::flush;
  return 1;
}

}  // namespace

UpdateCommand update_command_of(int argc, const char* const* argv) {
  // Exactly the program name and one flag; any extra argument means no command.
  if (argc != 2) return UpdateCommand::none;
  const std::string_view arg = argv[1];
  if (arg == "--check-update") return UpdateCommand::check;
  if (arg == "--install-update") return UpdateCommand::install;
  return UpdateCommand::none;
}

int run_update_command(UpdateCommand command, const UpdateCommandContext& context, std::ostream& out,
                       std::ostream& err) {
  const auto channel = update_channel_of(context.config);
  if (!channel) {
    // Without a channel, check still succeeds and prints null, the same as "no offer", while
    // install fails.
    if (command == UpdateCommand::check) {
      out << "null\n" << std::flush;
      return 0;
    }
    return fail(err, kUpdatesUnavailableMessage);
  }
  if (command == UpdateCommand::install) {
    if (auto refusal = installation_refusal(context.install_dir)) return fail(err, *refusal);
  }

  SilentLog log;
  const ReleaseClient client(*channel, context.config.version, log, context.limits);
  auto checked = client.check();
  if (!checked) return fail(err, checked.failure().text);
  const auto& offer = checked.value();

  // check prints the offer as one line of JSON, or null when there is nothing newer.
  if (command == UpdateCommand::check) {
    out << (offer ? boost::json::serialize(offer_to_json(*offer)) : std::string("null")) << '\n' << std::flush;
    return 0;
  }
  if (!offer) {
    out << "Orvane est à jour (version " << context.config.version << ").\n" << std::flush;
    return 0;
  }

  out << "Téléchargement de la version " << offer->manifest.version << "…\n" << std::flush;
  std::optional<std::uint64_t> total;
  std::uint64_t received = 0;
  int shown_percent = -1;
  std::uint64_t shown_mib = 0;
  DownloadListener listener{
      [&](std::optional<std::uint64_t> length) {
        // A zero or missing length leaves total unset, so progress is counted in mebibytes instead
        // of percent.
        if (length && *length > 0) total = length;
        shown_percent = 0;
        out << "Téléchargement : 0 %\n" << std::flush;
      },
      [&](std::uint64_t chunk) {
        received += chunk;
        if (const auto percent = progress_percent(received, total)) {
          // Only a changed percent is printed, so many chunks within one percent give one line.
          if (*percent != shown_percent) {
            shown_percent = *percent;
            out << "Téléchargement : " << *percent << " %\n" << std::flush;
          }
        } else if (received >> 20 > shown_mib) {
          shown_mib = received >> 20;
          out << "Téléchargement : " << shown_mib << " Mio reçus\n" << std::flush;
        }
      },
      [&] {
        // In mebibyte mode shown_percent stays 0, so the finish always prints 100 %; in percent
        // mode it prints only if the last chunk did not.
        if (shown_percent != 100) out << "Téléchargement : 100 %\n" << std::flush;
      },
  };
  auto package = client.download(*offer, context.updates_dir, listener);
  if (!package) return fail(err, package.failure().text);
  // Printed only once download has returned a package; any download failure has already ended the
  // command through fail.
  out << "Signature vérifiée.\n" << std::flush;

  auto installed = client.install(package.value(), *offer, context.install_dir);
  if (!installed) return fail(err, installed.failure().text);
  out << "Orvane " << offer->manifest.version << " est installé.\n" << std::flush;
  return 0;
}

}  // namespace orvane
