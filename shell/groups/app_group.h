// The shell's "app" command group: what a page may learn about the application.
#pragma once

#include "command/command_group.h"
#include "definition/product.h"
#include "shell/groups/page_state.h"

namespace velmo::shell {

class AppCommandGroup : public CommandGroup {
 public:
  // With `pages`, "register_listener" and "remove_listener" keep listeners of application
  // events there; without, they are accepted and nothing is ever delivered.
  AppCommandGroup(const definition::ProductInfo& product, std::string identifier,
                  PageState* pages = nullptr);
  std::string name() const override { return "app"; }
  bool handle(CommandRequest request, Responder respond) override;
  // Every command, served or not, answers from the product's constants or the page's
  // listener table.
  bool answers_at_once(std::string_view command) const override;

 private:
  const definition::ProductInfo& product_;
  std::string identifier_;
  PageState* pages_;
};

}  // namespace velmo::shell
