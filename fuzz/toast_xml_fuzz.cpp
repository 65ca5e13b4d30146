// The Windows toast on any title, body and sound: well-formed XML 1.0, as libxml2 (a strict XML
// 1.0 parser) reads it, whose two text lines read back as the page's title and body with only
// the characters XML forbids (and bytes that are not UTF-8) replaced by U+FFFD, and line ends
// as XML reads them; and whose launch attribute, when given, reads back as given with the same
// replacements.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <array>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "notify/notification_text.h"
#include "notify/toast_xml.h"

namespace {

using velmo::fuzz::require;

constexpr std::array<const char*, 6> kSounds{nullptr, "Default", "Mail", "Alarm3", "mail", ""};

std::string content_of(xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

std::string attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

bool named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE &&
         xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::vector<xmlNode*> elements(xmlNode* parent) {
  std::vector<xmlNode*> found;
  for (xmlNode* child = parent->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) found.push_back(child);
  }
  return found;
}

// The text as an XML reader hands it back: line breaks pass unescaped, so XML's end-of-line
// handling turns CR LF and a lone CR into LF.
std::string as_read(std::string_view text) {
  std::string read;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      read += text[i];
    } else {
      read += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return read;
}

// Parse errors are the finding; libxml2's own report of them would only fill the log.
void ignore_parse_error(void*, const char*, ...) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlInitParser();
  xmlSetGenericErrorFunc(nullptr, &ignore_parse_error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: the sound (low bits), whether the title is also the launch argument (0x40) and
  // the Windows version (high bit: 10, else 6); second: the title's length; the rest after the
  // title is the body.
  const char* sound = kSounds[(data[0] & 0x3F) % kSounds.size()];
  const bool launched = (data[0] & 0x40) != 0;
  const unsigned windows = (data[0] & 0x80) != 0 ? 10 : 6;
  std::string_view rest = velmo::fuzz::as_text(data + 2, size - 2);
  const std::string_view title = rest.substr(0, data[1]);
  const std::string_view body = rest.substr(title.size());

  velmo::notify::NotificationRequest request;
  request.title = std::string(title);
  request.body = std::string(body);
  if (sound) request.sound = sound;
  const std::string xml =
      velmo::notify::toast_xml(request, windows, launched ? title : std::string_view{});

  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "toast.xml", "UTF-8",
                              XML_PARSE_NONET);
  require(doc != nullptr, "the toast is well-formed XML 1.0");
  xmlNode* toast = xmlDocGetRootElement(doc);
  require(toast && named(toast, "toast"), "the root is <toast>");
  const bool has_launch = xmlHasProp(toast, reinterpret_cast<const xmlChar*>("launch")) != nullptr;
  require(has_launch == (launched && !title.empty()), "a launch attribute only when given");
  if (has_launch) {
    require(attribute(toast, "launch") == velmo::notify::xml_characters_only(title),
            "the launch attribute reads back as given");
  }
  require(attribute(toast, "duration") == "short", "the toast is short");
  const auto top = elements(toast);
  require(!top.empty() && named(top[0], "visual"), "<visual> comes first");
  const auto bindings = elements(top[0]);
  require(bindings.size() == 1 && named(bindings[0], "binding"), "one <binding>");
  const auto lines = elements(bindings[0]);
  require(lines.size() == 3, "three text lines");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    require(named(lines[i], "text") && attribute(lines[i], "id") == std::to_string(i + 1),
            "the lines are <text id=\"1\"> to <text id=\"3\">");
  }
  require(content_of(lines[0]) == as_read(velmo::notify::xml_characters_only(title)),
          "the first line reads back as the title");
  require(content_of(lines[1]).empty(), "the second line is empty");
  require(content_of(lines[2]) == as_read(velmo::notify::xml_characters_only(body)),
          "the third line reads back as the body");
  const bool plain = velmo::notify::xml_characters_only(title) == title;
  if (plain) {
    require(content_of(lines[0]) == as_read(title), "a title XML allows reads back unchanged");
  }
  require(top.size() <= 2 && (top.size() == 1 || named(top[1], "audio")),
          "at most an <audio> after <visual>");
  xmlFreeDoc(doc);
  return 0;
}
