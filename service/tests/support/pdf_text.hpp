#pragma once
// Test support: reads PDF files back with poppler's command-line tools (pdftotext, pdfinfo),
// the way a reader would see them. Header-only.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::testing {

namespace pdf_text_detail {

// A file holding `bytes` under a fresh temporary folder, removed with the object.
class PdfFile {
 public:
  explicit PdfFile(const std::string& bytes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvane-pdf-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    path_ = dir_ / "file.pdf";
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~PdfFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path dir_, path_;
};

// Standard output of a command; throws when it fails.
inline std::string run(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(command + " failed");
  return out;
}

}  // namespace pdf_text_detail

// The text of each page, as pdftotext reads it (reading order, UTF-8).
inline std::vector<std::string> pdfPages(const std::string& bytes) {
  pdf_text_detail::PdfFile file(bytes);
  std::string text = pdf_text_detail::run("pdftotext -q -enc UTF-8 '" + file.path() + "' -");
  std::vector<std::string> pages;
  size_t start = 0;
  for (;;) {
    size_t ff = text.find('\f', start);
    if (ff == std::string::npos) break;
    pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  return pages;
}

inline std::string pdfText(const std::string& bytes) {
  std::string all;
  for (const auto& p : pdfPages(bytes)) all += p + "\n";
  return all;
}

// A value of pdfinfo's report ("Pages", "Page size", "Title").
inline std::string pdfInfo(const std::string& bytes, const std::string& key) {
  pdf_text_detail::PdfFile file(bytes);
  std::string info = pdf_text_detail::run("pdfinfo -enc UTF-8 '" + file.path() + "'");
  std::smatch m;
  if (!std::regex_search(info, m, std::regex("(^|\n)" + key + ":\\s*([^\n]*)"))) return {};
  return m[2].str();
}

inline int pdfPageCount(const std::string& bytes) { return std::stoi(pdfInfo(bytes, "Pages")); }

// The text with every run of white space made one space: lines wrapped anywhere compare equal.
inline std::string squeezeSpaces(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The text without any white space: what a wrapped cell holds, wherever its lines broke.
inline std::string withoutSpaces(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r' && c != '\f') out += c;
  return out;
}

}  // namespace orvane::testing
