/*
 * Reads the XML files that describe a print: printer settings, a report template and a report
 * layout. LoadXml reads and parses a file, then the parser for its root element checks it
 * strictly, refusing unknown attributes, stray text and misplaced elements with a message that
 * names the path and mostly the line. Each parser fills a local result and hands it over after its
 * last check, so a failure leaves the caller's structure unchanged. Optional numbers and flags
 * that are absent keep the defaults of that structure. ReadReportFiles takes the files in any
 * order, tells them apart by root element and requires one of each kind.
 */
#include "host/report/ReportFiles.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string_view>

namespace host {

namespace {

// A parsed file with what its messages need: the path and the text, for the
// line numbers.
struct TXmlFile {
  std::string path;
  // Must stay the exact bytes that were parsed, since pugixml's node offsets are counted into
  // them.
  std::string text;
  pugi::xml_document doc;

  int LineOf(const pugi::xml_node& node) const {
    const ptrdiff_t offset = node.offset_debug();
    if (offset < 0) return 0;
    const size_t end = std::min(static_cast<size_t>(offset), text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + end, '\n'));
  }
  std::string At(const pugi::xml_node& node) const {
    const int line = LineOf(node);
    return path + (line > 0 ? ": line " + std::to_string(line) : std::string()) + ": ";
  }
};

bool LoadXml(const std::string& path, TXmlFile& file, std::string& error) {
  file.path = path;
  if (path.empty()) {
    error = "no file is named";
    return false;
  }
  // Binary mode keeps the line endings as they are, so offsets in the parsed text match the file's
  // bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": the file does not exist or cannot be read";
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  file.text = buffer.str();
  // Naming the encoding switches off detection and conversion, which would shift the offsets
  // against file.text. The default options drop comments and text made of white space only, and a
  // document without a root element fails here, so the parsers can count on having one.
  pugi::xml_parse_result parsed =
      file.doc.load_buffer(file.text.data(), file.text.size(), pugi::parse_default,
                           pugi::encoding_utf8);
  if (!parsed) {
    // The clamp keeps the count inside the text whatever offset the parser reports.
    const size_t end = std::min(static_cast<size_t>(std::max<ptrdiff_t>(parsed.offset, 0)),
                                file.text.size());
    const int line = 1 + static_cast<int>(std::count(file.text.begin(),
                                                     file.text.begin() + end, '\n'));
    error = path + ": line " + std::to_string(line) + ": malformed XML: " + parsed.description();
    return false;
  }
  return true;
}

// Refuses an attribute that is not in the list or that stands twice.
bool CheckAttributes(const TXmlFile& file, const pugi::xml_node& node,
                     std::initializer_list<std::string_view> allowed, std::string& error) {
  std::vector<std::string_view> seen;
  for (const pugi::xml_attribute& a : node.attributes()) {
    const std::string_view name = a.name();
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      error = file.At(node) + "<" + node.name() + "> has the unknown attribute \"" +
              std::string(name) + "\"";
      return false;
    }
    // pugixml accepts a repeated attribute and attribute() finds the first one, so without this
    // check the second value would be ignored silently.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      error = file.At(node) + "<" + node.name() + "> has the attribute \"" + std::string(name) +
              "\" twice";
      return false;
    }
    seen.push_back(name);
  }
  return true;
}

// Refuses text content where only elements belong.
bool CheckNoText(const TXmlFile& file, const pugi::xml_node& node, std::string& error) {
  // Looks at direct children only. Indentation between elements does not trip it, because
  // LoadXml's parse options keep no nodes for white space alone.
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      error = file.At(node) + "<" + node.name() + "> holds text; it takes attributes only";
      return false;
    }
  }
  return true;
}

