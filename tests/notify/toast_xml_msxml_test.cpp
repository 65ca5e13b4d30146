// The toast's XML against a real Windows XML reader under Wine (MSXML's DOMDocument, strict XML
// 1.0 as the toast service's XmlDocument is): a page's title or body with characters XML
// forbids still makes a toast that loads, and its lines read back as the page's text with
// only those characters replaced.
#include <windows.h>
// windows.h first.
#include <gtest/gtest.h>
#include <msxml2.h>
#include <oleauto.h>

#include <string>

#include "notify/toast_xml.h"
#include "shell/win32/com_ptr.h"
#include "shell/win32/wide_text.h"

namespace velmo::shell::win32 {
namespace {

using namespace std::string_literals;

// MSXML 3's DOMDocument, which Wine provides; its IXMLDOMDocument.
constexpr CLSID kDomDocument30{
    0xf5078f32, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};
constexpr IID kIXmlDomDocument{
    0x2933bf81, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

class Apartment {
 public:
  Apartment() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~Apartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;

 private:
  HRESULT result_;
};

struct Loaded {
  bool well_formed = false;
  std::string title;  // the first and third text lines, as the reader gives them back
  std::string body;
};

std::string line_text(IXMLDOMNodeList* lines, long index) {
  ComPtr<IXMLDOMNode> line;
  if (FAILED(lines->get_item(index, line.put())) || !line) return "(no line)";
  BSTR text = nullptr;
  if (FAILED(line->get_text(&text))) return "(no text)";
  const std::string utf8 = to_utf8(std::wstring_view(text, SysStringLen(text)));
  SysFreeString(text);
  return utf8;
}

Loaded load(const std::string& xml) {
  ComPtr<IXMLDOMDocument> document;
  const HRESULT made = CoCreateInstance(kDomDocument30, nullptr, CLSCTX_INPROC_SERVER,
                                        kIXmlDomDocument, reinterpret_cast<void**>(document.put()));
  EXPECT_TRUE(SUCCEEDED(made)) << "MSXML is not available: " << made;
  if (FAILED(made)) return {};
  document->put_preserveWhiteSpace(VARIANT_TRUE);
  const std::wstring wide = to_wide(xml);
  BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(text, &loaded);
  SysFreeString(text);
  Loaded result;
  result.well_formed = loaded == VARIANT_TRUE;
  if (!result.well_formed) return result;
  BSTR tag = SysAllocString(L"text");
  ComPtr<IXMLDOMNodeList> lines;
  document->getElementsByTagName(tag, lines.put());
  SysFreeString(tag);
  if (!lines) return result;
  result.title = line_text(lines.get(), 0);
  result.body = line_text(lines.get(), 2);
  return result;
}

TEST(ToastXmlUnderWindows, TheReaderRefusesRawControlCharacters) {
  // Why the toast replaces them: text escaped only for markup does not load at all.
  const Apartment apartment;
  for (const std::string& raw : {"ding\x07"s, "a\x01"s, "\xEF\xBF\xBF"s}) {
    const std::string xml = "<toast><visual><binding template=\"ToastGeneric\"><text id=\"1\">" +
                            notify::escape_xml(raw) + "</text></binding></visual></toast>";
    EXPECT_FALSE(load(xml).well_formed) << xml;
  }
}

TEST(ToastXmlUnderWindows, EveryTitleAndBodyMakeAToastThatLoads) {
  const Apartment apartment;
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string text;
    std::string read_back;
  };
  const Case cases[] = {
      {"plain", "Standup in 5", "Standup in 5"},
      {"markup characters", "<b>&'\"", "<b>&'\""},
      {"a bell",
       "ding\x07"
       "dong",
       "ding" + fffd + "dong"},
      {"U+0001 to U+001F", "\x01\x08\x0B\x0C\x0E\x1F", fffd + fffd + fffd + fffd + fffd + fffd},
      {"NUL", "a\0b"s, "a" + fffd + "b"},
      {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", fffd + fffd},
      {"tab and line feed stay", "a\tb\nc", "a\tb\nc"},
      {"non-ASCII", "caf\xC3\xA9 \xF0\x9F\x91\x8B", "caf\xC3\xA9 \xF0\x9F\x91\x8B"},
      {"bytes that are not UTF-8", "\xFF\xC0\x80", fffd + fffd + fffd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notify::NotificationRequest request;
    request.title = c.text;
    request.body = c.text;
    request.sound = "IM";
    const std::string xml = notify::toast_xml(request, 10);
    const Loaded loaded = load(xml);
    ASSERT_TRUE(loaded.well_formed) << xml;
    EXPECT_EQ(loaded.title, c.read_back);
    EXPECT_EQ(loaded.body, c.read_back);
  }
}

}  // namespace
}  // namespace velmo::shell::win32
