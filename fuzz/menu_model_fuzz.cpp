// Menu commands in any order, as a page could send them (each byte pair one command on the
// nodes made so far): every call answers, no menu ever lists a node twice, holds itself, shows
// more than kMaxMenuItems items or nests more than kMaxMenuLevels levels, the counts the model
// keeps are those of its items, every node knows each menu that lists it, "get" finds the
// first node with the id depth first, and a snapshot copies the tree as it is.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "shell/groups/menu_group.h"
#include "shell/groups/menu_model.h"

namespace {

using velmo::fuzz::require;
using namespace velmo::shell;
using NodePtr = std::shared_ptr<MenuNode>;

CommandResult call(MenuGroup& group, const std::string& command, Json args) {
  CommandResult answer = std::unexpected("no answer");
  CommandRequest request;
  request.command = command;
  request.args = std::move(args);
  request.window_label = "main";
  request.webview_label = "main";
  require(group.handle(std::move(request), [&](CommandResult r) { answer = std::move(r); }),
          "every menu command is handled");
  return answer;
}

struct Counts {
  std::size_t shown = 0;
  std::size_t levels = 0;
};

// The counts of every node from its items alone, children first, with a stack of its own;
// stops the run on a cycle.
std::map<const MenuNode*, Counts> recount(const std::vector<NodePtr>& nodes) {
  std::map<const MenuNode*, Counts> counted;
  std::set<const MenuNode*> open;
  for (const NodePtr& root : nodes) {
    std::vector<std::pair<const MenuNode*, bool>> stack{{root.get(), false}};
    while (!stack.empty()) {
      const auto [node, children_done] = stack.back();
      stack.pop_back();
      if (counted.contains(node)) continue;
      if (children_done) {
        Counts counts{.shown = 0, .levels = node->holds_items() ? 1u : 0u};
        for (const NodePtr& item : node->items) {
          counts.shown += 1 + counted.at(item.get()).shown;
          counts.levels = std::max(counts.levels, counted.at(item.get()).levels + 1);
        }
        counted.emplace(node, counts);
        open.erase(node);
        continue;
      }
      require(open.insert(node).second, "no menu holds itself");
      stack.emplace_back(node, true);
      for (const NodePtr& item : node->items) {
        if (!counted.contains(item.get())) stack.emplace_back(item.get(), false);
      }
    }
  }
  return counted;
}

void check_model(const std::vector<NodePtr>& nodes) {
  const std::scoped_lock lock(menu_lock());
  const auto counted = recount(nodes);
  for (const NodePtr& node : nodes) {
    const Counts& counts = counted.at(node.get());
    require(counts.shown <= kMaxMenuItems, "no menu shows more than kMaxMenuItems items");
    require(counts.levels <= kMaxMenuLevels, "no menu nests more than kMaxMenuLevels levels");
    require(node->shown_items == counts.shown && node->levels == counts.levels,
            "the kept counts are those of the items");
    std::set<const MenuNode*> listed;
    for (const NodePtr& item : node->items) {
      require(listed.insert(item.get()).second, "no menu lists a node twice");
      const auto& holders = item->holders;
      require(std::ranges::count_if(holders, [&](const auto& h) { return h.lock() == node; }) == 1,
              "a node knows each menu that lists it, once");
    }
  }
}

// The first node with the id, depth first, from the snapshot.
const MenuSnapshot* first_with(const MenuSnapshot& menu, const std::string& id) {
  std::vector<const MenuSnapshot*> next;
  for (auto item = menu.items.rbegin(); item != menu.items.rend(); ++item) next.push_back(&*item);
  while (!next.empty()) {
    const MenuSnapshot* node = next.back();
    next.pop_back();
    if (node->id == id) return node;
    for (auto item = node->items.rbegin(); item != node->items.rend(); ++item) {
      next.push_back(&*item);
    }
  }
  return nullptr;
}

std::size_t shown_in(const MenuSnapshot& menu) {
  std::size_t shown = 0;
  std::vector<const MenuSnapshot*> next{&menu};
  while (!next.empty()) {
    const MenuSnapshot* node = next.back();
    next.pop_back();
    shown += node->items.size();
    for (const MenuSnapshot& item : node->items) next.push_back(&item);
  }
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PageState state;
  MenuGroup menus(state, nullptr);
  std::vector<Json> rids;
  std::vector<NodePtr> nodes;
  const auto pick = [&](std::uint8_t byte) { return rids[byte % rids.size()]; };
  // Up to eight of the nodes made so far, from a byte's bits and the next byte's offset.
  const auto some = [&](std::uint8_t byte) {
    std::vector<Json> chosen;
    for (std::size_t i = 0; i < rids.size() && chosen.size() < 8; ++i) {
      if (byte & (1u << (i % 8))) chosen.push_back(rids[(i + byte / 8) % rids.size()]);
    }
    // Now and then one node twice, which a menu must refuse.
    if (!chosen.empty() && (byte & 0x81) == 0x81) chosen.push_back(chosen.front());
    return chosen;
  };
  const auto all_but_top = [&] {
    std::vector<Json> chosen;
    for (std::size_t i = 0; i < rids.size(); ++i) {
      if (nodes[i]->node_kind != MenuNodeKind::kMenu) chosen.push_back(rids[i]);
    }
    return chosen;
  };
  const auto made = [&](const CommandResult& answer) {
    if (!answer) return;
    const Json rid = (*answer)["rid"];
    rids.push_back(rid);
    nodes.push_back(
        *state.resources.get_as<MenuNode>("main", rid.get<ResourceId>(), "menu or menu item"));
  };
  for (std::size_t at = 0; at + 1 < size && rids.size() < 200; at += 2) {
    const std::uint8_t op = data[at];
    const std::uint8_t arg = data[at + 1];
    const std::string id = "id" + std::to_string(arg % 4);
    if (rids.empty() || op % 10 == 0) {
      made(call(menus, "new", {{"id", id}}));
    } else if (op % 10 == 1) {
      made(call(menus, "new", {{"kind", op & 0x10 ? "menu" : "submenu"}, {"items", some(arg)}}));
    } else if (op % 10 == 2) {
      made(call(menus, "new", {{"kind", "submenu"}, {"items", all_but_top()}}));
    } else if (op % 10 == 3) {
      (void)call(menus, "append", {{"rid", pick(op / 10)}, {"items", some(arg)}});
    } else if (op % 10 == 4) {
      (void)call(menus, "append", {{"rid", pick(arg)}, {"items", all_but_top()}});
    } else if (op % 10 == 5) {
      (void)call(menus, "insert",
                 {{"rid", pick(op / 10)}, {"items", some(arg)}, {"position", arg % 3}});
    } else if (op % 10 == 6) {
      (void)call(menus, "remove_at", {{"rid", pick(op / 10)}, {"position", arg % 4}});
    } else if (op % 10 == 7) {
      (void)call(menus, "remove", {{"rid", pick(op / 10)}, {"item", pick(arg)}});
    } else if (op % 10 == 8) {
      const Json menu = pick(op / 10);
      const auto found = call(menus, "get", {{"rid", menu}, {"id", id}});
      const NodePtr& node =
          nodes[static_cast<std::size_t>(std::ranges::find(rids, menu) - rids.begin())];
      // A closed node is no longer the page's to ask about.
      if (node->holds_items() && state.resources.get("main", menu.get<ResourceId>())) {
        require(found.has_value(), "get answers for a menu");
        const std::scoped_lock lock(menu_lock());
        const MenuSnapshot copy = snapshot(node);
        require(shown_in(copy) == node->shown_items, "a snapshot copies the whole tree");
        const MenuSnapshot* first = first_with(copy, id);
        require(first ? found->is_object() && (*found)["rid"] == first->rid : found->is_null(),
                "get finds the first node with the id, depth first");
      }
    } else {
      (void)state.resources.close("main", pick(arg).get<ResourceId>());
    }
    check_model(nodes);
  }
  return 0;
}