// A plain decimal number ("12", "7.5") within [min, max].
bool ReadNumber(const TXmlFile& file, const pugi::xml_node& node, const char* name, double min,
                double max, double& value, std::string& error) {
  pugi::xml_attribute a = node.attribute(name);
  // An absent attribute is no error: value keeps what the caller put there, so a caller that
  // requires the attribute has to test for it separately.
  if (!a) return true;
  const std::string text = a.value();
  // The characters are checked first because from_chars would also take "-5", "1e3" or "inf". Here
  // ".5" and "5." pass, while "." alone fails for want of a digit.
  bool digits = false, point = false, ok = !text.empty();
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      ok = false;
    }
  }
  double v = 0;
  if (ok && digits) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Requires the whole text to be consumed and refuses a number too large for a double.
    ok = ec == std::errc() && p == text.data() + text.size();
  } else {
    ok = false;
  }
  if (!ok || v < min || v > max) {
    std::ostringstream range;
    range << min << " to " << max;
    error = file.At(node) + "the attribute " + name + "=\"" + text +
            "\" is not a number from " + range.str();
    return false;
  }
  value = v;
  return true;
}

bool ReadFlag(const TXmlFile& file, const pugi::xml_node& node, const char* name, bool& value,
              std::string& error) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) return true;
  const std::string_view text = a.value();
  // The words are compared exactly, so "True" or "yes" is refused.
  if (text == "1" || text == "true") {
    value = true;
  } else if (text == "0" || text == "false") {
    value = false;
  } else {
    error = file.At(node) + "the attribute " + name + "=\"" + std::string(text) +
            "\" is not 0 or 1";
    return false;
  }
  return true;
}

// One of the words, by position; -1 when the attribute is absent.
bool ReadChoice(const TXmlFile& file, const pugi::xml_node& node, const char* name,
                std::initializer_list<std::string_view> words, int& value, std::string& error) {
  pugi::xml_attribute a = node.attribute(name);
  // Absence leaves value as the caller set it. The column choices start at -1 to detect this,
  // while the printer's orientation starts at 0 and so reads as portrait.
  if (!a) return true;
  const std::string_view text = a.value();
  int i = 0;
  std::string list;
  // The order of the words is the meaning of the result: with left, center, right the text
  // "center" gives 1. Callers compare against these positions, so reordering a list means changing
  // them too.
  for (std::string_view w : words) {
    if (text == w) {
      value = i;
      return true;
    }
    list += (i ? ", " : "") + std::string(w);
    ++i;
  }
  error = file.At(node) + "the attribute " + name + "=\"" + std::string(text) +
          "\" is not one of " + list;
  return false;
}

// Plain ASCII ranges, independent of the locale; bytes of multi-byte UTF-8 characters are
// therefore refused in placeholder names.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// Splits an attribute into literal parts and placeholder parts, the latter marked true. "No. {id}
// {{x}}" becomes the literal "No. ", the placeholder id and the literal " {x}". An absent or empty
// attribute yields no parts.
bool ReadTemplateText(const TXmlFile& file, const pugi::xml_node& node, const char* name,
                      TTemplateText& out, std::string& error) {
  const std::string text = node.attribute(name).value();
  std::string literal;
  auto flush = [&] {
    if (!literal.empty()) out.parts.push_back({false, std::move(literal)});
    // A moved-from string has no specified content, so it is cleared before the next literal
    // collects in it.
    literal.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Doubled braces are tested before single ones, so "{{name}}" is the literal text "{name}" and
    // not a placeholder.
    if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      literal += '{';
      ++i;
    } else if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
      literal += '}';
      ++i;
    } else if (c == '{') {
      // The key runs to the nearest closing brace. A missing brace gives an empty key, which is
      // refused just like "{}" or "{a b}".
      const size_t close = text.find('}', i + 1);
      const std::string key = close == std::string::npos ? "" : text.substr(i + 1, close - i - 1);
      bool valid = !key.empty() && IsNameStart(key[0]);
      for (char k : key) valid = valid && IsNameChar(k);
      if (!valid) {
        error = file.At(node) + "the attribute " + name + " has a \"{\" that opens no " +
                "placeholder {name} (write \"{{\" for a brace)";
        return false;
      }
      // The literal collected so far has to go out first to keep the parts in reading order.
      flush();
      out.parts.push_back({true, key});
      // The loop's own increment then steps past the closing brace. A brace right after it is
      // judged afresh: "{a}}" is refused for a lone brace, while "{a}}}" gives the placeholder a
      // and a literal "}".
      i = close;
    } else if (c == '}') {
      error = file.At(node) + "the attribute " + name + " has a lone \"}\" (write \"}}\")";
      return false;
    } else {
      literal += c;
    }
  }
  flush();
  return true;
}

