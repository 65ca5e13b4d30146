// COM event subscriptions on an event source of the test's own, which records what is added
// and removed, and can refuse an add.
#include "shell/win32/com_event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace velmo::shell::win32 {
namespace {

// The callback side of a COM event: the source calls Invoke with itself as the sender.
struct IChangedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IUnknown* sender, int value) = 0;
};
constexpr IID kIID_IChangedHandler = {
    0x6f1d2a10, 0x3b4c, 0x4d5e, {0x8f, 0x90, 0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6}};

// The add and remove pair that on_event takes as member pointers; the token from the add names the
// handler to the remove.
struct ISource : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE add_Changed(IChangedHandler* handler,
                                                EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Changed(EventRegistrationToken token) = 0;
};

// Lives on the test's stack; its count tells whether a registration still holds it.
class FakeSource final : public ISource {
 public:
  // Offers no interface at all, so a subscription has to work through the ISource pointer it was
  // given.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Counts without ever deleting, as the object is on the stack. The count starts at 1, so 1 again
  // means that nobody else holds it.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE add_Changed(IChangedHandler* handler,
                                        EventRegistrationToken* token) override {
    // Refuses a single add: the exchange hands out the error and sets S_OK for the next one. No
    // token is used up.
    if (FAILED(refuse_next)) return std::exchange(refuse_next, S_OK);
    token->value = next++;
    handlers.emplace(token->value, ComPtr<IChangedHandler>::retain(handler));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_Changed(EventRegistrationToken token) override {
    // Written down even for a token that is no longer known, so a handler removed twice shows as a
    // repeated number.
    removed.push_back(token.value);
    handlers.erase(token.value);
    return S_OK;
  }
  void raise(int value) {
    // Works on a copy, as a handler that removes its registration while it runs would erase from
    // the map being walked.
    const auto current = handlers;
    for (const auto& [token, handler] : current) handler->Invoke(this, value);
  }

  ULONG references = 1;
  HRESULT refuse_next = S_OK;
  std::int64_t next = 1;
  std::map<std::int64_t, ComPtr<IChangedHandler>> handlers;
  std::vector<std::int64_t> removed;
};

// Subscribes a handler that appends each value to `seen`. It holds both arguments by reference, so
// they have to outlive the registration.
std::expected<EventRegistration, HRESULT> subscribe(FakeSource& source, std::vector<int>& seen) {
  return on_event(&source, &ISource::add_Changed, &ISource::remove_Changed, kIID_IChangedHandler,
                  [&seen, &source](IUnknown* sender, int value) {
                    EXPECT_EQ(sender, static_cast<IUnknown*>(&source));
                    seen.push_back(value);
                    return S_OK;
                  });
}

TEST(EventRegistration, TheHandlerRunsWhileSubscribedAndIsRemovedOnceWhenItGoes) {
  FakeSource source;
  std::vector<int> seen;
  {
    auto registration = subscribe(source, seen);
    ASSERT_TRUE(registration.has_value());
    EXPECT_TRUE(*registration);
    source.raise(7);
    EXPECT_GT(source.references, 1u);  // held, so that it can be removed from
  }
  // The registration went with the scope above, so 8 must reach nobody and `seen` keeps only the
  // 7.
  source.raise(8);
  EXPECT_EQ(seen, std::vector<int>{7});
  EXPECT_EQ(source.removed, std::vector<std::int64_t>{1});
  EXPECT_EQ(source.references, 1u);
  EXPECT_TRUE(source.handlers.empty());
}

TEST(EventRegistration, ARefusedAddLeavesNothingToRemove) {
  FakeSource source;
  source.refuse_next = E_ACCESSDENIED;
  std::vector<int> seen;
  {
    auto registration = subscribe(source, seen);
    ASSERT_FALSE(registration.has_value());
    // The source's own error comes through unchanged.
    EXPECT_EQ(registration.error(), E_ACCESSDENIED);
  }
  EXPECT_TRUE(source.removed.empty());
  EXPECT_EQ(source.references, 1u);
}

// Each row lets go in its own way and lists the tokens in the order of their removal. Tokens count
// from 1 for each new source.
TEST(EventRegistration, EachWayOfLettingGoRemovesEachHandlerOnce) {
  const struct {
    const char* meaning;
    void (*act)(FakeSource& source, std::vector<int>& seen);
    std::vector<std::int64_t> removed;
  } cases[] = {
      {"removed early, then gone",
       [](FakeSource& source, std::vector<int>& seen) {
         auto registration = *subscribe(source, seen);
         registration.remove();
         EXPECT_FALSE(registration);
         // A second remove does nothing; otherwise the list would read 1, 1.
         registration.remove();
       },
       {1}},
      {"moved to another holder",
       [](FakeSource& source, std::vector<int>& seen) {
         auto first = *subscribe(source, seen);
         // The moved-from registration is empty, so of the two destructors only one removes token
         // 1.
         EventRegistration second = std::move(first);
         EXPECT_TRUE(second);
       },
       {1}},
      {"assigned over: the one it held goes at once",
       [](FakeSource& source, std::vector<int>& seen) {
         auto held = *subscribe(source, seen);
         // The right side subscribes first and gets token 2; the assignment then removes token 1.
         // Token 2 follows at the end of the scope.
         held = *subscribe(source, seen);
         EXPECT_EQ(source.removed, std::vector<std::int64_t>{1});
       },
       {1, 2}},
      {"kept together, cleared: the latest first",
       [](FakeSource& source, std::vector<int>& seen) {
         EventRegistrations kept;
         EXPECT_EQ(kept.keep(subscribe(source, seen)), S_OK);
         EXPECT_EQ(kept.keep(subscribe(source, seen)), S_OK);
         source.refuse_next = E_FAIL;
         // A refused add is reported and not kept, so clearing has only tokens 2 and 1 to remove.
         EXPECT_EQ(kept.keep(subscribe(source, seen)), E_FAIL);
         kept.clear();
         kept.clear();
       },
       {2, 1}},
  };
  for (const auto& c : cases) {
    FakeSource source;
    std::vector<int> seen;
    // The holders are locals of the row's function, so all of them are gone when it returns and
    // the checks see the final state.
    c.act(source, seen);
    EXPECT_EQ(source.removed, c.removed) << c.meaning;
    EXPECT_TRUE(source.handlers.empty()) << c.meaning;
    EXPECT_EQ(source.references, 1u) << c.meaning;
  }
}

}  // namespace
}  // namespace velmo::shell::win32
