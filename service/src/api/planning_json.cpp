/*
 * Turns planning records into JSON for the API. Tasks skip the boost::json tree: ObjectWriter and
 * appendString write each task straight as JSON text, and tasksResponse gathers every task's text
 * in a thread-local buffer, sorts the pieces by planning order key and joins them into one array.
 * The other records (sections, dependencies, milestones, recurrence exceptions, baselines) are
 * built as boost::json objects, with orNull turning empty optionals into null. pathId reads the
 * route's {id} parameter for the handlers.
 */
#include "api/planning_json.hpp"

#include "api/json_output.hpp"
#include "app/context.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace orvane::api {

namespace json = boost::json;

// std::stoll throws std::invalid_argument or std::out_of_range on text it cannot convert.
int64_t pathId(const Context& ctx) { return std::stoll(ctx.req.param("id")); }

namespace {

// Bytes that JSON text cannot hold as they are: quotes, backslashes and control characters.
constexpr auto kEscaped = [] {
  // The table starts all false, so every byte not set below is copied verbatim, including 0x7f and
  // every byte from 0x80 up.
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<size_t>(c)] = true;
  t['"'] = t['\\'] = true;
  return t;
}();

// Writes `text` as a quoted JSON string, copying unescaped bytes in whole runs. For example, a"b
// becomes "a\"b" with its quotes.
void appendString(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  // Plain runs are copied whole. Stored texts are valid UTF-8 (they arrived through the JSON
  // parser), so bytes above 0x7f pass unchanged.
  const char* p = text.data();
  const char* end = p + text.size();
  const char* run = p;
  for (; p != end; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (!kEscaped[c]) continue;
    // Flush the plain run that ends just before this byte; the next run starts after it.
    out.append(run, static_cast<size_t>(p - run));
    run = p + 1;
    switch (c) {
      case '"': out.append("\\\"", 2); break;
      case '\\': out.append("\\\\", 2); break;
      case '\n': out.append("\\n", 2); break;
      case '\r': out.append("\\r", 2); break;
      case '\t': out.append("\\t", 2); break;
      default: {
        const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out.append(u, 6);
      }
    }
  }
  // The tail after the last escaped byte, or the whole text when nothing needed escaping.
  out.append(run, static_cast<size_t>(end - run));
  out += '"';
}

// Writes one JSON object into `out`. The constructor writes '{' and the destructor writes '}', so
// the object is complete only once the writer goes out of scope. Key names are written without
// escaping.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  ~ObjectWriter() { out_ += '}'; }
  void text(const char* key, std::string_view v) {
    name(key);
    appendString(out_, v);
  }
  // An empty optional still writes the key, with null, rather than leaving it out.
  void optText(const char* key, const std::optional<std::string_view>& v) {
    if (v) text(key, *v);
    else null(key);
  }
  void number(const char* key, int64_t v) {
    name(key);
    // 24 bytes hold any int64 in decimal, which is at most 20 characters with its sign.
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out_.append(buf, static_cast<size_t>(end - buf));
  }
  void optNumber(const char* key, const std::optional<int64_t>& v) {
    if (v) number(key, *v);
    else null(key);
  }
  void boolean(const char* key, bool v) {
    name(key);
    out_ += v ? "true" : "false";
  }
  void null(const char* key) {
    name(key);
    out_ += "null";
  }

 private:
  // Keys are short constants of this file: the separator, the quoted key and the colon go out
  // in one piece.
  void name(const char* key) {
    // The buffer takes the comma, two quotes and the colon, which leaves room for keys of at most
    // 44 bytes.
    char buf[48];
    size_t n = 0;
    // Only the first key has no comma before it.
    if (!first_) buf[n++] = ',';
    first_ = false;
    buf[n++] = '"';
    size_t len = std::strlen(key);
    std::memcpy(buf + n, key, len);
    n += len;
    buf[n++] = '"';
    buf[n++] = ':';
    out_.append(buf, n);
  }
  std::string& out_;
  bool first_ = true;
};

// The body is already JSON text. The response is marked as UTF-8 JSON and must not be cached.
http::Response jsonTextResponse(int status, std::string body) {
  http::Response r;
  r.status = status;
  r.body = std::move(body);
  r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

}  // namespace

