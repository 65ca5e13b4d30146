// The shell's "app" command group: what a page may learn about the application.
#pragma once

#include "definition/product.h"
#include "shell/command_group.h"

namespace velmo::shell {

class AppCommandGroup : public CommandGroup {
 public:
  AppCommandGroup(const definition::ProductInfo& product, std::string identifier);
  std::string name() const override { return "app"; }
  bool handle(CommandRequest request, Responder respond) override;

 private:
  const definition::ProductInfo& product_;
  std::string identifier_;
};

}  // namespace velmo::shell
