/*
 * Runs an HTTP/1.1 server on Boost.Beast. Server::Impl owns the io_context, acceptor and signal
 * set, and gives each accepted socket its own strand and a Connection, which stays alive through
 * the shared pointers its pending handlers hold. A Connection reads the header, applies the
 * route's body limit, reads the body, builds a Request for the handler and writes the Response,
 * then reads again while the client keeps the connection alive. A handler may return a deferred
 * answer instead; LaterAnswers counts those so the destructor can wait for them. listen must be
 * called before run, which spreads io.run over the configured threads.
 */
#include "http/server.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <functional>
#include <array>
#include <condition_variable>
#include <mutex>
#include <iostream>
#include <thread>
#include <vector>

namespace orvane::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Lowercases byte by byte through unsigned char, so bytes above 127 never reach tolower as
// negative values; used for header names.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Reason phrase for the log line of an error answer, taken from Beast's table for the status.
const char* reasonFor(int status) {
  return bhttp::obsolete_reason(static_cast<bhttp::status>(status)).data();
}

// Answers being made on other threads. The server waits for them before it goes, so that none
// is handed to a connection whose I/O context no longer exists.
class LaterAnswers {
 public:
  // Called before the deferred work is handed off, so the count cannot reach zero while an answer
  // is still outstanding.
  void started() {
    std::lock_guard lock(mutex_);
    ++pending_;
  }
  // The lock is released before notifying, so woken waiters can take it at once.
  void finished() {
    {
      std::lock_guard lock(mutex_);
      --pending_;
    }
    done_.notify_all();
  }
  // Returns after limit even when answers are still pending; the predicate guards against spurious
  // wakeups.
  void waitForAll(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, limit, [this] { return pending_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  int pending_ = 0;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // Holds references to the options, handler and tracker owned by Server::Impl, which must outlive
  // every connection.
  Connection(tcp::socket socket, const ServerOptions& options, const Server::HandlerFn& handler,
             LaterAnswers& later)
      : stream_(std::move(socket)), options_(options), handler_(handler), later_(later) {}

  // Starts the first read on the socket's strand, so every handler of this connection runs
  // serialised.
  void start() {
    asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&Connection::read, shared_from_this()));
  }

 private:
  void read() {
    // A fresh parser for every request on a kept-alive connection, because a Beast parser handles
    // a single message.
    parser_.emplace();
    // With a per-route limit the parser must not judge the announced length before the route
    // is known: the limit is set once the header is in.
    if (options_.bodyLimit) parser_->body_limit(boost::none);
    else parser_->body_limit(options_.maxBodyBytes);
    // A header larger than 64 KiB fails the read with an error that onRead answers with 400.
    parser_->header_limit(64 * 1024);
    // Timeout for the header phase; on expiry onRead takes its timeout branch and closes without
    // answering.
    stream_.expires_after(std::chrono::seconds(60));
    // The header first: the body limit depends on the route.
    bhttp::async_read_header(stream_, buffer_, *parser_,
                             beast::bind_front_handler(&Connection::onHeader, shared_from_this()));
  }

