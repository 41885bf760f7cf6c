/*
 * Implements the export limiter and worker pool and ties them to an HTTP answer. A route takes a
 * slot from a process-wide limiter, then pdfAnswer returns a response whose `later` callback posts
 * the render to a process-wide pool of threads. The job turns the file or the exception into a
 * whole response, gives the slot back and only then calls send. A failure to post also answers 500
 * and frees the slot.
 */
#include "export/pdf_jobs.hpp"

#include <boost/json.hpp>

#include <iostream>

namespace orvane::pdf {

// The place this slot already holds is given back before the other's is taken, so the count never
// keeps a place nobody holds.
ExportLimiter::Slot& ExportLimiter::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    release();
    limiter_ = std::exchange(other.limiter_, nullptr);
  }
  return *this;
}

// Clears the pointer, so calling it again does nothing: the explicit release in pdfAnswer and the
// later destructor count down only once.
void ExportLimiter::Slot::release() {
  if (!limiter_) return;
  std::lock_guard lock(limiter_->mutex_);
  --limiter_->inUse_;
  limiter_ = nullptr;
}

std::optional<ExportLimiter::Slot> ExportLimiter::tryAcquire() {
  std::lock_guard lock(mutex_);
  if (inUse_ >= capacity_) return std::nullopt;
  ++inUse_;
  return Slot(this);
}

unsigned ExportLimiter::inUse() const {
  std::lock_guard lock(mutex_);
  return inUse_;
}

// run() returns only when the queue is empty, so the jobs already posted still run before the
// joins finish.
WorkerThreads::~WorkerThreads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
}

// The threads are started here, under the lock, up to count_; if starting one throws, the
// exception leaves post().
void WorkerThreads::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    while (threads_.size() < count_) threads_.emplace_back([this] { run(); });
  }
  ready_.notify_one();
}

void WorkerThreads::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

namespace {

// One pair for the whole process: every export of every account shares the two places.
ExportLimiter& limiter() {
  // Function-local statics are built on first use, and C++ guarantees that this happens once, even
  // with several threads.
  static ExportLimiter instance(kMaxExportsAtOnce);
  return instance;
}

WorkerThreads& workers() {
  static WorkerThreads instance(kMaxExportsAtOnce);
  return instance;
}

}  // namespace

ExportLimiter::Slot reserveExport() {
  auto slot = limiter().tryAcquire();
  if (!slot) throw http::HttpError(503, kBusyMessage);
  return std::move(*slot);
}

http::Response pdfFileResponse(std::string bytes, const std::string& fileName) {
  http::Response r;
  r.status = 200;
  r.body = std::move(bytes);
  r.headers.emplace_back("Content-Type", "application/pdf");
  // The names are made by the service from a date: plain ASCII, nothing to escape.
  r.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + fileName + "\"");
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

http::Response exportFailureResponse(const std::string& message) {
  return http::Response::json(500, boost::json::object{{"error", message}});
}

http::Response pdfAnswer(ExportLimiter::Slot slot, std::function<std::string()> render, std::string fileName,
                         std::string failureMessage) {
  // std::function needs a copyable callable and Slot is move-only, so the copies of both lambdas
  // share it through a pointer.
  auto held = std::make_shared<ExportLimiter::Slot>(std::move(slot));
  http::Response placeholder;
  placeholder.later = [held, render = std::move(render), fileName = std::move(fileName),
                       failureMessage = std::move(failureMessage)](std::function<void(http::Response)> send) {
    auto job = [held, render, fileName, failureMessage, send] {
      http::Response answer;
      try {
        answer = pdfFileResponse(render(), fileName);
      } catch (const http::HttpError& e) {
        // A refusal the render itself decided (the time-stamping authority failed): its answer.
        answer = http::Response::json(e.status(), boost::json::object{{"error", e.what()}});
      } catch (const std::exception& e) {
        std::cerr << "PDF export " << fileName << " failed: " << e.what() << "\n";
        answer = exportFailureResponse(failureMessage);
      } catch (...) {
        std::cerr << "PDF export " << fileName << " failed\n";
        answer = exportFailureResponse(failureMessage);
      }
      // Given back before sending, so the place is free as soon as the answer exists.
      held->release();
      send(std::move(answer));
    };
    try {
      workers().post(std::move(job));
    } catch (const std::exception& e) {  // no thread could be started
      std::cerr << "PDF export " << fileName << " failed: " << e.what() << "\n";
      held->release();
      send(exportFailureResponse(failureMessage));
    }
  };
  return placeholder;
}

}  // namespace orvane::pdf
