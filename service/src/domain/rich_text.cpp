#include "domain/rich_text.hpp"

#include "domain/rule_error.hpp"

#include <gumbo.h>

#include <setjmp.h>
#include <signal.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

namespace orvane::domain {

namespace {

// ---------------------------------------------------------------------------------------------
// Parsing within a budget. An HTML parser repairs any input, and some inputs cost it far more
// than their length: deeply nested blocks make every tag search the whole stack of open
// elements, and unclosed formatting elements with distinct attributes are copied again into
// every new paragraph (a 50 KB text can ask for gigabytes). Every allocation of the parser goes
// through this arena, which gives up once the parse holds too much memory or has run too long
// for its input. The parser also checks its own invariants with assert(), and a few
// malformed inputs trip them: that abort is caught for the parse under way instead of ending
// the service. Either way the parse is abandoned and the arena frees whatever it held.

struct alignas(std::max_align_t) Block {
  Block* prev;
  Block* next;
  size_t size;
};

enum class Outcome { Parsed, OverBudget, ParserFailed };

struct Arena {
  Block head{&head, &head, 0};
  size_t live = 0;
  size_t memoryLimit = 0;
  double cpuLimit = 0;  // seconds of this thread's time
  double started = 0;
  unsigned calls = 0;
  sigjmp_buf giveUp;

  explicit Arena(size_t inputBytes) {
    // The parser's usual needs are tens of bytes per input byte and tens of megabytes a
    // second; the limits leave several times that.
    memoryLimit = (64u << 20) + inputBytes * 96;
    cpuLimit = 0.25 + static_cast<double>(inputBytes) / (2u << 20);
    started = threadSeconds();
  }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    for (Block* b = head.next; b != &head;) {
      Block* next = b->next;
      std::free(b);
      b = next;
    }
  }

  static double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
};

// The parse under way on this thread, where an abort of the parser returns to.
thread_local Arena* tParsing = nullptr;

extern "C" void onAbortSignal(int) {
  // Outside a parse the handler returns and abort() goes on to end the process as usual.
  if (Arena* a = tParsing) siglongjmp(a->giveUp, static_cast<int>(Outcome::ParserFailed));
}

void catchParserAborts() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_handler = onAbortSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
  });
}

// Called by the parser (C code, no destructors in its frames), so leaving by longjmp is sound.
void* arenaAllocate(void* userdata, size_t size) {
  auto* a = static_cast<Arena*>(userdata);
  const int over = static_cast<int>(Outcome::OverBudget);
  if (a->live + size > a->memoryLimit) siglongjmp(a->giveUp, over);
  if ((++a->calls & 255) == 0 && Arena::threadSeconds() - a->started > a->cpuLimit) siglongjmp(a->giveUp, over);
  // Zeroed: the parser reads some fields it never wrote (a <style> inside a <table>, for one),
  // which then read as zero every time instead of as whatever the memory held.
  auto* b = static_cast<Block*>(std::calloc(1, sizeof(Block) + size));
  if (!b) siglongjmp(a->giveUp, over);
  b->size = size;
  b->prev = &a->head;
  b->next = a->head.next;
  a->head.next->prev = b;
  a->head.next = b;
  a->live += size;
  return b + 1;
}

void arenaFree(void* userdata, void* ptr) {
  if (!ptr) return;
  auto* a = static_cast<Arena*>(userdata);
  Block* b = static_cast<Block*>(ptr) - 1;
  b->prev->next = b->next;
  b->next->prev = b->prev;
  a->live -= b->size;
  std::free(b);
}

// The tree stays in the arena, which frees it: no call to the parser's own (recursive) teardown.
Outcome parseWithin(Arena& arena, const GumboOptions& options, std::string_view html, GumboOutput*& output) {
  catchParserAborts();
  switch (sigsetjmp(arena.giveUp, 1)) {
    case 0:
      break;
    case static_cast<int>(Outcome::OverBudget):
      tParsing = nullptr;
      return Outcome::OverBudget;
    default:
      tParsing = nullptr;
      return Outcome::ParserFailed;
  }
  tParsing = &arena;
  output = gumbo_parse_with_options(&options, html.data(), html.size());
  tParsing = nullptr;
  return Outcome::Parsed;
}

// ---------------------------------------------------------------------------------------------
// The allow-list.

bool isDroppedWithContent(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
      return true;
    default:
      return false;
  }
}

bool isAllowed(const GumboElement& e) {
  if (e.tag_namespace != GUMBO_NAMESPACE_HTML) return false;  // an <a> inside <svg> is not a link
  switch (e.tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_U:
    case GUMBO_TAG_S:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_A:
      return true;
    default:
      return false;
  }
}

bool isVoid(GumboTag tag) { return tag == GUMBO_TAG_BR || tag == GUMBO_TAG_HR; }