  // Errors, timeouts included, go straight to onRead, which chooses between closing and replying.
  void onHeader(beast::error_code ec, std::size_t n) {
    if (ec) return onRead(ec, n);
    if (options_.bodyLimit) {
      const auto& msg = parser_->get();
      std::string method(msg.method_string());
      std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
      std::string_view target = msg.target();
      // The limit is looked up on the decoded path without its query, the same value the handler
      // later receives as req.path.
      auto path = percentDecode(target.substr(0, target.find('?')), false);
      size_t limit = options_.bodyLimit(method, path);
      auto announced = parser_->content_length();
      // A Content-Length above the limit is refused before any body byte is read: announcing 20 MB
      // on a 10 MB route gives 413 at once. A chunked body announces no length and is stopped by
      // body_limit as it arrives.
      if (announced && *announced > limit) return onRead(bhttp::error::body_limit, 0);
      parser_->body_limit(limit);
    }
    // Large bodies may take a while on a slow link: each read restarts the clock.
    stream_.expires_after(std::chrono::seconds(120));
    bhttp::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Connection::onRead, shared_from_this()));
  }

  void onRead(beast::error_code ec, std::size_t) {
    // The peer closing, idling past the timeout or resetting ends the connection quietly, with no
    // answer.
    if (ec == bhttp::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::connection_reset) {
      return close();
    }
    if (ec == bhttp::error::body_limit) {
      return replyAndClose(413, R"({"error":"La requête est trop volumineuse."})");
    }
    if (ec) {
      return replyAndClose(400, R"({"error":"Requête HTTP invalide."})");
    }
    auto& msg = parser_->get();
    Request req;
    req.method = std::string(msg.method_string());
    std::transform(req.method.begin(), req.method.end(), req.method.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    req.target = std::string(msg.target());
    auto q = req.target.find('?');
    req.path = percentDecode(std::string_view(req.target).substr(0, q), false);
    if (q != std::string::npos) req.query = parseQuery(std::string_view(req.target).substr(q + 1));
    for (const auto& field : msg) req.headers.emplace_back(lower(field.name_string()), std::string(field.value()));
    req.body = std::move(msg.body());
    beast::error_code epEc;
    auto ep = stream_.socket().remote_endpoint(epEc);
    if (!epEc) req.remoteAddress = ep.address().to_string();

    Response res = handler_(req);
    // Copied out now, because the parser is replaced on the next read and a deferred answer
    // outlives this call.
    bool keepAlive = msg.keep_alive();
    bool head = req.method == "HEAD";
    unsigned version = msg.version();
    if (res.later) {
      // Nothing is read from this connection until the answer is written.
      auto later = std::move(res.later);
      later_.started();
      LaterAnswers* tracker = &later_;
      // The callback may run on any thread: it posts the write back onto the connection's
      // executor, and the captured shared pointer keeps the connection alive until then.
      later([self = shared_from_this(), keepAlive, version, head, tracker](Response done) {
        asio::post(self->stream_.get_executor(), [self, done = std::move(done), keepAlive, version, head]() mutable {
          self->write(std::move(done), keepAlive, version, head);
        });
        // finished comes after the post, so the destructor's wait ends only once every answer has
        // been handed to the I/O context.
        tracker->finished();
      });
      return;
    }
    write(std::move(res), keepAlive, version, head);
  }

  void write(Response res, bool keepAlive, unsigned version, bool head) {
    auto out = std::make_shared<bhttp::response<bhttp::string_body>>();
    out->version(version);
    out->result(static_cast<unsigned>(res.status));
    out->set(bhttp::field::server, "desktop-api");
    for (auto& [name, value] : res.headers) out->insert(name, value);
    out->keep_alive(keepAlive);
    // Measured before the body is moved out.
    size_t length = res.body.size();
    // For HEAD the body is dropped but Content-Length still gives the full size, e.g. 5000 for an
    // answer whose GET body is 5000 bytes.
    out->body() = head ? std::string{} : std::move(res.body);
    out->content_length(length);
    stream_.expires_after(std::chrono::seconds(60));
    // out is captured so the message lives until the write completes; a failed write or a
    // non-keep-alive request ends the connection, otherwise the next request is read.
    bhttp::async_write(stream_, *out,
                       [self = shared_from_this(), out, keepAlive](beast::error_code ec, std::size_t) {
                         if (ec || !keepAlive) return self->close();
                         self->read();
                       });
  }

  // After refusing a request whose body is still arriving, read and drop the rest for a
  // while before closing: closing with unread data would reset the connection and the
  // client could lose the answer.
  void drain() {
    stream_.expires_after(std::chrono::seconds(5));
    stream_.async_read_some(asio::buffer(drainBuffer_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      // Stops on any error, the peer closing included, or once more than 64 MiB has been
      // discarded; each read gets its own 5-second limit from drain.
      self->drained_ += n;
      if (ec || self->drained_ > 64 * 1024 * 1024) {
        beast::error_code ignored;
        self->stream_.socket().close(ignored);
        return;
      }
      self->drain();
    });
  }

  // Error answers always use HTTP/1.1 and Connection: close, since the request may not have been
  // parsed; prepare_payload sets Content-Length from the body.
  void replyAndClose(int status, std::string body) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    std::cerr << "- - " << status << " (" << reasonFor(status) << ")\n";
    auto out = std::make_shared<bhttp::response<bhttp::string_body>>();
    out->version(11);
    out->result(static_cast<unsigned>(status));
    out->set(bhttp::field::server, "desktop-api");
    for (auto& [name, value] : r.headers) out->insert(name, value);
    out->keep_alive(false);
    out->body() = std::move(r.body);
    out->prepare_payload();
    stream_.expires_after(std::chrono::seconds(10));
    bhttp::async_write(stream_, *out, [self = shared_from_this(), out](beast::error_code ec, std::size_t) {
      if (ec) return self->close();
      beast::error_code ignored;
      // Only the sending side is shut, so the client receives the whole answer while drain reads
      // and drops the rest of the body.
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      self->drain();
    });
  }

  // Half-closes the sending side; the socket itself closes when the last shared pointer to the
  // connection is released.
  void close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::array<char, 16384> drainBuffer_{};
  size_t drained_ = 0;
  // Optional so each request can have a new parser built in place.
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  const ServerOptions& options_;
  const Server::HandlerFn& handler_;
  LaterAnswers& later_;
};

}  // namespace

