#pragma once

#include <string>
#include <utility>
#include <variant>

namespace orvane {

// The display text of a failure, as the operating system or a facility words it.
struct Failure {
  std::string text;
};

// A value or the failure that prevented it. Kept minimal on purpose: the shell only ever
// needs "did it work, and if not, what does the system say".
template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Failure failure) : state_(std::move(failure)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  const Failure& failure() const { return std::get<Failure>(state_); }

 private:
  std::variant<T, Failure> state_;
};

}  // namespace orvane