// A link target is kept only for the web and mail. The scheme is read as a URL parser reads
// it: surrounding spaces and controls ignored, tabs and line breaks anywhere removed; a link
// without a scheme (relative) is not kept either.
bool isAllowedHref(std::string_view value) {
  std::string url;
  url.reserve(value.size());
  for (char c : value)
    if (c != '\t' && c != '\n' && c != '\r') url += c;
  size_t first = 0;
  while (first < url.size() && static_cast<unsigned char>(url[first]) <= 0x20) ++first;
  size_t colon = url.find(':', first);
  if (colon == std::string::npos) return false;
  std::string scheme;
  for (size_t i = first; i < colon; ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    scheme += c;
  }
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool keepsAttribute(GumboTag tag, const GumboAttribute& a) {
  if (a.attr_namespace != GUMBO_ATTR_NAMESPACE_NONE) return false;
  std::string_view name = a.name;
  if (tag == GUMBO_TAG_A) {
    if (name == "href") return isAllowedHref(a.value);
    if (name == "target") return std::strcmp(a.value, "_blank") == 0;
    return name == "rel";
  }
  return tag == GUMBO_TAG_OL && name == "start";
}

// ---------------------------------------------------------------------------------------------
// Writing the tree back as innerHTML does.

void appendEscaped(std::string& out, const char* s, bool attribute) {
  const char* run = s;
  auto flush = [&](const char* end) { out.append(run, static_cast<size_t>(end - run)); };
  for (const char* p = s; *p; ++p) {
    const char* replacement = nullptr;
    size_t skip = 1;
    switch (*p) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case '"':
        if (attribute) replacement = "&quot;";
        break;
      case '\xC2':
        if (p[1] == '\xA0') {
          replacement = "&nbsp;";
          skip = 2;
        }
        break;
      default: break;
    }
    if (!replacement) continue;
    flush(p);
    out += replacement;
    p += skip - 1;
    run = p + 1;
  }
  out.append(run);
}

void writeStartTag(std::string& out, const GumboElement& e) {
  out += '<';
  out += gumbo_normalized_tagname(e.tag);
  for (unsigned i = 0; i < e.attributes.length; ++i) {
    const auto& a = *static_cast<const GumboAttribute*>(e.attributes.data[i]);
    if (!keepsAttribute(e.tag, a)) continue;
    out += ' ';
    out += a.name;
    out += "=\"";
    appendEscaped(out, a.value, true);
    out += '"';
  }
  out += '>';
}

std::string serialize(const GumboNode& root) {
  struct Frame {
    const GumboVector* children;
    unsigned next;
    const char* endTag;  // null when the element was replaced by its content
  };
  std::string out;
  // Where a <pre>'s content starts: the parser drops one line break right after <pre>, so a
  // text that starts with one gets a second, as it would be lost when read again otherwise.
  size_t preContent = std::string::npos;
  std::vector<Frame> stack{{&root.v.element.children, 0, nullptr}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.children->length) {
      if (f.endTag) {
        out += "</";
        out += f.endTag;
        out += '>';
      }
      stack.pop_back();
      continue;
    }
    const auto& node = *static_cast<const GumboNode*>(f.children->data[f.next++]);
    switch (node.type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        if (out.size() == preContent && node.v.text.text[0] == '\n') out += '\n';
        appendEscaped(out, node.v.text.text, false);
        break;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE: {
        const GumboElement& e = node.v.element;
        if (node.type == GUMBO_NODE_TEMPLATE || isDroppedWithContent(e.tag)) break;
        if (!isAllowed(e)) {
          stack.push_back({&e.children, 0, nullptr});
          break;
        }
        writeStartTag(out, e);
        if (isVoid(e.tag)) break;
        if (e.tag == GUMBO_TAG_PRE) preContent = out.size();
        stack.push_back({&e.children, 0, gumbo_normalized_tagname(e.tag)});
        break;
      }
      default:  // comments
        break;
    }
  }
  return out;
}

std::string cleanOnce(std::string_view html) {
  Arena arena(html.size());
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = arenaAllocate;
  options.deallocator = arenaFree;
  options.userdata = &arena;
  options.max_errors = 0;  // the parse errors are not wanted
  // Read as the content of a <div> in a page's body, as an editor's innerHTML is.
  options.fragment_context = GUMBO_TAG_DIV;
  options.fragment_namespace = GUMBO_NAMESPACE_HTML;
  GumboOutput* output = nullptr;
  switch (parseWithin(arena, options, html, output)) {
    case Outcome::Parsed: return serialize(*output->root);
    case Outcome::OverBudget: throw RuleError("Le contenu de la section est trop complexe pour être enregistré.");
    case Outcome::ParserFailed: break;
  }
  throw RuleError("Le contenu de la section n'a pas pu être lu.");
}

}  // namespace

std::string sanitizeRichText(std::string_view html) {
  std::string cleaned = cleanOnce(html);
  // Markup nested as HTML does not allow (a heading inside a heading through a removed
  // <div>, say) reads back differently once the wrappers are gone: cleaning again until
  // nothing changes makes the stored text its own clean form. Clean text stops at once.
  std::string previous(html);
  for (int round = 0; round < 4 && cleaned != previous; ++round) {
    previous = std::move(cleaned);
    cleaned = cleanOnce(previous);
  }
  return cleaned;
}

}  // namespace orvane::domain