struct Server::Impl {
  ServerOptions options;
  HandlerFn handler;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::signal_set signals{io, SIGINT, SIGTERM};
  LaterAnswers later;

  void accept() {
    // Each connection gets its own strand over the shared io_context, so threads can serve
    // different connections at once while one connection's handlers never overlap.
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
      // operation_aborted means the acceptor was cancelled or closed, so accepting stops; any
      // other error is skipped and the next accept is queued.
      if (ec == asio::error::operation_aborted) return;
      if (!ec) std::make_shared<Connection>(std::move(socket), options, handler, later)->start();
      accept();
    });
  }
};

Server::Server(ServerOptions options, HandlerFn handler) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  impl_->handler = std::move(handler);
}

Server::~Server() {
  // An export still rendering hands its answer to the I/O context: let it finish first.
  impl_->later.waitForAll(std::chrono::seconds(30));
}

// Port 0 binds any free port; the port actually bound is read back from the acceptor.
// reuse_address lets a restart bind a port still in TIME_WAIT.
uint16_t Server::listen(const std::string& host, uint16_t port) {
  auto address = asio::ip::make_address(host);
  tcp::endpoint endpoint(address, port);
  tcp::acceptor& a = impl_->acceptor;
  a.open(endpoint.protocol());
  a.set_option(asio::socket_base::reuse_address(true));
  boost::system::error_code ec;
  a.bind(endpoint, ec);
  // On a bind failure the acceptor is closed before throwing, so it can be opened again by a later
  // listen call, as main does when retrying with port 0.
  if (ec) {
    a.close();
    throw std::system_error(ec);
  }
  a.listen(asio::socket_base::max_listen_connections);
  return a.local_endpoint().port();
}

void Server::run() {
  // Either signal stops the io_context, which makes every run call below return.
  impl_->signals.async_wait([this](beast::error_code, int) { stop(); });
  impl_->accept();
  // threads counts the calling thread: 2 starts one worker beside this thread, and 0 is treated as
  // 1.
  unsigned n = std::max(1u, impl_->options.threads);
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < n; ++i) workers.emplace_back([this] { impl_->io.run(); });
  impl_->io.run();
  for (auto& t : workers) t.join();
}

// Makes all run calls return; queued handlers are left unrun.
void Server::stop() { impl_->io.stop(); }

}  // namespace orvane::http
