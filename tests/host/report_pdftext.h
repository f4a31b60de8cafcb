// Reading a printed PDF back for the print tests: its text page by page,
// through pdftotext of poppler-utils.
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tax::testing {

inline constexpr const char* kPdfToText = "/usr/bin/pdftotext";

inline bool HavePdfToText() { return ::access(kPdfToText, X_OK) == 0; }

// The text of each page, in the physical layout (a table row stays one line).
// Empty when the file cannot be read.
inline std::vector<std::string> PdfPages(const std::string& pdf) {
  std::vector<std::string> pages;
  const std::string command = std::string(kPdfToText) + " -layout -enc UTF-8 '" + pdf + "' -";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return pages;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = ::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  if (::pclose(pipe) != 0) return {};
  // pdftotext ends every page with a form feed.
  size_t start = 0;
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  return pages;
}

// How often needle stands in text.
inline int Occurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

}  // namespace tax::testing