bool ReadLine(const TXmlFile& file, const pugi::xml_node& node, TTemplateLine& line,
              std::string& error) {
  if (std::string_view(node.name()) != "line") {
    error = file.At(node) + "unexpected element <" + node.name() + ">, a <line> was expected";
    return false;
  }
  // The chain stops at the first failure, so error holds the message of that check. Attributes are
  // checked first, which lets the readers after it assume no duplicates.
  return CheckAttributes(file, node, {"left", "center", "right", "size", "bold"}, error) &&
         CheckNoText(file, node, error) &&
         ReadTemplateText(file, node, "left", line.left, error) &&
         ReadTemplateText(file, node, "center", line.center, error) &&
         ReadTemplateText(file, node, "right", line.right, error) &&
         ReadNumber(file, node, "size", 4, 72, line.sizePt, error) &&
         ReadFlag(file, node, "bold", line.bold, error);
}

bool ReadLines(const TXmlFile& file, const pugi::xml_node& node,
               std::vector<TTemplateLine>& lines, std::string& error) {
  // The empty list means that <header> and <footer> accept no attributes at all.
  if (!CheckAttributes(file, node, {}, error) || !CheckNoText(file, node, error)) return false;
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    // ReadLine checks attributes and text but not nested elements, so those are refused here.
    for (const pugi::xml_node& inner : child.children()) {
      if (inner.type() == pugi::node_element) {
        error = file.At(inner) + "<" + child.name() + "> takes no elements";
        return false;
      }
    }
    TTemplateLine line;
    if (!ReadLine(file, child, line, error)) return false;
    lines.push_back(std::move(line));
  }
  return true;
}

bool CheckRoot(const TXmlFile& file, const char* expected, std::string& error) {
  pugi::xml_node root = file.doc.document_element();
  // The comparison is exact, including case.
  if (std::string_view(root.name()) != expected) {
    error = file.path + ": the root element is <" + root.name() + ">, not <" + expected + ">";
    return false;
  }
  return true;
}

// Sheet sizes in millimetres, given upright with the width as the shorter side; the landscape swap
// in ParsePrinterSettings depends on that.
struct TPaper {
  const char* name;
  double width, height;
};
// The message for an unknown paper spells these names out by hand, so a change here has to be made
// there as well.
constexpr TPaper kPapers[] = {{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210},
                              {"B5", 176, 250}, {"Letter", 215.9, 279.4},
                              {"Legal", 215.9, 355.6}};

bool ParsePrinterSettings(const TXmlFile& file, TPrinterSettings& s, std::string& error) {
  if (!CheckRoot(file, "printerSet", error)) return false;
  pugi::xml_node root = file.doc.document_element();
  if (!CheckAttributes(file, root,
                       {"paper", "orientation", "marginTop", "marginBottom", "marginLeft",
                        "marginRight", "font"},
                       error) ||
      !CheckNoText(file, root, error))
    return false;
  for (const pugi::xml_node& child : root.children()) {
    if (child.type() == pugi::node_element) {
      error = file.At(child) + "<printerSet> takes no elements";
      return false;
    }
  }
  TPrinterSettings r;
  if (pugi::xml_attribute a = root.attribute("paper")) {
    const TPaper* found = nullptr;
    for (const TPaper& p : kPapers)
      if (std::string_view(a.value()) == p.name) found = &p;
    if (!found) {
      error = file.At(root) + "the paper \"" + a.value() + "\" is not one of A3, A4, A5, B5, " +
              "Letter, Legal";
      return false;
    }
    r.paper = found->name;
    r.widthMm = found->width;
    r.heightMm = found->height;
  }
  int orientation = 0;
  if (!ReadChoice(file, root, "orientation", {"portrait", "landscape"}, orientation, error) ||
      !ReadNumber(file, root, "marginTop", 0, 100, r.marginTopMm, error) ||
      !ReadNumber(file, root, "marginBottom", 0, 100, r.marginBottomMm, error) ||
      !ReadNumber(file, root, "marginLeft", 0, 100, r.marginLeftMm, error) ||
      !ReadNumber(file, root, "marginRight", 0, 100, r.marginRightMm, error))
    return false;
  r.landscape = orientation == 1;
  // Turned before the margins are checked, so they are measured against the sheet as it will lie:
  // A4 becomes 297 wide and 210 high.
  if (r.landscape) std::swap(r.widthMm, r.heightMm);
  if (pugi::xml_attribute a = root.attribute("font")) {
    r.font = a.value();
    if (r.font.empty()) {
      error = file.At(root) + "the font is empty";
      return false;
    }
  }
  // More than 20 mm must remain in both directions. On upright A4 the left and right margins must
  // add up to less than 190, so 100 and 89 pass while 100 and 90 are refused.
  if (r.marginLeftMm + r.marginRightMm >= r.widthMm - 20 ||
      r.marginTopMm + r.marginBottomMm >= r.heightMm - 20) {
    error = file.At(root) + "the margins leave less than 20 mm of the " + r.paper + " sheet";
    return false;
  }
  s = r;
  return true;
}

