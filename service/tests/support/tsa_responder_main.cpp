// The loopback time-stamping authority of the service tests as a program of its own, for the
// browser journeys: `tsa-responder <folder>` makes its certificates in the folder, prints
// "URL=<address>" and "CA=<file>", then reads one mode per line on standard input (grant,
// refuse, garbage, other-data, wrong-nonce, no-certificate, server-error, hang), answering
// "OK <mode>". It ends when standard input closes.

#include "support/tsa_responder.hpp"

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tsa-responder <folder>\n";
    return 2;
  }
  using Mode = orvane::testing::TsaResponder::Mode;
  const std::map<std::string, Mode> modes = {
      {"grant", Mode::Grant},           {"refuse", Mode::Refuse},         {"garbage", Mode::Garbage},
      {"other-data", Mode::OtherData},  {"wrong-nonce", Mode::WrongNonce}, {"no-certificate", Mode::NoCertificate},
      {"server-error", Mode::ServerError}, {"hang", Mode::Hang},
  };
  try {
    auto* responder = new orvane::testing::TsaResponder(argv[1]);
    std::cout << "URL=" << responder->url() << "\nCA=" << responder->caFile().string() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
      auto mode = modes.find(line);
      if (mode == modes.end()) {
        std::cout << "ERROR unknown mode " << line << std::endl;
        continue;
      }
      responder->setMode(mode->second);
      std::cout << "OK " << line << std::endl;
    }
    // A hanging answer never returns: leave without joining the serving thread.
    std::_Exit(0);
  } catch (const std::exception& e) {
    std::cerr << "tsa-responder: " << e.what() << "\n";
    return 1;
  }
}
