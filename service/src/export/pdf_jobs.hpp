#pragma once
// Running PDF exports off the request threads, at most two at once.
//
// A large export keeps a core busy for a good part of a second. It is made on one of two
// worker threads of its own (started by the first export), so the request threads go on
// serving the application meanwhile; a third export asked while two run is refused at once
// with 503 rather than queued behind them.
//
// A route handler:
//
//   auto slot = pdf::reserveExport();                    // 503 when two exports run
//   auto data = readWhatThePdfShows(ctx.db(), account);  // on the request thread: the store
//   return pdf::pdfAnswer(std::move(slot),               //   is not used by the worker
//                         [data] { return renderMyPdf(data); },
//                         "fichier_2026-03-02.pdf", "Impossible de générer le PDF.");
//
// The answer is made whole before anything is sent: 200 application/pdf as an attachment, or
// 500 {"error": failureMessage} when rendering throws (logged) — never a cut file. A render that
// throws http::HttpError answers with its status and sentence instead.

#include "http/message.hpp"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::pdf {

inline constexpr unsigned kMaxExportsAtOnce = 2;
inline constexpr const char* kBusyMessage = "Trop d'exports en cours, réessayez dans un instant.";

// Counts the exports under way against a fixed capacity.
class ExportLimiter {
 public:
  explicit ExportLimiter(unsigned capacity) : capacity_(capacity) {}

  // Held for the length of one export; gives its place back when destroyed.
  class Slot {
   public:
    Slot() = default;
    Slot(Slot&& other) noexcept : limiter_(std::exchange(other.limiter_, nullptr)) {}
    Slot& operator=(Slot&& other) noexcept;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() { release(); }
    void release();
    explicit operator bool() const { return limiter_ != nullptr; }

   private:
    friend class ExportLimiter;
    explicit Slot(ExportLimiter* limiter) : limiter_(limiter) {}
    ExportLimiter* limiter_ = nullptr;
  };

  // A slot, or none when `capacity` exports are under way.
  std::optional<Slot> tryAcquire();
  unsigned inUse() const;

 private:
  mutable std::mutex mutex_;
  unsigned capacity_;
  unsigned inUse_ = 0;
};

// A fixed number of threads running posted jobs in order; started on the first post, joined
// (after the jobs already posted) on destruction.
class WorkerThreads {
 public:
  explicit WorkerThreads(unsigned count) : count_(count) {}
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  void post(std::function<void()> job);

 private:
  void run();

  unsigned count_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

// A slot of the service's exports; throws http::HttpError 503 (kBusyMessage) when two run.
ExportLimiter::Slot reserveExport();

// The answer of a PDF export, made on an export thread (see the header comment). `render`
// must not use the store: read what it needs before.
http::Response pdfAnswer(ExportLimiter::Slot slot, std::function<std::string()> render, std::string fileName,
                         std::string failureMessage);

// The whole answer of a finished file, or of a failure; what pdfAnswer sends.
http::Response pdfFileResponse(std::string bytes, const std::string& fileName);
http::Response exportFailureResponse(const std::string& message);

}  // namespace orvane::pdf