bool ParseReportTemplate(const TXmlFile& file, TReportTemplate& t, std::string& error) {
  if (!CheckRoot(file, "reportTemplate", error)) return false;
  pugi::xml_node root = file.doc.document_element();
  if (!CheckAttributes(file, root, {"fontSize", "rowHeight", "totalsCaption"}, error) ||
      !CheckNoText(file, root, error))
    return false;
  TReportTemplate r;
  if (!ReadNumber(file, root, "fontSize", 4, 72, r.fontSizePt, error) ||
      !ReadNumber(file, root, "rowHeight", 2, 50, r.rowHeightMm, error))
    return false;
  // An attribute that is present but empty replaces the default caption with an empty one; only
  // absence keeps the default.
  if (pugi::xml_attribute a = root.attribute("totalsCaption")) r.totalsCaption = a.value();
  bool header = false, footer = false;
  for (const pugi::xml_node& child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    // For any name other than header this refers to the footer flag, so the name check below has
    // to come before the flag is read or set.
    bool& seen = name == "header" ? header : footer;
    if ((name != "header" && name != "footer")) {
      error = file.At(child) + "unexpected element <" + child.name() +
              ">, only <header> and <footer> belong in <reportTemplate>";
      return false;
    }
    if (seen) {
      error = file.At(child) + "a second <" + child.name() + ">";
      return false;
    }
    seen = true;
    if (!ReadLines(file, child, name == "header" ? r.header : r.footer, error)) return false;
  }
  t = std::move(r);
  return true;
}

bool ParseReportLayout(const TXmlFile& file, TReportLayout& l, std::string& error) {
  if (!CheckRoot(file, "reportLayout", error)) return false;
  pugi::xml_node root = file.doc.document_element();
  if (!CheckAttributes(file, root, {"title", "orientation", "fontSize", "section"}, error) ||
      !CheckNoText(file, root, error))
    return false;
  TReportLayout r;
  // A missing attribute has an empty value in pugixml, so title and section are simply empty when
  // not given.
  r.title = root.attribute("title").value();
  r.section = root.attribute("section").value();
  // Stored as the position of the word, 0 for portrait and 1 for landscape; when absent, the
  // default of TReportLayout stays.
  if (!ReadChoice(file, root, "orientation", {"portrait", "landscape"}, r.orientation, error) ||
      !ReadNumber(file, root, "fontSize", 4, 72, r.fontSizePt, error))
    return false;
  for (const pugi::xml_node& child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) != "column") {
      error = file.At(child) + "unexpected element <" + child.name() +
              ">, only <column> belongs in <reportLayout>";
      return false;
    }
    if (!CheckAttributes(file, child, {"field", "caption", "width", "align", "format", "total"},
                         error) ||
        !CheckNoText(file, child, error))
      return false;
    for (const pugi::xml_node& inner : child.children()) {
      if (inner.type() == pugi::node_element) {
        error = file.At(inner) + "<column> takes no elements";
        return false;
      }
    }
    TLayoutColumn c;
    // Kept as a plain number because the file's text and nodes are gone once reading ends.
    c.line = file.LineOf(child);
    c.field = child.attribute("field").value();
    if (c.field.empty()) {
      error = file.At(child) + "the column has no field";
      return false;
    }
    // Only an absent caption falls back to the field name; caption="" stays empty.
    c.caption = child.attribute("caption") ? child.attribute("caption").value() : c.field;
    // ReadNumber accepts absence, so a required width needs its own test.
    if (!child.attribute("width")) {
      error = file.At(child) + "the column \"" + c.field + "\" has no width";
      return false;
    }
    // With -1 for absent, a column without align becomes Auto, and one without total is not
    // summed. The single word "sum" has position 0, which is why sum is set by total == 0.
    int align = -1, total = -1;
    if (!ReadNumber(file, child, "width", 1, 1000, c.widthMm, error) ||
        !ReadChoice(file, child, "align", {"left", "center", "right"}, align, error) ||
        !ReadChoice(file, child, "total", {"sum"}, total, error))
      return false;
    c.align = align == 0   ? TColumnAlign::Left
              : align == 1 ? TColumnAlign::Center
              : align == 2 ? TColumnAlign::Right
                           : TColumnAlign::Auto;
    c.sum = total == 0;
    c.format = child.attribute("format").value();
    // Columns keep their order in the file, and a field may be used by more than one of them.
    r.columns.push_back(std::move(c));
  }
  if (r.columns.empty()) {
    error = file.path + ": the layout has no <column>";
    return false;
  }
  l = std::move(r);
  return true;
}

}  // namespace

