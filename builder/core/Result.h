// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the builder's core reports failures: as values carrying a German text
// that the window shows as it stands. The core never throws past its
// interface, never prints and never ends the program.

#include <string>
#include <utility>
#include <variant>

namespace builder {

// A failure, with a message ready to show to the user (German, UTF-8; lines
// joined by CR LF like every message text of the programs).
struct Error {
    std::string message;
};

// Either a value or an Error. `ok()` tells which; `value()` and `error()` must
// only be called for the side that is held.
template <class T> class Result {
  public:
    Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : held_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return held_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(held_); }
    T& value() & { return std::get<0>(held_); }
    T&& value() && { return std::get<0>(std::move(held_)); }
    const Error& error() const { return std::get<1>(held_); }

  private:
    std::variant<T, Error> held_;
};

// The outcome of an operation that yields nothing but may fail.
class Status {
  public:
    Status() = default; // success
    Status(Error error) : failed_(true), error_(std::move(error)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Empty message on success.
    const Error& error() const { return error_; }

  private:
    bool failed_ = false;
    Error error_;
};

} // namespace builder
