#pragma once
// A refusal found by a domain rule: one French sentence for the user. The service answers it
// with 400, or 409 when the input conflicts with itself or the stored data (a cycle).

#include <stdexcept>
#include <string>
#include <utility>

namespace orvane::domain {

class RuleError : public std::runtime_error {
 public:
  explicit RuleError(std::string message, bool conflict = false)
      : std::runtime_error(std::move(message)), conflict_(conflict) {}
  bool conflict() const { return conflict_; }

 private:
  bool conflict_;
};

}  // namespace orvane::domain