bool ReadPrinterSettings(const std::string& path, TPrinterSettings& settings, std::string& error) {
  TXmlFile file;
  return LoadXml(path, file, error) && ParsePrinterSettings(file, settings, error);
}

bool ReadReportTemplate(const std::string& path, TReportTemplate& report, std::string& error) {
  TXmlFile file;
  return LoadXml(path, file, error) && ParseReportTemplate(file, report, error);
}

bool ReadReportLayout(const std::string& path, TReportLayout& layout, std::string& error) {
  TXmlFile file;
  return LoadXml(path, file, error) && ParseReportLayout(file, layout, error);
}

// Stops at the first file that fails. The result is built in r, so files changes only when all
// three kinds have been read.
bool ReadReportFiles(const std::vector<std::string>& paths, TReportFiles& files,
                     std::string& error) {
  TReportFiles r;
  for (const std::string& path : paths) {
    // Tested ahead of LoadXml so that the message can say which files a print needs. It also keeps
    // empty paths out of the slots below.
    if (path.empty()) {
      error = "a print needs a report template, printer settings and a report layout; "
              "one of the three files is not named";
      return false;
    }
    TXmlFile file;
    if (!LoadXml(path, file, error)) return false;
    // This view points into file.doc, so it is good only within this pass of the loop.
    const std::string_view root = file.doc.document_element().name();
    // The slot both records the path and marks the kind as taken. Since an empty path was refused
    // above, an empty slot means that no file of this kind has been seen.
    std::string* slot = root == "printerSet"       ? &r.printerSetPath
                        : root == "reportTemplate" ? &r.templatePath
                        : root == "reportLayout"   ? &r.layoutPath
                                                   : nullptr;
    if (!slot) {
      error = path + ": the root element <" + std::string(root) +
              "> is none of <reportTemplate>, <printerSet>, <reportLayout>";
      return false;
    }
    // Naming the same file twice ends here too, as its root element is the same.
    if (!slot->empty()) {
      error = path + ": a second <" + std::string(root) + "> file (the first is " + *slot + ")";
      return false;
    }
    *slot = path;
    const bool ok = root == "printerSet"       ? ParsePrinterSettings(file, r.printer, error)
                    : root == "reportTemplate" ? ParseReportTemplate(file, r.report, error)
                                               : ParseReportLayout(file, r.layout, error);
    if (!ok) return false;
  }
  // Reports only the first kind missing, in the order template, printer settings, layout. An empty
  // list of paths therefore complains about the report template.
  const char* missing = r.templatePath.empty()     ? "report template <reportTemplate>"
                        : r.printerSetPath.empty() ? "printer settings <printerSet>"
                        : r.layoutPath.empty()     ? "report layout <reportLayout>"
                                                   : nullptr;
  if (missing) {
    error = std::string("a print needs a ") + missing + " file; none of the files named is one";
    return false;
  }
  files = std::move(r);
  return true;
}

}  // namespace host
