// Images and menus that pages made, kept per web view under numeric ids. A page's resources go
// with it: the shell forgets a web view's table when the view navigates away or closes. Ids are
// never reused, so a stale id can only miss, never reach a newer resource.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace velmo::shell {

using ResourceId = std::uint32_t;

class Resource {
 public:
  virtual ~Resource() = default;
  // "image", "menu", "menu item": named in errors.
  virtual std::string_view kind() const = 0;
};

class ResourceTable {
 public:
  ResourceId add(std::string_view webview, std::shared_ptr<Resource> resource);

  // The resource `id` of `webview`, or an error naming the id; another web view's id misses.
  std::expected<std::shared_ptr<Resource>, std::string> get(std::string_view webview,
                                                            ResourceId id) const;
  template <class T>
  std::expected<std::shared_ptr<T>, std::string> get_as(std::string_view webview, ResourceId id,
                                                        std::string_view wanted) const {
    auto found = get(webview, id);
    if (!found) return std::unexpected(found.error());
    if (auto typed = std::dynamic_pointer_cast<T>(*found)) return typed;
    return std::unexpected("resource " + std::to_string(id) + " is a " +
                           std::string((*found)->kind()) + ", not a " + std::string(wanted));
  }

  std::expected<void, std::string> close(std::string_view webview, ResourceId id);
  // Everything of `webview` goes: its page went away or its window closed.
  void forget(std::string_view webview);
  std::size_t count(std::string_view webview) const;

 private:
  mutable std::mutex mutex_;
  ResourceId next_id_ = 1;
  std::map<std::string, std::map<ResourceId, std::shared_ptr<Resource>>, std::less<>> views_;
};

}  // namespace velmo::shell
