/*
 * Hands out numeric ids for shared resources and finds them again by web view label and id. One
 * mutex guards the id counter and the two-level map, so calls may come from different threads. The
 * counter is shared by all web views, while a lookup searches just the map of the label it was
 * given.
 */
#include "shell/groups/resource_table.h"

namespace velmo::shell {
namespace {

std::string unknown(ResourceId id) {
  return "no resource with id " + std::to_string(id) +
         " in this page (it was closed, went with an earlier page, or belongs to another web "
         "view)";
}

}  // namespace

ResourceId ResourceTable::add(std::string_view webview, std::shared_ptr<Resource> resource) {
  const std::scoped_lock lock(mutex_);
  const ResourceId id = next_id_++;
  auto view = views_.find(webview);
  if (view == views_.end())
    view = views_.emplace(std::string(webview), decltype(view->second)()).first;
  view->second.emplace(id, std::move(resource));
  return id;
}

std::expected<std::shared_ptr<Resource>, std::string> ResourceTable::get(std::string_view webview,
                                                                         ResourceId id) const {
  const std::scoped_lock lock(mutex_);
  const auto view = views_.find(webview);
  if (view == views_.end()) return std::unexpected(unknown(id));
  const auto found = view->second.find(id);
  if (found == view->second.end()) return std::unexpected(unknown(id));
  // The caller gets a share of its own, so the resource stays alive while in use even if close()
  // or forget() removes the entry meanwhile.
  return found->second;
}

std::expected<void, std::string> ResourceTable::close(std::string_view webview, ResourceId id) {
  std::shared_ptr<Resource> closed;  // released after the lock
  const std::scoped_lock lock(mutex_);
  const auto view = views_.find(webview);
  if (view == views_.end()) return std::unexpected(unknown(id));
  const auto found = view->second.find(id);
  if (found == view->second.end()) return std::unexpected(unknown(id));
  closed = std::move(found->second);
  view->second.erase(found);
  return {};
}

void ResourceTable::forget(std::string_view webview) {
  // Declared outside the locked block so that the resources are released after the unlock; a
  // destructor that called back into the table would otherwise deadlock on the mutex.
  std::map<ResourceId, std::shared_ptr<Resource>> gone;
  {
    const std::scoped_lock lock(mutex_);
    const auto view = views_.find(webview);
    if (view == views_.end()) return;
    gone = std::move(view->second);
    views_.erase(view);
  }
}

std::size_t ResourceTable::count(std::string_view webview) const {
  const std::scoped_lock lock(mutex_);
  const auto view = views_.find(webview);
  return view == views_.end() ? 0 : view->second.size();
}

}  // namespace velmo::shell