// The key order of the output follows the calls below. The writer closes the object when this
// function returns.
void appendTaskJson(std::string& out, const domain::TaskView& t) {
  ObjectWriter w(out);
  w.number("id", t.id);
  w.text("title", t.title);
  w.optText("description", t.description);
  w.optNumber("sectionId", t.sectionId);
  w.optText("sectionName", t.sectionName);
  w.optText("phase", t.phase);
  w.text("status", t.status);
  w.text("priority", t.priority);
  w.text("startDate", t.startDate);
  w.text("endDate", t.endDate);
  w.optText("startTime", t.startTime);
  w.number("estimatedMinutes", t.estimatedMinutes);
  w.number("progress", t.progress);
  w.optText("assignee", t.assignee);
  w.boolean("isMilestone", t.isMilestone);
  w.boolean("isRecurring", t.isRecurring);
  w.optText("recurrenceRule", t.recurrenceRule);
  w.number("order", t.order);
  // The record carries the milestone's id as text.
  if (t.milestoneId) w.text("milestoneId", std::to_string(*t.milestoneId));
  else w.null("milestoneId");
  w.text("createdAt", t.createdAt);
  w.text("updatedAt", t.updatedAt);
}

http::Response taskResponse(int status, const domain::Task& t) {
  std::string out;
  appendTaskJson(out, domain::viewOf(t));
  return jsonTextResponse(status, std::move(out));
}

http::Response tasksResponse(store::Database& db, int64_t accountId) {
  // Each row is written once into a scratch buffer as it is read; the pieces are then joined
  // in planning order. The buffers stay with the thread so that large plans do not allocate
  // afresh on every read.
  struct Piece {
    domain::PlanningOrderKey key;
    size_t offset, length;
  };
  // Both buffers are cleared on each call but keep their capacity between calls on the same
  // thread.
  thread_local std::string scratch;
  thread_local std::vector<Piece> pieces;
  scratch.clear();
  pieces.clear();
  // Each callback records where its task's text begins and how long it is, along with its sort
  // key.
  store::forEachTask(db, accountId, [&](const domain::TaskView& t, std::optional<int64_t> sectionOrder) {
    size_t offset = scratch.size();
    appendTaskJson(scratch, t);
    pieces.push_back({domain::planningOrderKey(t, sectionOrder), offset, scratch.size() - offset});
  });
  std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.key < b.key; });
  std::string body;
  // n pieces need n-1 commas and two brackets, so n+2 extra bytes are enough. For example, 3
  // pieces of 300 bytes in all need 304.
  body.reserve(scratch.size() + pieces.size() + 2);
  body += '[';
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) body += ',';
    body.append(scratch, pieces[i].offset, pieces[i].length);
  }
  body += ']';
  // An unusually large plan should not keep its buffers for the life of the thread.
  if (scratch.capacity() > (16u << 20)) std::string().swap(scratch);
  return jsonTextResponse(200, std::move(body));
}

json::object sectionJson(const store::Section& s) {
  return json::object{{"id", s.id},
                      {"name", s.name},
                      {"phase", orNull(s.phase)},
                      {"order", s.order},
                      {"createdAt", s.createdAt}};
}

json::object dependencyJson(const store::Dependency& d) {
  return json::object{{"id", d.id}, {"taskId", d.taskId}, {"dependsOnTaskId", d.dependsOnTaskId}};
}

json::object milestoneJson(const store::Milestone& m) {
  return json::object{{"id", m.id},
                      {"name", m.name},
                      {"date", m.date},
                      {"description", orNull(m.description)},
                      {"color", m.color},
                      {"createdAt", m.createdAt},
                      {"updatedAt", m.updatedAt}};
}

json::object recurrenceExceptionJson(const store::RecurrenceException& e) {
  return json::object{{"id", e.id},
                      {"taskId", e.taskId},
                      {"date", e.date},
                      {"type", e.type},
                      {"title", orNull(e.title)},
                      {"startTime", orNull(e.startTime)},
                      {"estimatedMinutes", orNull(e.estimatedMinutes)},
                      {"status", orNull(e.status)},
                      {"progress", orNull(e.progress)}};
}

// taskCount is always written; the frozen task list is added only when withTasks is set. A frozen
// task's taskId may be null.
json::object baselineJson(const store::Baseline& b, bool withTasks) {
  json::object o{{"id", b.id}, {"name", b.name}, {"createdAt", b.createdAt}, {"taskCount", b.taskCount}};
  if (withTasks) {
    json::array tasks;
    tasks.reserve(b.tasks.size());
    for (const auto& t : b.tasks)
      tasks.push_back(json::object{{"id", t.id},
                                   {"taskId", orNull(t.taskId)},
                                   {"taskTitle", t.taskTitle},
                                   {"startDate", t.startDate},
                                   {"endDate", t.endDate},
                                   {"startTime", orNull(t.startTime)},
                                   {"estimatedMinutes", t.estimatedMinutes},
                                   {"progress", t.progress}});
    o["tasks"] = std::move(tasks);
  }
  return o;
}

}  // namespace orvane::api
